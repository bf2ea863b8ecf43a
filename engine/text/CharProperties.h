// Unicode character properties of UTF-16 text: East Asian width, combining marks, code points.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// East Asian width classes, numbered as the width tables store them.
enum TEastAsianWidth : uint8_t { eawN = 0, eawF = 1, eawH = 2, eawW = 3, eawNa = 4, eawA = 5 };

// 1-based UTF-16 positions of a run of code points in a string.
struct TCodePointRange {
    int32_t StartIndex = 0;
    int32_t EndIndex = 0;
    int32_t Length = 0;
};

uint8_t GetEastAsianWidth(uint32_t codePoint) noexcept;
bool IsCombiningChar(uint32_t codePoint) noexcept;
bool IsWideCodePointEx(uint32_t codePoint, bool ambiguousWide) noexcept;
inline bool IsWideCodePoint(uint32_t codePoint) noexcept { return IsWideCodePointEx(codePoint, true); }
inline bool IsHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }
// Whether text holds a surrogate that is not half of a pair (a high one without a low one after it, or
// a low one without a high one before it): a unit no UTF-8 writer can put into bytes.
bool HasLoneSurrogate(StringView text) noexcept;

// Pieces of emoji sequences that the layout, the cursor steps, the printer and the fuzzy search all
// recognise. A skin-tone modifier (U+1F3FB-U+1F3FF) after its base makes one picture.
inline bool IsSkinToneModifier(char32_t cp) noexcept { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
// Two regional indicators make a flag.
inline bool IsRegionalIndicator(char32_t cp) noexcept { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
// Tag characters, which follow a black flag in a subdivision flag.
inline bool IsEmojiTag(char32_t cp) noexcept { return cp >= 0xE0020 && cp <= 0xE007F; }
// Parts that only continue a sequence and add no picture of their own: the keycap mark, VS16, the
// regional indicators and the tags.
inline bool IsInertEmojiPart(char32_t cp) noexcept
{
    return cp == 0x20E3 || cp == 0xFE0F || IsRegionalIndicator(cp) || IsEmojiTag(cp);
}

// Units before the first NUL that are not low surrogates.
int32_t StrCodePointCount(const char16_t* p) noexcept;
inline int32_t CodePointCount(const String& s) noexcept { return StrCodePointCount(s.c_str()); }
// Code points followed by one 0 element; unpaired surrogates are dropped.
std::vector<uint32_t> StringToCodePoints(const String& s);
String CodePointsToString(const std::vector<uint32_t>& codePoints);
String CodePointToString(uint32_t codePoint);
bool IsWideCharAtEx(const String& s, int32_t index, bool ambiguousWide);
inline bool IsWideCharAt(const String& s, int32_t index) { return IsWideCharAtEx(s, index, true); }
int32_t GetDisplayWidth(const String& s, bool ambiguousWide);
TCodePointRange GetCodePointRange(const String& s, int32_t start, int32_t count) noexcept;
String CopyCodePoints(const String& s, int32_t start, int32_t count);
