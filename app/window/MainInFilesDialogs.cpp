// The main form's in-files dialogs and their commands.
#include "app/window/MainInFilesDialogs.h"

#include "app/common/CommandLineArgs.h"
#include "app/common/FormLists.h"
#include "app/document/EditorForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/window/ActionBinding.h"
#include "app/window/ChildForm.h"
#include "app/window/EditorWindows.h"
#include "app/window/FindForm.h"
#include "app/window/InFilesForms.h"
#include "app/window/SearchDialogTexts.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/AutoComplete.h"
#include "ui/controls/ComboBoxFx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "base/SystemHandles_win.h"

#undef FindText
#undef ReplaceText

// Runs searches and replacements over files from two modeless dialogs or straight from the command
// line. In each case the request is first stored in the shared search settings and MainState, then
// a new document is opened and told to start, without being passed the request itself. ShowDialog
// makes or reuses a dialog and binds its actions to the private handlers here. Closing passes
// through Closed, which may end the program, so the handlers open their document before they close
// a dialog.
TMainInFilesDialogs::TMainInFilesDialogs(TEditorWindows& windows) : FWindows(windows)
{
    Terminate = [] { Application().Terminate(); };
}

namespace {

// The active editor of the window activated last; null when there is no window or it has no active
// editor, which callers must allow for.
TEditorForm* CurrentDocument()
{
    TChildForm* window = ChildFormsByActivation ? ChildFormsByActivation->Last() : nullptr;
    return window ? window->GetActiveEditor() : nullptr;
}

} // namespace

TEditorForm* TMainInFilesDialogs::NewDocument()
{
    TChildForm* window = ChildFormsByActivation ? ChildFormsByActivation->Last() : nullptr;
    return FWindows.Open(window, String(), feNone, -1, -1, false, {}, 0, {}, {}, true);
}

void TMainInFilesDialogs::ShowDialog(bool replace)
{
    TProgramSettings* settings = &FWindows.Settings();
    if (!MainState || !settings)
        return;
    // A reference to the member, so a form made below is stored in it at once and the next call
    // reuses it.
    TInFilesForm*& slot = replace ? FReplaceInFilesForm : FFindInFilesForm;
    if (!slot) {
        TComponent* owner = Owner ? Owner : &Application();
        if (replace)
            slot = owner->Make<TReplaceInFilesForm>(*settings, *MainState);
        else
            slot = owner->Make<TFindInFilesForm>(*settings, *MainState);
        // Clears whichever pointer held the form, so the handlers' membership tests fail for it
        // and the next ShowDialog makes a new one.
        slot->OnClosed = [this](TInFilesForm& sender) {
            if (FFindInFilesForm == &sender)
                FFindInFilesForm = nullptr;
            if (FReplaceInFilesForm == &sender)
                FReplaceInFilesForm = nullptr;
        };
    }
    TInFilesForm* dialog = slot;
    // The document is looked up each time the dialog asks, not now, so a dialog left open follows
    // later window changes.
    dialog->ReadDocument = [](TInitialFindMask& in) {
        TEditorForm* document = CurrentDocument();
        in.HasDocument = document != nullptr;
        if (!document)
            return;
        in.ResultsDocument = document->GrepResult();
        in.FileName = document->FileName();
        in.ModeExtensions = document->NotePad->Mode().Extensions();
    };
    dialog->AssignHistories();
    dialog->SetInitialFindText();
    dialog->SetInitialFindMask();
    dialog->SetInitialFindDir();
    dialog->LoadFromSettings(*MainState);
    BindAction(*dialog->FindAction, [this, dialog] { DialogFind(dialog); });
    if (replace) {
        BindAction(*dialog->ReplaceAllAction, [this] { ReplaceAll(); });
        BindAction(*dialog->Find2Action, [this, dialog] { Switch(dialog, false); });
    } else {
        BindAction(*dialog->ReplaceAction, [this, dialog] { Switch(dialog, true); });
    }
    BindAction(*dialog->CloseAction, [this, dialog] { Close(dialog); });
    // Set on every showing, not just when the form is made, because Switch puts a plain close
    // handler in its place and a reused form needs this one back.
    dialog->OnClose = [this, dialog](::TForm&, TCloseAction& action) { Closed(*dialog, action); };
    dialog->Show();
    dialog->FocusFindBox();
}

// Works only on a dialog that already exists, so ShowDialog has to come first. An empty mask keeps
// the mask box as it is, while an empty folder clears the folder box.
void TMainInFilesDialogs::SetDialogPath(bool replace, const String& mask, const String& folder)
{
    TInFilesForm* dialog = replace ? FReplaceInFilesForm : FFindInFilesForm;
    if (!dialog)
        return;
    if (!mask.empty())
        dialog->FindMaskComboBox->SetText(mask);
    dialog->FindDirComboBox->SetText(folder);
}

void TMainInFilesDialogs::DialogFind(TInFilesForm* dialog)
{
    TProgramSettings* settings = &FWindows.Settings();
    if (!dialog || !MainState || !settings || (dialog != FFindInFilesForm && dialog != FReplaceInFilesForm))
        return;
    const TInFilesDialogState state = dialog->DialogState();
    if (!IsComplete(state))
        return;
    // Must come before the run starts: FindInFiles takes no arguments, so the dialog's values have
    // to be in the settings by then.
    if (TakeInFilesDialogState(state, false, settings->Search, MainState->FindInFilesEncoding))
        dialog->AssignHistories();
    // Opened before the dialog may close. With no window open and the tray icon off, closing first
    // would make Closed end the program before the search began.
    TEditorForm* document = NewDocument();
    if (settings->Search.FindClose2)
        dialog->Close();
    if (document) {
        const TKernelHandle done(document->FindInFiles()); // the run's end is not waited for
    }
}

void TMainInFilesDialogs::ReplaceAll()
{
    TProgramSettings* settings = &FWindows.Settings();
    TInFilesForm* dialog = FReplaceInFilesForm;
    if (!dialog || !MainState || !settings)
        return;
    const TInFilesDialogState state = dialog->DialogState();
    if (!IsComplete(state))
        return;
    if (TakeInFilesDialogState(state, false, settings->Search, MainState->FindInFilesEncoding))
        dialog->AssignHistories();
    // Asked after the state was stored, so answering No opens no document and changes no file but
    // still keeps what was entered in the settings.
    if (!AskSearchQuestion(SearchDialogTexts::ReplaceInFilesQuestion))
        return;
    TEditorForm* document = NewDocument();
    if (settings->Search.FindClose2)
        dialog->Close();
    if (document) {
        const TKernelHandle done(document->ReplaceInFiles()); // the run's end is not waited for
    }
}

void TMainInFilesDialogs::Switch(TInFilesForm* from, bool toReplace)
{
    if (from && (from == FFindInFilesForm || from == FReplaceInFilesForm)) {
        // Its own close handler again: switching never ends the program.
        from->OnClose = [from](::TForm&, TCloseAction& action) { from->FormClose(action); };
        // Runs Close, which stores the entered values in the settings; ShowDialog then loads them
        // into the other dialog, so this has to happen before it.
        from->CloseAction->Execute();
    }
    ShowDialog(toReplace);
    // Read only after ShowDialog, which may just have made the form.
    TInFilesForm* to = toReplace ? FReplaceInFilesForm : FFindInFilesForm;
    if (const TProgramSettings* settings = &FWindows.Settings(); to && settings) {
        to->SetFindBoxText(settings->Search.FindText);
        to->FindComboBox->SelectAll();
    }
}

void TMainInFilesDialogs::Close(TInFilesForm* dialog)
{
    TProgramSettings* settings = &FWindows.Settings();
    if (!dialog || !MainState || !settings || (dialog != FFindInFilesForm && dialog != FReplaceInFilesForm))
        return;
    // Unlike a search, closing does not ask for a complete state, so half-filled boxes are taken
    // over as well.
    if (TakeInFilesDialogState(dialog->DialogState(), true, settings->Search, MainState->FindInFilesEncoding))
        dialog->AssignHistories();
    dialog->Close();
}

void TMainInFilesDialogs::Closed(TInFilesForm& dialog, TCloseAction& action)
{
    // A null Owner fails the cast and is skipped. The handle is used only if it already exists, so
    // that closing a dialog does not create the main form's window.
    if (auto* mainForm = dynamic_cast<TWinControl*>(Owner); mainForm && mainForm->HandleAllocated())
        ::SetForegroundWindow(mainForm->Handle());
    dialog.FormClose(action);
    const TProgramSettings* settings = &FWindows.Settings();
    // Example: with no editor windows, closing the dialog ends the program if the tray icon is
    // off; with one window open, or the icon on, the program stays.
    if ((!ChildForms || ChildForms->Count() == 0) && settings && !settings->Options.TrayIcon && Terminate)
        Terminate();
}

void TMainInFilesDialogs::RunFromCommandLine(const TFindInFilesOptions& o, bool handedOver)
{
    TProgramSettings* settings = &FWindows.Settings();
    // An empty text, mask or folder drops the whole request before any setting changes. An empty
    // replacement is let through, since it simply deletes the matches.
    if (!MainState || !settings || o.FindText.empty() || o.FileMask.empty() || o.Folder.empty())
        return;
    // These values serve both ways out of this method: the run started at the end and the dialog
    // ShowDialog fills from the same settings.
    TSearchSettings& s = settings->Search;
    s.FindText = o.FindText;
    s.FindMaskText = o.FileMask;
    s.FindDirText = o.Folder;
    s.FindMatchCase = o.MatchCase;
    s.FindRecursive = o.Recursive;
    s.FindRegEx = o.RegEx;
    s.FindFuzzy = o.Fuzzy;
    s.FindWholeWord = o.WholeWord;
    MainState->FindInFilesEncoding = o.Encoding;
    AddToRecentList(s.FindList, s.FindText, false);
    AddToRecentList(s.FindMaskList, s.FindMaskText, false);
    AddToRecentList(s.FindDirList, s.FindDirText, false);
    if (o.Replace) {
        s.ReplaceText = o.ReplaceText;
        s.ReplaceBackup = o.Backup;
        AddToRecentList(s.ReplaceList, s.ReplaceText, false);
        // Another process's command line changes no file by itself: the dialog shows what it asks
        // for, and Replace All with its question decides.
        if (handedOver) {
            ShowDialog(true);
            return;
        }
    } else {
        // Set for searches only; a replacement leaves the stored choice as it was.
        s.FindFileNamesOnly = o.FileNamesOnly;
    }
    TEditorForm* document = NewDocument();
    if (!document)
        return;
    const TKernelHandle done(o.Replace ? document->ReplaceInFiles() : document->FindInFiles()); // not waited for
}
