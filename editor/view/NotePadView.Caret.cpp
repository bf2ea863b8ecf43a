// TNotePadView: the carets - the system caret of the main selection, the extra carets of a multi-cursor
// selection drawn from the back buffer with their own blink timer, and the IME window that follows.
#include "NotePadView.h"
#include "framework/WindowsVersion.h"

#include "editor/view/ColorUtils.h"
#include "framework/Timer.h"

#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

TUiaCaretRecord UiaCaretRecord;
bool (*UiaSystemSupported)() noexcept = IsWindows10Version2004OrLater;

TPoint TNotePadView::CaretClientPoint(int32_t col, int32_t row)
{
    const int32_t along = TextLeft() + FStrings->ColToX(col, row) - FScrollX;
    const int32_t across = (row - FTopRow) * FLineHeight + HeaderHeight() + FLineGap / 2;
    return FVertical ? TPoint{ClientWidth() - across, along} : TPoint{along, across};
}

int32_t TNotePadView::CaretWidthFor(bool selectionEmpty, const TTextPosition& caret)
{
    if ((!FOverwrite && CaretWidthSetting >= 0) || !selectionEmpty)
        return CaretWidthSetting > 0 ? std::min(CaretWidthSetting, FColumnWidth) : DefaultCaretWidth;
    // A block as wide as the character under the caret; one column at a line's end or on a tab.
    int32_t width = FColumnWidth;
    if (caret.Y >= 0 && caret.Y < FStrings->GetCount()) {
        const TLine& line = *FStrings->GetItem(caret.Y);
        const char16_t* rowStart = FStrings->TextPtr(line.Offset);
        const char16_t c = caret.X < line.Length ? rowStart[caret.X] : u'\0';
        if (c != 0 && c != u'\t' && c != u'\n' && c != u'\r')
            width = GetCharWidth(rowStart, rowStart + caret.X, line.Offset + caret.X);
    }
    return std::max(width, DefaultCaretWidth);
}

int32_t TNotePadView::CaretPixelHeight() const noexcept
{
    const int32_t h = CaretHeightPercent();
    if (h == 0)
        return FTextHeight;
    return std::min(std::abs(RoundHalfEven(h * FTextHeight / 100.0)), FTextHeight);
}

TNotePadView::TCaretShape TNotePadView::SystemCaretShape()
{
    bool empty;
    const TTextPosition caret = ViewCaret();
    if (IsMultiCursor()) {
        const TSelection latest = FStrings->Selections().GetLatest();
        empty = latest.IsEmpty();
    } else {
        empty = ViewAnchor().Offset == caret.Offset;
    }
    TCaretShape shape;
    shape.Width = CaretWidthFor(empty, caret);
    shape.Height = CaretPixelHeight();
    shape.CX = FVertical ? shape.Height : shape.Width;
    shape.CY = FVertical ? shape.Width : shape.Height + 2;
    shape.Color = CaretColorSetting;
    return shape;
}

void TNotePadView::ShowSystemCaret()
{
    if (!HandleAllocated() || !CaretPending)
        return;
    CaretPending = false;
    const TCaretShape shape = SystemCaretShape();
    const int32_t cx = shape.CX, cy = shape.CY;
    if (CaretColorSetting == clNone) {
        ::CreateCaret(Handle(), nullptr, cx, cy);
    } else {
        // The system caret inverts what lies under its picture: the picture holds the colour
        // inverted, so that the chosen colour shows over the default background.
        {
            const ScopedWindowDC screen(nullptr);
            FCaretImage.Reset(::CreateCompatibleBitmap(screen.Get(), cx, cy));
            const ScopedMemoryDC dc(screen.Get());
            const ScopedSelectObject select(dc.Get(), FCaretImage.Get());
            const TBrushHandle brush(::CreateSolidBrush(ColorToRGB(CaretColorSetting)));
            const RECT r{0, 0, cx, cy};
            ::FillRect(dc.Get(), &r, brush.Get());
            ::BitBlt(dc.Get(), 0, 0, cx, cy, dc.Get(), 0, 0, NOTSRCCOPY);
        }
        ::CreateCaret(Handle(), FCaretImage.Get(), cx, cy);
    }
    FSystemCaretShape = shape;
    ++FCaretCreations;
    UiaCaretRecord.Width = shape.Width;
    UiaCaretRecord.Height = shape.Height + 2;
    ::ShowCaret(Handle());
}

void TNotePadView::RefreshCaretAfterPaint()
{
    // One question answers which window of this thread is active, which has the focus and which
    // owns the caret: asked one at a time, each is a round trip to the window server under Wine,
    // and this runs after every paint.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const bool known = ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) != FALSE;
    const bool focused = HandleAllocated() && (known ? info.hwndFocus == Handle() : Focused());
    const bool active = known ? info.hwndActive != nullptr : ::GetActiveWindow() != nullptr;
    const bool show = (active && focused) || DropCaretShown || FKeepFocusedLook;
    // The caret that still has its shape and stays in view is only moved: destroying and making it
    // again (several calls to the window system each, many more under Wine) on every paint would
    // give the same caret. A drop caret, extra carets and a caret that another window of this
    // thread has taken over take the full way.
    if (show && HandleAllocated() && !CaretPending && !DropCaretShown && !BlinkTimer && !IsMultiCursor()) {
        const TTextPosition& caret = ViewCaret();
        if (FStrings->ColToX(caret.X, caret.Y) - FScrollX >= 0 && caret.Y - FTopRow >= 0 && known &&
            info.hwndCaret == Handle() && SystemCaretShape() == FSystemCaretShape) {
            // Where the caret stands comes with the same answer: a caret already there is not
            // moved again (another round trip, for nothing).
            PlaceCaret(focused, TPoint{info.rcCaret.left, info.rcCaret.top});
            return;
        }
    }
    HideCaret();
    if (show)
        PlaceCaret(focused);
}

void TNotePadView::HideCaret()
{
    if (HandleAllocated() && !CaretPending) {
        CaretPending = true;
        ::HideCaret(Handle());
        ::DestroyCaret();
        FCaretImage.Reset();
    }
    if (BlinkTimer) {
        StopCaretBlink();
        DrawExtraCarets(); // erases them: the phase is off
    }
}

void TNotePadView::PlaceSystemCaret(TPoint p, std::optional<TPoint> placed)
{
    const int32_t h = CaretHeightPercent();
    const int32_t a = std::min(std::abs(RoundHalfEven(FTextHeight * h / 100.0)), FTextHeight);
    // A positive height sits against the bottom of the text cell (the far side of the column in
    // vertical writing), a negative one against the top.
    const TPoint at = FVertical ? TPoint{h < 0 ? p.X - a : p.X - FTextHeight, p.Y}
                                : TPoint{p.X, h > 0 ? p.Y + FTextHeight - a : p.Y};
    if (placed && *placed == at)
        return;
    ::SetCaretPos(at.X, at.Y);
    ++FCaretMoves;
}

void TNotePadView::UpdateCaretPos() { PlaceCaret(std::nullopt); }

void TNotePadView::PlaceCaret(std::optional<bool> focused, std::optional<TPoint> placed)
{
    UiaCaretRecord.Valid = false;
    if (!HandleAllocated())
        return;
    if (DropCaretShown) {
        const TPoint p = CaretClientPoint(DropPoint.X, DropPoint.Y);
        if (FStrings->ColToX(DropPoint.X, DropPoint.Y) - FScrollX >= 0 && DropPoint.Y - FTopRow >= 0) {
            ShowSystemCaret();
            PlaceSystemCaret(p);
        }
        UiaNotifySelectionChanged();
        return;
    }
    const TTextPosition& caret = ViewCaret();
    const TPoint p = CaretClientPoint(caret.X, caret.Y);
    if (FStrings->ColToX(caret.X, caret.Y) - FScrollX >= 0 && caret.Y - FTopRow >= 0) {
        const bool existed = !CaretPending; // a caret made now has no place yet
        if ((focused ? *focused : Focused()) || FKeepFocusedLook)
            ShowSystemCaret();
        PlaceSystemCaret(p, existed ? placed : std::nullopt);
        if (!FVertical && CaretHeightPercent() == 0 && p.X < ClientWidth() && p.Y < ClientHeight() &&
            ViewAnchor().Offset == caret.Offset) {
            UiaCaretRecord.Window = Handle();
            UiaCaretRecord.X = p.X;
            UiaCaretRecord.Y = p.Y;
            UiaCaretRecord.Valid = true;
        }
    }
    if (FOptions.MultiSelectEnabled && IsMultiCursor() && !BlinkTimer) {
        StartCaretBlink();
        DrawExtraCarets();
    }
    MoveImeWindow(p);
    UiaNotifySelectionChanged();
}

void TNotePadView::MoveImeWindow(TPoint p)
{
    const ScopedInputContext input(Handle());
    const HIMC context = input.Get();
    if (!context)
        return;
    COMPOSITIONFORM form{};
    if (::ImmGetCompositionWindow(context, &form) && (form.ptCurrentPos.x != p.X || form.ptCurrentPos.y != p.Y)) {
        form.ptCurrentPos = POINT{p.X, p.Y};
        ::ImmSetCompositionWindow(context, &form);
    }
    COMPOSITIONFORM area{};
    area.dwStyle = CFS_RECT;
    area.ptCurrentPos = POINT{p.X, p.Y};
    if (IsImeTrueInline() && !FReadOnly && !FOverwrite) {
        area.rcArea = RECT{0, 0, 0, 0};
    } else if (FVertical) {
        area.rcArea = RECT{0, TextLeft(), ClientWidth(), std::max(0, ClientHeight() - FColumnWidth)};
    } else {
        area.rcArea = RECT{TextLeft(), 0, std::max(0, ClientWidth() - FColumnWidth), ClientHeight()};
    }
    if (FFont && (FImeFontStale || FImeFontVertical != FVertical)) {
        LOGFONTW lf = FFont->LogFont();
        lf.lfWeight = FFontWeight;
        if (FVertical) {
            lf.lfEscapement = 2700;
            String face = FromWStr(lf.lfFaceName);
            const size_t at = face.find(u'@');
            face = String(u"@").append(face, at == String::npos ? 0 : at + 1);
            face.resize(std::min<size_t>(face.size(), 31));
            std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), L'\0');
            std::copy(face.begin(), face.end(), reinterpret_cast<char16_t*>(lf.lfFaceName));
        }
        ::ImmSetCompositionFontW(context, &lf);
        FImeFontStale = false;
        FImeFontVertical = FVertical;
    }
    ::ImmSetCompositionWindow(context, &area);
}

void TNotePadView::UpdateImeCaret()
{
    if (!HandleAllocated())
        return;
    bool open = false;
    {
        const ScopedInputContext context(Handle());
        if (!context.Get())
            return;
        open = ::ImmGetOpenStatus(context.Get()) != FALSE;
    }
    const TColor color = open ? FOptions.ImeCaretColor : FOptions.CaretColor;
    CaretWidthSetting = open ? FOptions.ImeCaretWidth : FOptions.CaretWidth;
    CaretHeightSetting = open ? FOptions.ImeCaretHeight : FOptions.CaretHeight;
    if (color == clNone) {
        CaretColorSetting = clNone;
        return;
    }
    // The system caret inverts the screen under it: combined with the background, the caret's own
    // inversion of its picture leaves exactly the chosen colour over the General background.
    TColor back = FOptions.General.BackColor == clNone ? clWindow : FOptions.General.BackColor;
    TColor fore = color;
    if (FOptions.InvertColor) {
        back = InverseColor(back);
        fore = InverseColor(fore);
    }
    CaretColorSetting = static_cast<TColor>((ColorToRGB(fore) ^ ColorToRGB(back) ^ 0xFFFFFFu) & 0xFFFFFFu);
}

void TNotePadView::StartCaretBlink()
{
    StopCaretBlink();
    BlinkTimer = std::make_unique<TTimer>(nullptr);
    BlinkTimer->SetInterval(BlinkInterval);
    BlinkTimer->OnTimer = [this](TTimer&) { BlinkTimerTick(); };
    BlinkTimer->SetEnabled(true);
    BlinkPhase = true;
}

void TNotePadView::StopCaretBlink()
{
    BlinkPhase = false;
    BlinkTimer.reset();
}

void TNotePadView::BlinkTimerTick()
{
    BlinkPhase = !BlinkPhase;
    DrawExtraCarets();
}

void TNotePadView::DrawExtraCarets()
{
    if (!HandleAllocated() || FStrings->IsUpdating())
        return;
    const int32_t width = ClientWidth(), height = ClientHeight();
    const RECT clip = FVertical ? RECT{0, TextLeft(), width, height} : RECT{TextLeft(), 0, width, height};
    const bool own = OwnsStrings();
    TSelectionList& list = own ? FStrings->Selections() : FStrings->SavedSelections();
    const TTextPosition& mainCaret = ViewCaret();
    TBitmap& back = BackBuffer();
    const ScopedWindowDC windowDC(Handle());
    const HDC dc = windowDC.Get();
    const int32_t th = FTextHeight;
    const int32_t h = CaretHeightPercent();
    const int32_t ch = CaretPixelHeight();
    TBitmap& colorImage = NotePadSharedBitmaps()->ExtraCaretBitmap;
    for (int32_t i = list.FirstEndingFrom(FTopRow); i < list.Count(); ++i) {
        const TSelection& sel = list[i];
        const int32_t row = sel.Caret.Y;
        if (row > FTopRow + VisibleRows - 1)
            break; // the list is sorted: the rest lies below the window
        if (row < FTopRow || sel.Caret == mainCaret)
            continue; // above the window, or the system caret's own
        const int32_t w = CaretWidthFor(sel.IsEmpty(), sel.Caret);
        const int32_t t = (row - FTopRow) * FLineHeight + HeaderHeight() + FLineGap / 2;
        int32_t top, bottom;
        if (h == 0) {
            top = t;
            bottom = t + ch + 2;
        } else if (!FVertical) {
            top = h > 0 ? t + th - ch : t;
            bottom = h > 0 ? t + th + 2 : t + ch + 2;
        } else {
            top = t;
            bottom = h > 0 ? t + th : t + ch;
        }
        int32_t offset = sel.CaretX;
        if (offset < 0) {
            offset = FStrings->ColToX(sel.Caret.X, sel.Caret.Y);
            list.SetCaretX(i, offset);
        }
        const int32_t x0 = TextLeft() + offset - FScrollX;
        const RECT caret = FVertical ? RECT{width - bottom, x0, width - top, x0 + w} : RECT{x0, top, x0 + w, bottom};
        RECT r{};
        if (!::IntersectRect(&r, &caret, &clip))
            continue;
        const int rw = r.right - r.left, rh = r.bottom - r.top;
        if (CaretColorSetting == clNone) {
            // The caret is the inverted image of the painted window.
            ::BitBlt(dc, r.left, r.top, rw, rh, back.Canvas().Handle(), r.left, r.top,
                     BlinkPhase ? NOTSRCCOPY : SRCCOPY);
        } else {
            colorImage.SetSize(rw, rh);
            TCanvas& canvas = colorImage.Canvas();
            canvas.Brush().SetColor(CaretColorSetting);
            canvas.FillRect({0, 0, rw, rh});
            ::BitBlt(canvas.Handle(), 0, 0, rw, rh, canvas.Handle(), 0, 0, NOTSRCCOPY);
            ::BitBlt(dc, r.left, r.top, rw, rh, back.Canvas().Handle(), r.left, r.top, SRCCOPY);
            if (BlinkPhase)
                ::BitBlt(dc, r.left, r.top, rw, rh, canvas.Handle(), 0, 0, SRCINVERT);
        }
    }
}
