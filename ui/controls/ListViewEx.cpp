// TListViewEx: the edit menu, label-edit keys and drag reordering.
#include "ListViewEx.h"

#include "ControlsTexts.h"
#include "ListRules.h"
#include "framework/Menus.h"
#include "framework/ShortCuts.h"
#include "framework/Timer.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace {

// One row of the edit menu: its name, caption, shortcut and the handler it runs (null: separator
// or built-in command).
struct TMenuRow {
    const char16_t* Name;
    const char16_t* Caption;
    TShortCut Key;
    // A pointer to the member rather than a function, so the table names the event and
    // BuildEditMenu looks up what this particular list has assigned to it.
    std::function<void(TMenuItem&)> TListViewEx::*Handler;
};

} // namespace

// The timer has no owner component and belongs to the unique_ptr alone. It starts switched off;
// DragOver turns it on to scroll the list while a dragged block is held above or below it.
TListViewEx::TListViewEx(TComponent* owner) : DarkModeClasses::TListView(owner), FScrollTimer(std::make_unique<TTimer>(nullptr))
{
    FScrollTimer->SetEnabled(false);
    FScrollTimer->SetInterval(100);
    FScrollTimer->OnTimer = [this](TTimer&) { ScrollTimerTick(); };
}

TListViewEx::~TListViewEx()
{
    // PopupMenu may point to the edit menu, so it is cleared before that menu is freed. The timer
    // goes while the rest of the object still exists, since its callback uses this.
    PopupMenu = nullptr;
    FreeEditMenu();
    FScrollTimer.reset();
}

void TListViewEx::SetPopupMenuEnabled(bool value)
{
    FPopupMenuEnabled = value;
    if (value) {
        // Enabling twice keeps the menu already built. To pick up changed handlers, switch the
        // menu off, which frees it, and on again.
        if (!FEditMenu)
            BuildEditMenu();
        PopupMenu = FEditMenu;
    } else {
        PopupMenu = nullptr;
        FreeEditMenu();
    }
}

void TListViewEx::FreeEditMenu()
{
    if (!FEditMenu)
        return;
    // The field is emptied before the menu is freed, so nothing that runs meanwhile finds a dying
    // menu in it.
    TPopupMenu* menu = std::exchange(FEditMenu, nullptr);
    FreeComponent(menu);
}

// Walks the table and leaves out commands that cannot work: those whose event has no handler,
// Rename on a read-only list and Select All without multiple selection. These conditions are read
// once, here; UpdateEditMenu only enables or disables the items that were added.
void TListViewEx::BuildEditMenu()
{
    namespace T = ListViewText;
    const TMenuRow rows[] = {
        {u"ListViewCutMenuItem", T::Cut, ShortCut('X', scCtrl), &TListViewEx::OnCutMenuItemClick},
        {u"ListViewCopyMenuItem", T::Copy, ShortCut('C', scCtrl), &TListViewEx::OnCopyMenuItemClick},
        {u"ListViewPasteMenuItem", T::Paste, ShortCut('V', scCtrl), &TListViewEx::OnPasteMenuItemClick},
        {u"ListViewDeleteMenuItem", T::Delete, ShortCut(VK_DELETE), &TListViewEx::OnDeleteMenuItemClick},
        {u"ListViewRenameMenuItem", T::Rename, ShortCut(VK_F2), nullptr},
        {nullptr, u"-", 0, nullptr},
        {u"ListViewSelectAllMenuItem", T::SelectAll, ShortCut('A', scCtrl), nullptr},
        {nullptr, u"-", 0, nullptr},
        {u"ListViewMoveUpMenuItem", T::MoveUp, ShortCut('U', scCtrl), &TListViewEx::OnMoveUpMenuItemClick},
        {u"ListViewMoveDownMenuItem", T::MoveDown, ShortCut('D', scCtrl), &TListViewEx::OnMoveDownMenuItemClick},
        {nullptr, u"-", 0, nullptr},
        {u"ListViewMoveToTopMenuItem", T::MoveToTop, ShortCut('T', scCtrl), &TListViewEx::OnMoveToTopMenuItemClick},
        {u"ListViewMoveToBottomMenuItem", T::MoveToBottom, ShortCut('B', scCtrl), &TListViewEx::OnMoveToBottomMenuItemClick},
        {nullptr, u"-", 0, nullptr},
        {u"ListViewImportMenuItem", T::Import, 0, &TListViewEx::OnImportMenuItemClick},
        {u"ListViewExportMenuItem", T::Export, 0, &TListViewEx::OnExportMenuItemClick},
    };
    FEditMenu = Make<TPopupMenu>();
    FEditMenu->OnPopup = [this](TPopupMenu&) { UpdateEditMenu(); };
    for (const TMenuRow& row : rows) {
        const String name = row.Name ? String(row.Name) : String();
        std::function<void(TMenuItem&)> action;
        if (row.Handler) {
            // Copied now: handlers assigned later are seen once the menu is built again.
            action = this->*row.Handler;
            if (!action)
                continue;
        } else if (name == u"ListViewRenameMenuItem") {
            if (ReadOnly())
                continue;
            action = [this](TMenuItem&) { RenameSelected(); };
        } else if (name == u"ListViewSelectAllMenuItem") {
            if (!MultiSelect())
                continue;
            action = [this](TMenuItem&) { SelectAllItems(); };
        }
        // Separators arrive here with an empty name and an empty action.
        auto* item = FEditMenu->Make<TMenuItem>();
        item->Name = name;
        item->SetCaption(row.Caption);
        item->SetShortCut(row.Key);
        item->OnClick = std::move(action);
        FEditMenu->Items()->Add(item);
    }
}

// Takes the last entry as the lowest selected row, so it needs SelectedRows in ascending order; -1
// means that nothing is selected.
int TListViewEx::LastSelected()
{
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.back();
}

// Runs each time the menu pops up. Items are found by Name, so a name changed in the table of
// BuildEditMenu must be changed here too; separators have no name and match nothing.
void TListViewEx::UpdateEditMenu()
{
    if (!FEditMenu)
        return;
    const TListMenuEnabling e = ListMenuEnabling(Items().Count(), ItemIndex(), LastSelected());
    TMenuItem* root = FEditMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        const String& n = item->Name;
        if (n == u"ListViewCutMenuItem" || n == u"ListViewCopyMenuItem" || n == u"ListViewDeleteMenuItem" ||
            n == u"ListViewRenameMenuItem")
            item->SetEnabled(e.CutCopyDeleteRename);
        else if (n == u"ListViewPasteMenuItem" || n == u"ListViewImportMenuItem")
            item->SetEnabled(e.PasteImport);
        else if (n == u"ListViewSelectAllMenuItem" || n == u"ListViewExportMenuItem")
            item->SetEnabled(e.SelectAllExport);
        else if (n == u"ListViewMoveUpMenuItem" || n == u"ListViewMoveToTopMenuItem")
            item->SetEnabled(e.MoveUpToTop);
        else if (n == u"ListViewMoveDownMenuItem" || n == u"ListViewMoveToBottomMenuItem")
            item->SetEnabled(e.MoveDownToBottom);
    }
}

void TListViewEx::RenameSelected()
{
    // Checked again because the list may have become read-only after the menu was built.
    if (ReadOnly() || IsEditing())
        return;
    if (TListItem* item = Selected())
        item->EditCaption();
}

void TListViewEx::SelectAllItems()
{
    if (!MultiSelect() || IsEditing())
        return;
    // Index -1 addresses all rows with a single message.
    SetItemStateBits(-1, LVIS_SELECTED, LVIS_SELECTED);
    // No mouse click takes place here, so the event is raised by hand to tell its handler about
    // the new selection.
    if (OnClick)
        OnClick(*this);
}

// Changes only the bits in mask: a mask of LVIS_SELECTED with state 0 deselects the row and leaves
// its focus as it was.
void TListViewEx::SetItemStateBits(int index, UINT mask, UINT state)
{
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    ::SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int TListViewEx::ItemAt(int x, int y)
{
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    const auto index = static_cast<int>(::SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return index >= 0 && (hit.flags & LVHT_ONITEM) ? index : -1;
}

// Prepares a possible drag: remembers the row, the bounds of the selection and the point pressed.
// WndProc turns this into a real drag once the mouse has moved far enough.
void TListViewEx::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    DarkModeClasses::TListView::MouseDown(button, shift, x, y);
    // Taken and cleared before the early returns, so that a flag from this press cannot start a
    // drag at a later one. CN_NOTIFY sets it while the base call above runs.
    const bool beginDragSeen = std::exchange(FBeginDragSeen, false);
    if (!DragEnabled || button != TMouseButton::mbLeft)
        return;
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    const auto index = static_cast<int>(::SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // A press on the check box or on empty space starts no drag.
    if (index < 0 || !(hit.flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)))
        return;
    FDragIndex = index;
    // Clears what the previous drag left behind. With -1 in FSelFirst or FDropIndex, DragDrop does
    // nothing.
    FSelFirst = FSelLast = FDropIndex = -1;
    if (const std::vector<int> rows = SelectedRows(); !rows.empty()) {
        FSelFirst = rows.front();
        FSelLast = rows.back();
    }
    FDownPoint = {x, y};
    FDragPending = true;
    // The system's list view may have seen the drag already while it handled the button.
    if (beginDragSeen && ::GetKeyState(VK_LBUTTON) < 0)
        BeginDragging();
}

void TListViewEx::BeginDragging()
{
    FDragPending = false;
    FDragging = true;
    ::SetCapture(Handle());
}

// Works out the drop position for the pointer and shows it as the insertion mark. DragDrop later
// uses the FDropIndex and FDropAfter stored by the last call.
void TListViewEx::DragOver(int x, int y)
{
    if (Items().Count() == 0)
        return;
    // The left field of the rectangle is also an input that selects which part of the row is
    // measured, so it is set before sending.
    RECT first{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageW(Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    const int height = first.bottom - first.top;
    const int at = ItemAt(x, y);
    RECT atRect{LVIR_BOUNDS, 0, 0, 0};
    if (at >= 0)
        ::SendMessageW(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&atRect));
    // The row above is looked up only when there is none under the pointer. With rows 20 high and
    // the last one ending at 100, a pointer at y = 110 tests y = 90 and marks the place after the
    // last row.
    const TDropMark mark = ListDropMark(at, atRect.top, at >= 0 ? -1 : ItemAt(x, y - height), y, height);
    FDropIndex = mark.Index;
    FDropAfter = mark.After;
    if (FDropIndex >= 0) {
        LVINSERTMARK insert{sizeof(LVINSERTMARK), FDropAfter ? static_cast<DWORD>(LVIM_AFTER) : 0u, FDropIndex, 0};
        ::SendMessageW(Handle(), LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&insert));
    }
    // Switched on at every move, wherever the pointer is; the first tick that finds it within the
    // list's height switches the timer off again.
    FScrollTimer->SetEnabled(true);
}

void TListViewEx::ScrollTimerTick()
{
    if (!DragEnabled)
        return;
    // The pointer is asked for anew because no mouse message arrives while it rests outside the
    // list, yet scrolling has to go on, one line per tick.
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(Handle(), &pt);
    if (FDragging && (pt.y < 0 || pt.y > ClientHeight())) {
        SetItemStateBits(FDragIndex, LVIS_FOCUSED, 0);
        ::SendMessageW(Handle(), WM_VSCROLL, pt.y < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return;
    }
    FScrollTimer->SetEnabled(false);
}

// Clears the drag state and the insertion mark without moving rows, so it serves both as the end
// of a drop and as a cancel. It does not release the mouse capture; callers that hold it do so
// first.
void TListViewEx::EndDrag()
{
    FDragging = false;
    FDragPending = false;
    FScrollTimer->SetEnabled(false);
    // An item index of -1 removes the mark.
    LVINSERTMARK none{sizeof(LVINSERTMARK), 0, -1, 0};
    ::SendMessageW(Handle(), LVM_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
}

// Moves no rows itself: OnItemMove is called once per row and its handler has to carry out the
// move before returning, because the next pair of indices counts on it.
void TListViewEx::DragDrop()
{
    if (FSelFirst < 0 || FDropIndex < 0 || !ListDropMovesRows(FSelFirst, FSelLast, FDropIndex, FDropAfter))
        return;
    // Collected before the loop below clears the selection, which would leave nothing to read.
    std::vector<int> selected = SelectedRows();
    for (int i : selected)
        SetItemStateBits(i, LVIS_SELECTED | LVIS_DROPHILITED, 0);
    // ListItemMoves needs ascending rows to give each its proper target.
    std::sort(selected.begin(), selected.end());
    for (const TItemMove& move : ListItemMoves(selected, FSelFirst, FSelLast, FDropIndex, FDropAfter)) {
        if (OnItemMove)
            OnItemMove(*this, move.From, move.To);
        // The handler may have changed the number of rows, so the target is checked before it is
        // selected. Later moves do not shift rows already placed: after 2 to 4, the move 1 to 3
        // leaves row 4 where it is.
        if (move.To >= 0 && move.To < Items().Count())
            SetItemStateBits(move.To, LVIS_SELECTED, LVIS_SELECTED);
    }
    Invalidate();
    if (TListItem* item = Selected())
        item->MakeVisible(true);
    if (OnEndItemMove)
        OnEndItemMove(*this);
}

void TListViewEx::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONDBLCLK:
        // The double click runs as usual, but starts no drag.
        FJustDoubleClicked = true;
        DarkModeClasses::TListView::WndProc(message);
        FJustDoubleClicked = false;
        FBeginDragSeen = false;
        return;
    case WM_MOUSEMOVE:
        // Less movement than the system's drag distance still counts as a click.
        if (FDragPending && (message.WParam & MK_LBUTTON) &&
            (std::abs(GET_X_LPARAM(message.LParam) - FDownPoint.x) >= ::GetSystemMetrics(SM_CXDRAG) ||
             std::abs(GET_Y_LPARAM(message.LParam) - FDownPoint.y) >= ::GetSystemMetrics(SM_CYDRAG)))
            BeginDragging();
        if (FDragging) {
            DragOver(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
            // The base class does not see moves during a drag.
            message.Result = 0;
            return;
        }
        break;
    case WM_LBUTTONUP:
        FDragPending = false;
        if (FDragging) {
            const POINT pt{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            const RECT client{0, 0, ClientWidth(), ClientHeight()};
            // Letting go outside the client area ends the drag without moving anything.
            const bool inside = ::PtInRect(&client, pt) != FALSE;
            // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED at once, and that case
            // would otherwise end the drag before the drop.
            FDragging = false;
            ::ReleaseCapture();
            if (inside)
                DragDrop();
            EndDrag();
        }
        break;
    case WM_CAPTURECHANGED:
        // Another window took the mouse, so the button release may never arrive here; the drag is
        // cancelled.
        if (FDragging && reinterpret_cast<HWND>(message.LParam) != Handle())
            EndDrag();
        break;
    case WM_KEYDOWN:
        if (FDragging && message.WParam == VK_ESCAPE) {
            // As on button release, cleared before the capture goes, so that EndDrag runs once.
            // The key is then swallowed and does not reach the base class.
            FDragging = false;
            ::ReleaseCapture();
            EndDrag();
            message.Result = 0;
            return;
        }
        break;
    case WM_GETDLGCODE:
        // The base answer comes first and is only added to: while a label is edited all keys are
        // claimed, so that a dialog does not take Enter or Escape for its buttons.
        DarkModeClasses::TListView::WndProc(message);
        if (IsEditing())
            message.Result |= DLGC_WANTALLKEYS;
        return;
    case CN_NOTIFY: {
        const UINT code = reinterpret_cast<const NMHDR*>(message.LParam)->code;
        DarkModeClasses::TListView::WndProc(message);
        if (code == static_cast<UINT>(LVN_BEGINLABELEDITW) || code == static_cast<UINT>(LVN_BEGINLABELEDITA)) {
            // The edit box shows its own context menu meanwhile.
            PopupMenu = nullptr;
        } else if (code == static_cast<UINT>(LVN_ENDLABELEDITW) || code == static_cast<UINT>(LVN_ENDLABELEDITA)) {
            // Without an edit menu PopupMenu stays empty after editing.
            if (FEditMenu)
                PopupMenu = FEditMenu;
            if (OnEndEdit)
                OnEndEdit(*this);
        } else if (code == static_cast<UINT>(LVN_BEGINDRAG) && !FJustDoubleClicked) {
            // Only noted here, as this can arrive while the base class is still handling the
            // button press; MouseDown decides afterwards whether to start the drag.
            FBeginDragSeen = true;
        }
        return;
    }
    default: break;
    }
    DarkModeClasses::TListView::WndProc(message);
}
