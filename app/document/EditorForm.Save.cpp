// TEditorForm: saving with backups, Save As with its dialog, the before-save clean-ups and the write.
#include "app/document/EditorForm.h"

#include "app/document/ChildFormServices.h"
#include "app/document/DocumentFiles.h"
#include "app/document/DocumentRules.h"
#include "app/document/DocumentTexts.h"
#include "app/document/MainServices.h"
#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/DialogFilter.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "base/Path.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/SaveTextFile.h"
#include "ui/controls/FileDialogsEx.h"
#include "framework/Timer.h"

#include <windows.h>

#include <chrono>
#include <utility>

namespace {

TBackupOptions BackupOptionsOf(const TOptions& o)
{
    TBackupOptions b;
    b.SaveToFolder = o.BackupSaveToFolder;
    b.Folder = o.BackupFolder;
    b.SaveToSameFolder = o.BackupSaveToSameFolder;
    b.RenameIfSameNameExists = o.BackupRenameIfSameNameExists;
    b.MaxCount = o.BackupMaxCount;
    return b;
}

bool ForceFolder(const String& folder) { return DirectoryExists(folder) || ForceDirectories(folder); }

// How long a save waits for another save of its file to end before it takes that save for a change.
constexpr std::chrono::milliseconds SaveTurnWait{3000};

} // namespace

bool RunFileSaveDialog(TEditorForm& form, TSaveAsChoice& choice)
{
    TFileSaveDialogEx dialog(&form);
    dialog.Title = DocumentTexts::SaveAsTitle;
    TStringList encodings, lineEndings;
    for (TFileEncoding encoding : SaveDialogEncodings())
        encodings.Add(String(EncodingNames[encoding]));
    for (const char16_t* name : LineEndingNames)
        lineEndings.Add(name);
    dialog.SetEncodingList(encodings);
    dialog.SetLineEndingList(lineEndings);
    dialog.SetEncodingIndex(choice.EncodingIndex);
    dialog.SetLineEndingIndex(choice.LineEndingIndex);
    dialog.FileName = ExtractFileName(choice.FileName);
    dialog.DefaultFolder = choice.Folder;
    dialog.DefaultExtension = choice.DefaultExt;
    dialog.SetFilter(choice.Filter);
    if (choice.FilterEntry > 0)
        dialog.FileTypeIndex = choice.FilterEntry;
    HWND owner = nullptr;
    if (TChildFormServices* window = form.GetChildForm())
        if (window->WindowForm())
            owner = window->WindowForm()->Handle();
    if (!dialog.Execute(owner))
        return false;
    choice.FileName = dialog.FileName;
    choice.FilterEntry = dialog.FileTypeIndex;
    choice.EncodingIndex = dialog.EncodingIndex();
    choice.LineEndingIndex = dialog.LineEndingIndex();
    return true;
}

int TEditorForm::AskWhileSaving(const String& text, unsigned flags)
{
    const unsigned type = flags & MB_TYPEMASK;
    const int unanswered = type == MB_OK ? IDOK : type == MB_OKCANCEL ? IDCANCEL : IDNO;
    if (FSavingUnasked && type != MB_OK)
        return unanswered; // a plug-in's save: what is only told is shown, what would be asked fails it
    if (!FAutoSaving)
        return Ask(text, flags);
    if (FAutoSaveError.empty())
        FAutoSaveError = text;
    return unanswered;
}

bool TEditorForm::AgreeToWrite(const String& fileName, TFileEncoding encoding)
{
    // The lost-character test reads the text with LF breaks; the line ending adds nothing it could lose.
    const TStringBuffer& text = NotePad->Strings().TextBuffer();
    if (EncodingCanLoseCharacters(encoding) && LosesCharacters(text.View(0, text.Length()), encoding) &&
        AskWhileSaving(Format(DocumentTexts::LosesCharacters, {fileName}), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    // Bytes the document could not decode when it read the file are written as the characters shown in
    // their place: asked again, as the opening told.
    if (FUndecodable && encoding == FEncoding &&
        AskWhileSaving(Format(DocumentTexts::UndecodableSave, {fileName}), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    return true;
}

bool TEditorForm::MakeBackups()
{
    const TBackupOptions backup = BackupOptionsOf(Opts());
    // One question per save: once the user agreed to go on without a backup, a second failure needs none.
    bool withoutBackup = false;
    const auto failed = [&](const String& what) {
        // Auto-save and a plug-in's save never write without the backup they were asked for; the
        // failure is noted (auto-save) or told (a plug-in's save).
        if (FAutoSaving || FSavingUnasked) {
            AskWhileSaving(Format(DocumentTexts::CannotBackup, {what}), MB_OK);
            return false;
        }
        if (!withoutBackup)
            withoutBackup = Ask(Format(DocumentTexts::SaveWithoutBackup, {what}),
                                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
        return withoutBackup;
    };
    if (backup.SaveToFolder && !backup.Folder.empty()) {
        const String folder =
            ResolveDocumentFolder(backup.Folder, ExtractFileDir(FFileName), ExcludeTrailingPathDelimiter(ProgramFolder()));
        if (!ForceFolder(folder)) {
            if (!failed(folder))
                return false;
        } else {
            const String name = FolderBackupName(folder, FFileName, backup);
            if ((name.empty() || !CopyFileTo(FFileName, name, false)) &&
                !failed(name.empty() ? IncludeTrailingPathDelimiter(folder) + ExtractFileName(FFileName) : name))
                return false;
        }
    }
    if (backup.SaveToSameFolder) {
        const String name = SameFolderBackupName(FFileName, backup);
        if ((name.empty() || !CopyFileTo(FFileName, name, false)) &&
            !failed(name.empty() ? ExtractFilePath(FFileName) + u"Backup-" + ExtractFileName(FFileName) : name))
            return false;
    }
    return true;
}

void TEditorForm::MarkSaved()
{
    // What changed the text after the write (a plug-in on the saved event) left the file behind it.
    if (NotePad->Strings().TextBuffer().Stamp() != FWrittenStamp)
        return;
    // The control reports only the change to modified; the way back is the document's to tell.
    const bool wasModified = NotePad->Modified();
    NotePad->SetModified(false);
    if (wasModified)
        NotePadModifiedChanged();
}

bool TEditorForm::Save(bool bringToFront)
{
    // A plug-in's or a macro's save from a progress report (also Save All of another window) would
    // write a half-changed text, and its clean-ups would edit the text under the run.
    if (TextHeld())
        return false;
    bool result = false;
    if (!FFileName.empty() && FileExistsSafe(FFileName)) {
        const int attr = FileGetAttr(FFileName);
        if (attr != -1 && (attr & faReadOnly)) {
            result = SaveAs();
        } else {
            TFileSaveTurn turn;
            if (TakeSaveTurn(turn) && MakeBackups() && BeforeSave(FFileName, FEncoding)) {
                if (SaveToFile(FFileName, FEncoding, FLineEnding, false)) {
                    MarkSaved();
                    result = true;
                }
            }
        }
    } else {
        if (bringToFront) {
            RestoreAndForeground(FChildForm);
            BringToView();
            FocusActivePane();
        }
        result = SaveAs();
    }
    if (result)
        AutoSaveTimer->SetEnabled(false);
    UpdateChildActions();
    return result;
}

bool TEditorForm::TakeSaveTurn(TFileSaveTurn& turn)
{
    // The check for another program's changes and the write are one step for every other save of the
    // file (another instance's): a save going on meanwhile is a change about to land.
    turn = TFileSaveTurn(FFileName, SaveTurnWait);
    if (!turn.Busy() && !FileChangedOutside())
        return true;
    // Another program's changes are never overwritten unasked; nobody waits on the question.
    turn.Release();
    if (AskWhileSaving(Format(DocumentTexts::OverwriteChanged, {FFileName}), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    turn = TFileSaveTurn(FFileName, SaveTurnWait);
    return true;
}

bool TEditorForm::SaveNamed(const String& fileName)
{
    if (TextHeld())
        return false;
    // The document's own file takes the turn and the question of Save; a macro's save makes no backup.
    TFileSaveTurn turn;
    if (!FFileName.empty() && SameText(fileName, FFileName) && FileExistsSafe(FFileName) && !TakeSaveTurn(turn))
        return false;
    return BeforeSave(fileName, FEncoding) && SaveToFile(fileName, FEncoding, FLineEnding, false);
}

bool TEditorForm::SaveUnasked(const String& fileName)
{
    if (fileName.empty() || TextHeld())
        return false;
    struct Unasked {
        bool& Flag;
        explicit Unasked(bool& flag) : Flag(flag) { Flag = true; }
        ~Unasked() { Flag = false; }
    } unasked(FSavingUnasked);
    const String target = ExpandFileName(fileName);
    bool result = false;
    if (!FFileName.empty() && SameText(target, FFileName) && FileExistsSafe(FFileName)) {
        // The document's own file: as Save, where a read-only file opens the save dialog and a file
        // another program changed is asked about; neither can be answered here.
        const int attr = FileGetAttr(FFileName);
        const bool readOnly = attr != -1 && (attr & faReadOnly);
        const TFileSaveTurn turn(FFileName, SaveTurnWait);
        if (!readOnly && !turn.Busy() && !FileChangedOutside() && MakeBackups() && BeforeSave(FFileName, FEncoding))
            result = SaveToFile(FFileName, FEncoding, FLineEnding, false);
    } else {
        // Another name, chosen by the plug-in: the document is written there and takes that name.
        result = BeforeSave(target, FEncoding) && SaveToFile(target, FEncoding, FLineEnding, false);
    }
    if (result) {
        MarkSaved();
        AutoSaveTimer->SetEnabled(false);
    }
    UpdateChildActions();
    return result;
}

String TEditorForm::SuggestFileName() const
{
    String firstLine;
    if (NotePad->GetTextLength() > 0) {
        int32_t logicalCol = 0;
        firstLine = NotePad->Strings().GetLogicalLineText(0, 0, logicalCol);
    }
    return ::SuggestFileName(Opts().NameUntitled, firstLine, GetUntitledName(), NotePad->Mode().GetDefaultExt());
}

bool TEditorForm::SaveAs()
{
    if (TextHeld())
        return false;
    TSaveAsChoice choice;
    choice.EncodingIndex = SaveDialogEncodingIndex(FEncoding);
    choice.LineEndingIndex = FLineEnding <= 2 ? static_cast<int>(FLineEnding) : 0;
    if (!FFileName.empty()) {
        choice.FileName = FFileName;
        choice.Folder = ExtractFileDir(FFileName);
    } else {
        choice.FileName = SuggestFileName();
        choice.Folder = Main->LastOpenDir();
    }
    const String modeName = GetModeName();
    if (TModeItem* item = ModeItems().Find(modeName))
        choice.DefaultExt = item->Mode().DefaultExt();
    const std::vector<TModeFilterEntry> modes = ModeFilterEntries();
    int modeEntry = 0, count = 0;
    BuildFileDialogFilter(choice.Filter, modeEntry, count, modeName, modes, Opts().FileFilter);
    if (modeEntry > count)
        modeEntry = 0;
    choice.FilterEntry = PreselectedFilter(Main->Settings().FilterIndex, !Opts().FileFilter.empty(), modeEntry, count);

    if (!DocumentUi().SaveAsDialog || !DocumentUi().SaveAsDialog(*this, choice))
        return false;
    FocusActivePane();
    Main->Settings().FilterIndex = FilterIndexAfterSave(choice.FilterEntry, count);
    const std::vector<TFileEncoding> encodings = SaveDialogEncodings();
    const TFileEncoding encoding = choice.EncodingIndex >= 0 && choice.EncodingIndex < static_cast<int>(encodings.size())
                                       ? encodings[static_cast<size_t>(choice.EncodingIndex)]
                                       : FEncoding;
    const uint8_t lineEnding = choice.LineEndingIndex >= 0 && choice.LineEndingIndex <= 2
                                   ? static_cast<uint8_t>(choice.LineEndingIndex)
                                   : static_cast<uint8_t>(FLineEnding);
    bool result = false;
    if (BeforeSave(choice.FileName, encoding) && SaveToFile(choice.FileName, encoding, lineEnding, false)) {
        SetModeFromFileName(choice.FileName);
        MarkSaved();
        NotePad->SetReadOnly(false);
        result = true;
    }
    UpdateChildActions();
    return result;
}

bool TEditorForm::BeforeSave(const String& targetName, TFileEncoding encoding)
{
    FWriteAgreed = false;
    {
        const String saved = FFileName;
        FFileName = targetName;
        try {
            NotifyPlugins(HostEvent::HE_FILESAVING, EditorId());
            if (MacroWanted(HostEvent::HE_FILESAVING) && FChildForm)
                FChildForm->RunEventMacros(HostEvent::HE_FILESAVING, this);
        } catch (...) {
            FFileName = saved;
            throw;
        }
        FFileName = saved;
    }
    // Asked after the saving event (a plug-in or a macro may have changed the text) and before the
    // clean-ups, so that No leaves the document as it was: its text, modified flag and undo.
    if (!AgreeToWrite(targetName, encoding))
        return false;
    // The clean-ups belong to the user's own saves: auto-save writes the text as it stands, so that a
    // space or a line break just typed is not taken away under the caret.
    if (FAutoSaving || NotePad->ReadOnly() || (!TrimTrailingWhiteSpace && InsertFinalNewLine == 2)) {
        FWriteAgreed = true;
        return true;
    }
    NotePad->CaretFollow = false;
    if (FSubNotePad)
        FSubNotePad->CaretFollow = false;
    TNotePadStrings& store = NotePad->Strings();
    store.BeginUpdate();
    const TPoint anchor = store.ToLogicalPoint(store.GetAnchorPoint().X, store.GetAnchorPoint().Y);
    const TPoint caret = store.ToLogicalPoint(store.GetCaretPoint().X, store.GetCaretPoint().Y);
    const auto restore = [&] {
        store.SetAnchorPoint(store.FromLogicalPoint(anchor.X, anchor.Y));
        store.SetCaretPoint(store.FromLogicalPoint(caret.X, caret.Y));
        if (store.CanUndo())
            store.UndoList().SetLastCaret(store.GetAnchorOffset(), store.GetCaretOffset());
    };
    if (TrimTrailingWhiteSpace && NotePad->TrimTrailingWhiteSpace())
        restore();
    if (InsertFinalNewLine != 2 && NotePad->InsertFinalNewLine(InsertFinalNewLine == 1))
        restore();
    store.EndUpdate();
    FWriteAgreed = true;
    return true;
}

bool TEditorForm::SaveToFile(const String& fileName, TFileEncoding encoding, uint8_t lineEnding, bool asCopy,
                             TFileReaders readers)
{
    // Every write of the text passes here: nothing is written while a command holds the text (the
    // copies of auto-save and the workspace included).
    if (TextHeld())
        return false;
    const TLineEnding ending = lineEnding <= 2 ? static_cast<TLineEnding>(lineEnding) : NotePad->GetLineEnding();
    const TStringBuffer& buffer = NotePad->Strings().TextBuffer();
    // Asked already when BeforeSave ran just before: the clean-ups since neither add nor remove a
    // character an encoding could lose.
    const bool agreed = std::exchange(FWriteAgreed, false);
    if (!asCopy && !agreed && !AgreeToWrite(fileName, encoding))
        return false;
    // The lock keeps writers out of the document's own file, this save too; a copy written elsewhere
    // leaves it, and a write that fails takes it again.
    if (!asCopy)
        UnlockFile();
    const uint64_t stamp = buffer.Stamp();
    bool written = SaveTextFile(fileName, buffer, ending, encoding, readers);
    if (!written) {
        const DWORD firstError = ::GetLastError();
        const int attr = FileGetAttr(fileName);
        ::SetLastError(firstError);
        // A hidden or system file refuses to be replaced: clear its attributes for one more try, and
        // give them back whatever the try gives. Only that refusal is tried again: a write that kept a
        // copy of the old contents left the file half-written, and its message says where they are.
        if (firstError == ERROR_ACCESS_DENIED && KeptReplacementFile().empty() && attr != -1 &&
            !(attr & faReadOnly) && (attr & (faHidden | faSysFile))) {
            ::SetFileAttributesW(reinterpret_cast<const wchar_t*>(fileName.c_str()), FILE_ATTRIBUTE_NORMAL);
            written = SaveTextFile(fileName, buffer, ending, encoding, readers);
            DWORD error = ::GetLastError();
            // A file that did not get its attributes back is not reported as saved as it was.
            if (attr != 0 &&
                !::SetFileAttributesW(reinterpret_cast<const wchar_t*>(fileName.c_str()), static_cast<DWORD>(attr)) &&
                written) {
                written = false;
                error = ::GetLastError();
            }
            ::SetLastError(error);
        }
        if (!written) {
            const String reason = LastSystemErrorText();
            if (!asCopy)
                LockFile();
            AskWhileSaving(Format(DocumentTexts::WriteFailed, {reason, fileName}), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    if (asCopy)
        return true;
    FWrittenStamp = stamp;
    DeleteAutoSaveFile(true);
    DeleteWorkspaceCopies();
    const bool wasUntitled = FFileName.empty();
    FUndecodable = false; // the file now holds exactly the document's text
    FChangeUnread = false;
    FFileName = fileName;
    SetEncoding(encoding);
    SetLineEnding(ending);
    TDateTime age = 0;
    if ((FFileDate > 0 || wasUntitled) && FileAge(FFileName, age))
        FFileDate = age;
    else if (FFileDate == 0 && FDeclinedDate != 0)
        FDeclinedDate = FileAge(FFileName, age) ? age : 0; // the declined document's own write is no change
    RememberFileSize();
    FGrepResult = false;
    Main->SetLastOpenDir(ExtractFilePath(FFileName));
    UpdateCaption();
    SaveMarks(FFileName, true);
    Main->AddRecentFile(FFileName);
    LockFile();
    NotifyPlugins(HostEvent::HE_FILESAVED, 0);
    if (MacroWanted(HostEvent::HE_FILESAVED) && HandleAllocated())
        PostToWindow(VM_RUNEVENTMACROS, HostEvent::HE_FILESAVED, reinterpret_cast<intptr_t>(Handle()));
    if (Opts().UseFileWatcher && FChildForm)
        FChildForm->WatchFile(FFileName);
    return true;
}
