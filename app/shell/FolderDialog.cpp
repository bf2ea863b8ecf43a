// The folder-browse dialog over the shell's folder browser.
#include "FolderDialog.h"
#include "framework/WindowsVersion.h"

#include "app/common/FileHelpers.h"
#include "app/common/ShellTexts.h"
#include "app/common/TextHelpers.h"
#include "base/ScopeExit.h"
#include "framework/Application.h"
#include "framework/ComRef.h"
#include "framework/Form.h"
#include "framework/SystemMemory.h"

#include <shlobj.h>

#include <vector>

namespace {

// What the browser's callback needs, for one call.
struct TSelectDirCallback {
    HWND Owner = nullptr;
    // The text behind the posted BFFM_SETSELECTIONW messages. They carry just a pointer to it and
    // are handled after the callback has returned, so it must stay unchanged until the browser
    // closes.
    String Folder;
    bool Initialized = false;
    bool SelectionPostedAgain = false;
};

// Centred on the owner's monitor, then moved inside its work area (right and bottom edges first).
void CentreOnOwnerMonitor(HWND dialog, HWND owner)
{
    RECT box{};
    ::GetWindowRect(dialog, &box);
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the structure's size is filled in first.
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const LONG width = box.right - box.left, height = box.bottom - box.top;
    // Centring uses the full monitor, the limits below its work area. On a monitor from 0 to 1920
    // a dialog 400 wide gets left = (1920 - 400) / 2 = 760.
    LONG left = monitor.rcMonitor.left + (monitor.rcMonitor.right - monitor.rcMonitor.left - width) / 2;
    LONG top = monitor.rcMonitor.top + (monitor.rcMonitor.bottom - monitor.rcMonitor.top - height) / 2;
    if (left + width > area.right)
        left = area.right - width;
    if (top + height > area.bottom)
        top = area.bottom - height;
    // The left and top checks come last so that they win when the dialog is larger than the work
    // area. With an area from 0 to 1000 and a width of 1200, left goes from -100 to -200 and then
    // to 0, which keeps the title bar's start in view.
    if (left < area.left)
        left = area.left;
    if (top < area.top)
        top = area.top;
    ::SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CALLBACK BrowseCallback(HWND dialog, UINT msg, LPARAM lParam, LPARAM data)
{
    try {
        auto& callback = *reinterpret_cast<TSelectDirCallback*>(data);
        switch (msg) {
        case BFFM_INITIALIZED:
            callback.Initialized = true;
            CentreOnOwnerMonitor(dialog, callback.Owner);
            // An empty folder means there is no start selection, and the browser keeps its own.
            // The selection is posted rather than sent, so it is handled after the browser has
            // finished this notification.
            if (!callback.Folder.empty())
                ::PostMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(WStr(callback.Folder)));
            break;
        case BFFM_SELCHANGED:
            // The first change after the start selects the folder again, so the tree scrolls it into view.
            if (callback.Initialized && !callback.SelectionPostedAgain && !callback.Folder.empty()) {
                // Set before posting, because the repeated selection can itself raise
                // BFFM_SELCHANGED; without the flag that would post again and again, and the user
                // could not move to another folder.
                callback.SelectionPostedAgain = true;
                ::PostMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(WStr(callback.Folder)));
            }
            break;
        // Arrives when BIF_VALIDATE is set and the name typed in the edit box is not valid; lParam
        // then points to the typed text.
        case BFFM_VALIDATEFAILEDW:
            ::MessageBoxW(dialog, WStr(FormatMessageText(ShellTexts::InvalidPath, FromWStr(reinterpret_cast<const wchar_t*>(lParam)))),
                          WStr(Application().Title), MB_OK | MB_ICONERROR);
            return 1; // keep the dialog open
        default: break;
        }
    } catch (...) {
        // An exception must not travel through the shell's frames that called this function. It is
        // reported here, and the callback then returns 0 as for a message that needs no answer.
        Application().HandleException(std::current_exception());
    }
    return 0;
}

// The program's other windows are disabled while the browser runs, as with any modal dialog.
class DisabledWindows {
public:
    explicit DisabledWindows(HWND except)
    {
        // The enumeration callback has no captures, as a Windows callback must be a plain
        // function, so its state goes through the LPARAM. EnumThreadWindows returns after the last
        // window, so a local is enough.
        struct Walk {
            HWND Except;
            std::vector<HWND>* List;
        } walk{except, &FWindows};
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND wnd, LPARAM param) -> BOOL {
                auto* w = reinterpret_cast<Walk*>(param);
                // Windows already disabled are left out; otherwise the destructor would enable a
                // window that something else had disabled. The owner is skipped too and stays out
                // of the list.
                if (wnd != w->Except && ::IsWindowVisible(wnd) && ::IsWindowEnabled(wnd))
                    w->List->push_back(wnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&walk));
        // Disabling waits until the enumeration is over, so the visible and enabled tests above
        // see the state from before this object changed anything.
        for (HWND wnd : FWindows)
            ::EnableWindow(wnd, FALSE);
    }
    ~DisabledWindows()
    {
        // A window may have been destroyed while the browser was open, hence the check before it
        // is enabled again.
        for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
            if (::IsWindow(*it))
                ::EnableWindow(*it, TRUE);
    }
    // A copy would enable the same windows a second time, possibly while the browser is still
    // open.
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    std::vector<HWND> FWindows;
};

} // namespace

// Prepares COM, the root item list and the flags, runs the browser modally and turns the chosen
// item into a path. When the user cancels or the item has no path, it returns false and folder
// keeps its value, or is empty if it named no existing folder on entry.
bool SelectFolderDialog(const String& caption, const String& root, String& folder, int options, TControl* owner)
{
    using namespace FolderDialogOption;
    if (!DirectoryExistsSafe(folder))
        folder.clear();

    // S_FALSE, for a thread already initialized, counts as success and needs its own
    // CoUninitialize. A failure such as RPC_E_CHANGED_MODE must not be balanced, so the result is
    // kept for the test below.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Declared first, so the item lists below are freed before COM is let go.
    const ScopeExit uninitialize([com] {
        if (SUCCEEDED(com))
            ::CoUninitialize();
    });
    // Stays null when root is empty or cannot be parsed; the browser then starts from the desktop,
    // the top of the namespace.
    TCoTaskMem<LPITEMIDLIST> rootList;
    if (!root.empty()) {
        TComRef<IShellFolder> desktop;
        if (SUCCEEDED(::SHGetDesktopFolder(desktop.Put()))) {
            // ParseDisplayName takes a non-const string, so it gets a writable copy.
            std::wstring name(WStr(root));
            desktop->ParseDisplayName(Application().Handle(), nullptr, name.data(), nullptr, rootList.Put(), nullptr);
        }
    }

    TForm* ownerForm = owner ? GetParentForm(owner) : nullptr;
    HWND ownerWindow = ownerForm && ownerForm->HandleAllocated() ? ownerForm->Handle() : Application().Handle();
    TSelectDirCallback callback;
    callback.Owner = ownerWindow;
    callback.Folder = folder;

    // Serves twice: the browser writes the item's display name here, and later
    // SHGetPathFromIDListW overwrites it with the full path.
    wchar_t buffer[MAX_PATH] = {};
    const std::wstring title(WStr(caption));
    BROWSEINFOW info{};
    info.hwndOwner = ownerWindow;
    info.pidlRoot = rootList.Get();
    info.pszDisplayName = buffer;
    info.lpszTitle = title.c_str();
    // Options of 9 (NewFolderButton and NewStyle) give BIF_RETURNONLYFSDIRS and
    // BIF_NEWDIALOGSTYLE; options of 0 give BIF_RETURNONLYFSDIRS and BIF_NONEWFOLDERBUTTON.
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (options & NewStyle)
        info.ulFlags |= BIF_NEWDIALOGSTYLE;
    // The sense is reversed here: the shell's flag hides the button, the program's option shows
    // it.
    if (!(options & NewFolderButton))
        info.ulFlags |= BIF_NONEWFOLDERBUTTON;
    if (options & EditBox)
        info.ulFlags |= BIF_EDITBOX;
    if ((options & Shareable) && !(options & NewStyle))
        info.ulFlags |= BIF_SHAREABLE;
    if (options & IncludeFiles)
        info.ulFlags |= BIF_BROWSEINCLUDEFILES;
    if (options & Validate)
        info.ulFlags |= BIF_VALIDATE;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&callback);

    TCoTaskMem<LPITEMIDLIST> chosen;
    {
        const HWND focus = ::GetFocus();
        // Keeps the system from showing its own message box for a drive without a medium while the
        // browser walks the drives. The mode belongs to the whole process, so the old one is put
        // back afterwards.
        const UINT errorMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
        {
            // This inner block ends before SetFocus below, so the windows are enabled again by
            // then; a disabled window cannot take the focus.
            DisabledWindows disabled(ownerWindow);
            const TWindowsVersion version = RealWindowsVersion();
            const bool systemAware = FolderDialogRunsSystemAware(version.Major, version.Build);
            using SetAwareness = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
            // Looked up at run time because older Windows versions lack the function, and a static
            // import would keep the program from starting there. Null means the awareness is left
            // as it is.
            const auto setAwareness = systemAware ? reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
                                                        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"),
                                                                         "SetThreadDpiAwarenessContext")))
                                                  : nullptr;
            if (setAwareness)
                setAwareness(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
            chosen.Reset(::SHBrowseForFolderW(&info));
            if (setAwareness)
                setAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        }
        ::SetErrorMode(errorMode);
        if (focus && ::IsWindow(focus))
            ::SetFocus(focus);
    }

    bool result = false;
    // chosen is null after a cancel. The conversion fails for items that are not part of the file
    // system.
    if (chosen && ::SHGetPathFromIDListW(chosen.Get(), buffer)) {
        folder = FromWStr(buffer);
        result = true;
    }
    return result;
}

bool FolderDialogRunsSystemAware(uint32_t major, uint32_t build)
{
    // Both ends are included: 10 with build 15062 gives true, 10 with build 15063 gives false.
    return major == 10 && build >= 14393 && build <= 15062;
}
