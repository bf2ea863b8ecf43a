// A folder tree measured or removed in a bounded number of steps whatever it holds: links are never
// followed, and the walk stops 64 levels down.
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

uintmax_t TreeSize(const String& folder, int depth)
{
    if (depth > MaxDepth)
        return 0;
    const String prefix = IncludeTrailingPathDelimiter(folder);
    uintmax_t size = 0;
    TSearchRec rec;
    for (int found = FindFirst(prefix + u"*", faAnyFile, rec); found == FindResult::Found; found = FindNext(rec)) {
        if (rec.Name == u"." || rec.Name == u".." || (rec.Attr & faSymLink))
            continue; // a link may lead back up the tree (Wine lists a link to a folder as a folder too)
        if (rec.Attr & faDirectory)
            size += TreeSize(prefix + rec.Name, depth + 1);
        else if (rec.Size > 0)
            size += static_cast<uintmax_t>(rec.Size);
    }
    return size;
}

} // namespace

uintmax_t FolderTreeSize(const String& folder)
{
    return folder.empty() ? 0 : TreeSize(ExcludeTrailingPathDelimiter(folder), 0);
}

bool RemoveFolderTree(const String& folder) { return !folder.empty() && RemoveTree(ExcludeTrailingPathDelimiter(folder), 0); }

} // namespace vistel
