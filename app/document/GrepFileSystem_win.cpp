// A folder's entries on Windows, and its identity: its volume's serial number and its file index.
#include "app/document/GrepRules.h"
#include "base/LongPath.h"
#include "base/SystemHandles_win.h"

#include <windows.h>
#include <winternl.h>

void GrepListFolder(const String& path, const std::function<bool(const TGrepEntry&)>& entry)
{
    // Names and attributes only, fetched in large batches: the runtime's listing also turns every
    // entry's time into local time, which a search over thousands of files does not look at.
    WIN32_FIND_DATAW data{};
    const TFindHandle finder(::FindFirstFileExW(WStr(SystemPathName(path + u"*")), FindExInfoBasic, &data,
                                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!finder)
        return;
    do {
        TGrepEntry e;
        e.Name = FromWStr(data.cFileName);
        e.Directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        e.System = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
        e.Link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!entry(e))
            return;
    } while (::FindNextFileW(finder.Get(), &data));
}

bool GrepFolderIdentity(const String& folder, std::pair<uint64_t, uint64_t>& identity)
{
    const TKernelHandle h(::CreateFileW(WStr(SystemPathName(folder)), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h.Get(), &info) != FALSE;
    if (!ok)
        return false;
    identity = {info.dwVolumeSerialNumber,
                (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

// A volume's mount point is a reparse point, which the listing never enters: a sub-folder it gives
// lies on its parent's volume, and only its index is asked for (the volume's serial number costs more
// than the rest, under Wine most of a millisecond for each folder).
bool GrepSubFolderIdentity(const String& folder, const std::pair<uint64_t, uint64_t>& parent,
                           std::pair<uint64_t, uint64_t>& identity)
{
    const TKernelHandle h(::CreateFileW(WStr(SystemPathName(folder)), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h)
        return false;
    constexpr auto FileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
    IO_STATUS_BLOCK status{};
    LARGE_INTEGER index{};
    const bool ok = ::NtQueryInformationFile(h.Get(), &status, &index, sizeof index, FileInternalInformation) >= 0;
    if (!ok)
        return false;
    identity = {parent.first, static_cast<uint64_t>(index.QuadPart)};
    return true;
}
