// The program's file system under the find-in-files listing: the system's own folder test and, per
// system, a folder's entries and its identity.
#include "app/document/GrepRules.h"

#include "app/common/FileHelpers.h"

// GrepFileSystem_*.cpp
void GrepListFolder(const String& path, const std::function<bool(const TGrepEntry&)>& entry);
// A false return leaves identity as it was. The listing then carries on without recording that
// folder as visited.
bool GrepFolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity);
// Here parent has to be the identity of the folder whose listing gave this sub-folder, because an
// implementation may copy the volume part from it.
bool GrepSubFolderIdentity(const String& folder, const std::pair<uint64_t, uint64_t>& parent,
                           std::pair<uint64_t, uint64_t>& identity);

namespace {

// Forwards each call to the functions declared above and holds no fields, so one object can serve
// any number of listings.
class TSystemGrepFileSystem final : public TGrepFileSystem {
public:
    bool FolderExists(const String& folder) override { return DirectoryExistsSafe(folder); }

    void ListFolder(const String& folder, const std::function<bool(const TGrepEntry&)>& entry) override
    {
        GrepListFolder(folder, entry);
    }

    bool FolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity) override
    {
        return GrepFolderIdentity(folder, identity);
    }

    bool SubFolderIdentity(const String& folder, const std::pair<uint64_t, uint64_t>& parent,
                           std::pair<uint64_t, uint64_t>& identity) override
    {
        return GrepSubFolderIdentity(folder, parent, identity);
    }
};

} // namespace

TGrepFileSystem& GrepFileSystem()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and must not delete it.
    static TSystemGrepFileSystem system;
    return system;
}
