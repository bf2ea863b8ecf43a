// TNotePadView: the wrap column, the lazy re-wrap of the store, and switching the writing direction.
#include "NotePadView.h"

#include "base/ScopeExit.h"
#include "engine/text/WorkArrays.h"
#include "editor/view/FontUtils.h"
#include "framework/Form.h"

#include <algorithm>

namespace {

// The first layout of a view centres the caret (a scroll flag of the store-notification handling).
constexpr uint8_t ScrollFlagCentreCaret = 1 << 2;

} // namespace

bool TNotePadView::UpdateWordWrap()
{
    // Whatever happens, the view leaves this with notifications and caret following on.
    struct Finally {
        TNotePadView& View;
        ~Finally()
        {
            View.NotifyEnabled = true;
            View.CaretFollow = true;
            View.Initialising = false;
        }
    } finally{*this};

    if (FColumnWidth <= 0)
        return false; // no metrics yet: nothing to lay out

    int32_t width;
    if (FWrapMode == TWrapMode::Columns) {
        width = FFixedWrapWidth;
    } else if (FWrapMode == TWrapMode::Window) {
        // Both panes of a split wrap alike, at the first pane's size; the second keeps its ScrollX.
        const TNotePadView& sized = OwnerView ? *OwnerView : *this;
        if (!OwnerView)
            FScrollX = 0;
        const int32_t size = FVertical ? sized.ClientHeight() : sized.ClientWidth();
        width = (size - FLineNumberWidth - FOptions.LeftMargin - 8) / FColumnWidth - FOptions.RightMargin;
    } else {
        width = MaxLineLength;
    }
    width = std::max(MinLineLength, std::min(width, MaxLineLength));

    if (width == FStrings->WrapColumn() && !(FMetricsValid && NotifyEnabled)) {
        FMetricsValid = false;
        return false;
    }
    // An open composition is committed before its rows move.
    CompleteComposition();
    FMetricsValid = false;
    ResetKeepX();
    FStrings->FTopLine = -1;
    FStrings->FPartnerTopLine = -1;
    if (Initialising) {
        ScrollFlags = ScrollFlagCentreCaret;
    } else {
        // Row hints: the store turns them into the rows that hold the same characters afterwards.
        CaretFollow = false;
        FStrings->FTopLine = FTopRow;
        if (OwnerView)
            FStrings->FPartnerTopLine = OwnerView->TopRow();
        else if (SecondView)
            FStrings->FPartnerTopLine = SecondView->TopRow();
    }

    FStrings->InUpdate([&] {
        // New metrics that every row was already laid out with (a text loaded after the options
        // were applied) leave the rows as they are: a full re-wrap of a large text, and the parse of
        // all its lines that follows it, would give the same rows and states.
        if (width != FStrings->WrapColumn() || !FLaidOutWithMetrics)
            FStrings->SetWrapColumn(width);
        FStrings->SetTabWidth(FIndentSize >= 0 ? FIndentSize : FOptions.TabColumns);
        UpdateLineNumberWidth();
        const int32_t own = FVertical ? ClientHeight() : ClientWidth();
        if (width < (own - FLineNumberWidth - FOptions.LeftMargin - 8) / FColumnWidth) {
            FScrollX = 0; // the whole wrap width fits
        } else {
            // The widest row is still the one of the previous layout here.
            const int32_t limit = ScrollColumnLimit() - VisibleColumns + FOptions.RightMargin;
            FScrollX = std::max(0, std::min(FScrollX / FColumnWidth, limit)) * FColumnWidth;
        }
        FStrings->InvalidateSelection();
    });

    if (Initialising) {
        UpdateScrollBars();
    } else {
        FTopRow = FStrings->FTopLine;
        UpdateScrollBars();
        for (TNotePadView* partner : {OwnerView, SecondView})
            if (partner) {
                partner->SetScrollY(FStrings->FPartnerTopLine);
                partner->UpdateScrollBars();
            }
    }
    Invalidate();
    return true;
}

void TNotePadView::SetWrapMode(TWrapMode mode)
{
    CompleteComposition();
    ResetKeepX();
    FWrapMode = mode;
    BoxToSelectionsIfSpanning();
    UpdateScrollBars();
    Invalidate();
}

void TNotePadView::SetMaxLineLength(int32_t columns)
{
    const int32_t width = std::max(MinLineLength, std::min(columns, MaxLineLength));
    if (width == FFixedWrapWidth)
        return;
    CompleteComposition();
    ResetKeepX();
    FFixedWrapWidth = width; // waits for wrap mode 1 when another mode is on
    UpdateScrollBars();
    Invalidate();
}

void TNotePadView::SetVertical(bool value)
{
    if (value == FVertical)
        return;
    // Only a document form's view changes its font and window; any other view just keeps the flag.
    if (!dynamic_cast<IEditorHost*>(Owner())) {
        FVertical = value;
        return;
    }
    if (HandleAllocated())
        ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    {
        // Drawing comes back on however the switch ends.
        const ScopeExit redraw([this] {
            if (HandleAllocated())
                ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
            Invalidate();
        });
        FVertical = value;
        auto* form = dynamic_cast<TForm*>(Owner());
        ApplyFontFromOptions(form ? form->PixelsPerInch() : Screen().PixelsPerInch());
        RecreateWnd();
        UpdateFontMetrics(); // the measuring font of vertical writing is the "@" face
        UpdateLineNumberWidth();
        UpdateScrollBars();
        FBuffersInvalid = true;
        if (HandleAllocated()) {
            // The bars change sides.
            ::ShowScrollBar(Handle(), SB_BOTH, FALSE);
            ::ShowScrollBar(Handle(), SB_BOTH, TRUE);
        }
    }
    if (SecondView)
        SecondView->SetVertical(value);
}
