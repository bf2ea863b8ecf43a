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
#include "framework/Screen.h"

#include <shellapi.h>

#include <cfloat>


namespace {

// Closes the instance mutex on every way out of the entry.
class InstanceMutex {
public:
    explicit InstanceMutex(HANDLE handle) noexcept : FHandle(handle) {}
    ~InstanceMutex()
    {
        if (FHandle)
            ::CloseHandle(FHandle);
    }
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

private:
    HANDLE FHandle;
};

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

// The running instance's main window: seven looks, 100 ms apart.
HWND FindRunningMainWindow()
{
    for (int look = 0;; ++look) {
        if (HWND window = ::FindWindowW(WStr(String(MainFormClassName)), nullptr))
            return window;
        if (look == 6)
            return nullptr;
        ::Sleep(100);
    }
}

void HandOver(HWND mainWindow)
{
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
    LPWSTR* list = ::CommandLineToArgvW(WStr(commandLine), &count);
    std::vector<String> arguments;
    for (int i = 0; list && i < count; ++i)
        arguments.push_back(FromWStr(list[i]));
    ::LocalFree(list);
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
                ::SetForegroundWindow(running);
            }
            return 0;
        }
        // Under a debugger a second start runs in full, beside the first.
    }

    const String libraryPath = BitmapLibraryPath();
    // Loaded as data: the library only lends its bitmaps, none of its code runs.
    BitmapLibrary = ::LoadLibraryExW(WStr(libraryPath), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!HasBitmaps(BitmapLibrary, {101, 102, 103, 104})) {
        if (BitmapLibrary)
            ::FreeLibrary(BitmapLibrary);
        BitmapLibrary = nullptr;
        ShowError(FormatMessageText(ShellTexts::CannotLoadLibrary, libraryPath));
        return 1;
    }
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
