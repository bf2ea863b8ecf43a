// A folder's entries elsewhere, through the runtime's listing; its identity: its device and inode
// numbers.
#include "app/document/GrepRules.h"

#include "base/FileSystem.h"

#include <sys/stat.h>

void GrepListFolder(const String& path, const std::function<bool(const TGrepEntry&)>& entry)
{
    TSearchRec rec;
    if (FindFirst(path + u"*", faAnyFile | faSymLink, rec) != FindResult::Found)
        return;
    do {
        TGrepEntry e;
        e.Name = rec.Name;
        e.Directory = (rec.Attr & faDirectory) != 0;
        e.System = (rec.Attr & faSysFile) != 0;
        e.Link = (rec.Attr & faSymLink) != 0;
        if (!entry(e))
            break;
    } while (FindNext(rec) == FindResult::Found);
}

bool GrepFolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity)
{
    struct stat st{};
    if (::stat(StringToUtf8(folder).c_str(), &st) != 0)
        return false;
    identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
}

// A sub-folder may be another file system's mount point here: it is asked for its device too.
bool GrepSubFolderIdentity(const String& folder, const std::pair<uint64_t, uint64_t>&,
                           std::pair<uint64_t, uint64_t>& identity)
{
    return GrepFolderIdentity(folder, identity);
}
