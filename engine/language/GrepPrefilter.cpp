// The plain-bytes check, the UTF-8 check and the byte search of the pattern, sixteen bytes at a time
// where the processor has SSE2 (the C runtime's memchr runs a byte at a time under Wine).
#include "GrepPrefilter.h"

#include "base/TextServices.h"
#include "engine/text/LoadTextFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr bool IsPlainByte(uint8_t b) noexcept
{
    return b != 0x00 && b != 0x0E && b != 0x0F && b != 0x1B && b != '+' && b < 0x80;
}

bool AllPlain(const uint8_t* p, size_t n) noexcept
{
    size_t i = 0;
#ifdef __SSE2__
    const __m128i nul = _mm_setzero_si128(), so = _mm_set1_epi8(0x0E), si = _mm_set1_epi8(0x0F),
                  esc = _mm_set1_epi8(0x1B), plus = _mm_set1_epi8('+');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i bad = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, so)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, si), _mm_cmpeq_epi8(v, esc)), _mm_cmpeq_epi8(v, plus)));
        // The sign bits are the bytes from 0x80 on.
        if (_mm_movemask_epi8(_mm_or_si128(bad, v)) != 0)
            return false;
    }
#endif
    for (; i < n; ++i)
        if (!IsPlainByte(p[i]))
            return false;
    return true;
}

// Whether [p, p + n) is well-formed UTF-8 without a mark and without the bytes that are not plain below
// 0x80. Stricter than detection: no encoded surrogate either, so that every text this passes is one
// detection reads as UTF-8.
bool PlainUtf8(const uint8_t* p, size_t n) noexcept
{
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return false;
    for (size_t i = 0; i < n;) {
        // Runs of plain ASCII, most of such a text, are passed over sixteen bytes at a time.
        if (n - i >= 16 && AllPlain(p + i, 16)) {
            i += 16;
            continue;
        }
        const uint8_t b = p[i];
        if (b < 0x80) {
            if (!IsPlainByte(b))
                return false;
            ++i;
            continue;
        }
        size_t length;
        uint8_t lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b == 0xE0)
            length = 3, lo = 0xA0;
        else if (b == 0xED)
            length = 3, hi = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF)
            length = 3;
        else if (b == 0xF0)
            length = 4, lo = 0x90;
        else if (b >= 0xF1 && b <= 0xF3)
            length = 4;
        else if (b == 0xF4)
            length = 4, hi = 0x8F;
        else
            return false;
        if (n - i < length || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (size_t k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += length;
    }
    return true;
}

constexpr uint8_t AsciiUpper(uint8_t b) noexcept { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 0x20) : b; }

// Whether the m bytes at p are the pattern (upper case when the case does not matter).
bool MatchesAt(const uint8_t* p, const uint8_t* pattern, size_t m, bool matchCase) noexcept
{
    if (matchCase)
        return std::memcmp(p, pattern, m) == 0;
    for (size_t k = 0; k < m; ++k)
        if (AsciiUpper(p[k]) != pattern[k])
            return false;
    return true;
}

// Whether the pattern stands anywhere in [p, p + n): candidates are where its first and its last
// byte both stand, m - 1 apart.
bool Contains(const uint8_t* p, size_t n, const uint8_t* pattern, size_t m, bool matchCase) noexcept
{
    if (m > n)
        return false;
    const size_t last = n - m; // the last place the pattern can begin
    size_t i = 0;
#ifdef __SSE2__
    const auto lower = [](uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + 0x20) : b; };
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(pattern[0])),
                  first2 = _mm_set1_epi8(static_cast<char>(matchCase ? pattern[0] : lower(pattern[0]))),
                  end1 = _mm_set1_epi8(static_cast<char>(pattern[m - 1])),
                  end2 = _mm_set1_epi8(static_cast<char>(matchCase ? pattern[m - 1] : lower(pattern[m - 1])));
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + m - 1));
        const __m128i both = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, first1), _mm_cmpeq_epi8(a, first2)),
                                           _mm_or_si128(_mm_cmpeq_epi8(b, end1), _mm_cmpeq_epi8(b, end2)));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1)
            if (MatchesAt(p + i + static_cast<size_t>(__builtin_ctz(mask)), pattern, m, matchCase))
                return true;
    }
#endif
    for (; i <= last; ++i)
        if (MatchesAt(p + i, pattern, m, matchCase))
            return true;
    return false;
}

} // namespace

TGrepPrefilter::TGrepPrefilter(StringView pattern, bool matchCase, TFileEncoding encoding) : FMatchCase(matchCase)
{
    // The encodings in which every plain byte is the character of its own code; the others (UTF-16,
    // UTF-7, ISO-2022-JP, the code pages of other scripts) are searched as before.
    switch (encoding) {
    case feNone:
    case feUTF8:
    case feUTF8BOM:
    case feUTF8NoBOM: FUtf8 = true; break;
    case feShiftJIS:
    case feEUC: break;
    default: return;
    }
    if (pattern.empty() ||
        !std::all_of(pattern.begin(), pattern.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; }))
        return;
    for (const char16_t c : pattern)
        FPattern += static_cast<char>(matchCase ? static_cast<uint8_t>(c) : AsciiUpper(static_cast<uint8_t>(c)));
    // Ignoring case, the search folds a character beyond ASCII to a letter of the pattern when its
    // upper case is that letter (U+017F to 'S', U+0131 to 'I'): such a text can match where its bytes
    // do not.
    if (FUtf8 && !matchCase)
        for (uint32_t u = 0x80; u < 0x10000 && FUtf8; ++u) {
            const char16_t upper = CharToUpper(static_cast<char16_t>(u));
            FUtf8 = upper >= 0x80 || FPattern.find(static_cast<char>(upper)) == std::string::npos;
        }
}

bool TGrepPrefilter::RulesOut(std::string_view bytes) const noexcept
{
    if (!Active() || bytes.size() > static_cast<size_t>(std::max(LoadedTextLimit, 0)))
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    return (AllPlain(p, bytes.size()) || (FUtf8 && PlainUtf8(p, bytes.size()))) &&
           !Contains(p, bytes.size(), reinterpret_cast<const uint8_t*>(FPattern.data()), FPattern.size(), FMatchCase);
}
