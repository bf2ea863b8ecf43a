// TListBox: a subclassed LISTBOX window.
#include "ListBox.h"

#include "Canvas.h"

#include <algorithm>

#include <windowsx.h>

// Wraps a LISTBOX window whose selection and settings outlive it. Each setter stores its value in
// a field and, where a window exists, passes it on by message; values that are window styles go
// through RecreateWnd, since CreateParams reads them. DestroyHandle saves the current index, and
// HandleCreated puts items, item height, selection and column width into the next window. User
// actions come back as messages: CNCommand raises OnClick, and WndProc draws owner-drawn items and
// refits the columns when the size changes.
TListBox::TListBox(TComponent* owner)
    : TStdControl(owner), FItems(*this, {LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT}),
      FCanvas(std::make_unique<TCanvas>())
{
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
}

// The window has to go while FItems and FCanvas still exist; once this destructor has ended, a
// base destructor can no longer reach this class's DestroyHandle.
TListBox::~TListBox() { DestroyHandle(); }

void TListBox::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.WinClassName = u"LISTBOX";
    params.SystemClass = true;
    params.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
    params.Style |= FColumns > 0 ? LBS_MULTICOLUMN | WS_HSCROLL : WS_VSCROLL;
    if (FMultiSelect)
        params.Style |= LBS_EXTENDEDSEL;
    if (FStyle == TListBoxStyle::lbOwnerDrawFixed)
        params.Style |= LBS_OWNERDRAWFIXED;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::HandleCreated()
{
    TStdControl::HandleCreated();
    // The items go in before SetItemIndex, because the window can select only an index that it
    // already holds.
    FItems.Fill();
    if (FStyle == TListBoxStyle::lbOwnerDrawFixed)
        ::SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, FItemHeight);
    SetItemIndex(FItemIndex);
    UpdateColumnWidth();
}

void TListBox::SetColumns(int value)
{
    if (FColumns == value)
        return;
    FColumns = value;
    if (HandleAllocated())
        RecreateWnd();
}

// Shares the client width evenly: 300 pixels and 4 columns give 75 each. The minimum of 1 covers a
// client area narrower than the number of columns.
void TListBox::UpdateColumnWidth()
{
    if (FColumns > 0 && HandleAllocated()) {
        RECT client{};
        ::GetClientRect(Handle(), &client);
        ::SendMessageW(Handle(), LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max<LONG>(1, client.right / FColumns)), 0);
    }
}

// Reads the index back while the window can still answer, so that HandleCreated can restore it.
// With MultiSelect this is the caret item, not the whole selection.
void TListBox::DestroyHandle()
{
    if (HandleAllocated())
        FItemIndex = ItemIndex();
    TStdControl::DestroyHandle();
}

void TListBox::Clear()
{
    FItems.Clear();
    FItemIndex = -1;
}

int TListBox::ItemIndex()
{
    if (!HandleAllocated())
        return FItemIndex;
    return static_cast<int>(::SendMessageW(Handle(), FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int index)
{
    FItemIndex = index;
    if (!HandleAllocated())
        return;
    if (FMultiSelect) {
        ::SendMessageW(Handle(), LB_SETSEL, FALSE, -1);
        // A negative index must stop here: LB_SETSEL with TRUE and -1 would select every item
        // instead of none.
        if (index >= 0)
            ::SendMessageW(Handle(), LB_SETSEL, TRUE, index);
        ::SendMessageW(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    } else {
        ::SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void TListBox::SetMultiSelect(bool value)
{
    if (FMultiSelect == value)
        return;
    FMultiSelect = value;
    RecreateWnd();
}

bool TListBox::Selected(int index)
{
    if (!FMultiSelect)
        return ItemIndex() == index;
    return ::SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

// In single selection, false clears the selection only if index is the selected item; deselecting
// another one changes nothing.
void TListBox::SetSelected(int index, bool value)
{
    if (!FMultiSelect) {
        if (value)
            SetItemIndex(index);
        else if (ItemIndex() == index)
            SetItemIndex(-1);
        return;
    }
    ::SendMessageW(Handle(), LB_SETSEL, value, index);
}

int TListBox::SelCount()
{
    if (!FMultiSelect)
        return ItemIndex() >= 0 ? 1 : 0;
    return static_cast<int>(::SendMessageW(Handle(), LB_GETSELCOUNT, 0, 0));
}

int TListBox::TopIndex() { return static_cast<int>(::SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TListBox::SetTopIndex(int index) { ::SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0); }

int TListBox::ItemAtPos(int x, int y)
{
    const LRESULT result = ::SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    // The high word says the point lies outside every item.
    if (HIWORD(result) != 0)
        return -1;
    const int index = LOWORD(result);
    // The Count() test turns an index without an item into -1, such as 0 in an empty list.
    return index < Count() ? index : -1;
}

void TListBox::SetStyle(TListBoxStyle style)
{
    if (FStyle == style)
        return;
    FStyle = style;
    RecreateWnd();
}

void TListBox::SetItemHeight(int value)
{
    FItemHeight = value;
    if (HandleAllocated() && FStyle == TListBoxStyle::lbOwnerDrawFixed) {
        ::SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, value);
        Invalidate();
    }
}

TCanvas& TListBox::Canvas() { return *FCanvas; }

// The system sends LBN_SELCHANGE for the user's choices, not for LB_SETCURSEL or LB_SETSEL, so
// SetItemIndex does not raise OnClick.
void TListBox::CNCommand(WORD code)
{
    if (code == LBN_SELCHANGE && OnClick)
        OnClick(*this);
}

void TListBox::WndProc(TMessage& message)
{
    if (message.Msg == WM_SIZE) {
        TStdControl::WndProc(message);
        UpdateColumnWidth();
        return;
    }
    if (message.Msg == CN_DRAWITEM) {
        auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
        const TRect rect{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
        PrepareCanvas(*FCanvas);
        ScopedCanvasHandle scope(*FCanvas, item.hDC);
        // itemID is -1 when an empty list draws just its focus; the cast makes that negative, and
        // the default branch then only fills the background.
        if (OnDrawItem && static_cast<int>(item.itemID) >= 0) {
            OnDrawItem(*this, static_cast<int>(item.itemID), rect, item.itemState);
        } else {
            FCanvas->Brush().SetColor(item.itemState & ODS_SELECTED ? clHighlight : clWindow);
            FCanvas->FillRect(rect);
            if (static_cast<int>(item.itemID) >= 0 && static_cast<int>(item.itemID) < Count()) {
                ::SetTextColor(item.hDC, ::GetSysColor(item.itemState & ODS_SELECTED ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                ::SetBkMode(item.hDC, TRANSPARENT);
                RECT r = item.rcItem;
                r.left += 2;
                ::DrawTextW(item.hDC, WStr(FItems[static_cast<int>(item.itemID)]), -1, &r,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
        }
        // Drawn after either branch. DrawFocusRect inverts pixels, so an OnDrawItem handler that
        // draws the same rectangle itself would erase it.
        if (item.itemState & ODS_FOCUS)
            ::DrawFocusRect(item.hDC, &item.rcItem);
        message.Result = TRUE;
        return;
    }
    TStdControl::WndProc(message);
}
