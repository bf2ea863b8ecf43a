// What stands where the hidden main form will be: a hidden window of the main form's class that takes a
// second start's hand-off and keeps the message loop alive. It opens nothing (there are no editor
// windows yet); the main form replaces it at the one place the entry creates it (VeskMain.cpp).
#pragma once

#include "HandOff.h"
#include "ui/framework/Form.h"

class TMainFormStandIn final : public TForm, private ICommandLineHost {
public:
    TMainFormStandIn();

    void WndProc(TMessage& message) override;
    TCommandLineProcessor& Processor() noexcept { return FReceiver.Processor(); }

protected:
    void CreateParams(TCreateParams& params) override;

private:
    const IShellPaths& Paths() const override;
    void ShowTrayIcon() override {}
    void ShowFindInFilesDialog(bool) override {}
    void SetFindInFilesDialogPath(bool, const String&, const String&) override {}
    TFileEncoding CodePageToFileEncoding(int) const override { return feNone; }
    bool PrepareFileToOpen(String&, TFileEncoding) override { return false; }
    String GetExactPathName(const String& path) const override { return path; }
    TEditorForm* OpenFile(TChildForm*, const String&, TFileEncoding, int, int, bool, const String&) override { return nullptr; }
    bool ClosingAll() const override;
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
    void ShowWarning(const String& text) override;

    THandOffReceiver FReceiver;
};
