// TEditorWorkspace: the walk over the editor windows and their tabs that the workspace saves and
// restores, and the progress window it shows when writing histories takes longer than a second.
#include "app/window/EditorWorkspace.h"

#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "app/common/ShellTexts.h"
#include "app/document/EditorForm.h"
#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/CrashHandler.h"
#include "app/shell/MainForm.h"
#include "app/shell/ProgressForm.h"
#include "app/common/ShellPaths.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorIdMaps.h"
#include "app/window/WindowModes.h"
#include "base/FileSystem.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/CharProperties.h"
#include "engine/text/StringBuffer.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Label.h"
#include "framework/ProgressBar.h"
#include "framework/Screen.h"
#include "ui/controls/PageControlEx.h"

#include <algorithm>

namespace {

// Carries the workspace between its saved state and the live editor windows. For a save, a
// TProgressWindow is put around TWorkspace::Save, and the workspace calls back for window layouts,
// tab states, text copies and undo histories. For a restore, OpenDocument opens a file or its side
// copy, ApplyDocument sets the editor's state, and FinishWindow lays out and shows a window whose
// tabs are already open. Capturing goes by window and tab index; the other calls go by ids,
// resolved anew in each call.
class TPrepareUi final : public IPrepareFileUi {
public:
    void Warn(const String& text) override { Application().MessageBox(text, {}, MB_OK | MB_ICONWARNING); }
    bool AskYesNo(const String& text) override
    {
        return Application().MessageBox(text, {}, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
};

// The progress window of one save: made hidden, shown by the workspace after a second.
class TProgressWindow final : public IWorkspaceProgress {
public:
    // Holds a plain pointer to a form that belongs to the main form, or to the application when
    // there is no main form yet. The cancel handler captures this object, so it must not outlive
    // it.
    explicit TProgressWindow(TWorkspace& workspace) : FWorkspace(workspace)
    {
        ::TForm* owner = Application().MainForm();
        FForm = owner ? owner->Make<TProgressForm>() : Application().Make<TProgressForm>();
        FForm->SetCaption(u"Vesk");
        FForm->CaptionLabel->SetCaption(ShellTexts::SavingWorkspace);
        FForm->MessageLabel->SetCaption({});
        FForm->ProgressBar->SetVisible(true);
        FForm->CancelAction->OnExecute = [this](TAction&) {
            // Once the workspace is cancelled, a further cancel returns without asking the
            // question again.
            if (FWorkspace.Cancelled())
                return;
            if (Application().MessageBox(ShellTexts::CancelWorkspaceSave, {}, MB_YESNO | MB_ICONWARNING) == IDYES)
                FWorkspace.Cancel();
        };
    }
    ~TProgressWindow() override
    {
        // Finished: closing must not ask about cancelling.
        FForm->CancelAction->OnExecute = nullptr;
        if (FForm->Visible())
            FForm->Close();
        // The form is freed through its owner, which holds it as a component; FForm must not be
        // used after this.
        if (TComponent* owner = FForm->Owner())
            owner->FreeComponent(FForm);
    }
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    // Milliseconds that wrap to 0 after about 49.7 days. A difference taken in uint32_t stays
    // right across the wrap: 5 - 4294967290 gives 11.
    uint32_t Ticks() override { return ::GetTickCount(); }
    bool Shown() override { return FForm->Visible(); }
    void Show() override { FForm->BeginProgress({}); }
    void SetMessage(const String& text) override
    {
        FForm->MessageLabel->SetCaption(text);
        // While the form is hidden only the caption is stored, ready for when it is shown. Once it
        // is visible, Update paints at once, as a save busy on this thread would otherwise delay
        // the paint until messages are processed.
        if (FForm->Visible()) {
            FForm->MessageLabel->Invalidate();
            FForm->Update();
        }
    }
    void SetBar(int32_t maximum, int32_t position) override
    {
        // The maximum goes first, so that the position is set against the new range and not the
        // previous one.
        FForm->ProgressBar->SetMax(maximum);
        FForm->ProgressBar->SetPosition(position);
    }
    void ProcessMessages() override { Application().ProcessMessages(); }

private:
    TWorkspace& FWorkspace;
    TProgressForm* FForm;
};

} // namespace

// FWorkspace is the last member, so the three references are already bound when it receives *this.
// Keep it last: the workspace works through this object's methods, and those use the references.
TEditorWorkspace::TEditorWorkspace(IMainFormWindows& windows, IOpenFileHost& openHost, TMainServices& services,
                                   const String& programFolder, const String& iniFolder)
    : FWindows(windows), FOpenHost(openHost), FServices(services), FWorkspace(*this, programFolder, iniFolder)
{
}

TEditorWorkspace::~TEditorWorkspace() = default;

bool TEditorWorkspace::Save(const TWorkspaceOptions& options)
{
    // Lives just as long as the save: its destructor takes the form down on return and also when
    // Save throws.
    TProgressWindow progress(FWorkspace);
    return FWorkspace.Save(options, &progress);
}

bool TEditorWorkspace::StoredText(TEditorForm* document) const { return FWorkspace.StoredText(IdOf(document)); }

// Without a window list there are no windows, so a walk over the indexes ends before ChildForms is
// used.
int TEditorWorkspace::WindowCount() { return ChildForms ? ChildForms->Count() : 0; }

// Reads the window's layout for the save, but also changes the live window: it leaves full screen
// and zen mode and writes the bounds into the window's own settings. The returned flags are those
// read before the modes were left. CurrentWindow is the variant without these side effects.
TWorkspaceWindow TEditorWorkspace::CaptureWindow(int index)
{
    TChildForm* window = ChildForms->Get(index);
    TWorkspaceWindow w;
    TWindowModes& modes = window->WindowModes();
    w.FullScreen = modes.FullScreen();
    w.ZenMode = modes.ZenMode();
    // Full screen first, then zen mode, so that the normal bounds are the window's own again.
    if (w.FullScreen)
        modes.SetFullScreen(false);
    if (w.ZenMode)
        modes.SetZenMode(false);
    TChildFormSettings& layout = window->LayoutSettings();
    w.PixelsPerInch = window->PixelsPerInch();
    // The placement needs a window handle. A window without one gives its own bounds properties
    // instead, and Maximized keeps its default.
    if (window->HandleAllocated()) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (::GetWindowPlacement(window->Handle(), &placement)) {
            // The normal position is in work-area coordinates: moved to the screen's by the work
            // area's offset from its monitor's bounds.
            const TMonitor monitor = Screen().MonitorFromWindow(window->Handle());
            const RECT& r = placement.rcNormalPosition;
            // With a 40 pixel taskbar at the left of a monitor whose bounds start at 0, the work
            // area starts at 40, so a normal left of 100 becomes 140 on the screen. With the
            // taskbar at the bottom the offset is 0. Width and height are differences and need no
            // shift.
            w.Left = r.left + monitor.WorkareaRect.Left - monitor.BoundsRect.Left;
            w.Top = r.top + monitor.WorkareaRect.Top - monitor.BoundsRect.Top;
            w.Width = r.right - r.left;
            w.Height = r.bottom - r.top;
        }
        // Asked after full screen has been left, so it tells the state beneath that mode. The
        // normal position above is the unmaximized one even for a maximized window, so both can be
        // restored.
        w.Maximized = ::IsZoomed(window->Handle()) != 0;
    } else {
        w.Left = window->Left(), w.Top = window->Top(), w.Width = window->Width(), w.Height = window->Height();
    }
    layout.RestorePos = {w.Left, w.Top, w.Width, w.Height, w.PixelsPerInch};
    layout.RestoreMaximized = w.Maximized;
    w.LeftBarWidth = layout.LeftBarWidth;
    w.TopBarHeight = layout.TopBarHeight;
    w.RightBarWidth = layout.RightBarWidth;
    w.BottomBarHeight = layout.BottomBarHeight;
    w.OutputBarHeight = layout.OutputBarHeight;
    // The four paint box sizes carry the zen margins in the order left, top, right, bottom.
    // CurrentWindow uses the same pairing and FinishWindow reverses it, so a change here must be
    // made in all three.
    w.PaintBox1Width = layout.ZenLeftMargin;
    w.PaintBox2Height = layout.ZenTopMargin;
    w.PaintBox3Width = layout.ZenRightMargin;
    w.PaintBox4Height = layout.ZenBottomMargin;
    return w;
}

int TEditorWorkspace::TabCount(int window) { return ChildForms->Get(window)->PageCount(); }

TWorkspaceDocument TEditorWorkspace::Document(int windowIndex, int tab)
{
    TChildForm* window = ChildForms->Get(windowIndex);
    TEditorForm* document = window->DocumentAt(tab);
    TWorkspaceDocument d;
    d.Id = IdOf(document);
    // A tab without an editor yields its id alone; the other fields keep their defaults.
    if (!document || !document->NotePad)
        return d;
    TNotePadEx& editor = *document->NotePad;
    d.FileName = document->FileName();
    d.Encoding = static_cast<int32_t>(document->Encoding());
    d.ReadOnly = editor.ReadOnly();
    d.ModeName = document->GetModeName();
    d.Active = window->GetActiveEditor() == document;
    d.WrapMode = static_cast<int32_t>(editor.WrapMode());
    d.LineMargin = editor.FixedWrapWidth();
    d.Modified = editor.Modified();
    // The end of the selection, not its start: a selection from 10 with length 5 is saved as 15.
    // The selection itself is not kept, and ApplyDocument sets just this position.
    d.Position = editor.GetSelStart() + editor.GetSelLength();
    d.Vertical = editor.Vertical();
    d.Marks = editor.Strings().GetMarkedLines();
    return d;
}

// Writes the document's text to a side file without an editor window being asked anything here;
// false also when the id no longer leads to a document with an editor.
bool TEditorWorkspace::SaveTextCopy(TDocumentId id, const String& path)
{
    TEditorForm* document = DocumentFromId(id);
    if (!document || !document->NotePad)
        return false;
    // UTF-8 has no bytes for a surrogate without its other half (a text read from UTF-16 may hold
    // one): such a text is kept in UTF-16, which holds every unit, so that the restore gives back
    // what the document held. The restore reads either by its mark.
    const TStringBuffer& text = document->NotePad->Strings().TextBuffer();
    // The whole text is scanned, as a single lone surrogate anywhere decides the encoding. Both
    // choices write a byte order mark, which OpenDocument relies on when it passes feNone for a
    // side file.
    const bool lone = HasLoneSurrogate(text.View(0, text.Length()));
    return document->SaveToFile(path, lone ? feUTF16LEBOM : feUTF8BOM, 255, true, TFileReaders::OwnerOnly);
}

// Expects the id of an open document that has an editor. The progress callback is lent to the
// history for this one call, and through abort it can ask the history to stop writing.
void TEditorWorkspace::SaveUndoHistory(TDocumentId id, const String& path,
                                       const TWorkspaceUndoProgress& progress)
{
    TUndoList& history = DocumentFromId(id)->NotePad->Strings().UndoList();
    history.OnSaveProgress = [&progress](TUndoList&, int64_t position, int64_t total, bool& abort) {
        progress(position, total, abort);
    };
    // The handler refers to the caller's progress object, so it must be taken off on both ways
    // out; left in place, a later save of this history would call an object that may be gone. The
    // error is passed on after that.
    try {
        history.SaveToFile(path);
    } catch (...) {
        history.OnSaveProgress = nullptr;
        throw;
    }
    history.OnSaveProgress = nullptr;
}

bool TEditorWorkspace::PrepareFileToOpen(String& path)
{
    TPrepareUi ui;
    const TFileEncoding defaultEncoding = static_cast<TFileEncoding>(FServices.Settings().Options.DefaultEncoding);
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    return ::PrepareFileToOpen(path, feNone, defaultEncoding, ui, SystemShellPaths());
}

// window is both input and output: it names the window wanted and comes back as the one that holds
// the document. When the open fails the result is an empty id and window is unchanged.
TDocumentId TEditorWorkspace::OpenDocument(TWindowId& window, const TWorkspaceDocument& state,
                                                double fileDate, const String& textFile, const String& undoFile)
{
    // A side file is UTF-8 with its mark; the document's own file is read in its saved encoding.
    const TFileEncoding encoding =
        textFile.empty() && state.Encoding > 0 && state.Encoding < static_cast<int32_t>(std::size(EncodingNames))
            ? static_cast<TFileEncoding>(state.Encoding)
            : feNone;
    TOpenFileArgs args;
    args.Window = WindowFromId(window);
    args.FileName = state.FileName;
    args.Encoding = encoding;
    args.Line = -1;
    args.Column = -1;
    args.ReadOnly = state.ReadOnly;
    args.FileDate = fileDate;
    args.TextFile = textFile;
    args.UndoFile = undoFile;
    // Tabs are opened without being activated; FinishWindow activates one document when the
    // window's tabs are in place.
    args.Activate = false;
    args.ModeName = state.ModeName;
    TEditorForm* document = FWindows.OpenFile(args);
    if (!document)
        return {};
    // The document may sit in another window than the one asked for. Handing back its real window
    // lets the caller use the same one for the next tab.
    if (TChildForm* owner = FWindows.WindowOfDocument(document))
        window = IdOf(owner);
    return IdOf(document);
}

bool TEditorWorkspace::HoldsText(TDocumentId id, const String& textFile)
{
    TEditorForm* document = DocumentFromId(id);
    // Compares the name of the file the document was read from with the side file's name; the text
    // itself is not compared.
    return document && document->NotePad && SameText(document->ReadFileName(), textFile);
}

void TEditorWorkspace::KeepSideFiles(TDocumentId id, const String& textFile, const String& undoFile)
{
    if (TEditorForm* document = DocumentFromId(id))
        document->KeepWorkspaceCopies(textFile, undoFile);
}

// Reaches the documents of all windows through the global form list, and does nothing when that
// list does not exist.
void TEditorWorkspace::SideFilesReplaced()
{
    if (EditorForms)
        for (TEditorForm* document : *EditorForms)
            document->ForgetWorkspaceCopies();
}

void TEditorWorkspace::ApplyDocument(TDocumentId id, const TWorkspaceDocument& state, bool restoredText)
{
    TEditorForm* document = DocumentFromId(id);
    if (!document->NotePad)
        return;
    TNotePadEx& editor = *document->NotePad;
    // Checked against the table because the number comes from saved state; one outside it leaves
    // the encoding the document was opened with.
    if (state.Encoding >= 0 && state.Encoding < static_cast<int32_t>(std::size(EncodingNames)))
        document->SetEncoding(static_cast<TFileEncoding>(state.Encoding));
    // A saved mode outside 0 to 2 is moved to the nearer end: 7 becomes 2 and -1 becomes 0.
    editor.SetWrapMode(static_cast<TWrapMode>(std::clamp(state.WrapMode, 0, 2)));
    editor.SetMaxLineLength(state.LineMargin);
    // Caret, direction and marks are applied just to restored text, since positions and line
    // numbers taken from one text may point elsewhere in another. Encoding and wrapping above are
    // set in either case.
    if (!restoredText)
        return;
    // A saved position of 250 in a text of 100 characters becomes 100.
    editor.SetSelStart(std::clamp(state.Position, 0, editor.GetTextLength()));
    editor.SetVertical(state.Vertical);
    const TNotePadStrings& strings = editor.Strings();
    // Marks are checked against logical lines, so the count comes from the last item's LogicalLine
    // and not from the number of items: a last LogicalLine of 9 gives 10 lines, marks 0 to 9 are
    // set and 10 is dropped. With no items, no mark is set.
    const int32_t lines = strings.GetCount() > 0 ? strings.GetItem(strings.GetCount() - 1)->LogicalLine + 1 : 0;
    for (int32_t line : state.Marks)
        if (line >= 0 && line < lines)
            editor.AddBookmark(line);
}

// Fills the same fields as CaptureWindow but leaves the window and its settings untouched: the
// modes stay on, and the bounds are the present ones, even when maximized or in full screen.
TWorkspaceWindow TEditorWorkspace::CurrentWindow(TWindowId id)
{
    TChildForm* window = WindowFromId(id);
    TWorkspaceWindow w;
    w.Left = window->Left(), w.Top = window->Top(), w.Width = window->Width(), w.Height = window->Height();
    w.PixelsPerInch = window->PixelsPerInch();
    w.Maximized = window->WindowState() == TWindowState::wsMaximized;
    w.FullScreen = window->WindowModes().FullScreen();
    w.ZenMode = window->WindowModes().ZenMode();
    const TChildFormSettings& layout = window->LayoutSettings();
    w.LeftBarWidth = layout.LeftBarWidth;
    w.TopBarHeight = layout.TopBarHeight;
    w.RightBarWidth = layout.RightBarWidth;
    w.BottomBarHeight = layout.BottomBarHeight;
    w.OutputBarHeight = layout.OutputBarHeight;
    w.PaintBox1Width = layout.ZenLeftMargin;
    w.PaintBox2Height = layout.ZenTopMargin;
    w.PaintBox3Width = layout.ZenRightMargin;
    w.PaintBox4Height = layout.ZenBottomMargin;
    return w;
}

void TEditorWorkspace::FinishWindow(TWindowId id, const TWorkspaceWindow& state, bool placement,
                                    TDocumentId activeDocument)
{
    TChildForm* window = WindowFromId(id);
    TChildFormSettings& layout = window->LayoutSettings();
    // Without placement the window keeps its own restore bounds, while bar sizes, margins and the
    // window modes below are still taken from state.
    if (placement) {
        layout.RestorePos = {state.Left, state.Top, state.Width, state.Height, state.PixelsPerInch};
        layout.RestoreMaximized = state.Maximized;
    }
    layout.LeftBarWidth = state.LeftBarWidth;
    layout.TopBarHeight = state.TopBarHeight;
    layout.RightBarWidth = state.RightBarWidth;
    layout.BottomBarHeight = state.BottomBarHeight;
    layout.OutputBarHeight = state.OutputBarHeight;
    layout.ZenLeftMargin = state.PaintBox1Width;
    layout.ZenTopMargin = state.PaintBox2Height;
    layout.ZenRightMargin = state.PaintBox3Width;
    layout.ZenBottomMargin = state.PaintBox4Height;

    TEditorForm* active = DocumentFromId(activeDocument);
    // The saved active document may have failed to open or may have landed in another window. The
    // last tab is then activated instead, index 2 of three tabs; a window without tabs activates
    // none.
    if (!active || FWindows.WindowOfDocument(active) != window)
        active = window->PageCount() > 0 ? window->DocumentAt(window->PageCount() - 1) : nullptr;
    if (active)
        window->ActivateEditor(active);
    window->PageControlChange();
    FOpenHost.ShowAndActivate(window);
    // The window is shown before it is maximized and put into its modes, and full screen comes
    // before zen mode, the order in which CaptureWindow leaves them.
    if (state.Maximized)
        window->SetWindowState(TWindowState::wsMaximized);
    if (state.FullScreen)
        window->WindowModes().SetFullScreen(true);
    if (state.ZenMode)
        window->WindowModes().SetZenMode(true);
    // Done last, when size and modes are set, so that each caret is scrolled into the view the
    // window ends up with.
    for (int i = 0; i < window->PageCount(); ++i)
        if (TEditorForm* document = window->DocumentAt(i); document && document->NotePad)
            document->NotePad->ScrollCaret(10);
    if (!FOpenHost.TabAddRows())
        FOpenHost.ReselectActiveTab(window);
}

void TEditorWorkspace::ReportRestoreError(std::exception_ptr error)
{
    // What the restore tells (a file it could not read, where unsaved text was put aside) is a notice
    // with its reason, not a failure of the program: a box with the text, no crash report. Only what
    // no code expected (a fault of the system, an error of no class of ours) goes the way of errors.
    try {
        // Rethrown only to let the handlers below sort it by type; a null pointer does nothing.
        // The first matching handler wins, so ESystemError has to stay ahead of Exception.
        if (error)
            std::rethrow_exception(error);
    } catch (const ESystemError&) {
        Application().HandleException(error);
    } catch (const Exception& notice) {
        Application().MessageBox(notice.Message(), u"Vesk", MB_OK | MB_ICONWARNING);
    } catch (...) {
        Application().HandleException(error);
    }
}
