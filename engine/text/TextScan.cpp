// Line-break scans over UTF-16 text, eight units at a time with SSE2: the C runtime's memchr, which
// they once used on the text's bytes, runs a byte at a time under Wine.
#include "engine/text/TextScan.h"

#include "base/FileAccess.h"
#include "engine/text/RunParts.h"
#include "engine/text/StringBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t c) noexcept
{
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    while (end - p >= 8) {
        const int hits =
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted));
        if (hits != 0)
            return p + __builtin_ctz(static_cast<unsigned>(hits)) / 2;
        p += 8;
    }
#endif
    for (; p != end; ++p)
        if (*p == c)
            return p;
    return end;
}

const char16_t* FindLF(const char16_t* p, const char16_t* end) noexcept { return FindUnit(p, end, u'\n'); }

int64_t CountLF(const char16_t* p, const char16_t* end) noexcept
{
    int64_t count = 0;
#ifdef __SSE2__
    // Each unit's lane counts its LFs (a match compares as -1) for up to 65,535 blocks of eight, then
    // the lanes are added up: no population count, which baseline x86-64 has no instruction for.
    const __m128i lf = _mm_set1_epi16(u'\n');
    while (end - p >= 8) {
        __m128i lanes = _mm_setzero_si128();
        for (int blocks = 0; blocks < 65535 && end - p >= 8; ++blocks, p += 8)
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
        alignas(16) uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (const uint16_t sum : sums)
            count += sum;
    }
#endif
    for (; p != end; ++p)
        count += *p == u'\n';
    return count;
}

TBreakCount CountBreaks(const char16_t* p, const char16_t* end) noexcept
{
    TBreakCount count;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
    __m128i anyCR = _mm_setzero_si128();
    while (end - p >= 8) {
        __m128i lanes = _mm_setzero_si128();
        for (int blocks = 0; blocks < 65535 && end - p >= 8; ++blocks, p += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(units, lf));
            anyCR = _mm_or_si128(anyCR, _mm_cmpeq_epi16(units, cr));
        }
        alignas(16) uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (const uint16_t sum : sums)
            count.LFs += sum;
    }
    count.CR = _mm_movemask_epi8(anyCR) != 0;
#endif
    for (; p != end; ++p) {
        count.LFs += *p == u'\n';
        count.CR = count.CR || *p == u'\r';
    }
    return count;
}

TLineEnding NormalizeLineBreaks(String& text, TLineEnding current, int64_t* crlfCount)
{
    size_t length = text.size();
    const TLineEnding ending = NormalizeLineBreaks(text.data(), length, current, crlfCount);
    text.resize(length);
    return ending;
}

namespace {

// The line ending of the last break in [begin, end), or current when there is none.
TLineEnding LastBreakEnding(const char16_t* begin, const char16_t* end, TLineEnding current) noexcept
{
    for (const char16_t* p = end; p != begin; --p) {
        if (p[-1] == u'\n')
            return p - 1 != begin && p[-2] == u'\r' ? leCRLF : leLF;
        if (p[-1] == u'\r')
            return leCR;
    }
    return current;
}

// CR+LF and lone CR made LF in place; the pairs and lone CRs met are added to the counts.
void MakeBreaksLF(char16_t* text, size_t& length, int64_t& pairs, int64_t& loneCRs) noexcept
{
    const char16_t* begin = text;
    const char16_t* end = begin + length;
    const char16_t* p = FindUnit(begin, end, u'\r');
    if (p == end)
        return;
    // From each CR to the next: a CR+LF keeps its LF, a lone CR becomes one, and the units up to the
    // next CR move down in blocks (the text only ever moves towards its start).
    char16_t* out = text + (p - begin);
    while (p != end) {
        if (p + 1 != end && p[1] == u'\n') {
            ++p;
            ++pairs;
        } else {
            *out++ = u'\n';
            ++p;
            ++loneCRs;
        }
        const char16_t* next = FindUnit(p, end, u'\r');
#ifdef __SSE2__
        for (; next - p >= 8; p += 8, out += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
#endif
        while (p != next)
            *out++ = *p++;
    }
    length = static_cast<size_t>(out - text);
}

} // namespace

TLineEnding NormalizeLineBreaks(char16_t* text, size_t& length, TLineEnding current, int64_t* crlfCount) noexcept
{
    // The document's line ending is that of the text's last break.
    const TLineEnding ending = LastBreakEnding(text, text + length, current);
    int64_t pairs = 0, loneCRs = 0;
    MakeBreaksLF(text, length, pairs, loneCRs);
    if (crlfCount)
        *crlfCount = pairs;
    return ending;
}

TBreakTally NormalizeLineBreaksInParts(char16_t* text, size_t& length, TLineEnding current, int parts)
{
    const auto count = static_cast<size_t>(std::max(parts, 1));
    TBreakTally tally;
    tally.Ending = LastBreakEnding(text, text + length, current);
    // Where each part begins; a pair cut in two would be a lone CR and a lone LF, so a part that
    // would begin on the LF of a pair begins after it.
    std::vector<size_t> starts(count + 1);
    for (size_t k = 1; k < count; ++k) {
        size_t at = std::max(starts[k - 1], length * k / count);
        if (at > 0 && at < length && text[at - 1] == u'\r' && text[at] == u'\n')
            ++at;
        starts[k] = at;
    }
    starts[count] = length;
    std::vector<TBreakTally> tallies(count);
    std::vector<size_t> lengths(count);
    RunParts(static_cast<int>(count), [&](int k) {
        const auto part = static_cast<size_t>(k);
        char16_t* const from = text + starts[part];
        size_t units = starts[part + 1] - starts[part];
        TBreakTally& mine = tallies[part];
        const TBreakCount breaks = CountBreaks(from, from + units);
        mine.LineFeeds = breaks.LFs;
        if (breaks.CR)
            MakeBreaksLF(from, units, mine.Pairs, mine.LoneCRs);
        lengths[part] = units;
    });
    // Each part's text stands at its own start: the parts close up, in order, towards the text's start.
    size_t at = 0;
    for (size_t k = 0; k < count; ++k) {
        if (at != starts[k] && lengths[k] > 0)
            std::memmove(text + at, text + starts[k], lengths[k] * sizeof(char16_t));
        at += lengths[k];
        tally.LineFeeds += tallies[k].LineFeeds;
        tally.Pairs += tallies[k].Pairs;
        tally.LoneCRs += tallies[k].LoneCRs;
    }
    length = at;
    return tally;
}

StringView LineBreakOf(TLineEnding ending) noexcept
{
    switch (ending) {
    case leCR: return u"\r";
    case leLF: return u"\n";
    default: return u"\r\n";
    }
}

// Two passes: the line feeds are counted, then the text is written into a result of its exact length.
String ReplaceLF(StringView source, StringView lineBreak) { return ReplaceLF(source, StringView(), lineBreak); }

String ReplaceLF(StringView first, StringView second, StringView lineBreak)
{
    // Exactly the room the result takes (room for every unit to be a line feed was twice the units a
    // copied document needs), its fresh pages taken on several threads, then written a line at a time:
    // a whole 100 MB document is copied this way.
    const auto feeds = static_cast<size_t>(CountLF(first.data(), first.data() + first.size()) +
                                           CountLF(second.data(), second.data() + second.size()));
    const size_t units = first.size() + second.size() - feeds + feeds * lineBreak.size();
    String result = ReservedText(units);
    TouchPagesInParallel(result.data(), units * sizeof(char16_t));
    for (const StringView part : {first, second}) {
        if (lineBreak == u"\n") {
            result.append(part);
            continue;
        }
        const char16_t* p = part.data();
        const char16_t* const end = p + part.size();
        while (p < end) {
            const char16_t* lf = FindLF(p, end);
            result.append(p, static_cast<size_t>(lf - p));
            if (lf == end)
                break;
            result.append(lineBreak);
            p = lf + 1;
        }
    }
    return result;
}
