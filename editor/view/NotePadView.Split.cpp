// TNotePadView: the split link, in which a second view shows the store, mode and marker words of a first.
#include "NotePadView.h"

bool TNotePadView::HasBoxSelection() const noexcept
{
    return FStrings->FBoxMode && FStrings->Anchor().Y != FStrings->Caret().Y;
}

void TNotePadView::BoxToSelectionsIfSpanning()
{
    if (HasBoxSelection() && !FStrings->HasSelections())
        FStrings->BoxToSelections();
}

void TNotePadView::SetPartner(TNotePadView* view)
{
    if (view == OwnerView)
        return;
    if (view) {
        Initialising = false;
        FStrings = view->FOwnStrings.get();
        if (OwnerView)
            OwnerView->SecondView = nullptr;
        // Otherwise the own mode and marker words stay parked in FOwnMode and FOwnDictionary.
        view->SecondView = this;
        OwnerView = view;
        FTopRow = view->TopRow();
        FScrollX = view->ScrollX();
        SavedCaretRowOffset = view->SavedCaretRowOffset;
        FMode = view->FMode;
        FDictionary = view->FDictionary;

        // The second pane starts on a copy of the selections of the first.
        TNotePadStrings& store = *FStrings;
        BoxToSelectionsIfSpanning();
        store.FBoxMode = false;
        store.FSavedCaret = store.Caret();
        store.FSavedAnchor = store.Anchor();
        store.SavedSelections().Assign(store.Selections().ToArray());
        store.MergeSelections(0);
        UpdateLineNumberWidth();
        UpdateScrollBars();
        Invalidate();
        // An empty update, so that its end-of-update notification runs.
        const StoreUpdate update(store);
        return;
    }
    // Unlinking: a pane that holds the store hands its scroll position to the first pane.
    TNotePadView* owner = OwnerView;
    TNotePadStrings& store = *FStrings;
    if (OwnsStrings()) {
        owner->SetScrollY(FTopRow);
        owner->SetScrollX(FScrollX);
        owner->SavedCaretRowOffset = SavedCaretRowOffset;
    }
    store.FSavedCaret = TTextPosition{};
    store.FSavedAnchor = TTextPosition{};
    store.ClearSavedSelections();
    store.FFocusedView = owner;
    FStrings = FOwnStrings.get();
    owner->SecondView = nullptr;
    OwnerView = nullptr;
    FTopRow = 0;
    FScrollX = 0;
    SavedCaretRowOffset = -1;
    FMode = FOwnMode.get();
    FDictionary = FOwnDictionary.get();
    if (TNotePadSharedBitmaps* shared = NotePadSharedBitmaps()) {
        shared->BackBuffers[1].SetSize(0, 0);
        shared->PictureBuffers[1].SetSize(0, 0);
    }
}
