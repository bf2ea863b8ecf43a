// TVeskForm: opening a recent, pinned or recently closed file, the context menu of a recent entry and
// the commands it posts.
#include "MainForm.h"

#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "MainState.h"
#include "ShellMessages.h"
#include "app/common/ShellTexts.h"
#include "app/common/TextHelpers.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "editor/input/Clipboard.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"

#include <shellapi.h>

namespace {

// Ends every menu of the thread and lets the messages that closing them left run.
void CloseMenus()
{
    ::EndMenu();
    Application().ProcessMessages();
}

} // namespace

// Maps a menu command id to the list its entry belongs to. Each block spans 256 ids:
// CMDID_PINNEDFILE + 255 is still pinned, + 256 is not. Any other id falls through to the recent
// files, so the result is never null.
TStringList* TVeskForm::RecentListOf(int commandId) const
{
    TProgramSettings& s = FState->Settings;
    if (commandId >= CMDID_PINNEDFILE && commandId < CMDID_PINNEDFILE + 256)
        return &s.PinnedFileList;
    if (commandId >= CMDID_RECENTCLOSEDFILE && commandId < CMDID_RECENTCLOSEDFILE + 256)
        return &FState->RecentClosedFileList;
    return &s.RecentFileList;
}

void TVeskForm::OpenRecentItem(int index, int commandId)
{
    TStringList& list = *RecentListOf(commandId);
    if (index < 0 || index >= list.Count())
        return;
    // A copy, not a reference: the message box and the workspace restore below can run other code
    // that changes the list.
    const String path = list[index];
    if (!FileExistsSafe(path)) {
        if (Application().MessageBox(String(ShellTexts::RecentPathNotFoundRemove) + u"\r\n\r\n" + path, {},
                                     MB_YESNO | MB_ICONWARNING) == IDYES) {
            // The question may have let other code change the list: the entry goes by its name.
            const int current = list.IndexOf(path);
            if (current >= 0)
                list.Delete(current);
        }
        return;
    }
    // With no window open the workspace comes back first, so the chosen file joins the restored
    // windows. The current window is looked up only afterwards, since the restore may have created
    // it.
    if (WindowCount() == 0 && FState->Settings.Options.WorkspaceEnabled)
        RestoreWorkspace();
    TChildForm* window = WindowOnCurrentDesktop();
    ProcessCommandLineArg(OpenIn() != 0 ? window : nullptr, path, feNone, -1, -1);
}

// A recent entry carries its list index in Tag and its command id in HelpContext;
// ShowMenuItemPopup reads the same pair.
void TVeskForm::RecentItemClick(TMenuItem& item) { OpenRecentItem(item.Tag, item.HelpContext); }

void TVeskForm::ShowMenuItemPopup(TMenuItem& item)
{
    const int commandId = item.HelpContext;
    if (commandId < CMDID_RECENTFILE || commandId >= CMDID_PINNEDFILE + 256)
        return;
    // The menu's actions run after the menus have closed, some of them through a posted message,
    // so the entry is remembered by index and command id and not by its menu item.
    FPopupIndex = item.Tag;
    FPopupCommandId = commandId;
    // The upper bound was checked above, so this one comparison is enough to tell a pinned entry.
    const bool pinned = commandId >= CMDID_PINNEDFILE;
    PinToListPopupMenuItem->SetEnabled(!pinned);
    UnpinFromListPopupMenuItem->SetEnabled(pinned);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    PopupMenu->SetPopupComponent(&item);
    // The menu that holds the entry is still tracked: only this menu nests in it.
    PopupMenu->Recursive = true;
    // The flag is put back on both ways out, so a failed popup does not leave the menu marked as
    // nested.
    try {
        PopupMenu->Popup(cursor.x, cursor.y);
    } catch (...) {
        PopupMenu->Recursive = false;
        throw;
    }
    PopupMenu->Recursive = false;
}

void TVeskForm::CreateRecentPopupMenu()
{
    PopupMenu = Make<TPopupMenu>();
    // Every entry is built through this helper, which closes the open menus before the action
    // runs. No action therefore works, or opens a dialog, while a menu is still tracked.
    const auto add = [this](const char16_t* caption, std::function<void()> action) {
        TMenuItem* entry = PopupMenu->Items()->NewSubItem(caption);
        entry->OnClick = [action = std::move(action)](TMenuItem&) {
            CloseMenus();
            action();
        };
        return entry;
    };
    // Posting lets the click handler return first; WndProc then picks the message up.
    // VM_RECENTMENUCOMMAND carries the number that RecentMenuCommand switches on, and
    // VM_POPUPFILEMENU opens the file menu again so that the changed list shows.
    const auto post = [this](UINT msg, WPARAM wParam) { ::PostMessageW(Handle(), msg, wParam, 0); };
    OpenPopupMenuItem = add(ShellTexts::RecentOpen, [post] { post(VM_RECENTMENUCOMMAND, 1); });
    PinToListPopupMenuItem = add(ShellTexts::RecentPin, [this, post] {
        if (MoveRecentEntry(FState->Settings.RecentFileList, FState->Settings.PinnedFileList))
            post(VM_POPUPFILEMENU, 0);
    });
    UnpinFromListPopupMenuItem = add(ShellTexts::RecentUnpin, [this, post] {
        if (MoveRecentEntry(FState->Settings.PinnedFileList, FState->Settings.RecentFileList))
            post(VM_POPUPFILEMENU, 0);
    });
    RemovePopupMenuItem = add(ShellTexts::RecentRemove, [this, post] {
        TStringList& list = *RecentListOf(FPopupCommandId);
        // Closing the menus ran pending messages, so the remembered index is checked against the
        // list as it is now.
        if (FPopupIndex < 0 || FPopupIndex >= list.Count())
            return;
        list.Delete(FPopupIndex);
        post(VM_POPUPFILEMENU, 0);
    });
    OpenFromThisFolderPopupMenuItem = add(ShellTexts::RecentOpenFromThisFolder, [post] { post(VM_RECENTMENUCOMMAND, 2); });
    OpenInExplorerPopupMenuItem = add(ShellTexts::RecentOpenInExplorer, [post] { post(VM_RECENTMENUCOMMAND, 3); });
    CopyPathPopupMenuItem = add(ShellTexts::RecentCopyPath, [this] {
        const TStringList& list = *RecentListOf(FPopupCommandId);
        if (FPopupIndex >= 0 && FPopupIndex < list.Count())
            (void)SetClipboardText(list[FPopupIndex], false, false);
    });
}

// Moves the remembered entry to the top of the other list and returns whether anything moved. With
// index 1, from [a, b, c] and to [d, b], the old b in the target is deleted and the result is from
// [a, c] and to [b, d].
bool TVeskForm::MoveRecentEntry(TStringList& from, TStringList& to)
{
    // The remembered entry must come from the source list itself; otherwise the index would pick
    // an unrelated file, for example for an entry of the recently closed list.
    if (FPopupIndex < 0 || FPopupIndex >= from.Count() || RecentListOf(FPopupCommandId) != &from)
        return false;
    // Copied before the delete, which removes the string from the list.
    const String path = from[FPopupIndex];
    from.Delete(FPopupIndex);
    const int existing = to.IndexOf(path);
    if (existing >= 0)
        to.Delete(existing);
    to.Insert(0, path);
    return true;
}

void TVeskForm::RecentMenuCommand(int command)
{
    const TStringList& list = *RecentListOf(FPopupCommandId);
    // The command arrives as a posted message, and the list may have become shorter in between.
    if (FPopupIndex < 0 || FPopupIndex >= list.Count())
        return;
    const String path = list[FPopupIndex];
    switch (command) {
    case 1: OpenRecentItem(FPopupIndex, FPopupCommandId); break;
    case 2: {
        const String folder = ExtractFilePath(path);
        if (!DirectoryExistsSafe(folder)) {
            ShowWarning(FormatMessageText(ShellTexts::PathNotFoundWithPath, folder));
            break;
        }
        // The folder is set only while the action executes and is cleared on success and on an
        // exception alike, so a later, ordinary open does not start from it.
        OpenFromFolderDir = folder;
        try {
            if (FileOpenAction)
                FileOpenAction->Execute();
        } catch (...) {
            OpenFromFolderDir.clear();
            throw;
        }
        OpenFromFolderDir.clear();
        break;
    }
    case 3: {
        if (!FileExistsSafe(path) || !DirectoryExistsSafe(ExtractFilePath(path))) {
            ShowWarning(FormatMessageText(ShellTexts::PathNotFoundWithPath, path));
            break;
        }
        // The named local keeps the three strings alive while ShellExecuteW uses pointers into
        // them.
        const TExplorerCommand explorer = ExplorerSelectCommand(path);
        ::ShellExecuteW(Handle(), nullptr, WStr(explorer.Program), WStr(explorer.Parameters), WStr(explorer.Folder),
                        SW_SHOWNORMAL);
        break;
    }
    default: break;
    }
}

TExplorerCommand ExplorerSelectCommand(const String& path)
{
    // Explorer from the Windows folder the system names, never from an environment variable that a
    // user or another program could point elsewhere.
    wchar_t windows[MAX_PATH] = {};
    // The call returns 0 on failure and the needed size when the buffer is too small, so only a
    // length between 1 and MAX_PATH - 1 means the buffer holds the folder.
    const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
    String folder = length > 0 && length < MAX_PATH ? FromWStr(windows) : String(u"C:\\Windows");
    return {IncludeTrailingPathDelimiter(folder) + u"explorer.exe", u"/select,\"" + path + u"\"", ExtractFilePath(path)};
}
