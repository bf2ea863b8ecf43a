// The character conversions of the editor's commands over plain strings: case, capitals, full and
// half width (as Windows' CharUpperBuffW, CharLowerBuffW and LCMapStringW give them), and the reading
// of a character code before the caret for the code toggle.
#pragma once

#include "base/String.h"

#include <cstdint>

// The whole text through CharUpperBuffW / CharLowerBuffW.
String ToUpperText(StringView text);
String ToLowerText(StringView text);
// Lower-cased, then the first character and every character after a delimiter upper-cased; an
// apostrophe counts as a delimiter only when it follows one itself (don't keeps its small t).
String CapitalizeText(StringView text);
// LCMapStringW with LCMAP_FULLWIDTH / LCMAP_HALFWIDTH; the length may change (a half-width kana and
// its sound mark make one full-width kana).
String ToFullWidthText(StringView text);
String ToHalfWidthText(StringView text);

// "U+" and the value in upper-case hexadecimal digits, at least four.
String CodeText(uint32_t value);

// What the code toggle does with the text before the caret. text[lineStart, end) is the part of the
// text that it may read (end = the end of the former selection, lineStart = the start of the caret's
// logical line); maxLength is how many units before end it tries first (9 without a selection).
struct TCodeToggle {
    enum TKind : uint8_t {
        Nothing, // no change
        Zero,    // the code of zero stands there: no change, the selection is restored
        Replace, // text[end - Length, end) becomes Text
    };
    TKind Kind = Nothing;
    int32_t Length = 0;
    String Text;
};
TCodeToggle ReadCharacterCode(const char16_t* text, int32_t lineStart, int32_t end, int32_t maxLength);
