// TChildForm: the window's popup menus. The editor context menu is rebuilt each time it opens from
// the document's state (numbered file lists, link captions, suggestions, modes, fonts, clipboard
// slots); the others hold fixed items refreshed as they open. Items that open dialogs or change
// menus post their command and run once the menu loop has ended.
#include "app/window/ChildForm.h"

#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FileHelpers.h"
#include "app/shell/MainState.h"
#include "app/window/ActionTable.h"
#include "app/window/ChildFormHost.h"
#include "app/window/DynamicActions.h"
#include "app/window/EditorCalls.h"
#include "app/window/ItemButtons.h"
#include "app/window/PopupRules.h"
#include "app/window/ViewDocumentOps.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowMessages.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/Path.h"
#include "app/settings/ModeItems.h"
#include "app/common/TextHelpers.h"
#include "editor/input/Clipboard.h"
#include "editor/view/FileReference.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PopupMenuEx.h"
#include "ui/controls/ToolBarEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/CoolBar.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/ShortCuts.h"
#include "framework/ToolBar.h"

#include <shellapi.h>

#include <algorithm>
#include <memory>

// Builds the window's popup menus once and ties each to a handler that brings it up to date as it
// opens. PopupComponent tells what a menu was opened on; the opening handlers read it to choose
// and check items, and many click handlers read it again to find their target. Items made for one
// opening are TPopupMenuItem objects, which is how the next opening finds and frees them, while
// fixed items are plain TMenuItem objects. File entries carry their list in HelpContext and their
// position in Tag. Work done elsewhere goes through function hooks that are tested before the
// call.
String OptionsStartPage;
// This and KeyboardStartCommand hold a value only while AssignKeyboardShortcutPopupMenuItemClick2
// has the options open; it clears both afterwards, also on an exception.
String KeyboardStartCategory;
String KeyboardStartCommand;

namespace {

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

// A null action is not a placeholder, so separators and items with only a caption pass through
// ExpandPopupItems unchanged.
bool IsPlaceholder(const TAction* action, StringView name) { return action && action->Name == name; }

} // namespace

// Makes a plain TMenuItem, so FreeGeneratedItems leaves it in place. Use InsertGeneratedItem for
// an item that must vanish at the next opening.
TMenuItem* TChildForm::AddPopupItem(TMenuItem* parent, const String& caption, TAction* action)
{
    TMenuItem* item = Make<TMenuItem>();
    SetUpMenuItem(*item, caption, action);
    parent->Add(item);
    return item;
}

// A dash gives a separator without an action; any other name gives an item with an empty caption
// and the action of that name.
void TChildForm::AddActionItems(TPopupMenu* menu, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        AddPopupItem(menu->Items(), StringView(name) == u"-" ? String(u"-") : String(), StringView(name) == u"-" ? nullptr : Action(name));
}

// Runs once per window. PopupMenuControl, the two scroll bar menus, CoolBar, the tool bars and
// Memo must exist before the call, since they are used here without a test. Several items are kept
// in members because the opening handlers show, hide or check them, or use them as fixed points
// for inserting others.
void TChildForm::CreatePopupMenus()
{
    // Makes a click that only posts its command; the work follows in RunPopupItemCommand. The
    // closure outlives this call, so command and actionName are captured by value, and actionName
    // has to point at text that lasts, as the literals below do.
    const auto deferred = [this](TMenuItem* item, TPopupItemCommand command, const char16_t* actionName = nullptr) {
        item->OnClick = [this, command, actionName](TMenuItem& sender) {
            // The customise commands preselect what the popup was opened on.
            if (actionName)
                if (TAction* action = Action(actionName))
                    action->ActionComponent = &sender;
            PostPopupItemCommand(command);
        };
    };
    PopupMenuControl->OnPopup = [this](TPopupMenu& sender) { PopupMenuPopup(sender); };
    PopupMenuControl->LeftButtonOnly = true;

    PopupMenu2 = Make<TPopupMenu>();
    PopupMenu2->Name = u"PopupMenu2";
    PopupMenu2->OnPopup = [this](TPopupMenu&) { PopupMenu2Popup(); };
    TMenuItem* root = PopupMenu2->Items();
    MacrosEditPopupMenuItem = AddPopupItem(root, u"編集(&E)");
    deferred(MacrosEditPopupMenuItem, TPopupItemCommand::MacrosEdit);
    MacrosCustomizePopupMenuItem = AddPopupItem(root, u"カスタマイズ(&C)...");
    deferred(MacrosCustomizePopupMenuItem, TPopupItemCommand::MacrosCustomize, u"MacrosCustomizeAction");
    ToolsPluginPropPopupMenuItem = AddPopupItem(root, u"プロパティ(&P)...");
    deferred(ToolsPluginPropPopupMenuItem, TPopupItemCommand::PluginProperties);
    ToolsPluginCustomizePopupMenuItem = AddPopupItem(root, u"プラグインの設定(&C)...");
    deferred(ToolsPluginCustomizePopupMenuItem, TPopupItemCommand::PluginsCustomize, u"ToolsPluginCustomizeAction");
    ToolsToolPropPopupMenuItem = AddPopupItem(root, u"プロパティ(&P)...");
    deferred(ToolsToolPropPopupMenuItem, TPopupItemCommand::ToolProperties);
    ToolsToolCustomizePopupMenuItem = AddPopupItem(root, u"外部ツールの設定(&C)...");
    deferred(ToolsToolCustomizePopupMenuItem, TPopupItemCommand::ToolsCustomize, u"ToolsToolCustomizeAction");
    AddPopupItem(root, u"-");
    AssignKeyboardShortcutPopupMenuItem = AddPopupItem(root, u"キーボード ショートカットの割り当て(&A)...");
    deferred(AssignKeyboardShortcutPopupMenuItem, TPopupItemCommand::AssignKeyboardShortcut);

    FilePopupMenu = Make<TPopupMenu>();
    FilePopupMenu->Name = u"FilePopupMenu";
    FilePopupMenu->Recursive = true; // over the menu that holds the entry
    FilePopupMenu->OnPopup = [this](TPopupMenu&) { FilePopupMenuPopup(); };
    root = FilePopupMenu->Items();
    FileOpenPopupMenuItem = AddPopupItem(root, u"開く(&O)");
    deferred(FileOpenPopupMenuItem, TPopupItemCommand::FileOpen);
    AddPopupItem(root, u"-");
    FilePinToListPopupMenuItem = AddPopupItem(root, u"ピン留めする(&P)");
    // Pinning, unpinning and removing work straight from the click, because they only edit a list
    // and then bring the changed menu up again through ShowFileEntryMenuAgain.
    FilePinToListPopupMenuItem->OnClick = [this](TMenuItem&) { FilePinToListPopupMenuItemClick(); };
    FileUnpinFromListPopupMenuItem = AddPopupItem(root, u"ピン留めを外す(&U)");
    FileUnpinFromListPopupMenuItem->OnClick = [this](TMenuItem&) { FileUnpinFromListPopupMenuItemClick(); };
    AddPopupItem(root, u"-");
    FileRemovePopupMenuItem = AddPopupItem(root, u"削除(&R)");
    FileRemovePopupMenuItem->OnClick = [this](TMenuItem&) { FileRemovePopupMenuItemClick(); };
    AddPopupItem(root, u"-");
    FileOpenFromThisFolderPopupMenuItem = AddPopupItem(root, u"このフォルダーから開く(&F)...");
    deferred(FileOpenFromThisFolderPopupMenuItem, TPopupItemCommand::FileOpenFromThisFolder);
    FileOpenInExplorerPopupMenuItem = AddPopupItem(root, u"エクスプローラーで開く(&E)");
    deferred(FileOpenInExplorerPopupMenuItem, TPopupItemCommand::FileOpenInExplorer);
    AddPopupItem(root, u"-");
    FileCopyPathPopupMenuItem = AddPopupItem(root, u"パスのコピー(&A)");
    FileCopyPathPopupMenuItem->OnClick = [this](TMenuItem&) { FileCopyPathPopupMenuItemClick(); };

    FileReloadPopupMenu = Make<TPopupMenu>();
    FileReloadPopupMenu->Name = u"FileReloadPopupMenu";
    FileReloadPopupMenu->LeftButtonOnly = true;
    for (const char16_t* name : ReloadActions)
        AddPopupItem(FileReloadPopupMenu->Items(), StringView(name) == u"-" ? String(u"-") : String(),
                     StringView(name) == u"-" ? nullptr : Action(name));
    // Runs the parent command as the menu opens, so the states of the items are refreshed before
    // they are shown.
    FileReloadPopupMenu->OnPopup = [this](TPopupMenu&) { RunAction(u"FileReloadAction"); };

    FileLineEndingsPopupMenu = Make<TPopupMenu>();
    FileLineEndingsPopupMenu->Name = u"FileLineEndingsPopupMenu";
    FileLineEndingsPopupMenu->LeftButtonOnly = true;
    AddActionItems(FileLineEndingsPopupMenu, {u"FileLineEndingCRLFAction", u"FileLineEndingCRAction", u"FileLineEndingLFAction"});
    FileLineEndingsPopupMenu->OnPopup = [this](TPopupMenu&) { RunAction(u"FileLineEndingsAction"); };

    ViewModesPopupMenu = Make<TPopupMenu>();
    ViewModesPopupMenu->Name = u"ViewModesPopupMenu";
    ViewModesPopupMenu->LeftButtonOnly = true;
    // Stays the last item and marks the end of the generated ones: ViewModesPopupMenuPopup frees
    // and inserts whatever stands before it.
    ViewModeCustomizePopupMenuItem = AddPopupItem(ViewModesPopupMenu->Items(), {}, Action(u"ViewModeCustomizeAction"));
    ViewModesPopupMenu->OnPopup = [this](TPopupMenu&) { ViewModesPopupMenuPopup(); };

    // Attached to controls: their items must not answer keys (the menu only shows them).
    ViewToolBarsPopupMenu = Make<TPopupMenuEx>();
    ViewToolBarsPopupMenu->Name = u"ViewToolBarsPopupMenu";
    ViewToolBarsPopupMenu->LeftButtonOnly = true;
    AddActionItems(ViewToolBarsPopupMenu, {u"ViewStandardBarAction", u"ViewMacrosBarAction", u"ViewMarkersBarAction",
                                           u"ViewPluginsBarAction", u"ViewToolsBarAction"});
    // Index 4 is the fifth name in the list above, ViewToolsBarAction. This item and the titles
    // item added below enclose the plug-in band items, so a change to the order of the names must
    // change the index too.
    ViewToolsBarPopupMenuItem = ViewToolBarsPopupMenu->Items()->Items(4);
    AddPopupItem(ViewToolBarsPopupMenu->Items(), u"-");
    ViewToolBarTitlesPopupMenuItem = AddPopupItem(ViewToolBarsPopupMenu->Items(), {}, Action(u"ViewToolBarTitlesAction"));
    AddActionItems(ViewToolBarsPopupMenu, {u"ViewLockToolBarsAction", u"-", u"ViewMacrosBarLabelsAction",
                                           u"ViewMarkersBarTextAction", u"-", u"ViewSmallIconsAction",
                                           u"ViewMediumIconsAction", u"ViewLargeIconsAction",
                                           u"ViewExtraLargeIconsAction", u"-"});
    AddPopupItem(ViewToolBarsPopupMenu->Items(), u"ツール バーのカスタマイズ(&C)...", Action(u"ViewToolBarCustomizeAction"));
    AddPopupItem(ViewToolBarsPopupMenu->Items(), u"-");
    // Has neither caption nor action yet; ViewToolBarsPopupMenuPopup supplies both according to
    // the bar that was clicked, or hides the item.
    ViewToolBarsCustomizePopupMenuItem = AddPopupItem(ViewToolBarsPopupMenu->Items(), u"");
    // Only items with an action check themselves. Separators and the customise item just added
    // have none at this point and get false.
    for (int i = 0; i < ViewToolBarsPopupMenu->Items()->Count(); ++i)
        ViewToolBarsPopupMenu->Items()->Items(i)->AutoCheck = ViewToolBarsPopupMenu->Items()->Items(i)->Action() != nullptr;
    ViewToolBarsPopupMenu->OnPopup = [this](TPopupMenu&) { ViewToolBarsPopupMenuPopup(); };
    // The bars share one menu with the cool bar, so PopupComponent is what later tells them apart.
    CoolBar->PopupMenu = ViewToolBarsPopupMenu;
    for (TToolBar* bar : {static_cast<TToolBar*>(MenuBar), static_cast<TToolBar*>(StandardBar),
                          static_cast<TToolBar*>(MacrosBar), static_cast<TToolBar*>(MarkersBar),
                          static_cast<TToolBar*>(PluginsBar), static_cast<TToolBar*>(ToolsBar)})
        bar->PopupMenu = ViewToolBarsPopupMenu;

    CreateMarkersBarPopupMenu();
    CreateTabPopupMenu();

    ViewOutputBarPopupMenu = Make<TPopupMenuEx>();
    ViewOutputBarPopupMenu->Name = u"ViewOutputBarPopupMenu";
    root = ViewOutputBarPopupMenu->Items();
    // The editing items of an edit box: those the output bar does not offer stay hidden.
    const struct {
        const char16_t* Caption;
        const char16_t* Key;
        bool Visible;
    } outputItems[] = {{u"元に戻す(&U)", u"Ctrl+Z", false}, {u"やり直し(&R)", u"Ctrl+Y", false}, {u"-", u"", false},
                       {u"切り取り(&T)", u"Ctrl+X", false}, {u"コピー(&C)", u"Ctrl+C", true},
                       {u"貼り付け(&P)", u"Ctrl+V", true}, {u"削除(&D)", u"Del", false}};
    for (const auto& o : outputItems) {
        TMenuItem* item = AddPopupItem(root, o.Caption);
        item->SetShortCut(TextToShortCut(o.Key));
        item->SetVisible(o.Visible);
    }
    // The hidden items count too: undo is 0, redo 1, the separator 2, cut 3, copy 4 and paste 5.
    // Inserting a row into the table above shifts both indexes used here.
    root->Items(4)->OnClick = [this](TMenuItem&) { Memo->CopyToClipboard(); };
    root->Items(5)->OnClick = [this](TMenuItem&) { OutputBarPaste(); };
    AddPopupItem(root, u"-");
    AddPopupItem(root, u"すべてクリア(&L)")->OnClick = [this](TMenuItem&) { Memo->SetText(u""); };
    AddPopupItem(root, u"-");
    TMenuItem* selectAll = AddPopupItem(root, u"すべて選択(&A)");
    selectAll->SetShortCut(TextToShortCut(u"Ctrl+A"));
    selectAll->OnClick = [this](TMenuItem&) { Memo->SelectAll(); };
    AddPopupItem(root, u"-");
    AddPopupItem(root, u"ファイルへ移動(&G)")->OnClick = [this](TMenuItem&) { ViewOutputBarGoToFilePopupMenuItemClick(); };
    Memo->PopupMenu = ViewOutputBarPopupMenu;

    ViewFontPopupMenu = Make<TPopupMenu>();
    ViewFontPopupMenu->Name = u"ViewFontPopupMenu";
    // Covers ViewFont1Action to ViewFont16Action. ExpandPopupItems uses the same range for the
    // font list in the context menu, so the two limits belong together.
    for (int i = 1; i <= 16; ++i)
        AddPopupItem(ViewFontPopupMenu->Items(), {}, Action(Format(u"ViewFont%dAction", {i})));
    AddPopupItem(ViewFontPopupMenu->Items(), u"-");
    AddPopupItem(ViewFontPopupMenu->Items(), {}, Action(u"ViewFontCustomizeAction"));
    ViewFontPopupMenu->OnPopup = [this](TPopupMenu&) { RunAction(u"ViewFontAction"); };

    // The two scroll bar menus have separate scroll commands but share WindowShowMarkersAction and
    // WindowScrollOptionsAction. The state of those two therefore depends on the menu opened last
    // and is set again in WindowScrollPopupMenuPopup.
    AddActionItems(WindowHorzPopupMenuControl,
                   {u"WindowScrollHere1Action", u"-", u"WindowScrollLeftEdgeAction", u"WindowScrollRightEdgeAction",
                    u"-", u"WindowScrollPageLeftAction", u"WindowScrollPageRightAction", u"-",
                    u"WindowScrollLeftAction", u"WindowScrollRightAction", u"-", u"WindowShowMarkersAction", u"-",
                    u"WindowScrollOptionsAction"});
    AddActionItems(WindowVertPopupMenuControl,
                   {u"WindowScrollHere2Action", u"-", u"WindowScrollTopAction", u"WindowScrollBottomAction", u"-",
                    u"WindowScrollPageUpAction", u"WindowScrollPageDownAction", u"-", u"WindowScrollUpAction",
                    u"WindowScrollDownAction", u"-", u"WindowShowMarkersAction", u"-", u"WindowScrollOptionsAction"});
    WindowHorzPopupMenuControl->OnPopup = [this](TPopupMenu&) { WindowScrollPopupMenuPopup(true); };
    WindowVertPopupMenuControl->OnPopup = [this](TPopupMenu&) { WindowScrollPopupMenuPopup(false); };
}

// Does nothing when the window has no action of that name, so callers need not test first.
void TChildForm::RunAction(StringView name)
{
    if (TAction* action = Action(name))
        action->Execute();
}

// ---- The editor context menu

void TChildForm::PopupMenuPopup(TPopupMenu& sender)
{
    // The order below matters: refresh the commands, drop the old generated items, look up the
    // link and the suggestions, update the suggestion actions, and only then expand the menu,
    // which reads all of these. Without an active document nothing is touched.
    TEditorForm* document = GetActiveEditor();
    TNotePad* editor = document && WindowDocuments ? WindowDocuments->NotePadOf(document) : nullptr;
    if (!document)
        return;
    for (const char16_t* name : ContextMenuRefreshes)
        RunAction(name);
    // The old items go before the suggestion actions are updated, because some of them are bound
    // to those actions.
    FreeGeneratedItems(sender.Items());

    // Clears what the last opening found, so a click away from links and misspelled words leaves
    // an empty link and no suggestions. A SuggestStart of -1 goes with a length of 0 as the state
    // without a word.
    PopupLink = {};
    PopupLinkFile.clear();
    PopupLinkColor = NoLinkColor;
    PopupSuggestions.clear();
    SuggestStart = -1;
    SuggestLength = 0;
    if (editor) {
        EditorLinkAt(*editor, PopupLink, PopupLinkFile, PopupLinkColor);
        EditorSuggestions(*editor, SuggestStart, SuggestLength, PopupSuggestions);
    }
    // Must come before ExpandPopupItems, which finds the suggestions by searching ActionList for
    // TSuggestAction objects.
    UpdateSuggestActions(PopupSuggestions);

    ExpandPopupItems(sender.Items());

    const TProgramSettings* settings = Settings();
    // Leaves out names for which the window has no action, so the calls below need no test of
    // their own.
    const auto set = [this](const char16_t* name, auto&& apply) {
        if (TAction* action = Action(name))
            apply(*action);
    };
    set(u"EditCopyLinkAction", [&](TAction& a) { a.SetEnabled(!PopupLink.empty()); });
    set(u"EditOpenLinkAction", [&](TAction& a) { a.SetEnabled(!PopupLink.empty()); });
    set(u"ViewAddRemoveMarkerAction", [&](TAction& a) { a.SetEnabled(editor && EditorTextLength(*editor) > 0); });
    // Hides the placeholders only after their lists have been inserted behind them. They stay in
    // the menu, since the next opening needs them again to know where the lists belong.
    for (const char16_t* name : {u"FileRecentFileListAction", u"FileRecentClosedFileListAction", u"ViewModeListAction",
                                 u"ViewFontListAction", u"ToolsClipbrdListAction"})
        set(name, [](TAction& a) { a.SetVisible(false); });
    // Missing settings count as multi-selection being on, here as in the marker menu.
    const bool multi = !settings || settings->NotePadOptions.MultiSelectEnabled;
    for (const char16_t* name : MultiSelectionActions)
        set(name, [&](TAction& a) { a.SetVisible(multi); });
    set(u"EditSuggestAction", [&](TAction& a) {
        // The placeholder itself is shown, greyed out, when there are no suggestions; otherwise
        // the generated items take its place.
        a.SetEnabled(false);
        a.SetVisible(PopupSuggestions.empty());
    });
    set(u"ToolsHTMLTidyAction", [](TAction& a) { a.SetVisible(MainState && MainState->TidyAvailable); });
    set(u"ToolsSQLFormatAction", [](TAction& a) { a.SetVisible(MainState && MainState->SqlFmtAvailable); });
    set(u"ToolsClipbrdAction", [&](TAction& a) { a.SetVisible(settings && settings->Options.ClipbrdEnabled); });
}

// Goes through submenus as well and frees an item's children before the item. Counting down keeps
// the remaining indexes right: with generated items at 3 and 4, freeing 4 first leaves 3 where it
// was, while counting up would move 4 to 3 and skip it.
void TChildForm::FreeGeneratedItems(TMenuItem* item)
{
    for (int i = item->Count() - 1; i >= 0; --i) {
        TMenuItem* sub = item->Items(i);
        FreeGeneratedItems(sub);
        if (dynamic_cast<TPopupMenuItem*>(sub))
            FreeComponent(sub);
    }
}

// The TPopupMenuItem type is the mark that lets FreeGeneratedItems remove the item later. The
// index is the place the new item takes, and items from there on move down by one.
TMenuItem* TChildForm::InsertGeneratedItem(TMenuItem* parent, int index, const String& caption, TAction* action)
{
    TPopupMenuItem* item = Make<TPopupMenuItem>();
    SetUpMenuItem(*item, caption, action);
    parent->Insert(index, item);
    return item;
}

// Inserts behind the given index and returns the index of the last item inserted. Three entries
// behind index 5 land at 6, 7 and 8, and the result is 8; with no entries the result is 5 again,
// so the caller can go on from it in both cases.
int TChildForm::InsertFileEntries(TMenuItem* parent, int index, const std::vector<TFileMenuEntry>& entries)
{
    for (const TFileMenuEntry& entry : entries) {
        TMenuItem* item = InsertGeneratedItem(parent, ++index, entry.Caption);
        // The submenu is still empty, so -1 makes its first entry land at 0. The inner result is
        // dropped because the submenu takes only one place in the outer menu.
        if (entry.Kind == TFileMenuEntry::TKind::More)
            InsertFileEntries(item, -1, entry.Items);
        if (entry.Kind != TFileMenuEntry::TKind::File)
            continue;
        // Tag is the position in the list and HelpContext the command id that names the list.
        // FileEntryPath and the entry's own popup menu need both to find the file again, so they
        // are valid only until that list changes.
        item->SetHint(entry.Path);
        item->Tag = entry.Index;
        item->HelpContext = entry.CommandId;
        item->OnClick = [this](TMenuItem& sender) { RecentFileItemClick(sender); };
    }
    return index;
}

// Walks the menu and inserts the current lists behind their placeholders, moving i along so that
// the new items are not visited as placeholders. Count is read again on each pass because the menu
// grows during the walk. The generated items of the last opening must be gone already, or the
// lists would appear twice.
void TChildForm::ExpandPopupItems(TMenuItem* item)
{
    const TProgramSettings* settings = Settings();
    const int maxRecent = settings ? settings->Options.MaxRecentFile : 0;
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* sub = item->Items(i);
        const TAction* action = sub->Action();
        if (IsPlaceholder(action, u"FileRecentFileListAction") && settings) {
            i = InsertFileEntries(item, i, RecentFileMenuEntries(settings->PinnedFileList, settings->RecentFileList, maxRecent));
        } else if (IsPlaceholder(action, u"FileRecentClosedFileListAction") && MainState) {
            i = InsertFileEntries(item, i, RecentClosedFileMenuEntries(MainState->RecentClosedFileList, maxRecent));
        } else if (IsPlaceholder(action, u"EditCopyLinkAction")) {
            sub->SetCaption(CopyLinkCaption(PopupLink));
        } else if (IsPlaceholder(action, u"EditOpenLinkAction")) {
            sub->SetCaption(OpenLinkCaption(PopupLink, PopupLinkFile, PopupLinkColor));
        } else if (IsPlaceholder(action, u"EditSuggestAction")) {
            // Numbers the suggestions apart from their place in the menu: the first one found gets
            // 1, wherever the placeholder stands.
            int k = 0;
            for (int a = 0; a < ActionList->ActionCount(); ++a)
                if (auto* suggestion = dynamic_cast<TSuggestAction*>(ActionList->Actions(a)))
                    InsertGeneratedItem(item, ++i, SuggestionCaption(++k, suggestion->Caption()), suggestion);
            // Ignoring and adding a word are offered only when at least one suggestion was
            // inserted.
            if (k > 0) {
                InsertGeneratedItem(item, ++i, {}, Action(u"EditSpellIgnoreAction"));
                InsertGeneratedItem(item, ++i, {}, Action(u"EditSpellAddAction"));
            }
        } else if (IsPlaceholder(action, u"ViewModeListAction")) {
            // Runs before the search, so the mode actions are refreshed before they are read from
            // ActionList.
            RunAction(u"ViewModesAction");
            for (int a = 0; a < ActionList->ActionCount(); ++a)
                if (auto* mode = dynamic_cast<TModeAction*>(ActionList->Actions(a)))
                    InsertGeneratedItem(item, ++i, EscapeMenuCaption(mode->Caption()), mode);
        } else if (IsPlaceholder(action, u"ViewFontListAction")) {
            RunAction(u"ViewFontAction");
            for (int n = 1; n <= 16; ++n)
                InsertGeneratedItem(item, ++i, {}, Action(Format(u"ViewFont%dAction", {n})));
        } else if (IsPlaceholder(action, u"ToolsClipbrdListAction")) {
            RunAction(u"ToolsClipbrdAction");
            for (int n = 1; n <= 16; ++n)
                InsertGeneratedItem(item, ++i, {}, Action(Format(u"ToolsClipbrd%dAction", {n})));
        }
        // After a list was inserted, i stands on its last item, so the descent starts there;
        // otherwise it is the item just examined. A placeholder at 2 with three entries leaves i
        // at 5, and the loop goes on with 6.
        ExpandPopupItems(item->Items(i));
    }
}

// Finds the path behind a file entry from its command id and position. An unknown id, missing
// settings or state, or an index outside the list gives an empty string, so a position that no
// longer exists does not read past the end.
String TChildForm::FileEntryPath(int commandId, int index) const
{
    const TProgramSettings* settings = ChildFormHost ? &ChildFormHost->Settings() : nullptr;
    const auto from = [index](const TStringList& list) { return index >= 0 && index < list.Count() ? list[index] : String(); };
    int32_t ignored = 0;
    switch (FileListOfCommandId(commandId, ignored)) {
    case TFileListKind::Recent: return settings ? from(settings->RecentFileList) : String();
    case TFileListKind::Pinned: return settings ? from(settings->PinnedFileList) : String();
    case TFileListKind::RecentClosed: return MainState ? from(MainState->RecentClosedFileList) : String();
    default: return {};
    }
}

void TChildForm::RepopupEditorMenu()
{
    ::EndMenu();
    // EndMenu asks the open menu to close; handling the waiting messages here lets that happen
    // before the request for a new popup is queued.
    Application().ProcessMessages();
    ::PostMessageW(Handle(), VM_POPUPEDITORMENU, 0, 0);
}

// Opens at the stored point of the last popup, so the rebuilt menu appears where the old one was
// rather than at the mouse.
void TChildForm::VMPopupEditorMenu()
{
    PopupMenuControl->Popup(PopupMenuControl->PopupPoint.X, PopupMenuControl->PopupPoint.Y);
}

// Imitates mouse presses at the top left corner of the button, in the coordinates of the menu bar.
// They are posted, not sent, so they are handled after the current click has returned. Nothing
// happens without a button or before the bar has a window handle.
void TChildForm::ReopenMenuBarMenu(TToolButton* button)
{
    if (!button || !MenuBar->HandleAllocated())
        return;
    const TRect r = button->BoundsRect();
    const LPARAM at = MAKELPARAM(r.Left, r.Top);
    ::PostMessageW(MenuBar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(MenuBar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
}

// ---- Deferred commands

void TChildForm::PostPopupItemCommand(TPopupItemCommand command)
{
    ::EndMenu();
    // Gives the menu the chance to close before the command is queued. The command travels as the
    // message's WPARAM, so nothing has to be kept in memory for it.
    Application().ProcessMessages();
    ::PostMessageW(Handle(), VM_POPUPITEMCOMMAND, static_cast<WPARAM>(command), 0);
}

// By now the popup is closed, and the message holds no target. The methods called here read
// PopupComponent again, which still names what the menu was last opened on.
void TChildForm::RunPopupItemCommand(TPopupItemCommand command)
{
    switch (command) {
    case TPopupItemCommand::MacrosEdit: MacrosEditPopupMenuItemClick2(); break;
    case TPopupItemCommand::AssignKeyboardShortcut: AssignKeyboardShortcutPopupMenuItemClick2(); break;
    case TPopupItemCommand::FileOpen: FileOpenPopupMenuItemClick2(); break;
    case TPopupItemCommand::FileOpenFromThisFolder: FileOpenFromThisFolderPopupMenuItemClick2(); break;
    case TPopupItemCommand::FileOpenInExplorer: FileOpenInExplorerPopupMenuItemClick2(); break;
    case TPopupItemCommand::PluginProperties:
    case TPopupItemCommand::ToolProperties:
        // The plug-in and tool properties come with the plug-in host and the tool runner.
        if (OnItemPropertiesCommand)
            OnItemPropertiesCommand(command, PopupMenu2->PopupComponent);
        break;
    default: break;
    }
}

// The cast works for a tool bar button as well, because PopupMenu2Popup has already replaced the
// button by its action.
void TChildForm::MacrosEditPopupMenuItemClick2()
{
    const auto* macro = dynamic_cast<const TMacroAction*>(PopupMenu2->PopupComponent);
    TEditorForm* document = GetActiveEditor();
    if (!macro || !document)
        return;
    if (FileExistsSafe(macro->FileName)) {
        if (Main)
            Main->ProcessCommandLineArg(this, macro->FileName, TFileEncoding::feNone, -1, -1);
    } else {
        ShowPathNotFound(macro->FileName);
    }
    // Runs whether the macro file was opened or reported as missing.
    if (WindowDocuments)
        WindowDocuments->UpdateChildActions(document);
}

void TChildForm::AssignKeyboardShortcutPopupMenuItemClick2()
{
    const auto* action = dynamic_cast<const TAction*>(PopupMenu2->PopupComponent);
    if (!action)
        return;
    // Only receives the second result of GetCategoryTitle; the value is not used here.
    int index = -1;
    OptionsStartPage = u"KeyboardTabSheet";
    KeyboardStartCategory = GetCategoryTitle(action->Category, index);
    KeyboardStartCommand = GetShortHint(action->Hint());
    // Both texts are cleared on either way out. Left in place, they would make a later, ordinary
    // opening of the options start on this command.
    try {
        ExecuteOptions(false);
    } catch (...) {
        KeyboardStartCategory.clear();
        KeyboardStartCommand.clear();
        throw;
    }
    KeyboardStartCategory.clear();
    KeyboardStartCommand.clear();
}

void TChildForm::PopupMenu2Popup()
{
    // Puts the button's action in its place, so the tests below and the click handlers treat a
    // button and a menu item alike.
    if (auto* button = dynamic_cast<TToolButton*>(PopupMenu2->PopupComponent))
        PopupMenu2->PopupComponent = button->Action();
    TComponent* component = PopupMenu2->PopupComponent;
    const bool macro = dynamic_cast<TMacroAction*>(component) != nullptr;
    const auto* plugin = dynamic_cast<TPluginAction*>(component);
    const bool tool = dynamic_cast<TToolAction*>(component) != nullptr;
    MacrosEditPopupMenuItem->SetVisible(macro);
    MacrosCustomizePopupMenuItem->SetVisible(macro);
    ToolsPluginPropPopupMenuItem->SetVisible(plugin != nullptr);
    ToolsPluginCustomizePopupMenuItem->SetVisible(plugin != nullptr);
    ToolsToolPropPopupMenuItem->SetVisible(tool);
    ToolsToolCustomizePopupMenuItem->SetVisible(tool);
    AssignKeyboardShortcutPopupMenuItem->SetVisible(true);
    // Needs a plug-in, a hook that is set, and a yes from that hook; the item is greyed out if one
    // of them is missing.
    ToolsPluginPropPopupMenuItem->SetEnabled(plugin && PluginHasProperties && PluginHasProperties(*plugin));
}

// ---- Recent and pinned file entries

void TChildForm::FilePopupMenuPopup()
{
    // The popup opens over an entry of another menu, and that entry is the component. If it is not
    // a menu item, the states of the last opening remain.
    auto* entry = dynamic_cast<TMenuItem*>(FilePopupMenu->PopupComponent);
    if (!entry)
        return;
    const int id = entry->HelpContext;
    for (TMenuItem* item : {FileOpenPopupMenuItem, FileRemovePopupMenuItem, FileOpenFromThisFolderPopupMenuItem,
                            FileOpenInExplorerPopupMenuItem, FileCopyPathPopupMenuItem})
        item->SetEnabled(true);
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(id, ignored);
    // Pinning is for the recent list and unpinning for the pinned list, so an entry of the
    // recently closed list has both disabled.
    FilePinToListPopupMenuItem->SetEnabled(kind == TFileListKind::Recent);
    FileUnpinFromListPopupMenuItem->SetEnabled(kind == TFileListKind::Pinned);
    // These items have no action of their own, so the keys are copied from the matching commands
    // on each opening and follow a changed key assignment.
    if (const TAction* a = Action(u"FileOpenInExplorerAction"))
        FileOpenInExplorerPopupMenuItem->SetShortCut(a->ShortCut());
    if (const TAction* a = Action(u"FileCopyPathAction"))
        FileCopyPathPopupMenuItem->SetShortCut(a->ShortCut());
}

// Yields a path only for recent and pinned entries. An entry of the recently closed list gives an
// empty string here, although FileEntryPath can look that list up.
String TChildForm::FilePopupPath() const
{
    const auto* entry = dynamic_cast<const TMenuItem*>(FilePopupMenu->PopupComponent);
    if (!entry)
        return {};
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(entry->HelpContext, ignored);
    if (kind != TFileListKind::Recent && kind != TFileListKind::Pinned)
        return {};
    return FileEntryPath(entry->HelpContext, entry->Tag);
}

// Moves the entry to the top of the other list. With recent files A, B, C and pinned file P,
// pinning the entry with Tag 1 gives A, C and B, P.
void TChildForm::MoveFileEntry(bool pin)
{
    auto* entry = dynamic_cast<TMenuItem*>(FilePopupMenu->PopupComponent);
    TProgramSettings* settings = Settings();
    if (!entry || !settings)
        return;
    TStringList& from = pin ? settings->RecentFileList : settings->PinnedFileList;
    TStringList& to = pin ? settings->PinnedFileList : settings->RecentFileList;
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(entry->HelpContext, ignored);
    // The entry must belong to the source list and its position must still exist there; otherwise
    // neither list changes and the menu is not reopened.
    if (kind != (pin ? TFileListKind::Recent : TFileListKind::Pinned) || entry->Tag < 0 || entry->Tag >= from.Count())
        return;
    const String path = from[entry->Tag];
    to.Insert(0, path);
    from.Delete(entry->Tag);
    // The positions stored in the open menu no longer match the lists, so the menu has to be built
    // again.
    ShowFileEntryMenuAgain(entry);
}

void TChildForm::FilePinToListPopupMenuItemClick() { MoveFileEntry(true); }
void TChildForm::FileUnpinFromListPopupMenuItemClick() { MoveFileEntry(false); }

// Deletes only from the recent and pinned lists, after testing the position. For other entries it
// returns early, and the menu is not reopened.
void TChildForm::FileRemovePopupMenuItemClick()
{
    auto* entry = dynamic_cast<TMenuItem*>(FilePopupMenu->PopupComponent);
    TProgramSettings* settings = Settings();
    if (!entry || !settings)
        return;
    int32_t ignored = 0;
    const TFileListKind kind = FileListOfCommandId(entry->HelpContext, ignored);
    const int tag = entry->Tag;
    if (kind == TFileListKind::Recent && tag >= 0 && tag < settings->RecentFileList.Count())
        settings->RecentFileList.Delete(tag);
    else if (kind == TFileListKind::Pinned && tag >= 0 && tag < settings->PinnedFileList.Count())
        settings->PinnedFileList.Delete(tag);
    else
        return;
    ShowFileEntryMenuAgain(entry);
}

// An entry in the context menu brings that menu back; any other entry is taken to be in the menu
// of the first menu bar button. The entry must still exist at this point, because rebuilding the
// context menu frees it.
void TChildForm::ShowFileEntryMenuAgain(TMenuItem* entry)
{
    if (entry->GetParentMenu() == PopupMenuControl)
        RepopupEditorMenu();
    else
        ReopenMenuBarMenu(MenuBar->ButtonCount() > 0 ? MenuBar->Buttons(0) : nullptr);
}

void TChildForm::FileCopyPathPopupMenuItemClick()
{
    ::EndMenu();
    // Lets the menu close before the clipboard is written. The path is looked up only afterwards,
    // from the entry still held in PopupComponent.
    Application().ProcessMessages();
    if (const String path = FilePopupPath(); !path.empty())
        (void)SetClipboardText(path, false, false);
}

// Hands on the position and the command id rather than the path, so OpenRecentFile can tell which
// list the entry came from.
void TChildForm::FileOpenPopupMenuItemClick2()
{
    if (const auto* entry = dynamic_cast<const TMenuItem*>(FilePopupMenu->PopupComponent))
        OpenRecentFile(entry->Tag, entry->HelpContext);
}

void TChildForm::FileOpenFromThisFolderPopupMenuItemClick2() { OpenFromFolderOf(FilePopupPath()); }

void TChildForm::FileOpenInExplorerPopupMenuItemClick2() { ShowInExplorer(FilePopupPath()); }

void TChildForm::OpenFromFolderOf(const String& path)
{
    const String folder = ExtractFilePath(path);
    if (!DirectoryExistsSafe(folder)) {
        ShowPathNotFound(folder);
        return;
    }
    // The folder applies only while this one command runs. It is cleared on both ways out, so that
    // a later open command does not start in it.
    OpenInitialDir = folder;
    try {
        RunAction(u"FileOpenAction");
    } catch (...) {
        OpenInitialDir.clear();
        throw;
    }
    OpenInitialDir.clear();
}

void TChildForm::ShowInExplorer(const String& path)
{
    if (!FileExistsSafe(path)) {
        ShowPathNotFound(path);
        return;
    }
    if (!DirectoryExistsSafe(ExtractFilePath(path)))
        return;
    wchar_t explorer[MAX_PATH]{};
    ::ExpandEnvironmentStringsW(L"%WinDir%\\explorer.exe", explorer, MAX_PATH);
    // The quotes keep a path with blanks together: C:\My Files\a.txt becomes /select,"C:\My
    // Files\a.txt", which makes Explorer open the folder with the file selected.
    const String parameters = u"/select,\"" + path + u"\"";
    ::ShellExecuteW(nullptr, nullptr, explorer, reinterpret_cast<const wchar_t*>(parameters.c_str()),
                    reinterpret_cast<const wchar_t*>(path.c_str()), SW_SHOW);
}

void TChildForm::ShowPathNotFound(const String& path)
{
    Application().MessageBox(Format(PathNotFoundFormat, {path}), u"Vesk", MB_OK | MB_ICONWARNING);
}

// ---- Drop-downs and bars

void TChildForm::ViewModesPopupMenuPopup()
{
    if (!GetActiveEditor())
        return;
    Application().ProcessMessages();
    TMenuItem* root = ViewModesPopupMenu->Items();
    // Removes everything before the customise item, the old separator included. That item must
    // stay in the menu, since reaching it ends the loop on a filled menu.
    while (root->Count() > 0 && root->Items(0) != ViewModeCustomizePopupMenuItem)
        FreeComponent(root->Items(0));
    // The separator goes in first at 0, and the modes then go in at 0, 1 and so on, pushing it
    // down. Two modes give mode, mode, separator, customise.
    if (ModeItems().Count() > 0)
        InsertGeneratedItem(root, 0, u"-");
    const String modeName = DocumentModeName(GetActiveEditor());
    int k = 0;
    for (int a = 0; a < ActionList->ActionCount(); ++a)
        if (auto* mode = dynamic_cast<TModeAction*>(ActionList->Actions(a))) {
            // Modes are compared by caption with the mode of the active document; an action
            // without a mode object stays unchecked.
            mode->SetChecked(mode->Mode && mode->Mode->Mode().Caption() == modeName);
            InsertGeneratedItem(root, k++, EscapeMenuCaption(mode->Caption()), mode);
        }
}

void TChildForm::ViewToolBarsPopupMenuPopup()
{
    Application().ProcessMessages();
    // Enables these commands first, whatever state they were left in; the checks are then set one
    // by one below.
    for (const char16_t* name : {u"ViewStandardBarAction", u"ViewMacrosBarAction", u"ViewMarkersBarAction",
                                 u"ViewPluginsBarAction", u"ViewToolsBarAction", u"ViewToolBarTitlesAction",
                                 u"ViewLockToolBarsAction", u"ViewMacrosBarLabelsAction", u"ViewMarkersBarTextAction",
                                 u"ViewSmallIconsAction", u"ViewMediumIconsAction", u"ViewLargeIconsAction",
                                 u"ViewExtraLargeIconsAction", u"ViewToolBarCustomizeAction"})
        if (TAction* action = Action(name))
            action->SetEnabled(true);
    const auto check = [this](const char16_t* name, bool checked) {
        if (TAction* action = Action(name))
            action->SetChecked(checked);
    };
    // Whether a bar is shown is read from its band in the cool bar, so a bar without a band counts
    // as hidden.
    const auto bandShown = [this](TToolBar* bar) {
        for (int i = 0; i < CoolBar->BandCount(); ++i)
            if (CoolBar->Bands(i).Control() == bar)
                return CoolBar->Bands(i).Visible();
        return false;
    };
    check(u"ViewStandardBarAction", bandShown(StandardBar));
    check(u"ViewMacrosBarAction", bandShown(MacrosBar));
    check(u"ViewMarkersBarAction", bandShown(MarkersBar));
    check(u"ViewPluginsBarAction", bandShown(PluginsBar));
    check(u"ViewToolsBarAction", bandShown(ToolsBar));
    check(u"ViewToolBarTitlesAction", Bars.ToolBarTitles);
    check(u"ViewMacrosBarLabelsAction", MacrosBar->ShowCaptions());
    check(u"ViewMarkersBarTextAction", MarkersBar->ShowCaptions());
    // The order follows ToolBarSize from 0 to 3: a value of 2 checks ViewLargeIconsAction and
    // unchecks the other three.
    const char16_t* sizes[] = {u"ViewSmallIconsAction", u"ViewMediumIconsAction", u"ViewLargeIconsAction",
                               u"ViewExtraLargeIconsAction"};
    for (int i = 0; i < 4; ++i)
        check(sizes[i], Bars.ToolBarSize == i);

    // A click on a macro button counts as a click on the macros bar; for the other bars only the
    // bar itself is recognised. In other places, such as the menu bar, customize stays null and
    // the item is hidden.
    TComponent* component = ViewToolBarsPopupMenu->PopupComponent;
    const char16_t* customize = nullptr;
    if (component == MacrosBar || dynamic_cast<TMacroToolButton*>(component))
        customize = u"MacrosCustomizeAction";
    else if (component == MarkersBar)
        customize = u"ViewMarkerCustomizeAction";
    else if (component == PluginsBar)
        customize = u"ToolsPluginCustomizeAction";
    else if (component == ToolsBar)
        customize = u"ToolsToolCustomizeAction";
    TAction* customizeAction = customize ? Action(customize) : nullptr;
    ViewToolBarsCustomizePopupMenuItem->SetAction(customizeAction);
    ViewToolBarsCustomizePopupMenuItem->SetVisible(customizeAction != nullptr);
    // Set after SetAction, so that the text with the dots is the one assigned last.
    if (customizeAction)
        ViewToolBarsCustomizePopupMenuItem->SetCaption(Format(u"%s...", {GetShortHint(customizeAction->Hint())}));

    // The plug-in bands' items stand between the bar items and the titles item, rebuilt each time.
    TMenuItem* root = ViewToolBarsPopupMenu->Items();
    const int after = root->IndexOf(ViewToolsBarPopupMenuItem);
    // Frees what stands between the two fixed items, on the first opening the separator put there
    // by CreatePopupMenus. The titles item must come after the tools bar item, since meeting it is
    // what ends the loop.
    while (root->Items(after + 1) != ViewToolBarTitlesPopupMenuItem)
        FreeComponent(root->Items(after + 1));
    // The separator and the bands all go in at the same place, so each one pushes the earlier ones
    // down. Bands A and B end up as B, A, separator: the reverse of PluginBandItems, with the
    // separator last.
    InsertGeneratedItem(root, after + 1, u"-");
    for (const TPluginBandItem& band : PluginBandItems) {
        TMenuItem* item = InsertGeneratedItem(root, after + 1, Format(u"%s %s", {EscapeMenuCaption(band.Text), String(u"バー")}));
        item->AutoCheck = true;
        item->SetChecked(band.Visible);
        item->Tag = band.Tag;
        // The click uses the Tag copied into the item and keeps no reference to the band, so it
        // does not depend on PluginBandItems staying unchanged.
        item->OnClick = [this](TMenuItem& sender) {
            if (OnTogglePluginBand)
                OnTogglePluginBand(sender.Tag);
        };
    }
}

void TChildForm::WindowScrollPopupMenuPopup(bool horizontal)
{
    TPopupMenu* menu = horizontal ? WindowHorzPopupMenuControl : WindowVertPopupMenuControl;
    bool vertical = false, usable = true;
    // Fills in vertical and usable for the scroll bar of an editor. For another scroll bar the
    // result is false, the marker commands are left alone and the scroll commands are simply
    // enabled.
    const bool editor = EditorScrollBarState(menu->PopupComponent, horizontal, vertical, usable);
    if (editor) {
        const TProgramSettings* settings = Settings();
        TAction* markers = Action(u"WindowShowMarkersAction");
        TAction* options = Action(u"WindowScrollOptionsAction");
        // The bar along the lines carries the markers: the horizontal one in vertical writing.
        const bool carries = horizontal == vertical;
        markers->SetEnabled(true);
        markers->SetChecked(!settings || settings->NotePadOptions.ShowScrollBarMarkers);
        // In horizontal writing the vertical bar shows both commands (false == false) and the
        // horizontal bar hides them (true == false); vertical writing turns this round.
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
    // Both arrays must have the same length. With different lengths the conditional would yield a
    // pointer instead of an array, and the loop would not compile.
    for (const char16_t* name : horizontal ? horz : vert)
        if (TAction* action = Action(name))
            action->SetEnabled(!editor || usable);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // Taken as the menu opens, in screen coordinates, because the mouse has moved on to the menu
    // item by the time a scroll command is chosen.
    ScrollHerePoint = {cursor.x, cursor.y};
}

// ---- The output bar

void TChildForm::OutputBarPaste()
{
    // Output is taken to end where the text ends now. An InputStart of -1 means that no input has
    // begun, so input then starts at the same place; a start that is already set is kept.
    OutputStart = static_cast<int32_t>(Memo->Text().size());
    if (InputStart == -1)
        InputStart = OutputStart;
    const String text = GetClipboardText();
    if (text.empty())
        return;
    OutputPendingLength = 0;
    const TConsoleInput input = SplitConsoleInput(text);
    for (const String& line : input.Lines) {
        if (OnConsoleInput)
            OnConsoleInput(line + u"\r\n");
        // Once a line has been handed on, no input is open. The rest is then kept in InputText but
        // not inserted into the box, while a paste with no entry in Lines leaves InputStart set
        // and does show its text.
        InputStart = -1;
    }
    InputText = input.Rest;
    if (InputStart >= 0)
        Memo->SetSelText(input.Rest);
}

void TChildForm::ViewOutputBarGoToFilePopupMenuItemClick()
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    const String text = Memo->Text();
    // Keeps the clicked position inside the text: a negative one becomes 0, and one past the end
    // becomes the length.
    const size_t at = std::min(static_cast<size_t>(std::max(OutputClickPos, 0)), text.size());
    // Widens the position to the whole line. In "ab", CR, LF, "cd" position 5 moves start back to
    // 4 and end on to 6, which gives "cd". A click on an empty line gives an empty range.
    size_t start = at;
    while (start > 0 && text[start - 1] != u'\r' && text[start - 1] != u'\n')
        --start;
    size_t end = at;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    String fileName;
    int32_t line = -1, column = -1;
    ExtractFileReference(text.substr(start, end - start), fileName, line, column);
    if (fileName.empty())
        return;
    // A control that holds the capture goes on receiving mouse input, so it is let go before the
    // selection is set and the file opened.
    if (::GetCapture())
        ::ReleaseCapture();
    // Selects the whole line, not just the file reference found in it.
    Memo->SetSelStart(static_cast<int>(start));
    Memo->SetSelLength(static_cast<int>(end - start));
    if (OnOpenFoundFile)
        OnOpenFoundFile(document, fileName, line, column);
}

// ---- The marker buttons' popup

void TChildForm::CreateMarkersBarPopupMenu()
{
    ViewMarkersBarPopupMenu = Make<TPopupMenu>();
    ViewMarkersBarPopupMenu->Name = u"ViewMarkersBarPopupMenu";
    ViewMarkersBarPopupMenu->OnPopup = [this](TPopupMenu&) { ViewMarkersBarPopupMenuPopup(); };
    TMenuItem* root = ViewMarkersBarPopupMenu->Items();
    // Builds one item. A null click leaves OnClick unset, which is what the separators need, and
    // also the two items below that get a handler with access to the item or to the posted
    // commands.
    const auto add = [&](const char16_t* caption, std::function<void()> click, bool autoCheck = false) {
        TMenuItem* item = AddPopupItem(root, caption);
        // A self-checking item has its new state by the time the click runs, so the handlers read
        // Checked as the wanted value and do not flip it.
        item->AutoCheck = autoCheck;
        if (click)
            item->OnClick = [click = std::move(click)](TMenuItem&) { click(); };
        return item;
    };
    MarkerEnableItem = add(u"有効(&E)", [this] { MarkerEnableClick(); }, true);
    add(u"-", nullptr);
    add(u"すべて有効(&A)", [this] { RunAction(u"ViewMarkerEnableAllAction"); });
    add(u"すべて無効(&D)", [this] { RunAction(u"ViewMarkerDisableAllAction"); });
    add(u"-", nullptr);
    MarkerEnableGroupItem = add(u"グループを有効(&G)", [this] { MarkerGroupClick(true); });
    MarkerDisableGroupItem = add(u"グループを無効(&O)", [this] { MarkerGroupClick(false); });
    add(u"-", nullptr);
    add(u"削除(&L)", [this] { MarkerDeleteClick(); });
    TMenuItem* deleteAll = add(u"すべて削除(&T)", nullptr);
    deleteAll->OnClick = [this](TMenuItem&) { PostPopupItemCommand(TPopupItemCommand::MarkerDeleteAll); };
    add(u"-", nullptr);
    // The closure captures the window and reads MarkerWholeWordItem at the click, when the
    // assignment on this line is long done. The next two items work the same way.
    MarkerWholeWordItem = add(u"単語のみ一致(&W)", [this] { MarkerFlagClick(MarkerWholeWordItem, MarkerFlag::WholeWord); }, true);
    MarkerMatchCaseItem = add(u"大文字小文字を区別(&M)", [this] { MarkerFlagClick(MarkerMatchCaseItem, MarkerFlag::MatchCase); }, true);
    MarkerRegExItem = add(u"正規表現(&X)", [this] { MarkerFlagClick(MarkerRegExItem, MarkerFlag::RegEx); }, true);
    // Not self-checking: the click flips the setting, and the next opening shows it. It belongs to
    // the window, not to a single marker button.
    MarkerAroundItem = add(u"折り返しあり(&U)", [this] { MarkerWrapAround = !MarkerWrapAround; });
    add(u"-", nullptr);
    add(u"前を検索(&P)", [this] { MarkerFindClick(TMarkerFind::Previous); });
    add(u"次を検索(&N)", [this] { MarkerFindClick(TMarkerFind::Next); });
    MarkerFindAllItem = add(u"すべて検索(&F)", [this] { MarkerFindClick(TMarkerFind::All); });
    add(u"置換(&R)...", [this] { MarkerFindClick(TMarkerFind::Replace); });
    add(u"-", nullptr);
    TMenuItem* customize = add(u"マーカーの設定(&C)...", nullptr);
    customize->OnClick = [this](TMenuItem& sender) {
        if (TAction* action = Action(u"ViewMarkerCustomizeAction"))
            action->ActionComponent = &sender;
        PostPopupItemCommand(TPopupItemCommand::MarkerCustomize);
    };
}

// Null when the menu was not opened on a marker button; the handlers that use it have to test for
// that.
TMarkerToolButton* TChildForm::PopupMarkerButton() const
{
    return dynamic_cast<TMarkerToolButton*>(ViewMarkersBarPopupMenu->PopupComponent);
}

void TChildForm::ViewMarkersBarPopupMenuPopup()
{
    TMenuItem* root = ViewMarkersBarPopupMenu->Items();
    // Shows everything first, so that items hidden at an earlier opening come back when their
    // condition holds again.
    for (int i = 0; i < root->Count(); ++i)
        root->Items(i)->SetVisible(true);
    MarkerEnableGroupItem->SetVisible(MarkersHaveGroups);
    MarkerDisableGroupItem->SetVisible(MarkersHaveGroups);
    const TProgramSettings* settings = Settings();
    MarkerFindAllItem->SetVisible(!settings || settings->NotePadOptions.MultiSelectEnabled);
    const TMarkerToolButton* button = PopupMarkerButton();
    // Without a marker button the flags are 0 and the four items taken from them appear unchecked.
    const uint8_t flags = button ? button->Flags : 0;
    MarkerEnableItem->SetChecked((flags & MarkerFlag::Enabled) != 0);
    MarkerWholeWordItem->SetChecked((flags & MarkerFlag::WholeWord) != 0);
    MarkerMatchCaseItem->SetChecked((flags & MarkerFlag::MatchCase) != 0);
    MarkerRegExItem->SetChecked((flags & MarkerFlag::RegEx) != 0);
    MarkerAroundItem->SetChecked(MarkerWrapAround);
}

void TChildForm::ApplyMarkerChange()
{
    if (OnMarkersChanged)
        OnMarkersChanged();
}

// Changes only the Enabled bit and keeps the others. An enabled button shows the image of its
// Kind, a disabled one image 8. It does not report the change, so callers that switch several
// buttons can call ApplyMarkerChange once at the end.
void TChildForm::SetMarkerEnabled(TMarkerToolButton& button, bool enabled)
{
    button.Flags = static_cast<uint8_t>(enabled ? button.Flags | MarkerFlag::Enabled : button.Flags & ~MarkerFlag::Enabled);
    button.SetImageIndex(enabled ? button.Kind : 8);
}

void TChildForm::MarkerEnableClick()
{
    TMarkerToolButton* button = PopupMarkerButton();
    if (!button)
        return;
    SetMarkerEnabled(*button, MarkerEnableItem->Checked());
    ApplyMarkerChange();
    UpdateChevronMenu();
}

void TChildForm::MarkerGroupClick(bool enable)
{
    TMarkerToolButton* button = PopupMarkerButton();
    // The button's index is used in MarkersBar below, so a button on another bar cannot be handled
    // here.
    if (!button || button->ToolBar() != MarkersBar)
        return;
    // A plain bool array, because the span needs bools side by side in memory, which
    // std::vector<bool> does not provide.
    std::unique_ptr<bool[]> separators = std::make_unique<bool[]>(static_cast<size_t>(MarkersBar->ButtonCount()));
    for (int i = 0; i < MarkersBar->ButtonCount(); ++i)
        separators[static_cast<size_t>(i)] = MarkersBar->Buttons(i)->Style() == TToolButtonStyle::tbsSeparator;
    const TButtonRun group = MarkerGroupRun(
        std::span<const bool>(separators.get(), static_cast<size_t>(MarkersBar->ButtonCount())), button->Index());
    // First and Last both belong to the group: a run of 3 to 5 switches three buttons, and a Last
    // below First switches none. Buttons of other types in the run are passed over.
    for (int i = group.First; i <= group.Last; ++i)
        if (auto* marker = dynamic_cast<TMarkerToolButton*>(MarkersBar->Buttons(i)))
            SetMarkerEnabled(*marker, enable);
    ApplyMarkerChange();
    UpdateChevronMenu();
}

void TChildForm::MarkerDeleteClick()
{
    // The button is looked up before the menu closes and freed only after the waiting messages
    // have been handled, so it is not destroyed under its own open menu.
    TMarkerToolButton* button = PopupMarkerButton();
    ::EndMenu();
    Application().ProcessMessages();
    // The owner does the freeing; a button without an owner is left alone.
    if (button && button->Owner())
        button->Owner()->FreeComponent(button);
    ApplyMarkerChange();
}

// Sets or clears the one given bit according to the item's new check state, leaving the other
// flags of the button as they were.
void TChildForm::MarkerFlagClick(TMenuItem* item, uint8_t flag)
{
    TMarkerToolButton* button = PopupMarkerButton();
    if (!button)
        return;
    button->Flags = static_cast<uint8_t>(item->Checked() ? button->Flags | flag : button->Flags & ~flag);
    ApplyMarkerChange();
}

void TChildForm::MarkerFindClick(TMarkerFind find)
{
    const TMarkerToolButton* button = PopupMarkerButton();
    TEditorForm* document = GetActiveEditor();
    // Needs a marker button, an active document and a set hook; if one is missing, the click has
    // no effect.
    if (button && document && OnFindMarker)
        OnFindMarker(document, *button, find);
}
