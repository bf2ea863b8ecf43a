// TListView: a subclassed SysListView32 window whose items and texts are asked of the objects
// (text and image callbacks), so the objects stay the truth; owner data asks OnData instead.
#include "ListView.h"

#include "CommonControls.h"
#include "ImageList.h"

#include <commctrl.h>

#include <algorithm>

// Keeps columns and items as objects and mirrors them into a list-view window that can be
// destroyed and rebuilt from them. Setters change the object first and then message the window if
// needed; HandleCreated replays image lists, columns and items into a new one. A normal row
// carries its TListItem's address, which Notify uses to answer display requests. With owner data
// there are no stored items: DataItem refills one shared object through OnData for each request.
// Selection and focus are read from the window, and its notifications reach the events through
// WndProc and Notify.
int TListColumn::Index() const
{
    for (int i = 0; i < FView.ColumnCount(); ++i)
        if (&FView.Columns(i) == this)
            return i;
    return -1;
}

void TListColumn::SetCaption(const String& caption)
{
    FCaption = caption;
    if (FView.HandleAllocated()) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = const_cast<wchar_t*>(WStr(FCaption));
        ::SendMessageW(FView.Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&column));
    }
}

// Refreshes FWidth from the window in report view and otherwise returns the stored value.
// DestroyHandle relies on this refresh.
int TListColumn::Width()
{
    if (FView.HandleAllocated() && FView.ViewStyle() == TViewStyle::vsReport)
        FWidth = static_cast<int>(::SendMessageW(FView.Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(Index()), 0));
    return FWidth;
}

void TListColumn::SetWidth(int width)
{
    FWidth = width;
    if (FView.HandleAllocated())
        ::SendMessageW(FView.Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(Index()), width);
}

void TListColumn::SetAlignment(TAlignment value)
{
    // Stored before the column is replaced, because InsertWindowColumn takes the format from the
    // object.
    FAlignment = value;
    if (FView.HandleAllocated()) {
        // A column's alignment is fixed when it is inserted.
        const int index = Index();
        ::SendMessageW(FView.Handle(), LVM_DELETECOLUMN, static_cast<WPARAM>(index), 0);
        FView.InsertWindowColumn(index);
    }
}

TListView& TListItem::ListView() const { return FOwner->Owner(); }

// An owner-data item carries its index. A stored item is searched for in the list, since inserting
// or deleting others shifts its place; the search takes time in proportion to the list's length,
// and gives -1 if the item is not found.
int TListItem::Index() const { return FIndex >= 0 ? FIndex : FOwner->IndexOf(this); }

// The row holds a text callback rather than a copy, so a repaint is enough for the window to ask
// for the new caption.
void TListItem::SetCaption(const String& caption)
{
    FCaption = caption;
    // An owner-data item is filled while the view asks for it: repainting it would ask again.
    if (!ListView().OwnerData())
        Update();
}

void TListItem::SetStateIndex(int index)
{
    FStateIndex = index;
    TListView& view = ListView();
    if (view.HandleAllocated() && !view.OwnerData()) {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        // The state image index sits in bits 12 to 15 of the state: index 2 becomes 0x2000, and 0
        // shows no image. The mask leaves selection and focus as they are.
        item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(index));
        ::SendMessageW(view.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&item));
    }
}

bool TListItem::Selected() const
{
    TListView& view = ListView();
    return view.HandleAllocated() &&
           (::SendMessageW(view.Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), LVIS_SELECTED) & LVIS_SELECTED);
}

void TListItem::SetSelected(bool value)
{
    LVITEMW item{};
    // Only the bits in stateMask change, so selecting an item does not move the focus.
    item.stateMask = LVIS_SELECTED;
    item.state = value ? LVIS_SELECTED : 0;
    ::SendMessageW(ListView().Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&item));
}

bool TListItem::Focused() const
{
    TListView& view = ListView();
    return view.HandleAllocated() &&
           (::SendMessageW(view.Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), LVIS_FOCUSED) & LVIS_FOCUSED);
}

void TListItem::SetFocused(bool value)
{
    LVITEMW item{};
    item.stateMask = LVIS_FOCUSED;
    item.state = value ? LVIS_FOCUSED : 0;
    ::SendMessageW(ListView().Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&item));
}

// The list must have the focus before LVM_EDITLABELW. The message makes the window send
// LVN_BEGINLABELEDITW, where Notify asks CanEdit; a refusal yields no editor window and so false.
bool TListItem::EditCaption()
{
    TListView& view = ListView();
    view.SetFocus();
    return ::SendMessageW(view.Handle(), LVM_EDITLABELW, static_cast<WPARAM>(Index()), 0) != 0;
}

void TListItem::MakeVisible(bool partialOk)
{
    ::SendMessageW(ListView().Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index()), partialOk);
}

void TListItem::Update()
{
    TListView& view = ListView();
    // The item being filled is what the list is asking for now: redrawing it would ask again, forever.
    if (view.HandleAllocated() && !view.FFillingDataItem)
        ::SendMessageW(view.Handle(), LVM_UPDATE, static_cast<WPARAM>(Index()), 0);
}

// The two modes count differently: owner data has just the number given to SetCount, while a
// normal list counts its objects and ignores that number.
int TListItems::Count() const { return FView.OwnerData() ? FCount : static_cast<int>(FItems.size()); }

void TListItems::SetCount(int count)
{
    FCount = count < 0 ? 0 : count;
    if (FView.OwnerData() && FView.HandleAllocated())
        ::SendMessageW(FView.Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(FCount), LVSICF_NOINVALIDATEALL);
    // Repaints even if the count is the same, as the data behind the rows may have changed. The
    // message above was told not to invalidate, so this is the one full repaint.
    if (FView.HandleAllocated())
        ::InvalidateRect(FView.Handle(), nullptr, TRUE);
}

// With owner data each valid call runs OnData and returns the same shared object, so a pointer
// from an earlier call then shows the newer index. An index out of range gives nullptr in both
// modes.
TListItem* TListItems::Item(int index)
{
    if (FView.OwnerData())
        return index >= 0 && index < FCount ? &FView.DataItem(index) : nullptr;
    return index >= 0 && index < static_cast<int>(FItems.size()) ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index)
{
    // An index outside the list moves to the nearest end: with 3 items, 9 becomes 3 and -1 becomes
    // 0.
    index = std::clamp(index, 0, static_cast<int>(FItems.size()));
    // The object is created first because the window row stores its address. Held by unique_ptr,
    // it keeps that address when the vector grows or shifts.
    auto it = FItems.insert(FItems.begin() + index, std::make_unique<TListItem>(*this));
    FView.InsertWindowItem(index, **it);
    return it->get();
}

// The index must name an existing item. The row is deleted before the object, because the row
// holds the object's address and the window may send notifications while deleting.
void TListItems::Delete(int index)
{
    if (FView.HandleAllocated())
        ::SendMessageW(FView.Handle(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    FItems.erase(FItems.begin() + index);
}

// Rows go before their objects, as in Delete. With owner data the count is what has to be reset.
void TListItems::Clear()
{
    if (FView.HandleAllocated())
        ::SendMessageW(FView.Handle(), LVM_DELETEALLITEMS, 0, 0);
    FItems.clear();
    if (FView.OwnerData())
        SetCount(0);
}

int TListItems::IndexOf(const TListItem* item) const noexcept
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// Calls nest: only the step from 0 to 1 stops drawing, and only the matching last EndUpdate
// resumes it. After two BeginUpdate calls, the first EndUpdate just lowers the count to 1.
void TListItems::BeginUpdate()
{
    if (FUpdateCount++ == 0 && FView.HandleAllocated())
        ::SendMessageW(FView.Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate()
{
    // A surplus EndUpdate returns here without taking the count below 0.
    if (FUpdateCount == 0 || --FUpdateCount > 0 || !FView.HandleAllocated())
        return;
    ::SendMessageW(FView.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(FView.Handle(), nullptr, TRUE);
}

TListView::TListView(TComponent* owner) : TStdControl(owner), FItems(*this)
{
    FWidth = 250;
    FHeight = 150;
    FTabStop = true;
}

// Destroys the window while the columns and items still exist: DestroyHandle reads column widths
// into FColumns, and rows hold item addresses.
TListView::~TListView() { DestroyHandle(); }

void TListView::CreateParams(TCreateParams& params)
{
    // The SysListView32 class has to be registered before a window of it can be created.
    NeedCommonControls(ICC_LISTVIEW_CLASSES);
    TStdControl::CreateParams(params);
    params.WinClassName = u"SysListView32";
    params.SystemClass = true;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    // Without this style the control would destroy the image lists along with itself, though they
    // belong to the TImageList objects and are needed again by the next window.
    params.Style |= LVS_SHAREIMAGELISTS;
    switch (FViewStyle) {
    case TViewStyle::vsIcon: params.Style |= LVS_ICON; break;
    case TViewStyle::vsSmallIcon: params.Style |= LVS_SMALLICON; break;
    case TViewStyle::vsList: params.Style |= LVS_LIST; break;
    case TViewStyle::vsReport: params.Style |= LVS_REPORT; break;
    }
    if (FOwnerData)
        params.Style |= LVS_OWNERDATA;
    if (!FMultiSelect)
        params.Style |= LVS_SINGLESEL;
    if (!FReadOnly)
        params.Style |= LVS_EDITLABELS;
    if (!FHideSelection)
        params.Style |= LVS_SHOWSELALWAYS;
    if (!FShowColumnHeaders)
        params.Style |= LVS_NOCOLUMNHEADER;
}

void TListView::HandleCreated()
{
    TStdControl::HandleCreated();
    UpdateExtendedStyle();
    HWND wnd = Handle();
    if (FSmallImages)
        ::SendMessageW(wnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages->Handle()));
    if (FLargeImages)
        ::SendMessageW(wnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(FLargeImages->Handle()));
    if (FStateImages)
        ::SendMessageW(wnd, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
    for (int i = 0; i < ColumnCount(); ++i)
        InsertWindowColumn(i);
    // An owner-data window gets just the number of rows; contents are requested as they are shown.
    if (FOwnerData) {
        ::SendMessageW(wnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(FItems.FCount), 0);
    } else {
        for (size_t i = 0; i < FItems.FItems.size(); ++i)
            InsertWindowItem(static_cast<int>(i), *FItems.FItems[i]);
    }
}

void TListView::DestroyHandle()
{
    // Column widths the user dragged survive a new window.
    if (HandleAllocated())
        for (auto& column : FColumns)
            column->Width();
    TStdControl::DestroyHandle();
}

// Extended styles can change on a live window, so no rebuild is needed. The message's mask names
// the three bits managed here: a masked bit missing from style is switched off, and others stay as
// they are.
void TListView::UpdateExtendedStyle()
{
    if (!HandleAllocated())
        return;
    DWORD style = LVS_EX_DOUBLEBUFFER;
    if (FRowSelect)
        style |= LVS_EX_FULLROWSELECT;
    if (FGridLines)
        style |= LVS_EX_GRIDLINES;
    ::SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER,
                   static_cast<LPARAM>(style));
}

// Callers make sure that the window exists and that the column is already in FColumns at this
// index.
void TListView::InsertWindowColumn(int index)
{
    TListColumn& c = Columns(index);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = const_cast<wchar_t*>(WStr(c.FCaption));
    column.cx = c.FWidth;
    column.fmt = c.FAlignment == TAlignment::taRightJustify ? LVCFMT_RIGHT
                 : c.FAlignment == TAlignment::taCenter     ? LVCFMT_CENTER
                                                            : LVCFMT_LEFT;
    ::SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void TListView::InsertWindowItem(int index, TListItem& item)
{
    // Items may be added before there is a window; HandleCreated inserts them later. Owner-data
    // rows exist through the count alone.
    if (!HandleAllocated() || FOwnerData)
        return;
    LVITEMW lv{};
    lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    lv.iItem = index;
    // Text and image are left to callbacks, so changes to the object need no copying into the row.
    // The state image is not a callback here and is passed as a value.
    lv.pszText = LPSTR_TEXTCALLBACKW;
    lv.iImage = I_IMAGECALLBACK;
    // Notify casts this back to the item, so the object must live as long as its row.
    lv.lParam = reinterpret_cast<LPARAM>(&item);
    lv.stateMask = LVIS_STATEIMAGEMASK;
    lv.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(item.FStateIndex));
    ::SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv));
}

TListColumn& TListView::AddColumn()
{
    // The returned reference stays valid as more columns are added, because the vector moves
    // pointers and not the columns.
    FColumns.push_back(std::make_unique<TListColumn>(*this));
    if (HandleAllocated())
        InsertWindowColumn(ColumnCount() - 1);
    return *FColumns.back();
}

void TListView::ClearColumns()
{
    if (HandleAllocated())
        for (int i = ColumnCount() - 1; i >= 0; --i)
            ::SendMessageW(Handle(), LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
    FColumns.clear();
}

// These fields become window styles in CreateParams, so a change rebuilds the window; an equal
// value avoids that cost.
void TListView::SetStyleBit(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    RecreateWnd();
}

void TListView::SetViewStyle(TViewStyle value)
{
    if (FViewStyle == value)
        return;
    FViewStyle = value;
    RecreateWnd();
}

void TListView::SetOwnerData(bool value)
{
    if (FOwnerData == value)
        return;
    // Switching in either direction starts with an empty list. The flag must be set before
    // RecreateWnd, because CreateParams and HandleCreated both choose by it.
    FItems.FItems.clear();
    FItems.FCount = 0;
    FOwnerData = value;
    RecreateWnd();
}

void TListView::SetMultiSelect(bool value) { SetStyleBit(FMultiSelect, value); }
void TListView::SetReadOnly(bool value) { SetStyleBit(FReadOnly, value); }
void TListView::SetHideSelection(bool value) { SetStyleBit(FHideSelection, value); }
void TListView::SetShowColumnHeaders(bool value) { SetStyleBit(FShowColumnHeaders, value); }

void TListView::SetRowSelect(bool value)
{
    FRowSelect = value;
    UpdateExtendedStyle();
}

void TListView::SetGridLines(bool value)
{
    FGridLines = value;
    UpdateExtendedStyle();
}

// The field is kept even without a window, so HandleCreated can apply it later. Null removes the
// list from the window.
void TListView::SetImageList(TImageList*& field, TImageList* images, int which)
{
    field = images;
    if (HandleAllocated())
        ::SendMessageW(Handle(), LVM_SETIMAGELIST, static_cast<WPARAM>(which),
                       images ? reinterpret_cast<LPARAM>(images->Handle()) : 0);
}

void TListView::SetSmallImages(TImageList* images) { SetImageList(FSmallImages, images, LVSIL_SMALL); }
void TListView::SetLargeImages(TImageList* images) { SetImageList(FLargeImages, images, LVSIL_NORMAL); }
void TListView::SetStateImages(TImageList* images) { SetImageList(FStateImages, images, LVSIL_STATE); }

TListItem* TListView::Selected()
{
    // Starting at -1 searches from the first row. With nothing selected the answer is -1, which
    // Item turns into nullptr.
    const auto index = static_cast<int>(::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return FItems.Item(index);
}

// Clears first so that a multi-select list ends with just this item; nullptr leaves nothing
// selected.
void TListView::SetSelected(TListItem* item)
{
    ClearSelection();
    if (item) {
        item->SetSelected(true);
        item->SetFocused(true);
    }
}

int TListView::ItemIndex()
{
    return static_cast<int>(::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// An index out of range, such as -1, becomes nullptr and so clears the selection.
void TListView::SetItemIndex(int index) { SetSelected(FItems.Item(index)); }

TListItem* TListView::ItemFocused()
{
    return FItems.Item(static_cast<int>(::SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
}

int TListView::SelCount() { return static_cast<int>(::SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0)); }

std::vector<int> TListView::SelectedRows()
{
    return HandleAllocated() ? ListViewSelectedRows(Handle()) : std::vector<int>{};
}

std::vector<int> ListViewSelectedRows(HWND list)
{
    std::vector<int> rows;
    // Item by item: Wine's LVM_GETNEXTITEM can answer the start item again for a virtual list.
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(i);
    return rows;
}

// Item index -1 applies the state to all rows in one message. ClearSelection does the same with
// the selected bit off, leaving the focus alone.
void TListView::SelectAll()
{
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    ::SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

void TListView::ClearSelection()
{
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    ::SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

bool TListView::IsEditing() const { return EditHandle() != nullptr; }

HWND TListView::EditHandle() const
{
    // Asking for the editor must not depend on a window being there; before one exists, nothing is
    // being edited.
    if (!HandleAllocated())
        return nullptr;
    return reinterpret_cast<HWND>(
        ::SendMessageW(const_cast<TListView*>(this)->Handle(), LVM_GETEDITCONTROL, 0, 0));
}

TListItem* TListView::GetItemAt(int x, int y)
{
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    const auto index = static_cast<int>(::SendMessageW(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // LVHT_ONITEM combines the icon, label and state-icon bits, so a hit on one of them is enough.
    // The point is in client coordinates.
    return (hit.flags & LVHT_ONITEM) ? FItems.Item(index) : nullptr;
}

int TListView::TopIndex() { return static_cast<int>(::SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0)); }

// The owner-data item of an index, filled by OnData; it is valid until the next call.
TListItem& TListView::DataItem(int index)
{
    if (!FDataItem)
        FDataItem = std::make_unique<TListItem>(FItems, index);
    TListItem& item = *FDataItem;
    // The object is reused, so everything is reset before OnData runs; otherwise a field the
    // handler leaves alone would show the previous row's value.
    item.FIndex = index;
    item.FCaption.clear();
    item.SubItems.Clear();
    item.ImageIndex = -1;
    item.FStateIndex = 0;
    item.Data = nullptr;
    if (OnData) {
        FFillingDataItem = true;
        try {
            OnData(*this, item);
        } catch (...) {
            // The flag must be cleared on an exception too, or TListItem::Update would stay silent
            // from then on.
            FFillingDataItem = false;
            throw;
        }
        FFillingDataItem = false;
    }
    return item;
}

// Allows editing unless an OnEditing handler clears the flag. Subclasses can override this to
// decide without the event.
bool TListView::CanEdit(TListItem& item)
{
    bool allow = true;
    if (OnEditing)
        OnEditing(*this, item, allow);
    return allow;
}

void TListView::Edit(TListItem& item, String& s)
{
    if (OnEdited)
        OnEdited(*this, item, s);
}

namespace {

// Translates bit by bit and drops the rest: 0x2003, a state image plus selected and focused,
// becomes isFocused | isSelected, 0x03.
TItemStates ItemStatesOf(UINT state) noexcept
{
    TItemStates states = 0;
    if (state & LVIS_FOCUSED)
        states |= ItemState::isFocused;
    if (state & LVIS_SELECTED)
        states |= ItemState::isSelected;
    if (state & LVIS_CUT)
        states |= ItemState::isCut;
    if (state & LVIS_DROPHILITED)
        states |= ItemState::isDropHilited;
    return states;
}

} // namespace

// The return value becomes the message's result, so its meaning depends on the code: a row index
// for a search, TRUE to refuse an edit, otherwise mostly 0.
LRESULT TListView::Notify(NMHDR& header)
{
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        // Owner-data rows carry no object address, so Item fills the shared object by index;
        // normal rows lead straight to theirs.
        TListItem* item = FOwnerData ? FItems.Item(info.item.iItem) : reinterpret_cast<TListItem*>(info.item.lParam);
        if (!item)
            return 0;
        if (info.item.mask & LVIF_TEXT) {
            const int sub = info.item.iSubItem;
            // Column 0 is the caption and column n is SubItems[n - 1]: column 2 reads SubItems[1].
            // A row with fewer texts shows an empty one.
            FDispText = sub == 0 ? item->FCaption : sub - 1 < item->SubItems.Count() ? item->SubItems[sub - 1] : String();
            if (info.item.pszText && info.item.cchTextMax > 0) {
                // One place is kept for the terminating zero: a buffer of 260 takes at most 259
                // characters, and longer text is cut.
                const size_t n = std::min(FDispText.size(), static_cast<size_t>(info.item.cchTextMax - 1));
                std::copy_n(FDispText.data(), n, reinterpret_cast<char16_t*>(info.item.pszText));
                info.item.pszText[n] = 0;
            }
        }
        if (info.item.mask & LVIF_IMAGE)
            info.item.iImage = item->ImageIndex;
        if (FOwnerData && (info.item.mask & LVIF_STATE)) {
            info.item.state = (info.item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(static_cast<UINT>(item->FStateIndex));
            info.item.stateMask |= LVIS_STATEIMAGEMASK;
        }
        return 0;
    }
    case LVN_ODFINDITEMW: {
        auto& find = reinterpret_cast<NMLVFINDITEMW&>(header);
        // Stays -1, meaning not found, if there is no handler or it finds nothing.
        int index = -1;
        if (OnDataFind) {
            const UINT flags = find.lvfi.flags;
            // The order matters because flags can be combined: LVFI_STRING with LVFI_PARTIAL must
            // give ifPartialString, so the partial flag is tested before the plain string.
            const TItemFind how = (flags & LVFI_PARAM)       ? TItemFind::ifData
                                  : (flags & LVFI_PARTIAL)   ? TItemFind::ifPartialString
                                  : (flags & LVFI_STRING)    ? TItemFind::ifExactString
                                                             : TItemFind::ifNearest;
            OnDataFind(*this, how, FromWStr(find.lvfi.psz), find.iStart, (flags & LVFI_WRAP) != 0, index);
        }
        return index;
    }
    case LVN_ODSTATECHANGED: {
        auto& change = reinterpret_cast<NMLVODSTATECHANGE&>(header);
        if (OnDataStateChange)
            OnDataStateChange(*this, change.iFrom, change.iTo, ItemStatesOf(change.uOldState), ItemStatesOf(change.uNewState));
        return 0;
    }
    case LVN_ITEMCHANGED: {
        auto& change = reinterpret_cast<NMLISTVIEW&>(header);
        // The XOR leaves the bits that changed, so a mere focus move raises nothing. From focused
        // (1) to focused and selected (3) it gives 2, the selected bit, and the event reports
        // true.
        if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) && OnSelectItem) {
            // iItem is -1 when a change covers all rows at once; the handler then receives nullptr
            // as the item.
            TListItem* item = change.iItem >= 0 ? FItems.Item(change.iItem) : nullptr;
            OnSelectItem(*this, item, (change.uNewState & LVIS_SELECTED) != 0);
        }
        return 0;
    }
    case LVN_BEGINLABELEDITW: {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        TListItem* item = FItems.Item(info.item.iItem);
        // TRUE keeps the editor shut.
        if (!item || !CanEdit(*item))
            return TRUE;
        FEditIndex = info.item.iItem;
        return FALSE;
    }
    case LVN_ENDLABELEDITW: {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
        FEditIndex = -1;
        // No text: the edit was cancelled.
        if (!info.item.pszText)
            return FALSE;
        TListItem* item = FItems.Item(info.item.iItem);
        if (!item)
            return FALSE;
        String s = FromWStr(info.item.pszText);
        // Edit may rewrite s through OnEdited, so the caption is set from s afterwards. With owner
        // data nothing is stored here, and keeping the text is up to the handler.
        Edit(*item, s);
        if (!FOwnerData)
            item->SetCaption(s);
        // The window keeps asking the object for the text: it needs not store it.
        return FALSE;
    }
    case LVN_COLUMNCLICK: {
        auto& info = reinterpret_cast<NMLISTVIEW&>(header);
        // For this notification iSubItem holds the column's index; the range test keeps Columns
        // from throwing.
        if (OnColumnClick && info.iSubItem >= 0 && info.iSubItem < ColumnCount())
            OnColumnClick(*this, Columns(info.iSubItem));
        return 0;
    }
    case NM_CLICK:
        if (OnClick)
            OnClick(*this);
        return 0;
    default: return 0;
    }
}

void TListView::WndProc(TMessage& message)
{
    // Notifications end here with Notify's result and do not reach the base class; other messages
    // pass through to it.
    if (message.Msg == CN_NOTIFY) {
        message.Result = Notify(*reinterpret_cast<NMHDR*>(message.LParam));
        return;
    }
    TStdControl::WndProc(message);
}
