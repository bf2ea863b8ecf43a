// The editor window's Search commands: the Search menu's states, opening and filling the find and
// replace dialogs, the commands those dialogs run on the active document, find next and previous,
// find the selected text, erasing the highlight and the two web searches.
#include "app/document/EditorForm.h"

#include "app/settings/ProgramSettings.h"
#include "app/shell/ControlHelpers.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/FindDialogs.h"
#include "app/window/FindForm.h"
#include "app/window/ReplaceForm.h"
#include "app/window/SearchDialogTexts.h"
#include "app/window/WindowParts.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/CheckBox.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>

// <windows.h> maps FindText and ReplaceText to the find dialog functions; here they are settings.
#undef FindText
#undef ReplaceText

// Any answer but Yes, closing the box included, counts as a refusal. As a variable it can be given
// another function, so callers must not count on a message box appearing.
std::function<bool(const String& question)> AskSearchQuestion = [](const String& question) {
    return Application().MessageBox(question, {}, MB_YESNO | MB_ICONWARNING) == IDYES;
};

// The shell opens the address with the program registered for it. This too is a replaceable
// variable, and SearchWebActionExecute hands it a finished address.
std::function<void(const String& address)> OpenWebAddress = [](const String& address) {
    ::ShellExecuteW(nullptr, L"OPEN", WStr(address), nullptr, nullptr, SW_SHOW);
};

namespace {

// The dialog's find commands carry the window's find-next and find-previous keys.
void CopyShortCuts(const TAction* from, TAction& to)
{
    // Without a source action the dialog's action keeps the keys it has.
    if (!from)
        return;
    to.SetShortCut(from->ShortCut());
    to.ChordShortCut = from->ChordShortCut;
    // Assigning replaces the whole list, so extra keys added to the target earlier are gone.
    // PrepareDialog counts on this when it adds its own key after each copy.
    to.SecondaryShortCuts = from->SecondaryShortCuts;
}

} // namespace

// Paired commands share one method and differ in its flag, so a change to "next" also reaches
// "previous". The handlers capture this object, which must therefore exist for as long as the
// actions can run.
void TFindDialogs::BindActions()
{
    const auto bind = [this](const char16_t* name, std::function<void()> run) {
        BindAction(*FParts.ActionList, name, std::move(run));
    };
    bind(u"SearchAction", [this] { SearchActionExecute(); });
    bind(u"SearchFindAction", [this] { SearchFindActionExecute(); });
    bind(u"SearchReplaceAction", [this] { SearchReplaceActionExecute(); });
    bind(u"SearchNextAction", [this] { SearchNextActionExecute(true); });
    bind(u"SearchPrevAction", [this] { SearchNextActionExecute(false); });
    bind(u"SearchNextWordAction", [this] { SearchNextWordActionExecute(true); });
    bind(u"SearchPrevWordAction", [this] { SearchNextWordActionExecute(false); });
    bind(u"SearchEraseFindHighlightAction", [this] { SearchEraseFindHighlightActionExecute(); });
    bind(u"SearchGoogleAction", [this] { SearchWebActionExecute(false); });
    bind(u"SearchWikipediaAction", [this] { SearchWebActionExecute(true); });
    bind(u"SearchFindAllAndSelectAction", [this] { SearchFindAllAndSelectActionExecute(); });
    bind(u"SearchAddNextMatchAction", [this] { SearchAddNextMatchActionExecute(false); });
    bind(u"SearchSkipCurrentMatchAction", [this] { SearchAddNextMatchActionExecute(true); });
    bind(u"SearchUndoSelectionAction", [this] { SearchSelectionHistoryActionExecute(false); });
    bind(u"SearchRedoSelectionAction", [this] { SearchSelectionHistoryActionExecute(true); });
    bind(u"SearchFindInFilesAction", [this] { SearchInFilesActionExecute(false); });
    bind(u"SearchReplaceInFilesAction", [this] { SearchInFilesActionExecute(true); });
    BindMarkerSearch();
}

// Builds a new list on each call from the dialogs open at that moment: find, replace, then the
// in-files ones. The pointers are good only until one of those dialogs closes.
std::vector<TForm*> TFindDialogs::Dialogs() const
{
    std::vector<TForm*> dialogs;
    if (FFindForm)
        dialogs.push_back(FFindForm);
    if (FReplaceForm)
        dialogs.push_back(FReplaceForm);
    for (TForm* dialog : InFilesDialogs())
        dialogs.push_back(dialog);
    return dialogs;
}

void TFindDialogs::SearchActionExecute()
{
    Application().ProcessMessages(); // may close or switch the active document
    // Fetched only after the messages are handled: a pointer taken earlier could belong to a
    // document closed in the meantime.
    TEditorForm* document = FServices.GetActiveEditor();
    const TProgramSettings* settings = FDoor.Settings();
    if (!document || !settings)
        return;
    const auto set = [this](const char16_t* name, bool enabled, bool visible) {
        // A name without an action in this window is passed over.
        if (TAction* action = FParts.Action(name)) {
            action->SetEnabled(enabled);
            action->SetVisible(visible);
        }
    };
    for (const char16_t* name :
         {u"SearchFindAction", u"SearchNextAction", u"SearchPrevAction", u"SearchNextWordAction", u"SearchPrevWordAction",
          u"SearchEraseFindHighlightAction", u"SearchFindInFilesAction", u"SearchReplaceInFilesAction",
          u"SearchGoogleAction", u"SearchWikipediaAction"})
        set(name, true, true);
    set(u"SearchReplaceAction", !document->NotePad->ReadOnly(), true);
    // The option drives both states, so with multi-select off these commands leave the menu
    // altogether. Their handlers test the same option again, since a shortcut or another caller
    // can reach them without the menu.
    const bool multi = settings->NotePadOptions.MultiSelectEnabled;
    for (const char16_t* name : {u"SearchFindAllAndSelectAction", u"SearchAddNextMatchAction",
                                 u"SearchSkipCurrentMatchAction", u"SearchUndoSelectionAction",
                                 u"SearchRedoSelectionAction"})
        set(name, multi, multi);
}

// Runs on every opening, also for a dialog that is already on screen, and brings its history,
// text, options and keys in line with the settings. The caller must have set up the dialog's
// replace box beforehand and shows the dialog afterwards.
void TFindDialogs::PrepareDialog(TFindReplaceForm& dialog, TEditorForm& document, TProgramSettings& settings)
{
    const TSearchSettings& search = settings.Search;
    // The dialog calls this again later, for instance from its menu, so the active editor is
    // looked up on each call instead of keeping the document passed in here.
    dialog.ReadEditor = [this](TInitialFindText& in) {
        TEditorForm* active = FServices.GetActiveEditor();
        TNotePad* pad = active ? active->GetActiveNotePad() : nullptr;
        in.HasEditor = pad != nullptr;
        if (!pad)
            return;
        // With nothing selected, Selection keeps its initial value; the word at the caret is
        // handed over in either case, and InitialFindText picks between them.
        if (pad->GetSelLength() != 0)
            in.Selection = pad->GetSelText();
        in.Word = pad->GetCurrentWord();
    };
    dialog.AssignFindHistory();
    // Comes after the history, because filling the list puts back whatever text the box held
    // before.
    dialog.SetInitialFindText();
    // These boxes have click handlers that untick each other and start an incremental search. In a
    // dialog that is still open with the incremental box ticked, setting them the ordinary way
    // could search in the middle of the setup.
    SetCheckedSilently(*dialog.FindMatchCaseCheckBox, search.FindMatchCase);
    SetCheckedSilently(*dialog.FindRegExCheckBox, search.FindRegEx);
    SetCheckedSilently(*dialog.FindMigemoCheckBox, search.FindMigemo);
    SetCheckedSilently(*dialog.FindFuzzyCheckBox, search.FindFuzzy);
    SetCheckedSilently(*dialog.FindWholeWordCheckBox, search.FindWholeWord);
    dialog.FindIncrementalCheckBox->SetChecked(search.FindIncremental);
    TNotePad* pad = document.GetActiveNotePad();
    // The replace dialog starts in "selection only" for a selection across lines or several selections.
    const bool selOnly = dialog.IsReplaceForm() && pad &&
                         ((pad->GetSelLength() != 0 && !pad->SelectionWithinLine()) || pad->HasMultiSelection());
    // For the find dialog the value is false, so a tick from the last use does not survive a new
    // opening.
    dialog.FindReplaceSelOnlyCheckBox->SetChecked(selOnly);
    dialog.FindAroundCheckBox->SetChecked(search.FindAround);
    dialog.FindCloseCheckBox->SetChecked(search.FindClose);
    CopyShortCuts(FParts.Action(u"SearchPrevAction"), *dialog.FindPrevAction);
    // Added after the copy, which would otherwise overwrite it. It is the counterpart of Enter,
    // which presses the default "find next" button.
    dialog.FindPrevAction->SecondaryShortCuts.Add(u"Shift+Enter");
    CopyShortCuts(FParts.Action(u"SearchNextAction"), *dialog.FindNextAction);
    const auto find = [this, &dialog](TAction& sender) {
        if (dialog.IsReplaceForm())
            ReplaceDialogFind(sender);
        else
            FindDialogFind(sender);
    };
    // The three actions share one handler; DialogFind tells them apart by comparing the sender's
    // address.
    for (TAction* action : {dialog.FindPrevAction, dialog.FindNextAction, dialog.FindIncrementalAction})
        BindAction(*action, find);
}

void TFindDialogs::SearchFindActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings)
        return;
    // The open find dialog, if there is one, is the one to keep; null means there is none to
    // spare.
    CloseOtherDialogs(FFindForm);
    if (!FFindForm) {
        FFindForm = FParts.Form->Make<TFindForm>(*settings, *MainState);
        FFindForm->OnClosed = [this](TFindReplaceForm& sender) {
            // The form frees itself after closing, so the pointer must be cleared here or later
            // commands would use a dead dialog. The comparison keeps the closing of one dialog
            // from wiping a pointer to another.
            if (FFindForm == &sender)
                FFindForm = nullptr;
        };
    }
    TFindForm& dialog = *FFindForm;
    PrepareDialog(dialog, *document, *settings);
    // Bound again on each opening. The handlers read FFindForm when they run, not the local
    // reference, so they see null once the dialog is closed.
    BindAction(*dialog.FindAllAction, [this] { FindDialogFindAll(); });
    BindAction(*dialog.ReplaceAction, [this] { SwitchDialog(FFindForm, u"SearchReplaceAction", true); });
    BindAction(*dialog.CloseAction, [this] { CloseDialog(FFindForm); });
    dialog.Show();
    dialog.FocusFindBox();
}

void TFindDialogs::SearchReplaceActionExecute(const TMarkerToolButton* marker)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    // The same pad's read-only state greys the menu entry; it is tested here as well because
    // SwitchDialog and the shortcuts run the command directly.
    if (!document || !MainState || !settings || document->NotePad->ReadOnly())
        return;
    CloseOtherDialogs(FReplaceForm);
    if (!FReplaceForm) {
        FReplaceForm = FParts.Form->Make<TReplaceForm>(*settings, *MainState);
        FReplaceForm->OnClosed = [this](TFindReplaceForm& sender) {
            if (FReplaceForm == &sender)
                FReplaceForm = nullptr;
        };
    }
    TReplaceForm& dialog = *FReplaceForm;
    dialog.AssignReplaceHistory();
    // The text follows the history, since exchanging the list's items empties the box's edit.
    dialog.SetReplaceBoxText(settings->Search.ReplaceText);
    PrepareDialog(dialog, *document, *settings);
    // Must stay behind PrepareDialog, which would otherwise put the stored text and options over
    // the marker's.
    if (marker)
        SetMarkerInDialog(dialog, *marker);
    BindAction(*dialog.ReplaceAction, [this] { ReplaceDialogReplace(false); });
    BindAction(*dialog.ReplaceAllAction, [this] { ReplaceDialogReplace(true); });
    BindAction(*dialog.FindAction, [this] { SwitchDialog(FReplaceForm, u"SearchFindAction", false); });
    BindAction(*dialog.CloseAction, [this] { CloseDialog(FReplaceForm); });
    dialog.Show();
    dialog.FocusFindBox();
}

// Moves what the dialog shows into the program's settings and state, where the document's search
// reads it. Each command calls this before it searches, and CloseDialog before it closes. The
// direction is 0 for previous, 1 for next and 2 for incremental.
void TFindDialogs::TakeDialogState(TFindReplaceForm& dialog, TStateTake how, uint8_t direction)
{
    TProgramSettings* settings = FDoor.Settings();
    if (!settings || !MainState)
        return;
    TFindDialogState state = dialog.DialogState();
    // A search takes only the find box and the options: the replace box is left alone.
    if (how == TStateTake::Search)
        state.HasReplaceBox = false;
    const TSearchValues values{settings->Search, MainState->FindDirection, MainState->FindReplaceSelOnly};
    const TStateTaken taken = TakeFindDialogState(state, how, direction, FLastFindIncremental, values);
    // Refilling the lists is needed only when an entry changed. This runs on each search from a
    // dialog, incremental ones included.
    if (!taken.HistoriesChanged)
        return;
    dialog.AssignFindHistory();
    // The comparison also proves the dialog's type: only the replace dialog has a second history
    // to refill.
    if (state.HasReplaceBox && FReplaceForm == &dialog)
        FReplaceForm->AssignReplaceHistory();
}

void TFindDialogs::DialogFind(TFindReplaceForm& dialog, TAction& sender)
{
    TEditorForm* document = FServices.GetActiveEditor();
    const TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings)
        return;
    // Anything that is neither the incremental nor the next action counts as previous, so a
    // further action bound to this handler would search backward.
    const uint8_t direction = &sender == dialog.FindIncrementalAction ? 2 : &sender == dialog.FindNextAction ? 1 : 0;
    // Emptying the box during an incremental search takes the old highlight away; with the next
    // and previous commands an empty box does nothing.
    if (dialog.FindBoxText().empty()) {
        if (direction == 2)
            if (TAction* erase = FParts.Action(u"SearchEraseFindHighlightAction"))
                erase->Execute();
        return;
    }
    TakeDialogState(dialog, TStateTake::Search, direction);
    // After an explicit search the next key typed replaces the text. An incremental search must
    // not select it: the user is still typing, and the next letter would wipe out the ones before
    // it.
    if (direction <= 1 && dialog.FindBoxFocused())
        dialog.SelectAllFindBox();
    // An incremental search limited to the selection only marks the matches. Find would select a
    // match and so lose the range being searched.
    if (direction == 2 && MainState->FindReplaceSelOnly)
        document->SetFindHighlight();
    else if (document->Find(false, true))
        MoveDialogOffMatch(dialog, *document);
    // Only the find dialog closes after a search, and only for next or previous; an incremental
    // search would otherwise close it under the user's typing.
    if (!dialog.IsReplaceForm() && settings->Search.FindClose && direction <= 1 && FFindForm == &dialog)
        dialog.Close();
    // Set last, because TakeDialogState above needs to know what the search before this one was.
    FLastFindIncremental = direction == 2;
}

void TFindDialogs::MoveDialogOffMatch(TFindReplaceForm& dialog, TEditorForm& document)
{
    TNotePad* pad = document.GetActiveNotePad();
    // Both windows need handles to be measured, and a hidden dialog covers nothing.
    if (!pad || !pad->HandleAllocated() || !dialog.HandleAllocated() || !::IsWindowVisible(dialog.Handle()))
        return;
    // The match is selected with the caret at its start: the rest of its row from there holds it.
    const TPoint caret = pad->GetCaretPoint();
    // The caret point is taken as the bottom of its row: with Y at 120 and rows 20 high, the found
    // row starts at 100. The corner then goes to screen coordinates, as the dialog's frame uses
    // those.
    POINT corner{caret.X, caret.Y - pad->LineHeight()};
    ::ClientToScreen(pad->Handle(), &corner);
    RECT client{};
    ::GetClientRect(pad->Handle(), &client);
    POINT clientRight{client.right, 0};
    ::ClientToScreen(pad->Handle(), &clientRight);
    // With the caret at 640 and the client area ending at 900, the strip is 260 wide. A caret at
    // or beyond the right edge would give zero or less, so the width is held at 1.
    const TDialogRect found{corner.x, corner.y, std::max(1L, clientRight.x - corner.x), pad->LineHeight()};
    RECT frame{};
    ::GetWindowRect(dialog.Handle(), &frame);
    const TDialogRect shown{frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The work area leaves out the taskbar. Without the monitor's data there are no limits to
    // place the dialog in, so it stays put.
    if (!::GetMonitorInfoW(::MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& w = monitor.rcWork;
    const TDialogRect moved =
        DialogOffFoundText(shown, found, {w.left, w.top, w.right - w.left, w.bottom - w.top});
    // Only the position changes. Setting the bounds just when they differ spares the dialog a
    // needless move on each match.
    if (moved != shown)
        dialog.SetBounds(moved.Left, moved.Top, dialog.Width(), dialog.Height());
}

void TFindDialogs::FindDialogFind(TAction& sender)
{
    if (FFindForm)
        DialogFind(*FFindForm, sender);
}

void TFindDialogs::ReplaceDialogFind(TAction& sender)
{
    if (FReplaceForm)
        DialogFind(*FReplaceForm, sender);
}

void TFindDialogs::FindDialogFindAll()
{
    TProgramSettings* settings = FDoor.Settings();
    if (!MainState || !settings)
        return;
    TNotePadOptions& options = settings->NotePadOptions;
    // Finding all matches needs several selections, so the option must be on. Agreeing changes the
    // stored setting, not just this search, and the open editors are updated before the search
    // runs; refusing ends the command.
    if (!options.MultiSelectEnabled) {
        if (!AskSearchQuestion(SearchDialogTexts::EnableMultiCursor))
            return;
        options.MultiSelectEnabled = true;
        FDoor.UpdateEditors(false);
    }
    // Looked up after the question: messages are handled while the box is open, so the document or
    // the dialog may have gone by then.
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document || !FFindForm || FFindForm->FindBoxText().empty())
        return;
    TakeDialogState(*FFindForm, TStateTake::Run, MainState->FindDirection);
    document->FindAll();
    // The pointer is tested once more because OnClosed clears it if the dialog closes during the
    // search.
    if (settings->Search.FindClose && FFindForm)
        FFindForm->Close();
    FLastFindIncremental = false;
}

void TFindDialogs::ReplaceDialogReplace(bool all)
{
    TEditorForm* document = FServices.GetActiveEditor();
    const TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings || !FReplaceForm || FReplaceForm->FindBoxText().empty())
        return;
    TakeDialogState(*FReplaceForm, TStateTake::Run, MainState->FindDirection);
    if (all)
        document->ReplaceAll();
    else
        document->Replace();
    // A remaining selection after a single replace is taken for the next match, which the dialog
    // should not cover. Replace all has no such single place to show.
    if (!all && FReplaceForm && document->NotePad->GetSelLength() != 0)
        MoveDialogOffMatch(*FReplaceForm, *document);
    // Unlike the find commands, which leave the replace dialog open, both replace commands close
    // it when the option is set.
    if (settings->Search.FindClose && FReplaceForm)
        FReplaceForm->Close();
    FLastFindIncremental = false;
}

void TFindDialogs::SwitchDialog(TFindReplaceForm* from, const char16_t* openAction, bool toReplace)
{
    // The close command stores the dialog's text and options in the settings, so it has to run
    // before the other dialog opens and reads them.
    if (from)
        from->CloseAction->Execute();
    if (TAction* open = FParts.Action(openAction))
        open->Execute();
    // Read only now, as the open action sets the pointer. It stays null when opening was refused,
    // for example replace on a read-only document, and the text is then left alone.
    TFindReplaceForm* to = toReplace ? static_cast<TFindReplaceForm*>(FReplaceForm) : FFindForm;
    if (const TProgramSettings* settings = FDoor.Settings(); to && settings) {
        // Opening may have filled the box from the editor's selection or word; the text carried
        // over from the first dialog takes its place.
        to->SetFindBoxText(settings->Search.FindText);
        to->SelectAllFindBox();
    }
}

void TFindDialogs::CloseDialog(TFindReplaceForm* dialog)
{
    if (!dialog || !MainState)
        return;
    // The state is read while the controls still exist; closing marks the form to be freed.
    TakeDialogState(*dialog, TStateTake::Close, MainState->FindDirection);
    dialog->Close();
}

void TFindDialogs::SearchNextActionExecute(bool next)
{
    TEditorForm* document = FServices.GetActiveEditor();
    const TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings)
        return;
    // Set before the test for an empty text, so the chosen direction holds even when the command
    // only opens the dialog.
    MainState->FindDirection = next ? 1 : 0;
    if (settings->Search.FindText.empty()) {
        if (TAction* open = FParts.Action(u"SearchFindAction"))
            open->Execute();
        return;
    }
    document->Find(false, false);
    FServices.RecordMacroLine(next ? SearchDialogTexts::FindRepeatNext : SearchDialogTexts::FindRepeatPrevious);
}

void TFindDialogs::RefillFindHistories()
{
    // The two dialog types need a cast to their common base to stand in one list; a closed dialog
    // is null and is skipped.
    for (TFindReplaceForm* dialog : {static_cast<TFindReplaceForm*>(FFindForm), static_cast<TFindReplaceForm*>(FReplaceForm)})
        if (dialog)
            dialog->AssignFindHistory();
}

bool TFindDialogs::SearchSelectedText(TEditorForm& document, TProgramSettings& settings, bool next,
                                      const std::function<bool()>& search)
{
    TSearchSettings& o = settings.Search;
    // The found text stays in the settings after the search, so "find next" repeats it; only the
    // three options below are put back.
    o.FindText = document.GetActiveNotePad()->GetSelText();
    MainState->FindDirection = next ? 1 : 0;
    // The text is searched literally; match case and whole word keep their settings.
    struct TRestore {
        TSearchSettings& O;
        bool RegEx, Migemo, Fuzzy;
        ~TRestore()
        {
            // A destructor does this so that the options return on every way out, also when the
            // search throws.
            O.FindRegEx = RegEx;
            O.FindMigemo = Migemo;
            O.FindFuzzy = Fuzzy;
        }
    } restore{o, o.FindRegEx, o.FindMigemo, o.FindFuzzy};
    // The saved values were copied just before this. Clearing the options any earlier would save
    // three false values and lose the user's choice.
    o.FindRegEx = o.FindMigemo = o.FindFuzzy = false;
    // A selection longer than the find box holds (a whole large document) is searched but not kept
    // as a history entry: every copy into the lists and both dialogs' boxes cost seconds for an
    // entry nobody can use.
    constexpr size_t LongestHistoryText = 32767;
    // A text of 32767 characters still enters the history, one of 32768 does not. Either way
    // FindText holds it for the search.
    if (o.FindText.size() <= LongestHistoryText) {
        AddToRecentList(o.FindList, o.FindText, false);
        RefillFindHistories();
    }
    return search();
}

bool TFindDialogs::SelectWordAtCaret(TNotePad& pad)
{
    // The start equals the caret only while nothing is selected, so callers must test the
    // selection's length first.
    const int32_t caret = pad.GetSelStart();
    pad.SelectCurrentWord();
    const String word = pad.GetSelText();
    // One character above the space is enough. A run of spaces and tabs has none, so it is refused
    // and the caret goes back to where it was.
    if (std::any_of(word.begin(), word.end(), [](char16_t c) { return c > u' '; }))
        return true;
    pad.SetSelStart(caret);
    pad.SetSelLength(0);
    return false;
}

void TFindDialogs::SearchNextWordActionExecute(bool next)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings)
        return;
    TNotePad* pad = document->GetActiveNotePad();
    // Leaving multi-cursor mode first means one selection supplies the text.
    if (pad->IsMultiCursor())
        pad->SetMultiSelect(false);
    if (pad->GetSelLength() == 0 && !SelectWordAtCaret(*pad))
        return;
    // The length is negative for a backward selection, hence the absolute value: 8000 and -8000
    // pass, 8001 ends the command with nothing searched or recorded.
    if (std::abs(pad->GetSelLength()) > 8000)
        return;
    SearchSelectedText(*document, *settings, next, [document] { return document->Find(false, false); });
    FServices.RecordMacroLine(next ? SearchDialogTexts::FindRepeatNextWord : SearchDialogTexts::FindRepeatPreviousWord);
}

void TFindDialogs::SearchEraseFindHighlightActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // Only the highlight goes; the find text stays, so the search can be repeated.
    document->ClearFindHighlight();
    FServices.RecordMacroLine(SearchDialogTexts::HighlightFindOff);
}

void TFindDialogs::SearchWebActionExecute(bool wikipedia)
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    const String text = document->GetActiveNotePad()->GetAllSelText();
    // Only the encoded selection goes into the address: it cannot change where the address leads.
    OpenWebAddress(WebSearchAddress(text, wikipedia ? TWebSearch::Wikipedia : TWebSearch::Google));
    FServices.RecordCommand(wikipedia ? u"SearchWikipediaAction" : u"SearchGoogleAction");
}
