// The context-menu customise dialog in a real window over the window's real actions: the tree built
// from the menu, adding where the selection says, the command list without mode actions, renaming,
// dragging onto a node's halves, and OK against Cancel after a reset.
#include "app/custom/PopupMenuCustomizeForm.h"

#include "app/window/ActionTable.h"
#include "app/window/ContextMenuLayout.h"
#include "app/window/DynamicActions.h"
#include "app/window/WindowActions.h"
#include "framework/ActnList.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/TreeView.h"
#include "ui/controls/SimpleControls.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace {

// The menu's items in tree order: "caption|Action", "-" or "title|", one TAB per level.
std::vector<String> MenuLines(TPopupMenu& menu) { return PopupMenuLines(menu); }

int CountItems(const TMenuItem& item)
{
    int n = item.Count();
    for (int i = 0; i < item.Count(); ++i)
        n += CountItems(*item.Items(i));
    return n;
}

class PopupMenuCustomizeFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        Window = std::make_unique<TForm>(nullptr);
        Window->SetBounds(0, 0, 600, 500);
        Actions = Window->Make<TActionList>();
        CreateBuiltInActions(*Actions);
        auto* mode = Window->Make<TModeAction>();
        mode->Name = u"Mode0Action";
        mode->Category = u"_Modes";
        mode->SetHint(u"HTML|");
        mode->HelpContext = 9000;
        mode->SetActionList(Actions);
        Keys = GetShortCutList(*Actions);
        Keys[1].Items.push_back({u"候補", String(), u"EditSuggestAction"});
        Menu = Window->Make<TPopupMenu>();
        const std::vector<String> lines{u"元に戻す(&U)|EditUndoAction", u"-", u"変換|", u"\t大文字(&U)|EditUpperCaseAction",
                                        u"\t小文字(&L)|EditLowerCaseAction", u"コピー(&C)|EditCopyAction"};
        BuildPopupMenu(*Actions, *Menu, *Window, lines, {});
        Window->Show();
    }
    void TearDown() override
    {
        RunPopupMenuCustomizeForm = nullptr;
        Window.reset();
    }
    TPopupNode& Node(TPopupMenuCustomizeForm& form, int index) { return *form.Tree().Nodes().at(static_cast<size_t>(index)); }
    void Select(TPopupMenuCustomizeForm& form, TPopupNode* node)
    {
        form.TreeView->SetSelected(node ? form.ViewNode(node) : nullptr);
        form.Tree().Selected = node;
    }

    std::unique_ptr<TForm> Window;
    TActionList* Actions = nullptr;
    TShortCutMap Keys;
    TPopupMenu* Menu = nullptr;
};

TEST_F(PopupMenuCustomizeFormTest, TreeFromTheMenuAndAddingWhereTheSelectionSays)
{
    TPopupMenuCustomizeForm form(Window.get(), Keys, *Actions, *Menu);
    form.ConfirmReset = [] { return true; };
    form.Show();
    ASSERT_EQ(form.TreeView->Items().Count(), 6);
    EXPECT_EQ(form.TreeView->Items().Item(1)->Text(), u"区切り");
    EXPECT_EQ(form.TreeView->Items().Item(2)->ImageIndex(), 2) << "a sub-menu";
    EXPECT_EQ(form.TreeView->Items().Item(3)->Level(), 1);
    EXPECT_EQ(form.CategoryComboBox->Items().Count(), 9);

    // No mode action is offered, whatever the category.
    for (int c = 0; c < 9; ++c) {
        form.CategoryComboBox->SetItemIndex(c);
        form.CategoryComboBox->OnChange(*form.CategoryComboBox);
        for (int i = 0; i < form.CommandComboBox->Items().Count(); ++i)
            EXPECT_NE(form.CommandComboBox->Items()[i], u"HTML");
    }

    // Nothing selected: at the end of the top level, with the action's short hint as its text.
    form.CategoryComboBox->SetItemIndex(1);
    form.CategoryComboBox->OnChange(*form.CategoryComboBox);
    form.CommandComboBox->SetItemIndex(0);
    const String hint = form.CommandComboBox->Items()[0];
    Select(form, nullptr);
    form.AddButton->Click();
    if (form.TreeView->IsEditing())
        TreeView_EndEditLabelNow(form.TreeView->Handle(), TRUE);
    ASSERT_EQ(form.Tree().Root().Children.size(), 5u);
    EXPECT_EQ(form.Tree().Root().Children.back()->Text, hint);
    // A sub-menu selected: Add and Separator go inside it, Submenu after it.
    TPopupNode& sub = Node(form, 2);
    Select(form, &sub);
    form.SeparatorButton->Click();
    EXPECT_EQ(sub.Children.size(), 3u);
    EXPECT_EQ(sub.Children.back()->Kind, TPopupNodeKind::Separator);
    Select(form, &sub);
    form.SubMenuButton->Click();
    if (form.TreeView->IsEditing())
        TreeView_EndEditLabelNow(form.TreeView->Handle(), TRUE);
    EXPECT_EQ(form.Tree().Root().Children[3]->Text, u"新しいサブメニュー");
    EXPECT_EQ(form.Tree().Root().Children[3]->Kind, TPopupNodeKind::SubMenu);
    EXPECT_TRUE(form.DeleteButton->Enabled());
    EXPECT_EQ(form.TreeView->Items().Count(), static_cast<int>(form.Tree().Nodes().size()));

    // Cancel after a reset: the menu is as it was.
    const std::vector<String> before = MenuLines(*Menu);
    form.ResetButton->Click();
    EXPECT_EQ(form.Tree().Nodes().size(), 56u);
    form.CancelButton->Click();
    EXPECT_EQ(MenuLines(*Menu), before);
}

TEST_F(PopupMenuCustomizeFormTest, DraggingOntoTheHalvesOfANode)
{
    TPopupMenuCustomizeForm form(Window.get(), Keys, *Actions, *Menu);
    form.Show();
    HWND tree = form.TreeView->Handle();
    const auto rectOf = [&](TPopupNode& node) {
        RECT r{};
        TreeView_GetItemRect(tree, form.ViewNode(&node)->ItemId(), &r, TRUE);
        return r;
    };
    // "コピー" onto the lower half of the sub-menu's last command: the end of the sub-menu.
    TPopupNode& copy = Node(form, 5);
    TPopupNode& lower = Node(form, 4);
    RECT r = rectOf(lower);
    form.BeginDrag(copy);
    form.DragOver(r.left + 2, r.bottom - 2);
    EXPECT_EQ(form.DropNode(), &lower);
    EXPECT_TRUE(form.DropAfter());
    form.DragDrop();
    form.EndDrag();
    TPopupNode& sub = Node(form, 2);
    ASSERT_EQ(sub.Children.size(), 3u);
    EXPECT_EQ(sub.Children.back()->Action, u"EditCopyAction");

    // "元に戻す" onto the upper half of "小文字": before it, inside the sub-menu.
    TPopupNode& undo = Node(form, 0);
    r = rectOf(*sub.Children[1]);
    form.BeginDrag(undo);
    form.DragOver(r.left + 2, r.top + 1);
    EXPECT_FALSE(form.DropAfter());
    form.DragDrop();
    form.EndDrag();
    EXPECT_EQ(form.Tree().Lines(), (std::vector<String>{u"-", u"変換|", u"\t大文字(&U)|EditUpperCaseAction",
                                                        u"\t元に戻す(&U)|EditUndoAction", u"\t小文字(&L)|EditLowerCaseAction",
                                                        u"\tコピー(&C)|EditCopyAction"}));
    // A sub-menu dropped into its own children stays where it is.
    TPopupNode& submenu = Node(form, 1);
    r = rectOf(*submenu.Children[0]);
    form.BeginDrag(submenu);
    form.DragOver(r.left + 2, r.bottom - 2);
    form.DragDrop();
    form.EndDrag();
    EXPECT_EQ(form.Tree().Lines().size(), 6u);
    EXPECT_EQ(form.Tree().Lines()[1], u"変換|");
}

TEST_F(PopupMenuCustomizeFormTest, OkRebuildsTheMenu)
{
    RunPopupMenuCustomizeForm = [](TPopupMenuCustomizeForm& form) {
        form.Show();
        // A renamed command keeps its action.
        form.Tree().Nodes()[0]->Text = u"戻す";
        return true;
    };
    ASSERT_TRUE(ExecutePopupMenuCustomizeDialog(Window.get(), Keys, *Actions, *Menu));
    TMenuItem* first = Menu->Items()->Items(0);
    EXPECT_EQ(first->Caption(), u"戻す");
    ASSERT_NE(first->Action(), nullptr);
    EXPECT_EQ(first->Action()->Name, u"EditUndoAction");

    // Reset then OK: the built-in menu of 56 entries with its two sub-menus.
    RunPopupMenuCustomizeForm = [](TPopupMenuCustomizeForm& form) {
        form.ConfirmReset = [] { return true; };
        form.Show();
        form.ResetButton->Click();
        return true;
    };
    ASSERT_TRUE(ExecutePopupMenuCustomizeDialog(Window.get(), Keys, *Actions, *Menu));
    EXPECT_EQ(CountItems(*Menu->Items()), 56);
    // The menu writes a sub-menu without the "|" the built-in lines end it with.
    std::vector<String> defaults(DefaultPopupMenuLines().begin(), DefaultPopupMenuLines().end());
    for (String& line : defaults)
        if (line.ends_with(u"|"))
            line.pop_back();
    EXPECT_EQ(MenuLines(*Menu), defaults);

    // An action the key map does not hold gives no item.
    TShortCutMap without = Keys;
    for (auto& category : without)
        std::erase_if(category.Items, [](const TShortCutRec& r) { return r.ActionName == u"EditSuggestAction"; });
    RunPopupMenuCustomizeForm = [](TPopupMenuCustomizeForm& form) {
        form.Show();
        return true;
    };
    ASSERT_TRUE(ExecutePopupMenuCustomizeDialog(Window.get(), without, *Actions, *Menu));
    EXPECT_EQ(CountItems(*Menu->Items()), 55);
}

} // namespace
