// The menu bar's menus from the action rows and the sub-menu holders' row ranges.
#include "app/window/MainMenuLayout.h"

#include <algorithm>
#include <array>

namespace {

// The menu bar's menus: a category and its header action.
struct TMenuOfCategory {
    TActionCategory Category;
    const char16_t* Header;
};
constexpr TMenuOfCategory Menus[] = {
    {TActionCategory::File, u"FileAction"},     {TActionCategory::Edit, u"EditAction"},
    {TActionCategory::Search, u"SearchAction"}, {TActionCategory::View, u"ViewAction"},
    {TActionCategory::Macros, u"MacrosAction"}, {TActionCategory::Tools, u"ToolsAction"},
    {TActionCategory::Window, u"WindowAction"}, {TActionCategory::Help, u"HelpAction"},
};

// A holder and the first and last rows of its items in list order; only rows of the first one's
// category count (the select-all row sits among the move and select rows but stays in Edit).
struct THolder {
    const char16_t* Name;
    const char16_t* First;
    const char16_t* Last;
};
constexpr THolder Holders[] = {
    {u"FileReloadAction", u"FileReloadAutoSelectAction", u"FileReloadWesternEuropeanAction"},
    {u"FileLineEndingsAction", u"FileLineEndingCRLFAction", u"FileLineEndingLFAction"},
    {u"FileRecentClosedFileAction", nullptr, nullptr}, // its entries are the list's, made as it opens
    {u"EditMoveAction", u"EditCharRightAction", u"EditCancelSelectionAction"},
    {u"EditConvertAction", u"EditInsertNewLinesAction", u"EditBase64EncodeAction"},
    {u"EditBookmarksAction", u"EditToggleBookmarkAction", u"EditClearBookmarkAction"},
    {u"EditSpellAction", u"EditToggleSpellAction", u"EditPrevSpellAction"},
    {u"EditSpellInAction", u"EditSpellAllAction", u"EditSpellOtherAction"},
    {u"EditDictsAction", u"EditDictsSubAction", u"EditDictsSubAction"},
    {u"ViewModesAction", u"ViewModeCustomizeAction", u"ViewModeCustomizeAction"},
    {u"ViewMarksAction", u"ViewShowCRLFAction", u"ViewShowChangedAction"},
    {u"ViewIndentAction", u"ViewAutoIndentAction", u"ViewWrapIndentAction"},
    {u"ViewToolBarsAction", u"ViewStandardBarAction", u"ViewToolBarCustomizeAction"},
    {u"ViewMarkersAction", u"ViewAddRemoveMarkerAction", u"ViewMarkerCustomizeAction"},
    {u"ViewFontAction", u"ViewFont1Action", u"ViewFontCustomizeAction"},
    {u"ToolsHTMLTidyAction", u"ToolsHTMLFormatAction", u"ToolsHTMLCheckErrorsAction"},
    {u"ToolsClipbrdAction", u"ToolsClipbrd1Action", u"ToolsClipbrd16Action"},
    {u"ToolsPluginsAction", u"ToolsPluginCustomizeAction", u"ToolsPluginCustomizeAction"},
    {u"ToolsToolsAction", u"ToolsToolCustomizeAction", u"ToolsTerminateToolAction"},
    {u"ToolsManageSettingsAction", u"ToolsImportSettingsAction", u"ToolsResetSettingsAction"},
};

// In no menu of the bar: the tab menu's close commands, the context menu's spelling entries, the
// list placeholders, and the tab and scroll-bar menus' Window commands after the Help menu's rows.
constexpr const char16_t* Elsewhere[] = {
    u"FileCloseOthersAction",    u"FileCloseLeftAction",   u"FileCloseRightAction",
    u"FileRecentFileListAction", u"FileRecentClosedFileListAction", u"EditSuggestAction",
    u"EditSpellIgnoreAction",    u"EditSpellAddAction",    u"ViewModeListAction",
    u"ViewFontListAction",       u"ToolsClipbrdListAction",
};

const char16_t* MenuHeaderOf(TActionCategory category)
{
    for (const TMenuOfCategory& menu : Menus)
        if (menu.Category == category)
            return menu.Header;
    return u"";
}

bool IsElsewhere(const TActionDef& row, int index)
{
    if (std::any_of(std::begin(Elsewhere), std::end(Elsewhere), [&](const char16_t* n) { return StringView(row.Name) == n; }))
        return true;
    // The Window menu ends with its previous-document command.
    static const int windowPrev = IndexOfActionDef(u"WindowPrevAction");
    return row.Category == TActionCategory::Window && index > windowPrev;
}

const THolder* HolderOf(StringView name)
{
    for (const THolder& holder : Holders)
        if (name == holder.Name)
            return &holder;
    return nullptr;
}

// The holders' rows: their own and the first and last of their ranges. Looked up once: the tree asks
// for the holder of every row in every menu and sub-menu, and a look-up each time made building a
// window's menu bar take most of a second.
struct THolderRows {
    int Name = -1, First = -1, Last = -1;
};
const std::array<THolderRows, std::size(Holders)>& HolderRows()
{
    static const auto rows = [] {
        std::array<THolderRows, std::size(Holders)> result{};
        for (size_t i = 0; i < std::size(Holders); ++i) {
            const THolder& holder = Holders[i];
            result[i].Name = IndexOfActionDef(holder.Name);
            if (holder.First) {
                result[i].First = IndexOfActionDef(holder.First);
                result[i].Last = IndexOfActionDef(holder.Last);
            }
        }
        return result;
    }();
    return rows;
}

// The holder whose sub-menu a row is in: the narrowest range that holds it; -1 for none.
int HolderIndexOf(int row)
{
    const auto rows = BuiltInActions();
    const auto& holderRows = HolderRows();
    int found = -1, width = 0;
    for (size_t i = 0; i < std::size(Holders); ++i) {
        if (!Holders[i].First)
            continue;
        const int first = holderRows[i].First, last = holderRows[i].Last;
        if (row < first || row > last || rows[static_cast<size_t>(row)].Category != rows[static_cast<size_t>(first)].Category)
            continue;
        if (found < 0 || last - first < width) {
            found = holderRows[i].Name;
            width = last - first;
        }
    }
    return found;
}

// The items under a holder (or, with holder -1, the top level of a category's menu), in list order.
std::vector<TMainMenuNode> ItemsOf(int holder, TActionCategory category)
{
    const auto rows = BuiltInActions();
    std::vector<TMainMenuNode> items;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TActionDef& row = rows[static_cast<size_t>(i)];
        // The move and select sub-menu stands in the Edit menu.
        const TActionCategory menu = row.Category == TActionCategory::EditMove ? TActionCategory::Edit : row.Category;
        if (IsElsewhere(row, i) || HolderIndexOf(i) != holder || (holder < 0 && menu != category))
            continue;
        if (holder < 0 && i == IndexOfActionDef(MenuHeaderOf(category)))
            continue;
        TMainMenuNode node{&row, {}};
        if (HolderOf(row.Name))
            node.Items = ItemsOf(i, category);
        items.push_back(std::move(node));
    }
    return items;
}

} // namespace

bool IsSubMenuHolder(StringView actionName) noexcept { return HolderOf(actionName) != nullptr; }

std::vector<TMainMenuNode> MainMenuTree()
{
    const auto rows = BuiltInActions();
    std::vector<TMainMenuNode> menus;
    for (const TMenuOfCategory& menu : Menus) {
        const int header = IndexOfActionDef(menu.Header);
        menus.push_back({&rows[static_cast<size_t>(header)], ItemsOf(-1, menu.Category)});
    }
    return menus;
}
