// The document form's find and replace in files: listing the files, starting the workers over slices
// of the list, the live preview, the progress window, saving replaced files with their backups, and
// the join of the results when the last worker ends.
#include "app/document/GrepRun.h"

#include "base/QuotedList.h"

#include "app/document/ChildFormServices.h"
#include "app/document/MainServices.h"
#include "app/document/NotePadFindPane.h"
#include "app/document/DocumentFiles.h"
#include "app/document/DocumentTexts.h"
#include "app/document/GrepRules.h"
#include "app/document/ProgressTexts.h"
#include "app/common/FileHelpers.h"
#include "app/common/ShellTexts.h"
#include "app/common/TextHelpers.h"
#include "app/settings/ProgramSettings.h"
#include "app/shell/MainState.h"
#include "app/shell/ProgressForm.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Format.h"
#include "base/Path.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/SaveTextFile.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/ProgressBar.h"
#include "framework/Label.h"
#include "framework/Thread.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <new>
#include <thread>

// <windows.h> maps FindText to the find dialog function; here it is the find text setting.
#undef FindText
#undef ReplaceText

namespace {

constexpr uint32_t ListingReportInterval = 500; // ms

TFileEncoding FilesEncoding(uint8_t value)
{
    // A value no encoding has (a damaged settings file, a script) reads as automatic detection.
    return value < FileEncodingCount ? static_cast<TFileEncoding>(value) : feNone;
}

int Processors()
{
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return static_cast<int>(std::max<DWORD>(info.dwNumberOfProcessors, 1));
}

// Waits for a worker's end while serving the calls it makes onto the UI thread, so that a worker
// waiting in one of them cannot dead-lock the wait.
void WaitServing(TGrepThread& worker)
{
    while (!worker.Finished()) {
        if (!CheckSynchronize())
            ::Sleep(1);
    }
    worker.WaitFor();
}

} // namespace

TEditorForm::TGrepRun::~TGrepRun()
{
    for (const auto& worker : Workers) {
        worker->Terminate();
        if (Started)
            WaitServing(*worker);
    }
    Workers.clear();
    if (Done)
        ::SetEvent(Done.Get());
}

HANDLE TEditorForm::FindInFiles() { return RunInFiles(false); }

HANDLE TEditorForm::ReplaceInFiles() { return RunInFiles(true); }

bool TEditorForm::GrepRunning() const
{
    if (!FGrep)
        return false;
    std::lock_guard guard(FGrep->Lock);
    return !FGrep->Threads.empty();
}

HANDLE TEditorForm::RunInFiles(bool replace)
{
    TMainState& state = Search().SearchState();
    TSearchSettings& o = state.Settings.Search;
    bool regEx = false;
    const String pattern = Search().Search().PrepareFilesPattern(regEx);
    if (o.FindText.empty() || o.FindMaskText.empty())
        return nullptr;
    // The results take the document's whole text: unsaved text is saved first or given up knowingly.
    if (!replace && NotePad->Modified()) {
        const String name = FFileName.empty() ? GetUntitledName() : ExtractFileName(FFileName);
        const int answer = AnswerOrCancel(Ask(Format(DocumentTexts::SaveChanges, {name}), MB_YESNOCANCEL | MB_ICONWARNING));
        if (answer == IDCANCEL || (answer == IDYES && !Save(false)))
            return nullptr;
    }
    // An earlier run of this document ends first; its workers go.
    StopGrepThreads();
    FGrep = std::make_unique<TGrepRun>();
    TGrepRun& run = *FGrep;
    run.Find = !replace;
    if (!replace) {
        for (TNotePadEx* pane : {NotePad, FSubNotePad})
            if (pane)
                pane->SetFileNameLinks(true);
        NotePad->SetSelStart(0);
        NotePad->SetSelLength(0);
        FGrepResult = true;
        FGrepFindText = EscapeScriptString(o.FindText);
        FGrepReplaceText.clear();
        FGrepFileMask = o.FindMaskText;
        FGrepFolder = o.FindDirText;
    }
    PrepareProgress(SearchTitle(replace), &TEditorForm::CancelFindInFiles);
    FProgressForm->ProgressBar->SetVisible(true);
    run.Stop = false;
    SetLastTick(DocumentUi().TickCount());

    std::vector<String> files;
    {
        const std::vector<String> masks = SplitQuotedList(o.FindMaskText, u';');
        TGrepListingEvents events;
        events.Stopped = [this] { return FGrep && FGrep->Stop; };
        events.Progress = [this](int listed) {
            const uint32_t now = DocumentUi().TickCount();
            if (now - LastTick() <= ListingReportInterval)
                return;
            SetLastTick(now);
            if (FProgressForm)
                ReportProgress(FProgressForm->Caption() + u": " + DocumentTexts::CountingFiles,
                               Format(DocumentTexts::SearchFound, {FormatCount(listed)}), false, 0, 0);
        };
        events.MissingFolder = [this](const String& folder) {
            if (!NotePad->FileNameLinks())
                return;
            const String line = MissingFolderLine(folder);
            NotePad->SetSelText(line + u"\n");
            if (FGrep)
                FGrep->ListingLines.push_back(line);
        };
        TGrepListing listing(GrepFileSystem(), std::move(events));
        for (const String& folder : SplitQuotedList(o.FindDirText, u'|')) {
            listing.ListFiles(folder, masks, files, o.FindRecursive);
            if (!FGrep || FGrep->Stop)
                break;
        }
    }
    if (FGrep.get() != &run) // the form went while the listing processed messages
        return nullptr;
    ResetCounts();
    SetLastTick(DocumentUi().TickCount());
    TotalCount = static_cast<int32_t>(files.size());
    if (run.Stop || files.empty()) {
        // The failure lines of missing folders are the whole result, put in as the workers' results
        // are: a result document that nobody changed asks nothing when it closes.
        if (run.Find && !run.ListingLines.empty())
            ShowGrepResults(JoinGrepResults(run.ListingLines, {}), TKnownLines());
        HideProgress();
        run.Stop = false;
        const String summary =
            replace ? ReplaceInFilesSummary(FoundCount(), TotalCount) : FindInFilesSummary(FoundCount(), TotalCount);
        SetStatusMessage(summary);
        return nullptr;
    }

    const int fileCount = static_cast<int>(files.size());
    const int workers = GrepWorkerCount(Processors(), state.Settings.MaxThreads, fileCount);
    const TFileEncoding encoding = FilesEncoding(state.FindInFilesEncoding);
    // The workers measure each result line with the view's widths of ASCII as they write it, so that
    // the joined results are laid out without being read again (TNotePadStrings::LoadText).
    std::array<int16_t, 95> asciiWidths{};
    const bool widthsKnown = !replace && NotePad->Strings().PlainAsciiWidths(asciiWidths);
    if (!replace)
        run.Placement = std::make_unique<TGrepPlacement>(workers, GrepResultsHead(run.ListingLines));
    int index = 0;
    for (const auto& [first, last] : GrepChunks(fileCount, workers)) {
        // Every worker writes to results of its own, a replacing one too: the line of its failure may
        // come while another worker writes its own.
        run.Results.push_back(std::make_unique<TGrepResults>());
        TGrepResults* results = run.Results.back().get();
        if (widthsKnown)
            results->SetAsciiWidths(asciiWidths);
        auto worker = std::make_unique<TGrepThread>(
            *this, pattern, o.FindMaskText, o.FindDirText, o.FindMatchCase, o.FindRecursive, regEx,
            o.FindWholeWord, replace ? false : o.FindFileNamesOnly, o.FindFuzzy, o.FindFuzzyOptions, encoding, replace,
            replace ? o.ReplaceText : String(), o.ReplaceStrict, *results);
        worker->OnTerminate = [this](TGrepThread& sender) { GrepThreadTerminate(sender); };
        if (replace) {
            worker->OnReplaced = [this](TGrepThread&, const String& fileName, const String& text,
                                        TFileEncoding fileEncoding) {
                ReplaceInFilesSaveFile(fileName, text, fileEncoding);
            };
            worker->OnUndecodable = [](TGrepThread&, const String& fileName) {
                if (DocumentUi().MessageBox)
                    DocumentUi().MessageBox(Format(DocumentTexts::ReplaceWouldLoseBytes, {fileName}),
                                            MB_OK | MB_ICONWARNING);
            };
            worker->OnProgress = [this](TGrepThread&, const String& fileName, int32_t found, int32_t done,
                                        int32_t total) { ReplaceInFilesProgress(fileName, found, done, total); };
        } else {
            if (index == 0) {
                worker->OnResult = [this](TGrepThread& sender, const String& line) { GrepResultLine(sender, line); };
                // No more lines than the window can show: the rest come with the joined results.
                worker->SetPreviewLines(std::max(NotePad->VisibleRows, 0) + 1);
            }
            worker->OnProgress = [this](TGrepThread&, const String& fileName, int32_t found, int32_t done,
                                        int32_t total) { FindInFilesProgress(fileName, found, done, total); };
        }
        worker->FileList.assign(files.begin() + first, files.begin() + last);
        // The first worker feeds the preview and waits for the window at each line: the others go on.
        if (index == 0 && run.Placement)
            run.Placement->SizeFromOthers(0, last - first);
        worker->Placement = run.Placement.get();
        worker->PlacementIndex = index;
        {
            std::lock_guard guard(run.Lock);
            run.Threads.push_back(worker.get());
        }
        run.Workers.push_back(std::move(worker));
        ++index;
    }
    files.clear();
    files.shrink_to_fit();

    run.Done.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE handle = nullptr;
    if (run.Done)
        ::DuplicateHandle(::GetCurrentProcess(), run.Done.Get(), ::GetCurrentProcess(), &handle, 0, FALSE,
                          DUPLICATE_SAME_ACCESS);
    // The workers start before the first report, which shows the progress window: showing it takes a
    // while. A Cancel processed in the report stops them as it stops them later on, and the end of the
    // last one still finishes the run.
    run.Started = true;
    for (const auto& worker : run.Workers)
        worker->Start();
    UpdateChildActions();
    if (replace)
        ReplaceInFilesProgress(String(), 0, 0, TotalCount);
    else
        FindInFilesProgress(String(), 0, 0, TotalCount);
    return handle;
}

void TEditorForm::ListFiles(const String& folder, const std::vector<String>& masks, std::vector<String>& list,
                            bool recursive)
{
    TGrepListingEvents events;
    events.Stopped = [this] { return FGrep && FGrep->Stop; };
    events.MissingFolder = [this](const String& missing) {
        if (NotePad->FileNameLinks())
            NotePad->SetSelText(MissingFolderLine(missing) + u"\n");
    };
    TGrepListing(GrepFileSystem(), std::move(events)).ListFiles(folder, masks, list, recursive);
}

void TEditorForm::GrepResultLine(TGrepThread& sender, const String& line)
{
    if (!FGrep || FGrep->Ending)
        return;
    // Lines are shown only while the window is not full: the rest arrive with the joined list.
    if (NotePad->VisibleRows >= NotePad->Strings().GetCount())
        NotePad->SetSelText(line + u"\n");
    else
        sender.EndPreview();
}

void TEditorForm::FindInFilesProgress(const String& fileName, int32_t foundCount, int32_t fileCount,
                                      int32_t fileTotal)
{
    (void)fileName;
    if (!FProgressForm || !FGrep || FGrep->Ending)
        return;
    const String caption = SearchCaption(FProgressForm->Caption(), Search().SearchState().Settings.Search.FindText);
    ReportProgress(caption,
                   Format(DocumentTexts::SearchFound, {FormatCount(foundCount)}) +
                       Format(DocumentTexts::FilesSearched, {FormatCount(fileCount), FormatCount(fileTotal)}),
                   true, fileCount, fileTotal);
}

void TEditorForm::ReplaceInFilesProgress(const String& fileName, int32_t foundCount, int32_t fileCount,
                                         int32_t fileTotal)
{
    if (!FProgressForm || !FGrep || FGrep->Ending)
        return;
    ReportProgress(FProgressForm->Caption() + u": " + fileName,
                   Format(DocumentTexts::SearchFound, {FormatCount(foundCount)}) +
                       Format(DocumentTexts::FilesSearched, {FormatCount(fileCount), FormatCount(fileTotal)}),
                   true, fileCount, fileTotal);
}

void TEditorForm::ReplaceInFilesSaveFile(const String& fileName, const String& text, TFileEncoding encoding)
{
    const auto warn = [](const char16_t* message, const String& name) {
        if (DocumentUi().MessageBox)
            DocumentUi().MessageBox(Format(message, {name}), MB_OK | MB_ICONWARNING);
    };
    // A replacement the file's encoding cannot hold would be written as other characters: the file
    // stays as it is.
    if (EncodingCanLoseCharacters(encoding) && LosesCharacters(text, encoding)) {
        warn(DocumentTexts::ReplaceWouldLoseCharacters, fileName);
        return;
    }
    if (Search().SearchState().Settings.Search.ReplaceBackup &&
        !CopyFileTo(fileName, MakeBackupName(fileName), true)) {
        warn(DocumentTexts::FileAccessFailed, fileName);
        return;
    }
    const auto save = [&] { return DocumentUi().SaveReplacedFile(fileName, text, encoding); };
    bool saved = save();
    if (!saved) {
        const int attributes = FileGetAttr(fileName);
        if (attributes != -1 && !(attributes & faReadOnly)) {
            FileSetAttr(fileName, 0);
            saved = save();
            // The attributes come back whether or not the second save went through.
            if (attributes != 0)
                FileSetAttr(fileName, attributes);
        }
    }
    if (!saved)
        warn(DocumentTexts::FileAccessFailed, fileName);
}

void TEditorForm::GrepThreadTerminate(TGrepThread& sender)
{
    if (!FGrep)
        return;
    TGrepRun& run = *FGrep;
    // A replace has no results to show a worker's failure in, and the files after it stay as they were.
    if (!run.Find && !run.Ending && !sender.Error().empty() && DocumentUi().MessageBox)
        DocumentUi().MessageBox(String(GrepWorkerFailedText) + sender.Error() + u" ***", MB_OK | MB_ICONWARNING);
    {
        std::lock_guard guard(run.Lock);
        std::erase(run.Threads, &sender);
        if (!run.Threads.empty())
            return;
    }
    if (run.Ending) {
        if (run.Done)
            ::SetEvent(run.Done.Get());
        return;
    }
    const bool find = run.Find;
    // The files in which the regular expression gave up, in list order: every worker has ended.
    std::vector<String> stopped;
    for (const auto& worker : run.Workers)
        stopped.insert(stopped.end(), worker->StoppedLines().begin(), worker->StoppedLines().end());
    String summary;
    try {
        if (run.Find) {
            std::vector<const TGrepResults*> results;
            for (const auto& list : run.Results)
                results.push_back(list.get());
            TKnownLines lines;
            TTextBlock text = JoinGrepResults(run.ListingLines, results, Processors(), run.Placement.get(), &lines);
            results.clear();
            run.Results.clear();
            run.Placement.reset();
            ShowGrepResults(std::move(text), std::move(lines));
            summary = FindInFilesSummary(FoundCount(), TotalCount, static_cast<int>(stopped.size()));
        } else {
            summary = ReplaceInFilesSummary(FoundCount(), TotalCount, static_cast<int>(stopped.size()));
        }
    } catch (const std::bad_alloc&) {
        run.Results.clear();
        run.Placement.reset();
        if (DocumentUi().MessageBox)
            DocumentUi().MessageBox(DocumentTexts::OutOfMemory, MB_OK | MB_ICONWARNING);
        HideProgress();
        EndGrepRun();
        return;
    } catch (...) {
        HideProgress();
        EndGrepRun();
        throw;
    }
    HideProgress();
    EndGrepRun();
    // A replace has no results to show them in: the files it left alone are named in a box, before
    // the summary, which would otherwise end while the box is up.
    if (!find && !stopped.empty() && DocumentUi().MessageBox)
        DocumentUi().MessageBox(ReplaceStoppedMessage(stopped), MB_OK | MB_ICONWARNING);
    SetStatusMessage(summary);
    UpdateChildActions();
}

void TEditorForm::ShowGrepResults(TTextBlock text, TKnownLines lines)
{
    // The joined block moves into the store: results of hundreds of megabytes are not copied again,
    // nor read again for their lines, which the workers noted as they wrote them.
    NotePad->Strings().LoadText(std::move(text), std::move(lines));
    NotePad->SetSelStart(0); // forgets the caret's remembered column, as SetText does
    NotePad->ClearUndo();
    NotePad->SetModified(false);
}

void TEditorForm::EndGrepRun()
{
    if (!FGrep)
        return;
    FGrep->Stop = false;
    if (FGrep->Done)
        ::SetEvent(FGrep->Done.Get());
}

void TEditorForm::CancelFindInFiles()
{
    if (!FGrep)
        return;
    FGrep->Stop = true;
    // Cancel comes from inside a worker's progress report, so nothing is waited for here: each worker
    // stops at its next file or match, and the last one's end puts the results so far in.
    std::lock_guard guard(FGrep->Lock);
    for (TGrepThread* worker : FGrep->Threads)
        worker->Terminate();
}

void TEditorForm::StopGrepThreads()
{
    if (!FGrep || !FGrep->Started)
        return;
    std::vector<TGrepThread*> workers;
    {
        std::lock_guard guard(FGrep->Lock);
        workers = FGrep->Threads;
    }
    // The last first, as each ends its end event runs and the last one's puts the results in.
    for (auto it = workers.rbegin(); it != workers.rend(); ++it) {
        (*it)->Terminate();
        WaitServing(**it);
    }
}

void TEditorForm::OpenFoundFile(const String& fileName, int32_t line, int32_t column)
{
    if (!Main)
        return;
    // A result names a file as it was at the search: one deleted or renamed since is said so, as the
    // other ways of opening a file say it, rather than the click doing nothing.
    if (!FileExistsSafe(fileName)) {
        DocumentUi().MessageBox(FormatMessageText(ShellTexts::PathNotFoundWithPath, fileName), MB_OK | MB_ICONWARNING);
        return;
    }
    TEditorForm* opened = Main->OpenFile(FChildForm, fileName, feNone, line, column, false, {}, 0, {}, {}, true);
    if (!opened || !NotePad->FileNameLinks())
        return;
    // From a result document: the opened document's primary pane shows what was searched for.
    FindState().FindHighlightText = Search().SearchState().Settings.Search.FindText;
    TNotePadFindPane(*opened->NotePad).SetSearchHighlight(Search().Search().HighlightSet());
}
