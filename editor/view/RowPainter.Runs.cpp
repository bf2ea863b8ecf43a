// TRowPainter: drawing one run - undecodable characters, the run background, the text with the
// editor's own advances, upright pairs in vertical writing, underlines and composition lines - and
// control characters as their bracketed names.
#include "RowPainter.h"

#include "engine/text/WorkArrays.h"
#include "editor/view/CodePageClasses.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/ControlCharNames.h"
#include "editor/view/DWriteContext.h"
#include "editor/view/DisplayColors.h"

#include <algorithm>

namespace {

constexpr TColor BlendBit = MarkerBandFlag;     // the back colour is a marker's: blend it
constexpr TColor BandBit = MarkerUnderlineFlag; // ... drawn as a band under the text

// The marker bits count only in a real colour: clNone carries every bit, system colours none.
TColor MarkerBits(TColor back) noexcept
{
    return back == clNone || back < 0 ? 0 : back & (BlendBit | BandBit);
}
// Strips the flags only where they count; clNone and system colours come back unchanged, as
// clearing bits in them would make a different colour.
TColor PlainColor(TColor back) noexcept { return MarkerBits(back) ? back & ~(BlendBit | BandBit) : back; }

} // namespace

// The result is in horizontal row coordinates; Fill maps it for vertical writing, so callers must
// not map it themselves.
TRect TRowPainter::CellRect(int32_t x0, int32_t width, bool band) const noexcept
{
    if (V.Vertical()) {
        // The text cell only, not the whole row; a band lies at the cell's right edge once mapped.
        return {x0, TextTop, x0 + width, TextTop + (band ? V.FAscent / 2 : V.FTextHeight)};
    }
    if (band) {
        // With an ascent of 12 and an underline position of 1, the band runs from 6 to 12 below
        // TextTop: half the ascent high, ending just below the underline.
        const int32_t b = TextTop + V.FAscent - V.FUnderlinePos + 1;
        return {x0, b - V.FAscent / 2, x0 + width, b};
    }
    // The full row height, line gap included, so that the backgrounds of adjacent rows meet.
    return {x0, RowTop, x0 + width, RowBottom};
}

// clNone paints nothing and so keeps the line bands and opaque selections that Paint laid down
// earlier.
void TRowPainter::FillCell(int32_t x0, int32_t width, TColor back)
{
    if (back == clNone)
        return;
    const TColor bits = MarkerBits(back);
    // A blended marker is mixed with the line's back colour; the flags must be stripped first or
    // they would enter the mix.
    const TColor color = (bits & BlendBit) ? BlendColor(PlainColor(back), LineBack, LineBack) : back;
    Fill(CellRect(x0, width, (bits & BandBit) != 0), color);
}

// Draws with the current pen, so SetPen has to come first. In vertical writing the line runs down
// the right edge of the text cell.
void TRowPainter::UnderlineSegment(int32_t x0, int32_t width)
{
    if (V.Vertical()) {
        const int32_t x = ClientW - TextTop - 1;
        V.DrawLine(C, x, x0, x, x0 + width);
    } else {
        const int32_t u = TextTop + V.FAscent - V.FUnderlinePos;
        V.DrawLine(C, x0, u, x0 + width, u);
    }
}

// Expects fontColor already blended but not inverted, since Ink is applied here. A run may have
// both the straight and the wavy line.
void TRowPainter::Underlines(int32_t x0, int32_t width, TFontStyles style, TColor fontColor, TColor back)
{
    const TColor bits = MarkerBits(back);
    if (style & FontStyle::Underline) {
        const int32_t size = V.FUnderlineSize;
        // A pen wider than one pixel needs flat ends, or the line would stick out past the run.
        SetPen(Ink(fontColor), size, size > 1 ? PenKind::Flat : PenKind::Solid);
        UnderlineSegment(x0, width);
    }
    if (style & FontStyle::Fourth) {
        TColor color = ErrorMarkColor(back); // clNone counts as a light background
        if ((bits & BlendBit) && !(bits & BandBit))
            color = BlendColor(PlainColor(back), color, LineBack);
        SetPen(Ink(color), 1, PenKind::Solid);
        if (V.Vertical())
            V.DrawWavyLine(C, x0, ClientW - TextTop - 1, x0 + width);
        else
            V.DrawWavyLine(C, x0, TextTop + V.FAscent - V.FUnderlinePos, x0 + width);
    }
}

// The token of the run's first character picks the line for the whole run. AdvanceBuffer must
// already hold the run's widths, which TextRun sees to.
void TRowPainter::CompositionLine(int32_t x0, int32_t width, int32_t first, TColor back)
{
    const TColor bits = MarkerBits(back);
    TColor color = LineText;
    if ((bits & BlendBit) && !(bits & BandBit))
        color = BlendColor(PlainColor(back), color, LineBack);
    const int32_t size = V.FUnderlineSize;
    switch (TokenBuffer[first]) {
    case 70: // input: dotted
        SetPen(Ink(color), size, PenKind::Dashed);
        UnderlineSegment(x0, width);
        break;
    case 71: // the clause being converted
        SetPen(Ink(color), 2 * size, PenKind::Flat);
        UnderlineSegment(x0, width);
        break;
    case 72: // converted
        SetPen(Ink(color), size, PenKind::Flat);
        UnderlineSegment(x0, width);
        break;
    case 73: // the target not yet converted: shown like a selection
        // An opaque selection drawn at this point would hide the finished text, so the clause is
        // shaded only when selections are translucent.
        if (!(O.Selection.Style & FontStyle::Fourth)) {
            int32_t x = x0;
            for (int32_t k = first; k < L.Length && x < x0 + width; ++k) {
                Overlay({x, RowTop, x + AdvanceBuffer[k], RowBottom}, *V.FSelectionBitmap, Alpha);
                x += AdvanceBuffer[k];
            }
        }
        break;
    case 74: // an input error, in the error colour as it is (never inverted)
        SetPen(ErrorMarkColor(back), size, PenKind::Dot);
        UnderlineSegment(x0, width);
        break;
    default:
        break;
    }
}

// Needs the font, its colour and the clear brush set by TextRun. There are three ways: horizontal
// rows, vertical rows turned as a whole, and vertical rows with upright pairs picked out.
void TRowPainter::DrawRunText(const TTextRun& run, int32_t x0, int32_t sum)
{
    const int32_t count = run.Extra + 1;
    // An emoji or cluster can be several UTF-16 units that form one glyph, so advances per unit
    // are not passed for it.
    const int32_t* advances = run.Emoji || run.Cluster ? nullptr : &AdvanceBuffer[run.First];
    const int32_t h = V.FMarkOffsetX;
    if (!V.Vertical()) {
        V.DrawChars(C, Text + run.First, count, x0, TextTop, sum + h, V.FLineGap / 2 + V.FTextHeight, advances,
                    V.GetColorFontEnabled(), false);
        return;
    }
    if (!O.HorzInVert) {
        V.DrawChars(C, Text + run.First, count, ClientW - TextTop, x0, V.FTextHeight, sum + h, advances,
                    V.GetColorFontEnabled(), true);
        return;
    }
    // Upright pairs are drawn on their own, horizontally and centred in their cell; the copy drawn
    // rotated holds spaces in their place.
    const TRunCutterView cutterView{V.FColumnWidth, V.VisibleColumns, true, V.IsDWriteActive()};
    // Built from the same options and view values as the cutter in Paint, so both agree on what is
    // an upright pair. Vertical writing is certain here.
    const TRunCutter cutter(O, cutterView, V);
    // Text points into the store's own text, so the blanking below has to work on a copy.
    String copy(Text + run.First, static_cast<size_t>(count));
    int32_t s = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t index = run.First + k;
        // The first test keeps the pair inside this run; the cutter itself looks at the whole row,
        // hence the row index.
        if (k + 1 < count && cutter.BeginsUprightPair(Text, L.Length, index)) {
            if (V.IsDWriteActive()) {
                // Horizontal text centred both ways in a box of the text height and two columns.
                TDWriteContext& context = *GetDWriteContext();
                // The context is shared, so its baseline is changed only for this call and put
                // back before the rotated text is drawn.
                context.Baseline = V.FOutlineAscent;
                context.TextOut(C.Font(), Text + index, 2, ClientW - TextTop - V.FTextHeight, x0 + s, V.FTextHeight,
                                2 * V.FColumnWidth, nullptr, V.GetColorFontEnabled(), false, 2, 2);
                context.Baseline = V.FAscent;
            } else {
                // The box is three text heights wide but centred on the cell. With a height of 16
                // and the cell from 84 to 100, it spans 68 to 116, and both have their middle at
                // 92. The room at the sides keeps DrawTextW from clipping a pair wider than the
                // cell.
                RECT box{ClientW - TextTop - 2 * V.FTextHeight, x0 + s, ClientW - TextTop + V.FTextHeight,
                         x0 + s + 2 * V.FColumnWidth};
                const HDC dc = C.Handle();
                ::SelectObject(dc, V.GetFont(C.Font().Style(), false));
                ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(Text + index), 2, &box,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            s += AdvanceBuffer[index] + AdvanceBuffer[index + 1];
            // The spaces are drawn with the advances of the characters they replace, so the rest
            // of the run keeps its place.
            copy[k] = copy[k + 1] = u' ';
            ++k;
        } else {
            s += AdvanceBuffer[index];
        }
    }
    V.DrawChars(C, copy.c_str(), count, ClientW - TextTop, x0, V.FTextHeight, sum + h, advances,
                V.GetColorFontEnabled(), true);
}

// Paints one run from back to front: undecodable characters, background, text, underlines,
// composition line. Each step covers the one before, so the order matters.
void TRowPainter::TextRun(const TTextRun& run, int32_t pen)
{
    const int32_t x0 = TextLeft + pen;
    const int32_t count = run.Extra + 1;

    // The advances, also the cells of the undecodable characters.
    int32_t sum = 0;
    for (int32_t k = run.First; k < run.First + count; ++k) {
        // Stored by position in the row, not in the run, as DrawRunText and CompositionLine look
        // the widths up that way.
        AdvanceBuffer[k] = V.GetCharWidth(Text, Text + k, L.Offset + k);
        sum += AdvanceBuffer[k];
    }
    if (O.Invalid.BackColor != clNone && V.FCodePageMask != 0) {
        const uint16_t* classes = CodePageClasses(V.FCodePageMask);
        int32_t x = x0;
        for (int32_t k = run.First; k < run.First + count; ++k) {
            if (classes[Text[k]] & V.FCodePageMask)
                Fill({x, RowTop, x + AdvanceBuffer[k], RowBottom}, O.Invalid.BackColor);
            x += AdvanceBuffer[k];
        }
    }
    // Comes after the marks for undecodable characters, so a run with a full back colour of its
    // own hides them.
    FillCell(x0, run.Width, run.Back);

    const TColor bits = MarkerBits(run.Back);
    // A style of 0 and a colour of clNone mean that the run has none of its own and takes the
    // line's, which Paint may have changed for even rows or the caret line.
    const TFontStyles style = run.Style != 0 ? run.Style : LineStyle;
    TColor color = run.Fore != clNone ? run.Fore : LineText;
    // Text is tinted only under a marker that fills the cell; over a band it keeps its colour.
    if ((bits & BlendBit) && !(bits & BandBit))
        color = BlendColor(PlainColor(run.Back), color, LineBack);
    // Only bold and italic go to the font. The underline styles are drawn as lines by Underlines.
    C.Font().SetStyle(style & (FontStyle::Bold | FontStyle::Italic));
    C.Font().SetColor(Ink(color));
    C.Brush().SetStyle(TBrushStyle::bsClear);
    DrawRunText(run, x0, sum);

    Underlines(x0, run.Width, style, color, run.Back);
    if (ImeInline)
        CompositionLine(x0, run.Width, run.First, run.Back);
}

// Draws the name in place of the character and returns its width, painted or not, so that the pen
// moves on correctly.
int32_t TRowPainter::ControlCell(int32_t index, int32_t pen)
{
    // Control characters are as wide as their names.
    const char16_t unit[2] = {Text[index], 0};
    const int32_t advance = V.GetCharWidth(unit, unit, -1);
    // The cell ends left of the text edge, so there is nothing to paint.
    if (pen < -advance)
        return advance;
    const int32_t x0 = TextLeft + pen;
    const uint16_t kind = TokenBuffer[index], flags = MarkBuffer[index];
    const TColor fore = V.GetForeColor(kind, flags);
    const TColor back = V.GetBackColor(kind, flags);
    const TFontStyles runStyle = V.GetFontStyle(kind, flags);
    const String name = ControlCharName(Text[index]);
    int32_t advances[16] = {};
    // The limit is the size of advances; a longer name would be cut off after 16 characters.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(name.size()), 16);
    int32_t sum = 0;
    for (int32_t k = 0; k < n; ++k) {
        advances[k] = V.GetCharWidth(name.c_str(), name.c_str() + k, -1);
        // Each letter's cell is filled before any text is drawn, so no fill can cut into the
        // letter before it.
        if (back != clNone)
            FillCell(x0 + sum, advances[k], back);
        sum += advances[k];
    }
    const TColor bits = MarkerBits(back);
    const TFontStyles style = runStyle != 0 ? runStyle : LineStyle;
    TColor color = fore != clNone ? fore : LineText;
    // Colour and style follow the same rules as in TextRun, so names match the text around them.
    if ((bits & BlendBit) && !(bits & BandBit))
        color = BlendColor(PlainColor(back), color, LineBack);
    C.Font().SetStyle(style & (FontStyle::Bold | FontStyle::Italic));
    C.Font().SetColor(Ink(color));
    C.Brush().SetStyle(TBrushStyle::bsClear);
    if (V.Vertical())
        V.DrawChars(C, name.c_str(), n, ClientW - TextTop, x0, V.FTextHeight, sum + V.FMarkOffsetX, advances, false,
                    true);
    else
        V.DrawChars(C, name.c_str(), n, x0, TextTop, sum + V.FMarkOffsetX, V.FLineGap / 2 + V.FTextHeight, advances,
                    false, false);
    Underlines(x0, advance, style, color, back);
    return advance;
}
