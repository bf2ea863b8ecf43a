// A folder's identity elsewhere: its device and inode numbers.
#include "app/document/GrepRules.h"

#include <sys/stat.h>

bool GrepFolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity)
{
    struct stat st{};
    if (::stat(StringToUtf8(folder).c_str(), &st) != 0)
        return false;
    identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return true;
}
