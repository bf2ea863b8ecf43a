// The main form's find-in-files and replace-in-files dialogs, opened from its own actions and the
// command line when there may be no editor window: twins of the window's in-files commands whose
// results go into a new untitled document of the most recently activated window (a new window when
// none), which record nothing, and whose dialog's close ends the program when no window is left and
// the tray icon is off. The program's entry hands it to the main form (IMainInFiles).
#pragma once

#include "app/shell/MainInFiles.h"
#include "base/String.h"

#include <functional>

class TComponent;
class TEditorForm;
class TEditorWindows;
class TInFilesForm;
struct TFindInFilesOptions;
enum class TCloseAction : uint8_t;

class TMainInFilesDialogs final : public IMainInFiles {
public:
    explicit TMainInFilesDialogs(TEditorWindows& windows);
    ~TMainInFilesDialogs() override = default;
    TMainInFilesDialogs(const TMainInFilesDialogs&) = delete;
    TMainInFilesDialogs& operator=(const TMainInFilesDialogs&) = delete;

    // The dialogs' owner (the main form); null: the application.
    TComponent* Owner = nullptr;
    // Ends the program (tests put their own in).
    std::function<void()> Terminate;

    void ShowDialog(bool replace) override;
    void SetDialogPath(bool replace, const String& mask, const String& folder) override;
    void RunFromCommandLine(const TFindInFilesOptions& options, bool handedOver) override;
    TInFilesForm* FindInFilesForm() const noexcept { return FFindInFilesForm; }
    TInFilesForm* ReplaceInFilesForm() const noexcept { return FReplaceInFilesForm; }

private:
    TEditorForm* NewDocument();
    void DialogFind(TInFilesForm* dialog);
    void ReplaceAll();
    void Switch(TInFilesForm* from, bool toReplace);
    void Close(TInFilesForm* dialog);
    void Closed(TInFilesForm& dialog, TCloseAction& action);

    TEditorWindows& FWindows;
    TInFilesForm* FFindInFilesForm = nullptr;    // owned by Owner
    TInFilesForm* FReplaceInFilesForm = nullptr; // owned by Owner
};
