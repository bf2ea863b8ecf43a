// The program entry and the sending side of the single-instance hand-off.
#include "Entry.h"

#include "app/common/CommandLine.h"
#include "app/common/FileHelpers.h"
#include "app/shell/HandOff.h"
#include "app/shell/PopupListEx.h"
#include "SettingsVersion.h"
#include "app/shell/BitmapLibrary.h"
#include "app/shell/ShellGlobals.h"
#include "app/shell/ShellMessages.h"
#include "app/common/ShellTexts.h"
#include "app/common/TextHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/settings/SettingsTexts.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "ui/controls/ScrollBarParts.h"
#include "framework/Application.h"
#include "base/SystemHandles_win.h"
#include "framework/Screen.h"
#include "framework/SystemMemory.h"

#include <shellapi.h>

#include <cfloat>


namespace {

// The instance mutex, closed on every way out of the entry. Its existence tells a start that another
// instance runs; the instance that runs first also owns it, so that a start which finds no window of
// it can tell an instance still starting (it owns the mutex) from one that was killed (the system
// hands its mutex on as abandoned) or that is ending.
class InstanceMutex {
public:
    explicit InstanceMutex(HANDLE handle) noexcept : FHandle(handle) {}
    ~InstanceMutex()
    {
        if (FOwned)
            ::ReleaseMutex(FHandle.Get());
    }
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

    // Takes the mutex when no running instance owns it, waiting up to the time given. An abandoned
    // mutex is owned as well: its instance is gone.
    bool Own(DWORD milliseconds)
    {
        if (!FOwned) {
            const DWORD result = ::WaitForSingleObject(FHandle.Get(), milliseconds);
            FOwned = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
        }
        return FOwned;
    }

private:
    TKernelHandle FHandle;
    bool FOwned = false;
};

// How long a start that finds the mutex but no window waits for it: a killed instance's handles are
// closed a moment after its end.
constexpr DWORD OrphanedMutexWaitMs = 3000;

// What the process fixes before anything else runs.
void InitializeProcess()
{
    // Floating-point faults give special values instead of exceptions.
    _controlfp(_MCW_EM, _MCW_EM);
    DebuggerPresent = ::IsDebuggerPresent() != FALSE;
    SeparateInstance = HasSeparateInstanceSwitch(SplitParameters(FromWStr(::GetCommandLineW())));
    // The own-drawn scroll bars take their parts from the per-DPI theme handles.
    InstallThemedScrollBarParts();
    InstallStartCursors();
    TPopupListEx::Install();
}

// The window belongs to a process that has not ended. A killed instance's windows outlive it for a
// moment; a process this one may not look at (another user's rights) counts as alive.
bool InstanceAlive(HWND window)
{
    DWORD processId = 0;
    if (!::GetWindowThreadProcessId(window, &processId) || processId == 0)
        return false;
    const TKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    return ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// The running instance's main window: seven looks, 100 ms apart.
HWND FindRunningMainWindow()
{
    for (int look = 0;; ++look) {
        if (HWND window = ::FindWindowW(WStr(String(MainFormClassName)), nullptr); window && InstanceAlive(window))
            return window;
        if (look == 6)
            return nullptr;
        ::Sleep(100);
    }
}

void HandOver(HWND mainWindow)
{
    // The running instance gets the foreground before its files arrive, so that the window its drain
    // opens them in keeps it. Given after the blocks, it raced the drain (posted to run once they are
    // in) and often left the hidden main window active: what the user typed next went nowhere, and
    // Alt+F4 went to that window.
    ::SetForegroundWindow(mainWindow);
    if (IsWindows10OrLater())
        SelectTargetWindowOnCurrentDesktop(mainWindow);
    const String commandLine = FromWStr(::GetCommandLineW());
    SendHandOffBlocks(mainWindow, nullptr, BuildHandOffBlocks(commandLine, SystemArguments(commandLine), SystemShellPaths()));
}

void ShowError(const String& text)
{
    ::MessageBoxW(nullptr, WStr(text), WStr(Application().Title), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace

std::vector<String> SystemArguments(const String& commandLine)
{
    int count = 0;
    const TLocalMemory<LPWSTR*> list(::CommandLineToArgvW(WStr(commandLine), &count));
    std::vector<String> arguments;
    for (int i = 0; list && i < count; ++i)
        arguments.push_back(FromWStr(list.Get()[i]));
    return arguments;
}

void InstallStartCursors()
{
    // The open and grabbing hands, loaded when a drag first shows them: each load costs the start a
    // look at the display.
    HINSTANCE program = ::GetModuleHandleW(nullptr);
    Screen().SetResourceCursor(1, program, 102);
    Screen().SetResourceCursor(2, program, 103);
}

int RunVesk(const std::function<void()>& createMainForm)
{
    InitializeProcess();
    Application().Title = u"Vesk";

    ::SetLastError(0);
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, WStr(String(IsPackagedApp() ? PackagedMutexName : DesktopMutexName)));
    if (!mutex)
        throw Exception(LastSystemErrorText());
    const bool alreadyRunning = ::GetLastError() == ERROR_ALREADY_EXISTS;
    InstanceMutex guard(mutex);

    if (alreadyRunning && !SeparateInstance) {
        HWND running = FindRunningMainWindow();
        if (!DebuggerPresent) {
            if (running) {
                HandOver(running);
                // Handed to an instance that was ending meanwhile, the command line went nowhere: this
                // start takes its place below.
                if (InstanceAlive(running))
                    return 0;
            }
            // No window, and no instance that owns the mutex either (it was killed or is ending): this
            // start is the instance now. A live instance that has no window yet keeps its start.
            if (!guard.Own(OrphanedMutexWaitMs))
                return 0;
        }
        // Under a debugger a second start runs in full, beside the first.
    }
    // The first instance owns the mutex (a second one under a debugger or with "/sp" cannot).
    (void)guard.Own(0);

    const String libraryPath = BitmapLibraryPath();
    // Loaded as data: the library only lends its bitmaps, none of its code runs.
    TModuleHandle library(::LoadLibraryExW(WStr(libraryPath), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!HasBitmaps(library.Get(), {101, 102, 103, 104})) {
        ShowError(FormatMessageText(ShellTexts::CannotLoadLibrary, libraryPath));
        return 1;
    }
    BitmapLibrary = library.Release(); // the main form takes it over and frees it
    {
        // The start reads the settings file once: the version check, the main form and the first window
        // share its image.
        const TSharedSettingsImage sharedSettings;
        if (!SettleSettingsFile())
            return 0;
        createMainForm();
    }
    // The main form stays hidden; the loop ends when the application terminates.
    Application().ShowMainForm = false;
    Application().Run();
    return 0;
}

bool SettleSettingsFile()
{
    String iniPath;
    if (!GetIniFileName(iniPath))
        return true;
    SetSettingsFilePath(iniPath);
    // New settings or history files of a run that was killed while writing them.
    RemoveLeftoverReplacementFiles(ExtractFilePath(iniPath));
    OnSettingsWriteFailed = [](const String& path) {
        ShowError(FormatMessageText(SettingsTexts::CannotWriteSettings, path));
    };
    OnSettingsReadFailed = [](const String& path) {
        ShowError(FormatMessageText(SettingsTexts::CannotReadSettings, path));
    };
    return SettleSettingsFile(iniPath, [] {
        return ::MessageBoxW(nullptr, WStr(String(ShellTexts::NewerSettingsFile)), WStr(Application().Title),
                             MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) == IDYES;
    });
}
