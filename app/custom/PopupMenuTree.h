// What the context-menu customise dialog edits, without its window: the menu as a tree of commands,
// lines and sub-menus, the selected node, and the edits (add, delete, move, drop, reset) that the
// dialog's buttons and dragging make.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The image index a node carries in the tree view tells its kind.
enum class TPopupNodeKind : uint8_t { Command = 0, Separator = 1, SubMenu = 2 };

struct TPopupNode {
    TPopupNodeKind Kind = TPopupNodeKind::Command;
    String Text;   // a command's caption, a sub-menu's title, "区切り" for a line
    String Action; // a command's action, by component name
    TPopupNode* Parent = nullptr; // not owned; the root for top-level nodes
    std::vector<std::unique_ptr<TPopupNode>> Children;

    int32_t Index() const noexcept;
    TPopupNode* PrevSibling() const noexcept;
    TPopupNode* NextSibling() const noexcept;
    // Levels below the root: a top-level node has 0.
    int32_t Level() const noexcept;
};

class TPopupMenuTree {
public:
    TPopupMenuTree();

    TPopupNode& Root() noexcept { return *FRoot; }
    TPopupNode* Selected = nullptr; // not owned

    void Clear();
    // Builds the tree from layout lines (depth marks, then the entry) with the placement rules of the
    // stored layout; with hasAction set, a command naming an action it does not know is left out.
    void Load(std::span<const String> lines, const std::function<bool(const String& name)>& hasAction = {});
    // The tree as layout lines in tree order: "caption|Action", "-" or "title|", after one TAB a level.
    std::vector<String> Lines() const;
    // Every node in tree order (a node, its children, then its next sibling).
    std::vector<TPopupNode*> Nodes() const;

    // Adds where the selected node says (see the dialog's rules); the new node becomes selected.
    TPopupNode& AddCommand(const String& text, const String& action);
    TPopupNode& AddSubMenu(const String& title);
    TPopupNode& AddSeparator();
    // Deletes the selected node with its children; the next sibling (else the previous one, else the
    // parent) becomes selected.
    void Delete();
    void MoveUp();
    void MoveDown();
    // Drags node onto target: after it (its lower half) or before it (its upper half). Nothing happens
    // when they are the same node or target lies inside node.
    bool Drop(TPopupNode& node, TPopupNode& target, bool after);

    bool CanDelete() const noexcept { return Selected != nullptr; }
    bool CanMoveUp() const noexcept { return Selected && Selected->PrevSibling(); }
    bool CanMoveDown() const noexcept { return Selected && Selected->NextSibling(); }

private:
    // Where a new node goes: inside (as last child of the selected sub-menu) or as a sibling.
    TPopupNode& Insert(std::unique_ptr<TPopupNode> node, bool intoSubMenu);
    static std::unique_ptr<TPopupNode> Take(TPopupNode& node);
    static void Put(TPopupNode& parent, size_t index, std::unique_ptr<TPopupNode> node);

    std::unique_ptr<TPopupNode> FRoot;
};
