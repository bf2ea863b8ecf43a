// Character classes, kana mappings and the generated width and kana tables of the fuzzy search.
#include "FuzzyFolding.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace Fuzzy {
namespace {

// Both ends belong to the range. The ranges must ascend without overlapping, because InEmojiTable
// looks at a single candidate.
struct FuzzyRange {
    char32_t first, last;
};
struct FoldPair {
    char16_t from, to;
};
struct FoldJoin {
    char16_t first, second, to;
};

#include "FuzzyEmojiTable.inc"
#include "FuzzyFoldTables.inc"

template <size_t N>
char16_t Lookup(const FoldPair (&table)[N], char16_t c) noexcept
{
    auto it = std::lower_bound(std::begin(table), std::end(table), c,
                               [](const FoldPair& p, char16_t v) { return p.from < v; });
    return it != std::end(table) && it->from == c ? it->to : c;
}

// Dense copies of the sparse tables: the search folds every unit of the text.
struct Dense {
    std::array<char16_t, 0x10000> fullWidth;
    std::array<char16_t, 0x10000> hiragana;
    Dense()
    {
        // Every unit first maps to itself, so whatever the sparse tables leave out folds to
        // itself. The table entries must come after this, or they would be overwritten.
        for (size_t i = 0; i < 0x10000; ++i)
            fullWidth[i] = hiragana[i] = static_cast<char16_t>(i);
        for (const auto& p : FullWidthMap)
            fullWidth[p.from] = p.to;
        for (const auto& p : HiraganaMap)
            hiragana[p.from] = p.to;
    }
};

const Dense& Tables()
{
    // Built once, on the first call, and shared from then on; C++ makes that first call safe
    // between threads.
    static const Dense dense;
    return dense;
}

} // namespace

bool IsSpace(char16_t c) noexcept
{
    // Line feed and carriage return are not in the list, so a line break does not count as space.
    switch (c) {
    case 0x09: case 0x0B: case 0x0C: case 0x20: case 0xA0: case 0x1680: case 0x202F: case 0x205F:
    case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool IsHalfWidth(char16_t c) noexcept
{
    if (c < 0x80)
        return c >= 0x21 && c <= 0x7E && c != 0x5C;
    switch (c) {
    case 0xA2: case 0xA3: case 0xA5: case 0xA6: case 0xAC: case 0xAF: case 0x20A9:
        return true;
    default:
        // The gaps between these ranges are unassigned code points in the half-width Hangul block.
        return (c >= 0xFF61 && c <= 0xFFBE) || (c >= 0xFFC2 && c <= 0xFFC7) || (c >= 0xFFCA && c <= 0xFFCF)
               || (c >= 0xFFD2 && c <= 0xFFD7) || (c >= 0xFFDA && c <= 0xFFDC);
    }
}

bool InEmojiTable(char32_t c) noexcept
{
    if (c < FuzzyEmojiRanges[0].first)
        return false;
    // This finds the first range that starts after c, so only the range before it can hold c.
    auto it = std::upper_bound(std::begin(FuzzyEmojiRanges), std::end(FuzzyEmojiRanges), c,
                               [](char32_t v, const FuzzyRange& r) { return v < r.first; });
    return it != std::begin(FuzzyEmojiRanges) && c <= std::prev(it)->last;
}

char16_t RemoveVoicedMark(char16_t c) noexcept
{
    if (c == 0x3094)
        return 0x3046;
    if (c == 0x30F4)
        return 0x30A6;
    // The katakana rows mirror the hiragana rows 0x60 higher.
    const char16_t base = c >= 0x30A0 ? 0x60 : 0;
    // Katakana is moved onto the hiragana row for the test only; the result is taken from c.
    // 0x30AC becomes 0x304C here, matches, and returns 0x30AB, still katakana.
    const char16_t h = static_cast<char16_t>(c - base);
    switch (h) {
    case 0x304C: case 0x304E: case 0x3050: case 0x3052: case 0x3054: case 0x3056: case 0x3058: case 0x305A:
    case 0x305C: case 0x305E: case 0x3060: case 0x3062: case 0x3065: case 0x3067: case 0x3069: case 0x3070:
    case 0x3073: case 0x3076: case 0x3079: case 0x307C:
        return static_cast<char16_t>(c - 1);
    // These rows run plain, voiced, semi-voiced, so the plain kana is two back: 0x3071 gives
    // 0x306F.
    case 0x3071: case 0x3074: case 0x3077: case 0x307A: case 0x307D:
        return static_cast<char16_t>(c - 2);
    default:
        return c;
    }
}

char16_t SmallKanaToLarge(char16_t c) noexcept
{
    // A small kana stands directly before its large form, except for the four listed singly below.
    switch (c) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308E: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3:
    case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE:
        return static_cast<char16_t>(c + 1);
    case 0x3095: return 0x304B;
    case 0x3096: return 0x3051;
    case 0x30F5: return 0x30AB;
    case 0x30F6: return 0x30B1;
    default: return c;
    }
}

char16_t FullWidth(char16_t c) noexcept { return Tables().fullWidth[c]; }

char16_t FullWidthJoin(char16_t c, char16_t next) noexcept
{
    // Only the two half-width sound marks can join, so other units skip the linear scan. A result
    // of 0 means no join.
    if (next != 0xFF9E && next != 0xFF9F)
        return 0;
    for (const auto& j : FullWidthJoins)
        if (j.first == c && j.second == next)
            return j.to;
    return 0;
}

char16_t Hiragana(char16_t c) noexcept { return Tables().hiragana[c]; }

bool IsIgnorableAt(const char16_t* text, int i) noexcept
{
    // When this is a high surrogate the next unit is read too, so the text needs a readable unit
    // after its last one, such as a terminating NUL.
    const char16_t u = text[i];
    // The second half of a pair is always ignorable, since the pair is judged at its first half.
    if (IsLowSurrogate(u) && i > 0 && IsHighSurrogate(text[i - 1]))
        return true;
    char32_t cp = u;
    // For example, 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (IsHighSurrogate(u) && IsLowSurrogate(text[i + 1]))
        cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    if (IsVariationSelector(cp) || IsVariationSelector(u) || IsEmojiComponent(cp) || cp == JoinerChar)
        return true;
    // An emoji right after a joiner belongs to the sequence before it; another character there
    // still counts.
    return i > 0 && text[i - 1] == JoinerChar && InEmojiTable(cp);
}

} // namespace Fuzzy
