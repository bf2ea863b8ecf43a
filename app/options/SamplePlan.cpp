// The "表示" sample's plan for the selected display element, and its advance rules.
#include "SamplePlan.h"

#include "ColorRows.h"

#include <cmath>

namespace {

bool Set(TColor color) noexcept { return color != clNone; }

TColor Or(TColor color, TColor fallback) noexcept { return Set(color) ? color : fallback; }

TColor ForeOf(const TThemeRec& block, int row) noexcept
{
    // A row without such a colour has a null slot and reads as clNone, so callers can chain
    // fallbacks with Or and need no null checks.
    const int32_t* slot = ForeColorSlot(block, row);
    return slot ? *slot : clNone;
}

TColor BackOf(const TThemeRec& block, int row) noexcept
{
    const int32_t* slot = BackColorSlot(block, row);
    return slot ? *slot : clNone;
}

uint8_t StyleOf(const TThemeRec& block, int row) noexcept
{
    const uint8_t* slot = StyleSlot(block, row);
    return slot ? *slot : 0;
}

bool Between(int row, int first, int last) noexcept { return row >= first && row <= last; }

// The elements whose sample fills the text's rectangle: the text kinds, the spell and search marks.
bool IsTextRectRow(int row) noexcept
{
    using namespace SampleRows;
    return Between(row, Hyperlink, Eof) || Between(row, SBAlphabetic, DBSpace) || Between(row, Spell, AutoMarker) ||
           Between(row, Foreign, Invalid);
}

// Bits of the style byte. The fourth one has two meanings: opaque for Selection and
// MultiSelection, a wave under the text for the other rows.
constexpr uint8_t UnderlineBit = 4, FourthBit = 8;

} // namespace

TColor DefaultScrollBarMarkerColor(int row, bool lightAppTheme) noexcept
{
    static constexpr TColor light[] = {0x008CAE, 0x107C10, 0x404040, 0x21A7F4, 0xCD0000};
    static constexpr TColor other[] = {0x32B1D0, 0x55B155, 0xC0C4C0, 0x003877, 0xDCDCDC};
    // Keeps the index within the five entries: row 63 gives index 2, and a row outside 61 to 65
    // returns before the subtraction.
    if (!Between(row, SampleRows::ScrollBarModified, SampleRows::ScrollBarCaret))
        return clNone;
    const auto index = static_cast<size_t>(row - SampleRows::ScrollBarModified);
    return lightAppTheme ? light[index] : other[index];
}

TSamplePlan DisplaySamplePlan(const TSampleInput& in)
{
    using namespace SampleRows;
    static const TThemeRec empty{};
    const TThemeRec& block = in.Block ? *in.Block : empty;
    TSamplePlan p;
    p.GeneralFore = Or(block.General.ForeColor, clWindowText);
    p.GeneralBack = Or(block.General.BackColor, clWindow);
    const TColor boxColor = Or(in.SampleBackColor, p.GeneralBack);
    const TColor fontColor = Or(in.SampleForeColor, p.GeneralFore);
    // Tested on the working colour because SampleBackColor already falls back to General's, which
    // would hide that the element has no back colour of its own.
    const bool backSet = Set(in.CurrentBackColor);
    p.ElementColor = boxColor;
    const int row = in.Row;
    const bool marker = Between(row, Marker1, Marker8);
    // The usual case: the box in the element's colour, the text by the fore rule.
    p.BoxColor = backSet ? boxColor : p.GeneralBack;
    p.TextColor = Set(in.CurrentForeColor) ? fontColor : p.GeneralFore;

    // Stands before the test for a single row, so markers are blended even when several rows are
    // selected. The branches further down apply to one row only.
    if (marker && backSet) {
        p.BoxColor = p.GeneralBack;
        p.BlendFill = true;
        p.FillColor = boxColor;
        // The band is used only for an underlined marker whose colour value is 1 or more. Black,
        // which is 0, fills the text's rectangle even with the underline bit set.
        p.Fill = !(in.Style & UnderlineBit) || in.CurrentBackColor < 1 ? TSampleFill::TextRect : TSampleFill::MarkerBand;
    } else if (!in.Single) {
        // Several rows: the usual case for the first one.
    } else if (Between(row, IndicatorModified, IndicatorSaved) && backSet) {
        p.BoxColor = p.GeneralBack;
        p.Fill = TSampleFill::Bar;
        p.FillColor = boxColor;
        p.HasText = false;
    } else if (Between(row, ScrollBarModified, ScrollBarCaret) && backSet) {
        p.BoxColor = p.GeneralBack;
        p.Fill = TSampleFill::Bar;
        // clWindow as the back colour is the "標準" choice of these rows, so the theme's default bar
        // colour replaces it.
        p.FillColor = in.CurrentBackColor == clWindow ? DefaultScrollBarMarkerColor(row, in.LightAppTheme) : boxColor;
        p.HasText = false;
    } else if (row == Selection || row == MultiSelection) {
        // MultiSelection falls back to Selection's back colour and that to clHighlight; the text
        // colours fall back the same way and end at General's.
        const TColor selectionBack = Or(BackOf(block, Selection), clHighlight);
        const TColor back = row == Selection ? selectionBack : Or(BackOf(block, MultiSelection), selectionBack);
        const bool opaque = (StyleOf(block, row) & FourthBit) != 0;
        // An opaque selection colours the box itself. Otherwise the box stays in General's colour
        // and the selection becomes an overlay.
        p.BoxColor = opaque ? back : p.GeneralBack;
        const TColor selectionFore = Or(ForeOf(block, Selection), p.GeneralFore);
        p.TextColor = row == Selection ? selectionFore : Or(ForeOf(block, MultiSelection), selectionFore);
        if (!opaque) {
            // Looks at the block again because selectionBack is never unset: it has already become
            // clHighlight. Only Selection inverts, and only without DirectWrite.
            const bool invert = row == Selection && !in.DWriteEnabled && !Set(BackOf(block, Selection));
            p.Overlay = invert ? TSampleOverlay::Invert : TSampleOverlay::Translucent;
            p.OverlayColor = invert ? clNone : back;
        }
    } else if (row == CaretColor || row == ImeCaretColor) {
        p.BoxColor = p.GeneralBack;
        p.TextColor = p.GeneralFore;
        const TColor caret = row == CaretColor ? block.CaretColor : block.ImeCaretColor;
        // A caret colour of clWindow counts as unset, and both mean an inverting caret.
        const bool invert = caret == clWindow || !Set(caret);
        p.Overlay = invert ? TSampleOverlay::CaretInvert : TSampleOverlay::CaretFill;
        p.OverlayColor = invert ? clNone : caret;
    } else if (row == CurrentLine || row == EvenLines) {
        p.BoxColor = p.GeneralBack;
        if (const TColor back = BackOf(block, row); Set(back)) {
            // With a background picture the fill is translucent, so that the picture still shows
            // through.
            p.Fill = in.PictureEmpty ? TSampleFill::WholeBox : TSampleFill::WholeBoxOverlay;
            p.FillColor = back;
        }
    } else if (row == ChangedLineNumbers || row == SelectedLineNumbers) {
        // Falls back in two steps: the row's own colour, then that of LineNumbers, then General's.
        // The text colour follows the same path.
        p.BoxColor = Or(BackOf(block, row), Or(BackOf(block, LineNumbers), p.GeneralBack));
        p.TextColor = Or(ForeOf(block, row), Or(ForeOf(block, LineNumbers), p.GeneralFore));
    } else if (IsTextRectRow(row)) {
        p.BoxColor = p.GeneralBack;
        p.Fill = TSampleFill::TextRect;
        p.FillColor = backSet ? boxColor : p.GeneralBack;
    } else if (row == Caret || row == RulerLine || row == LineNumbersLine || row == VerticalLine ||
               row == IndentGuides) {
        p.HasText = false;
        // Caret and RulerLine are drawn as horizontal lines, the other three as vertical ones.
        // Without a fore colour of their own, the ruler and line number lines borrow from the
        // element they border.
        p.Line = row == Caret || row == RulerLine ? TSampleLine::Horizontal : TSampleLine::Vertical;
        if (Set(in.CurrentForeColor))
            p.LineColor = fontColor;
        else if (row == RulerLine)
            p.LineColor = Or(ForeOf(block, Ruler), p.GeneralFore);
        else if (row == LineNumbersLine)
            p.LineColor = Or(ForeOf(block, LineNumbers), p.GeneralFore);
        else
            p.LineColor = p.GeneralFore;
    }

    // The same test as for the marker's fill, but without backSet: a marker with no underline
    // blends its text even when it has no back colour.
    if (marker && (!(in.Style & UnderlineBit) || in.CurrentBackColor < 1))
        p.BlendText = true;
    // Decorations belong to the text: elements drawn as a line or a bar have none.
    p.Underline = p.HasText && (in.Style & UnderlineBit) && !(marker && backSet);
    // Selection and MultiSelection are left out because their fourth bit means opaque.
    p.Wave = p.HasText && (in.Style & FourthBit) && row != Selection && row != MultiSelection;
    return p;
}

// With "0" 5 pixels wide, a spacing of 5 gives 2.5 and rounds to 2, while 7 gives 3.5 and rounds
// to 4. A negative spacing gives a negative result and tightens the text.
int32_t SampleExtraSpacing(int32_t zeroWidth, int32_t characterSpace) noexcept
{
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(zeroWidth / 10.0 * characterSpace));
}

// Absorbs one pixel of rounding either way: with "0" 7 wide, 13 to 15 become 14, while 12 and 16
// stay as measured.
int32_t SnapWideAdvance(int32_t width, int32_t zeroWidth) noexcept
{
    return width >= 2 * zeroWidth - 1 && width <= 2 * zeroWidth + 1 ? 2 * zeroWidth : width;
}
