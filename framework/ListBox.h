// TListBox: the system's LISTBOX: items with objects, the selected item or items, owner drawing.
#pragma once

#include "ItemStrings.h"
#include "StdControl.h"

class TCanvas;

enum class TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed };

class TListBox : public TStdControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;

    TItemStrings& Items() noexcept { return FItems; }
    int Count() const noexcept { return FItems.Count(); }
    void Clear();
    // The selected item (the focused one when MultiSelect); -1 for none.
    int ItemIndex();
    void SetItemIndex(int index);
    bool MultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool Selected(int index);
    void SetSelected(int index, bool value);
    int SelCount();
    bool Sorted() const noexcept { return FItems.Sorted(); }
    void SetSorted(bool value) { FItems.SetSorted(value); }
    int TopIndex();
    void SetTopIndex(int index);
    // The item at a client point, or -1.
    int ItemAtPos(int x, int y);
    TListBoxStyle Style() const noexcept { return FStyle; }
    void SetStyle(TListBoxStyle style);
    int ItemHeight() const noexcept { return FItemHeight; }
    void SetItemHeight(int value);
    // Above 0: the items flow in that many columns across the client width (a horizontal scroll bar).
    int Columns() const noexcept { return FColumns; }
    void SetColumns(int value);

    // The selection changed by the user.
    std::function<void(TListBox& sender)> OnClick;
    // Owner drawing: the item's rectangle in the list, on Canvas().
    std::function<void(TListBox& sender, int index, const TRect& rect, UINT state)> OnDrawItem;
    TCanvas& Canvas();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void DestroyHandle() override;
    void CNCommand(WORD code) override;

private:
    TItemStrings FItems;
    int FItemIndex = -1;
    bool FMultiSelect = false;
    TListBoxStyle FStyle = TListBoxStyle::lbStandard;
    int FItemHeight = 16;
    int FColumns = 0;
    void UpdateColumnWidth();
    std::unique_ptr<TCanvas> FCanvas;
};
