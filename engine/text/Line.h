// TLine: one display line record; TLineEnding: the document's one line ending.
#pragma once

#include <cstdint>

// TLine.LineEnd values.
constexpr uint8_t leNoBreak = 0; // last line of the document
constexpr uint8_t leSoftWrap = 1; // the logical line continues on the next display line
constexpr uint8_t leHardBreak = 2; // an LF follows in the buffer

// TLine.Indent of a line without wrap indent.
constexpr int32_t NoIndent = INT32_MIN;

struct TLine {
    int32_t LogicalLine = 0;
    int32_t Offset = 0; // first character in the buffer
    int32_t Length = 0; // characters, without the LF
    int32_t Indent = 0; // wrap indent in pixels; NoIndent when the line has none
    int16_t Flags = 0;  // the three highlighter states; the store never interprets them
    int16_t ParserState = 0;
    int16_t ParserState2 = 0;
    uint8_t LineEnd = leNoBreak;
    uint8_t NeedsLayout = 0; // edited; the next incremental re-wrap lays it out
};
using PLine = TLine*;

// The document's line ending: how breaks are written when text leaves the store.
enum TLineEnding : uint8_t { leCRLF = 0, leCR = 1, leLF = 2 };

// Display names indexed by TLineEnding, shown by menus, dialogs and status texts.
extern const char16_t* const LineEndingNames[3];
