// TRowPainter: the row's layers in their order - line colours, bands, selections, the text (through
// the run cutter), the line-end mark, overlays, guides and rules.
#include "RowPainter.h"

#include "engine/language/NotePadParser.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/DWriteContext.h"

#include <algorithm>

namespace {

// The constant source alpha of the overlays in the view that the store serves; the other pane of a
// split draws them fainter.
constexpr uint8_t OwnAlpha = 102;
constexpr uint8_t PartnerAlpha = 51;

} // namespace

void TNotePadView::PaintLine(int32_t row, bool caretLine, bool imeInline, int32_t guideWidth, TCanvas& canvas)
{
    TRowPainter(*this, canvas, row, caretLine, imeInline, guideWidth).Paint();
}

TRowPainter::TRowPainter(TNotePadView& view, TCanvas& canvas, int32_t row, bool caretLine, bool imeInline,
                         int32_t guideWidth)
    : V(view), C(canvas), S(*view.FStrings), O(view.FOptions), Row(row), LineIndex(view.TopRow() + row - 1),
      L(*S.GetItem(LineIndex)), Text(S.TextPtr(L.Offset)), CaretLine(caretLine), ImeInline(imeInline),
      GuideWidth(guideWidth), OwnsStrings(view.OwnsStrings()), MarksVisible(view.FShowDecorations || !O.HideMarks)
{
    ClientW = V.ClientWidth();
    ClientH = V.ClientHeight();
    Along = V.Vertical() ? ClientH : ClientW;
    RowTop = (Row - 1) * V.FLineHeight + V.HeaderHeight();
    RowBottom = RowTop + V.FLineHeight;
    TextTop = RowTop + V.FLineGap / 2;
    TextLeft = V.TextLeft();
    Column0X = TextLeft - V.ScrollX();
    WrapX = TextLeft + V.FColumnWidth * S.WrapColumn() - V.ScrollX();
    MarkBase = V.FAscent - 2 * V.FMarkOffsetY;
    TabStop = S.TabWidth() * V.GetSpaceWidth();
}

TRect TRowPainter::Map(const TRect& r) const noexcept
{
    if (!V.Vertical())
        return r;
    return {ClientW - r.Bottom, r.Left, ClientW - r.Top, r.Right};
}

TPoint TRowPainter::Map(int32_t x, int32_t y) const noexcept
{
    return V.Vertical() ? TPoint{ClientW - y, x} : TPoint{x, y};
}

void TRowPainter::Segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const TPoint a = Map(x1, y1), b = Map(x2, y2);
    V.DrawLine(C, a.X, a.Y, b.X, b.Y);
}

TColor TRowPainter::Ink(TColor c) const { return O.InvertColor ? InverseColor(c) : c; }

void TRowPainter::Fill(const TRect& r, TColor color)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    C.Brush().SetColor(Ink(color));
    V.FillRect(C, Map(r));
}

void TRowPainter::Overlay(const TRect& r, TBitmap& bitmap, uint8_t alpha)
{
    // The one-pixel bitmap already holds the (inverted) colour; DirectWrite fills with its colour
    // and the same alpha instead.
    const TRect m = Map(r);
    if (m.Right <= m.Left || m.Bottom <= m.Top)
        return;
    if (V.IsDWriteActive()) {
        const COLORREF color = ::GetPixel(bitmap.Canvas().Handle(), 0, 0);
        GetDWriteContext()->FillRect(static_cast<int32_t>(color), RECT{m.Left, m.Top, m.Right, m.Bottom}, alpha);
        return;
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
    ::GdiAlphaBlend(C.Handle(), m.Left, m.Top, m.Width(), m.Height(), bitmap.Canvas().Handle(), 0, 0, 1, 1, blend);
}

void TRowPainter::Invert(const TRect& r)
{
    const TRect m = Map(r);
    if (m.Right <= m.Left || m.Bottom <= m.Top)
        return;
    if (V.IsDWriteActive()) {
        // Direct2D cannot invert what lies under it: the highlight colour, as it is, at the overlay alpha.
        GetDWriteContext()->FillRect(clHighlight, RECT{m.Left, m.Top, m.Right, m.Bottom}, Alpha);
        return;
    }
    ::BitBlt(C.Handle(), m.Left, m.Top, m.Width(), m.Height(), C.Handle(), m.Left, m.Top, NOTSRCCOPY);
}

void TRowPainter::SetPen(TColor color, int32_t width, PenKind kind)
{
    TPen& pen = C.Pen();
    if (V.IsDWriteActive()) {
        // Direct2D lines have flat ends of their own; the dashed line is the dotted pen style.
        pen.SetStyle(kind == PenKind::Dot || kind == PenKind::Dashed ? TPenStyle::psDot : TPenStyle::psSolid);
        pen.SetWidth(width);
        pen.SetColor(color);
        return;
    }
    if (kind == PenKind::Flat || kind == PenKind::Dashed) {
        // Geometric pens keep flat ends at the run's edges; the dashed one has dashes and gaps of
        // its own width.
        LOGBRUSH brush{BS_SOLID, ColorToRGB(color), 0};
        const DWORD dashes[2] = {static_cast<DWORD>(width), static_cast<DWORD>(width)};
        const DWORD style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER |
                            (kind == PenKind::Dashed ? PS_USERSTYLE : PS_SOLID);
        pen.SetHandle(::ExtCreatePen(style, static_cast<DWORD>(width), &brush, kind == PenKind::Dashed ? 2 : 0,
                                     kind == PenKind::Dashed ? dashes : nullptr));
        return;
    }
    pen.SetStyle(kind == PenKind::Dot ? TPenStyle::psDot : TPenStyle::psSolid);
    pen.SetWidth(width);
    pen.SetColor(color);
}

void TRowPainter::LineBand(TColor back, TBitmap& bitmap, uint8_t alpha)
{
    const TRect band{TextLeft, RowTop, Along, RowBottom};
    if (O.Graphic)
        Overlay(band, bitmap, alpha); // translucent over the picture
    else
        Fill(band, back);
}

void TRowPainter::MultiSelections(bool opaque)
{
    const TSelectionList& list = OwnsStrings ? S.Selections() : S.SavedSelections();
    const TColor back = O.MultiSelection.BackColor != clNone ? O.MultiSelection.BackColor
                        : O.Selection.BackColor != clNone    ? O.Selection.BackColor
                                                             : clHighlight;
    for (int32_t i = list.FirstEndingFrom(LineIndex); i < list.Count(); ++i) {
        const TSelection& sel = list[i];
        if (std::min(sel.Anchor.Y, sel.Caret.Y) > LineIndex)
            break;
        if (std::max(sel.Anchor.Y, sel.Caret.Y) < LineIndex)
            continue;
        const TColumnRange range = S.GetRangeOnLine(LineIndex, sel.Anchor, sel.Caret);
        const int32_t x1 = Column0X + S.ColToXEx(range.Start, LineIndex, false);
        int32_t x2 = Column0X + S.ColToXEx(range.End, LineIndex, false);
        if (!O.MultiSelectEnabled)
            x2 = std::max(x2, x1 + V.FMarkOffsetX); // an empty selection still shows as a bar
        const TRect r{x1, RowTop, x2, RowBottom};
        if (opaque)
            Fill(r, back);
        else
            Overlay(r, *V.FMultiSelectionBitmap, Alpha);
    }
}

void TRowPainter::MainSelection(bool opaque)
{
    const TColumnRange range = OwnsStrings ? S.GetLineSelection(LineIndex) : S.GetSavedSelectionOnLine(LineIndex);
    TRect r{0, RowTop, 0, RowBottom};
    if (range.Start < range.End) {
        const bool isVirtual = OwnsStrings && S.FBoxMode;
        r.Left = Column0X + S.ColToXEx(range.Start, LineIndex, isVirtual);
        r.Right = Column0X + S.ColToXEx(range.End, LineIndex, isVirtual);
    } else if (OwnsStrings && V.HasBoxSelection() &&
               LineIndex >= std::min(S.Anchor().Y, S.Caret().Y) && LineIndex <= std::max(S.Anchor().Y, S.Caret().Y)) {
        // A box of zero width: a bar half a column wide on each of its rows.
        r.Left = Column0X + S.ColToX(range.Start, LineIndex);
        r.Right = std::max(r.Left + V.FMarkOffsetX, Column0X + S.ColToX(range.End, LineIndex));
    } else {
        return;
    }
    if (opaque)
        Fill(r, O.Selection.BackColor != clNone ? O.Selection.BackColor : clHighlight);
    else if (O.Selection.BackColor == clNone)
        Invert(r);
    else
        Overlay(r, *V.FSelectionBitmap, Alpha);
}

void TRowPainter::Paint()
{
    // Line colours.
    LineText = O.General.ForeColor == clNone ? clWindowText : O.General.ForeColor;
    LineBack = O.General.BackColor == clNone ? clWindow : O.General.BackColor;
    LineStyle = O.General.Style;

    // Even rows: every other logical line, or every other row in line-column view.
    TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    const bool even = O.LineColumnView ? (LineIndex % 2 == 1) : (L.LogicalLine % 2 == 1);
    if (even) {
        if (O.EvenLines.ForeColor != clNone)
            LineText = O.EvenLines.ForeColor;
        if (O.EvenLines.Style != 0)
            LineStyle = O.EvenLines.Style;
        if (O.EvenLines.BackColor != clNone)
            LineBand(O.EvenLines.BackColor, shared.EvenLinesBitmap, OwnAlpha);
    }

    Alpha = OwnsStrings ? OwnAlpha : PartnerAlpha;

    // A keyword marked for the whole line colours the rest of the row after the text.
    if (LineBackgroundClass != 0) {
        const TColor back = V.GetBackColor(LineBackgroundClass, 0);
        if (back != clNone)
            Fill({Column0X + S.ColToXEx(L.Length, LineIndex, false), RowTop, std::min(Along, WrapX), RowBottom},
                 back);
    }

    if (CaretLine) {
        if (O.CurrentLine.ForeColor != clNone)
            LineText = O.CurrentLine.ForeColor;
        if (O.CurrentLine.Style != 0)
            LineStyle = O.CurrentLine.Style;
        if (O.CurrentLine.BackColor != clNone)
            LineBand(O.CurrentLine.BackColor, shared.CurrentLineBitmap, Alpha);
    }

    // Opaque selections lie under the text; their characters take the selection colours.
    const bool opaqueMulti = (O.MultiSelection.Style & FontStyle::Fourth) != 0;
    const bool opaqueMain = (O.Selection.Style & FontStyle::Fourth) != 0;
    if (opaqueMulti)
        MultiSelections(true);
    if (opaqueMain)
        MainSelection(true);

    const int32_t start = (L.Indent > 0 && O.WrapIndent ? L.Indent : 0) - V.ScrollX();
    const TRunCutterView cutterView{V.FColumnWidth, V.VisibleColumns, V.Vertical(), V.IsDWriteActive()};
    const int32_t end = TRunCutter(O, cutterView, V).Cut(Text, L.Length, L.Offset, start, *this);
    if (MarksVisible)
        LineEndMark(end);

    // Translucent selections lie over the finished text.
    if (!opaqueMulti)
        MultiSelections(false);
    if (!opaqueMain)
        MainSelection(false);

    if (O.ShowIndentGuides && GuideWidth > 0 && MarksVisible && TabStop > 0) {
        SetPen(O.IndentGuides.ForeColor != clNone ? Ink(O.IndentGuides.ForeColor) : Ink(LineText), 1, PenKind::Solid);
        for (int32_t g = 0; g < GuideWidth; g += TabStop)
            Segment(Column0X + g, RowTop, Column0X + g, RowBottom);
    }
    if (O.ShowWrapLine && MarksVisible) {
        SetPen(Ink(O.VerticalLine.ForeColor != clNone ? O.VerticalLine.ForeColor : LineText), 1, PenKind::Solid);
        Segment(WrapX, RowTop, WrapX, RowBottom);
    }
    if (O.ShowCaretLine && CaretLine && MarksVisible) {
        SetPen(Ink(O.Caret.ForeColor != clNone ? O.Caret.ForeColor : LineText), 1, PenKind::Solid);
        // On the far edge of the caret's row: its bottom, or its right edge in vertical writing.
        if (V.Vertical())
            V.DrawLine(C, ClientW - RowTop - 1, TextLeft, ClientW - RowTop - 1, ClientH);
        else
            V.DrawLine(C, TextLeft, RowBottom - 1, ClientW, RowBottom - 1);
    }
}
