// TEditorForm: opening a file into the document, inserting a file, and the lock against writers.
#include "app/document/EditorForm.h"

#include "app/document/ChildFormServices.h"
#include "app/document/DocumentFiles.h"
#include "app/document/DocumentRules.h"
#include "app/document/DocumentTexts.h"
#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "base/LongPath.h"
#include "base/Path.h"
#include "base/TextServices.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/OutOfMemory.h"
#include "engine/text/TextFileReader.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Application.h"
#include "framework/PageControl.h"
#include "framework/StatusBar.h"

#include <windows.h>

#include <iterator>

namespace {

// A file larger than this shows the loading texts in the status bar (larger than, not equal to).
constexpr int64_t LargeFileSize = 10485760;

String FullExactPath(const String& fileName)
{
    if (fileName.empty())
        return {};
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(reinterpret_cast<const wchar_t*>(fileName.c_str()), MAX_PATH * 4, buffer,
                                       nullptr);
    String full = n > 0 && n < MAX_PATH * 4 ? String(reinterpret_cast<const char16_t*>(buffer), n) : fileName;
    const String exact = GetExactPathName(full);
    return exact.empty() ? full : exact;
}

const char16_t* LineEndingName(TLineEnding ending)
{
    const size_t index = static_cast<size_t>(ending);
    return index < std::size(LineEndingNames) ? LineEndingNames[index] : LineEndingNames[0];
}

} // namespace

String CannotOpenMessage(const String& fileName)
{
    // The loader's opens failed; one more, sharing everything, tells why.
    const TKernelHandle h(::CreateFileW(reinterpret_cast<const wchar_t*>(SystemPathName(fileName).c_str()),
                                        GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = h ? ERROR_SUCCESS : ::GetLastError();
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Format(DocumentTexts::FileLocked, {fileName});
    case ERROR_ACCESS_DENIED:
        return Format(DocumentTexts::FileAccessDenied, {fileName});
    default:
        return Format(DocumentTexts::CannotAccess, {fileName});
    }
}

void TEditorForm::RestoreAndForeground(TChildFormServices* window)
{
    if (!window || !window->WindowForm() || !window->WindowForm()->HandleAllocated())
        return;
    const HWND wnd = window->WindowForm()->Handle();
    if (::IsIconic(wnd))
        ::ShowWindow(wnd, SW_RESTORE);
    if (::IsWindowVisible(wnd))
        ::SetForegroundWindow(wnd);
}

void TEditorForm::SetStatusText0(const String& text) { SetStatusMessage(text); }

void TEditorForm::SetStatusMessage(const String& text)
{
    FStatusMessage = text;
    if (!FChildForm)
        return;
    if (TStatusBar* bar = FChildForm->StatusBar()) {
        if (bar->Panels().Count() > 0)
            bar->Panels()[0].SetText(text);
        // The panels are laid out again for the new text's width.
        FChildForm->FormResize();
        bar->Update();
    }
    if (!text.empty())
        FChildForm->StatusMessageShown(text);
}

void TEditorForm::ClearFileName()
{
    FFileName.clear();
    FAutoSaveFileName.clear();
    UpdateCaption();
}

void TEditorForm::ForgetUnreadFile()
{
    // A form made for the file goes again, as one whose file is not text and not opened: nobody asked
    // for an empty untitled document, and each failed attempt left one more. A document that was there
    // before keeps its own text and name.
    if (FBusy)
        DiscardUnopened();
    else
        UpdateCaption();
    FinishOpen();
}

void TEditorForm::DiscardUnopened()
{
    // Untitled until it goes, so that no save can write its empty text over the file.
    ClearFileName();
    FDiscarded = true;
    // Closed once the open that made it has returned: its maker still holds it.
    if (HandleAllocated())
        ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TEditorForm::FinishOpen()
{
    if (FEncoding == feNone)
        SetEncoding(static_cast<TFileEncoding>(Opts().DefaultEncoding));
    UpdateChildActions();
}

bool TEditorForm::LoadInto(const String& fileToRead, int64_t fileSize, bool asEdit, TFileEncoding& encoding,
                           bool& failed, bool& nullsReplaced, bool& undecodable, String& error)
{
    // The file is read whole before the editor is touched: a read that fails leaves the document as it
    // was, text, undo history and all. The loader's block moves into the editor as it is: a UTF-8 file
    // is decoded where its bytes were read, and its text is never copied.
    try {
        TTextBlock text = LoadTextFileBlock(fileToRead, encoding, true, failed, nullsReplaced,
                                            static_cast<TFileEncoding>(Opts().DefaultEncoding), &undecodable);
        if (failed) {
            error = CannotOpenMessage(fileToRead);
            return false;
        }
        if (asEdit) {
            // One step that replaces the whole text, so that what the document held can be had back.
            NotePad->Strings().SetText(std::move(text));
        } else {
            NotePad->LoadText(std::move(text));
        }
        return true;
    } catch (const ETextFileTooLarge& e) {
        error = TooLargeFileMessage(fileToRead, e.FileSize >= 0 ? e.FileSize : fileSize, e.LimitKind, e.Limit);
    } catch (const EOutOfMemory&) {
        // The store refused a text longer than it holds.
        error = TooLargeFileMessage(fileToRead, fileSize, ETextFileTooLarge::lkCharacters, MaxBufferLength);
    } catch (const EFileReadError& e) {
        error = Format(DocumentTexts::ReadFailed, {e.Message(), fileToRead});
    } catch (...) {
        error = ExceptionMessage(std::current_exception());
    }
    failed = false;
    return false;
}

void TEditorForm::TakeLoadedFile(const String& fileName, TDateTime fileDate, TFileEncoding loaded,
                                 bool nullsReplaced, bool undecodable, const String& readName)
{
    DeleteAutoSaveFile(false);
    FFileName = fileName;
    FReadFileName = readName;
    FChangeUnread = false;
    FDeclinedDate = 0;
    // A file read into a find-in-files result is no result any more: nothing may run its search again.
    FGrepResult = false;
    FGrepFindText.clear();
    FGrepReplaceText.clear();
    FGrepFileMask.clear();
    FGrepFolder.clear();
    UpdateCaption();
    TDateTime age = 0;
    // A date handed in belongs to a text kept elsewhere: the file's size then is not known.
    FFileSize = -1;
    if (fileDate > 0)
        FFileDate = fileDate;
    else if (FileAge(FFileName, age))
        FFileDate = age;
    if (fileDate <= 0)
        RememberFileSize();
    Main->SetLastOpenDir(ExtractFilePath(FFileName));
    if (nullsReplaced)
        Ask(Format(DocumentTexts::NullsReplaced, {readName}), MB_OK | MB_ICONWARNING);
    FUndecodable = undecodable;
    if (undecodable)
        Ask(Format(DocumentTexts::Undecodable, {readName}), MB_OK | MB_ICONWARNING);
    SetEncoding(loaded);
    FLineEnding = NotePad->GetLineEnding();
    // A save writes every break as one kind: told once, as bytes that did not decode are.
    if (NotePad->Strings().MixedLineEndings())
        Ask(Format(DocumentTexts::MixedLineEndings, {String(LineEndingName(FLineEnding)), readName}),
            MB_OK | MB_ICONWARNING);
    NotePad->Strings().ClearChanges();
    NotePad->SetModified(false);
    NotePad->SetReadOnly(HasReadOnlyAttribute(FFileName));
}

void TEditorForm::OpenFile(String fileName, TFileEncoding encoding, const String& modeName, TDateTime fileDate,
                           const String& sourceFileName, const String& undoFileName)
{
    if (SameText(ExtractFileExt(fileName), u".lnk"))
        fileName = ResolveShortcut(fileName);
    fileName = FullExactPath(fileName);

    const bool sourceExists = !sourceFileName.empty() && FileExistsSafe(sourceFileName);
    if (!sourceExists && (fileName.empty() || !FileExistsSafe(fileName))) {
        RestoreAndForeground(FChildForm);
        ClearFileName();
        if (Visible() && !FOpensBehind) {
            BringToView();
            FocusActivePane();
        }
        if (!modeName.empty())
            SetModeOrText(modeName);
        else
            SetModeFromFileName({});
        FinishOpen();
        return;
    }

    if (EditorForms) {
        TEditorForm* other = EditorForms->FindByFileName(fileName);
        if (other && other != this) {
            RestoreAndForeground(other->FChildForm);
            if (other->Visible()) {
                const bool wasVisible = other->FTabSheet && other->FChildForm &&
                                        other->FChildForm->PageControl()->ActivePage() == other->FTabSheet;
                other->BringToView();
                if (!wasVisible && other->FChildForm)
                    other->FChildForm->PageControlChange();
                other->FocusActivePane();
            }
            if (!modeName.empty())
                other->SetModeOrText(modeName);
            FinishOpen();
            return;
        }
    }

    // Replacing a text with unsaved changes: asked first, whoever opens the file into it.
    if (!FBusy && NotePad->Modified()) {
        const String name = FFileName.empty() ? GetUntitledName() : ExtractFileName(FFileName);
        const int answer = AnswerOrCancel(Ask(SaveChangesPrompt(name), MB_YESNOCANCEL | MB_ICONWARNING));
        if (answer == IDCANCEL || (answer == IDYES && !Save(false)))
            return;
    }

    RestoreAndForeground(FChildForm);
    const String fileToRead = sourceExists ? sourceFileName : fileName;
    bool checkFailed = false;
    int64_t fileSize = 0;
    bool isText = false;
    String checkError;
    try {
        isText = IsTextFileEx(fileToRead, checkFailed, fileSize);
    } catch (const EFileReadError& e) {
        checkError = Format(DocumentTexts::ReadFailed, {e.Message(), fileToRead});
    }
    // A file that cannot be opened is reported as what it is, before anything asks about its bytes.
    if (checkFailed || !checkError.empty()) {
        Ask(checkFailed ? CannotOpenMessage(fileToRead) : checkError, MB_OK | MB_ICONWARNING);
        ForgetUnreadFile();
        return;
    }
    // So is a file too large to be read at all: whatever its first bytes look like, it cannot be opened.
    if (const String tooLarge = TooLargeToReadMessage(fileToRead, fileSize); !tooLarge.empty()) {
        DocumentUi().ShowError(tooLarge);
        ForgetUnreadFile();
        return;
    }
    if (!isText) {
        const String previousName = FFileName;
        FFileName = fileName;
        UpdateCaption();
        if (Ask(Format(DocumentTexts::NotText, {FFileName}), MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL) {
            if (FBusy)
                DiscardUnopened();
            else
                ClearFileName();
            FinishOpen();
            return;
        }
        FFileName = previousName;
        UpdateCaption();
    }
    const bool large = fileSize > LargeFileSize;

    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    if (large)
        SetStatusText0(DocumentTexts::Loading);
    if (!sourceExists && Opts().SaveHistory)
        LoadVertical(fileName);
    TFileEncoding loaded = encoding;
    bool failed = false, nullsReplaced = false, undecodable = false;
    String error;
    TNotePadStrings& store = NotePad->Strings();
    // One update for the load and what follows it: the text is wrapped once, at its end.
    store.BeginUpdate();
    const bool ok = LoadInto(fileToRead, fileSize, false, loaded, failed, nullsReplaced, undecodable, error);
    if (!ok) {
        store.EndUpdate();
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        SetStatusText0({});
        if (failed)
            Ask(error, MB_OK | MB_ICONWARNING);
        else
            DocumentUi().ShowError(error);
        ForgetUnreadFile();
        return;
    }

    TakeLoadedFile(fileName, fileDate, loaded, nullsReplaced, undecodable, fileToRead);
    NotePad->SetSelStart(0);
    NotePad->SetSelLength(0);
    if (!sourceExists && Opts().SaveHistory)
        LoadMarks(FFileName);
    NotePad->ScrollCaret(2);
    if (large)
        SetStatusText0(DocumentTexts::Parsing);
    if (!modeName.empty())
        SetModeOrText(modeName);
    else
        SetModeFromFileName(FFileName);
    if (sourceExists) {
        // A history belongs to the text it was written with, so it comes only with that text. One that
        // cannot be read is dropped whole: part of it would undo into the wrong text.
        if (!undoFileName.empty() && FileExistsSafe(undoFileName)) {
            try {
                store.UndoList().LoadFromFile(undoFileName);
            } catch (...) {
                // The text came back, which is what the side files are for; the history is a
                // convenience, and half of one is worse than none.
                store.UndoList().Clear();
            }
        }
        // Unsaved text kept elsewhere is unsaved here too, with or without its history.
        NotePad->SetModified(true);
    }
    store.EndUpdate();
    if (FSubNotePad)
        FSubNotePad->Invalidate();
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    SetStatusText0({});
    if (Visible() && !FOpensBehind) {
        BringToView();
        FocusActivePane();
    }
    if (!sourceExists && Main)
        Main->AddRecentFile(FFileName);
    FinishOpen();
    LockFile();
    if (!sourceExists) {
        NotifyPlugins(HostEvent::HE_FILEOPENED, 0);
        if (MacroWanted(HostEvent::HE_FILEOPENED) && HandleAllocated())
            PostToWindow(VM_RUNEVENTMACROS, HostEvent::HE_FILEOPENED, reinterpret_cast<intptr_t>(Handle()));
    }
    if (Opts().UseFileWatcher && FChildForm)
        FChildForm->WatchFile(FFileName);
}

void TEditorForm::InsertFile(const String& fileName, TFileEncoding encoding)
{
    bool checkFailed = false;
    int64_t size = 0;
    const bool isText = IsTextFileEx(fileName, checkFailed, size);
    if (const String tooLarge = TooLargeToReadMessage(fileName, size); !checkFailed && !tooLarge.empty()) {
        DocumentUi().ShowError(tooLarge);
        return;
    }
    if (!isText && Ask(Format(DocumentTexts::NotText, {fileName}), MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
        return;
    NotePad->SetSelLength(0);
    bool failed = false, nullsReplaced = false;
    String text;
    try {
        text = LoadTextFile(fileName, encoding, true, failed, nullsReplaced,
                            static_cast<TFileEncoding>(Opts().DefaultEncoding));
    } catch (...) {
        DocumentUi().ShowError(ExceptionMessage(std::current_exception()));
        return;
    }
    if (failed)
        return;
    NotePad->InsertText(text);
    if (nullsReplaced)
        Ask(Format(DocumentTexts::NullsReplaced, {fileName}), MB_OK | MB_ICONWARNING);
}

void TEditorForm::LockFile()
{
    UnlockFile();
    if (Opts().CheckFileChanged != 2 || !FileExistsSafe(FFileName))
        return;
    FLockHandle.Reset(::CreateFileW(reinterpret_cast<const wchar_t*>(FFileName.c_str()), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void TEditorForm::UnlockFile() { FLockHandle.Reset(); }
