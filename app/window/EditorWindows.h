// TEditorWindows: the editor windows and their documents as the rest of the program reaches them.
// It answers the main form (opening files into windows, the session end, system fonts), the
// document forms (the settings, the recent lists, the open dispatcher) and the windows (the program
// around them, the documents on their tabs). The program makes one before the main form.
#pragma once

#include "app/document/MainServices.h"
#include "app/shell/MainForm.h"
#include "app/shell/OpenDispatcher.h"
#include "app/window/ChildFormHost.h"
#include "app/window/WindowDocuments.h"

#include <map>
#include <memory>
#include <vector>

class TVeskForm;
class TEditorWorkspace;

class TEditorWindows final : public IMainFormWindows,
                             public IOpenFileHost,
                             public TMainServices,
                             public IChildFormHost,
                             public IWindowDocuments,
                             public ICloseAllHost {
public:
    // Sets the program-wide references (Main, ChildFormHost, WindowDocuments); clears them when it goes.
    // end: how the run ends, made by the program's entry and shared with the main form; null: the
    // windows keep their own.
    explicit TEditorWindows(TProgramEnd* end = nullptr);
    ~TEditorWindows() override;
    TEditorWindows(const TEditorWindows&) = delete;
    TEditorWindows& operator=(const TEditorWindows&) = delete;

    // The main form, once it exists (its image lists and command line).
    TVeskForm* MainForm = nullptr; // not owned

    // The services above the windows, made by the program's entry (members null: none).
    void SetServices(const TWindowServices& services) { FServices = services; }

    // The open dispatcher (the rules are the shell's DispatchOpenFile): an open file is re-read, its
    // caret placed and it is activated in its window; otherwise a document is made in window (a new
    // window when null, with tabs off or while a dialog is up in it), shown and brought forward when
    // activate is set.
    TEditorForm* Open(TChildForm* window, const String& fileName, TFileEncoding encoding, int line, int column,
                      bool readOnly, const String& modeName, TDateTime fileDate, const String& textFile,
                      const String& undoFile, bool activate);

    // IOpenFileHost.
    TEditorForm* FindOpenDocument(const String& fileName) override;
    bool IsModified(TEditorForm* document) override;
    String FileNameOf(TEditorForm* document) override;
    void DiscardEdits(TEditorForm* document) override;
    TNotePadView* Editor(TEditorForm* document) override;
    void ReopenDocument(TEditorForm* document, const String& fileName, TFileEncoding encoding) override;
    void ReloadReadOnly(TEditorForm* document) override;
    // Through the macro commands of TWindowServices; nothing without them.
    void RunMacroText(TEditorForm* document, const TOpenFileArgs& args) override;
    void ActivateDocument(TEditorForm* document) override;
    bool TabsEnabled() override;
    bool WindowEnabled(TChildForm* window) override;
    TChildForm* NewWindow() override;
    TEditorForm* CreateDocument(TChildForm* window, const TOpenFileArgs& args) override;
    void PutIntoClientArea(TChildForm* window, TEditorForm* document) override;
    void ShowAndActivate(TChildForm* window) override;
    bool TabAddRows() override;
    void ReselectActiveTab(TChildForm* window) override;
    bool AskYesNo(const String& text) override;
    void ShowWarning(const String& text) override;

    // IMainFormWindows.
    bool QueryEndSession() override;
    void RestoreWorkspace() override;
    void UpdateSystemFonts() override;
    TEditorForm* OpenFile(const TOpenFileArgs& request) override;
    uintptr_t WindowHandle(TChildForm* window) const override;
    TChildForm* FindWindowByHandle(uintptr_t handle) const override;
    TChildForm* WindowOfDocument(TEditorForm* document) const override;
    void ActivateWindow(TChildForm* window) override;
    void RunMacroFile(TChildForm* window, const String& fileName, bool handedOver) override;
    TChildForm* FocusedWindow() const override;
    TEditorForm* ActiveDocument(TChildForm* window) const override;
    TEditorForm* DocumentOfId(int editorId) const override;
    void BringDocumentToFront(TEditorForm* document) override { ActivateDocument(document); }
    ICloseAllHost* CloseAllHost() override { return this; }
    TProgramEnd* ProgramEnd() override { return FEnd; }
    void Arrange(TArrangement arrangement) override;
    void Paste(TEditorForm* document, bool quotes) override;
    std::vector<TDocumentEntry> DocumentEntries() override;
    void ApplyOpenedReadOnly(TEditorForm* document, bool readOnly) override;
    void CheckOutsideChanges(TEditorForm* document) override;
    void CancelChord(TChildForm* window) override;
    void ApplicationActivation(TChildForm* window, bool activated) override;

    // ICloseAllHost (EditorWindows.Commands.cpp): handles are TChildForm and TEditorForm pointers.
    std::vector<TWindowId> Windows() override;
    std::vector<TWindowId> WindowsByActivation() override;
    bool OnCurrentDesktop(TWindowId window) override;
    bool Enabled(TWindowId window) override;
    std::vector<TDocumentId> Documents(TWindowId window) override;
    bool Modified(TDocumentId document) override;
    bool ReadOnly(TDocumentId document) override;
    bool Worth(TDocumentId document) override;
    bool Save(TDocumentId document) override;
    bool AskToClose(TDocumentId document) override;
    void RememberActiveTab(TWindowId window) override;
    void Hide(TWindowId window) override;
    bool StoredText(TDocumentId document) override;
    void Close(TWindowId window) override;

    // TMainServices.
    TProgramSettings& Settings() override;
    TEditorForm* OpenFile(TChildFormServices* window, const String& fileName, TFileEncoding encoding, int32_t line,
                          int32_t column, bool readOnly, const String& modeName, double fileDate,
                          const String& textFile, const String& undoFile, bool showWindow) override;
    void ProcessCommandLineArg(TChildFormServices* window, const String& arg, TFileEncoding encoding, int32_t line,
                               int32_t column) override;
    void AddRecentFile(const String& fileName) override;
    void AddRecentClosedFile(const String& fileName) override;
    int32_t RecentClosedFileCount() override;
    bool ExecuteColorDialog(uint32_t& color, TWinControl* owner) override;
    String LastOpenDir() override;
    void SetLastOpenDir(const String& folder) override;
    void NotifyPlugins(uintptr_t windowHandle, int32_t event, intptr_t lParam) override;

    // IChildFormHost.
    TSharedImageLists* ImageLists() override;
    TEditorForm* OpenFile(TChildForm* window, const String& fileName) override;
    void NotifyPlugins(HWND window, uint32_t event, intptr_t param) override;
    // The workspace beside the settings file: nothing when the settings file is unknown or cannot be
    // written; a save that fails marks it unwritable for the run.
    void SaveWorkspace() override;
    bool WorkspaceStoredText(TEditorForm* document) override;
    void ClearSpellIgnoreList() override {}
    void ApplyMainFormOptions() override;
    void OptionsApplied(bool fromScript) override;
    bool OpenInNewWindow() override { return false; }
    int StartShowCommand() override;
    TWindowServices Services() override { return FServices; }

    // IWindowDocuments.
    TEditorForm* DocumentOfPage(TTabSheet* page) override;
    TTabSheet* PageOf(TEditorForm* document) override;
    TChildForm* WindowOf(TEditorForm* document) override;
    void MoveTo(TEditorForm* document, TChildForm* target) override;
    bool CloseQuery(TEditorForm* document) override;
    void Close(TEditorForm* document) override;
    void Free(TEditorForm* document) override;
    void Focus(TEditorForm* document) override;
    TNotePad* NotePadOf(TEditorForm* document) override;
    TNotePad* ActivePaneOf(TEditorForm* document) override;
    int FocusedPane(TEditorForm* document) override;
    String Hint(TEditorForm* document) override;
    String FileName(TEditorForm* document) override;
    TCaptionState CaptionState(TEditorForm* document) override;
    void UpdateIcon(TEditorForm* document) override;
    void UpdateChildActions(TEditorForm* document) override;
    void ApplyEditorOptions(TEditorForm* document, bool rewrap) override;
    void ApplyOptions(TEditorForm* document, const TOptionsApplyPlan& plan, bool fromScript) override;
    void Post(TEditorForm* document, uint32_t message) override;
    bool Execute(TEditorForm* document, StringView actionName) override;

private:
    // The batch's end, or a macro about to run: the deferred document comes forward (ChildForm.h).
    void FinishDeferredActivations();
    void BringDeferredForward(TChildForm* window);
    // The workspace of the settings file's folder, made on first use; null when that is unknown.
    TEditorWorkspace* Workspace();

    bool FEngineSwitchesSet = false;
    std::unique_ptr<TEditorWorkspace> FWorkspace;
    std::map<TWindowId, int> FRememberedTabs; // of a close-all running
    TWindowServices FServices;
    TProgramEnd FOwnEnd;
    TProgramEnd* FEnd; // the entry's, or FOwnEnd
};
