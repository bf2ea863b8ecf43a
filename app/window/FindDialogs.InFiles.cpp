// The editor window's find-in-files and replace-in-files dialogs: opening and filling them, and the
// commands they run: the results into an empty untitled document or a new one, replace after the
// question, the switches between the dialogs and their close, each recorded while a macro is recorded.
// First: the in-files rules' records come before <windows.h>, which maps the name FindText.
#include "app/window/InFilesForms.h"

#include "app/document/EditorForm.h"
#include "app/document/MainServices.h"

#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/FindDialogs.h"
#include "app/window/WindowParts.h"
#include "app/window/FindForm.h"
#include "app/window/ReplaceForm.h"
#include "app/window/SearchDialogTexts.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/ComboBoxFx.h"
#include "framework/ActnList.h"
#include "base/SystemHandles_win.h"

#undef FindText
#undef ReplaceText

// Runs the two in-files dialogs from opening to close. SearchInFilesActionExecute makes or reuses
// a dialog, fills it and binds its actions to the other methods here. Those copy the dialog's
// state into the search settings before they search, replace or close, so the settings are what
// carries the values on to the macro line and to the other dialog. The two form fields are
// non-null only while their dialog is open, because OnClosed clears them, and the handlers rely on
// this.
std::vector<TForm*> TFindDialogs::InFilesDialogs() const
{
    std::vector<TForm*> dialogs;
    if (FFindInFilesForm)
        dialogs.push_back(FFindInFilesForm);
    if (FReplaceInFilesForm)
        dialogs.push_back(FReplaceInFilesForm);
    return dialogs;
}

// The pointers are copied into a list first, because a Close can clear the form fields while the
// loop runs. With a null keep, whichever dialogs are open are closed.
void TFindDialogs::CloseOtherDialogs(const TForm* keep)
{
    // One search dialog at a time: opening one closes the other three.
    for (TForm* dialog : std::vector<TForm*>{FFindForm, FReplaceForm, FFindInFilesForm, FReplaceInFilesForm})
        if (dialog && dialog != keep)
            dialog->Close();
}

void TFindDialogs::SearchInFilesActionExecute(bool replace)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !MainState || !settings)
        return;
    // The cast gives both branches the common base type, which the conditional expression needs.
    // The result is null when the dialog is not open yet.
    TInFilesForm* dialog = replace ? static_cast<TInFilesForm*>(FReplaceInFilesForm) : FFindInFilesForm;
    CloseOtherDialogs(dialog);
    if (!dialog) {
        if (replace) {
            FReplaceInFilesForm = FParts.Form->Make<TReplaceInFilesForm>(*settings, *MainState);
            dialog = FReplaceInFilesForm;
        } else {
            FFindInFilesForm = FParts.Form->Make<TFindInFilesForm>(*settings, *MainState);
            dialog = FFindInFilesForm;
        }
        // Clearing the field makes the next command create a new dialog instead of using the
        // closed one. The sender is compared with both fields, so one handler serves both kinds of
        // dialog.
        dialog->OnClosed = [this](TInFilesForm& sender) {
            if (FFindInFilesForm == &sender)
                FFindInFilesForm = nullptr;
            if (FReplaceInFilesForm == &sender)
                FReplaceInFilesForm = nullptr;
        };
    }
    // The active editor is looked up each time this runs, not captured from above, so a change of
    // tab while the dialog is open is followed.
    dialog->ReadEditor = [this](TInitialFindText& in) {
        TEditorForm* active = FServices.GetActiveEditor();
        TNotePad* pad = active ? active->GetActiveNotePad() : nullptr;
        in.HasEditor = pad != nullptr;
        if (!pad)
            return;
        if (pad->GetSelLength() != 0)
            in.Selection = pad->GetSelText();
        in.Word = pad->GetCurrentWord();
    };
    dialog->ReadDocument = [this](TInitialFindMask& in) {
        TEditorForm* active = FServices.GetActiveEditor();
        in.HasDocument = active != nullptr;
        if (!active)
            return;
        in.ResultsDocument = active->GrepResult();
        in.FileName = active->FileName();
        in.ModeExtensions = active->NotePad->Mode().Extensions();
    };
    // The two callbacks are set before this point so that they are in place when the initial texts
    // are filled in.
    dialog->AssignHistories();
    dialog->SetInitialFindText();
    dialog->SetInitialFindMask();
    dialog->SetInitialFindDir();
    dialog->LoadFromSettings(*MainState);
    // The handlers keep this pointer, and those for find and close compare it with the form fields
    // before they use it.
    TInFilesForm* self = dialog;
    BindAction(*dialog->FindAction, [this, self] { InFilesDialogFind(self); });
    if (replace) {
        BindAction(*dialog->ReplaceAllAction, [this] { ReplaceInFilesDialogReplaceAll(); });
        BindAction(*dialog->Find2Action, [this, self] { InFilesDialogSwitch(self, false); });
    } else {
        BindAction(*dialog->ReplaceAction, [this, self] { InFilesDialogSwitch(self, true); });
    }
    BindAction(*dialog->CloseAction, [this, self] { InFilesDialogClose(self); });
    dialog->Show();
    dialog->FocusFindBox();
}

// Stores the dialog's state, closes the dialog if the settings say so, then starts the search and
// records it. An incomplete state ends the command before anything is stored or closed.
void TFindDialogs::InFilesDialogFind(TInFilesForm* dialog)
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    if (!document || !dialog || !MainState || !settings)
        return;
    // Only the address is compared here. A closed dialog's field is null, so a pointer left over
    // from it is turned away before it is used.
    if (dialog != FFindInFilesForm && dialog != FReplaceInFilesForm)
        return;
    // A copy is taken, so the values do not depend on the dialog staying open.
    const TInFilesDialogState state = dialog->DialogState();
    if (!IsComplete(state))
        return;
    if (TakeInFilesDialogState(state, false, settings->Search, MainState->FindInFilesEncoding))
        dialog->AssignHistories();
    // The dialog goes first when asked; it is not touched after its close.
    if (settings->Search.FindClose2)
        dialog->Close();
    // The results go into the active document only if it has no file name, no text and no unsaved
    // change. An untitled document that was typed in and emptied again, but still counts as
    // modified, therefore gets a new document beside it.
    TEditorForm* target = document;
    if (!document->FileName().empty() || document->NotePad->GetTextLength() != 0 || document->NotePad->Modified())
        target = Main ? Main->OpenFile(&FServices, String(), feNone, -1, -1, false, {}, 0, {}, {}, true) : nullptr;
    if (target) {
        const TKernelHandle done(target->FindInFiles()); // the run's end is not waited for
    }
    if (FServices.Recording())
        FServices.RecordMacroLine(FindInFilesStatement(settings->Search, MainState->MigemoAvailable));
}

// Follows the same steps as InFilesDialogFind, with a question added, and runs from the active
// document without opening another for the results.
void TFindDialogs::ReplaceInFilesDialogReplaceAll()
{
    TEditorForm* document = FServices.GetActiveEditor();
    TProgramSettings* settings = FDoor.Settings();
    TInFilesForm* dialog = FReplaceInFilesForm;
    if (!document || !dialog || !MainState || !settings)
        return;
    const TInFilesDialogState state = dialog->DialogState();
    if (!IsComplete(state))
        return;
    // This comes before the question, so a declined replace still keeps what was entered, and the
    // dialog stays open.
    if (TakeInFilesDialogState(state, false, settings->Search, MainState->FindInFilesEncoding))
        dialog->AssignHistories();
    // A declined question changes no file and records nothing.
    if (!AskSearchQuestion(SearchDialogTexts::ReplaceInFilesQuestion))
        return;
    if (settings->Search.FindClose2)
        dialog->Close();
    const TKernelHandle done(document->ReplaceInFiles()); // the run's end is not waited for
    if (FServices.Recording())
        FServices.RecordMacroLine(ReplaceInFilesStatement(settings->Search, MainState->MigemoAvailable));
}

// Moves from one in-files dialog to the other by running the actions a user would, so storing,
// closing and opening follow their usual paths.
void TFindDialogs::InFilesDialogSwitch(TInFilesForm* from, bool toReplace)
{
    // Must come first: the close handler stores the find text that is read back from the settings
    // below.
    if (from)
        from->CloseAction->Execute();
    if (TAction* open = FParts.Action(toReplace ? u"SearchReplaceInFilesAction" : u"SearchFindInFilesAction"))
        open->Execute();
    // Read only after the open action has run, since that action sets the field. It stays null if
    // the dialog could not be opened.
    TInFilesForm* to = toReplace ? static_cast<TInFilesForm*>(FReplaceInFilesForm) : FFindInFilesForm;
    // Opening fills the find box by the FindInit option, which may pick the editor's selection.
    // Writing the stored text afterwards carries over what the user had in the first dialog.
    if (const TProgramSettings* settings = FDoor.Settings(); to && settings) {
        to->SetFindBoxText(settings->Search.FindText);
        to->FindComboBox->SelectAll();
    }
}

void TFindDialogs::InFilesDialogClose(TInFilesForm* dialog)
{
    TProgramSettings* settings = FDoor.Settings();
    if (!dialog || !MainState || !settings || (dialog != FFindInFilesForm && dialog != FReplaceInFilesForm))
        return;
    // There is no completeness test here, unlike for find and replace, so closing also hands over
    // a half-filled dialog.
    if (TakeInFilesDialogState(dialog->DialogState(), true, settings->Search, MainState->FindInFilesEncoding))
        dialog->AssignHistories();
    dialog->Close();
}
