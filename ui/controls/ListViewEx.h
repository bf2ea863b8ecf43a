// TListViewEx: the dark list view of the customisation and options dialogs, with a ready-made edit
// menu whose commands the dialog handles, rows reordered by dragging (the view reports each move to
// its owner, which reorders its own data) and Enter and Esc kept for a label being edited.
#pragma once

#include "ListView.h"

#include <memory>

class TMenuItem;
class TPopupMenu;
class TTimer;

class TListViewEx : public DarkModeClasses::TListView {
public:
    explicit TListViewEx(TComponent* owner);
    ~TListViewEx() override;

    bool DragEnabled = false;
    bool PopupMenuEnabled() const noexcept { return FPopupMenuEnabled; }
    // On: builds the edit menu (once) from the handlers assigned now and shows it on a right click.
    void SetPopupMenuEnabled(bool value);

    std::function<void(TListViewEx& sender)> OnEndEdit;
    // One row is to move from fromIndex to toIndex (once per moved row of a drop).
    std::function<void(TListViewEx& sender, int fromIndex, int toIndex)> OnItemMove;
    std::function<void(TListViewEx& sender)> OnEndItemMove;
    // The edit menu's commands; a command is in the menu only when its handler is assigned.
    std::function<void(TMenuItem& sender)> OnCutMenuItemClick, OnCopyMenuItemClick, OnPasteMenuItemClick,
        OnDeleteMenuItemClick, OnMoveUpMenuItemClick, OnMoveDownMenuItemClick, OnMoveToTopMenuItemClick,
        OnMoveToBottomMenuItemClick, OnImportMenuItemClick, OnExportMenuItemClick;

    TPopupMenu* EditMenu() const noexcept { return FEditMenu; }
    TTimer& ScrollTimer() const noexcept { return *FScrollTimer; }
    int DragIndex() const noexcept { return FDragIndex; }
    int SelFirst() const noexcept { return FSelFirst; }
    int SelLast() const noexcept { return FSelLast; }
    int DropIndex() const noexcept { return FDropIndex; }
    bool DropAfter() const noexcept { return FDropAfter; }
    bool Dragging() const noexcept { return FDragging; }

    // The menu's enabling rule (its OnPopup).
    void UpdateEditMenu();
    void RenameSelected();
    void SelectAllItems();

    void WndProc(TMessage& message) override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    virtual void DragOver(int x, int y);
    virtual void DragDrop();
    virtual void EndDrag();

private:
    void BuildEditMenu();
    void FreeEditMenu();
    void BeginDragging();
    void ScrollTimerTick();
    int ItemAt(int x, int y);
    int LastSelected();
    void SetItemStateBits(int index, UINT mask, UINT state);

    bool FPopupMenuEnabled = false;
    TPopupMenu* FEditMenu = nullptr; // owned through the component tree
    std::unique_ptr<TTimer> FScrollTimer;
    int FDragIndex = -1;
    int FSelFirst = -1;
    int FSelLast = -1;
    int FDropIndex = -1;
    bool FDropAfter = false;
    bool FJustDoubleClicked = false;
    // A drag begins once the pointer leaves the threshold around the mouse-down point (or when the
    // system's list view reports it); it ends at the button's release or when the capture goes.
    bool FDragPending = false;
    bool FBeginDragSeen = false;
    bool FDragging = false;
    POINT FDownPoint{};
};
