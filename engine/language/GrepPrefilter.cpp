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
#if defined(__SSE2__) && defined(__GNUC__)
#include <tmmintrin.h>
#define VESK_UTF8_SHUFFLE 1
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

// PlainUtf8 below a byte at a time: the way for processors without byte shuffles.
bool PlainUtf8Bytes(const uint8_t* p, size_t n) noexcept
{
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

#ifdef VESK_UTF8_SHUFFLE
// PlainUtf8 sixteen bytes at a time. A text of characters beyond ASCII (Japanese: three bytes each)
// took the byte loop about as long as reading the file; this takes a small part of that. Each byte is
// judged with the byte before it by three table look-ups (the high and low half of the byte before,
// the high half of the byte itself), whose results share one bit per kind of error: a lead byte
// without its continuation byte, a continuation byte without its lead, an overlong form, an encoded
// surrogate, a code past U+10FFFF. Where a lead byte asks for a third or a fourth byte, the
// continuation is checked against the bytes two and three before.
class TUtf8Blocks {
public:
    // The next sixteen bytes.
    __attribute__((target("ssse3"))) void Add(__m128i input) noexcept
    {
        constexpr char TooShort = 1 << 0;     // a lead byte, then no continuation byte
        constexpr char TooLong = 1 << 1;      // a continuation byte after ASCII
        constexpr char Overlong3 = 1 << 2;    // E0 80..9F
        constexpr char TooLarge = 1 << 3;     // F4 90..BF, F5..FF and a continuation byte
        constexpr char Surrogate = 1 << 4;    // ED A0..BF
        constexpr char Overlong2 = 1 << 5;    // C0..C1 and a continuation byte
        constexpr char TooLarge1000 = 1 << 6; // F5..FF 80..8F
        constexpr char Overlong4 = 1 << 6;    // F0 80..8F
        constexpr char TwoConts = static_cast<char>(1 << 7); // a continuation byte after one
        constexpr char Carry = TooShort | TooLong | TwoConts; // kinds the low half of the byte before leaves open
        constexpr char Large = Carry | TooLarge | TooLarge1000;
        const __m128i byte1High = _mm_setr_epi8(TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong,
                                                TooLong,                                 // 0x00..0x7F before
                                                TwoConts, TwoConts, TwoConts, TwoConts, // 0x80..0xBF before
                                                TooShort | Overlong2,                   // 0xC0..0xCF before
                                                TooShort,                               // 0xD0..0xDF before
                                                TooShort | Overlong3 | Surrogate,       // 0xE0..0xEF before
                                                TooShort | TooLarge | TooLarge1000 | Overlong4); // 0xF0..0xFF
        const __m128i byte1Low = _mm_setr_epi8(Carry | Overlong3 | Overlong2 | Overlong4, // x0 before
                                               Carry | Overlong2,                         // x1
                                               Carry, Carry,                              // x2, x3
                                               Carry | TooLarge,                          // x4
                                               Large, Large, Large, Large, Large, Large, Large, Large, // x5..xC
                                               Large | Surrogate,                         // xD
                                               Large, Large);                             // xE, xF
        const __m128i byte2High = _mm_setr_epi8(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
                                                TooShort, // 0x00..0x7F
                                                TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4,
                                                TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge, // 0x90..0x9F
                                                TooLong | Overlong2 | TwoConts | Surrogate | TooLarge, // 0xA0..0xAF
                                                TooLong | Overlong2 | TwoConts | Surrogate | TooLarge, // 0xB0..0xBF
                                                TooShort, TooShort, TooShort, TooShort);               // 0xC0..0xFF
        // Past these the last bytes of a block are a sequence's lead or middle: the next block carries it on.
        const __m128i lastComplete =
            _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                          static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
        const __m128i low4 = _mm_set1_epi8(0x0F);
        // The bytes below 0x80 that are not plain.
        const __m128i notPlain = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(input, _mm_setzero_si128()), _mm_cmpeq_epi8(input, _mm_set1_epi8(0x0E))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(input, _mm_set1_epi8(0x0F)), _mm_cmpeq_epi8(input, _mm_set1_epi8(0x1B))),
                         _mm_cmpeq_epi8(input, _mm_set1_epi8('+'))));
        FError = _mm_or_si128(FError, notPlain);
        if (_mm_movemask_epi8(input) == 0) {
            // ASCII: no sequence may be open before it.
            FError = _mm_or_si128(FError, FIncomplete);
        } else {
            const __m128i prev1 = _mm_alignr_epi8(input, FPrevious, 15);
            const __m128i special = _mm_and_si128(
                _mm_and_si128(_mm_shuffle_epi8(byte1High, _mm_and_si128(_mm_srli_epi16(prev1, 4), low4)),
                              _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, low4))),
                _mm_shuffle_epi8(byte2High, _mm_and_si128(_mm_srli_epi16(input, 4), low4)));
            // The high bit: the byte must be the third of a sequence of three or four, or the fourth of four.
            const __m128i prev2 = _mm_alignr_epi8(input, FPrevious, 14), prev3 = _mm_alignr_epi8(input, FPrevious, 13);
            const __m128i must23 = _mm_and_si128(_mm_or_si128(_mm_subs_epu8(prev2, _mm_set1_epi8(0xE0 - 0x80)),
                                                              _mm_subs_epu8(prev3, _mm_set1_epi8(0xF0 - 0x80))),
                                                 _mm_set1_epi8(static_cast<char>(0x80)));
            FError = _mm_or_si128(FError, _mm_xor_si128(must23, special));
            FIncomplete = _mm_subs_epu8(input, lastComplete);
        }
        FPrevious = input;
    }
    bool Failed() const noexcept { return _mm_movemask_epi8(_mm_cmpeq_epi8(FError, _mm_setzero_si128())) != 0xFFFF; }
    // After the last block: whether the text was plain UTF-8 throughout.
    bool Passed() const noexcept { return !Failed() && _mm_movemask_epi8(_mm_cmpeq_epi8(FIncomplete, _mm_setzero_si128())) == 0xFFFF; }

private:
    __m128i FError = _mm_setzero_si128();
    __m128i FPrevious = _mm_setzero_si128();
    __m128i FIncomplete = _mm_setzero_si128();
};

__attribute__((target("ssse3"))) bool PlainUtf8Shuffled(const uint8_t* p, size_t n) noexcept
{
    TUtf8Blocks blocks;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        blocks.Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        // A file in another encoding fails early: it need not be read to its end.
        if ((i & 255) == 0 && blocks.Failed())
            return false;
    }
    if (i < n) {
        uint8_t tail[16];
        std::memset(tail, ' ', sizeof tail); // plain: a sequence still open before it fails, as at the end
        std::memcpy(tail, p + i, n - i);
        blocks.Add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)));
    }
    return blocks.Passed();
}

bool HasByteShuffles() noexcept
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}
#endif

// Whether [p, p + n) is well-formed UTF-8 without a mark and without the bytes that are not plain below
// 0x80. Stricter than detection: no encoded surrogate either, so that every text this passes is one
// detection reads as UTF-8.
bool PlainUtf8(const uint8_t* p, size_t n) noexcept
{
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return false;
#ifdef VESK_UTF8_SHUFFLE
    if (HasByteShuffles())
        return PlainUtf8Shuffled(p, n);
#endif
    return PlainUtf8Bytes(p, n);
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
