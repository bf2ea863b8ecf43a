// The page layout of a printout in printer pixels: millimetres to pixels, the printable offsets, the page
// rectangle, the header and footer bands, the first column's line-number strip and text area, the wrap
// column that fits a column, and the walk over the display lines that places every line in a column
// of a page. Portable: the device's numbers come in, the store is measured by its owner.
#pragma once

#include "base/String.h"
#include "base/Types.h"

#include <cstdint>

class TNotePadStrings;
class ITextMeasurer;

// Round(mm x dpi / 25.4), halves to even; the horizontal resolution serves both directions.
int32_t MMToDevice(double millimetres, int32_t pixelsPerInch);

// The paper taken as centred around the printable area; all four 0 when the paper is smaller.
TRect PrintableOffsets(int32_t paperWidth, int32_t paperHeight, int32_t pageWidth, int32_t pageHeight);

// What the layout needs of the settings and of the print font's metrics; lengths in pixels except
// where they say millimetres.
struct TLayoutInput {
    int32_t PageWidth = 0, PageHeight = 0; // printable area
    int32_t PixelsPerInch = 96;
    TRect Offsets;                                           // PrintableOffsets
    int32_t MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0; // mm
    int32_t ColumnSpace = 10;                                // mm
    int32_t Columns = 1;
    bool Vertical = false;
    bool IncludeLineNumbers = false;
    bool HeaderShown = false, FooterShown = false; // alignment not 0 and text not empty
    int32_t LineHeight = 0;                        // tmHeight + tmExternalLeading
    int32_t LineSpace = 0;                         // pixels after every line
    int32_t ColumnWidth = 1;                       // width of "0"
    friend bool operator==(const TLayoutInput&, const TLayoutInput&) = default;
};

// One column's line-number strip and text area, and the step to the next column.
struct TColumnBoxes {
    TRect Strip;
    TRect Text;
    int32_t Advance = 0;
};

struct TPageLayout {
    TRect PageRect;
    TRect HeaderBand, FooterBand;
    TColumnBoxes First; // the first column of a page
    int32_t Digits = 1; // decimal digits of the display-line count
};

// Page rectangle and bands.
TPageLayout LayoutPage(const TLayoutInput& input);
// Decimal digits of a line count (1 for 0).
int32_t DigitsOf(int32_t count) noexcept;
// The first column for a display-line count (its digits size the line-number strip).
TColumnBoxes FirstColumn(const TLayoutInput& input, const TPageLayout& page, int32_t displayLines);
// The wrap column that fits the text area: the width less one ideographic space (horizontal) or the
// height less two (vertical), in column widths.
int32_t WrapColumnFor(const TColumnBoxes& first, int32_t ideographicSpaceWidth, int32_t columnWidth, bool vertical);
// Sets the store's wrap column to the fitting one, re-wrapping until the line count (and so the strip)
// stops changing, then its tab width; fills page.First and page.Digits. With line numbers the fit
// starts from the widest column; without them the fitting column comes out at once. laidOut: the
// store's text was just laid out with this measurer (at the fitting column, or at the widest one with
// line numbers), so that re-wrapping it there again would change nothing.
void FitWrapColumn(TNotePadStrings& strings, ITextMeasurer& measurer, const TLayoutInput& input, TPageLayout& page,
                   int32_t tabColumns, bool laidOut = false);

// The walk's settings beyond the geometry.
struct TWalkSettings {
    bool SelectionOnly = false;
    int32_t FirstLine = 1, LastLine = 1; // 1-based logical lines
    int32_t FirstLineNumber = 1;
    bool IncludeLineNumbers = false;
    bool LineColumnView = false;
};

// What the drawing pass does at the walk's steps; the counting pass passes none.
class IPageWalkSink {
public:
    virtual ~IPageWalkSink() = default;
    // Before anything else for display line i; false cancels the walk.
    virtual bool Progress(int32_t index) = 0;
    // Every display line, also the ones a selection skips, so parser states carry on.
    virtual void ParseLine(int32_t index) = 0;
    // A new page begins (never for the first).
    virtual void PageBreak() = 0;
    // A line number goes to the strip: strip is the current one, first the column's whole strip.
    virtual void NumberLine(int32_t number, const TRect& strip, const TRect& first) = 0;
    virtual void DrawLine(int32_t index, const TRect& text) = 0;
};

struct TWalkResult {
    int32_t Pages = 1;
    int32_t LastLineNumber = 0;
    bool Cancelled = false;
};

// Where the walk stands before a display line: all it needs to go on from there, so that a walk left
// at any line can be taken up again.
struct TWalkState {
    int32_t Line = 0;   // the display line placed next
    int32_t Page = 1;   // the page the walk is on (1-based)
    int32_t Column = 1; // the column of the page (1-based)
    TColumnBoxes First; // the current column's strip and text area from their start
    TRect Strip, Text;  // where the next line's number and text go
    int32_t Unit = 0;     // numbered units passed: logical lines, or display lines with LineColumnView
    int32_t Logical = 0;  // logical lines passed
    int32_t Numbered = -1; // the last unit that got a number
    int32_t LastLineNumber = 0;
};

// The walk over the display lines one line at a time; WalkLines runs it from the first line to the
// last. It keeps references to its arguments, which must outlive it.
class TPageWalk {
public:
    TPageWalk(const TNotePadStrings& strings, const TLayoutInput& input, const TPageLayout& page,
              const TWalkSettings& settings) noexcept
        : FStrings(strings), FInput(input), FPage(page), FSettings(settings)
    {
    }
    // Before the first line, on page 1.
    TWalkState Start() const;
    bool AtEnd(const TWalkState& state) const noexcept;
    // Places line state.Line and moves state past it. False when the sink cancelled before the line:
    // state is then unchanged.
    bool Step(TWalkState& state, IPageWalkSink* sink) const;

private:
    void BreakPage(TWalkState& state, IPageWalkSink* sink) const;
    const TNotePadStrings& FStrings;
    const TLayoutInput& FInput;
    const TPageLayout& FPage;
    const TWalkSettings& FSettings;
};

// Places every display line of the store; the page count includes the pages form feeds break.
TWalkResult WalkLines(const TNotePadStrings& strings, const TLayoutInput& input, const TPageLayout& page,
                      const TWalkSettings& settings, IPageWalkSink* sink);
