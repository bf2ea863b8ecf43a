// A folder's identity on Windows: its volume's serial number and its file index.
#include "app/document/GrepRules.h"
#include "base/LongPath.h"

#include <windows.h>

bool GrepFolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity)
{
    HANDLE h = ::CreateFileW(WStr(SystemPathName(folder)), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != FALSE;
    ::CloseHandle(h);
    if (!ok)
        return false;
    identity = {info.dwVolumeSerialNumber,
                (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}
