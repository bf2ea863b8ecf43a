// A main window for tests: a window of the main form's class whose hand-off receiver records what it
// would open, and the helpers to run Vesk.exe beside it.
#pragma once

#include "app/shell/HandOff.h"
#include "app/shell/ShellMessages.h"

#include <windows.h>

#include <memory>

struct RecordedOpen {
    String FileName;
    int Line;
};

class RecordingMainWindow final : private ICommandLineHost {
public:
    RecordingMainWindow();
    ~RecordingMainWindow() override;
    HWND Handle() const noexcept { return FWindow; }
    TCommandLineProcessor& Processor() { return FReceiver.Processor(); }
    std::vector<RecordedOpen> Opened;
    // In order: WM_ACTIVATE when the window gains the activation, WM_COPYDATA for each block.
    std::vector<UINT> Arrivals;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    const IShellPaths& Paths() const override { return SystemShellPaths(); }
    void ShowTrayIcon() override {}
    void ShowFindInFilesDialog(bool) override {}
    void SetFindInFilesDialogPath(bool, const String&, const String&) override {}
    TFileEncoding CodePageToFileEncoding(int) const override { return feNone; }
    bool PrepareFileToOpen(String& path, TFileEncoding) override
    {
        path = SystemShellPaths().FullPath(path);
        return true;
    }
    String GetExactPathName(const String& path) const override { return path; }
    TEditorForm* OpenFile(const TOpenFileArgs& request) override
    {
        Opened.push_back({request.FileName, request.Line});
        return nullptr;
    }
    bool ClosingAll() const override { return false; }
    void BringMainWindowToFront() override {}
    bool WorkspaceEnabled() const override { return false; }
    int WindowCount() const override { return 0; }
    void RestoreWorkspace() override {}
    TChildForm* WindowOnCurrentDesktop() const override { return nullptr; }
    uintptr_t WindowHandle(TChildForm*) const override { return 0; }
    TChildForm* FindWindowByHandle(uintptr_t) const override { return nullptr; }
    TChildForm* LastActivatedWindow() const override { return nullptr; }
    uintptr_t WindowHandleByActivation(int) const override { return 0; }
    TChildForm* WindowOfDocument(TEditorForm*) const override { return nullptr; }
    int OpenIn() const override { return 1; }
    void ActivateWindow(TChildForm*) override {}
    void RunMacroFile(TChildForm*, const String&) override {}
    void FindInFilesFromCommandLine(const TFindInFilesOptions&) override {}
    void ReplaceInFilesFromCommandLine(const TFindInFilesOptions&) override {}
    void ShowWarning(const String&) override {}

    HWND FWindow = nullptr;
    THandOffReceiver FReceiver;
};

// Serves this thread's messages for a while (a second start's SendMessageW needs them served).
void PumpMessages(DWORD milliseconds);
