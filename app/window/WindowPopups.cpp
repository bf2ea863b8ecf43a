// The window's popup menus. The editor context menu is rebuilt each time it opens from the document's
// state (numbered file lists, link captions, suggestions, modes, fonts, clipboard slots); the others
// hold fixed items refreshed as they open.
#include "app/window/WindowPopups.h"

#include "app/document/ChildFormServices.h"

#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FileHelpers.h"
#include "app/shell/MainState.h"
#include "app/window/ActionTable.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DynamicActions.h"
#include "app/window/EditorCalls.h"
#include "app/window/FileCommands.h"
#include "app/window/ItemActions.h"
#include "app/window/ItemButtons.h"
#include "app/window/MarkerMenu.h"
#include "app/window/PluginHooks.h"
#include "app/window/PopupRules.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowSettings.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/Path.h"
#include "app/settings/ModeItems.h"
#include "app/common/TextHelpers.h"
#include "editor/input/Clipboard.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PopupMenuEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/CoolBar.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"

#include <shellapi.h>

#include <utility>


namespace {

// Builds the window's popup menus once in Create and brings each up to date as it opens. The
// editor context menu keeps its fixed items; entries generated from placeholder actions are freed
// and inserted anew at each opening. Commands chosen in the item and file menus mostly close the
// menu and post a number to the window, and RunItemCommand later acts on what the menu still holds
// as its popup component. That component therefore has to outlive the menu, and Create has to run
// before any menu is shown.
constexpr const char16_t* PathNotFoundFormat = u"指定されたパスが見つかりません。\r\n\r\n%s";

// The 21 menus whose opening refreshes the states of the actions the context menu shows.
constexpr const char16_t* ContextMenuRefreshes[] = {
    u"FileAction",         u"FileReloadAction",   u"FileLineEndingsAction", u"EditAction",      u"EditMoveAction",
    u"EditConvertAction",  u"EditBookmarksAction", u"EditSpellAction",      u"SearchAction",    u"ViewAction",
    u"ViewMarksAction",    u"ViewIndentAction",   u"ViewToolBarsAction",    u"ViewMarkersAction", u"ViewFontAction",
    u"MacrosAction",       u"ToolsAction",        u"ToolsPluginsAction",    u"ToolsToolsAction", u"WindowAction",
    u"HelpAction",
};

// Commands shown only while multi-selection is on.
constexpr const char16_t* MultiSelectionActions[] = {
    u"EditSplitSelIntoLinesAction", u"EditAddCursorToNextLineAction", u"EditAddCursorToPrevLineAction",
    u"SearchFindAllAndSelectAction", u"SearchAddNextMatchAction",     u"SearchSkipCurrentMatchAction",
    u"SearchUndoSelectionAction",   u"SearchRedoSelectionAction",
};

// The reload drop-down: automatic, the Unicode encodings, then the code pages.
constexpr const char16_t* ReloadActions[] = {
    u"FileReloadAutoSelectAction", u"-", u"FileReloadUTF16LEAction", u"FileReloadUTF16BEAction", u"FileReloadUTF8Action",
    u"FileReloadUTF7Action", u"-", u"FileReloadArabicAction", u"FileReloadBalticAction",
    u"FileReloadCentralEuropeanAction", u"FileReloadChineseSimplifiedAction", u"FileReloadChineseTraditionalAction",
    u"FileReloadCyrillicAction", u"FileReloadGreekAction", u"FileReloadHebrewAction", u"FileReloadEUCAction",
    u"FileReloadJISAction", u"FileReloadShiftJISAction", u"FileReloadKoreanAction", u"FileReloadThaiAction",
    u"FileReloadTurkishAction", u"FileReloadVietnameseAction", u"FileReloadWesternEuropeanAction",
};

// Separators and plain items have no action, and a null action matches no name, so the caller need
// not test for it.
bool IsPlaceholder(const TAction* action, StringView name) { return action && action->Name == name; }

} // namespace

TMenuItem* TWindowPopups::AddPopupItem(TMenuItem* parent, const String& caption, TAction* action)
{
    return AddMenuItem(*FParts.Form, parent, caption, action);
}

void TWindowPopups::AddActionItems(TPopupMenu* menu, std::initializer_list<const char16_t*> names)
{
    // A name of "-" becomes a separator without an action; any other name is looked up and its
    // item gets no caption of its own here.
    for (const char16_t* name : names)
        AddPopupItem(menu->Items(), StringView(name) == u"-" ? String(u"-") : String(), StringView(name) == u"-" ? nullptr : FParts.Action(name));
}

void TWindowPopups::Create()
{
    // Gives an item a click that posts its command instead of running it, so the work starts after
    // the menu has closed. The lambda outlives Create, so it copies the command and the name
    // pointer; the names are literals and stay valid.
    const auto deferred = [this](TMenuItem* item, TPopupItemCommand command, const char16_t* actionName = nullptr) {
        item->OnClick = [this, command, actionName](TMenuItem& sender) {
            // The customise commands preselect what the popup was opened on.
            if (actionName)
                if (TAction* action = FParts.Action(actionName))
                    action->ActionComponent = &sender;
            PostItemCommand(command);
        };
    };
    // The context menu itself was made with the window's parts; just its handler and button rule
    // are set here.
    FParts.PopupMenuControl->OnPopup = [this](TPopupMenu& sender) { PopupMenuPopup(sender); };
    FParts.PopupMenuControl->LeftButtonOnly = true;

    // One menu serves macros, plug-ins and external tools. It holds the items of all three, and
    // PopupMenu2Popup shows those that fit what it was opened on.
    FPopupMenu2 = FParts.Form->Make<TPopupMenu>();
    FPopupMenu2->Name = u"PopupMenu2";
    FPopupMenu2->OnPopup = [this](TPopupMenu&) { PopupMenu2Popup(); };
    TMenuItem* root = FPopupMenu2->Items();
    FItemMenu.MacrosEditPopupMenuItem = AddPopupItem(root, u"編集(&E)");
    deferred(FItemMenu.MacrosEditPopupMenuItem, TPopupItemCommand::MacrosEdit);
    FItemMenu.MacrosCustomizePopupMenuItem = AddPopupItem(root, u"カスタマイズ(&C)...");
    deferred(FItemMenu.MacrosCustomizePopupMenuItem, TPopupItemCommand::MacrosCustomize, u"MacrosCustomizeAction");
    FItemMenu.ToolsPluginPropPopupMenuItem = AddPopupItem(root, u"プロパティ(&P)...");
    deferred(FItemMenu.ToolsPluginPropPopupMenuItem, TPopupItemCommand::PluginProperties);
    FItemMenu.ToolsPluginCustomizePopupMenuItem = AddPopupItem(root, u"プラグインの設定(&C)...");
    deferred(FItemMenu.ToolsPluginCustomizePopupMenuItem, TPopupItemCommand::PluginsCustomize, u"ToolsPluginCustomizeAction");
    FItemMenu.ToolsToolPropPopupMenuItem = AddPopupItem(root, u"プロパティ(&P)...");
    deferred(FItemMenu.ToolsToolPropPopupMenuItem, TPopupItemCommand::ToolProperties);
    FItemMenu.ToolsToolCustomizePopupMenuItem = AddPopupItem(root, u"外部ツールの設定(&C)...");
    deferred(FItemMenu.ToolsToolCustomizePopupMenuItem, TPopupItemCommand::ToolsCustomize, u"ToolsToolCustomizeAction");
    AddPopupItem(root, u"-");
    FItemMenu.AssignKeyboardShortcutPopupMenuItem = AddPopupItem(root, u"キーボード ショートカットの割り当て(&A)...");
    deferred(FItemMenu.AssignKeyboardShortcutPopupMenuItem, TPopupItemCommand::AssignKeyboardShortcut);

    FFilePopupMenu = FParts.Form->Make<TPopupMenu>();
    FFilePopupMenu->Name = u"FilePopupMenu";
    FFilePopupMenu->Recursive = true; // over the menu that holds the entry
    FFilePopupMenu->OnPopup = [this](TPopupMenu&) { FilePopupMenuPopup(); };
    root = FFilePopupMenu->Items();
    FFileMenu.FileOpenPopupMenuItem = AddPopupItem(root, u"開く(&O)");
    deferred(FFileMenu.FileOpenPopupMenuItem, TPopupItemCommand::FileOpen);
    AddPopupItem(root, u"-");
    FFileMenu.FilePinToListPopupMenuItem = AddPopupItem(root, u"ピン留めする(&P)");
    // Pinning, unpinning and removing run at once, not deferred: they change the lists and then
    // have the parent menu closed or reopened themselves.
    FFileMenu.FilePinToListPopupMenuItem->OnClick = [this](TMenuItem&) { MoveFileEntry(true); };
    FFileMenu.FileUnpinFromListPopupMenuItem = AddPopupItem(root, u"ピン留めを外す(&U)");
    FFileMenu.FileUnpinFromListPopupMenuItem->OnClick = [this](TMenuItem&) { MoveFileEntry(false); };
    AddPopupItem(root, u"-");
    FFileMenu.FileRemovePopupMenuItem = AddPopupItem(root, u"削除(&R)");
    FFileMenu.FileRemovePopupMenuItem->OnClick = [this](TMenuItem&) { FileRemovePopupMenuItemClick(); };
    AddPopupItem(root, u"-");
    FFileMenu.FileOpenFromThisFolderPopupMenuItem = AddPopupItem(root, u"このフォルダーから開く(&F)...");
    deferred(FFileMenu.FileOpenFromThisFolderPopupMenuItem, TPopupItemCommand::FileOpenFromThisFolder);
    FFileMenu.FileOpenInExplorerPopupMenuItem = AddPopupItem(root, u"エクスプローラーで開く(&E)");
    deferred(FFileMenu.FileOpenInExplorerPopupMenuItem, TPopupItemCommand::FileOpenInExplorer);
    AddPopupItem(root, u"-");
    FFileMenu.FileCopyPathPopupMenuItem = AddPopupItem(root, u"パスのコピー(&A)");
    FFileMenu.FileCopyPathPopupMenuItem->OnClick = [this](TMenuItem&) { FileCopyPathPopupMenuItemClick(); };

    FFileReloadPopupMenu = FParts.Form->Make<TPopupMenu>();
    FFileReloadPopupMenu->Name = u"FileReloadPopupMenu";
    FFileReloadPopupMenu->LeftButtonOnly = true;
    // AddActionItems takes an initializer list, which an array cannot be passed as, so the same
    // steps are written out for the table.
    for (const char16_t* name : ReloadActions)
        AddPopupItem(FFileReloadPopupMenu->Items(), StringView(name) == u"-" ? String(u"-") : String(),
                     StringView(name) == u"-" ? nullptr : FParts.Action(name));
    // Running the parent menu's action refreshes the states of the items just before they are
    // seen. The line-ending and font menus do the same with theirs.
    FFileReloadPopupMenu->OnPopup = [this](TPopupMenu&) { RunAction(u"FileReloadAction"); };

    FFileLineEndingsPopupMenu = FParts.Form->Make<TPopupMenu>();
    FFileLineEndingsPopupMenu->Name = u"FileLineEndingsPopupMenu";
    FFileLineEndingsPopupMenu->LeftButtonOnly = true;
    AddActionItems(FFileLineEndingsPopupMenu, {u"FileLineEndingCRLFAction", u"FileLineEndingCRAction", u"FileLineEndingLFAction"});
    FFileLineEndingsPopupMenu->OnPopup = [this](TPopupMenu&) { RunAction(u"FileLineEndingsAction"); };

    FViewModesPopupMenu = FParts.Form->Make<TPopupMenu>();
    FViewModesPopupMenu->Name = u"ViewModesPopupMenu";
    FViewModesPopupMenu->LeftButtonOnly = true;
    // The one lasting item of this menu. The modes are inserted above it at each opening, and it
    // marks where the clearing stops.
    FViewModeCustomizePopupMenuItem = AddPopupItem(FViewModesPopupMenu->Items(), {}, FParts.Action(u"ViewModeCustomizeAction"));
    FViewModesPopupMenu->OnPopup = [this](TPopupMenu&) { ViewModesPopupMenuPopup(); };

    // Attached to controls: their items must not answer keys (the menu only shows them).
    FViewToolBarsPopupMenu = FParts.Form->Make<TPopupMenuEx>();
    FViewToolBarsPopupMenu->Name = u"ViewToolBarsPopupMenu";
    FViewToolBarsPopupMenu->LeftButtonOnly = true;
    AddActionItems(FViewToolBarsPopupMenu, {u"ViewStandardBarAction", u"ViewMacrosBarAction", u"ViewMarkersBarAction",
                                           u"ViewPluginsBarAction", u"ViewToolsBarAction"});
    // Index 4 is the fifth of the five items just added, the tools bar. It marks where the plug-in
    // band items begin, so adding or moving an entry in the list above means changing this number.
    FToolBarsMenu.ViewToolsBarPopupMenuItem = FViewToolBarsPopupMenu->Items()->Items(4);
    // This separator lasts until the first opening: ViewToolBarsPopupMenuPopup frees whatever
    // stands between the tools bar item and the titles item, and InsertPluginBandItems then ends
    // with a separator of its own.
    AddPopupItem(FViewToolBarsPopupMenu->Items(), u"-");
    FToolBarsMenu.ViewToolBarTitlesPopupMenuItem = AddPopupItem(FViewToolBarsPopupMenu->Items(), {}, FParts.Action(u"ViewToolBarTitlesAction"));
    AddActionItems(FViewToolBarsPopupMenu, {u"ViewLockToolBarsAction", u"-", u"ViewMacrosBarLabelsAction",
                                           u"ViewMarkersBarTextAction", u"-", u"ViewSmallIconsAction",
                                           u"ViewMediumIconsAction", u"ViewLargeIconsAction",
                                           u"ViewExtraLargeIconsAction", u"-"});
    AddPopupItem(FViewToolBarsPopupMenu->Items(), u"ツール バーのカスタマイズ(&C)...", FParts.Action(u"ViewToolBarCustomizeAction"));
    AddPopupItem(FViewToolBarsPopupMenu->Items(), u"-");
    // Left blank here; its action, caption and visibility depend on the bar the menu is opened on
    // and are set at each opening.
    FToolBarsMenu.ViewToolBarsCustomizePopupMenuItem = AddPopupItem(FViewToolBarsPopupMenu->Items(), u"");
    // Items without an action, the separators and the still blank customise item, do not check
    // themselves.
    for (int i = 0; i < FViewToolBarsPopupMenu->Items()->Count(); ++i)
        FViewToolBarsPopupMenu->Items()->Items(i)->AutoCheck = FViewToolBarsPopupMenu->Items()->Items(i)->Action() != nullptr;
    FViewToolBarsPopupMenu->OnPopup = [this](TPopupMenu&) { ViewToolBarsPopupMenuPopup(); };
    FParts.CoolBar->PopupMenu = FViewToolBarsPopupMenu;
    // Each bar gets the menu as well as the cool bar, so that the popup component tells which bar
    // was clicked. The casts give the differing bar types the one type a braced list needs.
    for (TToolBar* bar : {static_cast<TToolBar*>(FParts.MenuBar), static_cast<TToolBar*>(FParts.ToolBar(TWindowBar::Standard)),
                          static_cast<TToolBar*>(FParts.ToolBar(TWindowBar::Macros)), static_cast<TToolBar*>(FParts.ToolBar(TWindowBar::Markers)),
                          static_cast<TToolBar*>(FParts.ToolBar(TWindowBar::Plugins)), static_cast<TToolBar*>(FParts.ToolBar(TWindowBar::Tools))})
        bar->PopupMenu = FViewToolBarsPopupMenu;

    FViewFontPopupMenu = FParts.Form->Make<TPopupMenu>();
    FViewFontPopupMenu->Name = u"ViewFontPopupMenu";
    // The font actions are numbered from 1, ViewFont1Action to ViewFont16Action. ExpandPopupItems
    // builds the same names, so the two ranges must agree.
    for (int i = 1; i <= 16; ++i)
        AddPopupItem(FViewFontPopupMenu->Items(), {}, FParts.Action(Format(u"ViewFont%dAction", {i})));
    AddPopupItem(FViewFontPopupMenu->Items(), u"-");
    AddPopupItem(FViewFontPopupMenu->Items(), {}, FParts.Action(u"ViewFontCustomizeAction"));
    FViewFontPopupMenu->OnPopup = [this](TPopupMenu&) { RunAction(u"ViewFontAction"); };

    // Both scroll menus share the marker and options actions, so the state set for one shows in
    // the other; WindowScrollPopupMenuPopup therefore sets it afresh for the bar being opened.
    AddActionItems(FParts.WindowHorzPopupMenuControl,
                   {u"WindowScrollHere1Action", u"-", u"WindowScrollLeftEdgeAction", u"WindowScrollRightEdgeAction",
                    u"-", u"WindowScrollPageLeftAction", u"WindowScrollPageRightAction", u"-",
                    u"WindowScrollLeftAction", u"WindowScrollRightAction", u"-", u"WindowShowMarkersAction", u"-",
                    u"WindowScrollOptionsAction"});
    AddActionItems(FParts.WindowVertPopupMenuControl,
                   {u"WindowScrollHere2Action", u"-", u"WindowScrollTopAction", u"WindowScrollBottomAction", u"-",
                    u"WindowScrollPageUpAction", u"WindowScrollPageDownAction", u"-", u"WindowScrollUpAction",
                    u"WindowScrollDownAction", u"-", u"WindowShowMarkersAction", u"-", u"WindowScrollOptionsAction"});
    FParts.WindowHorzPopupMenuControl->OnPopup = [this](TPopupMenu&) { WindowScrollPopupMenuPopup(true); };
    FParts.WindowVertPopupMenuControl->OnPopup = [this](TPopupMenu&) { WindowScrollPopupMenuPopup(false); };
}

void TWindowPopups::RunAction(StringView name)
{
    // An unknown name is passed over without a message.
    if (TAction* action = FParts.Action(name))
        action->Execute();
}

// ---- The editor context menu

void TWindowPopups::PopupMenuPopup(TPopupMenu& sender)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TNotePad* editor = document && WindowDocuments ? WindowDocuments->NotePadOf(document) : nullptr;
    // Without a document nothing is refreshed or freed, and the menu keeps the items of its last
    // opening.
    if (!document)
        return;
    // The refreshes come first. The settings at the end of this method must override what they do
    // to the same actions.
    for (const char16_t* name : ContextMenuRefreshes)
        RunAction(name);
    // The entries of the last opening have to go before ExpandPopupItems inserts new ones, or each
    // opening would add another set.
    FreeGeneratedItems(sender.Items());

    // Everything remembered from the last opening is reset first, because without an editor the
    // block below does not fill it, and an old link or suggestion would otherwise be offered
    // again.
    FPopupLink = {};
    FPopupLinkFile.clear();
    FPopupLinkColor = NoLinkColor;
    FPopupSuggestions.clear();
    FSuggestStart = -1;
    FSuggestLength = 0;
    if (editor) {
        EditorLinkAt(*editor, FPopupLink, FPopupLinkFile, FPopupLinkColor);
        EditorSuggestions(*editor, FSuggestStart, FSuggestLength, FPopupSuggestions);
    }
    // Runs with an empty list too, and before the expansion, which takes its suggestions from the
    // action list and not from FPopupSuggestions.
    FItemActions().UpdateSuggestActions(FPopupSuggestions, FSuggestStart, FSuggestLength);

    ExpandPopupItems(sender.Items());

    const TProgramSettings* settings = FDoor.Settings();
    // Skips an action that is not in the list, so the rules below need no null checks.
    const auto set = [this](const char16_t* name, auto&& apply) {
        if (TAction* action = FParts.Action(name))
            apply(*action);
    };
    set(u"EditCopyLinkAction", [&](TAction& a) { a.SetEnabled(!FPopupLink.empty()); });
    set(u"EditOpenLinkAction", [&](TAction& a) { a.SetEnabled(!FPopupLink.empty()); });
    set(u"ViewAddRemoveMarkerAction", [&](TAction& a) { a.SetEnabled(editor && EditorTextLength(*editor) > 0); });
    // The placeholders give way to the entries generated after them. Their items stay in the menu,
    // hidden, so the next opening can find the places again.
    for (const char16_t* name : {u"FileRecentFileListAction", u"FileRecentClosedFileListAction", u"ViewModeListAction",
                                 u"ViewFontListAction", u"ToolsClipbrdListAction"})
        set(name, [](TAction& a) { a.SetVisible(false); });
    // With no settings at hand, multi-selection counts as on.
    const bool multi = !settings || settings->NotePadOptions.MultiSelectEnabled;
    for (const char16_t* name : MultiSelectionActions)
        set(name, [&](TAction& a) { a.SetVisible(multi); });
    set(u"EditSuggestAction", [&](TAction& a) {
        // When there are no suggestions the placeholder itself shows, greyed; when there are some,
        // it gives its place to them.
        a.SetEnabled(false);
        a.SetVisible(FPopupSuggestions.empty());
    });
    set(u"ToolsHTMLTidyAction", [](TAction& a) { a.SetVisible(MainState && MainState->TidyAvailable); });
    set(u"ToolsSQLFormatAction", [](TAction& a) { a.SetVisible(MainState && MainState->SqlFmtAvailable); });
    set(u"ToolsClipbrdAction", [&](TAction& a) { a.SetVisible(settings && settings->Options.ClipbrdEnabled); });
}

void TWindowPopups::FreeEditorMenuItems()
{
    // Empties the generated part without opening the menu; the next opening builds it again from
    // the placeholders.
    if (FParts.PopupMenuControl)
        FreeGeneratedItems(FParts.PopupMenuControl->Items());
}

void TWindowPopups::FreeGeneratedItems(TMenuItem* item)
{
    // Goes from the end because freeing an item moves the later ones down: after item 3 of 5 is
    // freed, the old item 4 is at 3, but the loop has gone on to 2. Submenus are emptied before
    // their own item is judged.
    for (int i = item->Count() - 1; i >= 0; --i) {
        TMenuItem* sub = item->Items(i);
        FreeGeneratedItems(sub);
        // The type is the mark of a generated item. Fixed items are kept, though their submenus
        // have been searched.
        if (dynamic_cast<TPopupMenuItem*>(sub))
            FParts.Form->FreeComponent(sub);
    }
}

TMenuItem* TWindowPopups::InsertGeneratedItem(TMenuItem* parent, int index, const String& caption, TAction* action)
{
    // Made as a TPopupMenuItem so that FreeGeneratedItems recognises it. An item of the plain type
    // would stay in the menu for good.
    TPopupMenuItem* item = FParts.Form->Make<TPopupMenuItem>();
    SetUpMenuItem(*item, caption, action);
    parent->Insert(index, item);
    return item;
}

int TWindowPopups::InsertFileEntries(TMenuItem* parent, int index, const std::vector<TFileMenuEntry>& entries)
{
    // The index is the item to insert after, and the result is the last item inserted: three
    // entries after a placeholder at 2 land at 3, 4 and 5, and 5 is returned. With no entries the
    // index comes back unchanged.
    for (const TFileMenuEntry& entry : entries) {
        TMenuItem* item = InsertGeneratedItem(parent, ++index, entry.Caption);
        // Starting at -1 puts the first entry of the new submenu at 0. The result is not needed,
        // since the submenu holds nothing else.
        if (entry.Kind == TFileMenuEntry::TKind::More)
            InsertFileEntries(item, -1, entry.Items);
        // Separators and submenus get no path and no click.
        if (entry.Kind != TFileMenuEntry::TKind::File)
            continue;
        item->SetHint(entry.Path);
        // Tag and HelpContext together identify the file: the command id tells the list, the tag
        // the position in it. The position holds until the list changes, which is why the menu is
        // closed and reopened after a pin or a removal.
        item->Tag = entry.Index;
        item->HelpContext = entry.CommandId;
        item->OnClick = [this](TMenuItem& sender) { FFileCommands.RecentFileItemClick(sender); };
    }
    return index;
}

void TWindowPopups::ExpandPopupItems(TMenuItem* item)
{
    const TProgramSettings* settings = FDoor.Settings();
    // Without settings the limit handed to the list builders is 0.
    const int maxRecent = settings ? settings->Options.MaxRecentFile : 0;
    // The count is read on each pass because the insertions below make the menu longer while it is
    // walked.
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* sub = item->Items(i);
        const TAction* action = sub->Action();
        if (IsPlaceholder(action, u"FileRecentFileListAction") && settings) {
            // Moving i to the last inserted entry keeps the loop from visiting the new entries one
            // by one.
            i = InsertFileEntries(item, i, RecentFileMenuEntries(settings->PinnedFileList, settings->RecentFileList, maxRecent));
        } else if (IsPlaceholder(action, u"FileRecentClosedFileListAction") && MainState) {
            i = InsertFileEntries(item, i, RecentClosedFileMenuEntries(MainState->RecentClosedFileList, maxRecent));
        } else if (IsPlaceholder(action, u"EditCopyLinkAction")) {
            // The caption is set even for an empty link; PopupMenuPopup then disables the item.
            sub->SetCaption(CopyLinkCaption(FPopupLink));
        } else if (IsPlaceholder(action, u"EditOpenLinkAction")) {
            sub->SetCaption(OpenLinkCaption(FPopupLink, FPopupLinkFile, FPopupLinkColor));
        } else if (IsPlaceholder(action, u"EditSuggestAction")) {
            // k numbers the suggestions from 1 for their captions and also tells whether there
            // were any. Ignore and Add follow just in that case, as they act on a misspelt word.
            int k = 0;
            for (int a = 0; a < FParts.ActionList->ActionCount(); ++a)
                if (auto* suggestion = dynamic_cast<TSuggestAction*>(FParts.ActionList->Actions(a)))
                    InsertGeneratedItem(item, ++i, SuggestionCaption(++k, suggestion->Caption()), suggestion);
            if (k > 0) {
                InsertGeneratedItem(item, ++i, {}, FParts.Action(u"EditSpellIgnoreAction"));
                InsertGeneratedItem(item, ++i, {}, FParts.Action(u"EditSpellAddAction"));
            }
        } else if (IsPlaceholder(action, u"ViewModeListAction")) {
            // The action runs first so that the mode actions collected below are up to date. The
            // font and clipboard branches do the same with theirs.
            RunAction(u"ViewModesAction");
            for (int a = 0; a < FParts.ActionList->ActionCount(); ++a)
                if (auto* mode = dynamic_cast<TModeAction*>(FParts.ActionList->Actions(a)))
                    InsertGeneratedItem(item, ++i, EscapeMenuCaption(mode->Caption()), mode);
        } else if (IsPlaceholder(action, u"ViewFontListAction")) {
            RunAction(u"ViewFontAction");
            for (int n = 1; n <= 16; ++n)
                InsertGeneratedItem(item, ++i, {}, FParts.Action(Format(u"ViewFont%dAction", {n})));
        } else if (IsPlaceholder(action, u"ToolsClipbrdListAction")) {
            RunAction(u"ToolsClipbrdAction");
            for (int n = 1; n <= 16; ++n)
                InsertGeneratedItem(item, ++i, {}, FParts.Action(Format(u"ToolsClipbrd%dAction", {n})));
        }
        // Goes down into submenus, where placeholders may stand as well. After an insertion, i
        // names the last new entry and not the placeholder.
        ExpandPopupItems(item->Items(i));
    }
}

String TWindowPopups::FileEntryPath(int commandId, int index) const
{
    const TProgramSettings* settings = FDoor.Settings();
    // An index outside the list gives an empty path, so an entry built before the list grew
    // shorter does no harm.
    const auto from = [index](const TStringList& list) { return index >= 0 && index < list.Count() ? list[index] : String(); };
    int32_t ignored = 0;
    // The command id decides which list the index belongs to; an id of none of the three lists
    // gives an empty path.
    switch (FileListOfCommandId(commandId, ignored)) {
    case TFileListKind::Recent: return settings ? from(settings->RecentFileList) : String();
    case TFileListKind::Pinned: return settings ? from(settings->PinnedFileList) : String();
    case TFileListKind::RecentClosed: return MainState ? from(MainState->RecentClosedFileList) : String();
    default: return {};
    }
}

void TWindowPopups::RepopupEditorMenu()
{
    ::EndMenu();
    // The messages are handled between ending the menu and posting the request, so the old menu
    // can finish closing. Posting, not calling, lets the click handler that led here return before
    // the menu opens again.
    Application().ProcessMessages();
    ::PostMessageW(FParts.Form->Handle(), VM_POPUPEDITORMENU, 0, 0);
}

void TWindowPopups::PopupEditorMenuAgain()
{
    // Opens at the point of the last showing, so after a pin or a removal the menu does not jump
    // to where the mouse is now.
    FParts.PopupMenuControl->Popup(FParts.PopupMenuControl->PopupPoint.X, FParts.PopupMenuControl->PopupPoint.Y);
}

void TWindowPopups::ReopenMenuBarMenu(TToolButton* button)
{
    if (!button || !FParts.MenuBar->HandleAllocated())
        return;
    // The button's bounds are relative to the bar, as the coordinates of a button message are, so
    // they need no conversion. The presses are posted and take effect after the present handler
    // has returned.
    const TRect r = button->BoundsRect();
    const LPARAM at = MAKELPARAM(r.Left, r.Top);
    ::PostMessageW(FParts.MenuBar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(FParts.MenuBar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
}

// ---- Menus of menu entries

void TWindowPopups::ShowMenuItemPopup(TMenuItem& item)
{
    auto* marker = dynamic_cast<TMarkerMenuItem*>(&item);
    const TAction* action = item.Action();
    TPopupMenu* menu = nullptr;
    TComponent* component = nullptr;
    // Selects the menu and the component its handlers will look for: the button of a marker, the
    // action of a macro, plug-in or tool, or the menu item itself for a file, whose list and
    // position are kept in the item.
    switch (MenuItemPopupOf(marker != nullptr, action != nullptr, action ? action->HelpContext : 0, item.HelpContext)) {
    case TMenuItemPopup::Marker:
        menu = FMarkerMenu().PopupMenu();
        component = marker->Button();
        break;
    case TMenuItemPopup::Item:
        menu = FPopupMenu2;
        // The item hands out its action as const, but a popup component is not const, hence the
        // cast.
        component = const_cast<TAction*>(action);
        break;
    case TMenuItemPopup::File:
        menu = FFilePopupMenu;
        component = &item;
        break;
    case TMenuItemPopup::None: break;
    }
    // An entry without a menu of its own leaves both pointers null and ends here.
    if (!menu || !component)
        return;
    menu->SetPopupComponent(component);
    // The entry's menu is still tracked: this one nests in it for this one showing.
    const bool recursive = std::exchange(menu->Recursive, true);
    // The old value goes back on both ways out. Left true, the menu would open as a nested one in
    // later uses too; the file menu had true already and keeps it.
    try {
        PopupAtCursor(*menu);
    } catch (...) {
        menu->Recursive = recursive;
        throw;
    }
    menu->Recursive = recursive;
}

void TWindowPopups::PopupAtCursor(TPopupMenu& menu)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    menu.Popup(cursor.x, cursor.y);
}

// ---- Deferred commands

void TWindowPopups::PostItemCommand(TPopupItemCommand command)
{
    ::EndMenu();
    // Lets the menu finish closing before the command is posted. The message carries a number and
    // nothing else; what it applies to stays behind as the popup component of the menu.
    Application().ProcessMessages();
    ::PostMessageW(FParts.Form->Handle(), VM_POPUPITEMCOMMAND, static_cast<WPARAM>(command), 0);
}

void TWindowPopups::RunItemCommand(TPopupItemCommand command)
{
    // A command without a case here does nothing. The others read the popup component again and
    // check its type, so a command that arrives when the menu holds something else is dropped.
    switch (command) {
    case TPopupItemCommand::MacrosEdit: MacrosEditPopupMenuItemClick2(); break;
    case TPopupItemCommand::AssignKeyboardShortcut: AssignKeyboardShortcutPopupMenuItemClick2(); break;
    case TPopupItemCommand::FileOpen:
        if (const auto* entry = dynamic_cast<const TMenuItem*>(FFilePopupMenu->PopupComponent()))
            FFileCommands.OpenRecentFile(entry->Tag, entry->HelpContext);
        break;
    case TPopupItemCommand::FileOpenFromThisFolder: OpenFromFolderOf(FilePopupPath()); break;
    case TPopupItemCommand::FileOpenInExplorer: ShowInExplorer(FilePopupPath()); break;
    case TPopupItemCommand::PluginProperties:
        if (const auto* plugin = dynamic_cast<const TPluginAction*>(FPopupMenu2->PopupComponent()))
            if (IWindowPlugins* plugins = WindowServices().Plugins; plugins && FParts.Form->HandleAllocated())
                plugins->ShowProperties(plugin->Index, FParts.Form->Handle());
        break;
    case TPopupItemCommand::ToolProperties:
        if (const auto* tool = dynamic_cast<const TToolAction*>(FPopupMenu2->PopupComponent()))
            FDoor.EditToolProperties(tool->Index);
        break;
    default: break;
    }
}

// Gives the customise dialog the entry to preselect, or -1 for none. Macros get -1 here, as just
// plug-ins and tools are matched.
int TWindowPopups::ItemToSelect(const TAction& customize) const
{
    const TComponent* from = customize.ActionComponent;
    const auto* item = dynamic_cast<const TDynamicAction*>(FPopupMenu2->PopupComponent());
    if (!from || !item)
        return -1;
    // Both tests are needed. The sender shows that the command came from this menu's item, and the
    // kind shows that the entry belongs to the list being customised.
    const bool plugin = from == FItemMenu.ToolsPluginCustomizePopupMenuItem && item->Kind() == TDynamicKind::Plugins;
    const bool tool = from == FItemMenu.ToolsToolCustomizePopupMenuItem && item->Kind() == TDynamicKind::Tools;
    // The command id counts up from the base of its kind: were the base 100, an id of 103 would
    // select position 3.
    return plugin || tool ? item->HelpContext - DynamicKindInfo(item->Kind()).Base : -1;
}

void TWindowPopups::MacrosEditPopupMenuItemClick2()
{
    const auto* macro = dynamic_cast<const TMacroAction*>(FPopupMenu2->PopupComponent());
    TEditorForm* document = FServices.GetActiveEditor();
    // The macro must still be the popup component when the posted command arrives, and a document
    // must be active.
    if (!macro || !document)
        return;
    // Checked first, so that a macro file that has gone is reported by its path and not passed on
    // to be opened.
    if (FileExistsSafe(macro->FileName)) {
        if (Main)
            Main->ProcessCommandLineArg(&FServices, macro->FileName, TFileEncoding::feNone, -1, -1);
    } else {
        ShowPathNotFound(macro->FileName);
    }
    // Done whether the file was opened or reported missing.
    if (WindowDocuments)
        WindowDocuments->UpdateChildActions(document);
}

void TWindowPopups::AssignKeyboardShortcutPopupMenuItemClick2()
{
    const auto* action = dynamic_cast<const TAction*>(FPopupMenu2->PopupComponent());
    if (!action)
        return;
    int index = -1;
    // Opens the options on the keyboard page, with the command's category and its short hint to
    // find it by. The index that GetCategoryTitle fills in is not needed.
    FDoor.ExecuteOptions({u"KeyboardTabSheet", GetCategoryTitle(action->Category, index), GetShortHint(action->Hint())});
}

void TWindowPopups::PopupMenu2Popup()
{
    // A menu opened on a tool bar button has the button as its component. It is replaced by the
    // button's action, because the type tests below and the deferred commands later all look for
    // an action.
    if (auto* button = dynamic_cast<TToolButton*>(FPopupMenu2->PopupComponent()))
        FPopupMenu2->SetPopupComponent(button->Action());
    TComponent* component = FPopupMenu2->PopupComponent();
    const bool macro = dynamic_cast<TMacroAction*>(component) != nullptr;
    const auto* plugin = dynamic_cast<TPluginAction*>(component);
    const bool tool = dynamic_cast<TToolAction*>(component) != nullptr;
    // At most one group shows, as the component has one type. If it is none of the three, just the
    // keyboard shortcut item is left.
    FItemMenu.MacrosEditPopupMenuItem->SetVisible(macro);
    FItemMenu.MacrosCustomizePopupMenuItem->SetVisible(macro);
    FItemMenu.ToolsPluginPropPopupMenuItem->SetVisible(plugin != nullptr);
    FItemMenu.ToolsPluginCustomizePopupMenuItem->SetVisible(plugin != nullptr);
    FItemMenu.ToolsToolPropPopupMenuItem->SetVisible(tool);
    FItemMenu.ToolsToolCustomizePopupMenuItem->SetVisible(tool);
    FItemMenu.AssignKeyboardShortcutPopupMenuItem->SetVisible(true);
    IWindowPlugins* plugins = WindowServices().Plugins;
    // The order of the conditions matters: plugin and plugins are tested before they are used, and
    // the plug-in is asked about its properties last.
    FItemMenu.ToolsPluginPropPopupMenuItem->SetEnabled(plugin && plugins && FParts.Form->HandleAllocated() &&
                                                       plugins->HasProperties(plugin->Index, FParts.Form->Handle()));
}

// ---- Recent and pinned file entries

void TWindowPopups::FilePopupMenuPopup()
{
    // Relies on the component being a file entry's own menu item, as ShowMenuItemPopup sets it;
    // for anything else the items keep their last state.
    auto* entry = dynamic_cast<TMenuItem*>(FFilePopupMenu->PopupComponent());
    if (!entry)
        return;
    const int id = entry->HelpContext;
    for (TMenuItem* item : {FFileMenu.FileOpenPopupMenuItem, FFileMenu.FileRemovePopupMenuItem, FFileMenu.FileOpenFromThisFolderPopupMenuItem,
                            FFileMenu.FileOpenInExplorerPopupMenuItem, FFileMenu.FileCopyPathPopupMenuItem})
        item->SetEnabled(true);
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(id, ignored);
    // Pinning applies to a recent file and unpinning to a pinned one. For an entry of the recently
    // closed list both are off, since MoveFileEntry would refuse it.
    FFileMenu.FilePinToListPopupMenuItem->SetEnabled(kind == TFileListKind::Recent);
    FFileMenu.FileUnpinFromListPopupMenuItem->SetEnabled(kind == TFileListKind::Pinned);
    // The shortcuts are copied at each opening, so a changed key assignment shows the next time.
    if (const TAction* a = FParts.Action(u"FileOpenInExplorerAction"))
        FFileMenu.FileOpenInExplorerPopupMenuItem->SetShortCut(a->ShortCut());
    if (const TAction* a = FParts.Action(u"FileCopyPathAction"))
        FFileMenu.FileCopyPathPopupMenuItem->SetShortCut(a->ShortCut());
}

String TWindowPopups::FilePopupPath() const
{
    const auto* entry = dynamic_cast<const TMenuItem*>(FFilePopupMenu->PopupComponent());
    if (!entry)
        return {};
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(entry->HelpContext, ignored);
    // The recently closed list is left out here, although FileEntryPath could resolve it, so
    // folder, Explorer and copy commands get an empty path for such an entry.
    if (kind != TFileListKind::Recent && kind != TFileListKind::Pinned)
        return {};
    return FileEntryPath(entry->HelpContext, entry->Tag);
}

void TWindowPopups::MoveFileEntry(bool pin)
{
    auto* entry = dynamic_cast<TMenuItem*>(FFilePopupMenu->PopupComponent());
    TProgramSettings* settings = FDoor.Settings();
    if (!entry || !settings)
        return;
    // The direction decides which list gives and which takes, so one body serves both commands.
    TStringList& from = pin ? settings->RecentFileList : settings->PinnedFileList;
    TStringList& to = pin ? settings->PinnedFileList : settings->RecentFileList;
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(entry->HelpContext, ignored);
    // The entry must come from the giving list, and its position must still lie in it, as the list
    // may have changed since the menu was built.
    if (kind != (pin ? TFileListKind::Recent : TFileListKind::Pinned) || entry->Tag < 0 || entry->Tag >= from.Count())
        return;
    // A copy of the path, taken before the entry is deleted. With recent files A, B, C, pinning
    // tag 1 puts B at the head of the pinned list and leaves A, C.
    const String path = from[entry->Tag];
    to.Insert(0, path);
    from.Delete(entry->Tag);
    // The tags of the entries on screen no longer match the list, so the menu has to be built
    // again before another entry is used.
    ShowFileEntryMenuAgain(entry);
}

void TWindowPopups::FileRemovePopupMenuItemClick()
{
    auto* entry = dynamic_cast<TMenuItem*>(FFilePopupMenu->PopupComponent());
    TProgramSettings* settings = FDoor.Settings();
    if (!entry || !settings)
        return;
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(entry->HelpContext, ignored);
    const int tag = entry->Tag;
    // The position is checked against the list the entry came from. An entry of another list, or a
    // position out of range, changes nothing and leaves the menu open.
    if (kind == TFileListKind::Recent && tag >= 0 && tag < settings->RecentFileList.Count())
        settings->RecentFileList.Delete(tag);
    else if (kind == TFileListKind::Pinned && tag >= 0 && tag < settings->PinnedFileList.Count())
        settings->PinnedFileList.Delete(tag);
    else
        return;
    ShowFileEntryMenuAgain(entry);
}

void TWindowPopups::ShowFileEntryMenuAgain(TMenuItem* entry)
{
    // The entry's own menu tells which one to bring back: the editor context menu, or else the
    // first menu of the menu bar. A bar without buttons passes null, which ReopenMenuBarMenu
    // ignores.
    if (entry->GetParentMenu() == FParts.PopupMenuControl)
        RepopupEditorMenu();
    else
        ReopenMenuBarMenu(FParts.MenuBar->ButtonCount() > 0 ? FParts.MenuBar->Buttons(0) : nullptr);
}

void TWindowPopups::FileCopyPathPopupMenuItemClick()
{
    ::EndMenu();
    Application().ProcessMessages();
    // An empty path leaves the clipboard as it is, so what was copied before is not lost.
    if (const String path = FilePopupPath(); !path.empty())
        (void)SetClipboardText(path, false, false);
}

void TWindowPopups::OpenFromFolderOf(const String& path)
{
    const String folder = ExtractFilePath(path);
    // Checked before the dialog opens, so that a folder that has gone is reported and the dialog
    // does not start somewhere else.
    if (!DirectoryExistsSafe(folder)) {
        ShowPathNotFound(folder);
        return;
    }
    // Passes the folder to the open command through a field, because an action takes no arguments.
    // It is cleared on both ways out, or the next ordinary Open would start in this folder as
    // well.
    FOpenInitialDir = folder;
    try {
        RunAction(u"FileOpenAction");
    } catch (...) {
        FOpenInitialDir.clear();
        throw;
    }
    FOpenInitialDir.clear();
}

void TWindowPopups::ShowInExplorer(const String& path) { OpenInExplorer(path); }

void TWindowPopups::ShowPathNotFound(const String& path)
{
    Application().MessageBox(Format(PathNotFoundFormat, {path}), u"Vesk", MB_OK | MB_ICONWARNING);
}

// ---- Drop-downs and bars

void TWindowPopups::ViewModesPopupMenuPopup()
{
    // Without a document there is no mode to check, and the menu stays as it was.
    if (!FServices.GetActiveEditor())
        return;
    Application().ProcessMessages();
    TMenuItem* root = FViewModesPopupMenu->Items();
    // Frees everything above the customise item, the old separator included. Testing the count
    // first ends the loop even if the customise item were not there.
    while (root->Count() > 0 && root->Items(0) != FViewModeCustomizePopupMenuItem)
        FParts.Form->FreeComponent(root->Items(0));
    // The separator goes in first at 0 and the modes then push it down: with modes A and B the
    // menu reads A, B, separator, customise.
    if (ModeItems().Count() > 0)
        InsertGeneratedItem(root, 0, u"-");
    const String modeName = DocumentModeName(FServices.GetActiveEditor());
    int k = 0;
    for (int a = 0; a < FParts.ActionList->ActionCount(); ++a)
        if (auto* mode = dynamic_cast<TModeAction*>(FParts.ActionList->Actions(a))) {
            // The mode is matched by caption, so two modes with the same caption would both be
            // checked. An action without a mode is unchecked.
            mode->SetChecked(mode->Mode && mode->Mode->Mode().Caption() == modeName);
            InsertGeneratedItem(root, k++, EscapeMenuCaption(mode->Caption()), mode);
        }
}

void TWindowPopups::UpdateToolBarActions()
{
    // The actions are enabled before their check marks are set; names not in the list are passed
    // over.
    for (const char16_t* name : {u"ViewStandardBarAction", u"ViewMacrosBarAction", u"ViewMarkersBarAction",
                                 u"ViewPluginsBarAction", u"ViewToolsBarAction", u"ViewToolBarTitlesAction",
                                 u"ViewLockToolBarsAction", u"ViewMacrosBarLabelsAction", u"ViewMarkersBarTextAction",
                                 u"ViewSmallIconsAction", u"ViewMediumIconsAction", u"ViewLargeIconsAction",
                                 u"ViewExtraLargeIconsAction", u"ViewToolBarCustomizeAction"})
        if (TAction* action = FParts.Action(name))
            action->SetEnabled(true);
    const auto check = [this](const char16_t* name, bool checked) {
        if (TAction* action = FParts.Action(name))
            action->SetChecked(checked);
    };
    const auto bandShown = [this](TToolBar* bar) {
        // The band is found by the control it holds, since its index says nothing about the bar. A
        // bar in no band counts as hidden.
        for (int i = 0; i < FParts.CoolBar->BandCount(); ++i)
            if (FParts.CoolBar->Bands(i).Control() == bar)
                return FParts.CoolBar->Bands(i).Visible();
        return false;
    };
    check(u"ViewStandardBarAction", bandShown(FParts.ToolBar(TWindowBar::Standard)));
    check(u"ViewMacrosBarAction", bandShown(FParts.ToolBar(TWindowBar::Macros)));
    check(u"ViewMarkersBarAction", bandShown(FParts.ToolBar(TWindowBar::Markers)));
    check(u"ViewPluginsBarAction", bandShown(FParts.ToolBar(TWindowBar::Plugins)));
    check(u"ViewToolsBarAction", bandShown(FParts.ToolBar(TWindowBar::Tools)));
    check(u"ViewToolBarTitlesAction", FDoor.BarSettings().ToolBarTitles);
    check(u"ViewMacrosBarLabelsAction", FParts.ToolBar(TWindowBar::Macros)->ShowCaptions());
    check(u"ViewMarkersBarTextAction", FParts.ToolBar(TWindowBar::Markers)->ShowCaptions());
    const char16_t* sizes[] = {u"ViewSmallIconsAction", u"ViewMediumIconsAction", u"ViewLargeIconsAction",
                               u"ViewExtraLargeIconsAction"};
    // The size is an index into the names above, 0 to 3: a size of 2 checks the large icons and
    // clears the other three.
    for (int i = 0; i < 4; ++i)
        check(sizes[i], FDoor.BarSettings().ToolBarSize == i);

}

void TWindowPopups::ViewToolBarsPopupMenuPopup()
{
    Application().ProcessMessages();
    // The check marks are renewed at each opening, so a bar shown or hidden by other means is
    // still reported rightly.
    UpdateToolBarActions();

    TComponent* component = FViewToolBarsPopupMenu->PopupComponent();
    // Stays null for the menu bar, the standard bar and the cool bar itself, which have no list to
    // customise. A click on a macro button counts as one on the macro bar.
    const char16_t* customize = nullptr;
    if (component == FParts.ToolBar(TWindowBar::Macros) || dynamic_cast<TMacroToolButton*>(component))
        customize = u"MacrosCustomizeAction";
    else if (component == FParts.ToolBar(TWindowBar::Markers))
        customize = u"ViewMarkerCustomizeAction";
    else if (component == FParts.ToolBar(TWindowBar::Plugins))
        customize = u"ToolsPluginCustomizeAction";
    else if (component == FParts.ToolBar(TWindowBar::Tools))
        customize = u"ToolsToolCustomizeAction";
    TAction* customizeAction = customize ? FParts.Action(customize) : nullptr;
    // The action is set before the caption below, so the caption with the dots is the one that
    // stands. A null action takes off the one of the last opening, and the item is hidden.
    FToolBarsMenu.ViewToolBarsCustomizePopupMenuItem->SetAction(customizeAction);
    FToolBarsMenu.ViewToolBarsCustomizePopupMenuItem->SetVisible(customizeAction != nullptr);
    if (customizeAction)
        FToolBarsMenu.ViewToolBarsCustomizePopupMenuItem->SetCaption(Format(u"%s...", {GetShortHint(customizeAction->Hint())}));

    // The plug-in bands' items stand between the bar items and the titles item, rebuilt each time.
    TMenuItem* root = FViewToolBarsPopupMenu->Items();
    const int after = root->IndexOf(FToolBarsMenu.ViewToolsBarPopupMenuItem);
    // Relies on the titles item standing somewhere after the tools bar item. If it were moved
    // above or removed, the loop would not find its end.
    while (root->Items(after + 1) != FToolBarsMenu.ViewToolBarTitlesPopupMenuItem)
        FParts.Form->FreeComponent(root->Items(after + 1));
    InsertPluginBandItems(root, after + 1);
}

std::vector<TMenuItem*> TWindowPopups::InsertPluginBandItems(TMenuItem* parent, int index)
{
    std::vector<TMenuItem*> made;
    // Each band goes in at the same index and pushes the earlier ones down, so the last band comes
    // out on top: A, B and C inserted at 5 end as C at 5, B at 6 and A at 7.
    for (const TPluginBandItem& band : FPluginBandItems) {
        TMenuItem* item = InsertGeneratedItem(parent, index, Format(u"%s %s", {EscapeMenuCaption(band.Text), String(u"バー")}));
        item->AutoCheck = true;
        item->SetChecked(band.Visible);
        // The tag is what the click hands on to name the band; the caption is just for show.
        item->Tag = band.Tag;
        item->OnClick = [this](TMenuItem& sender) {
            if (OnTogglePluginBand)
                OnTogglePluginBand(sender.Tag);
        };
        made.push_back(item);
    }
    // Placed after all the bands: for three bands from index 5, at 8. It is made even when there
    // are none, so the bar items stay apart from the titles item.
    TMenuItem* line = InsertGeneratedItem(parent, index + static_cast<int>(made.size()), u"-");
    line->SetHint(u" ");
    made.push_back(line);
    // The items come back in the order they were made, the separator last. The next opening of the
    // tool bars menu frees those it holds, so the pointers must not be kept beyond that.
    return made;
}

void TWindowPopups::WindowScrollPopupMenuPopup(bool horizontal)
{
    TPopupMenu* menu = horizontal ? FParts.WindowHorzPopupMenuControl : FParts.WindowVertPopupMenuControl;
    bool vertical = false, usable = true;
    // Tells whether the menu was opened on an editor's scroll bar, and if so fills in the writing
    // direction and whether the bar can scroll.
    const bool editor = EditorScrollBarState(menu->PopupComponent(), horizontal, vertical, usable);
    if (editor) {
        const TProgramSettings* settings = FDoor.Settings();
        TAction* markers = FParts.Action(u"WindowShowMarkersAction");
        TAction* options = FParts.Action(u"WindowScrollOptionsAction");
        // The bar along the lines carries the markers: the horizontal one in vertical writing.
        const bool carries = horizontal == vertical;
        markers->SetEnabled(true);
        // Without settings the markers count as shown.
        markers->SetChecked(!settings || settings->NotePadOptions.ShowScrollBarMarkers);
        markers->SetVisible(carries);
        options->SetEnabled(true);
        options->SetVisible(carries);
    }
    const char16_t* horz[] = {u"WindowScrollHere1Action", u"WindowScrollLeftEdgeAction", u"WindowScrollRightEdgeAction",
                              u"WindowScrollPageLeftAction", u"WindowScrollPageRightAction", u"WindowScrollLeftAction",
                              u"WindowScrollRightAction"};
    const char16_t* vert[] = {u"WindowScrollHere2Action", u"WindowScrollTopAction", u"WindowScrollBottomAction",
                              u"WindowScrollPageUpAction", u"WindowScrollPageDownAction", u"WindowScrollUpAction",
                              u"WindowScrollDownAction"};
    // A scroll bar that cannot scroll has its commands greyed. For a component that is no editor's
    // bar nothing is known, so they stay enabled.
    for (const char16_t* name : horizontal ? horz : vert)
        if (TAction* action = FParts.Action(name))
            action->SetEnabled(!editor || usable);
    // The position is kept as the menu opens, in screen coordinates. By the time an item is chosen
    // the mouse has moved to that item, so the spot that was clicked could not be read then.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    FScrollHerePoint = {cursor.x, cursor.y};
}
