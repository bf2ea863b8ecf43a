// TVeskForm: the application actions (new, open, save and close all, arranging windows, the tray
// icon, exit), the tray icon's clicks and menus, the clipboard history, the application's activation
// and the hook on the application window.
#include "MainForm.h"

#include "ControlHelpers.h"
#include "MainState.h"
#include "ShellGlobals.h"
#include "ShellMessages.h"
#include "app/common/FormLists.h"
#include "app/common/DialogFilter.h"
#include "app/common/ShellTexts.h"
#include "app/common/TextHelpers.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "editor/input/Clipboard.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/ApplicationEvents.h"
#include "framework/Menus.h"
#include "framework/Timer.h"
#include "framework/TrayIcon.h"
#include "framework/WindowsVersion.h"
#include "ui/controls/FileDialogsEx.h"

namespace {

// Messages other programs and plug-ins send to the application window.
constexpr unsigned HM_NEWFILE = 0x800;
// WParam carries a CommandId from ActionDefs. ApplicationHook answers 0 whether or not an action
// has that id, so the sender cannot tell the two cases apart by the reply.
constexpr unsigned HM_EXECCOMMAND = 0x812;

// One row of the table that ties an action's field in the form to its name and its command id.
// Field is a pointer to member, so the same row serves CreateActions to fill the field and
// ActionOfCommandId and RunAction to read it back.
struct TActionDef {
    TAction* TVeskForm::*Field;
    // The key RunAction looks for, so renaming it changes what callers of RunAction must pass.
    const char16_t* Name;
    const char16_t* Category;
    const char16_t* Caption;
    int CommandId; // 0: reached only through its menu item
};

// Ids other than 0 must differ from row to row, and so must names: both lookups take the first row
// that matches, and a later twin would never be reached. A new action needs its row here and its
// OnExecute in CreateActions.
const TActionDef ActionDefs[] = {
    {&TVeskForm::FileNewAction, u"FileNewAction", u"File", u"新規作成(&N)", 2048},
    {&TVeskForm::FileNewPasteAction, u"FileNewPasteAction", u"File", u"新規作成して貼り付け(&P)", 2049},
    {&TVeskForm::FileNewPasteQuotesAction, u"FileNewPasteQuotesAction", u"File", u"新規作成して引用付き貼り付け(&Q)", 2050},
    {&TVeskForm::FileOpenAction, u"FileOpenAction", u"File", u"開く(&O)...", 2051},
    {&TVeskForm::FileFindInFilesAction, u"FileFindInFilesAction", u"File", u"ファイルから検索(&F)...", 2052},
    {&TVeskForm::FileReplaceInFilesAction, u"FileReplaceInFilesAction", u"File", u"ファイルから置換(&R)...", 2216},
    {&TVeskForm::FileRecentClosedFileAction, u"FileRecentClosedFileAction", u"File", u"最近閉じたファイル(&R)", 0},
    {&TVeskForm::FileSaveAllAction, u"FileSaveAllAction", u"File", u"すべて保存(&L)", 2053},
    {&TVeskForm::FileSaveCloseAllDesktopAction, u"FileSaveCloseAllDesktopAction", u"File",
     u"すべて保存して閉じる (現在のデスクトップのみ)(&D)", 2265},
    {&TVeskForm::FileCloseAllDesktopAction, u"FileCloseAllDesktopAction", u"File",
     u"すべて閉じる (現在のデスクトップのみ)(&K)", 2266},
    {&TVeskForm::FileSaveCloseAllAction, u"FileSaveCloseAllAction", u"File", u"すべて保存して閉じる(&V)", 2054},
    {&TVeskForm::FileCloseAllAction, u"FileCloseAllAction", u"File", u"すべて閉じる(&A)", 2055},
    {&TVeskForm::WindowCascadeAction, u"WindowCascadeAction", u"Window", u"重ねて表示(&C)", 2056},
    {&TVeskForm::WindowTileHorzAction, u"WindowTileHorzAction", u"Window", u"上下に並べて表示(&H)", 2057},
    {&TVeskForm::WindowTileVertAction, u"WindowTileVertAction", u"Window", u"左右に並べて表示(&V)", 2058},
    {&TVeskForm::WindowMinimizeAllAction, u"WindowMinimizeAllAction", u"Window", u"すべて最小化(&M)", 2059},
    {&TVeskForm::WindowCloseTrayIconAction, u"WindowCloseTrayIconAction", u"Window", u"トレイ アイコンを閉じる(&T)", 2060},
    {&TVeskForm::WindowExitAction, u"WindowExitAction", u"Window", u"終了(&X)", 0},
};

// Takes an item out of its menu and frees it.
void FreeMenuItem(TMenuItem* item)
{
    // Out of the menu first, so that the menu's list no longer holds the item when its owner frees
    // it.
    if (TMenuItem* parent = item->Parent())
        parent->Remove(item);
    // An item without an owner is only detached. The popup handlers' entries are made with the
    // form's Make, and they are freed here through their owner.
    if (TComponent* owner = item->Owner())
        owner->FreeComponent(item);
}

} // namespace

// Fills the action fields from ActionDefs and then gives the actions their handlers. Must run
// before CreateTrayMenus, which hands the field values to its menu items. The handlers look at
// FWindows when they run and not here, so it may still be null at this point.
void TVeskForm::CreateActions()
{
    ActionList = Make<TActionList>();
    for (const TActionDef& def : ActionDefs) {
        TAction* action = ActionList->NewAction(def.Name, def.Caption);
        action->Category = def.Category;
        // The command id travels in HelpContext; the recent and pinned file entries of the tray
        // menu carry their command numbers in the same field.
        action->HelpContext = def.CommandId;
        this->*def.Field = action;
    }
    FileNewAction->OnExecute = [this](TAction&) { NewDocument(true); };
    // NewDocument may answer null, and then nothing is pasted. The last argument of Paste is what
    // separates this action from the quoting one below.
    FileNewPasteAction->OnExecute = [this](TAction&) {
        if (TEditorForm* document = NewDocument(true); document && FWindows)
            FWindows->Paste(document, false);
    };
    FileNewPasteQuotesAction->OnExecute = [this](TAction&) {
        if (TEditorForm* document = NewDocument(true); document && FWindows)
            FWindows->Paste(document, true);
    };
    FileOpenAction->OnExecute = [this](TAction&) { FileOpenActionExecute(); };
    FileFindInFilesAction->OnExecute = [this](TAction&) { ShowFindInFilesDialog(false); };
    FileReplaceInFilesAction->OnExecute = [this](TAction&) { ShowFindInFilesDialog(true); };
    FileSaveAllAction->OnExecute = [this](TAction&) {
        if (ICloseAllHost* host = FWindows ? FWindows->CloseAllHost() : nullptr)
            RunSaveAll(*host);
    };
    // The arguments are save, desktopOnly and closeAllCommand. Among these four commands only the
    // plain "close all" passes closeAllCommand as true; the desktop variant does not.
    FileSaveCloseAllDesktopAction->OnExecute = [this](TAction&) { CloseAll(true, true, false); };
    FileCloseAllDesktopAction->OnExecute = [this](TAction&) { CloseAll(false, true, false); };
    FileSaveCloseAllAction->OnExecute = [this](TAction&) { CloseAll(true, false, false); };
    FileCloseAllAction->OnExecute = [this](TAction&) { CloseAll(false, false, true); };
    // Each handler keeps its own copy of this lambda, since the local one ends with CreateActions.
    // The windows are counted at the time of the command and on the current desktop alone: with
    // three windows open but one on this desktop, nothing is arranged.
    const auto arrange = [this](TArrangement arrangement) {
        if (FWindows && CountWindowsOnCurrentDesktop() >= 2)
            FWindows->Arrange(arrangement);
    };
    WindowCascadeAction->OnExecute = [arrange](TAction&) { arrange(TArrangement::Cascade); };
    WindowTileHorzAction->OnExecute = [arrange](TAction&) { arrange(TArrangement::TileHorz); };
    WindowTileVertAction->OnExecute = [arrange](TAction&) { arrange(TArrangement::TileVert); };
    // The minimize command is posted, not sent, so no window handles it while the loop still walks
    // ChildForms. Windows without a handle yet are passed over.
    WindowMinimizeAllAction->OnExecute = [this](TAction&) {
        if (ChildForms)
            for (TChildForm* window : *ChildForms)
                if (HWND handle = reinterpret_cast<HWND>(WindowHandle(window)))
                    ::PostMessageW(handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    };
    // The option is switched off along with the icon, so the settings agree with what is shown.
    // Without a window and without the icon the user would have nothing left to reach the program
    // by, so it ends.
    WindowCloseTrayIconAction->OnExecute = [this](TAction&) {
        FState->Settings.Options.TrayIcon = false;
        TrayIcon->SetVisible(false);
        if (WindowCount() == 0)
            Application().Terminate();
    };
    // With windows open, the exit is only requested and the close-all action does the work. The
    // request must be set before Execute: RunCloseAllCommand takes it back when the close stops,
    // for instance at a cancelled prompt, and setting it afterwards would undo that.
    WindowExitAction->OnExecute = [this](TAction&) {
        if (WindowCount() == 0) {
            Application().Terminate();
            return;
        }
        End().ExitRequested = true;
        FileCloseAllAction->Execute();
    };
}

TAction* TVeskForm::ActionOfCommandId(int commandId) const
{
    // Rows without a command carry id 0, so without this test an id of 0 would find
    // FileRecentClosedFileAction, the first of them.
    if (commandId <= 0)
        return nullptr;
    for (const TActionDef& def : ActionDefs)
        if (def.CommandId == commandId)
            return this->*def.Field;
    return nullptr;
}

// The answer is that of the action's Execute; an unknown name gives false as well.
bool TVeskForm::RunAction(StringView name)
{
    for (const TActionDef& def : ActionDefs)
        if (name == def.Name)
            return (this->*def.Field)->Execute();
    return false;
}

namespace {

// The item dialog where the system has it (Vista on), else the classic dialog, both with the
// encodings and the read-only box.
bool RunSystemOpenDialog(TFileOpenDialogEx& itemDialog, TOpenDialogEx& classicDialog, TMainOpenRequest& request)
{
    const TWindowsVersion version = RealWindowsVersion();
    if (version.Major >= 6) {
        itemDialog.Title = ShellTexts::OpenDialogTitle;
        itemDialog.OkButtonLabel = ShellTexts::OpenDialogOkLabel;
        // The dialog objects are used again for each open command, so file name, read-only box and
        // encoding are set back here; otherwise the last run's choices would show up again.
        itemDialog.FileName.clear();
        itemDialog.DefaultFolder = request.InitialDir;
        itemDialog.MultiSelect = true;
        itemDialog.ReadOnly = false;
        itemDialog.SetFilter(request.Filter);
        // File types are counted from 1 in the system's dialogs, so a request of 0, meaning no
        // preselection, becomes the first entry.
        itemDialog.FileTypeIndex = request.FilterEntry > 0 ? request.FilterEntry : 1;
        itemDialog.SetEncodingIndex(0);
        // On cancel the request keeps the values it came with, and the caller must not take them
        // for a choice.
        if (!itemDialog.Execute())
            return false;
        request.Files = itemDialog.Files;
        request.FilterEntry = itemDialog.FileTypeIndex;
        request.EncodingIndex = itemDialog.EncodingIndex();
        request.ReadOnly = itemDialog.ReadOnly;
        return true;
    }
    classicDialog.Title = ShellTexts::OpenDialogTitle;
    classicDialog.FileName.clear();
    classicDialog.InitialDir = request.InitialDir;
    classicDialog.Filter = request.Filter;
    classicDialog.FilterIndex = request.FilterEntry > 0 ? request.FilterEntry : 1;
    // Added to the options the dialog already has, which stay in force.
    classicDialog.Options |= OpenOption::ofAllowMultiSelect;
    classicDialog.ReadOnly = false;
    classicDialog.SetEncodingIndex(0);
    if (!classicDialog.Execute())
        return false;
    request.Files = classicDialog.Files;
    request.FilterEntry = classicDialog.FilterIndex;
    request.EncodingIndex = classicDialog.EncodingIndex();
    request.ReadOnly = classicDialog.ReadOnly;
    return true;
}

} // namespace

// Builds the request, lets a dialog fill in the choice, remembers the chosen filter and opens the
// files one by one. A cancelled dialog changes neither the stored filter nor the windows.
void TVeskForm::FileOpenActionExecute()
{
    TProgramSettings& settings = FState->Settings;
    TMainOpenRequest request;
    // OpenFromFolderDir, when set, wins over the folder of the last open.
    request.InitialDir = !OpenFromFolderDir.empty() ? OpenFromFolderDir : FState->LastOpenDir;
    // The main form has no current mode: its entry is "none", and FilterIndex 0 leaves the dialog's own.
    const String& userFilter = settings.Options.FileFilter;
    int modeEntry = 0, count = 0;
    // Fills the filter text and the number of entries. The same count is used to turn the stored
    // index into a dialog entry and, after the dialog, the entry back into an index, so both
    // conversions must refer to this one filter.
    BuildFileDialogFilter(request.Filter, modeEntry, count, {}, ModeFilterEntries(), userFilter);
    request.FilterEntry = PreselectedFilter(settings.FilterIndex, !userFilter.empty(), 0, count);
    // RunOpenDialog, when set, takes the place of the system dialogs and must fill the request in
    // the same way.
    const bool chosen =
        RunOpenDialog ? RunOpenDialog(request) : RunSystemOpenDialog(*FileOpenDialog, *OpenDialog, request);
    if (!chosen)
        return;
    settings.FilterIndex = FilterIndexAfterSave(request.FilterEntry, count);
    // The dialog's encoding entries must stand in the order of OpenEncodings, as the index is used
    // directly. An index outside the table, such as -1, gives feNone.
    const TFileEncoding encoding =
        request.EncodingIndex >= 0 && request.EncodingIndex < static_cast<int>(OpenEncodings.size())
            ? OpenEncodings[static_cast<size_t>(request.EncodingIndex)]
            : feNone;
    for (String path : request.Files) {
        // A file that is turned down here is skipped and the rest are still opened.
        if (!PrepareFileToOpen(path, encoding))
            continue;
        // LastActivatedWindow is asked anew for each file, since opening one may change which
        // window that is.
        TEditorForm* document = ProcessCommandLineArg(LastActivatedWindow(), path, encoding, -1, -1);
        if (document && FWindows)
            FWindows->ApplyOpenedReadOnly(document, request.ReadOnly);
    }
}

// Opens an empty document and answers its editor, or null, which callers must check. The
// restoreWorkspace argument only allows the restore; it still needs the option and no open window.
TEditorForm* TVeskForm::NewDocument(bool restoreWorkspace)
{
    if (restoreWorkspace && WindowCount() == 0 && FState->Settings.Options.WorkspaceEnabled)
        RestoreWorkspace();
    // Settings 0 and 2 pass no window to OpenFile; any other value passes the one on the current
    // desktop. This is looked up after the workspace restore, so a window just restored can be the
    // one taken.
    const int openIn = OpenIn();
    TChildForm* window = openIn == 0 || openIn == 2 ? nullptr : WindowOnCurrentDesktop();
    return OpenFile(window, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
}

// Copies the options into a plain structure, runs the close and writes the outcome back to end.
// The options are read once at the start, so a setting changed while windows close does not affect
// the run.
void RunCloseAllCommand(ICloseAllHost& host, const TOptions& o, TProgramEnd& end, bool save, bool desktopOnly,
                        bool closeAllCommand)
{
    TCloseAllOptions options;
    options.Save = save;
    options.DesktopOnly = desktopOnly;
    options.CloseAllCommand = closeAllCommand;
    options.WorkspaceEnabled = o.WorkspaceEnabled;
    options.WorkspaceKeepUndo = o.WorkspaceKeepUndo;
    options.WorkspaceNoPromptExit = o.WorkspaceNoPromptExit;
    options.TrayIcon = o.TrayIcon;
    // RunCloseAll works on a copy of the two flags; end gets the new values only after it has
    // returned. The initial values follow the order of the fields in TCloseAllFlags.
    TCloseAllFlags flags{end.SettingsReplacePending, end.ClosingAll};
    const bool closed = RunCloseAll(host, options, flags);
    end.SettingsReplacePending = flags.SettingsReplacePending;
    end.ClosingAll = flags.ClosingAll;
    // Exit waits for the last window; a close that stopped keeps the program as it was.
    if (!closed)
        end.ExitRequested = false;
}

// Without a host nothing is closed and the program's end state stays untouched.
void TVeskForm::CloseAll(bool save, bool desktopOnly, bool closeAllCommand)
{
    if (ICloseAllHost* host = FWindows ? FWindows->CloseAllHost() : nullptr)
        RunCloseAllCommand(*host, FState->Settings.Options, End(), save, desktopOnly, closeAllCommand);
}

// Builds the fixed part of both tray menus. The items kept in fields are the landmarks between
// which the OnPopup handlers rebuild the changing entries, so moving or removing one, or the
// separator beside it, also changes the index arithmetic there.
void TVeskForm::CreateTrayMenus()
{
    FilePopupMenu = Make<TPopupMenu>();
    // TrayIconMouseUp shows the menu itself, at the place of the click.
    FilePopupMenu->AutoPopup = false;
    FilePopupMenu->OnPopup = [this](TPopupMenu&) { FilePopupMenuPopup(); };
    TMenuItem* file = FilePopupMenu->Items();
    file->NewSubItem({}, FileNewAction);
    file->NewSubItem({}, FileNewPasteAction);
    file->NewSubItem({}, FileNewPasteQuotesAction);
    file->NewSubItem({}, FileOpenAction);
    FileFindInFilesPopupMenuItem = file->NewSubItem({}, FileFindInFilesAction);
    file->NewSubItem(u"-");
    FileMorePopupMenuItem = file->NewSubItem(u"さらに多く...(&.)");
    file->NewSubItem(u"-");
    FileRecentClosedFilePopupMenuItem = file->NewSubItem({}, FileRecentClosedFileAction);
    // The only fixed entry of this submenu; the recently closed files are inserted before it.
    FileMore2PopupMenuItem = FileRecentClosedFilePopupMenuItem->NewSubItem(u"さらに多く...(&.)");
    file->NewSubItem(u"-");
    FileSaveAllPopupMenuItem = file->NewSubItem({}, FileSaveAllAction);
    FileSaveCloseAllPopupMenuItem = file->NewSubItem({}, FileSaveCloseAllAction);
    FileCloseAllPopupMenuItem = file->NewSubItem({}, FileCloseAllAction);

    WindowPopupMenu = Make<TPopupMenu>();
    WindowPopupMenu->AutoPopup = false;
    WindowPopupMenu->OnPopup = [this](TPopupMenu&) { WindowPopupMenuPopup(); };
    TMenuItem* window = WindowPopupMenu->Items();
    window->NewSubItem({}, WindowCascadeAction);
    window->NewSubItem({}, WindowTileHorzAction);
    window->NewSubItem({}, WindowTileVertAction);
    WindowMinimizeAllPopupMenuItem = window->NewSubItem({}, WindowMinimizeAllAction);
    window->NewSubItem(u"-");
    WindowCloseTrayIconPopupMenuItem = window->NewSubItem({}, WindowCloseTrayIconAction);
    window->NewSubItem({}, WindowExitAction);

    TrayIcon->OnMouseDown = [this](TTrayIcon&, TMouseButton button, int, int) { TrayIconMouseDown(button); };
    TrayIcon->OnMouseUp = [this](TTrayIcon&, TMouseButton button, int x, int y) { TrayIconMouseUp(button, x, y); };
    TrayIcon->OnDblClick = [this](TTrayIcon&) { TrayIconDblClick(); };
}

namespace {

// Recent entries of a list: the first eight into menu at position, numbered 1 to 8, the rest under
// more, numbered from 1 again; more shows when there are more than eight.
void AddRecentEntries(TVeskForm& form, TMenuItem& menu, int position, TMenuItem& more, const TStringList& list,
                      int maxCount, int commandBase)
{
    // A negative maximum counts as 0 and lists nothing.
    const int n = std::min(list.Count(), std::max(maxCount, 0));
    // Counts the entries really inserted, so that a skipped empty one leaves no hole in the menu
    // positions. The numbers follow the list instead: with the third path empty, the captions run
    // 1, 2, 4 at position, position + 1 and position + 2.
    int shown = 0;
    for (int i = 0; i < n; ++i) {
        if (list[i].empty())
            continue;
        // Index 7 gets number 8, index 8 gets 1 again and index 9 gets 2.
        const int number = i < 8 ? i + 1 : i - 7;
        TMenuItem* entry = form.Make<TMenuItem>();
        // The caption is shortened and its ampersands escaped, so that one in a file name is not
        // taken for an access key. The hint keeps the full path.
        entry->SetCaption(GetMenuNumberPrefix(number) + EscapeMenuCaption(ShortenPath(list[i], 60)));
        entry->SetHint(list[i]);
        // Both numbers come from the index in the list, not from the place in the menu, so they
        // still point at the right path when empty entries were skipped.
        entry->HelpContext = commandBase + i;
        entry->Tag = i;
        entry->OnClick = [&form](TMenuItem& item) { form.RecentItemClick(item); };
        if (i < 8)
            menu.Insert(position + shown++, entry);
        else
            more.Add(entry);
    }
    more.SetVisible(n > 8);
}

} // namespace

// Runs each time the menu is about to show: sets what is enabled, drops the file entries of the
// last time and builds them anew from the pinned, recent and recently closed lists.
void TVeskForm::FilePopupMenuPopup()
{
    // Messages still waiting are handled before the window count and the lists are read.
    Application().ProcessMessages();
    const bool windows = WindowCount() > 0;
    for (TAction* action : {FileNewAction, FileNewPasteAction, FileNewPasteQuotesAction, FileOpenAction,
                            FileFindInFilesAction, FileReplaceInFilesAction})
        action->SetEnabled(true);
    const bool closed = FState->RecentClosedFileList.Count() > 0;
    FileRecentClosedFileAction->SetEnabled(closed);
    FileRecentClosedFileAction->SetVisible(closed);
    FileSaveAllPopupMenuItem->SetEnabled(windows);
    // Closing is barred while an owned window is visible; saving all needs only an open window.
    const bool canClose = windows && !HasVisibleOwnedWindow();
    FileSaveCloseAllPopupMenuItem->SetEnabled(canClose);
    FileCloseAllPopupMenuItem->SetEnabled(canClose);

    // The dynamic entries go: between the separator after find in files and "more", and under more.
    TMenuItem& items = *FilePopupMenu->Items();
    // Find in files stands at index 4 and its separator at 5, so the changing entries start at 6.
    // With no entries, "more" itself is at 6; with three, it is at 9 and the loop below removes
    // three items.
    const int first = items.IndexOf(FileFindInFilesPopupMenuItem) + 2;
    // Each removal moves "more" one place up until it stands at first. Old entries are freed here
    // and not after a click, because the click handler is given the item itself.
    while (items.IndexOf(FileMorePopupMenuItem) > first)
        FreeMenuItem(items.Items(first));
    while (FileMorePopupMenuItem->Count() > 0)
        FreeMenuItem(FileMorePopupMenuItem->Items(0));
    TMenuItem& closedMenu = *FileRecentClosedFilePopupMenuItem;
    while (closedMenu.IndexOf(FileMore2PopupMenuItem) > 0)
        FreeMenuItem(closedMenu.Items(0));
    while (FileMore2PopupMenuItem->Count() > 0)
        FreeMenuItem(FileMore2PopupMenuItem->Items(0));

    const TProgramSettings& s = FState->Settings;
    int position = first;
    bool pinned = false;
    // At most 256 pinned files are listed, so their command numbers stay within CMDID_PINNEDFILE
    // to CMDID_PINNEDFILE + 255.
    for (int i = 0; i < std::min(s.PinnedFileList.Count(), 256); ++i) {
        if (s.PinnedFileList[i].empty())
            continue;
        TMenuItem* entry = Make<TMenuItem>();
        entry->SetCaption(EscapeMenuCaption(ShortenPath(s.PinnedFileList[i], 60)));
        entry->SetHint(s.PinnedFileList[i]);
        entry->HelpContext = CMDID_PINNEDFILE + i;
        entry->Tag = i;
        entry->OnClick = [this](TMenuItem& item) { RecentItemClick(item); };
        items.Insert(position++, entry);
        pinned = true;
    }
    // The line parts pinned from recent files and is left out when either side has nothing to
    // show.
    if (pinned && s.RecentFileList.Count() > 0) {
        TMenuItem* line = Make<TMenuItem>();
        line->SetCaption(u"-");
        items.Insert(position++, line);
    }
    // The recent files start where the pinned ones and their line ended; from the ninth on they go
    // under "more".
    AddRecentEntries(*this, items, position, *FileMorePopupMenuItem, s.RecentFileList, s.Options.MaxRecentFile,
                     CMDID_RECENTFILE);
    AddRecentEntries(*this, closedMenu, 0, *FileMore2PopupMenuItem, FState->RecentClosedFileList,
                     s.Options.MaxRecentFile, CMDID_RECENTCLOSEDFILE);
    // Windows does not close a tray icon's menu on a click elsewhere unless the window that owns
    // the menu is in the foreground.
    if (HWND list = PopupListWindow())
        ::SetForegroundWindow(list);
}

void TVeskForm::WindowPopupMenuPopup()
{
    Application().ProcessMessages();
    const int windows = WindowCount();
    // These states go by all windows, while the arrange handler counts those of the current
    // desktop again when it runs.
    WindowCascadeAction->SetEnabled(windows > 1);
    WindowTileHorzAction->SetEnabled(windows > 1);
    WindowTileVertAction->SetEnabled(windows > 1);
    WindowMinimizeAllAction->SetEnabled(windows > 0);
    WindowCloseTrayIconAction->SetEnabled(true);

    TMenuItem& items = *WindowPopupMenu->Items();
    // Minimize all stands at index 3 and its separator at 4, so the changing entries start at 5,
    // where the close-icon item stands when there are none.
    const int first = items.IndexOf(WindowMinimizeAllPopupMenuItem) + 2;
    while (items.IndexOf(WindowCloseTrayIconPopupMenuItem) > first)
        FreeMenuItem(items.Items(first));
    const std::vector<IMainFormWindows::TDocumentEntry> documents =
        FWindows ? FWindows->DocumentEntries() : std::vector<IMainFormWindows::TDocumentEntry>{};
    int position = first;
    if (!documents.empty()) {
        TMenuItem* line = Make<TMenuItem>();
        line->SetCaption(u"-");
        items.Insert(position++, line);
    }
    int number = 0;
    for (const IMainFormWindows::TDocumentEntry& document : documents) {
        TMenuItem* entry = Make<TMenuItem>();
        entry->SetCaption(GetMenuNumberPrefix(++number) + EscapeMenuCaption(ShortenPath(document.Caption, 40)));
        // The entry keeps the editor's id and no pointer, so an entry that outlives its document
        // holds no dangling address.
        entry->Tag = document.EditorId;
        entry->OnClick = [this](TMenuItem& item) { DocumentItemClick(item); };
        items.Insert(position++, entry);
    }
    if (HWND list = PopupListWindow())
        ::SetForegroundWindow(list);
}

void TVeskForm::TrayIconMouseDown(TMouseButton button)
{
    // Kept because the double-click event does not tell which button it was.
    FTrayButton = button;
    TrayDoubleClicked = false;
}

void TVeskForm::TrayIconMouseUp(TMouseButton button, int x, int y)
{
    // A press clears the flag and a double click sets it, so the release that ends a double click
    // opens no menu.
    if (TrayDoubleClicked)
        return;
    if (button == TMouseButton::mbLeft)
        FilePopupMenu->Popup(x, y - 8);
    else if (button == TMouseButton::mbRight)
        WindowPopupMenu->Popup(x, y - 8);
}

void TVeskForm::TrayIconDblClick()
{
    // Set before the button is tested: a double click with another button creates nothing, but its
    // release is still kept from opening a menu.
    TrayDoubleClicked = true;
    if (FTrayButton != TMouseButton::mbLeft)
        return;
    FileNewAction->Execute();
    const TWindowsVersion version = RealWindowsVersion();
    // From Windows 7 (6.1) on. Posted, so that it is handled only after this handler has returned
    // and the new document exists.
    if (version.Major > 6 || (version.Major == 6 && version.Minor >= 1))
        ::PostMessageW(Handle(), VM_ACTIVATELASTWINDOW, 0, 0);
}

// Takes the clipboard's text into the history. The timer is stopped first, so each start gives one
// run; only a failed read starts it again from here.
void TVeskForm::ClipbrdTimerTimer()
{
    ClipbrdTimer->SetEnabled(false);
    std::optional<String> read;
    // Text this program placed itself is taken from memory as long as the clipboard has not
    // changed since. If it was placed at sequence number 41 and the number is still 41,
    // FPlacedText is used; at 42 someone else has copied, and the clipboard is read. Zero means
    // nothing was placed.
    if (FPlacedSequence != 0 && FPlacedSequence == static_cast<uint32_t>(::GetClipboardSequenceNumber()))
        read = std::move(FPlacedText);
    else
        read = TryReadClipboardText(Handle());
    // The kept text serves once. It is cleared in both cases, so a retry reads the clipboard and
    // never finds stale text.
    FPlacedText = String();
    FPlacedSequence = 0;
    if (!read) {
        // Another window has the clipboard open for a moment (under Wine, its bridge to the X
        // selection does so after each change): the copy would be lost to the history, so look again.
        constexpr int MaxRetries = 20;
        constexpr unsigned RetryInterval = 50;
        // Up to 20 more tries 50 ms apart, about a second in all; then this copy is given up. A
        // read that succeeds sets the count back.
        if (++FClipbrdRetries <= MaxRetries) {
            ClipbrdTimer->SetInterval(RetryInterval);
            ClipbrdTimer->SetEnabled(true);
        }
        return;
    }
    FClipbrdRetries = 0;
    const String& text = *read;
    // A line mark is asked for first, so it wins over a box mark.
    const TClipboardKind kind = ClipboardHasLine() ? ckLine : ClipboardHasBox() ? ckBox : ckPlain;
    AddToClipboardHistory(FState->ClipbrdList, text, kind, FState->Settings.Options.ClipbrdMaxLength);
}

// Tells the focused window that the application is active again, then has its active document
// checked for changes made outside. Without a focused window of the program nothing happens, the
// Alt handling included.
void TVeskForm::ApplicationActivate()
{
    TChildForm* window = GetFocusedChildForm();
    if (!window || !FWindows)
        return;
    FWindows->ApplicationActivation(window, true);
    if (TEditorForm* document = FWindows->ActiveDocument(window))
        FWindows->CheckOutsideChanges(document);
    // The high bit of the key state says that Alt is still held down, as when the user has come
    // here with Alt+Tab.
    if (FState->Settings.Options.AltTabFix && (::GetKeyState(VK_MENU) & 0x8000)) {
        // A key press and release between, so that the released Alt opens no menu.
        INPUT inputs[2]{};
        inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
        inputs[0].ki.wVk = inputs[1].ki.wVk = 0xFF;
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, inputs, sizeof(INPUT));
    }
}

void TVeskForm::ApplicationDeactivate()
{
    if (TChildForm* window = GetCurrentChildForm(); window && FWindows) {
        // A key chord begun before leaving is dropped, so the first key after coming back does not
        // complete it.
        FWindows->CancelChord(window);
        FWindows->ApplicationActivation(window, false);
    }
}

// Answers true for a message it has dealt with, with the reply in message.Result, and false for
// those that are not its own.
bool TVeskForm::ApplicationHook(TMessage& message)
{
    if (message.Msg != HM_NEWFILE && message.Msg != HM_EXECCOMMAND)
        return false;
    // Commands come from this program's own thread (its plug-ins run there); a message another
    // thread or process sends is refused.
    if ((::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0) {
        // Refused messages still count as handled, so nothing else processes them; the sender gets
        // 0.
        message.Result = 0;
        return true;
    }
    if (message.Msg == HM_NEWFILE) {
        // No workspace restore here: the sender asked for one new document, and its window's
        // handle is the reply.
        TEditorForm* document = NewDocument(false);
        TChildForm* window = document ? WindowOfDocument(document) : nullptr;
        message.Result = static_cast<LRESULT>(WindowHandle(window));
        return true;
    }
    message.Result = 0;
    // An id that no row has is ignored, but the message still counts as handled.
    if (TAction* action = ActionOfCommandId(static_cast<int>(message.WParam)))
        action->Execute();
    return true;
}
