// Find and replace in files: splitting, listing, chunks, result lines and summaries.
#include "app/document/GrepRules.h"

#include "app/document/DocumentTexts.h"
#include "app/document/ProgressTexts.h"
#include "base/FileMask.h"
#include "base/Format.h"
#include "base/Path.h"
#include "engine/language/GrepThread.h"

#include "engine/language/GrepResults.h"

#include <algorithm>

// Lists the files of folder trees, shares them out among workers and builds the texts that tell
// the outcome. TGrepListing::ListFiles tests the folder it is given, and ListTree then walks down
// from there. Both work on one set of visited folder identities, so one listing object has to
// serve all folders of a run if none is to be listed twice. GrepWorkerCount gives at least 1,
// which GrepChunks needs to return any slices. JoinGrepResults puts the listing's failure lines
// before the workers' texts.
int GrepWorkerCount(int processors, int maxThreads, int files) noexcept
{
    // With 8 processors, a limit of 4 and 3 files this gives 3. A zero or negative value in any of
    // the three still ends as one worker.
    const int w = std::min({processors, maxThreads, files});
    return w < 2 ? 1 : w;
}

std::vector<std::pair<int, int>> GrepChunks(int files, int workers)
{
    std::vector<std::pair<int, int>> chunks;
    if (workers < 1)
        return chunks;
    // 10 files for 4 workers give a chunk of 3 and the slices [0,3), [3,6), [6,9), [9,10). With 5
    // files the chunk is 2, and the limit to files below makes the last slice the empty [5,5)
    // instead of letting it run past the list.
    const int chunk = (files + workers - 1) / workers;
    for (int i = 0; i < workers; ++i) {
        const int first = std::min(chunk * i, files);
        chunks.emplace_back(first, std::min(chunk * (i + 1), files));
    }
    return chunks;
}

String MissingFolderLine(StringView folder)
{
    return IncludeTrailingPathDelimiter(folder) + u": " + String(GrepOpenFailedText);
}

TTextBlock JoinGrepResults(const std::vector<String>& listingLines, const std::vector<const TGrepResults*>& results,
                           int threads, TGrepPlacement* placement, TKnownLines* lines)
{
    // A placement got its head text when it was constructed, as the temporary one below does, so
    // listingLines is not read on this path.
    if (placement)
        return placement->Join(results, threads, lines);
    return TGrepPlacement(0, GrepResultsHead(listingLines)).Join(results, threads, lines);
}

String GrepResultsHead(const std::vector<String>& listingLines)
{
    String head;
    for (const String& line : listingLines)
        (head += line) += u'\n';
    return head;
}

String FindInFilesSummary(int found, int files, int stopped)
{
    String text = Format(DocumentTexts::FindInFilesSummary, {FormatCount(found), FormatCount(files)});
    if (stopped > 0)
        text += Format(DocumentTexts::FindInFilesStopped, {FormatCount(stopped)});
    return text;
}

String ReplaceInFilesSummary(int changed, int files, int stopped)
{
    String text = Format(DocumentTexts::ReplaceInFilesSummary, {FormatCount(changed), FormatCount(files)});
    if (stopped > 0)
        text += Format(DocumentTexts::ReplaceInFilesStopped, {FormatCount(stopped)});
    return text;
}

String ReplaceStoppedMessage(const std::vector<String>& lines)
{
    // A box holds a few lines: a pattern that gives up in every file of a large tree must not make one
    // taller than the screen.
    String list;
    // With 12 lines the first ten are listed and the line added below counts the other 2.
    for (size_t i = 0; i < lines.size() && i < ReplaceStoppedShown; ++i)
        list += (i ? u"\r\n" : u"") + lines[i];
    if (lines.size() > ReplaceStoppedShown)
        list += u"\r\n" + Format(DocumentTexts::MoreFiles, {FormatCount(static_cast<int>(lines.size() - ReplaceStoppedShown))});
    return Format(DocumentTexts::ReplaceStoppedFiles, {list});
}

// An unset callback means that the listing runs to its end.
bool TGrepListing::Stopped() { return FEvents.Stopped && FEvents.Stopped(); }

void TGrepListing::ListFiles(const String& folder, const std::vector<String>& masks, std::vector<String>& list,
                             bool recursive)
{
    // Only the folder passed in is tested and reported as missing; ListTree goes into sub-folders
    // without coming back here.
    if (!FFileSystem.FolderExists(folder)) {
        if (FEvents.MissingFolder)
            FEvents.MissingFolder(folder);
        return;
    }
    std::pair<uint64_t, uint64_t> identity;
    const bool known = FFileSystem.FolderIdentity(folder, identity);
    ListTree(folder, known ? &identity : nullptr, masks, list, recursive);
}

void TGrepListing::ListTree(const String& folder, const std::pair<uint64_t, uint64_t>* identity,
                            const std::vector<String>& masks, std::vector<String>& list, bool recursive)
{
    // A folder reached a second time in this run (a link loop, a folder named twice) adds nothing.
    if (identity && !FVisited.insert(*identity).second)
        return;
    const String path = IncludeTrailingPathDelimiter(folder);
    std::vector<String> subFolders;
    // Sub-folders are only gathered during the listing and entered after it, which puts the
    // folder's own files first and leaves no enumeration open while descending.
    FFileSystem.ListFolder(path, [&](const TGrepEntry& entry) {
        if (Stopped())
            return false;
        if (FEvents.Progress)
            FEvents.Progress(static_cast<int>(list.size()));
        if (!entry.Directory && !entry.System) {
            for (const String& mask : masks)
                if (MatchesFileSpec(entry.Name, mask, PMSF_DONT_STRIP_SPACES)) {
                    list.push_back(path + entry.Name);
                    // A file is added once even if several masks match it, as a.txt does for both
                    // a* and *.txt.
                    break;
                }
        }
        if (recursive && entry.Directory && !entry.Link && entry.Name != u"." && entry.Name != u"..")
            subFolders.push_back(path + entry.Name);
        return true;
    });
    // A sub-folder came from the listing: it is not asked whether it exists (one that went meanwhile
    // lists nothing).
    for (const String& sub : subFolders) {
        // Returning false from the callback ends just the one folder's listing, so the stop has to
        // be asked again here to unwind the recursion.
        if (Stopped())
            return;
        std::pair<uint64_t, uint64_t> subIdentity;
        // The short query needs the parent's identity; where that is unknown, the full one is
        // made.
        const bool known = identity ? FFileSystem.SubFolderIdentity(sub, *identity, subIdentity)
                                    : FFileSystem.FolderIdentity(sub, subIdentity);
        ListTree(sub, known ? &subIdentity : nullptr, masks, list, recursive);
    }
}
