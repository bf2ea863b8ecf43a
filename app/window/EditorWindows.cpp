// TEditorWindows: the open dispatcher and the answers the main form, the documents and the windows
// ask of each other.
#include "app/window/EditorWindows.h"
#include "app/window/PluginHooks.h"

#include "app/document/EditorForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/DocumentCaptions.h"
#include "app/window/MacroHooks.h"
#include "app/window/MarkerCommands.h"
#include "app/window/EditorWorkspace.h"
#include "app/common/FileHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/Path.h"
#include "app/window/OptionsApply.h"
#include "app/window/ProgramEngines.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/DWriteContext.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Application.h"
#include "framework/PageControl.h"
#include "framework/RepaintBatch.h"
#include "framework/Screen.h"
#include "framework/TrayIcon.h"

// Opens files into documents and windows and answers what the main form, the documents and the
// windows ask of each other. Open and the OpenFile overloads all end in DispatchOpenFile, which
// gets this object as its host and calls back to find, create, reload and activate documents.
// While a batch of opens runs, CreateDocument may leave the activation to the window;
// FinishDeferredActivations, or a macro about to run, then brings the waiting document forward.
// One workspace object, made on first need, serves saving, restoring and the session's end.
// Settings reads MainState without a check, so whatever uses it needs MainState set. The object
// publishes itself in three program-wide references on construction.
TEditorWindows::TEditorWindows(TProgramEnd* end) : FEnd(end ? end : &FOwnEnd)
{
    Main = this;
    ChildFormHost = this;
    WindowDocuments = this;
}

// Each reference is cleared only while it still points here, so an object that has since taken its
// place stays published.
TEditorWindows::~TEditorWindows()
{
    if (Main == this)
        Main = nullptr;
    if (ChildFormHost == this)
        ChildFormHost = nullptr;
    if (WindowDocuments == this)
        WindowDocuments = nullptr;
}

TEditorForm* TEditorWindows::Open(TChildForm* window, const String& fileName, TFileEncoding encoding, int line,
                                  int column, bool readOnly, const String& modeName, TDateTime fileDate,
                                  const String& textFile, const String& undoFile, bool activate)
{
    // The fields not filled in here, the macro text among them, keep their defaults: an open by
    // this path carries no macro.
    TOpenFileArgs args;
    args.Window = window;
    args.FileName = fileName;
    args.Encoding = encoding;
    args.Line = line;
    args.Column = column;
    args.ReadOnly = readOnly;
    args.FileDate = fileDate;
    args.TextFile = textFile;
    args.UndoFile = undoFile;
    args.Activate = activate;
    args.ModeName = modeName;
    return DispatchOpenFile(*this, args);
}

TEditorForm* TEditorWindows::FindOpenDocument(const String& fileName)
{
    return EditorForms ? EditorForms->FindByFileName(fileName) : nullptr;
}

bool TEditorWindows::IsModified(TEditorForm* document) { return document->NotePad && document->NotePad->Modified(); }
String TEditorWindows::FileNameOf(TEditorForm* document) { return document->FileName(); }

// The document then reads its file without asking about the edits a second time.
void TEditorWindows::DiscardEdits(TEditorForm* document)
{
    if (document->NotePad)
        document->NotePad->SetModified(false);
}

TNotePadView* TEditorWindows::Editor(TEditorForm* document) { return document->NotePad; }

void TEditorWindows::ReopenDocument(TEditorForm* document, const String& fileName, TFileEncoding encoding)
{
    document->OpenFile(fileName, encoding, {}, 0, {}, {});
}

void TEditorWindows::ReloadReadOnly(TEditorForm* document)
{
    // Set before the reload; the file's own name, encoding and mode are passed back in, so the
    // re-read keeps them.
    if (document->NotePad)
        document->NotePad->SetReadOnly(true);
    document->Reload(document->FileName(), document->Encoding(), document->GetModeName());
    // The read-only state has changed, and the window's actions are brought into line with it.
    document->UpdateChildActions();
}

void TEditorWindows::RunMacroText(TEditorForm* document, const TOpenFileArgs& args)
{
    TChildForm* window = WindowOf(document);
    // The macro works on the document on view: the one just opened, even among many.
    BringDeferredForward(window);
    // Without a window or the macro service the macro text is dropped silently.
    if (window && FServices.Macros)
        FServices.Macros->RunMacroText(*window, args.MacroText, args.HandedOver);
}

void TEditorWindows::ActivateDocument(TEditorForm* document)
{
    if (TChildForm* owner = WindowOf(document)) {
        // From the outside in: the tab, then the window, then the keyboard focus. Focus comes last
        // because it passes over a pane that is not yet visible.
        owner->ActivateEditor(document);
        ActivateWindow(owner);
        Focus(document);
    }
}

TEditorForm* TEditorWindows::DocumentOfId(int editorId) const
{
    // A search through the open documents, so the id of one closed since gives null.
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            if (document->EditorId() == editorId)
                return document;
    return nullptr;
}

bool TEditorWindows::TabsEnabled() { return Settings().TabsEnabled; }

// A window without a handle cannot be disabled by a dialog yet and counts as enabled.
bool TEditorWindows::WindowEnabled(TChildForm* window)
{
    return !window->HandleAllocated() || ::IsWindowEnabled(window->Handle());
}

TChildForm* TEditorWindows::NewWindow() { return CreateForm<TChildForm>(&Application()); }

TEditorForm* TEditorWindows::CreateDocument(TChildForm* window, const TOpenFileArgs& args)
{
    if (!FEngineSwitchesSet) {
        // The settings are read by now (the main form opens the command line's files after them):
        // the editor controls' engine switches follow them from the first document on.
        SetEngineSwitchesFromSettings(Settings());
        FEngineSwitchesSet = true;
    }
    TEditorForm* document = TEditorForm::Create(&Application(), window, args.FileName, args.Encoding, args.Line,
                                                args.Column, args.ReadOnly, args.ModeName, args.FileDate,
                                                args.TextFile, args.UndoFile);
    // Markers and icon are seen to before the activation below, whether that happens now or is
    // left to the batch's end.
    if (FServices.Markers)
        FServices.Markers->DocumentCreated(*document);
    UpdateIcon(document);
    // Read before DeferActivation, which may change it. Only the open that starts a window's
    // waiting registers the callback: with three files opened into one window, the first finds
    // false and registers, the second and third find true and do not.
    const bool awaited = window->ActivationDeferred();
    // True means the window has taken the document over for later; false means no batch is holding
    // it, and the tab comes forward at once.
    if (window->DeferActivation(document, args.Activate)) {
        // Through the program's windows object at the end: a test's may be gone by then.
        if (!awaited && window->ActivationDeferred())
            TRepaintBatch::WhenBatchEnds([] {
                // Main is looked up when the batch ends instead of capturing this; if it is null
                // or another kind of object by then, nothing is done.
                if (auto* windows = dynamic_cast<TEditorWindows*>(Main))
                    windows->FinishDeferredActivations();
            });
    } else {
        window->ActivateEditor(document);
    }
    return document;
}

// The end of a batch of opens: each window's last document comes forward as an open outside the
// batch brings its document, the tab strip scrolled to it.
void TEditorWindows::FinishDeferredActivations()
{
    if (!ChildForms)
        return;
    // Walks a copy, as bringing windows forward runs code that may change the list. A window with
    // nothing waiting is passed over, so a second callback from the same batch does no harm.
    for (TChildForm* window : std::vector<TChildForm*>(ChildForms->begin(), ChildForms->end()))
        BringDeferredForward(window);
}

void TEditorWindows::BringDeferredForward(TChildForm* window)
{
    bool bringForward = false;
    // Taken before anything else: ShowAndActivate and ReselectActiveTab return early while the
    // window's activation is still deferred. A null window is allowed and does nothing.
    TEditorForm* document = window ? window->TakeDeferredActivation(bringForward) : nullptr;
    if (!document)
        return;
    window->ActivateEditor(document);
    // Without the flag the tab still changes, but the window is neither shown nor raised.
    if (bringForward)
        ShowAndActivate(window);
    // With tabs laid out in several rows the strip is left alone.
    if (!TabAddRows())
        ReselectActiveTab(window);
}

// The window is not needed here; the focus goes to the document's active pane, if that is visible.
void TEditorWindows::PutIntoClientArea(TChildForm*, TEditorForm* document) { Focus(document); }

void TEditorWindows::ShowAndActivate(TChildForm* window)
{
    // Done once for the batch's last document (FinishDeferredActivations).
    if (window->ActivationDeferred())
        return;
    // Shown first: ActivateWindow leaves a window without a handle alone, and Focus leaves an
    // invisible pane alone.
    window->Show();
    ActivateWindow(window);
    if (TEditorForm* document = window->GetActiveEditor())
        Focus(document);
}

bool TEditorWindows::TabAddRows() { return Settings().Options.TabAddRows; }

void TEditorWindows::ReselectActiveTab(TChildForm* window)
{
    // BringDeferredForward calls this again once the batch's last document is in front.
    if (window->ActivationDeferred())
        return;
    if (TPageControlEx* strip = window->PageControlEx())
        strip->ReselectActiveTab(false);
}

bool TEditorWindows::AskYesNo(const String& text)
{
    // No is the default: what is asked here is whether unsaved edits may go, and an Enter (or a key
    // typed ahead that reaches the question) must not throw them away.
    return Application().MessageBox(text, {}, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void TEditorWindows::ShowWarning(const String& text) { Application().MessageBox(text, {}, MB_OK | MB_ICONWARNING); }

// The session's end keeps the workspace as closing the last window does: with all three workspace
// options on it is saved first and the documents whose text it stored are not asked about; else every
// document is asked and the workspace saved after.
bool TEditorWindows::QueryEndSession()
{
    if (!EditorForms)
        return true;
    const TOptions& options = Settings().Options;
    // All three options are needed. With the workspace enabled but the no-prompt option off, keep
    // is false: every document is asked, and the workspace is saved after the answers.
    const bool keep = options.WorkspaceEnabled && options.WorkspaceKeepUndo && options.WorkspaceNoPromptExit;
    // Has to come before the loop, since WorkspaceStoredText goes by what the workspace has
    // stored.
    if (keep)
        SaveWorkspace();
    // A copy, because CloseQuery may save, show dialogs and so change the list being walked.
    for (TEditorForm* document : std::vector<TEditorForm*>(EditorForms->begin(), EditorForms->end())) {
        // A document whose text did not get into the workspace is still asked about, even with
        // keep on.
        if (keep && WorkspaceStoredText(document))
            continue;
        // The first refusal ends the walk and holds up the session's end; the documents after it
        // are not asked, and the save below does not take place.
        if (!document->CloseQuery())
            return false;
    }
    if (options.WorkspaceEnabled && !keep)
        SaveWorkspace();
    return true;
}

TEditorWorkspace* TEditorWindows::Workspace()
{
    // While the settings file's path is unknown nothing is kept, so a later call tries again. Once
    // made, the object stays for the life of this one, with the folder it was given.
    if (!FWorkspace) {
        const String& iniFile = SettingsFilePath();
        if (iniFile.empty())
            return nullptr;
        FWorkspace = std::make_unique<TEditorWorkspace>(*this, *this, *this, ProgramFolder(), ExtractFilePath(iniFile));
    }
    return FWorkspace.get();
}

// Shared by SaveWorkspace and RestoreWorkspace, so both work with the same choice of options.
static TWorkspaceOptions WorkspaceOptionsOf(const TOptions& options)
{
    return {options.WorkspaceKeepUndo, options.WrapMode, options.LineMargin};
}

void TEditorWindows::SaveWorkspace()
{
    // Tried even after a failed settings write (a fault that passes must not cost the workspace);
    // a failure of its own is noted like one of the settings file's and shows nothing.
    if (!MainState)
        return;
    // Null when the settings file is unknown: there is no folder to save into, and that is not
    // counted as a failed write.
    TEditorWorkspace* workspace = Workspace();
    if (!workspace)
        return;
    if (!workspace->Save(WorkspaceOptionsOf(Settings().Options)))
        IniWriteFailed = true;
}

bool TEditorWindows::WorkspaceStoredText(TEditorForm* document)
{
    // Reads the member and not Workspace(), so asking does not create one: before the first save
    // or restore the answer is false.
    return FWorkspace && FWorkspace->StoredText(document);
}

void TEditorWindows::RestoreWorkspace()
{
    if (!MainState)
        return;
    // Lives until the method returns, so the documents restored below are opened as one batch and
    // the deferred ones come forward when it ends. Without it each open would activate its
    // document in turn.
    const TRepaintBatch batch;
    if (TEditorWorkspace* workspace = Workspace())
        workspace->Restore(WorkspaceOptionsOf(Settings().Options));
}

void TEditorWindows::UpdateSystemFonts()
{
    if (!ChildForms)
        return;
    for (TChildForm* window : *ChildForms) {
        // Fonts before the status bar, whose height is updated after them.
        window->UpdateSystemFonts();
        window->UpdateStatusBarHeight();
    }
}

TEditorForm* TEditorWindows::OpenFile(const TOpenFileArgs& request) { return DispatchOpenFile(*this, request); }

uintptr_t TEditorWindows::WindowHandle(TChildForm* window) const
{
    // A null window gives 0, and FindWindowByHandle turns a handle back into its window.
    return window ? reinterpret_cast<uintptr_t>(window->Handle()) : 0;
}

TChildForm* TEditorWindows::FindWindowByHandle(uintptr_t handle) const
{
    return ChildForms ? ChildForms->FindByHandle(reinterpret_cast<HWND>(handle)) : nullptr;
}

TChildForm* TEditorWindows::WindowOfDocument(TEditorForm* document) const
{
    // Null for a null document, and also when its child form is not a TChildForm; callers have to
    // expect both.
    return document ? dynamic_cast<TChildForm*>(document->GetChildForm()) : nullptr;
}

void TEditorWindows::ActivateWindow(TChildForm* window)
{
    if (!window || !window->HandleAllocated())
        return;
    // Bringing a minimized window to the foreground does not restore it, so that is done first. A
    // window that is not minimized keeps its state, maximized included.
    if (::IsIconic(window->Handle()))
        ::ShowWindow(window->Handle(), SW_RESTORE);
    ::SetForegroundWindow(window->Handle());
}

void TEditorWindows::RunMacroFile(TChildForm* window, const String& fileName, bool handedOver)
{
    // As in RunMacroText, the waiting document comes forward first, so that the macro works on it
    // and not on the one shown before the batch.
    BringDeferredForward(window);
    if (window && FServices.Macros)
        FServices.Macros->RunCommandLineMacro(*window, fileName, handedOver);
}

// Null when the active form is of another kind, such as a dialog or the main form, and when no
// form is active.
TChildForm* TEditorWindows::FocusedWindow() const { return dynamic_cast<TChildForm*>(Screen().ActiveForm()); }

TEditorForm* TEditorWindows::ActiveDocument(TChildForm* window) const
{
    return window ? window->GetActiveEditor() : nullptr;
}

TProgramSettings& TEditorWindows::Settings() { return MainState->Settings; }

TEditorForm* TEditorWindows::OpenFile(TChildFormServices* window, const String& fileName, TFileEncoding encoding,
                                      int32_t line, int32_t column, bool readOnly, const String& modeName,
                                      double fileDate, const String& textFile, const String& undoFile,
                                      bool showWindow)
{
    // The documents know their window by its services interface. A null pointer, or one that is
    // not a TChildForm, becomes a null window, for which the dispatcher makes a new one.
    return Open(dynamic_cast<TChildForm*>(window), fileName, encoding, line, column, readOnly, modeName, fileDate,
                textFile, undoFile, showWindow);
}

void TEditorWindows::ProcessCommandLineArg(TChildFormServices* window, const String& arg, TFileEncoding encoding,
                                           int32_t line, int32_t column)
{
    // Without ShellMain the argument is dropped; the recent lists below behave the same way.
    if (ShellMain)
        ShellMain->ProcessCommandLineArg(dynamic_cast<TChildForm*>(window), arg, encoding, line, column);
}

void TEditorWindows::AddRecentFile(const String& fileName)
{
    if (ShellMain)
        ShellMain->AddRecentFile(fileName);
}

void TEditorWindows::AddRecentClosedFile(const String& fileName)
{
    if (ShellMain)
        ShellMain->AddRecentClosedFile(fileName);
}

int32_t TEditorWindows::RecentClosedFileCount() { return MainState ? MainState->RecentClosedFileList.Count() : 0; }

bool TEditorWindows::ExecuteColorDialog(uint32_t& color, TWinControl* owner)
{
    // False without ShellMain as well as when the dialog says so; in the first case the color is
    // left unchanged.
    return ShellMain && ShellMain->ExecuteColorDialog(color, owner);
}

String TEditorWindows::LastOpenDir() { return MainState ? MainState->LastOpenDir : String(); }

void TEditorWindows::SetLastOpenDir(const String& folder)
{
    if (MainState)
        MainState->LastOpenDir = folder;
}

void TEditorWindows::NotifyPlugins(uintptr_t windowHandle, int32_t event, intptr_t lParam)
{
    // The same call as the HWND overload below, for callers that carry the handle as an integer.
    // Without the plug-in service the event goes nowhere.
    if (FServices.Plugins)
        FServices.Plugins->Notify(reinterpret_cast<HWND>(windowHandle), static_cast<uint32_t>(event), lParam);
}

TSharedImageLists* TEditorWindows::ImageLists()
{
    // The first windows open while the main form is still being made: it is the application's main
    // form by then.
    TVeskForm* main = MainForm ? MainForm : dynamic_cast<TVeskForm*>(Application().MainForm());
    // Null as long as neither source gives a main form, so callers must check it.
    return main ? &main->ImageLists() : nullptr;
}

TEditorForm* TEditorWindows::OpenFile(TChildForm* window, const String& fileName)
{
    // The plain open: no encoding, mode, file date, text file or undo file is given, the document
    // is not forced read-only, and it is brought forward.
    return Open(window, fileName, feNone, -1, -1, false, {}, 0, {}, {}, true);
}

void TEditorWindows::NotifyPlugins(HWND window, uint32_t event, intptr_t param)
{
    if (FServices.Plugins)
        FServices.Plugins->Notify(window, event, param);
}

void TEditorWindows::ApplyMainFormOptions()
{
    if (!MainForm)
        return;
    const TOptions& options = Settings().Options;
    MainForm->TrayIcon->SetVisible(options.TrayIcon);
    MainForm->SetClipbrdEnabled(options.ClipbrdEnabled);
    // Switching the option off also empties the list gathered so far, so the old entries do not
    // come back when it is switched on again.
    if (!options.ClipbrdEnabled && MainState)
        MainState->ClipbrdList.Clear();
    MainForm->LoadBackgroundGraphic(options.GraphicPath);
}

void TEditorWindows::OptionsApplied(bool fromScript)
{
    if (!ShellMain)
        return;
    const TProgramSettings& settings = Settings();
    // The font joins the recent ones in either case; settings applied by a script are used but not
    // written to the settings file here.
    ShellMain->AddRecentFont(settings.EditorFontName, settings.EditorFontHeight);
    if (!fromScript)
        ShellMain->WriteSettings(6); // the option group
}

int TEditorWindows::StartShowCommand()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    ::GetStartupInfoW(&info);
    // The show command in the start information is valid only when its flag is set. A shortcut set
    // to run maximized, for instance, supplies SW_SHOWMAXIMIZED; a start without the flag gives a
    // normal window.
    return info.dwFlags & STARTF_USESHOWWINDOW ? info.wShowWindow : SW_SHOWNORMAL;
}

TEditorForm* TEditorWindows::DocumentOfPage(TTabSheet* page)
{
    // A null page is turned away first: a document that has no tab would otherwise match it.
    if (!page || !EditorForms)
        return nullptr;
    for (TEditorForm* document : *EditorForms)
        if (document->TabSheet() == page)
            return document;
    return nullptr;
}

TTabSheet* TEditorWindows::PageOf(TEditorForm* document) { return document->TabSheet(); }

TChildForm* TEditorWindows::WindowOf(TEditorForm* document) { return WindowOfDocument(document); }

void TEditorWindows::MoveTo(TEditorForm* document, TChildForm* target) { document->SetChildForm(target); }

bool TEditorWindows::CloseQuery(TEditorForm* document) { return document->CloseQuery(); }

void TEditorWindows::Close(TEditorForm* document) { document->Close(); }

void TEditorWindows::Free(TEditorForm* document)
{
    // Freed through its owner and not by a direct delete, which leaves the removal to the object
    // that holds the component. The pointer must not be used afterwards.
    if (TComponent* owner = document->Owner())
        owner->FreeComponent(document);
}

void TEditorWindows::Focus(TEditorForm* document)
{
    // IsWindowVisible looks at the parent windows too, so a pane in a hidden window is passed
    // over. The request is not kept for later: whoever shows the window has to call this again.
    if (TNotePadEx* pane = document->GetActiveNotePad(); pane && pane->HandleAllocated() && ::IsWindowVisible(pane->Handle()))
        pane->SetFocus();
}

TNotePad* TEditorWindows::NotePadOf(TEditorForm* document) { return document->NotePad; }

TNotePad* TEditorWindows::ActivePaneOf(TEditorForm* document) { return document->GetActiveNotePad(); }

// 1 is the main pane, 2 the second one, 0 neither; a document that is not split has no second pane
// and cannot give 2.
int TEditorWindows::FocusedPane(TEditorForm* document)
{
    if (document->NotePad && document->NotePad->Focused())
        return 1;
    if (document->SubNotePad() && document->SubNotePad()->Focused())
        return 2;
    return 0;
}

String TEditorWindows::Hint(TEditorForm* document) { return document->Hint.empty() ? document->FileName() : document->Hint; }

String TEditorWindows::FileName(TEditorForm* document) { return document->FileName(); }

TCaptionState TEditorWindows::CaptionState(TEditorForm* document)
{
    TCaptionState state;
    state.FileName = document->FileName();
    state.UntitledName = document->GetUntitledName();
    // A document without an editor control is shown as neither modified nor read-only.
    state.Modified = document->NotePad && document->NotePad->Modified();
    state.ReadOnly = document->NotePad && document->NotePad->ReadOnly();
    const TOptions& options = Settings().Options;
    state.ShowFullPath = options.ShowFullPath;
    state.NoFullPathIfNotActive = options.NoFullPathIfNotActive;
    state.DirtyIndicator = options.DirtyIndicator;
    state.TabAdjust = options.TabAdjust;
    state.TabWidth = options.TabWidth;
    state.TabCloseButton = options.TabCloseButton;
    state.ReadOnlyIcon = options.ReadOnlyIcon;
    // A document that is not in a window keeps the defaults of these four fields. The short name
    // is used while the window is minimized.
    if (TChildForm* window = WindowOf(document)) {
        state.WindowActive = window->Active();
        state.ShortName = window->WindowState() == TWindowState::wsMinimized;
        state.Recording = window->Recording();
        state.MacroRunning = window->MacroRunShown();
    }
    return state;
}

void TEditorWindows::UpdateIcon(TEditorForm* document)
{
    TChildForm* window = WindowOf(document);
    // The image is chosen from the file name, so this has to be called again after the name
    // changes. A document without a window or a tab has nowhere to show it.
    if (window && document->TabSheet())
        document->TabSheet()->SetImageIndex(window->TabImageIndex(document->FileName()));
}

void TEditorWindows::UpdateChildActions(TEditorForm* document) { document->UpdateChildActions(); }

void TEditorWindows::ApplyEditorOptions(TEditorForm* document, bool rewrap)
{
    const TNotePadOptions& options = Settings().NotePadOptions;
    // Both panes of a split document get the same options; the second pointer is null when there
    // is no split.
    for (TNotePadEx* pane : {document->NotePad, document->SubNotePad()})
        if (pane) {
            pane->SetOptions(options);
            if (rewrap)
                pane->Invalidate();
        }
}

void TEditorWindows::ApplyOptions(TEditorForm* document, const TOptionsApplyPlan& plan, bool fromScript)
{
    const TProgramSettings& settings = Settings();
    const TOptions& options = settings.Options;
    for (TNotePadEx* pane : {document->NotePad, document->SubNotePad()}) {
        if (!pane)
            continue;
        const bool main = pane == document->NotePad;
        // Wrap mode and line margin change only when the plan says the setting itself changed, and
        // not for a script. Otherwise applying an unrelated option would overwrite what a document
        // has set for itself.
        if (!fromScript && plan.WrapModeChanged)
            pane->SetWrapMode(static_cast<TWrapMode>(options.WrapMode));
        if (!fromScript && plan.LineMarginChanged)
            pane->SetMaxLineLength(options.LineMargin);
        pane->SetSpellCheck(options.SpellEnabled);
        pane->SetSpellOptions(options.SpellOptions);
        // Asked of the main pane only, so a split document is parsed once and not twice.
        if (main && plan.Reparse)
            pane->ParseAll();
        // The option alone is not enough: where DirectWrite is not available the pane is told to
        // do without it.
        pane->SetDWriteEnabled(options.DWriteEnabled && IsDWriteAvailable());
        pane->SetColorFontEnabled(options.ColorFontEnabled);
        pane->SetGdiCompatible(options.GdiCompatible);
        pane->SetImeTrueInline(options.ImeTrueInline);
        // The direction is left as it is unless it was changed; the options around it are set on
        // every apply.
        if (options.VerticalChanged)
            pane->SetVertical(options.Vertical);
        pane->SetOptions(settings.NotePadOptions);
    }
    // Once for the document, after both panes have their options.
    document->LockFile();
}

void TEditorWindows::Post(TEditorForm* document, uint32_t message)
{
    // Posted without waiting for an answer; a document that has no handle yet misses the message
    // for good.
    if (document->HandleAllocated())
        ::PostMessageW(document->Handle(), message, 0, 0);
}

bool TEditorWindows::Execute(TEditorForm* document, StringView actionName)
{
    if (actionName == u"FileSaveAction")
        return document->Save(false);
    if (actionName == u"FileSaveAsAction")
        return document->SaveAs();
    // No encoding is named here, unlike in ReloadReadOnly, which passes the document's current
    // one; the file name and mode are kept.
    if (actionName == u"FileReloadAutoSelectAction")
        return document->Reload(document->FileName(), feNone, document->GetModeName());
    // An unknown name gives the same false as a command that reports failure, so the caller cannot
    // tell them apart.
    return false;
}
