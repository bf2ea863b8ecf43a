// TEditorForm: auto-save, the check for a change of the file on disk, and reload.
#include "app/document/EditorForm.h"

#include "app/document/ChildFormServices.h"
#include "app/document/DocumentFiles.h"
#include "app/document/DocumentTexts.h"
#include "app/document/MainServices.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/ProgressForm.h"
#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/CharProperties.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/TextFileReader.h"
#include "framework/Timer.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace {

// The display position (column, row) clamped to the text: a row past the end is the end of the text,
// a column past its row's end is that end.
TTextPosition ClampedPosition(const TNotePadStrings& store, TPoint p)
{
    const int32_t count = store.GetCount();
    if (count <= 0)
        return {};
    if (p.Y >= count) {
        const TLine& last = *store.GetItem(count - 1);
        return TTextPosition::Create(last.Length, count - 1, last.Offset + last.Length);
    }
    const int32_t row = std::max(p.Y, 0);
    const TLine& line = *store.GetItem(row);
    const int32_t x = std::clamp(p.X, 0, line.Length);
    return TTextPosition::Create(x, row, line.Offset + x);
}

// The file's size in bytes; -1 when it cannot be read.
int64_t FileSizeOf(const String& fileName)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (fileName.empty() ||
        !::GetFileAttributesExW(reinterpret_cast<const wchar_t*>(fileName.c_str()), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

} // namespace

bool TEditorForm::FileChangedOutside() const
{
    const TDateTime known = FFileDate != 0 ? FFileDate : FDeclinedDate;
    if (FFileName.empty() || known == 0)
        return false;
    if (FChangeUnread)
        return true;
    TDateTime now = 0;
    if (FileAge(FFileName, now) && !FileDateUnchanged(known, now))
        return true;
    // Another program may write within the time's resolution; the size tells most of those writes.
    const int64_t size = FileSizeOf(FFileName);
    return FFileSize >= 0 && size >= 0 && size != FFileSize;
}

void TEditorForm::RememberFileSize() { FFileSize = FileSizeOf(FFileName); }

void TEditorForm::AutoSaveDone(bool ok)
{
    String error = std::exchange(FAutoSaveError, String());
    if (ok && error.empty()) {
        // The report of an earlier failure goes once the copy is safe again.
        if (std::exchange(FAutoSaveFailureShown, false))
            SetStatusText0({});
        return;
    }
    // Nobody is asked from a timer: the first failure shows in the status bar, and the next interval
    // tries again.
    if (!FAutoSaveFailureShown) {
        FAutoSaveFailureShown = true;
        // One line for the status bar: the message's line breaks become spaces.
        String line;
        for (const char16_t c : error)
            if (c != u'\n')
                line += c == u'\r' ? u' ' : c;
        SetStatusText0(Format(DocumentTexts::AutoSaveFailed, {line}));
    }
    const TOptions& o = Opts();
    const TAutoSaveArming arming = AutoSaveArming(o.AutoSaveEnabled, false, false, o.AutoSaveInterval, o.AutoSaveDelay);
    if (arming.Arm) {
        AutoSaveTimer->SetInterval(arming.Interval);
        AutoSaveTimer->SetEnabled(true);
    }
}

void TEditorForm::AutoSaveTimerTimer()
{
    AutoSaveTimer->SetEnabled(false);
    FAutoSavePending = false;
    if (ImeComposingInline()) {
        FAutoSavePending = true;
        return;
    }
    if (HandleAllocated())
        ::PostMessageW(Handle(), VM_AUTOSAVE, 0, 0);
}

bool TEditorForm::TextHeld() const
{
    return NotePad && (NotePad->Strings().TextHeld() || (FProgressForm && FProgressForm->Visible()));
}

bool AnyTextHeld()
{
    if (EditorForms)
        for (int i = 0; i < EditorForms->Count(); ++i)
            if (const TEditorForm* document = EditorForms->Get(i); document && document->TextHeld())
                return true;
    return false;
}

void TEditorForm::TextReleased()
{
    if (FFileCheckAfterRun && !TextHeld() && HandleAllocated()) {
        FFileCheckAfterRun = false;
        ::PostMessageW(Handle(), VM_FILECHANGED, 0, 0);
    }
    if (FAutoSaveAfterRun && !TextHeld() && HandleAllocated()) {
        FAutoSaveAfterRun = false;
        ::PostMessageW(Handle(), VM_AUTOSAVE, 0, 0);
    }
}

void TEditorForm::VMAutoSave()
{
    const TOptions& o = Opts();
    if (!o.AutoSaveEnabled)
        return;
    // The timer's message comes through the progress reports of a long edit too: the text may then
    // stand half changed (and its modified flag waits for the run's end). The copy is made once the
    // run has ended or been cancelled.
    if (TextHeld()) {
        FAutoSaveAfterRun = true;
        return;
    }
    if (!NotePad->Modified())
        return;
    if (FAutoSaveHeld) {
        FAutoSaveMissed = true;
        return;
    }
    // Auto-save runs from a timer: it never asks. A save in place that would need a question (a
    // read-only file, characters the encoding cannot hold, bytes read that the encoding could not
    // decode, a file another program changed) or that fails keeps a copy in the auto-save folder.
    struct Running {
        bool& Flag;
        explicit Running(bool& flag) : Flag(flag) { Flag = true; }
        ~Running() { Flag = false; }
    } running(FAutoSaving);
    FAutoSaveError.clear();
    // Read at most once per auto-save: on a large text the test reads it all.
    std::optional<bool> loses;
    const auto losesCharacters = [&] {
        if (!loses) {
            const TStringBuffer& text = NotePad->Strings().TextBuffer();
            loses = EncodingCanLoseCharacters(FEncoding) && LosesCharacters(text.View(0, text.Length()), FEncoding);
        }
        return *loses;
    };
    bool toDefaultFolder = o.AutoSaveToFolder && o.AutoSaveFolder.empty();
    if (!o.AutoSaveToFolder) {
        if (FFileName.empty() || !FileExistsSafe(FFileName))
            return;
        if (!HasReadOnlyAttribute(FFileName) && !FileChangedOutside() && !FUndecodable && !losesCharacters()) {
            if (Save(false)) {
                AutoSaveDone(true);
                return;
            }
            if (FAutoSaveError.empty())
                FAutoSaveError = FFileName;
        }
        toDefaultFolder = true;
    }
    const String namePart = FFileName.empty() ? GetUntitledName() : ExtractFileName(FFileName);
    // Names another open document uses: its file and its own copy.
    std::vector<String> taken;
    if (EditorForms)
        for (TEditorForm* other : *EditorForms)
            if (other != this) {
                taken.push_back(other->FFileName);
                taken.push_back(other->FAutoSaveFileName);
            }
    String target;
    if (toDefaultFolder) {
        String iniPath;
        if (!GetIniFileName(iniPath))
            return;
        const String folder = ExtractFilePath(iniPath) + u"AutoSave";
        if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
            AskWhileSaving(Format(DocumentTexts::CannotCreateFolder, {folder}), MB_OK);
            AutoSaveDone(false);
            return;
        }
        if (FAutoSaveFileName.empty())
            FAutoSaveFileName = DistinctAutoSaveName(
                MakeBackupName(IncludeTrailingPathDelimiter(folder) + u"AutoSave-" + namePart), FFileName, taken);
        target = FAutoSaveFileName;
    } else {
        const String folder =
            ResolveDocumentFolder(o.AutoSaveFolder, ExtractFileDir(FFileName), ExcludeTrailingPathDelimiter(ProgramFolder()));
        if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
            AskWhileSaving(Format(DocumentTexts::CannotCreateFolder, {folder}), MB_OK);
            AutoSaveDone(false);
            return;
        }
        target = IncludeTrailingPathDelimiter(folder) + namePart;
        if (o.AutoSaveRenameIfSameNameExists)
            target = MakeBackupName(target);
        target = DistinctAutoSaveName(target, FFileName, taken);
    }
    // The copy is what keeps the user's text after a crash: where the document's encoding cannot hold
    // a character it is written in UTF-8 with its mark, or, for a surrogate without its other half
    // (which UTF-8 cannot hold either), in UTF-16 with its mark, as the workspace keeps unsaved text.
    // Opening the copy reads either by its mark.
    TFileEncoding encoding = FEncoding;
    if (losesCharacters()) {
        const TStringBuffer& text = NotePad->Strings().TextBuffer();
        encoding = HasLoneSurrogate(text.View(0, text.Length())) ? feUTF16LEBOM : feUTF8BOM;
    }
    AutoSaveDone(SaveToFile(target, encoding, FLineEnding, true));
}

void TEditorForm::VMFileChanged()
{
    // An activation in the middle of a long edit (the window restored from the task bar) posts the
    // check there: a reload then would put the file's text under the run, and its question would
    // judge a text that stands half changed. The check comes once the run is over.
    if (TextHeld()) {
        FFileCheckAfterRun = true;
        return;
    }
    const TOptions& o = Opts();
    const bool modified = NotePad->Modified();
    const bool ask = o.CheckFileChanged == 1 || (o.CheckFileChanged == 3 && modified);
    const bool silent = o.CheckFileChanged == 3 && !modified;
    if (!ask && !silent)
        return;
    if (!Visible() || FFileName.empty() || !FileExistsSafe(FFileName))
        return;
    if (ask && FFileDate == 0)
        return;
    TDateTime now = 0;
    if (!FileAge(FFileName, now))
        now = 0;
    if (FileDateUnchanged(FFileDate, now))
        return;
    FFileDate = now;
    RememberFileSize();
    // A reload that fails leaves the text read before: the change stays unread, so that a save asks
    // before it overwrites it (and the question does not come back at every activation meanwhile).
    const auto reload = [&] {
        if (!Reload(FFileName, feNone, {}))
            FChangeUnread = true;
    };
    if (ask) {
        // Unsaved changes are not given up on a reflex: the question says they go, and Enter keeps them.
        const bool answer = modified ? Ask(Format(DocumentTexts::FileChangedModified, {FFileName}),
                                           MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES
                                     : Ask(Format(DocumentTexts::FileChanged, {FFileName}),
                                           MB_YESNO | MB_ICONWARNING) == IDYES;
        if (answer) {
            reload();
        } else {
            // Activation asks no more; a save still sees a change made after this answer.
            FDeclinedDate = now;
            FFileDate = 0;
        }
        return;
    }
    InWindowUpdate(reload);
    // A click that was going on starts again on the new text.
    for (TNotePadEx* pane : {NotePad, FSubNotePad}) {
        if (!pane || !pane->HandleAllocated() || ::GetCapture() != pane->Handle())
            continue;
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(pane->Handle(), &p);
        RECT r;
        ::GetClientRect(pane->Handle(), &r);
        if (::PtInRect(&r, p)) {
            ::ReleaseCapture();
            TMessage message{WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y), 0};
            pane->WindowProc(message);
        }
        break;
    }
}

bool TEditorForm::Reload(const String& fileName, TFileEncoding encoding, const String& modeName)
{
    if (!FileExistsSafe(fileName))
        return false;
    bool checkFailed = false;
    int64_t fileSize = 0;
    bool isText = false;
    try {
        isText = IsTextFileEx(fileName, checkFailed, fileSize);
        for (int retry = 0; checkFailed && retry < 6; ++retry) {
            DocumentUi().Sleep(500);
            isText = IsTextFileEx(fileName, checkFailed, fileSize);
        }
    } catch (const EFileReadError& e) {
        Ask(Format(DocumentTexts::ReadFailed, {e.Message(), fileName}), MB_OK | MB_ICONWARNING);
        FinishOpen();
        return false;
    }
    if (checkFailed) {
        Ask(CannotOpenMessage(fileName), MB_OK | MB_ICONWARNING);
        FinishOpen();
        return false;
    }
    // A file grown too large to be read is told as such, before anything asks about its bytes.
    if (const String tooLarge = TooLargeToReadMessage(fileName, fileSize); !tooLarge.empty()) {
        DocumentUi().ShowError(tooLarge);
        FinishOpen();
        return false;
    }
    if (!isText && Ask(Format(DocumentTexts::NotText, {fileName}), MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL) {
        FinishOpen();
        return false;
    }
    SaveMarks(fileName, !NotePad->Modified());
    const bool large = fileSize > 10485760;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    if (large)
        SetStatusText0(DocumentTexts::Loading);

    TNotePadStrings& store = NotePad->Strings();
    const int32_t scrollX = NotePad->ScrollX(), scrollY = NotePad->TopRow();
    const int32_t subScrollX = FSubNotePad ? FSubNotePad->ScrollX() : 0;
    const int32_t subScrollY = FSubNotePad ? FSubNotePad->TopRow() : 0;
    const TPoint caret = store.GetCaretPoint();
    const TPoint secondCaret = store.FSavedCaret.Point();

    TFileEncoding loaded = encoding;
    bool failed = false, nullsReplaced = false, undecodable = false;
    String error;
    // Unsaved changes the reload gives up stay one undo away: the new text replaces the whole text as
    // an edit. An unmodified document is read afresh, as an opened file.
    const bool keepUndo = NotePad->Modified();
    if (!LoadInto(fileName, fileSize, keepUndo, loaded, failed, nullsReplaced, undecodable, error)) {
        // The document stays as it was: its text, name, modified flag and undo history.
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        SetStatusText0({});
        if (failed)
            Ask(error, MB_OK | MB_ICONWARNING);
        else
            DocumentUi().ShowError(error);
        FinishOpen();
        return false;
    }
    TakeLoadedFile(fileName, 0, loaded, nullsReplaced, undecodable, fileName);
    LoadMarks(FFileName);

    NotePad->SetScrollX(scrollX);
    NotePad->SetScrollY(scrollY);
    const TTextPosition main = ClampedPosition(store, caret);
    store.SetAnchorPoint(main.Point());
    store.SetCaretPoint(main.Point());
    // The second pane's caret: the new text may be shorter, so it is brought inside it.
    store.FSavedCaret = ClampedPosition(store, secondCaret);
    store.FSavedAnchor = store.FSavedCaret;
    NotePad->UpdateScrollBars();
    if (FSubNotePad) {
        FSubNotePad->SetScrollX(subScrollX);
        FSubNotePad->SetScrollY(subScrollY);
        FSubNotePad->UpdateScrollBars();
    }
    if (large)
        SetStatusText0(DocumentTexts::Parsing);
    if (!modeName.empty())
        SetModeOrText(modeName);
    else
        SetModeFromFileName(FFileName);
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    SetStatusText0({});
    if (Main)
        Main->AddRecentFile(FFileName);
    FinishOpen();
    NotifyPlugins(HostEvent::HE_FILEOPENED, 0);
    if (MacroWanted(HostEvent::HE_FILEOPENED) && HandleAllocated())
        PostToWindow(VM_RUNEVENTMACROS, HostEvent::HE_FILEOPENED, reinterpret_cast<intptr_t>(Handle()));
    return true;
}
