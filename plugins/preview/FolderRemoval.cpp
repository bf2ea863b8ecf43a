// Removing a folder with everything in it, in a bounded number of steps whatever the folder holds.
#include "plugins/preview/FolderRemoval.h"

#include "base/FileSystem.h"
#include "base/Path.h"

#include <utility>
#include <vector>

namespace vistel {

namespace {

constexpr int MaxDepth = 64;

bool RemoveTree(const String& folder, int depth)
{
    if (depth > MaxDepth)
        return false;
    const String prefix = IncludeTrailingPathDelimiter(folder);
    // The names first, with the listing closed again: an open listing keeps a folder from going.
    std::vector<std::pair<String, int>> entries;
    {
        TSearchRec rec;
        for (int found = FindFirst(prefix + u"*", faAnyFile, rec); found == FindResult::Found; found = FindNext(rec))
            if (rec.Name != u"." && rec.Name != u"..")
                entries.emplace_back(rec.Name, rec.Attr);
    }
    for (const auto& [name, attr] : entries) {
        const String path = prefix + name;
        if (attr & faSymLink) {
            // The link alone: a file link or a POSIX link goes as a file, a Windows folder link as a folder.
            if (!RemoveFile(path))
                (void)RemoveDir(path);
        } else if (attr & faDirectory) {
            (void)RemoveTree(path, depth + 1);
        } else {
            if (attr & faReadOnly)
                (void)FileSetAttr(path, attr & ~faReadOnly);
            (void)RemoveFile(path);
        }
    }
    // What could not go keeps the folder, and the answer says so.
    return RemoveDir(folder);
}

} // namespace

bool RemoveFolderTree(const String& folder) { return !folder.empty() && RemoveTree(ExcludeTrailingPathDelimiter(folder), 0); }

} // namespace vistel
