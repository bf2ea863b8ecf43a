// The program's file system under the find-in-files listing: the runtime's folder listing, the
// system's own folder test and, per system, a folder's identity.
#include "app/document/GrepRules.h"

#include "app/common/FileHelpers.h"
#include "base/FileSystem.h"

bool GrepFolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity); // GrepFileSystem_*.cpp

namespace {

class TSystemGrepFileSystem final : public TGrepFileSystem {
public:
    bool FolderExists(const String& folder) override { return DirectoryExistsSafe(folder); }

    void ListFolder(const String& folder, const std::function<bool(const TGrepEntry&)>& entry) override
    {
        TSearchRec rec;
        if (FindFirst(folder + u"*", faAnyFile | faSymLink, rec) != FindResult::Found)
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
        FindClose(rec);
    }

    bool FolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity) override
    {
        return GrepFolderIdentity(folder, identity);
    }
};

} // namespace

TGrepFileSystem& GrepFileSystem()
{
    static TSystemGrepFileSystem system;
    return system;
}
