// The context-menu customise dialog's tree and its edits.
#include "app/custom/PopupMenuTree.h"

#include "app/custom/CustomTexts.h"
#include "app/window/ContextMenuLayout.h"

#include <algorithm>

// Keeps the popup menu as a tree under a root that is never listed, and converts it from and to
// layout lines. Each parent owns its children, while Parent and Selected are plain pointers that
// the edits must keep right. Adding goes through Insert and Put, deleting through Take, and a drop
// through Take and then Put; moving up or down swaps neighbours. Positions are not stored: Index
// searches the parent's list on each call and gives -1 for a node without a parent.
int32_t TPopupNode::Index() const noexcept
{
    if (!Parent)
        return -1;
    for (size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return static_cast<int32_t>(i);
    return -1;
}

TPopupNode* TPopupNode::PrevSibling() const noexcept
{
    const int32_t i = Index();
    return i > 0 ? Parent->Children[static_cast<size_t>(i - 1)].get() : nullptr;
}

// Testing i first keeps the -1 of a parentless node from being cast to a huge unsigned index, and
// Parent from being read when null.
TPopupNode* TPopupNode::NextSibling() const noexcept
{
    const int32_t i = Index();
    return i >= 0 && static_cast<size_t>(i) + 1 < Parent->Children.size() ? Parent->Children[static_cast<size_t>(i + 1)].get()
                                                                         : nullptr;
}

int32_t TPopupNode::Level() const noexcept
{
    // Starts at -1 because the root is counted as well: a child of a top-level sub-menu passes two
    // parents and gets 1. The root itself gives -1.
    int32_t level = -1;
    for (const TPopupNode* p = Parent; p; p = p->Parent)
        ++level;
    return level;
}

TPopupMenuTree::TPopupMenuTree() : FRoot(std::make_unique<TPopupNode>()) {}

void TPopupMenuTree::Clear()
{
    // Only the children go; the root object stays for the life of the tree. Selected is reset
    // because it may point to a node just destroyed.
    FRoot->Children.clear();
    Selected = nullptr;
}

void TPopupMenuTree::Load(std::span<const String> lines, const std::function<bool(const String& name)>& hasAction)
{
    Clear();
    // Holds the nodes in entry order, so that an entry's Parent number finds its node. The
    // pointers survive the move into Children, since only the ownership moves.
    std::vector<TPopupNode*> placed;
    for (const TPlacedPopupEntry& e : PlacePopupMenuLines(lines, hasAction)) {
        auto node = std::make_unique<TPopupNode>();
        const String action = GetActionNamePart(e.Entry);
        if (e.Entry == u"-") {
            node->Kind = TPopupNodeKind::Separator;
            node->Text = CustomTexts::Separator;
        } else if (!action.empty()) {
            node->Kind = TPopupNodeKind::Command;
            node->Text = GetCaptionPart(e.Entry);
            node->Action = action;
        } else {
            node->Kind = TPopupNodeKind::SubMenu;
            node->Text = GetCaptionPart(e.Entry);
        }
        // A negative number means the top level, and so does one not placed yet: with two nodes
        // placed, Parent 1 is found but Parent 2 falls back to the root.
        TPopupNode& parent = e.Parent >= 0 && static_cast<size_t>(e.Parent) < placed.size() ? *placed[static_cast<size_t>(e.Parent)]
                                                                                          : *FRoot;
        node->Parent = &parent;
        placed.push_back(node.get());
        parent.Children.push_back(std::move(node));
    }
    Selected = FRoot->Children.empty() ? nullptr : FRoot->Children.front().get();
}

std::vector<TPopupNode*> TPopupMenuTree::Nodes() const
{
    std::vector<TPopupNode*> nodes;
    const std::function<void(const TPopupNode&)> walk = [&](const TPopupNode& parent) {
        for (const auto& child : parent.Children) {
            nodes.push_back(child.get());
            walk(*child);
        }
    };
    walk(*FRoot);
    return nodes;
}

// Depth is written only as TABs, so each child's line must follow its parent's, which the order of
// Nodes ensures. A sub-menu "Edit" holding "Copy" with the action CopyAction gives "Edit|" and
// then TAB "Copy|CopyAction".
std::vector<String> TPopupMenuTree::Lines() const
{
    std::vector<String> lines;
    for (const TPopupNode* node : Nodes()) {
        String entry;
        switch (node->Kind) {
        case TPopupNodeKind::Command: entry = node->Text + u"|" + node->Action; break;
        case TPopupNodeKind::Separator: entry = u"-"; break;
        case TPopupNodeKind::SubMenu: entry = node->Text + u"|"; break;
        }
        lines.push_back(String(static_cast<size_t>(node->Level()), u'\t') + entry);
    }
    return lines;
}

// Detaches a node and passes its ownership to the caller; dropping the result destroys the node
// with its subtree. The node must have a parent, so the root may not be passed.
std::unique_ptr<TPopupNode> TPopupMenuTree::Take(TPopupNode& node)
{
    TPopupNode& parent = *node.Parent;
    auto it = parent.Children.begin() + node.Index();
    std::unique_ptr<TPopupNode> owned = std::move(*it);
    parent.Children.erase(it);
    return owned;
}

// Sets the parent pointer together with the insertion, so the two agree. An index past the end is
// cut to the end.
void TPopupMenuTree::Put(TPopupNode& parent, size_t index, std::unique_ptr<TPopupNode> node)
{
    node->Parent = &parent;
    parent.Children.insert(parent.Children.begin() + static_cast<std::ptrdiff_t>(std::min(index, parent.Children.size())),
                           std::move(node));
}

// With no selection the node goes to the end of the top level. Otherwise it becomes the last child
// of a selected sub-menu, if allowed, or lands right after the selected node: with position 1
// selected out of four, it gets position 2.
TPopupNode& TPopupMenuTree::Insert(std::unique_ptr<TPopupNode> node, bool intoSubMenu)
{
    TPopupNode* added = node.get();
    TPopupNode* s = Selected;
    if (!s) {
        Put(*FRoot, FRoot->Children.size(), std::move(node));
    } else if (intoSubMenu && s->Kind == TPopupNodeKind::SubMenu) {
        Put(*s, s->Children.size(), std::move(node));
    } else if (s->NextSibling()) {
        Put(*s->Parent, static_cast<size_t>(s->Index()) + 1, std::move(node));
    } else {
        Put(*s->Parent, s->Parent->Children.size(), std::move(node));
    }
    Selected = added;
    return *added;
}

TPopupNode& TPopupMenuTree::AddCommand(const String& text, const String& action)
{
    auto node = std::make_unique<TPopupNode>();
    node->Kind = TPopupNodeKind::Command;
    node->Text = text;
    node->Action = action;
    return Insert(std::move(node), true);
}

TPopupNode& TPopupMenuTree::AddSubMenu(const String& title)
{
    auto node = std::make_unique<TPopupNode>();
    node->Kind = TPopupNodeKind::SubMenu;
    node->Text = title;
    // Never inside the selected sub-menu: after it.
    return Insert(std::move(node), false);
}

TPopupNode& TPopupMenuTree::AddSeparator()
{
    auto node = std::make_unique<TPopupNode>();
    node->Kind = TPopupNodeKind::Separator;
    node->Text = CustomTexts::Separator;
    return Insert(std::move(node), true);
}

void TPopupMenuTree::Delete()
{
    if (!Selected)
        return;
    TPopupNode* next = Selected->NextSibling();
    if (!next)
        next = Selected->PrevSibling();
    if (!next && Selected->Parent != FRoot.get())
        next = Selected->Parent;
    // The successor is chosen before this line, because the result of Take is discarded and the
    // selected node is destroyed here. It is null when the last top-level node goes, as the root
    // is never selected.
    Take(*Selected);
    Selected = next;
}

// Swaps the owning pointers only, so the node keeps its address and stays selected. It moves among
// its siblings and never changes its parent.
void TPopupMenuTree::MoveUp()
{
    if (!CanMoveUp())
        return;
    TPopupNode& parent = *Selected->Parent;
    const size_t i = static_cast<size_t>(Selected->Index());
    std::swap(parent.Children[i], parent.Children[i - 1]);
}

void TPopupMenuTree::MoveDown()
{
    if (!CanMoveDown())
        return;
    TPopupNode& parent = *Selected->Parent;
    const size_t i = static_cast<size_t>(Selected->Index());
    std::swap(parent.Children[i], parent.Children[i + 1]);
}

bool TPopupMenuTree::Drop(TPopupNode& node, TPopupNode& target, bool after)
{
    if (&node == &target || !node.Parent || !target.Parent)
        return false;
    // Checked before anything is detached: a node put below itself would be cut off from the root.
    for (const TPopupNode* p = target.Parent; p; p = p->Parent)
        if (p == &node)
            return false; // never into its own subtree
    TPopupNode& parent = *target.Parent;
    // Taking the node first shifts later siblings. Dragging A after C in A B C D leaves B C D,
    // where C has index 1, so A goes to 2 and the result is B C A D.
    std::unique_ptr<TPopupNode> moving = Take(node);
    // The target's place after the dragged node left.
    const size_t at = static_cast<size_t>(target.Index());
    // After: before the target's next sibling, or after its last sibling; the same place either way.
    Put(parent, after ? at + 1 : at, std::move(moving));
    return true;
}
