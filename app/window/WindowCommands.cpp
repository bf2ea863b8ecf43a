// The Window and Help commands of an editor window.
#include "app/window/WindowCommands.h"
#include "app/window/ChildFormHost.h"
#include "app/window/PluginHooks.h"

#include "app/common/FormLists.h"
#include "app/common/TextHelpers.h"
#include "app/document/EditorForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/ControlHelpers.h"
#include "app/window/ActionBinding.h"
#include "app/window/ActionTable.h"
#include "app/window/ContextMenuLayout.h"
#include "app/document/ChildFormServices.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowPopups.h"
#include "app/window/DocumentCycling.h"
#include "app/window/ItemButtons.h"
#include "app/window/TabRules.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowModes.h"
#include "app/window/WindowTexts.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/Menus.h"
#include "framework/ToolBar.h"
#include "ui/controls/ToolBarEx.h"
#include "ui/controls/PageControlEx.h"
#include "ui/controls/PanelEx.h"
#include "framework/Panel.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>



// Attaches the Window, Help and customising actions of an editor window to the code that runs
// them. Bind gives each action its handler by name, and a handler looks up the active document,
// the program's services or the window's controls when it runs, not when it is bound. Work that
// reaches other windows or the program's dialogs goes through FDoor; focus, scrolling and the
// entries of the Window menu are dealt with here. The help page has its own path: HelpOnline calls
// the replaceable OpenShellPage, which by default runs OpenPageWithSystem over the two shell calls
// made in this function.
THelpShell SystemHelpShell()
{
    THelpShell shell;
    shell.Execute = [](HWND owner, const String& file, const String& parameters) {
        // The HINSTANCE that ShellExecuteW returns is a number, not a handle: above 32 the run
        // succeeded, otherwise it is an error code. The cast lets OpenPageWithSystem compare it.
        return reinterpret_cast<intptr_t>(::ShellExecuteW(owner, L"OPEN", WStr(file), WStr(parameters), L"", SW_SHOW));
    };
    shell.BrowserProgram = [] {
        wchar_t program[MAX_PATH]{};
        DWORD size = MAX_PATH;
        // ASSOCSTR_EXECUTABLE gives the program's path without its command line, so the address
        // can be passed apart from it as the parameters. A failure becomes an empty string, which
        // OpenPageWithSystem takes as no browser.
        if (FAILED(::AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L"http", L"open", program, &size)))
            return String();
        return FromWStr(program);
    };
    return shell;
}

// Makes at most two runs. An answer of 42 for the page ends with true at once; 31 (SE_ERR_NOASSOC)
// goes on to the browser; 2 (file not found) ends with false and the browser is never looked up.
bool OpenPageWithSystem(HWND owner, const String& path, const THelpShell& shell)
{
    const intptr_t opened = shell.Execute(owner, path, String());
    if (opened > 32)
        return true;
    // Only a page without a program of its own goes to the browser (Wine without its HTML engine has
    // none for .html); a page that is not there stays unopened.
    if (opened != SE_ERR_NOASSOC && opened != SE_ERR_ASSOCINCOMPLETE)
        return false;
    const String browser = shell.BrowserProgram();
    wchar_t address[2084]{}; // the longest address the system's calls take
    // Counted in characters, and used both ways: UrlCreateFromPathW reads the size of the buffer
    // from it and writes the length of the address back, so it has to be set before the call.
    DWORD length = 2084;
    if (browser.empty() || FAILED(::UrlCreateFromPathW(WStr(path), address, &length, 0)))
        return false;
    // A file address holds no quote or space (they are escaped): quoted, it is one argument.
    return shell.Execute(owner, browser, u"\"" + FromWStr(address) + u"\"") > 32;
}

// Builds the shell calls anew for each page. HelpOnline tests this function before calling it, so
// assigning an empty one turns off both the opening and the warning.
std::function<bool(HWND owner, const String& path)> OpenShellPage = [](HWND owner, const String& path) {
    return OpenPageWithSystem(owner, path, SystemHelpShell());
};

String HelpPagePath() { return ProgramFolder() + u"\\Help.html"; }

namespace {

// A document entry of the Window menu: made as the menu opens, freed at its next opening.
class TDocumentMenuItem : public TMenuItem {
public:
    using TMenuItem::TMenuItem;
    // Not owned, and possibly stale by the time of a click, because the entries stay until the
    // menu opens again. The click handler therefore looks the pointer up in EditorForms before
    // handing it on. It is null in the separator line, which is also of this type.
    TEditorForm* Document = nullptr;
};

constexpr const char16_t* DocumentItemHint = u"指定する文書をアクティブにして表示します。";

// The scroll-bar menus' commands: the message and its code for the editor the menu opened over.
struct TScrollBarCommand {
    const char16_t* Action;
    // The codes of the two directions share their numbers (SB_LINELEFT and SB_LINEUP are both 0),
    // so Code alone does not tell them apart. This flag picks the message, WM_HSCROLL or
    // WM_VSCROLL, and the menu whose editor receives it.
    bool Horizontal;
    int Code;
};
constexpr TScrollBarCommand ScrollBarCommands[] = {
    {u"WindowScrollLeftEdgeAction", true, SB_LEFT},     {u"WindowScrollRightEdgeAction", true, SB_RIGHT},
    {u"WindowScrollPageLeftAction", true, SB_PAGELEFT}, {u"WindowScrollPageRightAction", true, SB_PAGERIGHT},
    {u"WindowScrollLeftAction", true, SB_LINELEFT},     {u"WindowScrollRightAction", true, SB_LINERIGHT},
    {u"WindowScrollTopAction", false, SB_TOP},          {u"WindowScrollBottomAction", false, SB_BOTTOM},
    {u"WindowScrollPageUpAction", false, SB_PAGEUP},    {u"WindowScrollPageDownAction", false, SB_PAGEDOWN},
    {u"WindowScrollUpAction", false, SB_LINEUP},        {u"WindowScrollDownAction", false, SB_LINEDOWN},
};

// Pairs an action with the arrangement its handler passes to the program; Bind walks the table, so
// a further arrangement needs only a row here.
struct TArrangeCommand {
    const char16_t* Action;
    TWindowArrangement Arrangement;
};
constexpr TArrangeCommand ArrangeCommands[] = {
    {u"WindowCascadeAction", TWindowArrangement::Cascade},
    {u"WindowTileHorzAction", TWindowArrangement::TileHorz},
    {u"WindowTileVertAction", TWindowArrangement::TileVert},
    {u"WindowMinimizeAllAction", TWindowArrangement::MinimizeAll},
};

// The entry the plug-in or tool list selects first; a later run of the command by key or script
// selects none.
int TakeItemToSelect(TWindowPopups& popups, TAction& customize)
{
    // Asked before ActionComponent is cleared, while the action still carries the component it was
    // run from. Swapping the two steps would hide that component from ItemToSelect.
    const int index = popups.ItemToSelect(customize);
    customize.ActionComponent = nullptr;
    return index;
}

} // namespace

// The action list must exist before this runs, as it is dereferenced unchecked. Many handlers keep
// this pointer, so the object has to stay alive for as long as the actions can run.
void TWindowCommands::Bind()
{
    TActionList& actions = *FParts.ActionList;
    // For handlers that need nothing from their action. The three that do, combining tabs and
    // customising plug-ins or tools, call BindAction directly and receive the TAction.
    const auto bind = [&actions](const char16_t* name, std::function<void()> run) { BindAction(actions, name, std::move(run)); };
    bind(u"WindowAction", [this] { WindowActionExecute(); });
    // The first flag is the direction. The second is true for the right and left commands, which
    // follow the strip even when the last-window option is on.
    bind(u"WindowNextAction", [this] { NextDocument(true, false); });
    bind(u"WindowPrevAction", [this] { NextDocument(false, false); });
    bind(u"WindowRightAction", [this] { NextDocument(true, true); });
    bind(u"WindowLeftAction", [this] { NextDocument(false, true); });
    bind(u"WindowNextPaneAction", [this] { NextPane(true); });
    bind(u"WindowPrevPaneAction", [this] { NextPane(false); });
    bind(u"WindowActivePaneAction", [this] { ActivePane(); });
    bind(u"WindowScrollLineUpAction", [this] { ScrollLine(false); });
    bind(u"WindowScrollLineDownAction", [this] { ScrollLine(true); });
    BindAction(actions, u"WindowCombineAction", [this](TAction& action) { WindowCombineActionExecute(action); });
    for (const TArrangeCommand& command : ArrangeCommands)
        bind(command.Action, [arrangement = command.Arrangement] {
            if (IWindowProgram* program = WindowServices().Program)
                program->ArrangeWindows(arrangement);
        });
    for (const TScrollBarCommand& command : ScrollBarCommands)
        bind(command.Action, [this, command] { ScrollBarCommand(command.Horizontal, command.Code); });
    bind(u"WindowScrollHere1Action", [this] { ScrollHere(true); });
    bind(u"WindowScrollHere2Action", [this] { ScrollHere(false); });
    bind(u"WindowShowMarkersAction", [this] {
        if (TProgramSettings* settings = FDoor.Settings())
            settings->NotePadOptions.ShowScrollBarMarkers = !settings->NotePadOptions.ShowScrollBarMarkers;
        // False keeps the present line wrapping: the editors take the option again without
        // wrapping their text anew.
        FDoor.UpdateEditors(false);
    });
    bind(u"ToolsOptionsAction", [this] { FDoor.ExecuteOptions({}); });
    bind(u"ToolsPopupMenuCustomizeAction", [this] { ToolsPopupMenuCustomizeActionExecute(); });
    bind(u"ToolsCompletionAction", [this] { ToolsCompletionActionExecute(); });
    BindAction(actions, u"ToolsPluginCustomizeAction", [this](TAction& action) {
        if (IWindowPlugins* plugins = WindowServices().Plugins)
            FDoor.CustomizePlugins(*plugins, TakeItemToSelect(FPopups, action));
    });
    bind(u"ToolsSQLFormatAction", [this] {
        if (IWindowPlugins* plugins = WindowServices().Plugins)
            FDoor.FormatSql(*plugins);
    });
    BindAction(actions, u"ToolsToolCustomizeAction", [this](TAction& action) {
        if (IWindowPlugins* plugins = WindowServices().Plugins)
            FDoor.CustomizeTools(*plugins, TakeItemToSelect(FPopups, action));
    });
    bind(u"WindowScrollOptionsAction", [this] { FDoor.ExecuteOptions({u"ScrollTabSheet", {}, {}}); });
    // Opens nothing itself; it enables those of the three help actions that the window has.
    bind(u"HelpAction", [this] {
        for (const char16_t* name : {u"HelpOnlineAction", u"HelpKeyboardMapAction", u"HelpAboutAction"})
            if (TAction* action = FParts.Action(name))
                action->SetEnabled(true);
    });
    bind(u"HelpOnlineAction", [this] { HelpOnline(); });
    bind(u"HelpKeyboardMapAction", [this] {
        IWindowProgram* program = WindowServices().Program;
        if (!program)
            return;
        // A local map built from the action list at each run, since the dialog takes it by
        // reference. The handler does not read it again after the call.
        TShortCutMap keys = GetShortCutList(*FParts.ActionList);
        FDoor.ExecuteKeyMapDialog(*program, keys);
    });
    bind(u"HelpAboutAction", [this] {
        if (IWindowProgram* program = WindowServices().Program)
            FDoor.ShowAboutBox(*program);
    });
}

namespace {

// The six list placeholders, which have no row in the key map, put into it for the context-menu
// customiser.
void AddListPlaceholders(TShortCutMap& keys, const TActionList& actions)
{
    // Each list stands where its command stands in the menus: before the command named, else first
    // or last in its category.
    struct TPlace {
        const char16_t* Name;
        // Null when the list is placed by First; when a name is given, First is not looked at.
        const char16_t* Before;
        bool First;
    };
    // The order of the rows counts where two share a target. Both recent lists go before
    // FileOpenRecentClosedFileAction: the first is inserted in front of it, then the second
    // between the two, which leaves files, closed files, command.
    static constexpr TPlace places[] = {
        {u"FileRecentFileListAction", u"FileOpenRecentClosedFileAction", false},
        {u"FileRecentClosedFileListAction", u"FileOpenRecentClosedFileAction", false},
        {u"EditSuggestAction", nullptr, false},
        {u"ViewModeListAction", nullptr, true},
        {u"ViewFontListAction", u"ViewFontCustomizeAction", false},
        {u"ToolsClipbrdListAction", u"ToolsPluginCustomizeAction", false},
    };
    for (const TPlace& place : places) {
        TAction* action = actions.FindAction(place.Name);
        const int group = action ? ActionCategoryIndex(action->Category) : -1;
        // A missing action gives -1, and an index past the end of the map has no group either;
        // such a placeholder is left out.
        if (group < 0 || static_cast<size_t>(group) >= keys.size())
            continue;
        std::vector<TShortCutRec>& records = keys[static_cast<size_t>(group)].Items;
        const auto named = [](StringView name) { return [name](const TShortCutRec& r) { return r.ActionName == name; }; };
        // A list that already has a record in its category is not added a second time.
        if (std::any_of(records.begin(), records.end(), named(action->Name)))
            continue;
        auto at = place.First ? records.begin() : records.end();
        // When the named command is not in this category, find_if answers end(), so the
        // placeholder lands last.
        if (place.Before)
            at = std::find_if(records.begin(), records.end(), named(place.Before));
        const String hint = action->Hint();
        // A hint may hold a short and a long text parted by a bar. For "Fonts|Choose a font" the
        // bar is at 5 and the record's last field becomes "Choose a font", from position 6;
        // without a bar the whole hint goes there.
        const size_t bar = hint.find(u'|');
        records.insert(at, {GetShortHint(hint), GetShortCutsText(*action), action->Name,
                            bar == String::npos ? hint : hint.substr(bar + 1)});
    }
}

} // namespace

void TWindowCommands::ToolsPopupMenuCustomizeActionExecute()
{
    IWindowProgram* program = WindowServices().Program;
    TPopupMenu* menu = FParts.PopupMenuControl;
    // Checked before the menu is touched, so that it does not lose its editor items when no dialog
    // can open.
    if (!program || !menu || !FParts.ActionList)
        return;
    TShortCutMap keys = GetShortCutList(*FParts.ActionList);
    AddListPlaceholders(keys, *FParts.ActionList);
    // The editor's own items leave the menu before the dialog gets it; otherwise they would be
    // edited and stored along with the menu's lasting items.
    FPopups.FreeEditorMenuItems();
    if (!FDoor.ExecutePopupMenuCustomize(*program, keys, *menu))
        return;
    // Stored first, announced second: PopupMenuSaved makes the other windows load what was stored
    // here. A cancelled dialog has returned above and reaches neither step.
    SavePopupMenu(*menu);
    FDoor.PopupMenuSaved();
}

void TWindowCommands::ToolsCompletionActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    TNotePadEx* editor = document ? document->GetActiveNotePad() : nullptr;
    IWindowProgram* program = WindowServices().Program;
    // Completion needs a single caret without a selection, so selected text or several cursors end
    // the command here.
    if (!program || !editor || editor->GetSelLength() != 0 || editor->IsMultiCursor())
        return;
    editor->SetBoxSelection(false);
    editor->ScrollCaret(0);
    // The document needs no check of its own: without one, editor would be null and the method
    // would have returned.
    FDoor.ExecuteWordCompletion(*program, *editor, document->FileName());
}

void TWindowCommands::WindowActionExecute()
{
    TEditorForm* active = FServices.GetActiveEditor();
    if (!active)
        return;
    Application().ProcessMessages();
    FServices.UpdateActions(active);
    // The Window menu of the menu bar: the one holding the previous-document item, which ends the
    // menu's own items.
    TAction* prev = FParts.Action(u"WindowPrevAction");
    TMenuItem* menu = nullptr;
    for (int b = 0; FParts.MenuBar && b < FParts.MenuBar->ButtonCount() && !menu; ++b) {
        TPopupMenu* popup = FParts.MenuBar->Buttons(b)->DropdownMenu;
        TMenuItem* items = popup ? popup->Items() : nullptr;
        for (int i = 0; items && i < items->Count(); ++i)
            if (items->Items(i)->Action() == prev)
                menu = items;
    }
    if (!menu)
        return;
    // Only the entries made here follow that item.
    while (menu->Count() > 0) {
        // Entries are taken from the end until one of another type appears, which leaves the
        // menu's own items alone. The loop counts on FreeComponent also removing the entry from
        // the menu, because only a falling Count moves it on.
        auto* entry = dynamic_cast<TDocumentMenuItem*>(menu->Items(menu->Count() - 1));
        if (!entry)
            break;
        FParts.Form->FreeComponent(entry);
    }
    // The separator is a TDocumentMenuItem too, although it names no document, so that the loop
    // above removes it at the next opening. A plain TMenuItem would stop that loop and the lines
    // would pile up.
    TDocumentMenuItem* line = FParts.Form->Make<TDocumentMenuItem>();
    SetUpMenuItem(*line, u"-", nullptr);
    menu->Add(line);
    if (!ChildForms || !WindowDocuments)
        return;
    int n = 1;
    for (TEditorForm* document : FDoor.DocumentsOfAllWindows()) {
        const String fileName = WindowDocuments->FileName(document);
        // The path is shortened before it is escaped, so that the limit of 40 applies to the path
        // itself and no escape can be cut apart.
        const String name = fileName.empty() ? document->GetUntitledName() : EscapeMenuCaption(ShortenPath(fileName, 40));
        TDocumentMenuItem* item = FParts.Form->Make<TDocumentMenuItem>();
        item->Document = document;
        SetUpMenuItem(*item, GetMenuNumberPrefix(n++) + name, nullptr);
        item->SetHint(DocumentItemHint);
        item->SetChecked(document == active);
        // Captures the door itself rather than this, and takes the document from the clicked
        // entry, so nothing local to this method is used after it returns.
        item->OnClick = [&door = FDoor](TMenuItem& sender) {
            TEditorForm* target = static_cast<TDocumentMenuItem&>(sender).Document;
            // The document may have gone since the menu was made.
            if (!EditorForms || EditorForms->IndexOf(target) < 0)
                return;
            door.ShowDocument(target);
        };
        menu->Add(item);
    }
}

void TWindowCommands::NextDocument(bool next, bool byTabOrder)
{
    if (!WindowDocuments)
        return;
    const TProgramSettings* settings = FDoor.Settings();
    // The activation order is followed only for the plain next and previous commands, and only
    // when the option asks for it.
    const bool showLast = !byTabOrder && settings && settings->Options.ShowLastWindow;
    // Missing settings count as tabs on.
    if (!settings || settings->TabsEnabled) {
        TPageControlEx* strip = FParts.PageControlControl;
        if (FParts.PageCount() < 2)
            return;
        if (!showLast) {
            const int target = NextTabIndex(strip->ActivePageIndex(), FParts.PageCount(), next);
            if (target < 0)
                return;
            strip->SetActivePageIndex(target);
            // Called by hand after the page is set, here and in the activation-order branch below,
            // so that the window follows the new page.
            FServices.PageControlChange();
            return;
        }
        TEditorForm* active = FServices.GetActiveEditor();
        if (!active || !EditorFormsByActivation)
            return;
        // Runs parallel to EditorFormsByActivation, with one flag for each document in the same
        // order. The index found in it is therefore an index into that list: 2 means the third
        // document, even if the second is in another window.
        std::vector<bool> inWindow;
        for (TEditorForm* document : *EditorFormsByActivation)
            inWindow.push_back(FDoor.HoldsDocument(document));
        const int found = NextByActivationIndex(inWindow, EditorFormsByActivation->IndexOf(active), next);
        if (found < 0)
            return;
        // While Ctrl stays down the activation order waits, so that repeated presses walk further back.
        FDoor.SetCtrlTabCycling(::GetKeyState(VK_CONTROL) < 0);
        // Comes after the cycling flag is set, so that the flag already holds when the page
        // changes.
        strip->SetActivePage(WindowDocuments->PageOf(EditorFormsByActivation->Get(found)));
        FServices.PageControlChange();
        return;
    }
    // A window per document: the neighbouring window comes forward.
    FDoor.ShowNeighbourWindow(showLast, next);
}

void TWindowCommands::NextPane(bool next)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // The order of this ring is the order of the command: main pane, second pane, side bars,
    // output bar. Parts that are absent or have no window yet are left out.
    std::vector<HWND> ring;
    if (document->NotePad && document->NotePad->HandleAllocated())
        ring.push_back(document->NotePad->Handle());
    if (TNotePadEx* second = document->SubNotePad(); second && second->HandleAllocated())
        ring.push_back(second->Handle());
    // The plug-ins' side bars, left, top, right and bottom: the panels in the client panel with that
    // alignment (a panel that gets the focus hands it to the plug-in's window inside it).
    if (TPanel* client = FParts.Panel)
        for (const TAlign side : {TAlign::alLeft, TAlign::alTop, TAlign::alRight, TAlign::alBottom})
            for (int i = 0; i < client->ControlCount(); ++i)
                if (auto* bar = dynamic_cast<TPanelEx*>(client->Controls(i));
                    bar && bar->Align() == side && bar->Visible() && bar->HandleAllocated()) {
                    ring.push_back(bar->Handle());
                    // One bar for each side: the first that is visible and has a window.
                    break;
                }
    if (TMemo* output = FParts.Memo; output && output->Visible() && output->HandleAllocated())
        ring.push_back(output->Handle());
    int at = -1;
    // The focus may lie in a window deep inside a ring member, such as a plug-in's window within
    // its bar, so the search climbs the parents until one is in the ring. If none is, at stays -1
    // and the focus is left where it is.
    for (HWND focus = ::GetFocus(); focus && at < 0; focus = ::GetParent(focus))
        for (size_t i = 0; i < ring.size() && at < 0; ++i)
            if (ring[i] == focus)
                at = static_cast<int>(i);
    if (at >= 0) {
        // Wraps at both ends. With three members, next from 2 gives (2 + 1) % 3 = 0 and previous
        // from 0 gives (0 + 3 - 1) % 3 = 2; adding count keeps the left side from going negative.
        const int count = static_cast<int>(ring.size());
        ::SetFocus(ring[static_cast<size_t>(next ? (at + 1) % count : (at + count - 1) % count)]);
    }
    // Recorded whenever a document is active, even if the focus did not move.
    FServices.RecordCommand(next ? u"WindowNextPaneAction" : u"WindowPrevPaneAction");
}

void TWindowCommands::ActivePane()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    if (TNotePadEx* pane = document->GetActiveNotePad(); pane && pane->HandleAllocated())
        ::SetFocus(pane->Handle());
    FServices.RecordCommand(u"WindowActivePaneAction");
}

void TWindowCommands::ScrollLine(bool down)
{
    // The scroll goes to the document's main pane, NotePad, and not to the active pane that
    // ActivePane uses.
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document || !document->NotePad)
        return;
    // The Ctrl variant of caret up and down scrolls the view by a line.
    if (down)
        document->NotePad->CursorDown(TMoveFlags::Variant);
    else
        document->NotePad->CursorUp(TMoveFlags::Variant);
    FServices.RecordCommand(down ? u"WindowScrollLineDownAction" : u"WindowScrollLineUpAction");
}

void TWindowCommands::ScrollBarCommand(bool horizontal, int code)
{
    TPopupMenu* menu = horizontal ? FParts.WindowHorzPopupMenuControl : FParts.WindowVertPopupMenuControl;
    // The editor is the component the menu was opened over, which need not be the one with the
    // focus. A missing menu, or one opened over something else, gives null and ends the command.
    auto* editor = dynamic_cast<TNotePadEx*>(menu ? menu->PopupComponent() : nullptr);
    if (!editor || !editor->HandleAllocated())
        return;
    ::SendMessageW(editor->Handle(), horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, 0), 0);
}

void TWindowCommands::ScrollHere(bool horizontal)
{
    TPopupMenu* menu = horizontal ? FParts.WindowHorzPopupMenuControl : FParts.WindowVertPopupMenuControl;
    auto* editor = dynamic_cast<TNotePadEx*>(menu ? menu->PopupComponent() : nullptr);
    if (!editor)
        return;
    // Reaching this point proves that menu is not null, since editor was obtained from it.
    // PopupPoint is the place where the menu opened.
    if (horizontal)
        editor->ScrollHereHorz(menu->PopupPoint);
    else
        editor->ScrollHereVert(menu->PopupPoint);
}

void TWindowCommands::HelpOnline()
{
    // The shell's silence would leave the user with nothing at all: a page that does not open says so.
    const String page = HelpPagePath();
    if (OpenShellPage && !OpenShellPage(FParts.Form->Handle(), page))
        Application().MessageBox(Format(HelpPageFailedFormat, {page}), ProductName, MB_OK | MB_ICONWARNING);
}

void TWindowCommands::WindowCombineActionExecute(TAction& action)
{
    // On entry the action's check mark already shows the wanted state. It is read before the
    // waiting messages run, as one of them could change it.
    const bool tabs = action.Checked();
    Application().ProcessMessages();
    TProgramSettings* settings = FDoor.Settings();
    if (!settings)
        return;
    // The windows a dialog may belong to: the application's own, the main form's if it has one,
    // and those of the editor windows.
    std::vector<HWND> owners{Application().Handle()};
    if (Application().MainForm() && Application().MainForm()->HandleAllocated())
        owners.push_back(Application().MainForm()->Handle());
    for (HWND window : FDoor.WindowHandles())
        owners.push_back(window);
    if (HasVisibleOwnedWindow(owners)) {
        // Nothing has been switched, so the mark goes back to the setting in force: with tabs off
        // and the action just checked, it is unchecked again.
        action.SetChecked(settings->TabsEnabled);
        Application().MessageBox(u"すべてのダイアログを閉じてください。", u"Vesk", MB_ICONWARNING);
        return;
    }
    // Both modes are left before any document moves or window closes, while this window still has
    // its former arrangement.
    if (FModes.FullScreen())
        FModes.SetFullScreen(false);
    if (FModes.ZenMode())
        FModes.SetZenMode(false);
    // Set before the windows are combined or separated, so that code running during the move
    // already reads the new mode.
    settings->TabsEnabled = tabs;
    action.SetChecked(tabs);
    if (tabs)
        FDoor.CombineWindows();
    else
        FDoor.SeparateWindows();
}
