// TRunCutter: the character loop of one painted row. It walks the row's code units, hands tabs,
// shown spaces and control characters to their own cells and cuts everything else into runs that
// look alike and can be drawn with one text call.
#pragma once

#include "engine/text/TextMeasurer.h"
#include "editor/view/NotePadOptions.h"

#include <cstdint>

// One run of text: code units First .. First + Extra of the row (0-based), their summed advance and
// the look of the first unit.
struct TTextRun {
    int32_t First = 0;
    int32_t Extra = 0;
    int32_t Width = 0;
    TColor Fore = clNone;
    TColor Back = clNone;
    TFontStyles Style = 0;
    bool Emoji = false;   // began with an emoji: drawn with the font's own advances
    bool Cluster = false; // a base character with its combining marks: likewise
    friend bool operator==(const TTextRun&, const TTextRun&) = default;
};

// What the loop hands out; each cell returns the pixels the pen moves on. pen is the cell's left
// edge measured from the text edge (TextLeft).
class IRowCells {
public:
    virtual ~IRowCells() = default;
    virtual int32_t TabCell(int32_t index, int32_t pen) = 0;
    virtual int32_t ControlCell(int32_t index, int32_t pen) = 0;
    virtual int32_t SpaceCell(int32_t index, int32_t pen) = 0;     // U+0020 while spaces are shown
    virtual int32_t WideSpaceCell(int32_t index, int32_t pen) = 0; // U+3000 likewise
    virtual void TextRun(const TTextRun& run, int32_t pen) = 0;    // the pen then moves by run.Width
};

// What the loop needs of the view besides its options.
struct TRunCutterView {
    int32_t ColumnWidth = 8;
    int32_t VisibleColumns = 0;
    bool Vertical = false;
    bool DWriteActive = false;
};

class TRunCutter {
public:
    TRunCutter(const TNotePadOptions& options, const TRunCutterView& view, ITextMeasurer& widths) noexcept
        : FOptions(options), FView(view), FWidths(widths)
    {
    }

    // Cuts one row. text points at its first code unit in the store's buffer (offset: that unit's
    // index there); classes and flags come from TokenBuffer and MarkBuffer. Returns the pen after the
    // last cell handled: the loop stops once the pen passes four columns beyond the right edge.
    int32_t Cut(const char16_t* text, int32_t length, int32_t offset, int32_t pen, IRowCells& cells);

    // Code units that always form a run of their own (the loop's own cells among them).
    bool IsStandaloneChar(char16_t c) const noexcept;
    // The unit at index begins a pair of upright characters in vertical writing (HorzInVert).
    bool BeginsUprightPair(const char16_t* text, int32_t length, int32_t index) const noexcept;

private:
    bool ShowsSpace() const noexcept;
    bool ShowsWideSpace() const noexcept;
    bool InUprightSet(char16_t c) const noexcept;
    TTextRun CutRun(const char16_t* text, int32_t length, int32_t offset, int32_t index, int32_t firstWidth, int32_t pen,
                    int32_t limit);

    const TNotePadOptions& FOptions;
    const TRunCutterView& FView;
    ITextMeasurer& FWidths;
};
