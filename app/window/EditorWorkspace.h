// TEditorWorkspace: the workspace over the real editor windows and documents, with the progress window
// of a slow save. TEditorWindows owns one and answers the main form's save and restore through it.
#pragma once

#include "app/shell/OpenDispatcher.h"
#include "app/shell/Workspace.h"

#include <memory>

class IMainFormWindows;
class TEditorForm;
class TChildForm;
class TMainServices;

class TEditorWorkspace final : public IWorkspaceWindows {
public:
    // The editor windows as the workspace reaches them: through the open dispatcher, the windows'
    // questions and the settings (TEditorWindows answers all three).
    TEditorWorkspace(IMainFormWindows& windows, IOpenFileHost& openHost, TMainServices& services,
                     const String& programFolder, const String& iniFolder);
    ~TEditorWorkspace() override;

    TWorkspace& Workspace() noexcept { return FWorkspace; }
    // Saves with the progress window (owned by the main form while it is up); false when nothing
    // could be written.
    bool Save(const TWorkspaceOptions& options);
    void Restore(const TWorkspaceOptions& options) { FWorkspace.Restore(options); }
    bool StoredText(TEditorForm* document) const;

    // IWorkspaceWindows.
    int WindowCount() override;
    TWorkspaceWindow CaptureWindow(int window) override;
    int TabCount(int window) override;
    TWorkspaceDocument Document(int window, int tab) override;
    bool SaveTextCopy(TDocumentId document, const String& path) override;
    void SaveUndoHistory(TDocumentId document, const String& path, const TWorkspaceUndoProgress& progress) override;
    bool PrepareFileToOpen(String& path) override;
    TDocumentId OpenDocument(TWindowId& window, const TWorkspaceDocument& document, double fileDate,
                             const String& textFile, const String& undoFile) override;
    bool HoldsText(TDocumentId document, const String& textFile) override;
    void KeepSideFiles(TDocumentId document, const String& textFile, const String& undoFile) override;
    void SideFilesReplaced() override;
    void ApplyDocument(TDocumentId document, const TWorkspaceDocument& state, bool restoredText) override;
    TWorkspaceWindow CurrentWindow(TWindowId window) override;
    void FinishWindow(TWindowId window, const TWorkspaceWindow& state, bool placement,
                      TDocumentId activeDocument) override;
    void ReportRestoreError(std::exception_ptr error) override;

private:
    IMainFormWindows& FWindows;
    IOpenFileHost& FOpenHost;
    TMainServices& FServices;
    TWorkspace FWorkspace;
};
