// TEditorForm: construction, creation, the close query, closing and destruction, moving to another
// window, and the per-document state (names, encoding, line ending, modes, history entries).
#include "app/document/EditorForm.h"
#include "app/document/GrepRun.h"
#include "engine/text/SaveTextFile.h"

#include "app/document/ChildFormServices.h"
#include "app/document/DocumentHistory.h"
#include "app/document/DocumentRules.h"
#include "app/document/DocumentTexts.h"
#include "app/document/MainServices.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/shell/HistoryFile.h"
#include "app/shell/ProgressForm.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "editor/view/DWriteContext.h"
#include "ui/controls/PageControlEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/PageControl.h"
#include "framework/Splitter.h"
#include "framework/Timer.h"

#include <windows.h>

#include <utility>

// The table is built once, on the first call, and returned by a non-const reference, so replacing
// one of its functions changes what every later caller gets. Ask and the status timer go through
// it instead of calling the message box or the clock themselves.
TDocumentUi& DocumentUi()
{
    static TDocumentUi ui = [] {
        TDocumentUi u;
        u.MessageBox = [](const String& text, unsigned flags) {
            return Application().MessageBox(text, u"Vesk", flags);
        };
        u.SaveAsDialog = RunFileSaveDialog;
        u.ShowError = [](const String& message) { Application().MessageBox(message, u"Vesk", MB_ICONERROR); };
        u.TickCount = [] { return static_cast<uint32_t>(::GetTickCount()); };
        u.Sleep = [](uint32_t ms) { ::Sleep(ms); };
        u.SaveReplacedFile = [](const String& fileName, StringView text, TFileEncoding encoding) {
            return SaveTextFile(fileName, text, encoding);
        };
        return u;
    }();
    return ui;
}

// Only builds the controls and stores the opening parameters; no file is read here. The FInit
// fields wait for FormCreate, which uses them once and then resets most of them.
TEditorForm::TEditorForm(TComponent* owner, TChildFormServices* childForm, const String& fileName,
                         TFileEncoding encoding, int32_t line, int32_t column, bool readOnly, const String& modeName,
                         TDateTime fileDate, const String& textFile, const String& undoFile)
    : TEditor(owner), FChildForm(childForm)
{
    SetAlign(TAlign::alClient);
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetTabStop(false);

    // The pane has to exist before the rest of the constructor runs: SetEncoding and SetLineEnding
    // below pass their values on to it.
    NotePad = Make<TNotePadEx>();
    NotePad->Name = u"NotePad";
    NotePad->SetParent(this);
    NotePad->SetAlign(TAlign::alClient);
    NotePad->SetTabStop(false);
    NotePad->SetOverwrite(false);
    // Made stopped: a timer started and stopped at once costs the start two server requests.
    UpdateTimer = Make<TTimer>(false);
    CaretMovedTimer = Make<TTimer>(false);
    ScrollTimer = Make<TTimer>(false);
    SelChangedTimer = Make<TTimer>(false);
    ChangedTimer = Make<TTimer>(false);
    CharTimer = Make<TTimer>(false);
    AutoSaveTimer = Make<TTimer>(false);
    UpdateTimer->SetInterval(50);
    // Works as a one-shot: the timer stops itself before the update, so the status bar is drawn
    // once for each time the timer is enabled, 50 ms later. The tick is recorded as the time of
    // the last update.
    UpdateTimer->OnTimer = [this](TTimer&) {
        UpdateTimer->SetEnabled(false);
        FLastStatusTick = DocumentUi().TickCount();
        UpdateStatusBar();
    };
    CaretMovedTimer->OnTimer = [this](TTimer& t) { MacroTimer(&t, HostEvent::HE_CARETMOVED); };
    ScrollTimer->OnTimer = [this](TTimer& t) { MacroTimer(&t, HostEvent::HE_SCROLL); };
    SelChangedTimer->OnTimer = [this](TTimer& t) { MacroTimer(&t, HostEvent::HE_SELCHANGED); };
    ChangedTimer->OnTimer = [this](TTimer& t) { MacroTimer(&t, HostEvent::HE_CHANGED); };
    CharTimer->OnTimer = [this](TTimer& t) { MacroTimer(&t, HostEvent::HE_CHAR); };
    AutoSaveTimer->OnTimer = [this](TTimer&) { AutoSaveTimerTimer(); };
    OnShow = [this](TForm&) { FormShow(); };
    OnCloseQuery = [this](TForm&, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](TForm&, TCloseAction& action) { FormClose(action); };

    // Only a document without a file name takes a number, so opening named files leaves no gaps in
    // the untitled sequence.
    if (fileName.empty())
        FUntitledNumber = NextUntitledNumber();
    FFileName = fileName;
    SetEncoding(encoding);
    SetLineEnding(static_cast<TLineEnding>(Opts().LineEnding));
    FInitLine = line;
    FInitColumn = column;
    FInitReadOnly = readOnly;
    FInitModeName = modeName;
    FFileDate = fileDate;
    FInitTextFile = textFile;
    FInitUndoFile = undoFile;
    TrimTrailingWhiteSpace = false;
    InsertFinalNewLine = 2;
}

TEditorForm::~TEditorForm()
{
    // The tab page is the form's; take it out of its page control before it goes.
    Hide();
    // The form sits inside its tab page, so it is detached before the page is freed; a window
    // destroyed with its children would otherwise take this form's window along. The field is
    // cleared before FreeComponent, so nothing reached from there finds a page half gone.
    SetParent(nullptr);
    if (FTabSheet) {
        FTabSheet->SetPageControl(nullptr);
        TTabSheetEx* sheet = FTabSheet;
        FTabSheet = nullptr;
        FreeComponent(sheet);
    }
}

// AfterConstruction runs FormCreate, so when Create returns the page has been made and OpenFile
// has been called. The owner makes the form, and the caller gets a plain pointer it does not own.
TEditorForm* TEditorForm::Create(TComponent* owner, TChildFormServices* childForm, const String& fileName,
                                 TFileEncoding encoding, int32_t line, int32_t column, bool readOnly,
                                 const String& modeName, TDateTime fileDate, const String& textFile,
                                 const String& undoFile)
{
    TEditorForm* form = owner->Make<TEditorForm>(childForm, fileName, encoding, line, column, readOnly, modeName,
                                                 fileDate, textFile, undoFile);
    form->AfterConstruction();
    return form;
}

TTabSheet* TEditorForm::TabSheet() const noexcept { return FTabSheet; }

// Returns a reference to the main form's live options, not a copy, so a changed setting is seen at
// the next read.
const TOptions& TEditorForm::Opts() const
{
    // A document freed after the main form (at the end of the run) reads the defaults.
    static const TOptions defaults;
    return Main ? Main->Settings().Options : defaults;
}

// Ties the page to the window handle. FormCreate has normally made the page before it asks for the
// handle, and then the call to CreateTabSheet returns at its first test.
void TEditorForm::CreateHandle()
{
    TEditor::CreateHandle();
    CreateTabSheet();
}

// May be called repeatedly: an existing page, a missing window or a window without a page control
// ends it at once. The look is applied last because ApplyWindowLook reads whether the page's tab
// is visible.
void TEditorForm::CreateTabSheet()
{
    if (FTabSheet || !FChildForm || !FChildForm->PageControl())
        return;
    FTabSheet = Make<TTabSheetEx>();
    FTabSheet->ShowHint = false;
    FTabSheet->SetTabStop(false);
    FTabSheet->SetPageControl(FChildForm->PageControl());
    FTabSheet->SetTabVisible(FChildForm->TabsShown());
    ApplyWindowLook(*NotePad);
    if (FSubNotePad)
        ApplyWindowLook(*FSubNotePad);
}

// Takes menus, scroll bars, border and decorations from the window that holds the document. It has
// to run again for both panes whenever that window changes, as SetChildForm does.
void TEditorForm::ApplyWindowLook(TNotePadEx& pane)
{
    if (!FChildForm)
        return;
    pane.PopupMenu = FChildForm->PopupMenu();
    pane.SetHorzScrollBarPopupMenu(FChildForm->WindowHorzPopupMenu());
    pane.SetVertScrollBarPopupMenu(FChildForm->WindowVertPopupMenu());
    const bool tabVisible = FTabSheet && FTabSheet->TabVisible();
    const TPaneLook look = PaneLook(tabVisible, Opts().UseSystemScrollBar);
    pane.SetScrollBarStyle(static_cast<TScrollBarStyle>(look.ScrollBarStyle));
    pane.SetBorderStyle(look.Border ? TBorderStyle::bsSingle : TBorderStyle::bsNone);
    pane.SetShowDecorations(FChildForm->TabsShown() || FChildForm->IsFadeShown());
}

// Connects a pane's events to this form's handlers. Both kinds of pane get the input, scroll and
// mouse events; the caret, change and modified events are connected for the primary pane only,
// after the early return. The handlers capture the form, so it must outlive the pane's events.
void TEditorForm::SetupPane(TNotePadEx& pane, bool primary)
{
    pane.OnBeginMove = [this](TNotePad&) { NotePadBeginMove(); };
    pane.OnMoving = [this](TNotePad&, int32_t position, int32_t count) { NotePadMoving(position, count); };
    pane.OnEndMove = [this](TNotePad&) { NotePadEndMove(); };
    pane.OnChar = [this](TNotePad& sender, TMessage& message) { NotePadChar(sender, message); };
    pane.OnImeChar = [this](TNotePad& sender, TMessage& message) { NotePadImeChar(sender, message); };
    pane.OnKeyDown = [this](TNotePad& sender, TMessage& message) { NotePadKeyDown(sender, message); };
    pane.OnScroll = [this](TNotePad&) { NotePadScroll(); };
    pane.OnDragDrop = [this](TNotePad&, const std::vector<String>& files) { NotePadDragDrop(files); };
    pane.OnRulerMouseDown = [this](TNotePad&, int32_t column) { NotePadRulerMouseDown(column); };
    pane.OnRulerMouseMove = [this](TNotePad&, int32_t column) { NotePadRulerMouseMove(column); };
    pane.OnRulerMouseUp = [this](TNotePad&, int32_t column) { NotePadRulerMouseMove(column); };
    pane.OnFileNameDblClick = [this](TNotePadView&, const String& fileName, int32_t line, int32_t column) {
        OpenFoundFile(fileName, line, column);
    };
    pane.OnColorStringDblClick = [this](TNotePadView&, TColor color, int32_t start, int32_t length) {
        NotePadColorStringDblClick(static_cast<uint32_t>(color), start, length);
    };
    pane.OnMouseWheel = [this](TNotePad&, uint16_t keys, int16_t delta, TPoint pos, bool& handled) {
        // The wheel's sign is reduced to a flag: a delta of -120 passes true and 120 passes false,
        // so the handler does not learn how far the wheel turned.
        handled = NotePadMouseWheel(delta < 0, (keys & MK_CONTROL) != 0, pos);
    };
    // The pane's focus event: after the pane handled WM_SETFOCUS.
    pane.WindowProc = [this, &pane, previous = pane.WindowProc](TMessage& message) {
        // The pane's earlier procedure is copied into the capture before the new one is assigned,
        // and it runs first, so the pane already has the focus when NotePadEnter sees it. Calling
        // SetupPane twice for one pane would chain the wrapper twice and report each focus change
        // twice.
        previous(message);
        if (message.Msg == WM_SETFOCUS)
            NotePadEnter(pane);
    };
    if (!primary)
        return;
    pane.OnCaretMoved = [this](TNotePadView&) { NotePadCaretMoved(); };
    pane.OnChange = [this](TNotePadView&) { NotePadChange(); };
    pane.OnChanged = [this](TNotePadView&) { NotePadChanged(); };
    pane.OnModifiedChanged = [this](TNotePadView&) { NotePadModifiedChanged(); };
}

void TEditorForm::AfterConstruction()
{
    TEditor::AfterConstruction();
    FormCreate();
}

// The order matters: page, window handle, pane settings and store events come first, then the file
// is opened, then the caret and read-only state are set on the loaded text, and only then does the
// form join the shared lists and take the focus.
void TEditorForm::FormCreate()
{
    TEditor::FormCreate();
    SetCaption({});
    Tag = NewEditorId();
    for (int32_t& v : FWindowRect)
        v = -1;
    // Stays set until the file is open and the starting caret is placed, and FormDestroy sets it
    // again for the teardown.
    FBusy = true;
    FDiscarded = false;
    FPreviousPage = nullptr;
    // The tab page first, so that the document's window is made inside it once: made as a window of
    // its own and moved into the page, it cost the start a top-level window and its re-parenting.
    CreateTabSheet();
    if (FTabSheet) {
        FTabSheet->SetCaption({});
        FTabSheet->SetImageIndex(-1);
        // Made at the page's size, which it is given when it shows: made at the default size, the
        // document's window and its editor were laid out for it and then for the page (nothing, for
        // a page behind among many opens), with the editor's scroll bars shown and hidden between.
        SetBounds(0, 0, FTabSheet->ClientWidth(), FTabSheet->ClientHeight());
        SetParent(FTabSheet);
    }
    HandleNeeded();
    const TOptions& o = Opts();
    SetupPane(*NotePad, true);
    NotePad->SetWrapMode(static_cast<TWrapMode>(o.WrapMode));
    NotePad->SetMaxLineLength(o.LineMargin);
    NotePad->SetSpellCheck(o.SpellEnabled);
    NotePad->SetSpellOptions(o.SpellOptions);
    NotePad->SetDWriteEnabled(o.DWriteEnabled && IsDWriteAvailable());
    NotePad->SetColorFontEnabled(o.ColorFontEnabled && IsColorFontSupported());
    NotePad->SetGdiCompatible(o.GdiCompatible);
    NotePad->SetImeTrueInline(o.ImeTrueInline);
    // These values come from the main form itself and have no defaults behind them as Opts has, so
    // a document must be created while Main is set.
    NotePad->ImeCandidatePos = Main->Settings().ImeCandidatePos;
    NotePad->SetVertical(o.Vertical);
    NotePad->SetOptions(Main->Settings().NotePadOptions);
    TNotePadStrings& store = NotePad->Strings();
    // The store's events are connected before OpenFile, so that a long load can already report its
    // progress through BatchBegin, BatchProgress and BatchEnd.
    store.OnBeginProgress = [this](TNotePadStrings&, uint8_t kind) { BatchBegin(kind); };
    store.OnProgress = [this](TNotePadStrings&, uint8_t kind, int32_t index, int32_t count) {
        BatchProgress(kind, index, count);
    };
    store.OnEndProgress = [this](TNotePadStrings&) { BatchEnd(); };
    store.OnReleased = [this](TNotePadStrings&) { TextReleased(); };
    if (FChildForm) {
        const int mode = static_cast<int>(NotePad->WrapMode());
        // The names stand in the order of the wrap mode values, since the index is compared with
        // the mode. Mode 1 checks ViewWrapByCharAction and unchecks the other two; reordering the
        // array or the enumeration alone would check the wrong action.
        const char16_t* names[] = {u"ViewWrapNoneAction", u"ViewWrapByCharAction", u"ViewWrapByWindowAction"};
        for (int i = 0; i < 3; ++i)
            if (TAction* action = FChildForm->FindAction(names[i]))
                action->SetChecked(i == mode);
    }
    FActiveNotePad = NotePad;
    FLastAnchorOffset = FLastCaretOffset = FLastSelLength = 0;
    FAutoSavePending = false;
    UpdateTimerIntervals();
    Show();
    // Among many opens the page stays behind until the last is read: shown now, it showed a blank
    // editor and cost its layout and paint for a page that is left at once.
    const bool background = FChildForm && FChildForm->OpensInBackground();
    FOpensBehind = background;
    // The page in front is remembered before this one replaces it, so that FormClose can return to
    // it if the open is discarded. A page opened in the background leaves FPreviousPage null, as
    // it never displaced another.
    if (FChildForm && FTabSheet && !background) {
        TPageControl* pages = FChildForm->PageControl();
        FPreviousPage = pages->ActivePage();
        pages->SetActivePage(FTabSheet);
    }
    OpenFile(FFileName, FEncoding, FInitModeName, FFileDate, FInitTextFile, FInitUndoFile);
    // The window's update (its end repaints the whole client panel) only when the caret or the
    // read-only state is set: a file opened as it is, such as each of many on the command line,
    // otherwise had the tab strip and the page repainted in full for nothing.
    if (FInitLine >= 0 || FInitColumn >= 0 || FInitReadOnly)
        InWindowUpdate([&] {
            if (FInitLine >= 0 || FInitColumn >= 0) {
                store.BeginUpdate();
                if (FInitLine >= 0)
                    NotePad->SetCaretLine(FInitLine - 1);
                if (FInitColumn >= 0) {
                    const int32_t logical = FInitLine < 0 ? 0 : NotePad->GetCaretLine();
                    store.SetAnchorPoint(store.FromLogicalPoint(FInitColumn - 1, logical));
                    store.CollapseToAnchor(true);
                }
                store.EndUpdate();
                NotePad->ScrollCaret(2);
            }
            // Read-only needs a file on disk, either the document's own or the text copy it was
            // opened from. A name that does not exist yet stays editable, or nothing could be
            // typed into the new document.
            if (FInitReadOnly && (FileExistsSafe(FFileName) || FileExistsSafe(FInitTextFile)))
                NotePad->SetReadOnly(true);
        });
    FOpensBehind = false;
    // The opening parameters hold for the first load only; cleared here, they cannot move the
    // caret or bring back old text later.
    FInitLine = FInitColumn = -1;
    FInitReadOnly = false;
    FInitTextFile.clear();
    FInitUndoFile.clear();
    FBusy = false;
    // Joined only after the load, so code that walks these lists during the open does not meet a
    // document still being filled. Either list may be absent.
    if (EditorForms)
        EditorForms->Add(this);
    if (EditorFormsByActivation)
        EditorFormsByActivation->Add(this);
    if (!FDiscarded && !background) {
        if (FChildForm)
            FChildForm->PageControlChange();
        if (NotePad->HandleAllocated() && ::IsWindowVisible(NotePad->Handle()))
            NotePad->SetFocus();
        UpdateChildActions();
    }
}

// Keeps the window's BeginUpdate and EndUpdate paired even when the body throws; the exception
// then goes on to the caller. FChildForm is read again after the body, so the body must not move
// the document to another window, or the two calls would reach different windows.
void TEditorForm::InWindowUpdate(const std::function<void()>& body)
{
    if (FChildForm)
        FChildForm->BeginUpdate();
    try {
        body();
    } catch (...) {
        if (FChildForm)
            FChildForm->EndUpdate();
        throw;
    }
    if (FChildForm)
        FChildForm->EndUpdate();
}

void TEditorForm::FormShow()
{
    if (Opts().OpenIme)
        NotePad->SetImeOpen(true);
}

int TEditorForm::Ask(const String& text, unsigned flags) const { return DocumentUi().MessageBox(text, flags); }

void TEditorForm::FormCloseQuery(bool& canClose)
{
    // A document whose text a command holds stays: it closes once the command has ended.
    canClose = !TextHeld();
    if (!canClose || !CloseQueryAsks(NotePad->Modified(), NotePad->GetTextLength() == 0, FFileName.empty()))
        return;
    // The question's document comes forward as if its tab had been chosen: the window and the
    // plug-ins (a preview of the document) follow it while the question is up.
    const bool wasOnView = FChildForm && FTabSheet && FChildForm->PageControl() &&
                           FChildForm->PageControl()->ActivePage() == FTabSheet;
    BringToView();
    if (!wasOnView && FChildForm)
        FChildForm->PageControlChange();
    FocusActivePane();
    // The end of the list is the most recently activated document. FormClose passes the list in
    // this order to the choice of the next tab.
    if (EditorFormsByActivation && EditorFormsByActivation->IndexOf(this) >= 0)
        EditorFormsByActivation->MoveToEnd(this);
    const String name = FFileName.empty() ? GetUntitledName() : ExtractFileName(FFileName);
    // The question's modal loop dispatches the auto-save timer's message: held until the answer, so
    // that a save in place never writes the text the user is about to decline. No keeps it held (the
    // text is given up, even when another document's Cancel keeps this one open) until it is edited.
    FAutoSaveHeld = true;
    // Only いいえ gives the text up: a question that failed (0) or was ended by a quit message (IDOK)
    // keeps the document as Cancel does.
    const int answer = AnswerOrCancel(Ask(SaveChangesPrompt(name), MB_YESNOCANCEL | MB_ICONWARNING));
    if (answer == IDNO) {
        canClose = true;
        return;
    }
    FAutoSaveHeld = false;
    // An auto-save that came due during the question was only noted. It is posted rather than run
    // here, so it is handled from the message loop and not inside this query; the exchange clears
    // the note so that it is made up for once.
    if (std::exchange(FAutoSaveMissed, false) && HandleAllocated())
        ::PostMessageW(Handle(), VM_AUTOSAVE, 0, 0);
    // Yes closes the document only if Save reports success, so a failed or cancelled save keeps it
    // open. For any other answer Save is not called.
    canClose = answer == IDYES && Save(false);
}

// Takes the page out of the window and chooses what comes to the front; the form itself is freed
// later through caFree. Three cases follow: a discarded open goes back to the earlier page, a
// closed front tab has its successor chosen, and a closed background tab leaves the front page as
// it was.
void TEditorForm::FormClose(TCloseAction& action)
{
    action = TCloseAction::caFree;
    if (!FChildForm || !FTabSheet || !FChildForm->PageControl())
        return;
    TChildFormServices* window = FChildForm;
    TPageControl* pages = window->PageControl();
    InWindowUpdate([&] {
        // The active page and its index are read before the page is removed, because the removal
        // changes both the indexes and possibly the active page.
        const int activeIndex = pages->ActivePageIndex();
        TTabSheet* active = pages->ActivePage();
        Hide();
        SetParent(nullptr);
        FTabSheet->SetPageControl(nullptr);
        const int left = pages->PageCount();
        if (FDiscarded && FPreviousPage) {
            pages->SetActivePage(FPreviousPage);
            // The window's caption, status bar and actions showed the form that goes.
            window->PageControlChange();
        } else if (active == FTabSheet && left > 0) {
            TTabCloseState state;
            state.WasActive = true;
            state.ActiveIndex = activeIndex;
            state.PagesLeft = left;
            state.TabClosed = Opts().TabClosed;
            // One entry per document in activation order, with its page index after the removal,
            // or -1 for this form and for documents of other windows. With tabs A, B and C last
            // activated in the order A, C, B, closing B gives 0, 1, -1, as C has moved down to
            // index 1.
            if (EditorFormsByActivation)
                for (TEditorForm* doc : *EditorFormsByActivation)
                    state.ActivationPages.push_back(doc != this && doc->GetChildForm() == window && doc->FTabSheet
                                                        ? doc->FTabSheet->PageIndex()
                                                        : -1);
            const TTabCloseResult choice = ChooseTabAfterClose(state);
            // A choice outside the remaining pages is ignored, and the page control keeps the page
            // it selected itself.
            if (choice.Page >= 0 && choice.Page < left)
                pages->SetActivePageIndex(choice.Page);
            window->PageControlChange();
        } else {
            // The earlier front page is looked up among the remaining pages and not activated
            // blindly: when the last tab closes, that page is the one just removed and the loop
            // finds nothing.
            for (int i = 0; i < left; ++i)
                if (pages->Pages(i) == active)
                    pages->SetActivePage(active);
            if (TTabSheet* page = pages->ActivePage())
                if (TEditorForm* doc = window->GetActiveEditor(); doc && doc->FTabSheet == page)
                    doc->FocusActivePane();
        }
        // With tabs on and a close button configured, a window that lost its last tab gets a new
        // empty document. Otherwise its page count stays 0, and FormDestroy releases the window.
        if (Main && Main->Settings().TabsEnabled && pages->PageCount() == 0 && Opts().TabCloseButton != 0)
            Main->OpenFile(window, {}, feNone, -1, -1, false, {}, 0, {}, {}, true);
    });
    // While the update lasted the window's panel counted as hidden, so the document in front (another
    // tab, or the new one of a window left empty) could not take the focus: the keys typed next went
    // nowhere, the focus having been this form's.
    if (TForm* form = window->WindowForm(); form && form->HandleAllocated() && ::GetActiveWindow() == form->Handle())
        if (TEditorForm* front = window->GetActiveEditor(); front && front != this)
            front->FocusActivePane();
    if (pages->PageCount() == 0 && window->ScriptRunning())
        window->StopScript();
}

// The flag makes FormDestroy run once, however often this is reached. An exception from it is
// shown by the application's handler and goes no further, so the base class still completes its
// part of the destruction.
void TEditorForm::BeforeDestruction()
{
    if (!FDestroyed) {
        FDestroyed = true;
        try {
            FormDestroy();
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
    }
    TEditor::BeforeDestruction();
}

void TEditorForm::FormDestroy()
{
    // Workers still running end before the document goes; their end touches it no more.
    if (FGrep) {
        FGrep->Ending = true;
        StopGrepThreads();
        FGrep.reset();
    }
    UnlockFile();
    FBusy = true;
    TChildFormServices* window = FChildForm;
    if (!FDiscarded) {
        // Tells code called by the plug-ins which document is closing. It is cleared on the
        // exception path too, so that it never outlives the notification and points to a freed
        // form.
        ClosingEditor = this;
        try {
            NotifyPlugins(HostEvent::HE_DOCCLOSE, EditorId());
        } catch (...) {
            ClosingEditor = nullptr;
            throw;
        }
        ClosingEditor = nullptr;
        if (MacroWanted(HostEvent::HE_DOCCLOSE) && window)
            window->RunEventMacros(HostEvent::HE_DOCCLOSE, this);
        // Marks are line numbers, so they are stored only when the text still matches the file.
        // After changes were declined, they could point to the wrong lines of the file on disk.
        if (FileExistsSafe(FFileName) && !NotePad->Modified())
            SaveMarks(FFileName, true);
        if (Main) {
            // The file is added before the count is read below, so the first closed file already
            // enables the two actions.
            Main->AddRecentClosedFile(FFileName);
            if (window) {
                const bool enable = Opts().MaxRecentFile > 0 && Main->RecentClosedFileCount() > 0;
                for (const char16_t* name : {u"FileRecentClosedFileAction", u"FileOpenRecentClosedFileAction"})
                    if (TAction* action = window->FindAction(name))
                        action->SetEnabled(enable);
            }
        }
    }
    Unsplit(true);
    DeleteAutoSaveFile(false);
    DeleteWorkspaceCopies();
    if (FProgressForm) {
        // The cancel handler is disconnected and the field cleared before the progress form is
        // freed, so neither a late cancel nor other code reaches an object on its way out.
        TProgressForm* progress = FProgressForm;
        FProgressForm = nullptr;
        progress->CancelAction->OnExecute = nullptr;
        FreeComponent(progress);
    }
    FTag.Clear();
    FActiveNotePad = nullptr;
    if (EditorFormsByActivation)
        EditorFormsByActivation->Remove(this);
    if (EditorForms)
        EditorForms->Remove(this);
    // A window whose own destruction frees its documents may have no page control left.
    TPageControl* pages = window ? window->PageControl() : nullptr;
    // FormClose has usually removed the page already. A form destroyed without it still has its
    // page here, and that page must go first, or the count below would include it and the empty
    // window would not be released.
    if (pages && FTabSheet && FTabSheet->PageControl() == pages)
        FTabSheet->SetPageControl(nullptr);
    if (pages && pages->PageCount() == 0)
        window->Release();
    TEditor::FormDestroy();
}

// Moves the page, and the document in it, to another window. The field is set first because
// ApplyWindowLook reads the menus and the look from it. A null window only clears the link; the
// page is not moved.
void TEditorForm::SetChildForm(TChildFormServices* window)
{
    if (window == FChildForm)
        return;
    FChildForm = window;
    if (!window || !FTabSheet || !window->PageControl())
        return;
    FTabSheet->SetPageControl(window->PageControl());
    FTabSheet->SetTabVisible(window->TabsShown());
    ApplyWindowLook(*NotePad);
    if (FSubNotePad)
        ApplyWindowLook(*FSubNotePad);
}

// The name is forgotten even when the option keeps the file, so a later call, forced or not, no
// longer deletes it. The force flag overrides the option to keep unsaved changes; FormDestroy does
// not use it.
void TEditorForm::DeleteAutoSaveFile(bool force)
{
    if ((force || !Opts().AutoSaveKeepUnsavedChanges) && !FAutoSaveFileName.empty() && FileExistsSafe(FAutoSaveFileName))
        DeleteFileW(reinterpret_cast<const wchar_t*>(FAutoSaveFileName.c_str()));
    FAutoSaveFileName.clear();
}

// Replaces the list of files that FormDestroy will delete. Files listed earlier are dropped from
// it without being deleted, and empty names are skipped.
void TEditorForm::KeepWorkspaceCopies(const String& textFile, const String& undoFile)
{
    FWorkspaceCopies.clear();
    for (const String* file : {&textFile, &undoFile})
        if (!file->empty())
            FWorkspaceCopies.push_back(*file);
}

void TEditorForm::DeleteWorkspaceCopies()
{
    for (const String& file : FWorkspaceCopies)
        if (FileExistsSafe(file))
            DeleteFileW(reinterpret_cast<const wchar_t*>(file.c_str()));
    FWorkspaceCopies.clear();
}

void TEditorForm::BringToView()
{
    if (!FChildForm || !FTabSheet || !FChildForm->PageControl())
        return;
    FChildForm->PageControl()->SetActivePage(FTabSheet);
}

// Falls back to the first pane while no pane is active. A pane that is not visible is left alone,
// which is why FormClose calls this again after its window update has ended.
void TEditorForm::FocusActivePane()
{
    TNotePadEx* pane = FActiveNotePad ? FActiveNotePad : NotePad;
    if (pane && pane->HandleAllocated() && ::IsWindowVisible(pane->Handle()))
        pane->SetFocus();
}

// -- Per-document state

String TEditorForm::GetUntitledName() const
{
    // The leading colons choose the free function; without them the name would find this member,
    // which takes no arguments.
    return ::GetUntitledName(Opts().Untitled, Opts().UntitledSeqNum, FUntitledNumber);
}

void TEditorForm::SetEncoding(TFileEncoding value)
{
    FEncoding = value;
    NotePad->SetCodePageMask(CodePageMask(value));
}

void TEditorForm::SetLineEnding(TLineEnding value)
{
    FLineEnding = value;
    NotePad->SetLineEnding(value);
}

String TEditorForm::GetModeName() const { return NotePad->Mode().Name(); }

void TEditorForm::SetMode(TModeItem* item)
{
    // The item must not be null. Its mode is read from the settings on first use only and then
    // copied into the pane's own mode; parsing comes after the copy, since it works with the new
    // mode. A second pane is only repainted.
    TMode& mode = item->Mode();
    if (!mode.Loaded())
        mode.LoadFromIni();
    mode.AssignTo(NotePad->Mode());
    NotePad->Mode().SetName(mode.Caption());
    NotePad->ParseAll();
    if (FSubNotePad)
        FSubNotePad->Invalidate();
    UpdateChildActions();
    // Both messages are posted, so plug-ins and macros react after the caller has finished its
    // change. The macro message carries the document's window handle and is therefore skipped
    // while there is none.
    PostToWindow(VM_NOTIFYPLUGINS, HostEvent::HE_MODECHANGED, 0);
    if (MacroWanted(HostEvent::HE_MODECHANGED) && HandleAllocated())
        PostToWindow(VM_RUNEVENTMACROS, HostEvent::HE_MODECHANGED, reinterpret_cast<intptr_t>(Handle()));
}

void TEditorForm::SetModeName(const String& name)
{
    if (TModeItem* item = ModeItems().Find(name))
        SetMode(item);
}

// An unknown name falls back to the Text mode, whereas SetModeName leaves the current mode in
// place.
void TEditorForm::SetModeOrText(const String& name)
{
    TModeItem* item = ModeItems().Find(name);
    if (!item)
        item = ModeItems().Find(u"Text");
    if (item)
        SetMode(item);
}

void TEditorForm::SetModeFromFileName(const String& fileName)
{
    const String ext = ExtractFileExt(fileName);
    // A name without an extension, such as Makefile, skips the lookup and gets the Text mode, as
    // does an extension no mode claims.
    TModeItem* item = ext.empty() ? nullptr : ModeItems().FindByExt(ext);
    if (!item)
        item = ModeItems().Find(u"Text");
    if (item)
        SetMode(item);
}

TNotePadEx* TEditorForm::GetActiveNotePad() const { return FActiveNotePad ? FActiveNotePad : NotePad; }

TOleVariant TEditorForm::GetTag()
{
    // The dictionary is created when the tag is first read, so documents whose tag is never used
    // do not pay for a COM object. FormDestroy clears it.
    if (FTag.IsEmpty())
        FTag = TOleVariant(CreateOleObject(u"Scripting.Dictionary"));
    return FTag;
}

void TEditorForm::LoadMarks(const String& section)
{
    if (!HistoryIniFile)
        return;
    TNotePadStrings& store = NotePad->Strings();
    const int32_t lineCount = store.GetCount() > 0 ? store.GetItem(store.GetCount() - 1)->LogicalLine + 1 : 0;
    const THistoryMarks marks = ReadHistoryMarks(*HistoryIniFile, section, lineCount, store.GetTextLength());
    for (int line : marks.MarkLines)
        store.SetBookmark(line);
    // Marks stored as text offsets are converted to lines and added to those stored as line
    // numbers.
    if (!marks.LegacyOffsets.empty()) {
        std::vector<int32_t> lines;
        NotePad->OffsetsToLines(marks.LegacyOffsets, lines);
        for (int32_t line : lines)
            store.SetBookmark(line);
    }
    NotePad->SetSelStart(marks.Pos);
}

void TEditorForm::LoadVertical(const String& section)
{
    if (HistoryIniFile)
        NotePad->SetVertical(ReadHistoryVertical(*HistoryIniFile, section, NotePad->Vertical()));
}

void TEditorForm::SaveMarks(const String& section, bool withMarks)
{
    if (!HistoryIniFile)
        return;
    const std::vector<int32_t> lines = NotePad->Strings().GetMarkedLines();
    const std::vector<int> marked(lines.begin(), lines.end());
    // The stored position is the end of the selection: a start of 10 and a length of 5 store 15.
    // Without withMarks a null pointer is passed in place of the list, which differs from an empty
    // list.
    WriteHistoryMarks(*HistoryIniFile, section, NotePad->GetSelStart() + NotePad->GetSelLength(), NotePad->Vertical(),
                      withMarks ? &marked : nullptr);
    if (Opts().SaveHistory)
        UpdateHistoryFile();
}

// -- Messages to the window and the plug-ins

void TEditorForm::PostToWindow(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    // Without a window handle the message is dropped silently, so callers cannot count on its
    // arrival.
    if (FChildForm && FChildForm->WindowForm() && FChildForm->WindowForm()->HandleAllocated())
        ::PostMessageW(FChildForm->WindowForm()->Handle(), message, wParam, lParam);
}

void TEditorForm::NotifyPlugins(int32_t event, intptr_t lParam)
{
    if (!Main)
        return;
    // Unlike PostToWindow, this calls the main form directly, and a document without a window
    // handle still notifies, with 0 as the window.
    uintptr_t window = 0;
    if (FChildForm && FChildForm->WindowForm() && FChildForm->WindowForm()->HandleAllocated())
        window = reinterpret_cast<uintptr_t>(FChildForm->WindowForm()->Handle());
    Main->NotifyPlugins(window, event, lParam);
}

bool TEditorForm::MacroWanted(int32_t event) const
{
    if (!Main)
        return false;
    const uint32_t events = static_cast<uint32_t>(Main->Settings().Macro.MacroEvents);
    // The top bit switches event macros on as a whole and the lower bits choose the events. For
    // event 4, a setting of 0x80000004 gives true, while 0x00000004 and 0x80000002 give false.
    return (events & 0x80000000u) && (events & static_cast<uint32_t>(event));
}

void TEditorForm::WndProc(TMessage& message)
{
    // The three messages are handled completely here and do not reach the base class. VM_AUTOSAVE
    // is also what FormCloseQuery posts for a save it held back.
    switch (message.Msg) {
    case VM_FILECHANGED: VMFileChanged(); return;
    case VM_AUTOSAVE: VMAutoSave(); return;
    case VM_TYPEAHEAD: VMTypeAhead(); return;
    default: TEditor::WndProc(message);
    }
}

void TEditorForm::AlignControls(TControl* control, TRect& rect)
{
    TEditor::AlignControls(control, rect);
    if (!IsSplit())
        return;
    // Runs after the base class has laid out the controls. A first pane squeezed to zero width or
    // height is moved to the splitter's edge with its other dimension unchanged, so its position
    // still agrees with the splitter.
    if (NotePad->Width() == 0)
        NotePad->SetBounds(FSplitter->Left(), NotePad->Top(), 0, NotePad->Height());
    if (NotePad->Height() == 0)
        NotePad->SetBounds(NotePad->Left(), FSplitter->Top(), NotePad->Width(), 0);
}
