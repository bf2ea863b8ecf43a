// How one display line of a printout is cut into pieces that are output together: tabs, visible
// spaces, runs of one colour and style, emoji runs and combining clusters, with every unit's advance
// from the measuring control and the upright digit pairs of vertical writing. Portable: the drawing
// code (NotePadPrinter.DrawLine.cpp) turns the pieces into GDI calls.
#pragma once

#include "base/GraphicsTypes.h"

#include <cstdint>
#include <vector>

class ITextMeasurer;
struct TNotePadOptions;

enum class TLinePieceKind : uint8_t {
    Tab,     // a tab: only its background
    Space,   // a visible space (U+0020 or U+3000): only its background
    Text,    // output with an advance array
    Emoji,   // output without one
    Cluster, // a base with its combining marks, output without one
};

struct TLinePiece {
    TLinePieceKind Kind = TLinePieceKind::Text;
    int32_t Start = 0, Count = 0; // UTF-16 units in the line
    int32_t X = 0, Width = 0;     // pixels from the line's start
    TColor Fore = clNone, Back = clNone;
    TFontStyles Style = 0;
    std::vector<int32_t> Advances;    // per unit of Text, Emoji and Cluster pieces
    std::vector<int32_t> UprightPairs; // unit indexes (in the piece) of digit pairs drawn upright
};

struct TLineInput {
    const char16_t* Text = nullptr; // the display line
    int32_t Length = 0;
    int32_t Offset = 0;             // its buffer offset, for the measurer
    int32_t Indent = 0;             // wrap indent in pixels (TLine.Indent), used with the WrapIndent option
    int32_t TabWidth = 4;           // tab columns of the store
    const char16_t* Tokens = nullptr; // per unit: token class
    const char16_t* Marks = nullptr;  // per unit: highlight flags
    bool Vertical = false;
};

struct TLineLayout {
    std::vector<TLinePiece> Pieces;
    int32_t EndX = 0; // where the line's text ends
};

TLineLayout CutPrintLine(const TLineInput& line, const TNotePadOptions& options, ITextMeasurer& measurer);
// Whether a run starts with an emoji at cp (cp2 follows it).
bool StartsEmoji(char32_t cp, char32_t cp2) noexcept;
