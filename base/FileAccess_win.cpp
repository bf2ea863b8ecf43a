// Files through Win32: share modes, a read-only mapping for the fallback read, replacing a file for saving.
#include "FileAccess.h"
#include "Drives.h"
#include "HelperThreads.h"
#include "Path.h"
#include "Processors.h"
#include "LongPath.h"
#include "Md5.h"
#include "SystemHandles_win.h"
#include "ScopeExit.h"
#include "ViewCopy_win.h"

#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class WinInputFile final : public InputFile {
public:
    explicit WinInputFile(HANDLE h) : FHandle(h) {}

    int64_t Size() override
    {
        LARGE_INTEGER size{};
        return ::GetFileSizeEx(FHandle.Get(), &size) ? size.QuadPart : -1;
    }

    int64_t Read(void* buffer, size_t count) override
    {
        size_t done = 0;
        while (done < count) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
            DWORD got = 0;
            if (!::ReadFile(FHandle.Get(), static_cast<char*>(buffer) + done, chunk, &got, nullptr))
                return -1;
            if (got == 0)
                break;
            done += got;
        }
        return static_cast<int64_t>(done);
    }

    bool ReadMapped(void* buffer, size_t count) override
    {
        if (count == 0)
            return true;
        TKernelHandle mapping(::CreateFileMappingW(FHandle.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping.Valid())
            return false;
        TMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, count));
        if (!view)
            return false;
        if (!CopyFromView(buffer, view.Get(), count)) {
            (void)view.Release(); // unmapped by the copy already
            return false;
        }
        return true;
    }

    int64_t ReadLarge(void* buffer, size_t count) override
    {
        // One ReadFile of 100 MB took 0.3-0.5 s under Wine here, a copy of the same pages out of a
        // mapping 0.05-0.08 s: the system copies a read through its page cache far more slowly than
        // the processor copies mapped pages. A copy that cannot finish (the file was cut short
        // meanwhile) is read again plainly, which gives what the file holds now.
        constexpr size_t MappedReadBytes = size_t{4} << 20;
        if (count >= MappedReadBytes && ReadMapped(buffer, count))
            return static_cast<int64_t>(count);
        return Read(buffer, count);
    }

    std::unique_ptr<TFileView> MapView(size_t count) override;

private:
    TKernelHandle FHandle;
};

// A view read in place; once a guarded read found a page missing, zero pages hold its range.
class WinFileView final : public TFileView {
public:
    explicit WinFileView(TMappedView view, size_t count) noexcept
        : TFileView(static_cast<const char*>(view.Get()), count), FView(std::move(view))
    {
    }
    ~WinFileView() override
    {
        if (FZeroPages)
            ::VirtualFree(const_cast<char*>(FData), 0, MEM_RELEASE);
    }

    bool Read(const std::function<void()>& work) override
    {
        if (FZeroPages) {
            work();
            return false;
        }
        // The guard unmaps the view when a page fails: the range is then the zero pages' to free.
        const ScopeExit lost([this] {
            if (FZeroPages)
                (void)FView.Release();
        });
        ReadViewGuarded(FData, FSize, work, FZeroPages);
        return !FZeroPages;
    }

private:
    TMappedView FView;
};

std::unique_ptr<TFileView> WinInputFile::MapView(size_t count)
{
    if (count == 0)
        return nullptr;
    // The view keeps the mapping alive once it is made.
    const TKernelHandle mapping(::CreateFileMappingW(FHandle.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.Valid())
        return nullptr;
    TMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, count));
    if (!view)
        return nullptr;
    return std::make_unique<WinFileView>(std::move(view), count);
}

// The folder of a full path, in the form the path has (an extended-length path gives an extended-length
// folder), with the separator at its end, and the full path itself; false when the system cannot resolve it.
bool ResolvePath(const String& path, std::wstring& folder, std::wstring& full)
{
    full.assign(MAX_PATH, L'\0');
    wchar_t* leaf = nullptr;
    DWORD n = ::GetFullPathNameW(WStr(path), static_cast<DWORD>(full.size()), full.data(), &leaf);
    if (n >= full.size()) {
        full.resize(n);
        n = ::GetFullPathNameW(WStr(path), static_cast<DWORD>(full.size()), full.data(), &leaf);
    }
    if (n == 0 || n >= full.size() || !leaf) {
        if (::GetLastError() == ERROR_SUCCESS)
            ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    folder = full.substr(0, static_cast<size_t>(leaf - full.data()));
    full.resize(n);
    return true;
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A new, empty file of a name of its own in folder (ReplacementFileName), open for writing (and for
// taking the old file's permissions) and for reading back. GetTempFileNameW is not used: it refuses
// folders whose names come near MAX_PATH, and those hold files a user saves too. Nobody else may open it
// meanwhile: that also keeps the clean-up of another instance from taking it for a leftover.
TKernelHandle CreateNewFileIn(const std::wstring& folder, std::wstring& name, SECURITY_ATTRIBUTES* security = nullptr)
{
    static std::atomic<uint64_t> counter{0};
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    const uint64_t seed = (uint64_t{::GetCurrentProcessId()} << 40) ^ static_cast<uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15u;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const String leaf = ReplacementFileName(seed + counter.fetch_add(1) * 0xBF58476D1CE4E5B9u);
        name = folder + reinterpret_cast<const wchar_t*>(leaf.c_str());
        TKernelHandle file(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC, 0, security, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid() || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return TKernelHandle();
}

bool RunningUnderWine()
{
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// A security descriptor that lets the user the program runs as, and nobody else, read and write a file:
// one entry, not inherited from the folder. (Wine maps it to the Unix mode of owner and group less the
// umask: it takes an entry for the user for both.)
class OwnerOnlySecurity {
public:
    OwnerOnlySecurity()
    {
        TKernelHandle token;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put()))
            return;
        DWORD size = 0;
        ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
        FUser.resize(size);
        const bool haveUser = size && ::GetTokenInformation(token.Get(), TokenUser, FUser.data(), size, &size);
        token.Reset();
        if (!haveUser)
            return;
        PSID sid = reinterpret_cast<TOKEN_USER*>(FUser.data())->User.Sid;
        FAcl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(FAcl.data());
        FReady = ::InitializeAcl(acl, static_cast<DWORD>(FAcl.size()), ACL_REVISION) &&
                 ::AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE, sid) &&
                 ::InitializeSecurityDescriptor(&FDescriptor, SECURITY_DESCRIPTOR_REVISION) &&
                 ::SetSecurityDescriptorDacl(&FDescriptor, TRUE, acl, FALSE) &&
                 ::SetSecurityDescriptorControl(&FDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        FAttributes.lpSecurityDescriptor = &FDescriptor;
    }
    // Null when the system could not make one: the file then gets what the folder gives.
    SECURITY_ATTRIBUTES* Get() { return FReady ? &FAttributes : nullptr; }

private:
    std::vector<char> FUser, FAcl;
    SECURITY_DESCRIPTOR FDescriptor{};
    SECURITY_ATTRIBUTES FAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    bool FReady = false;
};

// The permissions the old file has of its own go to the new one. Entries it inherits from the folder
// the new file, made in the same folder, inherits already; a failure leaves the new file with those.
void CopyOwnPermissions(const std::wstring& from, HANDLE to)
{
    PACL dacl = nullptr;
    TLocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (::GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, descriptor.Put()) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    const bool isProtected =
        ::GetSecurityDescriptorControl(descriptor.Get(), &control, &revision) && (control & SE_DACL_PROTECTED);
    bool ownEntries = isProtected;
    for (DWORD i = 0; dacl && !ownEntries && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ownEntries = ::GetAce(dacl, i, &ace) && !(static_cast<ACE_HEADER*>(ace)->AceFlags & INHERITED_ACE);
    }
    if (dacl && ownEntries)
        ::SetSecurityInfo(to, SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION |
                              (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION),
                          nullptr, nullptr, dacl, nullptr);
}

// The old file's alternate data streams (where a file came from, what other programs noted on it) go to
// the new one; a volume without streams has none to copy.
void CopyNamedStreams(const std::wstring& from, const std::wstring& to)
{
    WIN32_FIND_STREAM_DATA data{};
    const TFindHandle find(::FindFirstStreamW(from.c_str(), FindStreamInfoStandard, &data, 0));
    if (!find)
        return;
    std::vector<char> buffer;
    do {
        const std::wstring stream = data.cStreamName;
        if (stream == L"::$DATA")
            continue;
        TKernelHandle in(::CreateFileW((from + stream).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
        TKernelHandle out(::CreateFileW((to + stream).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!in.Valid() || !out.Valid())
            continue;
        buffer.resize(1u << 16);
        for (DWORD got = 0; ::ReadFile(in.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0;) {
            DWORD put = 0;
            if (!::WriteFile(out.Get(), buffer.data(), got, &put, nullptr) || put != got)
                break;
        }
    } while (::FindNextStreamW(find.Get(), &data));
}

#ifndef FILE_RENAME_FLAG_REPLACE_IF_EXISTS
#define FILE_RENAME_FLAG_REPLACE_IF_EXISTS 0x00000001
#endif
#ifndef FILE_RENAME_FLAG_POSIX_SEMANTICS
#define FILE_RENAME_FLAG_POSIX_SEMANTICS 0x00000002
#endif
// FileRenameInfoEx, which the headers name only for newer targets than the program's.
constexpr auto RenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Puts the complete new file over the old one in one rename: no moment passes in which the old file's
// name names nothing, or anything but the old contents or the new. (ReplaceFileW is not used: it moves
// the old file away and then the new one in, and a process killed between the two, as under Wine for
// as long as a large file takes, leaves no file of that name at all.) The new file has the old one's
// identity already: its permissions, streams, attributes and creation time.
// The rename by handle with POSIX semantics also replaces a file that another program holds open
// while letting it be deleted (that program keeps reading the old contents); where the volume does not
// offer it, the plain replacing rename. A file held without that leave makes both fail, and the old
// file stays.
int SystemReplaceFile(const wchar_t* replaced, const wchar_t* replacement)
{
    const std::wstring target = replaced;
    const size_t slash = target.find_last_of(L'\\');
    if (slash != std::wstring::npos) {
        TKernelHandle folder(::CreateFileW(target.substr(0, slash + 1).c_str(), FILE_TRAVERSE | FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        TKernelHandle file(::CreateFileW(replacement, DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
        if (folder.Valid() && file.Valid()) {
            const std::wstring leaf = target.substr(slash + 1);
            const size_t nameBytes = leaf.size() * sizeof(wchar_t);
            std::vector<char> block(sizeof(FILE_RENAME_INFO) + nameBytes);
            auto* info = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
            const DWORD flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
            std::memcpy(block.data(), &flags, sizeof flags); // the flags share their place with ReplaceIfExists
            info->RootDirectory = folder.Get();
            info->FileNameLength = static_cast<DWORD>(nameBytes);
            std::memcpy(info->FileName, leaf.data(), nameBytes);
            if (::SetFileInformationByHandle(file.Get(), RenameInfoEx, info, static_cast<DWORD>(block.size())))
                return 1;
        }
    }
    return ::MoveFileExW(replacement, replaced, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

int SystemWriteFile(void* file, const void* data, unsigned long count, unsigned long* written)
{
    return ::WriteFile(static_cast<HANDLE>(file), data, count, written, nullptr);
}

bool PutInPlace(const std::wstring& temp, const std::wstring& target)
{
    if (ReplaceFileCall(target.c_str(), temp.c_str()))
        return true;
    const DWORD error = ::GetLastError();
    // A replace that failed part-way may have taken the old file away and left the new one under its
    // own name: the new one then goes in by name.
    if (!IsFile(target) && IsFile(temp) &&
        ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::SetLastError(error);
    return false;
}

// The attributes a file can be given; the others (compressed, encrypted, ...) the system keeps itself.
constexpr DWORD SettableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                     FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;

// The new file a failed replace kept as the only copy of the contents, and the error that failure left,
// for LastSystemErrorText; cleared by the next replace of the thread.
struct KeptFileNote {
    DWORD Error = 0;
    std::wstring File;
    bool OldContents = false; // the copy of the old contents a write in place could not put back
};
thread_local KeptFileNote KeptNote;

bool SystemReportsSize(const wchar_t* root)
{
    ULARGE_INTEGER total{};
    return ::GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) != FALSE;
}

unsigned SystemDriveType(const wchar_t* root) { return ::GetDriveTypeW(root); }

bool SystemListsAnEntry(const wchar_t* pattern)
{
    WIN32_FIND_DATAW data;
    const TFindHandle find(::FindFirstFileW(pattern, &data));
    return find.Valid();
}


// The file a name stands for, through symbolic links (of the file or of a folder on its way): its final
// path in extended-length form, and how many names it has. False when it cannot be opened.
bool FinalFile(const std::wstring& path, std::wstring& finalPath, DWORD& links)
{
    TKernelHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid())
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    links = ::GetFileInformationByHandle(file.Get(), &info) ? info.nNumberOfLinks : 1;
    finalPath.assign(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(file.Get(), finalPath.data(), static_cast<DWORD>(finalPath.size()), VOLUME_NAME_DOS);
    if (n >= finalPath.size()) {
        finalPath.resize(n);
        n = ::GetFinalPathNameByHandleW(file.Get(), finalPath.data(), static_cast<DWORD>(finalPath.size()), VOLUME_NAME_DOS);
    }
    if (n == 0 || n >= finalPath.size())
        finalPath.clear();
    else
        finalPath.resize(n);
    return true;
}

// Copies all of from's bytes over to's, both from their starts, and cuts to where they end, flushed. The
// writes go through WriteFileCall. False with the reason in the last error.
bool CopyContents(HANDLE from, HANDLE to)
{
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(from, start, nullptr, FILE_BEGIN) || !::SetFilePointerEx(to, start, nullptr, FILE_BEGIN))
        return false;
    std::vector<char> buffer(size_t{1} << 20);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return false;
        if (got == 0)
            break;
        DWORD put = 0;
        if (!WriteFileCall(to, buffer.data(), got, &put)) {
            if (::GetLastError() == ERROR_SUCCESS)
                ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        if (put != got) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
    }
    return ::SetEndOfFile(to) && ::FlushFileBuffers(to);
}

void SetAttributesByHandle(HANDLE file, DWORD attributes)
{
    FILE_BASIC_INFO info{};
    info.FileAttributes = attributes;
    ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
}

// The new contents, complete in temp, go over the old ones in the file itself, which so keeps every name
// it has (hard links) and everything else that makes it that file. A complete copy of the old contents
// goes beside it first, read-only for as long as it may be the only one (no clean-up takes such a file);
// a write that fails puts the old contents back from it, and should even that fail, the copy stays and
// is named (KeptNote).
bool RewriteInPlace(const std::wstring& temp, const std::wstring& target, const std::wstring& folder)
{
    TKernelHandle old(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!old.Valid())
        return false;
    std::wstring copyName;
    TKernelHandle copy = CreateNewFileIn(folder, copyName);
    if (!copy.Valid())
        return false;
    const auto dropCopy = [&] {
        const DWORD error = ::GetLastError();
        copy.Reset();
        ::SetFileAttributesW(copyName.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(copyName.c_str());
        ::SetLastError(error);
    };
    if (!CopyContents(old.Get(), copy.Get())) {
        dropCopy();
        return false;
    }
    SetAttributesByHandle(copy.Get(), FILE_ATTRIBUTE_READONLY);
    TKernelHandle fresh(::CreateFileW(temp.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (fresh.Valid() && CopyContents(fresh.Get(), old.Get())) {
        dropCopy();
        return true;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_SUCCESS)
        error = ERROR_WRITE_FAULT;
    if (CopyContents(copy.Get(), old.Get())) {
        dropCopy();
    } else {
        copy.Reset();
        KeptNote = {error, copyName, true};
    }
    ::SetLastError(error);
    return false;
}

// Whether the file's access list lets anybody but its user read it: everyone, the machine's users or
// any signed-in user (under Wine: the mode's bits for others). False when it cannot be read.
bool OpenToOthers(const std::wstring& path)
{
    PACL dacl = nullptr;
    TLocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                descriptor.Put()) != ERROR_SUCCESS)
        return false;
    if (!dacl)
        return true; // no access list: everybody may
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        PSID sid = &allowed->SidStart;
        if ((allowed->Mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL)) &&
            (::IsWellKnownSid(sid, WinWorldSid) || ::IsWellKnownSid(sid, WinBuiltinUsersSid) ||
             ::IsWellKnownSid(sid, WinAuthenticatedUserSid)))
            return true;
    }
    return false;
}

// Whether name is a symbolic link whose target is missing. Windows shows such a link with its own
// attributes, and opening it fails; Wine shows nothing at all (no attributes, no listing), but the
// name cannot be taken by a new file: the probe that finds it free makes a file that goes at once.
bool LinkWithoutTarget(const std::wstring& name, DWORD attributes)
{
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        const TKernelHandle file(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
        return !file.Valid() && (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND);
    }
    if (::GetLastError() != ERROR_FILE_NOT_FOUND || !RunningUnderWine())
        return false;
    const DWORD error = ::GetLastError();
    const TKernelHandle probe(::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                                            nullptr));
    const bool taken = !probe.Valid() && ::GetLastError() == ERROR_FILE_EXISTS &&
                       ::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES;
    ::SetLastError(error);
    return taken;
}

enum class SwapResult { Done, Failed, NoSecondName };

// Under Wine a new file cannot take the old one's Unix mode (the system maps permissions to modes and
// back with losses, and giving a file an access list makes it 0775), so the old file takes the new
// contents: it gets a second name, the complete new file takes the user's name in one rename, the new
// contents are copied into the old file under its second name, and it takes the user's name back in a
// second rename. The name holds the old contents, then the new ones, never anything else.
// NoSecondName where the volume has no hard links; the save can then still write in place.
SwapResult SwapKeepingFile(const std::wstring& temp, const std::wstring& target, const std::wstring& folder)
{
    // A file that another program holds open without letting it be deleted cannot take the new contents
    // by a rename; nor could a second name made now be taken away again until that program lets go, and
    // it would stay behind as a file of the save's own. Such a save fails before it makes anything.
    {
        TKernelHandle probe(::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!probe.Valid())
            return SwapResult::Failed;
    }
    std::wstring second;
    bool linked = false;
    static std::atomic<uint64_t> counter{0};
    for (int attempt = 0; attempt < 16 && !linked; ++attempt) {
        const String leaf = ReplacementFileName((uint64_t{::GetCurrentThreadId()} << 32) ^ ::GetTickCount64() * 0x2545F4914F6CDD1Du ^
                                                counter.fetch_add(1) * 0x9E3779B97F4A7C15u);
        second = folder + reinterpret_cast<const wchar_t*>(leaf.c_str());
        linked = ::CreateHardLinkW(second.c_str(), target.c_str(), nullptr) != FALSE;
        if (!linked && ::GetLastError() != ERROR_ALREADY_EXISTS && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
        // The second name carries the file's own time, which may be older than the age at which the
        // clean-up of another instance takes such a name for a leftover (RemoveLeftoverReplacementFiles):
        // the file gets the time of now, as it is about to be rewritten anyway. A name taken in the
        // moment between is given again.
        if (linked) {
            TKernelHandle old(::CreateFileW(second.c_str(), FILE_WRITE_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            FILETIME now{};
            ::GetSystemTimeAsFileTime(&now);
            if (old.Valid())
                ::SetFileTime(old.Get(), nullptr, nullptr, &now);
            else if (::GetLastError() == ERROR_FILE_NOT_FOUND)
                linked = false;
        }
    }
    if (!linked)
        return SwapResult::NoSecondName;
    const auto failed = [&] {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(second.c_str());
        ::SetLastError(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
        return SwapResult::Failed;
    };
    if (!PutInPlace(temp, target))
        return failed();
    // The name holds the new contents; the old file takes them under its second name, and the name back.
    // Should that fail, the new contents stay under the name, but the file is not the one it was.
    bool ok = false;
    {
        TKernelHandle fresh(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
        TKernelHandle old(::CreateFileW(second.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
        ok = fresh.Valid() && old.Valid() && CopyContents(fresh.Get(), old.Get());
    }
    if (!ok || !SystemReplaceFile(target.c_str(), second.c_str()))
        return failed();
    return SwapResult::Done;
}

} // namespace

namespace {

// The files the save turns of this process hold against other writers (TFileSaveTurn), by the file's
// identity. A save lets go of its file's hold once its new contents are complete: the file is then
// replaced by a rename, which no system does over a file held open without leave to delete it (under
// Wine, over a file open at all), or rewritten in place, which the hold would refuse its own save.
struct HeldFile {
    uint64_t Token = 0;
    DWORD Volume = 0;
    uint64_t Index = 0;
    TKernelHandle Handle;
};
std::mutex HoldsLock;
std::vector<HeldFile> HeldFiles;
uint64_t NextHoldToken = 1;

// The byte the turns lock, far beyond the end of any file, so that no reader or writer of the file's
// bytes ever meets it (the turn elsewhere locks the same one).
constexpr DWORD HoldLockHigh = 0x40000000; // 2^62

bool IdentityOf(HANDLE file, DWORD& volume, uint64_t& index)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return false;
    volume = info.dwVolumeSerialNumber;
    index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    return true;
}

// Unlocks and closes a hold; the caller holds HoldsLock.
void DropHold(HeldFile& held) noexcept
{
    OVERLAPPED at{};
    at.OffsetHigh = HoldLockHigh;
    ::UnlockFileEx(held.Handle.Get(), 0, 1, 0, &at);
    held.Handle.Reset();
}

void LetGoOfHolds(const std::wstring& path)
{
    {
        const std::lock_guard<std::mutex> guard(HoldsLock);
        if (HeldFiles.empty())
            return;
    }
    const DWORD error = ::GetLastError();
    const TKernelHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    DWORD volume = 0;
    uint64_t index = 0;
    if (file.Valid() && IdentityOf(file.Get(), volume, index)) {
        const std::lock_guard<std::mutex> guard(HoldsLock);
        std::erase_if(HeldFiles, [&](HeldFile& held) {
            if (held.Volume != volume || held.Index != index)
                return false;
            DropHold(held);
            return true;
        });
    }
    ::SetLastError(error);
}

} // namespace

TDriveQueries DriveQueries = {SystemReportsSize, SystemDriveType, SystemListsAnEntry};

TNoCriticalErrorBoxes::TNoCriticalErrorBoxes() noexcept : FOld(::SetErrorMode(SEM_FAILCRITICALERRORS)) {}
TNoCriticalErrorBoxes::~TNoCriticalErrorBoxes() { ::SetErrorMode(FOld); }

namespace {

// The answers of the live TDriveReadyMemo, by letter: 0 not asked yet, 1 ready, 2 not ready; the memos
// living on this thread (a nested one shares the outermost's answers).
thread_local unsigned char* DriveAnswers = nullptr;
thread_local int DriveMemos = 0;

bool AskDriveReady(char16_t drive);

} // namespace

TDriveReadyMemo::TDriveReadyMemo() noexcept
{
    if (DriveMemos++ > 0)
        return;
    static thread_local unsigned char answers[26];
    std::fill(std::begin(answers), std::end(answers), static_cast<unsigned char>(0));
    DriveAnswers = answers;
}

TDriveReadyMemo::~TDriveReadyMemo()
{
    if (--DriveMemos == 0)
        DriveAnswers = nullptr;
}

bool IsDriveReady(char16_t drive)
{
    if (drive == u'\\')
        return true;
    if (drive >= u'a' && drive <= u'z')
        drive = static_cast<char16_t>(drive - u'a' + u'A');
    if (drive < u'A' || drive > u'Z')
        return false;
    if (!DriveAnswers)
        return AskDriveReady(drive);
    unsigned char& answer = DriveAnswers[drive - u'A'];
    if (answer == 0)
        answer = AskDriveReady(drive) ? 1 : 2;
    return answer == 1;
}

namespace {

bool AskDriveReady(char16_t drive)
{
    const TNoCriticalErrorBoxes noBoxes;
    const wchar_t root[] = {static_cast<wchar_t>(drive), L':', L'\\', 0};
    if (!DriveQueries.ReportsSize(root))
        return false;
    const unsigned type = DriveQueries.DriveType(root);
    if (type != DRIVE_REMOTE && type != DRIVE_CDROM)
        return true;
    // A network or CD drive can report a size with nothing behind it (a lost share, an empty tray).
    const wchar_t pattern[] = {static_cast<wchar_t>(drive), L':', L'\\', L'*', L'.', L'*', 0};
    return DriveQueries.ListsAnEntry(pattern);
}

} // namespace

bool FileExistsSafe(const String& fileName)
{
    if (fileName.empty())
        return false;
    // A file on a drive that is not ready is not there; neither the drive check nor the query itself
    // may bring up the system's box asking for a medium.
    const TNoCriticalErrorBoxes noBoxes;
    const String full = UsualPathForm(ExpandFileName(UsualPathForm(fileName)));
    if (full.empty() || (full[0] != u'\\' && !IsDriveReady(full[0])))
        return false;
    std::error_code ec;
    const auto status = std::filesystem::status(std::filesystem::path(SystemPathName(full)), ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

TReplaceFileCall ReplaceFileCall = SystemReplaceFile;
TWriteFileCall WriteFileCall = SystemWriteFile;

std::unique_ptr<InputFile> InputFile::Open(const String& path, Sharing sharing)
{
    const DWORD share = sharing == Sharing::DenyWriters ? FILE_SHARE_READ
                                                        : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = ::CreateFileW(WStr(SystemPathName(path)), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<WinInputFile>(h);
}

bool ReplaceFileContents(const String& path, std::string_view bytes, TFileReaders readers)
{
    return ReplaceFileContents(path, [&]() { return std::exchange(bytes, std::string_view()); }, readers);
}

bool ReplaceFileContents(const String& path, const std::function<std::string_view()>& next, TFileReaders readers)
{
    KeptNote = {};
    // Paths beyond MAX_PATH go to the system in their extended-length form, the new file's name too.
    std::wstring folder, target;
    if (!ResolvePath(SystemPathName(path), folder, target))
        return false;
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A symbolic link whose target is missing: a save writes the file a link names, never the link
    // itself, so the target is made through the link first and the save goes on as over an empty file
    // (which goes again should the save fail). Where it cannot be made, nothing is written.
    if (LinkWithoutTarget(target, attributes)) {
        {
            TKernelHandle made(::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!made.Valid())
                return false;
        }
        std::wstring madePath;
        DWORD names = 0;
        if (!FinalFile(target, madePath, names) || madePath.empty() || LinkWithoutTarget(target, ::GetFileAttributesW(target.c_str()))) {
            ::SetLastError(ERROR_CANT_RESOLVE_FILENAME);
            return false;
        }
        if (ReplaceFileContents(path, next, readers))
            return true;
        const DWORD error = ::GetLastError();
        if (KeptReplacementFile().empty())
            ::DeleteFileW(madePath.c_str());
        ::SetLastError(error);
        return false;
    }
    // A link is followed: the file it names takes the new contents, in its own folder, and the link stays.
    DWORD links = 1;
    std::wstring finalPath;
    if (exists && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && FinalFile(target, finalPath, links) && !finalPath.empty()) {
        std::wstring finalFolder, finalTarget;
        if (ResolvePath(FromWStr(finalPath.c_str()), finalFolder, finalTarget)) {
            folder = std::move(finalFolder);
            target = std::move(finalTarget);
            attributes = ::GetFileAttributesW(target.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES)
                return false;
        }
    }
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const bool ownerOnly = readers == TFileReaders::OwnerOnly;
    // How the old file takes the new contents: by the new file's rename (it gets the old one's identity
    // first), in place (every name of a file of several sees them), or under Wine by the swap that keeps
    // the old file.
    const bool inPlace = exists && !ownerOnly && links > 1;
    // The program's own files keep the mode the user gave them as well, unless it lets others read
    // them: a new file only its user may read gets 0640 under Wine (it maps the user's entry to the
    // group's bits too), wider than the 0600 a user may have set.
    const bool swap = exists && !inPlace && RunningUnderWine() && (!ownerOnly || !OpenToOthers(target));
    OwnerOnlySecurity privateFile;
    std::wstring tempName;
    TKernelHandle pending = CreateNewFileIn(folder, tempName, ownerOnly ? privateFile.Get() : nullptr);
    if (!pending.Valid())
        return false;
    const std::wstring& temp = tempName;
    // The old file's creation time goes to the new one, so the file looks rewritten, not new.
    FILETIME created{};
    bool haveCreated = false;
    if (exists && !inPlace && !swap) {
        TKernelHandle old(::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        haveCreated = old.Valid() && ::GetFileTime(old.Get(), &created, nullptr, nullptr);
    }
    bool ok = false;
    {
        TKernelHandle file(std::move(pending));
        ok = file.Valid();
        try {
            for (std::string_view piece; ok && !(piece = next()).empty();) {
                for (size_t done = 0; ok && done < piece.size();) {
                    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(piece.size() - done, 1u << 30));
                    DWORD written = 0;
                    if (!WriteFileCall(file.Get(), piece.data() + done, chunk, &written)) {
                        if (::GetLastError() == ERROR_SUCCESS)
                            ::SetLastError(ERROR_WRITE_FAULT);
                        ok = false;
                    } else if (written != chunk) {
                        // A file on a disk takes all it is given or fails: less means the disk is full.
                        ::SetLastError(ERROR_DISK_FULL);
                        ok = false;
                    }
                    done += written;
                }
            }
        } catch (...) {
            file.Reset();
            ::DeleteFileW(temp.c_str());
            throw;
        }
        ok = ok && ::FlushFileBuffers(file.Get());
        ok = ok && (!haveCreated || ::SetFileTime(file.Get(), &created, nullptr, nullptr));
        // (Under Wine an access list given to a file makes its mode 0775: the swap keeps the old file instead.)
        if (ok && exists && !ownerOnly && !inPlace && !swap)
            CopyOwnPermissions(target, file.Get());
        ok = file.Close() && ok;
    }
    if (ok && exists && !inPlace && !swap && !ownerOnly) {
        CopyNamedStreams(target, temp);
        if (attributes & SettableAttributes)
            ::SetFileAttributesW(temp.c_str(), attributes & SettableAttributes);
    }
    const bool complete = ok;
    if (ok && exists)
        LetGoOfHolds(target);
    if (ok && OnReplacementWritten)
        OnReplacementWritten(path, UsualPathForm(FromWStr(temp.c_str())));
    SwapResult swapped = SwapResult::NoSecondName;
    if (ok && swap)
        swapped = SwapKeepingFile(temp, target, folder);
    if (!ok || swapped == SwapResult::Done) {
        // nothing more to do
    } else if (swapped == SwapResult::Failed) {
        ok = false;
    } else if (inPlace || swap) {
        // A file of several names, or under Wine one on a volume without hard links: written in place.
        ok = RewriteInPlace(temp, target, folder);
    } else if (exists) {
        ok = PutInPlace(temp, target);
        // The attributes are checked, not assumed: a file that lost them is not reported as saved.
        if (ok && ::GetFileAttributesW(target.c_str()) != attributes)
            ok = ::SetFileAttributesW(target.c_str(), attributes) != FALSE;
    } else {
        ok = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    }
    if (!ok) {
        DWORD error = ::GetLastError();
        if (error == ERROR_SUCCESS)
            error = ERROR_WRITE_FAULT;
        if (complete && exists && !IsFile(target) && IsFile(temp)) {
            // The old file is gone and the new one could not take its name: the new one is all that is
            // left of the contents. It stays, read-only so that no clean-up takes it, and is named.
            ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_READONLY);
            KeptNote = {error, temp};
        } else {
            ::DeleteFileW(temp.c_str());
        }
        ::SetLastError(error);
        return false;
    }
    if (inPlace || swap)
        ::DeleteFileW(temp.c_str()); // written in place: the new file was only the source (gone after a swap)
    RemoveLeftoverReplacementFiles(UsualPathForm(FromWStr(folder.c_str())));
    return true;
}

String KeptReplacementFile() { return KeptNote.File.empty() ? String() : UsualPathForm(FromWStr(KeptNote.File.c_str())); }

void AdviseLargePages(void*, size_t) noexcept {}

void TouchPagesInParallel(void* block, size_t bytes) noexcept
{
    constexpr size_t Page = 4096;
    constexpr size_t MinShare = size_t{8} << 20; // below this a thread costs more than it saves
    constexpr size_t MaxThreads = 8;
    const size_t threads = std::min({size_t{ProcessorCount()}, MaxThreads, bytes / MinShare});
    if (threads < 2)
        return;
    auto* const begin = static_cast<char*>(block);
    // Locking a range makes the system take its pages in one call, which under Wine (an mlock) costs
    // a small part of taking them one fault at a time; unlocked at once, the pages stay. Only whole
    // pages of the block are locked, and a piece the system will not lock (a working set too small on
    // Windows, a lock limit) is written a page at a time instead.
    const auto touch = [](char* from, char* to) {
        if (from >= to)
            return;
        constexpr size_t Piece = size_t{64} << 10;
        const auto at = [](char* p) { return reinterpret_cast<uintptr_t>(p); };
        char* const first = reinterpret_cast<char*>((at(from) + Page - 1) & ~uintptr_t{Page - 1});
        char* const last = std::max(first, reinterpret_cast<char*>(at(to) & ~uintptr_t{Page - 1}));
        // The pages the block shares with memory of others are written, not locked.
        *static_cast<volatile char*>(from) = 0;
        *static_cast<volatile char*>(to - 1) = 0;
        for (char* p = first; p < last;) {
            const size_t size = std::min<size_t>(Piece, static_cast<size_t>(last - p));
            if (::VirtualLock(p, size))
                ::VirtualUnlock(p, size);
            else
                for (char* q = p; q < p + size; q += Page)
                    *static_cast<volatile char*>(q) = 0;
            p += size;
        }
    };
    // Shares are whole pages long, so that each thread takes pages of its own.
    const size_t share = (bytes / threads + Page - 1) / Page * Page;
    try {
        RunInParts(static_cast<int>(threads), [&](int k) {
            const auto part = static_cast<size_t>(k);
            const size_t from = std::min(bytes, part * share);
            const size_t to = part + 1 == threads ? bytes : std::min(bytes, (part + 1) * share);
            touch(begin + from, begin + to);
        });
    } catch (...) {
        // Pages not taken here are taken by the writes that follow.
    }
}

String ProgramFolder()
{
    // Set by the runtime's start-up for the program's own file.
    const wchar_t* path = _wpgmptr;
    if (!path)
        return String();
    const String s = FromWStr(path);
    const auto slash = s.find_last_of(u"\\/");
    return slash == String::npos ? String() : s.substr(0, slash);
}

String LastSystemErrorText()
{
    const DWORD error = ::GetLastError();
    TLocalMemory<wchar_t*> text;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(text.Put()), 0, nullptr);
    String out = n ? FromWStr(text.Get(), n) : String();
    if (error != ERROR_SUCCESS && error == KeptNote.Error && !KeptNote.File.empty()) {
        while (!out.empty() && (out.back() == u'\n' || out.back() == u'\r' || out.back() == u' '))
            out.pop_back();
        out += KeptNote.OldContents ? u"\r\nファイルを元に戻せなかったため、元の内容は次のファイルに残してあります。\r\n"
                                    : u"\r\n元のファイルがなくなったため、保存した内容は次のファイルに残してあります。\r\n";
        out += KeptReplacementFile();
    }
    ::SetLastError(error);
    return out;
}

namespace {

// The turns this process holds, by name: the system's mutex is its thread's again for the asking, but a
// second save of the same file in this process must wait like another instance's.
std::mutex TurnsLock;
std::set<std::wstring> TurnsHeld;

} // namespace

TFileSaveTurn::TFileSaveTurn(const String& path, std::chrono::milliseconds wait)
{
    // The turn is a mutex of the session named after the file's final path, in capitals (names are
    // compared without case), so every name of the file through links asks for the same turn.
    std::wstring finalPath;
    DWORD links = 0;
    std::wstring full, folder;
    if (!ResolvePath(SystemPathName(path), folder, full) || !FinalFile(full, finalPath, links))
        return;
    if (finalPath.empty())
        finalPath = full;
    ::CharUpperBuffW(finalPath.data(), static_cast<DWORD>(finalPath.size()));
    const std::string bytes(reinterpret_cast<const char*>(finalPath.data()), finalPath.size() * sizeof(wchar_t));
    const std::wstring name = L"Local\\Vesk.SaveTurn." + std::wstring(WStr(Md5Hex(bytes)));
    TKernelHandle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex)
        return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        bool taken = false;
        {
            const std::lock_guard<std::mutex> guard(TurnsLock);
            if (!TurnsHeld.contains(name)) {
                const DWORD waited = ::WaitForSingleObject(mutex.Get(), 0);
                // An abandoned turn (its process died) is a turn like another.
                if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
                    TurnsHeld.insert(name);
                    taken = true;
                }
            }
        }
        if (taken) {
            FFile = reinterpret_cast<intptr_t>(mutex.Release()); // the turn closes it in Release()
            FName = name;
            FHeld = true;
            if (!Hold(full, deadline)) {
                Release();
                FBusy = true;
            }
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            FBusy = true;
            return;
        }
        ::Sleep(10);
    }
}

bool TFileSaveTurn::Hold(const std::wstring& path, std::chrono::steady_clock::time_point deadline)
{
    // The mutex keeps out the saves of this session; a save of another session or machine (a shared
    // folder) knows nothing of it. Against those the file is held open, readable by others but
    // writable by nobody, with its turn's byte locked: where the system honours share modes and locks
    // (Windows, a network share), another save asking for a hold waits here, and any other writer is
    // refused. Wine keeps share modes within one Wine server, and another server's save never meets
    // them; its locks are Unix locks, which every server sees, but a handle that may not write takes
    // only a shared one. Under Wine the hold may write, so that its lock keeps out the save of another
    // server (and the turn of a Linux build, which locks the same byte).
    const DWORD access = RunningUnderWine() ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    TKernelHandle file(::CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.Valid())
        return true; // a writer has it open, or it cannot be read: a hold cannot be had, and is not asked
    OVERLAPPED at{};
    at.OffsetHigh = HoldLockHigh;
    for (;;) {
        if (::LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            break;
        if (::GetLastError() != ERROR_LOCK_VIOLATION)
            break; // a file system without locks: the share mode is the hold
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ::Sleep(10);
    }
    HeldFile held;
    if (!IdentityOf(file.Get(), held.Volume, held.Index))
        return true;
    held.Handle = std::move(file);
    const std::lock_guard<std::mutex> guard(HoldsLock);
    held.Token = NextHoldToken++;
    FHold = static_cast<intptr_t>(held.Token);
    HeldFiles.push_back(std::move(held));
    return true;
}

TFileSaveTurn::~TFileSaveTurn() { Release(); }

TFileSaveTurn::TFileSaveTurn(TFileSaveTurn&& other) noexcept
    : FFile(std::exchange(other.FFile, -1)), FHold(std::exchange(other.FHold, -1)), FName(std::move(other.FName)),
      FHeld(std::exchange(other.FHeld, false)), FBusy(std::exchange(other.FBusy, false))
{
}

TFileSaveTurn& TFileSaveTurn::operator=(TFileSaveTurn&& other) noexcept
{
    if (this != &other) {
        Release();
        FFile = std::exchange(other.FFile, -1);
        FHold = std::exchange(other.FHold, -1);
        FName = std::move(other.FName);
        FHeld = std::exchange(other.FHeld, false);
        FBusy = std::exchange(other.FBusy, false);
    }
    return *this;
}

void TFileSaveTurn::Release() noexcept
{
    if (FHold != -1) {
        // Gone already when the save let go of it for its write.
        const std::lock_guard<std::mutex> guard(HoldsLock);
        std::erase_if(HeldFiles, [&](HeldFile& held) {
            if (held.Token != static_cast<uint64_t>(FHold))
                return false;
            DropHold(held);
            return true;
        });
        FHold = -1;
    }
    if (FFile != -1) {
        const TKernelHandle mutex(reinterpret_cast<HANDLE>(FFile)); // closed once the turn is given back
        {
            const std::lock_guard<std::mutex> guard(TurnsLock);
            ::ReleaseMutex(mutex.Get());
            TurnsHeld.erase(FName);
        }
    }
    FFile = -1;
    FName.clear();
    FHeld = false;
}
