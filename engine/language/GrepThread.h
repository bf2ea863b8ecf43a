// TGrepThread: the background worker of find in files and replace in files, over its slice of the files.
#pragma once

#include "FuzzyOptions.h"
#include "GrepReadAhead.h"
#include "GrepResults.h"

#include "engine/text/FileEncoding.h"

#include "base/String.h"

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TCustomOnigRegEx;
class TGrepOwner;
class TSearch;

// The line reported for a file that cannot be read.
extern const StringView GrepOpenFailedText;
// The start of the line that ends a worker's results when it failed; the error and " ***" follow.
extern const StringView GrepWorkerFailedText;
// The text of the line reported for a file whose regular-expression search gave up under the engine's
// step limit (RegExEngine.h), after the file's name and the line where the search stopped: a find
// knows nothing of the file from that line on, a replace leaves the whole file as it was.
extern const StringView GrepFindStoppedText;
extern const StringView GrepReplaceStoppedText;

class TGrepThread {
public:
    // Made on the UI thread: the engine and the searcher are created and set up here. results are the
    // form's: the worker appends each result line to them with an LF after it, and the form reads them
    // once the worker has ended. replaceStrict replaces in place, so that later matches see earlier
    // replacements, instead of in one pass over the text as read.
    TGrepThread(TGrepOwner& ownerForm, const String& searchText, const String& maskText, const String& dirText,
                bool matchCase, bool recursive, bool regEx, bool wholeWord, bool fileNamesOnly, bool fuzzy,
                const TFuzzyOptions& fuzzyOptions, TFileEncoding encoding, bool replace, const String& replaceText,
                bool replaceStrict, TGrepResults& results);
    // Stops the worker and waits for it. A worker may be waiting in a synchronised call at that
    // moment, so the owner keeps serving its Synchronize queue until the worker has ended (Finished).
    ~TGrepThread();
    TGrepThread(const TGrepThread&) = delete;
    TGrepThread& operator=(const TGrepThread&) = delete;

    // Filled before Start.
    std::vector<String> FileList;
    // Set before Start when the run's results share one block (find only): the worker reports to it
    // after its first files and writes on in its room; PlacementIndex is its place in worker order.
    TGrepPlacement* Placement = nullptr; // not owned
    int PlacementIndex = 0;

    // Each runs on the UI thread, only while the worker is not terminated: OnResult and OnProgress are
    // queued (the worker never waits for the window), the others synchronised. OnResult gets the
    // worker's first lines, as many as SetPreviewLines allows (all by default) until EndPreview.
    std::function<void(TGrepThread& sender, const String& line)> OnResult;
    std::function<void(TGrepThread& sender, const String& fileName, const String& newText, TFileEncoding encoding)>
        OnReplaced;
    // A replace matched in a file whose bytes did not decode cleanly in its encoding: the file is left
    // as it is (written back, the bytes would become the characters shown for them) and not counted.
    std::function<void(TGrepThread& sender, const String& fileName)> OnUndecodable;
    std::function<void(TGrepThread& sender, const String& fileName, int32_t foundCount, int32_t fileCount,
                       int32_t totalCount)>
        OnProgress;
    // After the last file (or the stop), on the UI thread, whether or not the worker was terminated.
    std::function<void(TGrepThread& sender)> OnTerminate;

    // Before Start: how many lines at most go to OnResult.
    void SetPreviewLines(int lines) noexcept { FPreviewLeft = lines; }
    // From OnResult: no more lines to it.
    void EndPreview() noexcept { FPreviewLeft = 0; }

    void Start();
    // The worker notices it before the next file and, within a file, at the next match.
    void Terminate() noexcept { FTerminated = true; }
    bool Terminated() const noexcept { return FTerminated; }
    // Waits until the worker has ended (it must not be called from inside its events).
    void WaitFor();
    bool Finished() const noexcept { return FFinished; }
    // Why the worker stopped before its last file (also its last result line); empty when it did not.
    const String& Error() const noexcept { return FError; }
    // The lines reported for the files whose regular-expression search gave up (also among the
    // results), in list order; read once the worker has ended.
    const std::vector<String>& StoppedLines() const noexcept { return FStoppedLines; }

    // The worker's body; Start runs it on the worker's thread (tests may call it directly).
    void Execute();
    // One file of the list, as read by ReadGrepFile.
    void FindInFile(const String& fileName, TGrepFileRead file);
    void ReplaceInFile(const String& fileName, TGrepFileRead file);
    void ReplaceInFileStrict(const String& fileName, TGrepFileRead file);

private:
    void ExecuteFiles(uint32_t interval, int fileTotal);
    // A regular expression searches p from now on; false when it did not compile (nothing can be found).
    bool SetSubject(const char16_t* p);
    // The next match in p[0, n) at or after the 0-based unit from: its 0-based start and its length in
    // units. allowEmpty: whether an empty regular-expression match at from counts.
    bool FindNext(const char16_t* p, int n, int from, bool allowEmpty, int& start, int& length);
    // counted: the line is one of a find's results (the form's count takes it).
    void AddResult(const String& line, bool counted = true);
    // After FindNext found nothing: whether the regular expression gave up rather than found no more.
    bool SearchStopped() const;
    // The line of a file whose search gave up at the search from `at` on; lineFeedsBefore: the line
    // feeds of the file's text before `at`, end: the text's end.
    void ReportStopped(const String& fileName, int lineFeedsBefore, const char16_t* at, const char16_t* end);
    // The line [lineStart, end) of FResults was just appended: ends it and shows it in the preview.
    // width: the line's width by the results' ASCII widths (TGrepResults::Width).
    void ResultAppended(size_t lineStart, int64_t width);
    void Report(const String& fileName, const String& newText, TFileEncoding encoding);
    void ReportUndecodable(const String& fileName);
    void Sync(const std::function<void()>& call);
    void QueueCall(std::function<void()> call);

    TGrepOwner& FOwnerForm;
    String FSearchText, FMaskText, FDirText;
    bool FMatchCase, FRecursive, FRegEx, FWholeWord, FFileNamesOnly, FFuzzy;
    TFuzzyOptions FFuzzyOptions;
    TFileEncoding FEncoding;
    bool FReplace;
    String FReplaceText;
    bool FReplaceStrict;
    TGrepResults& FResults; // not owned
    int32_t FFoundInFile = 0; // result lines not yet added to the form's count

    std::unique_ptr<TCustomOnigRegEx> FRegexEngine;
    std::unique_ptr<TSearch> FSearcher;
    std::atomic<int> FPreviewLeft{INT_MAX};
    bool FQueued = false; // a call was queued: the worker's end waits until it has run
    String FReplacedFile, FReplacedText;
    TFileEncoding FReplacedEncoding = feNone;

    String FError;
    std::vector<String> FStoppedLines;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::thread FThread;
};
