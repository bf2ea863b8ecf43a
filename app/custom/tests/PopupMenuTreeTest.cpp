// The context-menu customise dialog's tree: building from the default lines, where the buttons add,
// moves, drops before, after and into sub-menus, delete, and the lines written back.
#include "app/custom/PopupMenuTree.h"

#include "app/window/ContextMenuLayout.h"

#include <gtest/gtest.h>

namespace {

// The tree as "level:text" in tree order.
std::vector<std::string> Shape(const TPopupMenuTree& tree)
{
    // The root itself is not listed, so its direct children appear as level 0 and the nodes of a
    // sub-menu below them as level 1.
    std::vector<std::string> shape;
    for (const TPopupNode* node : tree.Nodes())
        shape.push_back(std::to_string(node->Level()) + ":" + StringToUtf8(node->Text));
    return shape;
}

// Gives the first node in tree order whose text matches exactly, or null. Separators share one
// text, so a search for 区切り finds the topmost of them. Most callers use the result without a null
// check, so the text they ask for must be in the loaded tree.
TPopupNode* Find(const TPopupMenuTree& tree, StringView text)
{
    for (TPopupNode* node : tree.Nodes())
        if (node->Text == text)
            return node;
    return nullptr;
}

// A line is the text, a bar and the action name. Nothing after the bar makes a sub-menu, a leading
// TAB puts the line one level deeper, and "-" is a separator. Loaded, this gives 0:A, 0:Sub, 1:B,
// 1:C, 0:区切り, 0:D, the starting point of the cases below.
const std::vector<String> Small = {u"A|EditUndoAction", u"Sub|", u"\tB|EditCutAction", u"\tC|EditCopyAction",
                                   u"-", u"D|EditPasteAction"};

} // namespace

TEST(PopupMenuTree, DefaultMenuBuildsAndRoundTrips)
{
    TPopupMenuTree tree;
    const auto lines = DefaultPopupMenuLines();
    tree.Load(lines);
    // Counts top-level nodes only; what lies inside the sub-menus is checked separately below.
    EXPECT_EQ(tree.Root().Children.size(), 27u);
    const TPopupNode* convert = Find(tree, u"選択範囲の変換(&S)");
    const TPopupNode* bookmarks = Find(tree, u"ブックマーク(&B)");
    // Must stop the test here when a sub-menu is missing, since the next checks go through both
    // pointers.
    ASSERT_TRUE(convert && bookmarks);
    EXPECT_EQ(convert->Kind, TPopupNodeKind::SubMenu);
    EXPECT_EQ(convert->Children.size(), 24u);
    EXPECT_EQ(bookmarks->Children.size(), 5u);
    EXPECT_EQ(tree.Selected, tree.Root().Children.front().get());
    // A separator is loaded from "-" but carries a display text in the tree, so writing the lines
    // has to turn it back into "-" for the round trip to hold.
    EXPECT_EQ(tree.Root().Children[1]->Text, u"区切り");
    // Written back, the lines are the default's, with TABs for depth.
    const std::vector<String> written = tree.Lines();
    EXPECT_EQ(written, std::vector<String>(lines.begin(), lines.end()));
}

TEST(PopupMenuTree, AddingFollowsTheSelection)
{
    struct Case {
        const char* Name;
        const char16_t* Selected; // nullptr: none
        char Button;              // 'a' add, 's' sub-menu, 'e' separator
        // The whole tree is compared, so a node added at the right place but on the wrong level
        // also fails.
        std::vector<std::string> Expected;
    } cases[] = {
        {"nothing selected: add at the end", nullptr, 'a',
         {"0:A", "0:Sub", "1:B", "1:C", "0:区切り", "0:D", "0:New"}},
        {"nothing selected: sub-menu at the end", nullptr, 's',
         {"0:A", "0:Sub", "1:B", "1:C", "0:区切り", "0:D", "0:New"}},
        {"a sub-menu selected: add inside it", u"Sub", 'a', {"0:A", "0:Sub", "1:B", "1:C", "1:New", "0:区切り", "0:D"}},
        {"a sub-menu selected: separator inside it", u"Sub", 'e',
         {"0:A", "0:Sub", "1:B", "1:C", "1:区切り", "0:区切り", "0:D"}},
        {"a sub-menu selected: sub-menu after it", u"Sub", 's', {"0:A", "0:Sub", "1:B", "1:C", "0:New", "0:区切り", "0:D"}},
        {"a node with a next sibling: right after it", u"B", 'a', {"0:A", "0:Sub", "1:B", "1:New", "1:C", "0:区切り", "0:D"}},
        {"the last sibling: after it", u"C", 'e', {"0:A", "0:Sub", "1:B", "1:C", "1:区切り", "0:区切り", "0:D"}},
    };
    for (const Case& c : cases) {
        TPopupMenuTree tree;
        tree.Load(Small);
        // Loading selects a node by itself, so the cases with nothing selected have to clear the
        // selection explicitly.
        tree.Selected = c.Selected ? Find(tree, c.Selected) : nullptr;
        // Each of the three calls returns a reference to the node it made; its address is kept to
        // check that the new node becomes the selection.
        TPopupNode* added = c.Button == 'a'   ? &tree.AddCommand(u"New", u"EditDeleteAction")
                            : c.Button == 's' ? &tree.AddSubMenu(u"New")
                                              : &tree.AddSeparator();
        EXPECT_EQ(Shape(tree), c.Expected) << c.Name;
        EXPECT_EQ(tree.Selected, added) << c.Name;
    }
}

TEST(PopupMenuTree, MovesStayOnTheirLevelAndDeleteTakesTheChildren)
{
    TPopupMenuTree tree;
    tree.Load(Small);
    tree.Selected = Find(tree, u"Sub");
    // Sub changes places with its previous sibling A and takes B and C along.
    tree.MoveUp();
    EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0:Sub", "1:B", "1:C", "0:A", "0:区切り", "0:D"}));
    // The selection stays on the moved node, which now has no sibling above it.
    EXPECT_FALSE(tree.CanMoveUp());
    tree.Selected = Find(tree, u"C");
    // C is the last child of Sub. A follows it in tree order, but one level up, so it does not
    // count as a place to move to.
    EXPECT_FALSE(tree.CanMoveDown()) << "moves never leave the sub-menu";
    tree.MoveUp();
    EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0:Sub", "1:C", "1:B", "0:A", "0:区切り", "0:D"}));
    tree.Selected = Find(tree, u"Sub");
    tree.MoveDown();
    EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0:A", "0:Sub", "1:C", "1:B", "0:区切り", "0:D"}));
    // Sub is still selected after the move, so its children C and B go with it and three nodes
    // remain.
    tree.Delete();
    EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0:A", "0:区切り", "0:D"}));
    EXPECT_EQ(tree.Selected, Find(tree, u"区切り")) << "the next sibling";
    // D is now the last of A, 区切り and D, so no next sibling can take over the selection.
    tree.Selected = Find(tree, u"D");
    tree.Delete();
    EXPECT_EQ(tree.Selected, Find(tree, u"区切り")) << "the previous sibling when last";
}

TEST(PopupMenuTree, DropsBeforeAfterAndIntoSubMenus)
{
    struct Case {
        const char* Name;
        const char16_t* Node;
        const char16_t* Target;
        // True stands for a drop on the lower half of the target, false for one on the upper half.
        bool After;
        // The expected return value of the drop; where it is false, the expected shape is the one
        // loaded from Small.
        bool Moved;
        std::vector<std::string> Expected;
    } cases[] = {
        {"lower half of a sub-menu's last node: its end", u"D", u"C", true, true,
         {"0:A", "0:Sub", "1:B", "1:C", "1:D", "0:区切り"}},
        {"upper half of a node: before it", u"D", u"B", false, true, {"0:A", "0:Sub", "1:D", "1:B", "1:C", "0:区切り"}},
        {"out of a sub-menu, after a top-level node", u"B", u"A", true, true,
         {"0:A", "0:B", "0:Sub", "1:C", "0:区切り", "0:D"}},
        {"a sub-menu with its children", u"Sub", u"D", true, true, {"0:A", "0:区切り", "0:D", "0:Sub", "1:B", "1:C"}},
        {"onto itself: nothing", u"A", u"A", true, false, {"0:A", "0:Sub", "1:B", "1:C", "0:区切り", "0:D"}},
        {"into its own subtree: nothing", u"Sub", u"B", false, false, {"0:A", "0:Sub", "1:B", "1:C", "0:区切り", "0:D"}},
    };
    for (const Case& c : cases) {
        TPopupMenuTree tree;
        tree.Load(Small);
        // The dropped node takes the level of its target: D dropped after C goes from level 0 to
        // level 1, and B dropped after A goes from 1 to 0. A node cannot go next to one of its own
        // descendants, as it would then have to lie inside itself.
        EXPECT_EQ(tree.Drop(*Find(tree, c.Node), *Find(tree, c.Target), c.After), c.Moved) << c.Name;
        EXPECT_EQ(Shape(tree), c.Expected) << c.Name;
    }
}

TEST(PopupMenuTree, RenamedNodesAndUnknownActionsInTheLines)
{
    TPopupMenuTree tree;
    // A line naming an action the window lacks is left out; the next lines are placed against the
    // last one kept.
    tree.Load(std::vector<String>{u"A|EditUndoAction", u"Gone|NoSuchAction", u"\tB|EditCutAction"},
              [](const String& name) { return name != u"NoSuchAction"; });
    // B has one TAB, which would have put it under Gone. As that line is not kept, B becomes a
    // child of A, although A is a command and not a sub-menu.
    EXPECT_EQ(Shape(tree), (std::vector<std::string>{"0:A", "1:B"}));
    Find(tree, u"B")->Text = u"切り取り(&X)";
    // The new text is written with B's old action, and the TAB comes from B's level in the tree. A
    // keeps its action although it has a child.
    EXPECT_EQ(tree.Lines(), (std::vector<String>{u"A|EditUndoAction", u"\t切り取り(&X)|EditCutAction"}));
}
