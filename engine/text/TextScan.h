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

// What a text's line breaks were, as NormalizeLineBreaksInParts found them before it made them LFs.
struct TBreakTally {
    int64_t LineFeeds = 0; // LFs of the text as it was: lone ones and those of CR+LF pairs
    int64_t Pairs = 0;     // CR+LF pairs, each now one LF
    int64_t LoneCRs = 0;   // CRs not followed by an LF, each now an LF
    TLineEnding Ending = leCRLF; // of the text's last break, or the current ending without a break
    int64_t LFs() const noexcept { return LineFeeds + LoneCRs; } // the LFs of the text as it is now
};
// NormalizeLineBreaks over the length units at text, cut into `parts` parts (never inside a CR+LF
// pair) that are counted and normalized side by side, each on a thread of its own, and then closed
// up; length becomes the text's new length. One pass over a text in place of three (count the breaks,
// normalize them, count them again), and that pass on several threads.
TBreakTally NormalizeLineBreaksInParts(char16_t* text, size_t& length, TLineEnding current, int parts);

// The units a line ending writes: "\r\n", "\r" or "\n".
StringView LineBreakOf(TLineEnding ending) noexcept;
// source with every LF written as lineBreak.
String ReplaceLF(StringView source, StringView lineBreak);
// The same of first followed by second (a text in two parts, such as the store's around its gap).
String ReplaceLF(StringView first, StringView second, StringView lineBreak);
