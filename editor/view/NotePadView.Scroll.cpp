// TNotePadView: scroll position, visible rows and columns, the scroll bars, row invalidation and resizing.
#include "NotePadView.h"

#include "framework/DarkModeState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

int32_t TNotePadView::GetScrollMargin() const noexcept { return std::min(FOptions.ScrollMargin, (VisibleRows - 2) / 2); }

int32_t TNotePadView::MaxTopRow() const noexcept
{
    const int32_t count = FStrings->GetCount();
    const int32_t rows = VisibleRows;
    if (FOptions.TypewriterScroll)
        return count - TypewriterRow - 1;
    switch (FOptions.OverScroll) {
    case 1: return count + (rows - 2) / 2 - rows + 1; // the last row may rise to the middle
    case 2: return count - GetScrollMargin() - 1;      // ... to the scroll margin below the top
    default: return count + GetScrollMargin() - rows + 1;
    }
}

// The widest scroll range in columns: the widest row seen by the last re-wrap, or the wrap column.
int32_t TNotePadView::ScrollColumnLimit() const noexcept
{
    const int32_t wrap = FStrings->WrapColumn();
    return FOptions.AutoScroll && FColumnWidth > 0 ? std::min(FStrings->MaxLineWidth() / FColumnWidth, wrap) : wrap;
}

void TNotePadView::UpdateScrollBars()
{
    if (FLineHeight <= 0 || FColumnWidth <= 0)
        return; // no metrics yet
    // In vertical writing widths become heights and the two bars swap their roles.
    const int32_t across = FVertical ? ClientWidth() : ClientHeight();
    const int32_t along = FVertical ? ClientHeight() : ClientWidth();
    const int32_t count = FStrings->GetCount();

    VisibleRows = std::max(1, (across - HeaderHeight()) / FLineHeight + 1);
    const int32_t rows = VisibleRows;
    if (FOptions.TypewriterScrollPos == 5) {
        TypewriterRow = SavedCaretRowOffset > -1 ? std::max(0, std::min(SavedCaretRowOffset, rows - 2))
                                                 : RoundHalfEven((rows - 2) / 2.0);
    } else {
        TypewriterRow = std::max(
            0, std::min(RoundHalfEven((rows - 2) * static_cast<double>(TypewriterRatio)) + FOptions.TypewriterScrollOffset,
                        rows - 2));
    }
    int32_t end;
    if (FOptions.TypewriterScroll)
        end = count + rows - TypewriterRow - 2;
    else if (FOptions.OverScroll == 1)
        end = count + (rows - 2) / 2;
    else if (FOptions.OverScroll == 2)
        end = count + rows - GetScrollMargin() - 2;
    else
        end = count + GetScrollMargin();
    SCROLLINFO rowBar{};
    rowBar.cbSize = sizeof(rowBar);
    rowBar.fMask = SIF_ALL | SIF_DISABLENOSCROLL; // the row bar stays, disabled, when nothing scrolls
    rowBar.nMax = std::max(end, FTopRow + rows - 1);
    rowBar.nPage = static_cast<UINT>(rows);
    // The row bar of vertical writing runs right to left: its left end is the end of the text.
    rowBar.nPos = FVertical ? rowBar.nMax - rows - FTopRow + 1 : FTopRow;

    VisibleColumns = std::max(0, (along - FLineNumberWidth - FOptions.LeftMargin - 8) / FColumnWidth + 1);
    SCROLLINFO columnBar{};
    columnBar.cbSize = sizeof(columnBar);
    columnBar.fMask = SIF_ALL; // the column bar hides when nothing scrolls
    if (FWrapMode == TWrapMode::Window && !OwnerView)
        columnBar.nMax = 0;
    else
        columnBar.nMax = std::max(FScrollX / FColumnWidth + VisibleColumns - 1,
                                  ScrollColumnLimit() + FOptions.RightMargin - 1);
    columnBar.nPage = static_cast<UINT>(VisibleColumns);
    columnBar.nPos = FScrollX / FColumnWidth;

    if (!HandleAllocated())
        return;
    // Own-drawn bars read the stored values; only the system bars are redrawn. A bar that already
    // holds the values is left alone: redrawing it costs more than the rest of a keystroke.
    const BOOL redraw = FScrollBarStyle == TScrollBarStyle::System;
    auto apply = [&](int bar, SCROLLINFO& info) {
        SCROLLINFO now{};
        now.cbSize = sizeof(now);
        now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        if (::GetScrollInfo(Handle(), bar, &now) && now.nMin == info.nMin && now.nMax == info.nMax &&
            now.nPage == info.nPage && now.nPos == info.nPos)
            return;
        ::SetScrollInfo(Handle(), bar, &info, redraw);
    };
    apply(FVertical ? SB_HORZ : SB_VERT, rowBar);
    apply(FVertical ? SB_VERT : SB_HORZ, columnBar);
}

void TNotePadView::SetScrollY(int32_t row) { FTopRow = std::max(0, std::min(row, MaxTopRow())); }

void TNotePadView::SetScrollX(int32_t pixels)
{
    if ((FWrapMode == TWrapMode::Window && !OwnerView) || FColumnWidth <= 0) {
        FScrollX = 0;
        return;
    }
    const int32_t limit = ScrollColumnLimit() + FOptions.RightMargin - VisibleColumns;
    FScrollX = std::max(0, std::min(pixels / FColumnWidth, limit)) * FColumnWidth;
}

void TNotePadView::InvalidateLines(int32_t first, int32_t last)
{
    if (last < 0)
        last = first;
    const int32_t top = (std::min(first, last) - FTopRow) * FLineHeight + HeaderHeight();
    const int32_t bottom = top + (std::abs(first - last) + 1) * FLineHeight;
    const int32_t width = ClientWidth();
    RECT band = FVertical ? RECT{width - bottom, 0, width - top, ClientHeight()} : RECT{0, top, width, bottom};
    const RECT client{0, 0, width, ClientHeight()};
    RECT visible{};
    if (HandleAllocated() && ::IntersectRect(&visible, &band, &client))
        AddInvalid(visible);
}

void TNotePadView::InvalidatePanes()
{
    Invalidate();
    if (OwnerView)
        OwnerView->Invalidate();
    if (SecondView)
        SecondView->Invalidate();
}

void TNotePadView::WMSize(TMessage& message)
{
    TCustomControl::WndProc(message);
    message.Result = 0;
    const TSize before = std::exchange(FSizedClient, TSize{ClientWidth(), ClientHeight()});
    if (FLineHeight == 0)
        return;
    ResetKeepX();
    const int32_t columnsBefore = VisibleColumns;
    UpdateScrollBars();
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Handle(), FVertical ? SB_VERT : SB_HORZ, &si);
    if (si.nPos == 0 || si.nMax >= si.nPos + static_cast<int>(si.nPage)) {
        ScrolledPastEnd = false;
    } else if (ScrolledPastEnd && VisibleColumns > columnsBefore) {
        // A wider window scrolls back what the narrower one had scrolled past the end.
        FScrollX = std::max(0, FScrollX - (VisibleColumns - columnsBefore) * FColumnWidth);
        UpdateScrollBars();
    } else {
        ScrolledPastEnd = true;
    }
    if (!KeepsPictureAtNewSize(before))
        Invalidate();
    TNotePadView* partner = OwnerView ? OwnerView : SecondView;
    if (partner && FOptions.Graphic)
        partner->Invalidate();
    if (DarkModeActive())
        ::SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}
