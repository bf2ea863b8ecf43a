// TOptionsForm: the "整形" page - the HTML and SQL format options as a tree of check boxes, radio
// buttons and editable values, drawn from state images made for the window's DPI.
#include "FormatTree.h"
#include "OptionsForm.h"

#include "app/shell/MainState.h"
#include "base/Format.h"
#include "framework/ImageList.h"
#include "framework/PageControl.h"
#include "ui/controls/ButtonStateImages.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/SystemApi.h"
#include "ui/controls/ThemeStyle.h"
#include "ui/controls/TreeViewEx.h"

#include <vssym32.h>

#include <cmath>

namespace {

// The tree's node: how its text may be edited in place.
class TTreeNodeEx : public TTreeNode {
public:
    using TTreeNode::TTreeNode;
    // Copied from the node description; FormatTreeViewEditing refuses the in-place editor wherever
    // this is false.
    bool Editable = false;
    // Takes the place of an edit that leaves the node empty or blank.
    String DefaultText;
    // Zero or less means that the editor keeps its own limit.
    int MaxLength = 0;
    bool NumbersOnly = false;
};

// The format tree reports a click (the notification comes after the button's release) to its form.
class TFormatTreeView : public TTreeViewEx {
public:
    using TTreeViewEx::TTreeViewEx;
    // Runs after the base class has handled the click, and may be left unset.
    std::function<void()> OnClick;

    void WndProc(TMessage& message) override
    {
        // LParam is a notification header only for CN_NOTIFY, so the message is tested before the
        // pointer is read. The result is kept across the base call, which lets the tree finish its
        // own click handling before the form opens an editor.
        const bool click = message.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(message.LParam)->code == NM_CLICK;
        TTreeViewEx::WndProc(message);
        if (click && OnClick)
            OnClick();
    }
};

// Gives null for a null node as well as for a node of another class.
TTreeNodeEx* NodeEx(TTreeNode* node) { return dynamic_cast<TTreeNodeEx*>(node); }

} // namespace

// Builds the tree once, in the order of FormatTreeNodes. FillFormatTree and StoreFormatTree later
// find each node by its position alone, so nodes must not be added, removed or sorted afterwards.
void TOptionsForm::CreateFormatPage(TTabSheet& page)
{
    auto* tree = Make<TFormatTreeView>();
    FormatTreeView = tree;
    tree->SetParent(&page);
    tree->SetBounds(8, 8, 392, 390);
    // Keeps the selected node visible while another control has the focus.
    tree->SetHideSelection(false);
    // The list is attached while it has no pictures yet; BuildStateImages fills this same object.
    FormatImageList = Make<TImageList>();
    tree->SetStateImages(FormatImageList);
    // Must be set before the first AddChild below: the loop uses the NodeEx result without a null
    // test, which holds only if the tree makes nodes of this class.
    tree->OnCreateNodeClass = [](TTreeView&, TTreeNodes& owner) { return std::make_unique<TTreeNodeEx>(owner); };
    // Each collapse is refused, so a branch that has been opened stays open.
    tree->OnCollapsing = [](TTreeView&, TTreeNode&, bool& allowCollapse) { allowCollapse = false; };
    tree->OnMouseDown = [this](TWinControl&, TMouseButton button, TShiftState, int x, int y) {
        FormatTreeViewMouseDown(button, x, y);
    };
    tree->OnKeyDown = [this](TWinControl&, WORD& key, TShiftState) { FormatTreeViewKeyDown(key); };
    tree->OnClick = [this] { FormatTreeViewClick(); };
    tree->OnEditing = [this](TTreeView&, TTreeNode& node, bool& allowEdit) { FormatTreeViewEditing(node, allowEdit); };
    tree->OnEdited = [](TTreeView&, TTreeNode& node, String& s) {
        // npos covers both an empty string and one of blanks only. Two spaces become the default
        // text, while " 4" is kept as typed, with its space.
        if (TTreeNodeEx* ex = NodeEx(&node); ex && s.find_first_not_of(u" \t\r\n") == String::npos)
            s = ex->DefaultText;
    };
    // The nodes, with the default values of the option records; filling sets the states and texts.
    const bool sql = MainState && MainState->SqlFmtAvailable;
    const std::vector<TFormatNode> nodes = FormatTreeNodes(THTMLOptions(), TSQLOptions(), sql);
    std::vector<TTreeNode*> made;
    for (const TFormatNode& n : nodes) {
        // Parent is an index into this same list, so a parent has to be listed before its
        // children: an entry with Parent 2 hangs under made[2]. A negative index makes a root
        // node.
        TTreeNode* parent = n.Parent >= 0 ? made[static_cast<size_t>(n.Parent)] : nullptr;
        TTreeNode* node = tree->Items().AddChild(parent, n.Text);
        TTreeNodeEx* ex = NodeEx(node);
        ex->Editable = n.Editable;
        ex->DefaultText = n.DefaultText;
        ex->MaxLength = n.MaxLength;
        ex->NumbersOnly = n.NumbersOnly;
        made.push_back(node);
    }
}

// Rebuilds the node list from the form's copies of the options and lays it over the existing tree,
// entry i on item i. The SQL flag must be the same as when the tree was made, or the positions no
// longer match.
void TOptionsForm::FillFormatTree()
{
    const bool sql = MainState && MainState->SqlFmtAvailable;
    const std::vector<TFormatNode> nodes = FormatTreeNodes(HTMLOptionsCopy, SQLOptionsCopy, sql);
    for (size_t i = 0; i < nodes.size(); ++i) {
        TTreeNode* node = FormatTreeView->Items().Item(static_cast<int>(i));
        if (!node)
            break;
        node->SetStateIndex(nodes[i].State);
        // An empty text is written only to an editable node, where it is a value. Elsewhere it
        // means that the caption from CreateFormatPage stays.
        if (!nodes[i].Text.empty() || nodes[i].Editable)
            node->SetText(nodes[i].Text);
    }
}

// Both records are input and output: they supply the list's shape, the tree's states and texts are
// put over it, and the free function of the same name writes the result back into them.
void TOptionsForm::StoreFormatTree(THTMLOptions& html, TSQLOptions& sql)
{
    const bool sqlAvailable = MainState && MainState->SqlFmtAvailable;
    std::vector<TFormatNode> nodes = FormatTreeNodes(html, sql, sqlAvailable);
    for (size_t i = 0; i < nodes.size(); ++i) {
        TTreeNode* node = FormatTreeView->Items().Item(static_cast<int>(i));
        // Leaving here skips the final store, so a tree that is too short changes neither record.
        if (!node)
            return;
        nodes[i].State = node->StateIndex();
        nodes[i].Text = node->Text();
    }
    ::StoreFormatTree(nodes, html, sql, sqlAvailable);
}

// Passes the states of the whole sibling group to ToggleFormatState, since a change to one radio
// button concerns its neighbours, and then writes back what differs. A null node is ignored, so
// callers may pass the selection untested.
void TOptionsForm::ToggleFormatNode(TTreeNode* node)
{
    if (!node)
        return;
    std::vector<TTreeNode*> siblings;
    if (TTreeNode* parent = node->Parent()) {
        for (int i = 0; i < parent->Count(); ++i)
            siblings.push_back(parent->Item(i));
    } else {
        // Root nodes have no parent to list them, so their group is walked from the first root.
        for (TTreeNode* n = FormatTreeView->Items().GetFirstNode(); n; n = n->getNextSibling())
            siblings.push_back(n);
    }
    std::vector<int> states;
    int index = -1;
    for (size_t i = 0; i < siblings.size(); ++i) {
        states.push_back(siblings[i]->StateIndex());
        if (siblings[i] == node)
            index = static_cast<int>(i);
    }
    ToggleFormatState(states, index);
    // Only nodes whose state really changed are touched.
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i]->StateIndex() != states[i])
            siblings[i]->SetStateIndex(states[i]);
}

void TOptionsForm::FormatTreeViewMouseDown(TMouseButton button, int x, int y)
{
    if (button != TMouseButton::mbLeft || !FormatTreeView->HandleAllocated())
        return;
    TVHITTESTINFO hit{};
    hit.pt = {x, y};
    ::SendMessageW(FormatTreeView->Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Only the box or button picture toggles. A click on the text does not, and reaches
    // FormatTreeViewClick instead.
    if (hit.hItem && (hit.flags & TVHT_ONITEMSTATEICON))
        ToggleFormatNode(FormatTreeView->GetNodeAt(x, y));
}

void TOptionsForm::FormatTreeViewKeyDown(WORD& key)
{
    // While a text is being edited the keys belong to the editor; a space typed there must not
    // toggle the node.
    if (FormatTreeView->IsEditing())
        return;
    TTreeNode* selected = FormatTreeView->Selected();
    if (key == VK_F2) {
        if (selected)
            (void)selected->EditText();
        // F2 is used up even when no node is selected.
        key = 0;
    } else if (key == VK_SPACE) {
        ToggleFormatNode(selected);
    }
}

// Starts editing on the first click on a node. Further clicks on it do nothing as long as
// EditingFormatNode still names it; whether the node may be edited at all is decided in
// FormatTreeViewEditing.
void TOptionsForm::FormatTreeViewClick()
{
    TTreeNode* selected = FormatTreeView->Selected();
    if (!selected || selected == EditingFormatNode)
        return;
    EditingFormatNode = selected;
    (void)selected->EditText();
}

void TOptionsForm::FormatTreeViewEditing(TTreeNode& node, bool& allowEdit)
{
    TTreeNodeEx* ex = NodeEx(&node);
    allowEdit = ex && ex->Editable;
    if (!allowEdit)
        return;
    // The editor exists while its opening is announced: limit it now.
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(FormatTreeView->Handle(), TVM_GETEDITCONTROL, 0, 0));
    if (!edit)
        return;
    if (ex->MaxLength > 0)
        ::SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(ex->MaxLength), 0);
    // The bit is added to the styles already there, so the rest of the editor's look and behaviour
    // is kept.
    if (ex->NumbersOnly)
        ::SetWindowLongPtrW(edit, GWL_STYLE, ::GetWindowLongPtrW(edit, GWL_STYLE) | ES_NUMBER);
}

void TOptionsForm::BuildStateImages()
{
    // A tree that keeps the system's colour shows the window colour.
    const TColor treeColor = FormatTreeView->Color();
    // Both "no colour of its own" values are replaced before the conversion, because the pictures
    // need a real background colour.
    const COLORREF back = ColorToRGB(treeColor == clDefault || treeColor == clNone ? clWindow : treeColor);
    // The position in this table is the node's state index. A Win32 tree view takes state 0 as "no
    // state image", so the first entry only fills the place; 1 and 2 are the check box off and on,
    // 3 and 4 the radio button off and on.
    static constexpr TButtonStateImage images[] = {{BP_CHECKBOX, CBS_UNCHECKEDNORMAL, DFCS_BUTTONCHECK},
                                                   {BP_CHECKBOX, CBS_UNCHECKEDNORMAL, DFCS_BUTTONCHECK},
                                                   {BP_CHECKBOX, CBS_CHECKEDNORMAL, DFCS_BUTTONCHECK | DFCS_CHECKED},
                                                   {BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, DFCS_BUTTONRADIO},
                                                   {BP_RADIOBUTTON, RBS_CHECKEDNORMAL, DFCS_BUTTONRADIO | DFCS_CHECKED}};
    // Before the form has a window there is no DPI to ask for, and 96, the 100% scale, is used.
    FillButtonStateImages(*FormatImageList, HandleAllocated() ? GetWindowDpi(Handle()) : 96, back, images);
    if (FormatTreeView->HandleAllocated())
        ::InvalidateRect(FormatTreeView->Handle(), nullptr, TRUE);
}
