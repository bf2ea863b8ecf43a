// TNotePadView: the paint pipeline - the shared back buffers, the paint message, the rows of the update
// region painted bottom row first, the dark-theme border and the background erase before the first wrap.
#include "NotePadView.h"

#include "base/ScopeExit.h"
#include "engine/language/NotePadParser.h"
#include "engine/text/WorkArrays.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/DWriteContext.h"
#include "framework/DarkModeState.h"
#include "framework/GdiHandle.h"

#include <algorithm>
#include <vector>

HRGN UpdateRegion = nullptr;

namespace {

// The rectangles of a region's data.
const RECT* RegionRects(const RGNDATA& region) noexcept { return reinterpret_cast<const RECT*>(region.Buffer); }

} // namespace

TBitmap& TNotePadView::BackBuffer() const noexcept { return NotePadSharedBitmaps()->BackBuffers[OwnerView ? 1 : 0]; }

void TNotePadView::WMPaint(TMessage& message)
{
    if (ResizeBackBuffer())
        return; // the resize invalidated the view: the next paint message paints all of it
    // The re-wrap for a new width or font is lazy: it runs here, until the width is stable. It
    // invalidated the whole view, which this message then paints: a paint message that only re-wrapped
    // left the text of a newly opened file unpainted until a second one, behind any key already
    // queued, which then waited for the first paint of the text as well.
    if (UpdateWordWrap()) {
        while (UpdateWordWrap()) {
        }
        if (ResizeBackBuffer())
            return;
    }
    const TRegionHandle region(::CreateRectRgn(0, 0, 0, 0));
    UpdateRegion = region.Get();
    const ScopeExit release([this] { UpdateRegion = nullptr; });
    if (::GetUpdateRgn(Handle(), region.Get(), TRUE) != ERROR)
        TCustomControl::WndProc(message); // BeginPaint, Paint, EndPaint
}

void TNotePadView::WMNCPaint(TMessage& message)
{
    if (!DarkModeActive() || FBorderStyle == TBorderStyle::bsNone) {
        TCustomControl::WndProc(message);
        return;
    }
    const ScopedWindowDC dc(Handle(), TWindowDCArea::Whole);
    TCanvas canvas;
    canvas.SetHandle(dc.Get());
    const ScopeExit release([&] { canvas.SetHandle(nullptr); });
    PaintBorder(canvas);
}

void TNotePadView::PaintBorder(TCanvas& canvas)
{
    canvas.Brush().SetColor(0x2F2F2F);
    const int width = Width(), height = Height();
    ::ExcludeClipRect(canvas.Handle(), 2, 2, width - 2, height - 2);
    canvas.FillRect({0, 0, width, height});
}

void TNotePadView::ScrollClientArea(const RECT& area, int dx, int dy)
{
    ::ScrollWindowEx(Handle(), dx, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    TBitmap& buffer = BackBuffer();
    if (buffer.Width() == ClientWidth() && buffer.Height() == ClientHeight())
        ::ScrollDC(buffer.Canvas().Handle(), dx, dy, &area, &area, nullptr, nullptr);
}

bool TNotePadView::ResizeBackBuffer()
{
    TBitmap& buffer = BackBuffer();
    const int width = ClientWidth(), height = ClientHeight();
    if (buffer.Width() == width && buffer.Height() == height)
        return false;
    // A paint of the whole view (its own resize invalidated all of it) paints the new buffer at once:
    // deferred, the view's largest paint would wait for a second paint message, and the overlays
    // painted after the first would paint again after the second.
    const TRegionHandle pending(::CreateRectRgn(0, 0, 0, 0));
    const TRegionHandle whole(::CreateRectRgn(0, 0, width, height));
    const bool paintsAll = pending && whole && ::GetUpdateRgn(Handle(), pending.Get(), FALSE) != ERROR &&
                           ::EqualRgn(pending.Get(), whole.Get());
    buffer.SetSize(width, height);
    FBuffersInvalid = true;
    if (paintsAll)
        return false;
    Invalidate();
    return true;
}

bool TNotePadView::KeepsPictureAtNewSize(TSize before)
{
    const int width = FSizedClient.cx, height = FSizedClient.cy;
    // Only the height changed (a horizontal bar shown or hidden by a typed key): the rows of horizontal
    // writing stay where they are on the screen, and only the rows from the one at the old bottom edge
    // to the new edge repaint. Vertical writing (rows laid from the right edge, a ruler as high as the view)
    // and a background picture (placed in the view's size) move with the size. What a paint does not
    // cover of the new back buffer is never shown; only the extra carets are drawn from it, so a view
    // with any repaints whole.
    if (FVertical || HasPicture() || Initialising || FStrings->HasSelections() || FStrings->HasSavedSelections() ||
        before.cx != width || before.cy == height || height <= 0 || FLineHeight <= 0)
        return false;
    // The rows of the buffer's bitmap are kept when the width is the same: the bar that appears and
    // disappears while typing along the right edge makes no new bitmap.
    TBitmap& buffer = BackBuffer();
    if (buffer.Width() == width)
        buffer.SetHeightKeeping(height);
    else
        buffer.SetSize(width, height);
    const int header = HeaderHeight();
    const int edgeRow = std::max(0, (std::min(before.cy, height) - 1 - header) / FLineHeight);
    InvalidateClient(RECT{0, header + edgeRow * FLineHeight, width, height});
    return true;
}

void TNotePadView::PrepareBuffers()
{
    FBuffersInvalid = false;
    UpdateRulerGlyphs();
    auto fill = [this](TBitmap& bitmap, TColor color) {
        if (color == clNone)
            return; // the row painter never uses the bitmap of a colour that is not set
        TCanvas& canvas = bitmap.Canvas();
        canvas.Brush().SetColor(FOptions.InvertColor ? InverseColor(color) : color);
        canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
    };
    const TColor selection = FOptions.Selection.BackColor;
    const TColor multi = FOptions.MultiSelection.BackColor != clNone ? FOptions.MultiSelection.BackColor
                         : selection != clNone                       ? selection
                                                                     : clHighlight;
    fill(*FSelectionBitmap, selection);
    fill(*FMultiSelectionBitmap, multi);
    TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    fill(shared.CurrentLineBitmap, FOptions.CurrentLine.BackColor);
    fill(shared.EvenLinesBitmap, FOptions.EvenLines.BackColor);
    if (HasPicture())
        ComposePicture();
}

void TNotePadView::Paint()
{
    RECT clip{};
    const int kind = ::GetClipBox(Canvas().Handle(), &clip);
    if (kind != ERROR && kind != NULLREGION && !::IsRectEmpty(&clip) && UpdateRegion) {
        if (FBuffersInvalid || PictureStale()) {
            PrepareBuffers();
            NotePicturePrepared();
        }
        const DWORD size = ::GetRegionData(UpdateRegion, 0, nullptr);
        std::vector<char> data(std::max<DWORD>(size, sizeof(RGNDATAHEADER)));
        auto* region = reinterpret_cast<RGNDATA*>(data.data());
        if (size && ::GetRegionData(UpdateRegion, size, region)) {
            TCanvas& back = BackBuffer().Canvas();
            PaintRegion(back, *region);
            const RECT* rects = RegionRects(*region);
            for (DWORD i = 0; i < region->rdh.nCount; ++i) {
                const RECT& r = rects[i];
                ::BitBlt(Canvas().Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, back.Handle(), r.left,
                         r.top, SRCCOPY);
            }
        }
    }
    RefreshCaretAfterPaint();
}

void TNotePadView::PaintRegion(TCanvas& canvas, const RGNDATA& region)
{
    TNotePadStrings& s = *FStrings;
    const TColor back = FOptions.General.BackColor == clNone ? clWindow : FOptions.General.BackColor;
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(FOptions.InvertColor ? InverseColor(back) : back);
    canvas.Font().Assign(*FFont);
    if (HasPicture()) {
        const RECT* rects = RegionRects(region);
        for (DWORD i = 0; i < region.rdh.nCount; ++i)
            CopyPicture(canvas, {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    } else {
        ::FillRgn(canvas.Handle(), UpdateRegion, canvas.Brush().Handle());
    }
    // From here on the primitives draw through DirectWrite when it is active; the target is bound once
    // per paint and its drawing ended when the paint is done (or earlier, by the ruler).
    TDWriteContext* context = IsDWriteActive() ? GetDWriteContext() : nullptr;
    if (context) {
        context->SetFont(FFont->Handle());
        context->Baseline = FAscent;
        RECT clip{};
        ::GetClipBox(canvas.Handle(), &clip);
        context->BindDC(canvas.Handle(), clip);
    }
    const ScopeExit endDraw([context] {
        if (context)
            context->EndDraw();
    });

    const auto parser = FMode->CreateParser(s, *FDictionary);
    const int32_t count = s.GetCount();
    // Rows far past the known states (the end of a long line just made) are classed from the states
    // they hold: parsing the millions of units above them here would hold the window for seconds. The
    // idle parse comes to them and has them painted again.
    const bool ahead = StatesFarAbove(FTopRow);
    if (ahead) {
        FPaintedAhead = true;
        StartParseAhead();
    }
    // A blank line's indent guides continue those of the next indented line below it.
    int32_t guide = 0;
    if (FOptions.ShowIndentGuides)
        for (int32_t i = FTopRow + VisibleRows; i < count; ++i)
            if (s.GetItem(i)->Indent != NoIndent) {
                guide = std::abs(s.GetItem(i)->Indent);
                break;
            }
    const bool imeInline = IsImeTrueInline() && !FReadOnly && !FOverwrite;
    const bool own = OwnsStrings();
    const TSelectionList& list = own ? s.Selections() : s.SavedSelections();
    const TTextPosition& caret = own ? s.Caret() : s.FSavedCaret;
    const int32_t selLength = own ? s.GetSelLength() : s.GetSavedSelLength();
    const int32_t width = ClientWidth(), height = ClientHeight();
    const int32_t textLeft = TextLeft();

    for (int32_t row = VisibleRows; row >= 1; --row) {
        const int32_t line = FTopRow + row - 1;
        bool caretLine = false;
        if (FOptions.MultiSelectEnabled && !list.IsEmpty()) {
            for (int32_t i = list.FirstEndingFrom(line); i < list.Count(); ++i) {
                const TSelection& sel = list[i];
                if (sel.Caret.Y > line)
                    break;
                if (sel.IsEmpty() && sel.Caret.Y == line) {
                    caretLine = true;
                    break;
                }
            }
        } else {
            caretLine = selLength == 0 && caret.Y == line;
        }
        const bool exists = line < count;
        if (FOptions.ShowIndentGuides && exists && s.GetItem(line)->Indent != NoIndent)
            guide = std::abs(s.GetItem(line)->Indent);

        const int32_t y = (row - 1) * FLineHeight + HeaderHeight();
        RECT area = FVertical ? RECT{width - y - FLineHeight, textLeft, width - y, height}
                             : RECT{textLeft, y, width, y + FLineHeight};
        if (exists && ::RectInRegion(UpdateRegion, &area)) {
            const int32_t paintedTo = PaintedUnits(line);
            if (ahead)
                parser->ParseLineFromHeldStates(line, paintedTo);
            else
                parser->ParseLine(line, paintedTo);
            parser->MatchKeywords(line);
            parser->MatchMarkers(line);
            MarkRow(line, FSpellCheck ? PaintedUnitsFrom(line) : 0, paintedTo);
            if (imeInline)
                PaintComposition(line);
            PaintLine(row, caretLine, imeInline, guide, canvas);
        }
        // The gutter of every row is repainted, whether or not it meets the update region.
        bool selectedLine = false;
        int32_t ref = -1;
        GutterInputs(line, selectedLine, ref);
        PaintGutter(canvas, line, y, selectedLine, ref);
    }
    if (FRulerShown && (FShowDecorations || !FOptions.HideRuler)) {
        const int32_t ruler = GetRulerHeight();
        const RECT band = FVertical ? RECT{width - ruler, 0, width, height} : RECT{0, 0, width, ruler};
        if (::RectInRegion(UpdateRegion, &band))
            PaintRuler(canvas, {band.left, band.top, band.right, band.bottom});
    }
}

int32_t TNotePadView::PaintedUnits(int32_t line)
{
    // Rows shorter than this are classed whole: measuring them would cost about what it saves.
    constexpr int32_t LongRowUnits = 1024;
    // Past the unit at the right edge, the run cutter reads a unit or two ahead (the next character
    // of a run, a cluster's mark): a margin well beyond that.
    constexpr int32_t ReadAhead = 64;
    const TLine& row = *FStrings->GetItem(line);
    if (row.Length <= LongRowUnits || FColumnWidth <= 0)
        return INT32_MAX;
    // The run cutter stops a few columns past the visible ones, counted from the row's start less the
    // horizontal scroll, with or without the row's wrap indent: the widest of these, and more.
    const int64_t indent = row.Indent == NoIndent ? 0 : std::abs(int64_t{row.Indent});
    const int64_t right = int64_t{FScrollX} + int64_t{VisibleColumns + 8} * FColumnWidth + indent;
    // The walk to the right edge costs about a quarter of a parse as far: a right edge that lies, a
    // column a unit, near the row's end is not measured, and the row is parsed whole.
    if (right >= INT32_MAX || right / FColumnWidth > int64_t{row.Length} * 3 / 4)
        return INT32_MAX;
    bool pastEnd = false;
    const int32_t col = FStrings->XToCol(static_cast<int32_t>(right), line, pastEnd);
    return pastEnd ? INT32_MAX : col + ReadAhead;
}

int32_t TNotePadView::PaintedUnitsFrom(int32_t line)
{
    // The run cutter draws from three columns left of the text edge on; a margin beyond that.
    constexpr int32_t LongRowUnits = 1024, ReadBehind = 64;
    const TLine& row = *FStrings->GetItem(line);
    if (row.Length <= LongRowUnits || FColumnWidth <= 0)
        return 0;
    const int64_t indent = row.Indent == NoIndent ? 0 : std::abs(int64_t{row.Indent});
    const int64_t left = int64_t{FScrollX} - int64_t{8} * FColumnWidth - indent;
    if (left <= 0)
        return 0;
    return std::max(FStrings->XToCol(static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX)), line) - ReadBehind, 0);
}

void TNotePadView::PaintComposition(int32_t row)
{
    (void)row;
    // Only an active composition writes its clause classes into the row; the input side's text
    // service, which holds the composition string, sets FComposing while one is active.
    if (!FComposing)
        return;
}

void TNotePadView::WMEraseBkgnd(TMessage& message)
{
    // Until the first re-wrap nothing paints the window: the background colour fills it. Afterwards
    // the back buffer covers every pixel and erasing would only flicker.
    if (!Initialising) {
        message.Result = 0;
        return;
    }
    TColor color = FOptions.General.BackColor;
    if (color == clNone)
        color = static_cast<TColor>(::GetSysColor(COLOR_WINDOW));
    if (FOptions.InvertColor)
        color = InverseColor(color);
    if (color < 0)
        color = static_cast<TColor>(::GetSysColor(color & 0xFF));
    const TBrushHandle brush(::CreateSolidBrush(static_cast<COLORREF>(color)));
    RECT client{0, 0, ClientWidth(), ClientHeight()};
    ::FillRect(reinterpret_cast<HDC>(message.WParam), &client, brush.Get());
    message.Result = 1;
}
