// TRowPainter: the cells of tabs and shown spaces with their marks, and the mark after the row's
// text (wrap chevron, line-break arrows, end of file). Marks are line drawings in horizontal
// coordinates, turned a quarter clockwise in vertical writing.
#include "RowPainter.h"

#include "engine/text/WorkArrays.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/DisplayColors.h"

#include <algorithm>

namespace {

// Expects the raw colour with its marker bits still in it. clNone and the negative system colours
// are ruled out first, because their high bits are not marker flags. Callers mask the result to 24
// bits before they blend.
bool BlendsPen(TColor back) noexcept
{
    // A marker's back colour blends the mark's pen, unless the marker is drawn as a band.
    return back != clNone && back >= 0 && (back & MarkerBandFlag) && !(back & MarkerUnderlineFlag);
}

} // namespace

// Fills the cell, draws the mark over it and returns the cell's width, which moves the pen on.
// With a space width of 8 and a tab stop of 32, a tab at unscrolled position 30 has 2 pixels left;
// that is under 8, so it takes 34 and ends at 64.
int32_t TRowPainter::TabCell(int32_t index, int32_t pen)
{
    // Tab stops count from the unscrolled text edge, and a tab is never narrower than one tab column.
    const int32_t unit = V.GetSpaceWidth();
    // The pen already has the scroll offset taken off, so adding it back keeps the stops fixed
    // while the view scrolls. The test for zero also guards the remainder.
    int32_t d = TabStop > 0 ? TabStop - (pen + V.ScrollX()) % TabStop : unit;
    if (d < unit)
        d += TabStop;
    const int32_t x0 = TextLeft + pen;
    TColor back = V.GetBackColor(TokenBuffer[index], MarkBuffer[index]);
    if (back == clNone)
        back = O.Tab.BackColor;
    // Filled even when the mark is skipped below: a wide tab that starts left of the text edge can
    // still reach into view.
    FillCell(x0, d, back);
    if (O.ShowTabs && MarksVisible && pen >= -2 * V.FColumnWidth) {
        TColor color = O.Tab.ForeColor != clNone ? O.Tab.ForeColor : LineText;
        // The blend comes before Ink, so that inverted colours invert the final shade.
        if (BlendsPen(back))
            color = BlendColor(back & 0x00FFFFFF, color, LineBack);
        SetPen(Ink(color), V.FUnderlineSize, PenKind::Solid);
        // A chevron at the end of the tab's first column, whatever the tab's width.
        const int32_t y = TextTop + V.FAscent - V.FMarkOffsetY;
        const int32_t a = std::max(V.FMarkOffsetX / 2, 3);
        // Both strokes run back to the left from this point, so the chevron points right.
        const int32_t px = x0 + V.FColumnWidth - 1;
        Segment(px, y, px - a, y - a);
        Segment(px, y, px - a, y + a);
    }
    return d;
}

// Same order as TabCell: the token's own back colour, else the one for shown spaces, then the
// mark. The width returned does not depend on whether marks are shown.
int32_t TRowPainter::SpaceCell(int32_t index, int32_t pen)
{
    const int32_t sw = V.GetSpaceWidth();
    const int32_t x0 = TextLeft + pen;
    TColor back = V.GetBackColor(TokenBuffer[index], MarkBuffer[index]);
    if (back == clNone)
        back = O.SBSpace.BackColor;
    FillCell(x0, sw, back);
    if (O.ShowSBSpaces && MarksVisible && pen >= -2 * V.FColumnWidth) {
        TColor color = O.SBSpace.ForeColor != clNone ? O.SBSpace.ForeColor : LineText;
        if (BlendsPen(back))
            color = BlendColor(back & 0x00FFFFFF, color, LineBack);
        SetPen(Ink(color), 1, PenKind::Solid);
        // A flat bracket open at the top, in the lowest quarter of the text height.
        const int32_t h = V.FTextHeight, cs = V.FCharSpacing;
        // The division comes first: a text height of 16 gives 12, one of 18 also gives 12.
        const TPoint p0{x0 + 1, TextTop + (h / 4) * 3}, p1{x0 + 1, TextTop + h - 2};
        // The character spacing is part of the cell's width; taking it off keeps the right arm
        // clear of the gap before the next character.
        const TPoint p2{x0 + sw - cs - 1, TextTop + h - 2}, p3{p2.X, p0.Y - 1};
        Segment(p0.X, p0.Y, p1.X, p1.Y);
        Segment(p1.X, p1.Y, p2.X, p2.Y);
        Segment(p2.X, p2.Y, p3.X, p3.Y);
    }
    return sw;
}

// The width is measured on a separate one-character string, with -1 in place of a document
// position, so the row's text does not enter into it.
int32_t TRowPainter::WideSpaceCell(int32_t index, int32_t pen)
{
    static const char16_t wideSpace[2] = {0x3000, 0};
    const int32_t w = V.GetCharWidth(wideSpace, wideSpace, -1);
    const int32_t x0 = TextLeft + pen;
    TColor back = V.GetBackColor(TokenBuffer[index], MarkBuffer[index]);
    if (back == clNone)
        back = O.DBSpace.BackColor;
    FillCell(x0, w, back);
    if (O.ShowDBSpaces && MarksVisible && pen >= -2 * V.FColumnWidth) {
        TColor color = O.DBSpace.ForeColor != clNone ? O.DBSpace.ForeColor : LineText;
        if (BlendsPen(back))
            color = BlendColor(back & 0x00FFFFFF, color, LineBack);
        SetPen(Ink(color), 1, PenKind::Solid);
        // A box inset by two pixels.
        const int32_t h = V.FTextHeight, cs = V.FCharSpacing;
        const TPoint p0{x0 + 2, TextTop + 2}, p1{x0 + 2, TextTop + h - 2};
        const TPoint p2{x0 + w - cs - 2, TextTop + h - 2}, p3{p2.X, TextTop + 2};
        Segment(p0.X, p0.Y, p1.X, p1.Y);
        Segment(p1.X, p1.Y, p2.X, p2.Y);
        Segment(p2.X, p2.Y, p3.X, p3.Y);
        Segment(p3.X, p3.Y, p0.X, p0.Y);
    }
    return w;
}

// pen is where the run cutter stopped, just after the row's last cell. Nothing is filled here; the
// mark goes straight onto the row's background.
void TRowPainter::LineEndMark(int32_t pen)
{
    if (pen < -2 * V.FColumnWidth)
        return;
    const int32_t e = TextLeft + pen;
    // With an ascent of 12 and a vertical mark offset of 4, MarkBase is 4, so y lies 8 below
    // TextTop and ym 6. The vertical shafts run from ym to 10 and so are centred on y.
    const int32_t y = TextTop + MarkBase + V.FMarkOffsetY;
    const int32_t ym = TextTop + MarkBase + V.FMarkOffsetY / 2;
    const int32_t h = V.FMarkOffsetX;
    // The lower limit of 3 keeps chevron and arrow heads recognisable in small fonts.
    const int32_t a = std::max(h / 2, 3), A = std::max(h, 3);
    auto usePen = [&](TColor element) {
        SetPen(Ink(element != clNone ? element : LineText), V.FUnderlineSize, PenKind::Solid);
    };
    auto leftArrow = [&] {
        const TPoint p0{e + 2 * h + 2, y}, p1{e + 1, y};
        Segment(p0.X, p0.Y, p1.X, p1.Y);
        Segment(p1.X, p1.Y, p1.X + A, y - A);
        Segment(p1.X, p1.Y, p1.X + A, y + A);
    };
    auto downArrow = [&] {
        const TPoint p0{e + h + 1, ym}, p1{p0.X, ym + V.FMarkOffsetY};
        Segment(p0.X, p0.Y, p1.X, p1.Y);
        Segment(p1.X, p1.Y, p1.X - A, p1.Y - A);
        Segment(p1.X, p1.Y, p1.X + A, p1.Y - A);
    };
    auto returnArrow = [&] {
        const TPoint p0{e + 2 * h + 1, ym}, p1{p0.X, ym + V.FMarkOffsetY}, p2{e + 1, p1.Y};
        Segment(p0.X, p0.Y, p1.X, p1.Y);
        Segment(p1.X, p1.Y, p2.X, p2.Y);
        Segment(p2.X, p2.Y, p2.X + A, p2.Y - A);
        Segment(p2.X, p2.Y, p2.X + A, p2.Y + A);
    };

    switch (L.LineEnd) {
    case leSoftWrap:
        if (O.ShowWrap) {
            usePen(O.Wrap.ForeColor);
            const int32_t px = e + h + 1;
            Segment(px, y, px + a, y - a);
            Segment(px, y, px + a, y + a);
        }
        break;
    case leHardBreak:
        if (O.ShowCRLF) {
            usePen(O.CRLF.ForeColor);
            // The line ending is asked of the store, not of the row, so all hard breaks show the
            // same arrow. Unless the kinds are told apart, that is the down arrow.
            if (!O.CRLFDifferent || S.LineEnding() == leLF)
                downArrow();
            else if (S.LineEnding() == leCR)
                leftArrow();
            else
                returnArrow();
        }
        break;
    // Every row end that is neither a soft wrap nor a hard break is marked as the end of the text.
    default:
        if (!O.ShowEOF)
            break;
        // The left arrow is free for the end of file only while breaks are not told apart;
        // otherwise it means CR, and the end is spelled out instead.
        if (!O.CRLFDifferent) {
            usePen(O.Eof.ForeColor);
            leftArrow();
            break;
        }
        {
            static const char16_t eof[] = u"[EOF]";
            int32_t advances[5];
            int32_t sum = 0;
            for (int k = 0; k < 5; ++k)
                sum += advances[k] = V.GetCharWidth(eof, eof + k, -1);
            // The font still carries the style of the last run drawn, so it is reset. The clear
            // brush lets the row's background show through.
            C.Font().SetStyle(0);
            C.Font().SetColor(Ink(O.Eof.ForeColor != clNone ? O.Eof.ForeColor : LineText));
            C.Brush().SetStyle(TBrushStyle::bsClear);
            // DrawChars takes client coordinates, so the quarter turn that Segment does through
            // Map is worked out here by hand.
            if (V.Vertical())
                V.DrawChars(C, eof, 5, ClientW - TextTop, e + 1, V.FTextHeight, sum + h, advances, false, true);
            else
                V.DrawChars(C, eof, 5, e + 1, TextTop, sum + h, V.FLineGap / 2 + V.FTextHeight, advances, false,
                            false);
        }
        break;
    }
}
