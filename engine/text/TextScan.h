// Fast scans of UTF-16 text for line breaks and the line breaks a text is written with, shared by the
// store, the saver and the store's benchmark.
#pragma once

#include "base/String.h"
#include "engine/text/Line.h"

// The first unit equal to c in [p, end), or end: eight units at a time, without the C runtime.
const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t c) noexcept;
// The first LF in [p, end), or end.
const char16_t* FindLF(const char16_t* p, const char16_t* end) noexcept;
// Number of LFs in [p, end).
int64_t CountLF(const char16_t* p, const char16_t* end) noexcept;
// The same, and whether [p, end) holds a CR, in one pass.
struct TBreakCount {
    int64_t LFs = 0;
    bool CR = false;
};
TBreakCount CountBreaks(const char16_t* p, const char16_t* end) noexcept;

// Turns CR+LF and lone CR into LF in place. Returns the line ending of the last break of the text
// (LF: leLF, CR+LF: leCRLF, lone CR: leCR), or current when the text has no break. crlfCount (when
// given) receives the number of CR+LF pairs it met.
TLineEnding NormalizeLineBreaks(String& text, TLineEnding current, int64_t* crlfCount = nullptr);
// The same over the length units at text; length becomes the text's new length.
TLineEnding NormalizeLineBreaks(char16_t* text, size_t& length, TLineEnding current,
                                int64_t* crlfCount = nullptr) noexcept;

// The units a line ending writes: "\r\n", "\r" or "\n".
StringView LineBreakOf(TLineEnding ending) noexcept;
// source with every LF written as lineBreak.
String ReplaceLF(StringView source, StringView lineBreak);
