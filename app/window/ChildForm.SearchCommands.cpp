// The editor window's Search commands: the Search menu's states, opening and filling the find and
// replace dialogs, the commands those dialogs run on the active document, find next and previous,
// find the selected text, erasing the highlight and the two web searches.
#include "app/document/EditorForm.h"

#include "app/shell/ControlHelpers.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/FindForm.h"
#include "app/window/ReplaceForm.h"
#include "app/window/SearchDialogTexts.h"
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

// Replaceable hook: callers go through the function object, so the message box can be swapped for
// another way of answering. Only an explicit Yes gives true; any other result of the box counts as
// a refusal.
std::function<bool(const String& question)> AskSearchQuestion = [](const String& question) {
    return Application().MessageBox(question, {}, MB_YESNO | MB_ICONWARNING) == IDYES;
};

// Replaceable like the question hook above. The shell picks the program registered for the
// address, and the result of the call is dropped, so a failed launch goes unreported.
std::function<void(const String& address)> OpenWebAddress = [](const String& address) {
    ::ShellExecuteW(nullptr, L"OPEN", WStr(address), nullptr, nullptr, SW_SHOW);
};

namespace {

// The direction and the selection-only flag live beside the saved search settings, not inside
// them, so they are passed along separately.
TSearchValues Values(TMainState& state) { return {state.Settings.Search, state.FindDirection, state.FindReplaceSelOnly}; }

// The dialog's find commands carry the window's find-next and find-previous keys.
void CopyShortCuts(const TAction* from, TAction& to)
{
    // Without a window action of that name the dialog's action keeps the keys it already has.
    if (!from)
        return;
    to.SetShortCut(from->ShortCut());
    to.ChordShortCut = from->ChordShortCut;
    to.SecondaryShortCuts = from->SecondaryShortCuts;
}

} // namespace

// Connects the actions to this window by name. A name with no action is skipped, so a reduced
// action list is accepted. The handlers capture the window itself, so the actions must not be
// executed after it is gone.
void TChildForm::BindSearchCommands()
{
    // The inner lambda drops the sender, because each command's variant is already fixed by the
    // captured call: next and previous, for example, share one method and differ only in its flag.
    const auto bind = [this](const char16_t* name, std::function<void()> run) {
        if (TAction* action = Action(name))
            action->OnExecute = [run = std::move(run)](TAction&) { run(); };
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
}

// Lists the dialogs that are open now, the find dialog first. The pointers are borrowed and become
// stale once a dialog closes, so callers should not keep them.
std::vector<::TForm*> TChildForm::SearchDialogs()
{
    std::vector<::TForm*> dialogs;
    if (FindForm)
        dialogs.push_back(FindForm);
    if (ReplaceForm)
        dialogs.push_back(ReplaceForm);
    return dialogs;
}

// Sets which Search entries are enabled and visible. Without an active document the states stay as
// they were.
void TChildForm::SearchActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !MainState)
        return;
    // Handling pending messages can switch or close the active document. The pointer is therefore
    // only compared afterwards, and is not dereferenced unless it is still the active one.
    Application().ProcessMessages();
    if (GetActiveEditor() != document)
        return;
    const auto set = [this](const char16_t* name, bool enabled, bool visible) {
        if (TAction* action = Action(name)) {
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
    // The multi-selection commands are hidden as well as disabled while the option is off.
    const bool multi = MainState->Settings.NotePadOptions.MultiSelectEnabled;
    for (const char16_t* name : {u"SearchFindAllAndSelectAction", u"SearchAddNextMatchAction",
                                 u"SearchSkipCurrentMatchAction", u"SearchUndoSelectionAction",
                                 u"SearchRedoSelectionAction"})
        set(name, multi, multi);
}

// Loads the saved options into a dialog and connects its find commands. It runs on every opening
// command, also for a dialog that is already open, which is how a reused dialog picks up changed
// settings and keys. MainState must be set; both callers check it first.
bool TChildForm::PrepareDialog(TFindReplaceForm& dialog, TEditorForm& document)
{
    TSearchSettings& search = MainState->Settings.Search;
    // The callback looks up the active editor each time it runs instead of keeping the document
    // passed in, so a dialog left open while the user changes documents reads the right one.
    dialog.ReadEditor = [this](TInitialFindText& in) {
        TEditorForm* active = GetActiveEditor();
        TNotePad* pad = active ? active->GetActiveNotePad() : nullptr;
        in.HasEditor = pad != nullptr;
        if (!pad)
            return;
        // With nothing selected the selection field is left untouched, while the word at the caret
        // is supplied either way.
        if (pad->GetSelLength() != 0)
            in.Selection = pad->GetSelText();
        in.Word = pad->GetCurrentWord();
    };
    dialog.AssignFindHistory();
    dialog.SetInitialFindText();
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
    dialog.FindReplaceSelOnlyCheckBox->SetChecked(selOnly);
    dialog.FindAroundCheckBox->SetChecked(search.FindAround);
    dialog.FindCloseCheckBox->SetChecked(search.FindClose);
    CopyShortCuts(Action(u"SearchPrevAction"), *dialog.FindPrevAction);
    // The copy above replaces the whole secondary list, so this key has to be added after it or it
    // would be lost.
    dialog.FindPrevAction->SecondaryShortCuts.Add(u"Shift+Enter");
    CopyShortCuts(Action(u"SearchNextAction"), *dialog.FindNextAction);
    // One handler serves all three find actions. It passes the sender on, and DialogFind tells the
    // actions apart by their address.
    const auto find = [this, &dialog](TAction& sender) {
        if (dialog.IsReplaceForm())
            ReplaceDialogFind(sender);
        else
            FindDialogFind(sender);
    };
    for (TAction* action : {dialog.FindPrevAction, dialog.FindNextAction, dialog.FindIncrementalAction})
        action->OnExecute = find;
    return true;
}

// Opens the find dialog, or refills and shows the one already open.
void TChildForm::SearchFindActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !MainState)
        return;
    // Find and replace dialogs are not kept open together, so the other one goes first.
    if (ReplaceForm)
        ReplaceForm->Close();
    if (!FindForm) {
        FindForm = Make<TFindForm>(*MainState);
        // Clearing the pointer is what lets the next command create a new dialog. The comparison
        // keeps a late notice from an older dialog from wiping the pointer to a newer one.
        FindForm->OnClosed = [this](TFindReplaceForm& sender) {
            if (FindForm == &sender)
                FindForm = nullptr;
        };
    }
    TFindForm& dialog = *FindForm;
    PrepareDialog(dialog, *document);
    dialog.FindAllAction->OnExecute = [this](TAction&) { FindDialogFindAll(); };
    dialog.ReplaceAction->OnExecute = [this](TAction&) { FindDialogSwitchToReplace(); };
    dialog.CloseAction->OnExecute = [this](TAction&) { FindDialogClose(); };
    dialog.Show();
    dialog.FocusFindBox();
}

// Mirrors the find command, but refuses a read-only document before touching any dialog, so an
// open find dialog stays open in that case.
void TChildForm::SearchReplaceActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !MainState || document->NotePad->ReadOnly())
        return;
    if (FindForm)
        FindForm->Close();
    if (!ReplaceForm) {
        ReplaceForm = Make<TReplaceForm>(*MainState);
        ReplaceForm->OnClosed = [this](TFindReplaceForm& sender) {
            if (ReplaceForm == &sender)
                ReplaceForm = nullptr;
        };
    }
    TReplaceForm& dialog = *ReplaceForm;
    dialog.AssignReplaceHistory();
    dialog.SetReplaceBoxText(MainState->Settings.Search.ReplaceText);
    PrepareDialog(dialog, *document);
    dialog.ReplaceAction->OnExecute = [this](TAction&) { ReplaceDialogReplace(false); };
    dialog.ReplaceAllAction->OnExecute = [this](TAction&) { ReplaceDialogReplace(true); };
    dialog.FindAction->OnExecute = [this](TAction&) { ReplaceDialogSwitchToFind(); };
    dialog.CloseAction->OnExecute = [this](TAction&) { ReplaceDialogClose(); };
    dialog.Show();
    dialog.FocusFindBox();
}

// Moves what the dialog shows into the settings that the document's search commands read, so it
// must run before the search or replace itself.
void TChildForm::TakeDialogState(TFindReplaceForm& dialog, TStateTake how, uint8_t direction)
{
    TFindDialogState state = dialog.DialogState();
    // A search takes only the find box and the options: the replace box is left alone.
    if (how == TStateTake::Search)
        state.HasReplaceBox = false;
    // LastFindIncremental still describes the previous command here; callers update it only after
    // this call.
    const TStateTaken taken = TakeFindDialogState(state, how, direction, LastFindIncremental, Values(*MainState));
    if (!taken.HistoriesChanged)
        return;
    // The drop-down lists are refilled only when a history really changed. The replace list
    // follows only if the replace box was taken, which a plain search never does.
    dialog.AssignFindHistory();
    if (state.HasReplaceBox && ReplaceForm == &dialog)
        ReplaceForm->AssignReplaceHistory();
}

// Common path for both dialogs: take the dialog's state, search the active document, then perhaps
// close the dialog.
void TChildForm::DialogFind(TFindReplaceForm& dialog, TAction& sender)
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !MainState)
        return;
    // Direction codes: 2 for incremental search, 1 for next, 0 for previous. Any sender that is
    // neither of the first two counts as previous.
    const uint8_t direction = &sender == dialog.FindIncrementalAction ? 2 : &sender == dialog.FindNextAction ? 1 : 0;
    // Emptying the box during incremental search removes the old highlight; next and previous with
    // an empty box do nothing. The stored search text is not overwritten in either case.
    if (dialog.FindBoxText().empty()) {
        if (direction == 2)
            if (TAction* erase = Action(u"SearchEraseFindHighlightAction"))
                erase->Execute();
        return;
    }
    TakeDialogState(dialog, TStateTake::Search, direction);
    if (direction <= 1 && dialog.FindBoxFocused())
        dialog.SelectAllFindBox();
    // The selection-only flag was refreshed by TakeDialogState just above. An incremental search
    // within the selection only sets the highlight and does not run Find.
    if (direction == 2 && MainState->FindReplaceSelOnly)
        document->SetFindHighlight();
    else
        document->Find(false, true);
    // Incremental search must not close the dialog, since the user is still typing in it. The
    // replace dialog also stays open after a find.
    if (!dialog.IsReplaceForm() && MainState->Settings.Search.FindClose && direction <= 1 && FindForm == &dialog)
        dialog.Close();
    LastFindIncremental = direction == 2;
}

void TChildForm::FindDialogFind(TAction& sender)
{
    if (FindForm)
        DialogFind(*FindForm, sender);
}

void TChildForm::ReplaceDialogFind(TAction& sender)
{
    if (ReplaceForm)
        DialogFind(*ReplaceForm, sender);
}

// Find all needs multi-selection, so the user is asked to turn it on first. Once accepted, the
// option stays on even if the find box turns out to be empty.
void TChildForm::FindDialogFindAll()
{
    if (!MainState)
        return;
    TNotePadOptions& options = MainState->Settings.NotePadOptions;
    if (!options.MultiSelectEnabled) {
        if (!AskSearchQuestion(SearchDialogTexts::EnableMultiCursor))
            return;
        options.MultiSelectEnabled = true;
        UpdateEditors(false);
    }
    // Fetched only after the question, because the active document or the dialog may have changed
    // while the message box was open.
    TEditorForm* document = GetActiveEditor();
    if (!document || !FindForm || FindForm->FindBoxText().empty())
        return;
    // This command has no direction of its own, so the current one is handed back.
    TakeDialogState(*FindForm, TStateTake::Run, MainState->FindDirection);
    document->FindAll();
    // The pointer is tested again because OnClosed sets it to null if the dialog closed during the
    // search.
    if (MainState->Settings.Search.FindClose && FindForm)
        FindForm->Close();
    LastFindIncremental = false;
}

// Replaces one match or all of them, using the dialog's current texts and options. An empty find
// box stops it before any state is taken.
void TChildForm::ReplaceDialogReplace(bool all)
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !MainState || !ReplaceForm || ReplaceForm->FindBoxText().empty())
        return;
    TakeDialogState(*ReplaceForm, TStateTake::Run, MainState->FindDirection);
    if (all)
        document->ReplaceAll();
    else
        document->Replace();
    if (MainState->Settings.Search.FindClose && ReplaceForm)
        ReplaceForm->Close();
    LastFindIncremental = false;
}

void TChildForm::FindDialogSwitchToReplace() { SwitchDialog(FindForm, u"SearchReplaceAction", true); }

void TChildForm::ReplaceDialogSwitchToFind() { SwitchDialog(ReplaceForm, u"SearchFindAction", false); }

// Closes one dialog and opens the other through their actions, so the normal close path takes the
// dialog's state before the new dialog is filled.
void TChildForm::SwitchDialog(TFindReplaceForm* from, const char16_t* openAction, bool toReplace)
{
    if (from)
        from->CloseAction->Execute();
    if (TAction* open = Action(openAction))
        open->Execute();
    // Read only after the open action has run, since that action creates the dialog. If opening
    // was refused, as for a read-only document, the pointer is null and nothing is filled.
    TFindReplaceForm* to = toReplace ? static_cast<TFindReplaceForm*>(ReplaceForm) : FindForm;
    if (to && MainState) {
        // Opening has already chosen an initial text from the editor; the stored search text
        // replaces it so that the switch carries the search along.
        to->SetFindBoxText(MainState->Settings.Search.FindText);
        to->SelectAllFindBox();
    }
}

void TChildForm::FindDialogClose() { CloseDialog(FindForm); }

void TChildForm::ReplaceDialogClose() { CloseDialog(ReplaceForm); }

// The state is taken before closing, while the dialog's controls can still be read.
void TChildForm::CloseDialog(TFindReplaceForm* dialog)
{
    if (!dialog || !MainState)
        return;
    TakeDialogState(*dialog, TStateTake::Close, MainState->FindDirection);
    dialog->Close();
}

// Repeats the stored search in the given direction. With no stored text it opens the find dialog
// instead and records no macro line.
void TChildForm::SearchNextActionExecute(bool next)
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !MainState)
        return;
    MainState->FindDirection = next ? 1 : 0;
    if (MainState->Settings.Search.FindText.empty()) {
        if (TAction* open = Action(u"SearchFindAction"))
            open->Execute();
        return;
    }
    document->Find(false, false);
    RecordMacroLine(next ? SearchDialogTexts::FindRepeatNext : SearchDialogTexts::FindRepeatPrevious);
}

void TChildForm::RefillFindHistories()
{
    for (TFindReplaceForm* dialog : {static_cast<TFindReplaceForm*>(FindForm), static_cast<TFindReplaceForm*>(ReplaceForm)})
        if (dialog)
            dialog->AssignFindHistory();
}

// Searches for the current selection by making it the stored search text. The text and direction
// stay set afterwards; only the three pattern options are put back. MainState must be set and the
// document must have an active pad.
bool TChildForm::SearchSelectedText(TEditorForm& document, bool next, const std::function<bool()>& search)
{
    TSearchSettings& o = MainState->Settings.Search;
    o.FindText = document.GetActiveNotePad()->GetSelText();
    MainState->FindDirection = next ? 1 : 0;
    // The text is searched literally; match case and whole word keep their settings.
    struct TRestore {
        // A reference to the live settings, so the destructor writes the saved flags back where
        // the search reads them, on every way out of the function.
        TSearchSettings& O;
        bool RegEx, Migemo, Fuzzy;
        ~TRestore()
        {
            O.FindRegEx = RegEx;
            O.FindMigemo = Migemo;
            O.FindFuzzy = Fuzzy;
        }
    } restore{o, o.FindRegEx, o.FindMigemo, o.FindFuzzy};
    // With regular expressions on, a selected "a.b" would otherwise also match "axb".
    o.FindRegEx = o.FindMigemo = o.FindFuzzy = false;
    AddToRecentList(o.FindList, o.FindText, false);
    RefillFindHistories();
    // The search runs before the restoring destructor, so it still sees the three options switched
    // off.
    return search();
}

// Selects the word at the caret and reports whether it holds anything to search for. On failure
// the caret goes back and nothing stays selected.
bool TChildForm::SelectWordAtCaret(TNotePad& pad)
{
    const int32_t caret = pad.GetSelStart();
    pad.SelectCurrentWord();
    const String word = pad.GetSelText();
    // Any character above the space counts: "x" passes, while an empty text or one of tabs and
    // spaces fails.
    if (std::any_of(word.begin(), word.end(), [](char16_t c) { return c > u' '; }))
        return true;
    pad.SetSelStart(caret);
    pad.SetSelLength(0);
    return false;
}

void TChildForm::SearchNextWordActionExecute(bool next)
{
    TEditorForm* document = GetActiveEditor();
    if (!document || !MainState)
        return;
    TNotePad* pad = document->GetActiveNotePad();
    // Done before the selection is read, so the length checks below deal with a single selection.
    if (pad->IsMultiCursor())
        pad->SetMultiSelect(false);
    // An existing selection is used as it is; the word at the caret is taken only when there is
    // none.
    if (pad->GetSelLength() == 0 && !SelectWordAtCaret(*pad))
        return;
    // The absolute value also covers a negative length. A selection of 8000 characters is still
    // searched, one of 8001 is not.
    if (std::abs(pad->GetSelLength()) > 8000)
        return;
    SearchSelectedText(*document, next, [document] { return document->Find(false, false); });
    // Recorded whether or not a match was found, since the search result is not used.
    RecordMacroLine(next ? SearchDialogTexts::FindRepeatNextWord : SearchDialogTexts::FindRepeatPreviousWord);
}

// Also reached from DialogFind when the incremental box is emptied, so that route records the
// macro line too.
void TChildForm::SearchEraseFindHighlightActionExecute()
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    document->ClearFindHighlight();
    RecordMacroLine(SearchDialogTexts::HighlightFindOff);
}

// Looks up the selected text on the web. The flag chooses both the site and the action name
// recorded for the macro, so the two must stay in step.
void TChildForm::SearchWebActionExecute(bool wikipedia)
{
    TEditorForm* document = GetActiveEditor();
    if (!document)
        return;
    const String text = document->GetActiveNotePad()->GetAllSelText();
    // Only the encoded selection goes into the address: it cannot change where the address leads.
    OpenWebAddress(WebSearchAddress(text, wikipedia ? TWebSearch::Wikipedia : TWebSearch::Google));
    RecordCommand(wikipedia ? u"SearchWikipediaAction" : u"SearchGoogleAction");
}
