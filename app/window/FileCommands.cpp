// TFileCommands: the File menu's refresh and its commands - new, open, close-and-open, insert, save,
// save all, auto-save, Explorer, copy path and the close family - and the bindings of the File and
// conversion commands.
#include "app/document/EditorForm.h"

#include "app/document/DocumentFiles.h"
#include "app/document/DocumentRules.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/DialogFilter.h"
#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "app/shell/HandOff.h"
#include "app/shell/MainForm.h"
#include "app/shell/MainState.h"
#include "app/common/ShellTexts.h"
#include "app/printing/NotePadPrinter.h"
#include "app/printing/PrintForm.h"
#include "app/settings/ModeItems.h"
#include "app/window/ActionBinding.h"
#include "app/window/ActionStates.h"
#include "app/window/ActionTable.h"
#include "app/common/ShellTexts.h"
#include "app/document/ChildFormServices.h"
#include "app/window/ChildFormHost.h"
#include "app/window/FileCommands.h"
#include "app/window/WindowParts.h"
#include "app/window/WindowProgram.h"
#include "app/window/FileCommandRules.h"
#include "app/window/FileCommandTexts.h"
#include "app/window/FileCommandsUi.h"
#include "app/window/WindowDocuments.h"
#include "app/window/WindowTexts.h"
#include "base/FileAccess.h"
#include "base/Format.h"
#include "base/Path.h"
#include "editor/input/Clipboard.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/FileDialogsEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"

#include <shellapi.h>

#include <optional>

namespace {

int DefaultMessageBox(const String& text, unsigned flags)
{
    return Application().MessageBox(text, ProductName, flags);
}

// The item dialog with the encoding list and the read-only box (every system this program runs on
// has it).
bool DefaultOpenDialog(::TForm& window, TOpenDialogRequest& request)
{
    TFileOpenDialogEx dialog(&window);
    TStringList encodings;
    // The names are added in the order of ReloadEncodings, so the index that the dialog gives back
    // is a row of that table. OpenDialogEncoding later turns it into an encoding.
    for (const TReloadEncoding& row : ReloadEncodings())
        encodings.Add(String(EncodingNames[row.Encoding]));
    dialog.SetEncodingList(encodings);
    dialog.SetEncodingIndex(0);
    dialog.Title = request.Title;
    dialog.OkButtonLabel = request.OkLabel;
    dialog.ReadOnlyVisible = request.ReadOnlyVisible;
    dialog.MultiSelect = request.MultiSelect;
    dialog.DefaultFolder = request.InitialDir;
    dialog.SetFilter(request.Filter);
    // Entries count from 1. A value of 0 means no preselection and leaves the dialog's own choice
    // in place.
    if (request.FilterEntry > 0)
        dialog.FileTypeIndex = request.FilterEntry;
    // On cancel the request keeps the values it came with.
    if (!dialog.Execute(window.Handle()))
        return false;
    // The request carries data both ways. FilterEntry in particular goes in as the preselected
    // filter and comes back as the chosen one.
    request.Files = dialog.Files;
    request.FilterEntry = dialog.FileTypeIndex;
    request.EncodingIndex = dialog.EncodingIndex();
    request.ReadOnly = dialog.ReadOnly;
    return true;
}

// Runs an open or a save dialog that starts in the documents folder and offers all files. One
// template serves both, since only the dialog type and the options differ. fileName is written
// only when the user confirms.
template <class TDialog>
bool RunAllFilesDialog(::TForm& window, TOpenOptions options, String& fileName)
{
    String documents;
    GetMyDocumentsFolder(documents);
    TDialog dialog(&window);
    dialog.Filter = FileCommandTexts::AllFilesFilter;
    dialog.InitialDir = documents;
    dialog.Options = options;
    if (!dialog.Execute(window.Handle()))
        return false;
    fileName = dialog.FileName;
    return true;
}

bool DefaultBase64FileDialog(::TForm& window, bool save, String& fileName)
{
    using namespace OpenOption;
    // Saving asks before it overwrites a file, while opening accepts only a file that exists. Both
    // leave the process's current directory unchanged, so that relative paths elsewhere keep their
    // meaning.
    if (save)
        return RunAllFilesDialog<VeskClasses::TSaveDialog>(
            window, ofOverwritePrompt | ofHideReadOnly | ofNoChangeDir | ofEnableSizing, fileName);
    return RunAllFilesDialog<VeskClasses::TOpenDialog>(
        window, ofHideReadOnly | ofNoChangeDir | ofFileMustExist | ofEnableSizing, fileName);
}

// Starts the program with the shell's default verb and does not wait for it. The result is not
// passed on, so callers cannot tell whether it started.
void DefaultRunProgram(const String& program, const String& parameters, const String& folder)
{
    ::ShellExecuteW(nullptr, nullptr, reinterpret_cast<const wchar_t*>(program.c_str()),
                    reinterpret_cast<const wchar_t*>(parameters.c_str()), reinterpret_cast<const wchar_t*>(folder.c_str()),
                    SW_SHOW);
}

// PrepareFileToOpen's questions through the window's message boxes.
class TPrepareUi final : public IPrepareFileUi {
public:
    // Both methods go through FileCommandsUi(), so a replaced message box also receives these
    // questions.
    void Warn(const String& text) override { FileCommandsUi().MessageBox(text, MB_OK | MB_ICONWARNING); }
    bool AskYesNo(const String& text) override
    {
        // Any answer other than Yes counts as a refusal.
        return FileCommandsUi().MessageBox(text, MB_YESNO | MB_ICONWARNING) == IDYES;
    }
};

// The path is passed by reference and may be changed, so callers hand in their own copy. False
// means that this file is not to be opened. Without settings the default encoding is value 0.
bool PrepareToOpen(String& path, TFileEncoding encoding, const TProgramSettings* settings)
{
    TPrepareUi ui;
    const auto defaultEncoding = static_cast<TFileEncoding>(settings ? settings->Options.DefaultEncoding : 0);
    return PrepareFileToOpen(path, encoding, defaultEncoding, ui, SystemShellPaths());
}

// The kind decides how RunOpenDialog behaves. Insert has its own title and label, takes one file
// and hides the read-only box. Only Open makes use of the popup's initial folder.
enum class TOpenKind { Open, CloseOpen, Insert };

// A document that a chosen file may be loaded into instead of a new tab: untitled, unchanged and not
// showing find-in-files results.
bool TakesFileInPlace(TEditorForm* document)
{
    return document->FileName().empty() && !document->NotePad->Modified() && !document->NotePad->FileNameLinks();
}

// The document opened from a dialog becomes read-only when it was or the dialog's box was checked.
void ApplyReadOnly(TEditorForm* document, bool readOnly)
{
    // Callers pass the result of OpenThroughCommandLine on untested, so a null document is
    // accepted here.
    if (!document)
        return;
    document->NotePad->SetReadOnly(document->NotePad->ReadOnly() || readOnly);
    document->UpdateChildActions();
}

} // namespace

// The table of replaceable dialogs and of the program start that the File and conversion commands
// call. It is built on the first call and returned by reference, so an entry replaced by one
// caller is what the later calls use.
TFileCommandsUi& FileCommandsUi()
{
    static TFileCommandsUi ui{DefaultMessageBox, DefaultOpenDialog, DefaultBase64FileDialog, DefaultRunProgram};
    return ui;
}

namespace {

// The open-dialog procedure shared by Open, Close-and-open and Insert; nothing when cancelled.
std::optional<TOpenDialogRequest> RunOpenDialog(::TForm& window, const String& popupInitialDir, TEditorForm& document,
                                                TOpenKind kind, TProgramSettings* settings)
{
    TOpenDialogRequest request;
    const bool insert = kind == TOpenKind::Insert;
    request.Title = insert ? FileCommandTexts::InsertTitle : FileCommandTexts::OpenTitle;
    request.OkLabel = insert ? FileCommandTexts::InsertOkLabel : FileCommandTexts::OpenOkLabel;
    request.ReadOnlyVisible = !insert;
    request.MultiSelect = !insert;
    // The starting folder is taken from the first source that applies: the popup's folder for
    // Open, then the folder of the document's own file, then the last folder used. An untitled
    // document therefore falls through to the last one.
    if (kind == TOpenKind::Open && !popupInitialDir.empty())
        request.InitialDir = popupInitialDir;
    else if (!document.FileName().empty())
        request.InitialDir = ExtractFilePath(document.FileName());
    else
        request.InitialDir = MainState ? MainState->LastOpenDir : String();

    const std::vector<TModeFilterEntry> modes = ModeFilterEntries();
    const String userFilter = settings ? settings->Options.FileFilter : String();
    int modeEntry = 0, count = 0;
    BuildFileDialogFilter(request.Filter, modeEntry, count, document.GetModeName(), modes, userFilter);
    // A mode entry beyond the count of built entries cannot be preselected and is dropped: with a
    // count of 3, an entry of 4 becomes 0.
    if (modeEntry > count)
        modeEntry = 0;
    // Combines the remembered filter, the presence of a user filter and the document's mode into
    // the entry to preselect. Without settings the remembered filter is taken as 2.
    request.FilterEntry =
        PreselectedFilter(settings ? settings->FilterIndex : 2, !userFilter.empty(), modeEntry, count);

    // A confirmed dialog without files is treated like a cancelled one, so a returned request
    // always holds at least one file.
    if (!FileCommandsUi().OpenDialog(window, request) || request.Files.empty())
        return std::nullopt;
    // Insert works on a single file, even if the dialog entry in use returned several.
    if (insert)
        request.Files.resize(1);
    // The filter is remembered only after a confirmed dialog; a cancelled one leaves the setting
    // as it was.
    if (settings)
        settings->FilterIndex = FilterIndexAfterSave(request.FilterEntry, count);
    return request;
}

} // namespace

// Connects the window's File and conversion actions to their handlers by name. The lambdas keep
// this object's pointer, so it must live as long as the actions can run.
void TFileCommands::BindActions()
{
    const TActionList& self = *FParts.ActionList;
    BindAction(self, u"FileAction", [this] { FileActionExecute(); });
    BindAction(self, u"FileNewAction", [this] { FileNewActionExecute(); });
    BindAction(self, u"FileOpenAction", [this] { FileOpenActionExecute(); });
    BindAction(self, u"FileCloseOpenAction", [this] { FileCloseOpenActionExecute(); });
    BindAction(self, u"FileInsertAction", [this] { FileInsertActionExecute(); });
    BindAction(self, u"FileSaveAction", [this] { FileSaveActionExecute(); });
    BindAction(self, u"FileSaveAsAction", [this] { FileSaveAsActionExecute(); });
    BindAction(self, u"FileSaveAllAction", [this] { FileSaveAllActionExecute(); });
    BindAction(self, u"FileAutoSaveAction", [this] { FileAutoSaveActionExecute(); });
    BindAction(self, u"FileOpenInExplorerAction", [this] { FileOpenInExplorerActionExecute(); });
    BindAction(self, u"FileCopyPathAction", [this] { FileCopyPathActionExecute(); });
    BindAction(self, u"FileSaveCloseAction", [this] { FileSaveCloseActionExecute(); });
    BindAction(self, u"FileCloseAction", [this] { FileCloseActionExecute(); });
    // The argument is the side to close: 0 for all tabs but the active one, -1 for those to its
    // left, 1 for those to its right.
    BindAction(self, u"FileCloseOthersAction", [this] { CloseTabsBeside(0); });
    BindAction(self, u"FileCloseLeftAction", [this] { CloseTabsBeside(-1); });
    BindAction(self, u"FileCloseRightAction", [this] { CloseTabsBeside(1); });
    // The first flag saves before closing and the second limits the command to the current
    // desktop. The four actions cover the four combinations.
    BindAction(self, u"FileSaveCloseAllAction", [this] { CloseAllWindows(true, false); });
    BindAction(self, u"FileCloseAllAction", [this] { CloseAllWindows(false, false); });
    BindAction(self, u"FileSaveCloseAllDesktopAction", [this] { CloseAllWindows(true, true); });
    BindAction(self, u"FileCloseAllDesktopAction", [this] { CloseAllWindows(false, true); });
    BindAction(self, u"FilePrintAction", [this] { FilePrintActionExecute(false); });
    BindAction(self, u"FilePrintPreviewAction", [this] { FilePrintActionExecute(true); });

    BindAction(self, u"FileReloadAction", [this] { FileReloadActionExecute(); });
    // One handler serves all the encodings. It needs the sender because it finds the encoding by
    // the action's name.
    for (const TReloadEncoding& row : ReloadEncodings())
        BindAction(self, row.ActionName, [this](TAction& sender) { FileReloadAutoSelectActionExecute(sender); });
    BindAction(self, u"FileLineEndingsAction", [this] { FileLineEndingsActionExecute(); });
    // The position in this array is the value that SetLineEndingCommand casts to TLineEnding, and
    // FileLineEndingsActionExecute checks its actions by the same numbering. Reordering the names
    // would set the wrong line ending.
    const char16_t* const lineEndings[] = {u"FileLineEndingCRLFAction", u"FileLineEndingCRAction",
                                           u"FileLineEndingLFAction"};
    // The index and the name pointer are copied into each lambda. The array ends with this method,
    // but the string literals it points to remain.
    for (int i = 0; i < 3; ++i)
        BindAction(self, lineEndings[i], [this, i, name = lineEndings[i]] { SetLineEndingCommand(i, name); });

    BindAction(self, u"FileRecentClosedFileAction", [this] { FileRecentClosedFileActionExecute(); });
    BindAction(self, u"FileOpenRecentClosedFileAction", [this] { FileOpenRecentClosedFileActionExecute(); });

    BindAction(self, u"EditConvertAction", [this] { EditConvertActionExecute(); });
    BindAction(self, u"EditBase64DecodeAction", [this] { EditBase64DecodeActionExecute(); });
    BindAction(self, u"EditBase64EncodeAction", [this] { EditBase64EncodeActionExecute(); });
    BindConvertCommands();
    ArrangeFileMenus();
}

// Computes the states of the document's actions and applies only those whose row the predicate
// accepts. The File menu and the Convert submenu share it, so both follow the same rules and
// differ only in the rows they pick.
void TFileCommands::RefreshEnabledStates(TEditorForm& document, const std::function<bool(const TActionDef& row)>& chosen)
{
    const auto rows = BuiltInActions();
    for (const TActionStateSetting& setting : ComputeActionStates(FDoor.DocumentActionState(document)).Enabled) {
        // The setting's index is a position in BuiltInActions, so the states and the rows must
        // come from the same table in the same order.
        const TActionDef& row = rows[static_cast<size_t>(setting.Index)];
        if (chosen(row))
            if (TAction* action = FParts.Action(row.Name))
                action->SetEnabled(setting.Value);
    }
}

void TFileCommands::FileActionExecute()
{
    // Pending messages may close or switch the active document: it is taken after they ran.
    Application().ProcessMessages();
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // The File category's rows of the action-state table.
    RefreshEnabledStates(*document, [](const TActionDef& row) { return row.Category == TActionCategory::File; });
    const TProgramSettings* settings = FDoor.Settings();
    // Visibility copies the enabled state, so this must come after RefreshEnabledStates.
    if (TAction* action = FParts.Action(u"FileRecentClosedFileAction"))
        action->SetVisible(action->Enabled());
    // The check mark shows the current setting. The item is hidden while automatic saving goes to
    // a folder; without settings it stays visible and unchecked.
    if (TAction* action = FParts.Action(u"FileAutoSaveAction")) {
        action->SetChecked(settings && settings->Options.AutoSaveEnabled);
        action->SetVisible(!settings || !settings->Options.AutoSaveToFolder);
    }
    RebuildRecentFileItems();
}

void TFileCommands::FileNewActionExecute()
{
    FDoor.NewDocument();
}

// Opens each chosen file, the first one in the active document if that takes a file in place. The
// other files go through OpenThroughCommandLine.
void TFileCommands::FileOpenActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    const auto request = RunOpenDialog(*FParts.Form, FOpenInitialDir(), *document, TOpenKind::Open, FDoor.Settings());
    if (!request)
        return;
    const TFileEncoding encoding = OpenDialogEncoding(request->EncodingIndex);
    // The loop takes each path by value because PrepareToOpen may change it while the request is
    // const.
    for (String path : request->Files) {
        // A file that is refused is left out and the remaining ones are still opened.
        if (!PrepareToOpen(path, encoding, FDoor.Settings()))
            continue;
        TEditorForm* opened = nullptr;
        // Tested again for each file. With three files and an untitled, unchanged document, the
        // first is loaded in place; the document then has a name, so the other two are opened
        // elsewhere.
        if (TakesFileInPlace(document)) {
            document->OpenFile(path, encoding, {}, 0, {}, {});
            opened = document;
        } else {
            opened = FDoor.OpenThroughCommandLine(path, encoding);
        }
        ApplyReadOnly(opened, request->ReadOnly);
    }
}

// Loads the first suitable file over the active document, after asking about its unsaved text, and
// opens the rest as Open does.
void TFileCommands::FileCloseOpenActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    const auto request = RunOpenDialog(*FParts.Form, {}, *document, TOpenKind::CloseOpen, FDoor.Settings());
    if (!request)
        return;
    const TFileEncoding encoding = OpenDialogEncoding(request->EncodingIndex);
    // Set once the active document has been replaced, so that a second file does not overwrite the
    // first.
    bool replaced = false;
    for (String path : request->Files) {
        if (!PrepareToOpen(path, encoding, FDoor.Settings()))
            continue;
        // A file that some editor form already has open does not replace the document; it goes
        // through OpenThroughCommandLine. The document then stays available for the next file in
        // the list.
        if (!replaced && !(EditorForms && EditorForms->FindByFileName(path))) {
            TNotePad& editor = *document->NotePad;
            // Unsaved changes lead to a question unless the document is both empty and untitled. A
            // named document whose text was deleted still asks, because saving would change its
            // file.
            if (editor.Modified() && (editor.GetTextLength() > 0 || !document->FileName().empty())) {
                const String name = document->FileName().empty() ? document->GetUntitledName()
                                                                  : ExtractFileName(document->FileName());
                const int answer = AnswerOrCancel(
                    FileCommandsUi().MessageBox(SaveChangesPrompt(name), MB_YESNOCANCEL | MB_ICONWARNING));
                // Cancel, or a save that does not succeed, ends the whole command: the document
                // stays and the remaining files are not opened.
                if (answer == IDCANCEL)
                    return;
                if (answer == IDYES && !document->Save(false))
                    return;
            }
            // Answered here (or, empty and untitled, not worth a question): the document's own open
            // must not ask about the same text again.
            editor.SetModified(false);
            document->OpenFile(path, encoding, {}, 0, {}, {});
            ApplyReadOnly(document, request->ReadOnly);
            replaced = true;
            continue;
        }
        ApplyReadOnly(FDoor.OpenThroughCommandLine(path, encoding), request->ReadOnly);
    }
}

void TFileCommands::FileInsertActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    // Checked before the dialog, so the user is not asked for a file that could not be inserted.
    if (!document || document->NotePad->ReadOnly())
        return;
    const auto request = RunOpenDialog(*FParts.Form, {}, *document, TOpenKind::Insert, FDoor.Settings());
    if (!request)
        return;
    const TFileEncoding encoding = OpenDialogEncoding(request->EncodingIndex);
    // RunOpenDialog returns no request without files, so there is a first element.
    String path = request->Files.front();
    if (!PrepareToOpen(path, encoding, FDoor.Settings()))
        return;
    document->InsertFile(path, encoding);
    document->UpdateChildActions();
}

void TFileCommands::FileSaveActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    // The conditions run from left to right: a read-only document is not saved at all, and the
    // statement is recorded only after a successful save.
    if (document && !document->NotePad->ReadOnly() && document->Save(false))
        FServices.RecordCommand(u"FileSaveAction");
}

void TFileCommands::FileSaveAsActionExecute()
{
    // A cancelled or failed save leaves no statement in the macro.
    if (TEditorForm* document = FServices.GetActiveEditor(); document && document->SaveAs())
        FServices.RecordCommand(u"FileSaveAsAction");
}

// Lets the main form's own action do the work when there is one to run; otherwise the window saves
// through FDoor. The statement is recorded on both paths.
void TFileCommands::FileSaveAllActionExecute()
{
    if (RunMainFormAction(u"FileSaveAllAction")) {
        FServices.RecordCommand(u"FileSaveAllAction");
        return;
    }
    // Every window from the most recently activated on, skipping disabled ones (a dialog is up there);
    // a save that fails or is cancelled stops the command.
    FDoor.SaveAllWindows();
    FServices.RecordCommand(u"FileSaveAllAction");
}

// Flips the setting only. The menu's check mark follows at the next FileActionExecute, which reads
// the same setting.
void TFileCommands::FileAutoSaveActionExecute()
{
    if (TProgramSettings* settings = FDoor.Settings())
        settings->Options.AutoSaveEnabled = !settings->Options.AutoSaveEnabled;
    FServices.RecordCommand(u"FileAutoSaveAction");
}

void TFileCommands::FileOpenInExplorerActionExecute()
{
    if (TEditorForm* document = FServices.GetActiveEditor())
        OpenInExplorer(document->FileName());
}

// Shows the file selected in its folder. A missing file gives a message, while a missing folder
// ends the command silently.
void OpenInExplorer(const String& path)
{
    if (!FileExistsSafe(path)) {
        FileCommandsUi().MessageBox(Format(ShellTexts::PathNotFoundWithPath, {path}), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!DirectoryExistsSafe(ExtractFilePath(path)))
        return;
    // The command comes apart as program, parameters and folder and is started through the
    // replaceable RunProgram.
    const TExplorerCommand command = ExplorerSelectCommand(path);
    FileCommandsUi().RunProgram(command.Program, command.Parameters, command.Folder);
}

void TFileCommands::FileCopyPathActionExecute()
{
    // A document without a file gives its untitled name instead of a path.
    if (TEditorForm* document = FServices.GetActiveEditor())
        (void)SetClipboardText(document->FileName().empty() ? document->GetUntitledName() : document->FileName(),
                               false, false);
}

// Prints the active editor or shows its preview, depending on the flag. Both use the same settings
// and the same title.
void TFileCommands::FilePrintActionExecute(bool preview)
{
    TEditorForm* document = FServices.GetActiveEditor();
    // A print command is refused while another one is still rendering.
    if (!document || TNotePadPrinter::Rendering())
        return;
    // Asks for the active editor of the document, which may be missing, instead of using NotePad
    // directly.
    TNotePad* editor = document->GetActiveNotePad();
    if (!editor)
        return;
    TPrintCall call;
    if (TProgramSettings* settings = FDoor.Settings()) {
        call.RestoreWindow = settings->Options.RestoreWindow;
        // The preview's tool bar follows the size of the window that asked for it.
        call.WindowBars = FDoor.PreviewWindowBars();
        // The lambda copies this pointer and not the settings, so the mode list must still exist
        // whenever the print code calls LoadMode.
        TModeItems* modes = settings->Modes;
        call.LoadMode = [modes](const String& name, TNotePadMode& mode) {
            // With no mode list or an unknown name, the mode passed in is left unchanged.
            if (TModeItem* item = modes ? modes->Find(name) : nullptr) {
                // Modes are read from the ini file on first use, so one that has not been needed
                // yet must be loaded before it is copied.
                if (!item->Mode().Loaded())
                    item->Mode().LoadFromIni();
                item->Mode().AssignTo(mode);
            }
        };
    }
    ExecutePrintCommand(*FParts.Form, *editor,
                        document->FileName().empty() ? document->GetUntitledName() : document->FileName(), preview,
                        std::move(call));
}

void TFileCommands::FileSaveCloseActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document || !WindowDocuments)
        return;
    const TNotePad& editor = *document->NotePad;
    // A read-only or unmodified document is closed without saving. For the others a failed or
    // cancelled save keeps the tab open.
    if (editor.ReadOnly() || !editor.Modified() || document->Save(false))
        WindowDocuments->Close(document);
}

void TFileCommands::FileCloseActionExecute()
{
    TEditorForm* document = FServices.GetActiveEditor();
    if (!document)
        return;
    // Missing settings count as tabs being enabled. With tabs the document alone is closed;
    // without them the command closes the whole window.
    if (!FDoor.Settings() || FDoor.Settings()->TabsEnabled) {
        if (WindowDocuments)
            WindowDocuments->Close(document);
    } else {
        FParts.Form->Close();
    }
}

// Closes the tabs on one side of the active one, or on both. With five tabs and the active one at
// 2, side -1 closes 0 and 1, side 1 closes 3 and 4, and side 0 closes all four.
void TFileCommands::CloseTabsBeside(int side)
{
    TEditorForm* active = FServices.GetActiveEditor();
    if (!active || !WindowDocuments || (FDoor.Settings() && !FDoor.Settings()->TabsEnabled))
        return;
    int activeIndex = -1;
    // The documents are collected before any is closed, because closing a tab shifts the page
    // indexes of those after it.
    std::vector<TEditorForm*> documents;
    for (int i = 0; i < FParts.PageCount(); ++i) {
        documents.push_back(FParts.DocumentAt(i));
        if (documents.back() == active)
            activeIndex = i;
    }
    for (int i = 0; i < static_cast<int>(documents.size()); ++i) {
        const bool chosen = side == 0 ? i != activeIndex : side < 0 ? i < activeIndex : i > activeIndex;
        // The loop goes on to the next document whatever became of this one. Pages without a
        // document are passed over.
        if (chosen && documents[static_cast<size_t>(i)])
            WindowDocuments->Close(documents[static_cast<size_t>(i)]);
    }
}

// Closes the windows, with or without saving. The main form's action of the matching name has
// precedence, and the rules run here only when that action did not.
void TFileCommands::CloseAllWindows(bool save, bool currentDesktopOnly)
{
    const char16_t* name = save ? (currentDesktopOnly ? u"FileSaveCloseAllDesktopAction" : u"FileSaveCloseAllAction")
                                : (currentDesktopOnly ? u"FileCloseAllDesktopAction" : u"FileCloseAllAction");
    if (RunMainFormAction(name))
        return;
    // Without the main form the same rules run here, over the windows the host gives.
    ICloseAllHost* host = ChildFormHost ? ChildFormHost->CloseAllHost() : nullptr;
    // The fallback needs the host, the program end and the settings; if one of them is missing,
    // nothing is closed.
    TProgramEnd* end = WindowProgramEnd();
    // The last argument is true only for the plain close-all command, which neither saves nor
    // keeps to the current desktop.
    if (host && end && FDoor.Settings())
        RunCloseAllCommand(*host, FDoor.Settings()->Options, *end, save, currentDesktopOnly,
                           !save && !currentDesktopOnly);
}
