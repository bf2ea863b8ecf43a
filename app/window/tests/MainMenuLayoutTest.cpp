// The menu bar's tree from the action table: every holder opens a sub-menu of its own rows, no
// action stands twice, and the actions of other menus stay out.
#include "app/window/MainMenuLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

void Collect(const std::vector<TMainMenuNode>& items, std::map<std::string, const TMainMenuNode*>& found, int& duplicates)
{
    for (const TMainMenuNode& node : items) {
        if (!found.emplace(StringToUtf8(node.Action->Name), &node).second)
            ++duplicates;
        Collect(node.Items, found, duplicates);
    }
}

std::vector<std::string> Names(const std::vector<TMainMenuNode>& items)
{
    std::vector<std::string> names;
    for (const TMainMenuNode& node : items)
        names.push_back(StringToUtf8(node.Action->Name));
    return names;
}

TEST(MainMenuLayoutTest, HoldersHoldTheirRows)
{
    const std::vector<TMainMenuNode> menus = MainMenuTree();
    ASSERT_EQ(menus.size(), 8u);
    EXPECT_EQ(StringToUtf8(menus[5].Action->Name), "ToolsAction");
    std::map<std::string, const TMainMenuNode*> found;
    int duplicates = 0;
    Collect(menus, found, duplicates);
    EXPECT_EQ(duplicates, 0);

    const struct {
        const char* Holder;
        std::vector<std::string> Items; // empty: only the count is checked
        size_t Count;
    } cases[] = {
        {"EditBookmarksAction",
         {"EditToggleBookmarkAction", "EditNextBookmarkAction", "EditPrevBookmarkAction", "EditClearBookmarkAction"}, 4},
        {"EditSpellAction",
         {"EditToggleSpellAction", "EditSpellInAction", "EditDictsAction", "EditNextSpellAction", "EditPrevSpellAction"}, 5},
        {"EditSpellInAction", {}, 9},
        {"EditDictsAction", {"EditDictsSubAction"}, 1},
        {"EditConvertAction", {}, 17},
        {"EditMoveAction", {}, 48},
        {"FileReloadAction", {}, 21},
        {"FileLineEndingsAction", {"FileLineEndingCRLFAction", "FileLineEndingCRAction", "FileLineEndingLFAction"}, 3},
        {"ViewModesAction", {"ViewModeCustomizeAction"}, 1},
        {"ViewMarksAction", {}, 12},
        {"ViewIndentAction", {"ViewAutoIndentAction", "ViewWrapIndentAction"}, 2},
        {"ViewToolBarsAction", {}, 14},
        {"ViewMarkersAction", {}, 6},
        {"ViewFontAction", {}, 21}, // sixteen slots and five commands, not the list placeholder
        {"ToolsHTMLTidyAction", {"ToolsHTMLFormatAction", "ToolsHTMLCheckErrorsAction"}, 2},
        {"ToolsClipbrdAction", {}, 16},
        {"ToolsPluginsAction", {"ToolsPluginCustomizeAction"}, 1},
        {"ToolsToolsAction", {"ToolsToolCustomizeAction", "ToolsTerminateToolAction"}, 2},
        {"ToolsManageSettingsAction", {}, 3},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(found.count(c.Holder)) << c.Holder;
        const TMainMenuNode& holder = *found[c.Holder];
        EXPECT_TRUE(IsSubMenuHolder(holder.Action->Name)) << c.Holder;
        EXPECT_EQ(holder.Items.size(), c.Count) << c.Holder;
        if (!c.Items.empty()) {
            EXPECT_EQ(Names(holder.Items), c.Items) << c.Holder;
        }
    }
    // The select-all command sits among the move rows in the list but stays in the Edit menu.
    EXPECT_EQ(found["EditSelectAllAction"], &*std::find_if(menus[1].Items.begin(), menus[1].Items.end(), [](const TMainMenuNode& n) {
        return StringView(n.Action->Name) == u"EditSelectAllAction";
    }));
    // The mode selection stays in the View menu beside the mode sub-menu.
    const std::vector<std::string> view = Names(menus[3].Items);
    EXPECT_NE(std::find(view.begin(), view.end(), "ViewModeSelectAction"), view.end());
}

TEST(MainMenuLayoutTest, OtherMenusActionsStayOut)
{
    const std::vector<TMainMenuNode> menus = MainMenuTree();
    std::map<std::string, const TMainMenuNode*> found;
    int duplicates = 0;
    Collect(menus, found, duplicates);
    for (const char* name : {"FileCloseOthersAction", "FileRecentFileListAction", "EditSuggestAction", "EditSpellAddAction",
                             "ViewModeListAction", "ViewFontListAction", "ToolsClipbrdListAction", "WindowRightAction",
                             "WindowScrollHere1Action", "WindowScrollOptionsAction", "WindowShowMarkersAction"})
        EXPECT_FALSE(found.count(name)) << name;
    EXPECT_EQ(Names(menus[6].Items).back(), "WindowPrevAction");
    EXPECT_EQ(Names(menus[7].Items), (std::vector<std::string>{"HelpOnlineAction", "HelpKeyboardMapAction", "HelpAboutAction"}));
    // The Edit menu holds each of its sub-menus once, at the top of the menu, not their items.
    const std::vector<std::string> edit = Names(menus[1].Items);
    for (const char* name : {"EditToggleBookmarkAction", "EditToggleSpellAction", "EditUpperCaseAction", "EditCharRightAction"})
        EXPECT_EQ(std::find(edit.begin(), edit.end(), name), edit.end()) << name;
    EXPECT_LT(edit.size(), 40u);
}

} // namespace
