// TEditorForm: one open document in its form - a borderless form on its own tab page of an editor
// window, hosting the document's editor control (and a second pane while split), carrying it through
// opening, editing, saving, auto-saving and reloading.
#pragma once

#include "app/document/DocumentMessages.h"
#include "app/document/Editor.h"
#include "app/document/EditorFormSearch.h"
#include "app/document/KeystrokeRecording.h"
#include "base/DateTime.h"
#include "base/FileReaders.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/FileEncoding.h"
#include "engine/text/Line.h"
#include "engine/text/TextPosition.h"
#include "framework/ComObj.h"
#include "base/SystemHandles_win.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TChildFormServices;
class TEditorForm;
class TFileSaveTurn;
class TGrepThread;
class TNotePad;
class TNotePadEx;
class TNotePadView;
class TProgressForm;
class TSplitter;
class TTabSheet;
class TTabSheetEx;
class TTimer;
struct TOptions;
struct TKnownLines;
struct TModeFilterEntry;
struct TTextBlock;
class TModeItem;

// What the document form shows the user, replaceable so that tests answer its questions and the
// save dialog. MessageBox: text, MB_* flags (the caption is always "Vesk") -> IDYES ...
struct TSaveAsChoice {
    String FileName;        // in: proposed name (titled: the full path); out: the chosen one
    String Folder;          // in: the folder offered
    String DefaultExt;
    String Filter;          // "name|mask|..." entries
    int FilterEntry = 0;    // in: preselected 1-based entry (0: the dialog's own); out: the chosen one
    int EncodingIndex = 0;  // index into the dialog's encoding list, in and out
    int LineEndingIndex = 0;
};
struct TDocumentUi {
    std::function<int(const String& text, unsigned flags)> MessageBox;
    std::function<bool(TEditorForm& form, TSaveAsChoice& choice)> SaveAsDialog;
    // An exception while reading a file: the application's error box.
    std::function<void(const String& message)> ShowError;
    // Milliseconds of a clock, for the status throttle; tests set their own.
    std::function<uint32_t()> TickCount;
    // The pause between the retries of a reload while the file is locked.
    std::function<void(uint32_t milliseconds)> Sleep;
    // How replace in files writes a changed file (SaveTextFile).
    std::function<bool(const String& fileName, StringView text, TFileEncoding encoding)> SaveReplacedFile;
    // The caret or the selection of a document's editor moved: the automatic marker takes the word
    // (set by the part of the program that keeps the marker set).
    std::function<void(TEditorForm& form, TNotePadEx& editor)> CaretMoved;
};
TDocumentUi& DocumentUi();
// The save dialog the document form shows by default: the item dialog with the encoding and
// line-ending lists.
bool RunFileSaveDialog(TEditorForm& form, TSaveAsChoice& choice);
// Why a file that is there cannot be opened for reading: held by another program, no access, or the
// system's other reasons; the message names the file.
String CannotOpenMessage(const String& fileName);

class TEditorForm : public TEditor {
public:
    // Only the open dispatcher creates documents: construction, then AfterConstruction (FormCreate).
    TEditorForm(TComponent* owner, TChildFormServices* childForm, const String& fileName, TFileEncoding encoding,
                int32_t line, int32_t column, bool readOnly, const String& modeName, TDateTime fileDate,
                const String& textFile, const String& undoFile);
    ~TEditorForm() override;
    // Makes a document owned by owner and runs its creation steps.
    static TEditorForm* Create(TComponent* owner, TChildFormServices* childForm, const String& fileName,
                               TFileEncoding encoding = feNone, int32_t line = -1, int32_t column = -1,
                               bool readOnly = false, const String& modeName = {}, TDateTime fileDate = 0,
                               const String& textFile = {}, const String& undoFile = {});

    TNotePadEx* NotePad = nullptr;
    TTimer* UpdateTimer = nullptr;
    TTimer* CaretMovedTimer = nullptr;
    TTimer* ScrollTimer = nullptr;
    TTimer* SelChangedTimer = nullptr;
    TTimer* ChangedTimer = nullptr;
    TTimer* CharTimer = nullptr;
    TTimer* AutoSaveTimer = nullptr;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    void FormCreate() override;
    void FormDestroy() override;
    TChildFormServices* GetChildForm() const override { return FChildForm; }
    void SetChildForm(TChildFormServices* window) override;
    void WndProc(TMessage& message) override;

    // Life cycle.
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);
    void DeleteAutoSaveFile(bool force);
    // The side files of a restored workspace that hold this document's unsaved text: kept while it
    // lives, deleted once it is saved or closed, forgotten when a later workspace save replaced them.
    void KeepWorkspaceCopies(const String& textFile, const String& undoFile);
    void ForgetWorkspaceCopies() noexcept { FWorkspaceCopies.clear(); }

    // Per-document state.
    const String& FileName() const noexcept { return FFileName; }
    // The file the text was last read from: the document's own, or the side file of a restored text.
    const String& ReadFileName() const noexcept { return FReadFileName; }
    TFileEncoding Encoding() const noexcept { return FEncoding; }
    TLineEnding LineEnding() const noexcept { return FLineEnding; }
    TDateTime FileDate() const noexcept { return FFileDate; }
    int32_t UntitledNumber() const noexcept { return FUntitledNumber; }
    int32_t EditorId() const noexcept { return Tag; }
    bool Discarded() const noexcept { return FDiscarded; }
    bool Busy() const noexcept { return FBusy; }
    // While set the form ignores its editor's events (a find all or replace all is running).
    void SetBusy(bool value) noexcept { FBusy = value; }
    TTabSheet* TabSheet() const noexcept;
    // The bounds of the document's own window kept while tabs are on: left, top, width, height; -1 none.
    int32_t (&WindowRect() noexcept)[4] { return FWindowRect; }
    const String& AutoSaveFileName() const noexcept { return FAutoSaveFileName; }
    bool TrimTrailingWhiteSpace = false;
    uint8_t InsertFinalNewLine = 2; // 0 remove the final line breaks, 1 make one, 2 leave
    String GetUntitledName() const;
    void SetEncoding(TFileEncoding value);
    void SetLineEnding(TLineEnding value);
    String GetModeName() const;
    void SetModeName(const String& name);
    void SetModeOrText(const String& name);
    void SetModeFromFileName(const String& fileName);
    TNotePadEx* GetActiveNotePad() const;
    // The script tag: a "Scripting.Dictionary" made on first use; every call gives the same object.
    TOleVariant GetTag();
    void LoadMarks(const String& section);
    void LoadVertical(const String& section);
    void SaveMarks(const String& section, bool withMarks);

    // Split view.
    bool IsSplit() const noexcept { return FSplitter != nullptr; }
    void Split(bool splitVertical);
    void Unsplit(bool discardPane);
    void SetWrapColumn(int32_t column);
    void SplitterPaint();
    TNotePadEx* SubNotePad() const noexcept { return FSubNotePad; }
    TSplitter* Splitter() const noexcept { return FSplitter; }

    // Status bar and window state.
    void UpdateChildActions();
    void UpdateStatusBar();
    void UpdateCaption();
    // The document's line in the first panel of the window's status bar (search results, load
    // progress): it belongs to the document, and the window shows it again when its tab is chosen.
    const String& StatusMessage() const noexcept { return FStatusMessage; }
    void SetStatusMessage(const String& text);
    void UpdateTimerIntervals();
    int StatusRefreshCount() const noexcept { return FStatusRefreshes; }

    // Progress of long operations.
    TProgressForm* ProgressForm() const noexcept { return FProgressForm; }
    void NotePadBeginMove();
    void NotePadMoving(int32_t position, int32_t count);
    void NotePadEndMove();
    void BatchBegin(uint8_t kind);
    void BatchProgress(uint8_t kind, int32_t index, int32_t count);
    void BatchEnd();
    void BeginSearchProgress(bool replace, bool counting);
    void UpdateSearchProgress(int32_t position, int32_t total);
    void EndSearchProgress();
    void CancelMove();
    void CancelBatch();
    void CancelSearch();
    void HideProgress();
    bool SearchCancelled() const noexcept { return FSearchCancelled; }
    int32_t SearchCount() const noexcept { return FSearchCount; }
    void SetSearchCount(int32_t count) noexcept { FSearchCount = count; }

    // Find and replace in the document (EditorFormSearch.cpp).
    bool Find(bool keepSelections, bool record) { return Search().Find(keepSelections, record); }
    bool SetFindHighlight() { return Search().SetFindHighlight(); }
    void ClearFindHighlight() { Search().ClearFindHighlight(); }
    bool Replace() { return Search().Replace(); }
    int32_t FindAll() { return Search().FindAll(); }
    int32_t ReplaceAll() { return Search().ReplaceAll(); }
    // The same with the options a macro's or a plug-in's call brings.
    bool Find(TSearchCall& call, bool keepSelections, bool record)
    {
        return Search().Search().Find(call, keepSelections, record);
    }
    bool Replace(TSearchCall& call) { return Search().Search().Replace(call); }
    int32_t FindAll(TSearchCall& call) { return Search().Search().FindAll(call); }
    int32_t ReplaceAll(TSearchCall& call) { return Search().Search().ReplaceAll(call); }
    // The marker search and the misspelling steps, with the program-wide marker and spelling values.
    bool FindMarkerText();
    int32_t FindAllMarkerText();
    bool FindMisspelling();
    TEditorFormSearch& Search();

    // Find and replace in files (EditorForm.Grep.cpp) with the program-wide search values: find writes
    // its results into this document, replace changes the files. Each returns an event that is set
    // once the whole run has ended (the results are in, the summary shown); the caller owns it and
    // closes it. Null when no worker was started.
    HANDLE FindInFiles();
    HANDLE ReplaceInFiles();
    // Appends the matching files of folder (see TGrepListing) to list, reporting the listing's progress
    // and, in a result document, a missing folder's line.
    void ListFiles(const String& folder, const std::vector<String>& masks, std::vector<String>& list,
                   bool recursive);
    // Cancel of the progress window: the workers stop; what they found so far reaches the document.
    void CancelFindInFiles();
    // Stops every worker and waits for its end (the results so far arrive as after a Cancel).
    void StopGrepThreads();
    // Workers of a run are still going.
    bool GrepRunning() const;
    // The document holds find-in-files results (until a file is opened into it or it is saved), and
    // the find text (escaped as a script string), masks and folders of that run for the caption.
    bool GrepResult() const noexcept { return FGrepResult; }
    const String& GrepFindText() const noexcept { return FGrepFindText; }
    const String& GrepFileMask() const noexcept { return FGrepFileMask; }
    const String& GrepFolder() const noexcept { return FGrepFolder; }
    // Opens a referenced file (a result line, the go-to-file command) at its 1-based line and column in
    // this document's window; from a result document the opened one shows the find highlight.
    void OpenFoundFile(const String& fileName, int32_t line, int32_t column);

    // Opening, saving, auto-save and reload.
    void OpenFile(String fileName, TFileEncoding encoding, const String& modeName, TDateTime fileDate,
                  const String& sourceFileName, const String& undoFileName);
    void InsertFile(const String& fileName, TFileEncoding encoding);
    void LockFile();
    void UnlockFile();
    bool Save(bool bringToFront);
    // Saves as Save does (backups, the clean-ups, the lock), for a caller nobody answers questions for
    // (a plug-in): to the document's own file, or to another name the document then takes. Where Save
    // would ask (a read-only file, a file another program changed, a backup that failed, characters
    // or bytes the encoding loses), nothing is written and the result is false.
    bool SaveUnasked(const String& fileName);
    // A macro's save under a full name, without backups: the document's own file takes Save's turn and
    // its question about a change on disk; another name is written as it is (and taken). False when
    // nothing was written.
    bool SaveNamed(const String& fileName);
    bool SaveAs();
    // The plug-ins' and macros' saving event, the questions about what the encoding would lose, then
    // the clean-ups. False when the user declined: nothing changed, and nothing may be written.
    [[nodiscard]] bool BeforeSave(const String& targetName, TFileEncoding encoding);
    // readers: who may read the file written (the workspace's copies: the user only).
    bool SaveToFile(const String& fileName, TFileEncoding encoding, uint8_t lineEnding, bool asCopy,
                    TFileReaders readers = TFileReaders::AsBefore);
    String SuggestFileName() const;
    bool Reload(const String& fileName, TFileEncoding encoding, const String& modeName);
    void AutoSaveTimerTimer();
    void VMAutoSave();
    void VMFileChanged();
    bool AutoSavePending() const noexcept { return FAutoSavePending; }
    // An edit, undo or redo holds the text (it may stand half changed), or a long run shows its
    // progress window: no save writes the text meanwhile, and an auto-save that comes due is made
    // once the text is free again.
    bool TextHeld() const;

    // Editor events.
    void NotePadCaretMoved();
    void NotePadChange();
    void NotePadChanged();
    void NotePadModifiedChanged();
    void NotePadScroll();
    void NotePadChar(TNotePad& sender, TMessage& message);
    void NotePadImeChar(TNotePad& sender, TMessage& message);
    void NotePadKeyDown(TNotePad& sender, TMessage& message);
    void NotePadEnter(TNotePadEx& pane);
    void NotePadDragDrop(const std::vector<String>& files);
    void NotePadRulerMouseDown(int32_t column);
    void NotePadRulerMouseMove(int32_t column);
    void NotePadColorStringDblClick(uint32_t color, int32_t position, int32_t length);
    // Ctrl+wheel over the form changes the font size; pos in screen pixels. True when handled.
    bool NotePadMouseWheel(bool down, bool ctrl, TPoint pos);

protected:
    void AlignControls(TControl* control, TRect& rect) override;
    void CreateHandle() override;

private:
    friend class TEditorFormInspector; // tests

    void SetupPane(TNotePadEx& pane, bool primary);
    void ApplyWindowLook(TNotePadEx& pane);
    void CreateTabSheet();
    void BringToView();
    void FocusActivePane();
    void RestoreAndForeground(TChildFormServices* window);
    void FinishOpen();
    // After a read that failed: no document is left bound to a file it did not read.
    void ForgetUnreadFile();
    // A form made for a file that was not opened: untitled, and closed as soon as its making returns.
    void DiscardUnopened();
    // What a successful read gives the document: its name, date, encoding, line ending and state.
    void TakeLoadedFile(const String& fileName, TDateTime fileDate, TFileEncoding loaded, bool nullsReplaced,
                        bool undecodable, const String& readName);
    // Redrawing of the window stops for the body and comes back however it ends.
    void InWindowUpdate(const std::function<void()>& body);
    void ClearFileName();
    void DeleteWorkspaceCopies();
    void SetStatusText0(const String& text);
    void PostToWindow(unsigned message, uintptr_t wParam, intptr_t lParam);
    void NotifyPlugins(int32_t event, intptr_t lParam);
    bool MacroWanted(int32_t event) const;
    void RestartTimer(TTimer* timer);
    void MacroTimer(TTimer* timer, int32_t event);
    void SetMode(TModeItem* mode);
    void ReportProgress(const String& caption, const String& message, bool bar, int32_t index, int32_t count);
    void PrepareProgress(const String& title, void (TEditorForm::*cancel)());
    bool ImeComposingInline() const;
    int Ask(const String& text, unsigned flags) const;
    // Save's turn at the document's own file, and its question when the file changed on disk or another
    // save of it is going on; false when the user declined, with no turn held.
    bool TakeSaveTurn(TFileSaveTurn& turn);
    // The backups Save makes before writing; false when one failed and the document is not to be
    // written without it.
    bool MakeBackups();
    // A question of a save; while auto-save runs nobody is asked: the text is noted for the status bar
    // and the answer is No (Cancel for a box without No).
    int AskWhileSaving(const String& text, unsigned flags);
    // The questions before a write to fileName in encoding: characters it cannot hold, bytes that did
    // not decode when the file was read. False when one was answered No.
    bool AgreeToWrite(const String& fileName, TFileEncoding encoding);
    // Whether the document's file changed on disk since the document last read or wrote it, or since the
    // user declined to reload it: its time or its size differs from what the document remembers. False
    // while no time of the file is known.
    bool FileChangedOutside() const;
    void RememberFileSize();
    void AutoSaveDone(bool ok);
    // The text is free again: an auto-save that waited for it is made now, on the text as it stands.
    void TextReleased();
    void MarkSaved();
    // Reads the file into the editor: as a freshly loaded text, or (asEdit) as one undo step that
    // replaces the whole text. False with the message in error when it could not: failed set when the
    // file could not be opened (a warning), clear for a failure of the read (the error box).
    bool LoadInto(const String& fileToRead, int64_t fileSize, bool asEdit, TFileEncoding& encoding, bool& failed,
                  bool& nullsReplaced, bool& undecodable, String& error);
    void RecordLine(const TRecordedKey& key);
    const TOptions& Opts() const;

    TChildFormServices* FChildForm = nullptr; // not owned
    TNotePadEx* FActiveNotePad = nullptr;
    TNotePadEx* FSubNotePad = nullptr;
    TTabSheetEx* FTabSheet = nullptr;
    TSplitter* FSplitter = nullptr;
    TTabSheet* FPreviousPage = nullptr; // not owned
    bool FBusy = false;
    bool FDiscarded = false;
    bool FOpensBehind = false; // made among many opens: its page stays behind (FormCreate)
    bool FDestroyed = false;
    int32_t FWindowRect[4] = {-1, -1, -1, -1};
    int32_t FUntitledNumber = 0;
    String FFileName;
    String FReadFileName;
    String FStatusMessage;
    TFileEncoding FEncoding = feNone;
    TLineEnding FLineEnding = leCRLF;
    TDateTime FFileDate = 0;
    // The file's time when the user declined to reload it (FFileDate is then 0, so that activation asks
    // no more): a save still checks against it, and a save of its own moves it on. 0 otherwise.
    TDateTime FDeclinedDate = 0;
    int64_t FFileSize = -1; // the file's size as last read or written; -1 unknown
    bool FChangeUnread = false; // a change of the file on disk was seen but could not be read
    bool FUndecodable = false; // the file's bytes did not decode cleanly in FEncoding
    uint64_t FWrittenStamp = 0; // the text's stamp when it was last written to the document's own file
    int32_t FInitLine = -1, FInitColumn = -1;
    bool FInitReadOnly = false;
    String FInitModeName, FInitTextFile, FInitUndoFile;
    int32_t FLastAnchorOffset = 0, FLastCaretOffset = 0, FLastSelLength = 0;
    bool FAutoSavePending = false;
    bool FAutoSaving = false;          // an auto-save runs: no question may be asked
    bool FAutoSaveHeld = false;        // the close question is up or was answered No: auto-save writes nothing
    bool FAutoSaveMissed = false;      // an auto-save came while held
    bool FAutoSaveAfterRun = false;    // an auto-save came while the text was held (TextHeld)
    bool FFileCheckAfterRun = false;   // so did the check for changes on disk
    bool FSavingUnasked = false;       // a plug-in's save runs: a question fails the save
    bool FWriteAgreed = false;         // BeforeSave asked about losses: the next SaveToFile asks no more
    String FAutoSaveError;             // why the running auto-save did not write
    bool FAutoSaveFailureShown = false; // reported once until an auto-save succeeds again
    uint32_t FLastStatusTick = 0;
    int FStatusRefreshes = 0;
    TProgressForm* FProgressForm = nullptr;
    // What the user typed on into the progress window of a run their typing began: collected in the
    // run, then typed one character at a time once it is over (each may be a long run of its own).
    String FTypedAhead;
    String FTypeAhead; // still to type, in order
    bool FTypeAheadPosted = false; // VM_TYPEAHEAD waits in the queue
    bool FTypingAhead = false;     // a character of FTypeAhead is being typed
    void PostTypeAhead();
    void VMTypeAhead();
    bool FSearchCancelled = false;
    int32_t FSearchCount = -1;
    TKernelHandle FLockHandle; // the file kept open while the document shows it (LockFile)
    String FAutoSaveFileName;
    std::vector<String> FWorkspaceCopies;
    bool FGrepResult = false;
    String FGrepFindText, FGrepReplaceText, FGrepFileMask, FGrepFolder;
    // The workers of a run and what they share with the form (EditorForm.Grep.cpp).
    struct TGrepRun;
    std::unique_ptr<TGrepRun> FGrep;
    HANDLE RunInFiles(bool replace);
    void GrepResultLine(TGrepThread& sender, const String& line);
    void FindInFilesProgress(const String& fileName, int32_t foundCount, int32_t fileCount, int32_t fileTotal);
    void ReplaceInFilesProgress(const String& fileName, int32_t foundCount, int32_t fileCount, int32_t fileTotal);
    void ReplaceInFilesSaveFile(const String& fileName, const String& text, TFileEncoding encoding);
    void GrepThreadTerminate(TGrepThread& sender);
    // A find's joined results become the document's whole text, unmodified and without undo.
    void ShowGrepResults(TTextBlock text, TKnownLines lines);
    void EndGrepRun();
    TKeystrokeRecorder FRecorder;
    TOleVariant FTag; // unassigned until asked for
    std::unique_ptr<TEditorFormSearch> FSearch; // made at the first search
};

// Some document of the program holds its text (TEditorForm::TextHeld): a long run of it is serving
// messages from its progress reports, and nothing that comes through them may change or save text.
bool AnyTextHeld();
