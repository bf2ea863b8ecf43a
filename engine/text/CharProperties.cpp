// Character properties over the generated tables (binary search) and UTF-16 code-point helpers.
#include "engine/text/CharProperties.h"

#include "engine/text/CharPropertiesTables.h"

#include <algorithm>

// Answers questions about characters by binary search in sorted tables of code-point runs, and
// converts, counts, measures and cuts UTF-16 text by code point. The width lookup feeds the
// wide-character test, which in turn serves the per-index test and the display width; both first
// turn the string into a code-point array ending in an extra 0. Positions passed in are 1-based.
// Unpaired surrogates are treated differently by the counting, converting and range functions, so
// their results need not line up on malformed text.
uint8_t GetEastAsianWidth(uint32_t codePoint) noexcept
{
    const EastAsianWidthRun* end = EastAsianWidthRuns + EastAsianWidthRunCount;
    const EastAsianWidthRun* run = std::upper_bound(EastAsianWidthRuns, end, codePoint,
        [](uint32_t c, const EastAsianWidthRun& r) { return c < r.First; });
    // The search gives the first run starting beyond the code point, so only the run before it can
    // hold it; a gap between runs means neutral.
    if (run == EastAsianWidthRuns || codePoint > (run - 1)->Last)
        return eawN;
    return (run - 1)->Class;
}

bool IsCombiningChar(uint32_t codePoint) noexcept
{
    // Spares the search for ASCII and Latin text.
    if (codePoint < 0x300)
        return false;
    const CodePointRange* end = CombiningRanges + CombiningRangeCount;
    const CodePointRange* range = std::upper_bound(CombiningRanges, end, codePoint,
        [](uint32_t c, const CodePointRange& r) { return c < r.First; });
    return range != CombiningRanges && codePoint <= (range - 1)->Last;
}

bool IsWideCodePointEx(uint32_t codePoint, bool ambiguousWide) noexcept
{
    const uint8_t w = GetEastAsianWidth(codePoint);
    return w == eawF || w == eawW || (w == eawA && ambiguousWide);
}

bool HasLoneSurrogate(StringView text) noexcept
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        // A low half reached here is always alone, since a valid pair's low half is skipped below.
        if (IsLowSurrogate(c) || i + 1 == n || !IsLowSurrogate(text[i + 1]))
            return true;
        ++i; // the low half of the pair
    }
    return false;
}

int32_t StrCodePointCount(const char16_t* p) noexcept
{
    int32_t count = 0;
    // A pair counts once, by its high half; a lone high surrogate counts too, a lone low one does
    // not.
    for (; *p; ++p)
        if (*p < 0xDC00 || *p > 0xDFFF)
            ++count;
    return count;
}

std::vector<uint32_t> StringToCodePoints(const String& s)
{
    std::vector<uint32_t> result;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (IsHighSurrogate(c)) {
            if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                // D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
                result.push_back(((c - 0xD800u) << 10) + (s[i + 1] - 0xDC00u) + 0x10000u);
                ++i;
            }
        } else if (c < 0xDC00 || c > 0xDFFF) {
            result.push_back(c);
        }
    }
    result.push_back(0);
    return result;
}

String CodePointsToString(const std::vector<uint32_t>& codePoints)
{
    String result;
    if (codePoints.empty() || codePoints[0] == 0)
        return result;
    size_t count = codePoints.size();
    // Only one closing 0 is dropped; zeros further in are kept as characters.
    if (codePoints.back() == 0)
        --count;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = codePoints[i];
        if (v > 0xFFFF) {
            result += static_cast<char16_t>(((v - 0x10000) >> 10) | 0xD800);
            // 0x10000 has its low ten bits clear, so they need no subtraction here.
            result += static_cast<char16_t>((v & 0x3FF) | 0xDC00);
        } else {
            result += static_cast<char16_t>(v);
        }
    }
    return result;
}

String CodePointToString(uint32_t codePoint)
{
    if (codePoint == 0)
        return String();
    return CodePointsToString({codePoint, 0});
}

bool IsWideCharAtEx(const String& s, int32_t index, bool ambiguousWide)
{
    const std::vector<uint32_t> codePoints = StringToCodePoints(s);
    // Index equal to the size would name the closing 0, hence >=.
    if (index < 1 || static_cast<size_t>(index) >= codePoints.size())
        return false;
    return IsWideCodePointEx(codePoints[static_cast<size_t>(index) - 1], ambiguousWide);
}

int32_t GetDisplayWidth(const String& s, bool ambiguousWide)
{
    const int32_t count = CodePointCount(s);
    const std::vector<uint32_t> codePoints = StringToCodePoints(s);
    int32_t width = 0;
    for (int32_t i = 1; i <= count; ++i) {
        // The count can exceed the converted array, which drops lone high surrogates; the bound
        // keeps the read inside, and such extra positions add one column.
        const bool wide = static_cast<size_t>(i) < codePoints.size() && IsWideCodePointEx(codePoints[i - 1], ambiguousWide);
        width += wide ? 2 : 1;
    }
    return width;
}

TCodePointRange GetCodePointRange(const String& s, int32_t start, int32_t count) noexcept
{
    if (s.empty())
        return {start, start + count - 1, count};
    TCodePointRange r;
    const int32_t length = static_cast<int32_t>(s.size());
    int32_t number = 0;
    int32_t i = 0;
    // EndIndex 0 means the end is not found yet. For a, U+1F600, b with start 2 and count 1, the
    // result is units 2 to 3, length 2.
    while (i < length && s[i] != 0 && r.EndIndex == 0 && number < start + count) {
        const int32_t first = i;
        if (IsHighSurrogate(s[i]) && i + 1 < length)
            ++i;
        ++number;
        if (number == start)
            r.StartIndex = first + 1;
        if (number == start + count - 1)
            r.EndIndex = i + 1;
        ++i;
    }
    // A range reaching past the text ends at its last unit.
    if (r.EndIndex == 0)
        r.EndIndex = length;
    r.Length = r.EndIndex - r.StartIndex + 1;
    return r;
}

String CopyCodePoints(const String& s, int32_t start, int32_t count)
{
    const TCodePointRange r = GetCodePointRange(s, start, count);
    // StartIndex stays 0 when a non-empty text has fewer code points than start.
    if (r.StartIndex <= 0 || r.Length <= 0)
        return String();
    return s.substr(static_cast<size_t>(r.StartIndex) - 1, static_cast<size_t>(r.Length));
}
