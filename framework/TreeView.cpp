// TTreeView: a subclassed SysTreeView32 window; every item carries its node in lParam.
#include "TreeView.h"

#include "CommonControls.h"
#include "ImageList.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// The action bits of TVN_ITEMEXPANDING's action (mingw's headers lack the name).
constexpr UINT ExpandActionMask = 0x0003;
} // namespace

TTreeView& TTreeNode::TreeView() const { return FOwner->Owner(); }

// Fills in the whole item and lets mask choose what the control reads, so the setters can share
// it. Without a window item nothing is sent: the fields wait for InsertWindowItem.
void TTreeNode::UpdateItem(UINT mask)
{
    TTreeView& view = TreeView();
    if (!FItemId || !view.HandleAllocated())
        return;
    TVITEMW item{};
    item.mask = mask | TVIF_HANDLE;
    item.hItem = FItemId;
    item.pszText = const_cast<wchar_t*>(WStr(FText));
    item.iImage = FImageIndex;
    item.iSelectedImage = FSelectedIndex;
    // The state image's index sits in bits 12 to 15 of the state, so index 2 becomes 0x2000. The
    // mask keeps the selected and expanded bits as they are.
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(FStateIndex));
    ::SendMessageW(view.Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeNode::SetText(const String& text)
{
    FText = text;
    UpdateItem(TVIF_TEXT);
}

void TTreeNode::SetImageIndex(int value)
{
    FImageIndex = value;
    UpdateItem(TVIF_IMAGE);
}

void TTreeNode::SetSelectedIndex(int value)
{
    FSelectedIndex = value;
    UpdateItem(TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetStateIndex(int value)
{
    FStateIndex = value;
    UpdateItem(TVIF_STATE);
}

// A linear search of the siblings; the sibling and previous/next walks are built on it, so their
// cost grows with the width of the level.
int TTreeNode::Index() const
{
    const auto& siblings = FOwner->SiblingsOf(FParent);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

int TTreeNode::Level() const noexcept
{
    int level = 0;
    for (const TTreeNode* p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

// Counts the steps back to the first node, collapsed branches included. For a second root after a
// root with two children the walk meets the last child, the first child and the first root: 3.
int TTreeNode::AbsoluteIndex() const
{
    int index = 0;
    for (const TTreeNode* node = GetPrev(); node; node = node->GetPrev())
        ++index;
    return index;
}

void TTreeNode::SetExpanded(bool value)
{
    if (value)
        Expand(false);
    else
        Collapse(false);
}

void TTreeNode::Expand(bool recurse)
{
    // Kept in the node as well as the window, so that an expansion asked for without a window is
    // carried out later by InsertWindowTree.
    FExpanded = true;
    TTreeView& view = TreeView();
    if (FItemId && view.HandleAllocated())
        ::SendMessageW(view.Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItemId));
    if (recurse)
        for (auto& child : FChildren)
            child->Expand(true);
}

void TTreeNode::Collapse(bool recurse)
{
    // Without recurse the descendants keep their own FExpanded and show as they were when this
    // node opens again.
    FExpanded = false;
    TTreeView& view = TreeView();
    if (FItemId && view.HandleAllocated())
        ::SendMessageW(view.Handle(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
    if (recurse)
        for (auto& child : FChildren)
            child->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView().Selected() == this; }

void TTreeNode::SetSelected(bool value)
{
    TTreeView& view = TreeView();
    if (value)
        view.SetSelected(this);
    else if (view.Selected() == this)
        view.SetSelected(nullptr);
}

// Asks only whether all ancestors are expanded; a node scrolled out of the window still counts as
// visible, and a root always does.
bool TTreeNode::IsVisible() const noexcept
{
    for (const TTreeNode* p = FParent; p; p = p->FParent)
        if (!p->FExpanded)
            return false;
    return true;
}

// Opens the ancestors first, since the node has no row to scroll to while one of them is
// collapsed.
void TTreeNode::MakeVisible()
{
    for (TTreeNode* p = FParent; p; p = p->FParent)
        p->Expand(false);
    TTreeView& view = TreeView();
    if (FItemId && view.HandleAllocated())
        ::SendMessageW(view.Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId));
}

TTreeNode* TTreeNode::getNextSibling() const
{
    const auto& siblings = FOwner->SiblingsOf(FParent);
    const int index = Index();
    return index + 1 < static_cast<int>(siblings.size()) ? siblings[static_cast<size_t>(index + 1)].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const
{
    const int index = Index();
    return index > 0 ? FOwner->SiblingsOf(FParent)[static_cast<size_t>(index - 1)].get() : nullptr;
}

// Walks the tree depth first: the first child, else the next sibling of the node or of its nearest
// ancestor that has one. Null comes only after the last node of the tree.
TTreeNode* TTreeNode::GetNext() const
{
    if (TTreeNode* child = getFirstChild())
        return child;
    for (const TTreeNode* node = this; node; node = node->FParent)
        if (TTreeNode* next = node->getNextSibling())
            return next;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const
{
    TTreeNode* node = getPrevSibling();
    if (!node)
        return FParent;
    // The exact reverse of GetNext: the node just before this one is the deepest last descendant
    // of the previous sibling, or the parent if there is no such sibling.
    while (TTreeNode* last = node->GetLastChild())
        node = last;
    return node;
}

TTreeNode* TTreeNode::GetNextVisible() const
{
    if (!IsVisible())
        return nullptr;
    if (FExpanded && HasChildren())
        return getFirstChild();
    // This node is visible, so its ancestors are all expanded, and a sibling found at any level on
    // the way up is visible too.
    for (const TTreeNode* node = this; node; node = node->FParent)
        if (TTreeNode* next = node->getNextSibling())
            return next;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const
{
    if (!IsVisible())
        return nullptr;
    TTreeNode* node = getPrevSibling();
    if (!node)
        return FParent;
    // Stops at the first collapsed node, whose children have no row, where GetPrev would go on
    // down.
    while (node->FExpanded && node->HasChildren())
        node = node->GetLastChild();
    return node;
}

bool TTreeNode::EditText()
{
    TTreeView& view = TreeView();
    // An item handle exists only while the window does, because DestroyHandle clears them all.
    if (!FItemId)
        return false;
    // The control edits a label only while it has the focus.
    view.SetFocus();
    return ::SendMessageW(view.Handle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(FItemId)) != 0;
}

// Ends whichever label edit is open in the view, even one on another node; cancel drops the typed
// text.
void TTreeNode::EndEdit(bool cancel)
{
    TTreeView& view = TreeView();
    if (view.HandleAllocated())
        ::SendMessageW(view.Handle(), TVM_ENDEDITLABELNOW, cancel, 0);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren()
{
    // Each Delete erases the child from FChildren, which ends the loop; working from the back
    // moves no remaining element.
    while (!FChildren.empty())
        FOwner->Delete(FChildren.back().get());
}

TRect TTreeNode::DisplayRect(bool textOnly)
{
    // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
    RECT r{};
    // Copied bytewise, since writing a handle through a cast RECT pointer would break the aliasing
    // rules.
    std::memcpy(&r, &FItemId, sizeof(FItemId));
    // The message fails for an item under a collapsed parent, which gives an empty rectangle like
    // a node without an item.
    if (!FItemId || !::SendMessageW(TreeView().Handle(), TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r)))
        return {};
    return {r.left, r.top, r.right, r.bottom};
}

// A null parent stands for the top level, so inserting, deleting and searching treat roots and
// children alike.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent) noexcept
{
    return parent ? parent->FChildren : FRoots;
}

int TTreeNodes::Count() const
{
    int count = 0;
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext())
        ++count;
    return count;
}

TTreeNode* TTreeNodes::Item(int absoluteIndex) const
{
    if (absoluteIndex < 0)
        return nullptr;
    TTreeNode* node = GetFirstNode();
    // Index 0 takes no step and gives the first node; an index past the end runs into null.
    while (node && absoluteIndex-- > 0)
        node = node->GetNext();
    return node;
}

TTreeNode* TTreeNodes::InsertNode(TTreeNode* parent, size_t position, const String& text, void* data)
{
    std::unique_ptr<TTreeNode> node = FView.CreateNode();
    // FParent has to be set before InsertWindowItem, which finds the parent item and the previous
    // sibling through it.
    node->FParent = parent;
    node->FText = text;
    node->Data = data;
    auto& siblings = SiblingsOf(parent);
    position = std::min(position, siblings.size());
    // The list holds pointers, so a growing list moves no node, and both the returned address and
    // the one stored in the window item stay valid until the node is deleted.
    TTreeNode* raw = siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(position), std::move(node))->get();
    FView.InsertWindowItem(*raw);
    return raw;
}

// The new node goes to the end of sibling's level, not next to sibling; a null sibling means the
// top level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const String& text, void* data)
{
    TTreeNode* parent = sibling ? sibling->FParent : nullptr;
    return InsertNode(parent, SiblingsOf(parent).size(), text, data);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const String& text, void* data)
{
    return InsertNode(parent, SiblingsOf(parent).size(), text, data);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const String& text)
{
    if (!sibling)
        return AddObject(nullptr, text, nullptr);
    // Taking sibling's own index puts the new node directly before it.
    return InsertNode(sibling->FParent, static_cast<size_t>(sibling->Index()), text, nullptr);
}

void TTreeNodes::Delete(TTreeNode* node)
{
    if (!node)
        return;
    // A selection inside the deleted branch goes with it.
    for (TTreeNode* p = FView.FSelected; p; p = p->FParent)
        if (p == node) {
            // Needed when there is no window to move the selection. With one, TVN_SELCHANGED
            // during the deletion below stores the newly selected node here.
            FView.FSelected = nullptr;
            break;
        }
    if (node->FItemId && FView.HandleAllocated()) {
        // The window item goes while the node still exists, because the notifications sent
        // meanwhile carry node pointers. FDeleting keeps OnChanging and OnChange quiet during that
        // time.
        FView.FDeleting = true;
        ::SendMessageW(FView.Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node->FItemId));
        FView.FDeleting = false;
    }
    auto& siblings = SiblingsOf(node->FParent);
    // Frees the node together with its whole branch, as each node owns its children; node must not
    // be used after this.
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == node; }));
}

void TTreeNodes::Clear()
{
    if (FView.HandleAllocated()) {
        FView.FDeleting = true;
        ::SendMessageW(FView.Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        FView.FDeleting = false;
    }
    // Cleared after the window is emptied, since a TVN_SELCHANGED on the way could have set it
    // again, and before the nodes are freed.
    FView.FSelected = nullptr;
    FRoots.clear();
}

void TTreeNodes::BeginUpdate()
{
    // Calls may nest; only the outermost one stops the painting.
    if (FUpdateCount++ == 0 && FView.HandleAllocated())
        ::SendMessageW(FView.Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate()
{
    // After two BeginUpdate calls the first EndUpdate lowers the count to 1 and returns, the
    // second reaches 0 and repaints. A surplus call finds 0 and does nothing, so the count never
    // goes negative.
    if (FUpdateCount == 0 || --FUpdateCount > 0 || !FView.HandleAllocated())
        return;
    ::SendMessageW(FView.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(FView.Handle(), nullptr, TRUE);
}

TTreeView::TTreeView(TComponent* owner) : TStdControl(owner), FItems(*this)
{
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
}

// Must run before the members go: DestroyHandle walks the nodes held by FItems.
TTreeView::~TTreeView() { DestroyHandle(); }

std::unique_ptr<TTreeNode> TTreeView::CreateNode()
{
    // A handler can supply a node of a derived class; if it returns null, a plain TTreeNode is
    // made.
    if (OnCreateNodeClass)
        if (auto node = OnCreateNodeClass(*this, FItems))
            return node;
    return std::make_unique<TTreeNode>(FItems);
}

void TTreeView::CreateParams(TCreateParams& params)
{
    NeedCommonControls(ICC_TREEVIEW_CLASSES);
    TStdControl::CreateParams(params);
    params.WinClassName = u"SysTreeView32";
    params.SystemClass = true;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    if (!FReadOnly)
        params.Style |= TVS_EDITLABELS;
    if (!FHideSelection)
        params.Style |= TVS_SHOWSELALWAYS;
    if (FShowButtons)
        params.Style |= TVS_HASBUTTONS;
    if (FShowLines)
        params.Style |= TVS_HASLINES;
    // Buttons on root items also need this style; TVS_HASBUTTONS alone gives them only to deeper
    // items.
    if (FShowRoot)
        params.Style |= TVS_LINESATROOT;
    // The control ignores full-row selection while TVS_HASLINES is set.
    if (FRowSelect)
        params.Style |= TVS_FULLROWSELECT;
}

void TTreeView::HandleCreated()
{
    TStdControl::HandleCreated();
    HWND wnd = Handle();
    if (FImages)
        ::SendMessageW(wnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages->Handle()));
    if (FStateImages)
        ::SendMessageW(wnd, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
    // The nodes outlive the window, so a new one is filled from them. The selection comes last,
    // because it needs the item handle that the insertion stores in the node.
    for (auto& root : FItems.FRoots)
        InsertWindowTree(*root);
    if (FSelected)
        ::SendMessageW(wnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FSelected->FItemId));
}

void TTreeView::DestroyHandle()
{
    if (HandleAllocated()) {
        // Read from the window while it still exists, so that HandleCreated can restore it in the
        // next one.
        FSelected = Selected();
        // The control drops its items as it goes; the flag keeps selection handlers from hearing
        // of it.
        FDeleting = true;
    }
    TStdControl::DestroyHandle();
    FDeleting = false;
    // The handles died with the window. Null makes the node methods keep to their fields until new
    // items are inserted.
    for (TTreeNode* node = FItems.GetFirstNode(); node; node = node->GetNext())
        node->FItemId = nullptr;
}

void TTreeView::InsertWindowItem(TTreeNode& node)
{
    if (!HandleAllocated())
        return;
    TVINSERTSTRUCTW insert{};
    // The parent needs its item first: the control takes a null hParent for the top level, so a
    // child inserted too early would land among the roots.
    insert.hParent = node.FParent ? node.FParent->FItemId : TVI_ROOT;
    TTreeNode* previous = node.getPrevSibling();
    // The node is already in its sibling list, so the item before it fixes the place; without one
    // it goes first.
    insert.hInsertAfter = previous ? previous->FItemId : TVI_FIRST;
    TVITEMW& item = insert.item;
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    item.pszText = const_cast<wchar_t*>(WStr(node.FText));
    item.iImage = node.FImageIndex;
    item.iSelectedImage = node.FSelectedIndex;
    // The way back from a window item to its node, used by Selected, GetNodeAt, TopItem and the
    // notifications.
    item.lParam = reinterpret_cast<LPARAM>(&node);
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(node.FStateIndex));
    node.FItemId = reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void TTreeView::InsertWindowTree(TTreeNode& node)
{
    InsertWindowItem(node);
    for (auto& child : node.FChildren)
        InsertWindowTree(*child);
    // Comes after the children, since the control does not expand an item that has none.
    if (node.FExpanded && node.HasChildren())
        ::SendMessageW(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node.FItemId));
}

TTreeNode* TTreeView::Selected() const
{
    // The window decides while it exists; FSelected answers only without one.
    if (!HandleAllocated())
        return FSelected;
    TVITEMW item{};
    item.hItem = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(const_cast<TTreeView*>(this)->Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item.hItem)
        return nullptr;
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    ::SendMessageW(const_cast<TTreeView*>(this)->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return NodeOf(item.lParam);
}

// With a window the control answers with selection notifications, so OnChanging and OnChange can
// fire through Notify; without one only the field changes.
void TTreeView::SetSelected(TTreeNode* node)
{
    FSelected = node;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node ? node->FItemId : nullptr));
}

void TTreeView::SetStyleBit(bool& field, bool value)
{
    if (field == value)
        return;
    // The style is read in CreateParams, so the field is set before the window is made again. An
    // unchanged value returned above, which spares rebuilding all items.
    field = value;
    RecreateWnd();
}

void TTreeView::SetReadOnly(bool value) { SetStyleBit(FReadOnly, value); }
void TTreeView::SetHideSelection(bool value) { SetStyleBit(FHideSelection, value); }
void TTreeView::SetShowButtons(bool value) { SetStyleBit(FShowButtons, value); }
void TTreeView::SetShowLines(bool value) { SetStyleBit(FShowLines, value); }
void TTreeView::SetShowRoot(bool value) { SetStyleBit(FShowRoot, value); }
void TTreeView::SetRowSelect(bool value) { SetStyleBit(FRowSelect, value); }

void TTreeView::SetImages(TImageList* images)
{
    FImages = images;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, images ? reinterpret_cast<LPARAM>(images->Handle()) : 0);
}

void TTreeView::SetStateImages(TImageList* images)
{
    FStateImages = images;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_STATE, images ? reinterpret_cast<LPARAM>(images->Handle()) : 0);
}

bool TTreeView::IsEditing() const { return EditHandle() != nullptr; }

HWND TTreeView::EditHandle() const
{
    if (!HandleAllocated())
        return nullptr;
    return reinterpret_cast<HWND>(::SendMessageW(const_cast<TTreeView*>(this)->Handle(), TVM_GETEDITCONTROL, 0, 0));
}

TTreeNode* TTreeView::GetNodeAt(int x, int y)
{
    TVHITTESTINFO hit{};
    hit.pt = {x, y};
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The control also names an item for points on its indent, its button or to the right of its
    // label; only the icon, state icon and label count as a hit here.
    if (!item || !(hit.flags & TVHT_ONITEM))
        return nullptr;
    TVITEMW info{};
    info.mask = TVIF_HANDLE | TVIF_PARAM;
    info.hItem = item;
    ::SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
    return NodeOf(info.lParam);
}

TTreeNode* TTreeView::TopItem()
{
    TVITEMW info{};
    info.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    if (!info.hItem)
        return nullptr;
    info.mask = TVIF_HANDLE | TVIF_PARAM;
    ::SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info));
    return NodeOf(info.lParam);
}

// In the notifications that ask permission, TRUE refuses, so the handlers' allow is turned round
// in the answer.
LRESULT TTreeView::Notify(NMHDR& header)
{
    switch (header.code) {
    case TVN_SELCHANGINGW: {
        // Deleting items moves the selection; no handler hears of that.
        if (FDeleting)
            return FALSE;
        auto& info = reinterpret_cast<NMTREEVIEWW&>(header);
        bool allow = true;
        if (OnChanging)
            OnChanging(*this, NodeOf(info.itemNew.lParam), allow);
        return allow ? FALSE : TRUE;
    }
    case TVN_SELCHANGEDW: {
        auto& info = reinterpret_cast<NMTREEVIEWW&>(header);
        // Kept up to date during deletions too; only the handler is left out.
        FSelected = NodeOf(info.itemNew.lParam);
        if (!FDeleting && OnChange)
            OnChange(*this, FSelected);
        return 0;
    }
    case TVN_ITEMEXPANDINGW: {
        auto& info = reinterpret_cast<NMTREEVIEWW&>(header);
        TTreeNode* node = NodeOf(info.itemNew.lParam);
        if (!node)
            return FALSE;
        bool allow = true;
        // The mask removes extra flags: a collapse with TVE_COLLAPSERESET arrives as 0x8001, and
        // 0x8001 & 3 is TVE_COLLAPSE.
        if ((info.action & ExpandActionMask) == TVE_COLLAPSE) {
            if (OnCollapsing)
                OnCollapsing(*this, *node, allow);
            // Wine collapses the node whatever the answer: WndProc expands it again.
            if (!allow)
                FRefusedCollapse = node;
        } else if (OnExpanding) {
            OnExpanding(*this, *node, allow);
        }
        return allow ? FALSE : TRUE;
    }
    case TVN_ITEMEXPANDEDW: {
        auto& info = reinterpret_cast<NMTREEVIEWW&>(header);
        TTreeNode* node = NodeOf(info.itemNew.lParam);
        if (!node)
            return 0;
        const bool collapsed = (info.action & ExpandActionMask) == TVE_COLLAPSE;
        // The refused collapse happened all the same. FExpanded stays true and OnCollapsed silent,
        // because WndProc is about to open the node again.
        if (collapsed && node == FRefusedCollapse)
            return 0;
        // Records what the user does in the window, so the state survives a new window.
        node->FExpanded = !collapsed;
        if (collapsed && OnCollapsed)
            OnCollapsed(*this, *node);
        if (!collapsed && OnExpanded)
            OnExpanded(*this, *node);
        return 0;
    }
    case TVN_BEGINLABELEDITW: {
        auto& info = reinterpret_cast<NMTVDISPINFOW&>(header);
        TTreeNode* node = NodeOf(info.item.lParam);
        bool allow = node != nullptr;
        if (node && OnEditing)
            OnEditing(*this, *node, allow);
        // Marks the one edit that may end with a result; TVN_ENDLABELEDITW clears it.
        FEditNode = allow ? node : nullptr;
        // TRUE keeps the editor shut.
        return allow ? FALSE : TRUE;
    }
    case TVN_ENDLABELEDITW: {
        auto& info = reinterpret_cast<NMTVDISPINFOW&>(header);
        TTreeNode* node = NodeOf(info.item.lParam);
        // One end per edit: Wine ends it a second time, as committed, when its editor loses the
        // focus while it goes away.
        if (!node || node != std::exchange(FEditNode, nullptr))
            return FALSE;
        // No text: the edit was cancelled.
        if (!info.item.pszText)
            return FALSE;
        // A copy, as the text belongs to the control, and the node takes the string only after
        // OnEdited has seen it.
        String s = FromWStr(info.item.pszText);
        if (OnEdited)
            OnEdited(*this, *node, s);
        node->SetText(s);
        return FALSE; // the text is set above, as the handler left it
    }
    default: return 0;
    }
}

void TTreeView::WndProc(TMessage& message)
{
    // Returns before the check below on purpose: a refusal is noted in a notification nested
    // inside the input message, when the collapse is still to come. Only the outer message, once
    // handled, may undo it.
    if (message.Msg == CN_NOTIFY) {
        message.Result = Notify(*reinterpret_cast<NMHDR*>(message.LParam));
        return;
    }
    TStdControl::WndProc(message);
    // The input that collapsed a node has been handled: a refused collapse is undone.
    if (TTreeNode* node = std::exchange(FRefusedCollapse, nullptr); node && node->FItemId && HandleAllocated())
        ::SendMessageW(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->FItemId));
}
