// Character types and case mapping from tables generated out of Windows' locale data.
#include "TextServices.h"

#include <algorithm>

namespace {

// Looks up character types and maps case through generated tables, for single units, buffers and
// whole strings. Units of the basic plane go through two-stage tables indexed by high and low
// byte; surrogate pairs are joined and searched in sorted lists of these pairs. UpperCase and
// LowerCase copy their text and map the copy in place, while CompareText maps unit by unit without
// allocating.
struct CasePair {
    char32_t from;
    char32_t to;
};

#include "TextServicesTables.inc"

// The high byte picks a block of 256 entries and the low byte the entry, which is the number of a
// row of three type words. Characters of the same types can share a row.
const uint16_t* Triple(char16_t c) noexcept
{
    return kCharTypeTriples[kCharTypeBlocks[kCharTypeIndex[c >> 8] * 256 + (c & 0xFF)]];
}

char16_t Map(const uint8_t* index, const uint16_t* deltas, char16_t c) noexcept
{
    // The sum wraps at 16 bits, so a delta can also lead downwards: 0x61 + 0xFFE0 is 0x10041, cut
    // to 0x41.
    return static_cast<char16_t>(c + deltas[index[c >> 8] * 256 + (c & 0xFF)]);
}

template <size_t N>
char32_t MapSupplementary(const CasePair (&pairs)[N], char32_t cp) noexcept
{
    // Needs pairs in ascending order of from; a code point not listed maps to itself.
    size_t lo = 0, hi = N;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (pairs[mid].from < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < N && pairs[lo].from == cp ? pairs[lo].to : cp;
}

// Below 0x80 Windows' case tables change a-z and A-Z alone, so ASCII maps by arithmetic.
template <bool ToUpper>
char16_t MapAscii(char16_t c) noexcept
{
    // The cast wraps units below the letter range to large values, so one comparison tests both
    // ends.
    if constexpr (ToUpper)
        return static_cast<char16_t>(c - (static_cast<char16_t>(c - u'a') < 26 ? 32 : 0));
    else
        return static_cast<char16_t>(c + (static_cast<char16_t>(c - u'A') < 26 ? 32 : 0));
}

template <bool ToUpper, size_t N>
void MapBuffer(char16_t* s, size_t n, const uint8_t* index, const uint16_t* deltas, const CasePair (&pairs)[N]) noexcept
{
    // Program text is mostly ASCII: a block of it is tested and mapped without branches or table
    // reads (both loops vectorise); a block with anything else goes unit by unit through the tables.
    constexpr size_t Block = 16;
    size_t i = 0;
    while (i < n) {
        if (n - i >= Block) {
            char16_t any = 0;
            for (size_t j = 0; j < Block; ++j)
                any |= s[i + j];
            // The combined bits stay below 0x80 only if all 16 units do.
            if (any < 0x80) {
                for (size_t j = 0; j < Block; ++j)
                    s[i + j] = MapAscii<ToUpper>(s[i + j]);
                i += Block;
                continue;
            }
        }
        // A surrogate pair may end one unit past the block.
        for (const size_t blockEnd = std::min(n, i + Block); i < blockEnd; ++i) {
            const char16_t c = s[i];
            // Tests against n, not blockEnd, so a pair across two blocks stays whole. A lone
            // surrogate takes the table path.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                // Each half carries ten bits: D801 DC28 gives 0x10000 + 0x400 + 0x28 = 0x10428.
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
                const char32_t mapped = MapSupplementary(pairs, cp) - 0x10000;
                s[i] = static_cast<char16_t>(0xD800 + (mapped >> 10));
                s[i + 1] = static_cast<char16_t>(0xDC00 + (mapped & 0x3FF));
                ++i;
            } else {
                s[i] = Map(index, deltas, c);
            }
        }
    }
}

} // namespace

uint16_t GetCharType1(char16_t c) noexcept { return Triple(c)[0]; }
uint16_t GetCharType2(char16_t c) noexcept { return Triple(c)[1]; }
uint16_t GetCharType3(char16_t c) noexcept { return Triple(c)[2]; }

char16_t CharToUpper(char16_t c) noexcept { return Map(kUpperIndex, kUpperDeltas, c); }
char16_t CharToLower(char16_t c) noexcept { return Map(kLowerIndex, kLowerDeltas, c); }

void CharUpperBuff(char16_t* s, size_t n) noexcept
{
    MapBuffer<true>(s, n, kUpperIndex, kUpperDeltas, kUpperSupplementary);
}
void CharLowerBuff(char16_t* s, size_t n) noexcept
{
    MapBuffer<false>(s, n, kLowerIndex, kLowerDeltas, kLowerSupplementary);
}

String UpperCase(StringView s)
{
    String out(s);
    CharUpperBuff(out.data(), out.size());
    return out;
}

String LowerCase(StringView s)
{
    String out(s);
    CharLowerBuff(out.data(), out.size());
    return out;
}

int CompareText(StringView a, StringView b) noexcept
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        // Equal units need no table read. "abc" against "ABD" is decided at C < D, giving -1; if
        // one text is the start of the other, the shorter comes first.
        if (x != y) {
            x = CharToUpper(x);
            y = CharToUpper(y);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(StringView a, StringView b) noexcept { return a.size() == b.size() && CompareText(a, b) == 0; }
