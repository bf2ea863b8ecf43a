// The window-free rules of find and replace in files: splitting the folder and mask texts, listing the
// files of a folder tree through a small file-system interface, how many workers take which files,
// the lines a result document gets and the summaries of a run.
#pragma once

#include "base/String.h"
#include "engine/text/StringBuffer.h"

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class TGrepPlacement;
class TGrepResults;
struct TKnownLines;

// Workers of one run: min(processors, maxThreads, files), at least 1.
int GrepWorkerCount(int processors, int maxThreads, int files) noexcept;
// The contiguous slices [first, last) of the file list, one per worker in worker order: each holds the
// file count divided by the workers, rounded up, so the last ones may get fewer files or none.
std::vector<std::pair<int, int>> GrepChunks(int files, int workers);

// The line of a folder that does not exist: the folder with its trailing delimiter, ": " and the
// open-failure text.
String MissingFolderLine(StringView folder);
// The whole text of a result document, as a block a text store takes over: the listing's failure lines,
// then each worker's text in worker order. Each line is ended by a line feed; a worker's text holds its
// lines so ended. The block keeps room for typing behind the text. With the run's placement, the texts
// its workers wrote in place stay where they are (TGrepPlacement::Join); up to `threads` threads copy
// the rest. Raises EOutOfMemory for a text past the store's limit. With lines, what the workers noted
// of the text's lines, for the store (TNotePadStrings::LoadText).
TTextBlock JoinGrepResults(const std::vector<String>& listingLines, const std::vector<const TGrepResults*>& results,
                           int threads = 1, TGrepPlacement* placement = nullptr, TKnownLines* lines = nullptr);
// The listing's failure lines as the text before the workers' results.
String GrepResultsHead(const std::vector<String>& listingLines);
// The status summaries ("#,###,##0" counts); stopped: the files in which the regular expression gave
// up, told after the counts when there are any.
String FindInFilesSummary(int found, int files, int stopped = 0);
String ReplaceInFilesSummary(int changed, int files, int stopped = 0);
// The box that names the files a replace left alone because the regular expression gave up in them:
// their lines (the workers' StoppedLines), the first ReplaceStoppedShown of them and the number of
// the others.
inline constexpr size_t ReplaceStoppedShown = 10;
String ReplaceStoppedMessage(const std::vector<String>& lines);

// One entry of a folder as the listing sees it.
struct TGrepEntry {
    String Name;
    bool Directory = false;
    bool System = false;
    // A reparse point: a junction or a symbolic link. A linked folder is never entered.
    bool Link = false;
};

// The file system under the listing; the program's is GrepFileSystem(), tests give tables.
class TGrepFileSystem {
public:
    virtual ~TGrepFileSystem() = default;
    virtual bool FolderExists(const String& folder) = 0;
    // Calls entry for every entry of the folder (path with its trailing delimiter) in the system's
    // order, "." and ".." included where the system lists them; stops when entry returns false.
    virtual void ListFolder(const String& folder, const std::function<bool(const TGrepEntry&)>& entry) = 0;
    // Who the folder is, the same for every path that reaches it; false when it cannot be told.
    virtual bool FolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity) = 0;
    // The same for a folder that the listing of the folder `parent` is (parent's identity) gave as a
    // sub-folder, not a link. On Windows such a folder lies on its parent's volume, and asking for its
    // index alone is quicker than asking for the volume again for every folder of a tree.
    virtual bool SubFolderIdentity(const String& folder, const std::pair<uint64_t, uint64_t>& parent,
                                   std::pair<uint64_t, uint64_t>& identity)
    {
        (void)parent;
        return FolderIdentity(folder, identity);
    }
};
TGrepFileSystem& GrepFileSystem();

// What a listing reports while it runs.
struct TGrepListingEvents {
    // Asked before each entry: true stops the listing.
    std::function<bool()> Stopped;
    // Asked before each entry with the number of files listed so far.
    std::function<void(int listed)> Progress;
    // A folder of the folder text that does not exist.
    std::function<void(const String& folder)> MissingFolder;
};

// The listing of one run: each folder tree entered at most once.
class TGrepListing {
public:
    TGrepListing(TGrepFileSystem& fileSystem, TGrepListingEvents events)
        : FFileSystem(fileSystem), FEvents(std::move(events))
    {
    }
    // Appends to list the files of folder whose names match one of masks (tested in order, blanks kept):
    // the folder's own files first, in the system's order, then with recursive each sub-folder in turn,
    // depth first. System files are left out; linked folders and folders already listed in this run are not
    // entered, so a listing stays in its tree and ends on a link loop.
    void ListFiles(const String& folder, const std::vector<String>& masks, std::vector<String>& list,
                   bool recursive);

private:
    // ListFiles below the existence test; identity: the folder's, null when it cannot be told.
    void ListTree(const String& folder, const std::pair<uint64_t, uint64_t>* identity,
                  const std::vector<String>& masks, std::vector<String>& list, bool recursive);
    bool Stopped();
    TGrepFileSystem& FFileSystem;
    TGrepListingEvents FEvents;
    std::set<std::pair<uint64_t, uint64_t>> FVisited;
};
