// Files through Win32: share modes, a read-only mapping for the fallback read, replacing a file for saving.
#include "FileAccess.h"
#include "Drives.h"
#include "Path.h"
#include "LongPath.h"

#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) noexcept : FHandle(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : FHandle(std::exchange(other.FHandle, INVALID_HANDLE_VALUE)) {}
    HANDLE Get() const noexcept { return FHandle; }
    bool Valid() const noexcept { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
    bool Close() noexcept
    {
        const bool ok = !Valid() || ::CloseHandle(FHandle) != FALSE;
        FHandle = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE FHandle;
};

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
        Handle mapping(::CreateFileMappingW(FHandle.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping.Valid())
            return false;
        const void* view = ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, count);
        if (!view)
            return false;
        std::memcpy(buffer, view, count);
        ::UnmapViewOfFile(view);
        return true;
    }

private:
    Handle FHandle;
};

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

// A new, empty file of a name of its own in folder, open for writing (and for taking the old file's
// permissions). GetTempFileNameW is not used: it refuses folders whose names come near MAX_PATH, and
// those hold files a user saves too. Nobody else may open it meanwhile: that also keeps the clean-up of
// another instance from taking it for a leftover.
Handle CreateNewFileIn(const std::wstring& folder, std::wstring& name)
{
    static std::atomic<unsigned> counter{0};
    const unsigned seed = ::GetCurrentProcessId() * 2654435761u ^ ::GetTickCount();
    for (int attempt = 0; attempt < 64; ++attempt) {
        wchar_t leaf[32];
        std::swprintf(leaf, std::size(leaf), L"vsk%08X.tmp", seed + counter.fetch_add(1) * 40503u);
        name = folder + leaf;
        Handle file(::CreateFileW(name.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid() || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return Handle();
}

// The permissions the old file has of its own go to the new one. Entries it inherits from the folder
// the new file, made in the same folder, inherits already; a failure leaves the new file with those.
void CopyOwnPermissions(const std::wstring& from, HANDLE to)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    const bool isProtected =
        ::GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED);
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
    ::LocalFree(descriptor);
}

// The old file's alternate data streams (where a file came from, what other programs noted on it) go to
// the new one; a volume without streams has none to copy.
void CopyNamedStreams(const std::wstring& from, const std::wstring& to)
{
    WIN32_FIND_STREAM_DATA data{};
    HANDLE find = ::FindFirstStreamW(from.c_str(), FindStreamInfoStandard, &data, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<char> buffer;
    do {
        const std::wstring stream = data.cStreamName;
        if (stream == L"::$DATA")
            continue;
        Handle in(::CreateFileW((from + stream).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
        Handle out(::CreateFileW((to + stream).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!in.Valid() || !out.Valid())
            continue;
        buffer.resize(1u << 16);
        for (DWORD got = 0; ::ReadFile(in.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0;) {
            DWORD put = 0;
            if (!::WriteFile(out.Get(), buffer.data(), got, &put, nullptr) || put != got)
                break;
        }
    } while (::FindNextStreamW(find, &data));
    ::FindClose(find);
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
        Handle folder(::CreateFileW(target.substr(0, slash + 1).c_str(), FILE_TRAVERSE | FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        Handle file(::CreateFileW(replacement, DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    const HANDLE find = ::FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(find);
    return true;
}

} // namespace

TDriveQueries DriveQueries = {SystemReportsSize, SystemDriveType, SystemListsAnEntry};

TNoCriticalErrorBoxes::TNoCriticalErrorBoxes() noexcept : FOld(::SetErrorMode(SEM_FAILCRITICALERRORS)) {}
TNoCriticalErrorBoxes::~TNoCriticalErrorBoxes() { ::SetErrorMode(FOld); }

bool IsDriveReady(char16_t drive)
{
    if (drive == u'\\')
        return true;
    if (drive >= u'a' && drive <= u'z')
        drive = static_cast<char16_t>(drive - u'a' + u'A');
    if (drive < u'A' || drive > u'Z')
        return false;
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

bool ReplaceFileContents(const String& path, std::string_view bytes)
{
    return ReplaceFileContents(path, [&]() { return std::exchange(bytes, std::string_view()); });
}

bool ReplaceFileContents(const String& path, const std::function<std::string_view()>& next)
{
    KeptNote = {};
    // Paths beyond MAX_PATH go to the system in their extended-length form, the new file's name too.
    std::wstring folder, target;
    if (!ResolvePath(SystemPathName(path), folder, target))
        return false;
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    std::wstring tempName;
    Handle pending = CreateNewFileIn(folder, tempName);
    if (!pending.Valid())
        return false;
    const std::wstring& temp = tempName;
    // The old file's creation time goes to the new one, so the file looks rewritten, not new.
    FILETIME created{};
    bool haveCreated = false;
    if (exists) {
        Handle old(::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        haveCreated = old.Valid() && ::GetFileTime(old.Get(), &created, nullptr, nullptr);
    }
    bool ok = false;
    {
        Handle file(std::move(pending));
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
            file.Close();
            ::DeleteFileW(temp.c_str());
            throw;
        }
        ok = ok && ::FlushFileBuffers(file.Get());
        ok = ok && (!haveCreated || ::SetFileTime(file.Get(), &created, nullptr, nullptr));
        if (ok && exists)
            CopyOwnPermissions(target, file.Get());
        ok = file.Close() && ok;
    }
    if (ok && exists) {
        CopyNamedStreams(target, temp);
        if (attributes & SettableAttributes)
            ::SetFileAttributesW(temp.c_str(), attributes & SettableAttributes);
    }
    const bool complete = ok;
    if (ok && OnReplacementWritten)
        OnReplacementWritten(path, UsualPathForm(FromWStr(temp.c_str())));
    if (ok && exists) {
        ok = PutInPlace(temp, target);
        // The attributes are checked, not assumed: a file that lost them is not reported as saved.
        if (ok && ::GetFileAttributesW(target.c_str()) != attributes)
            ok = ::SetFileAttributesW(target.c_str(), attributes) != FALSE;
    } else if (ok) {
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
    const size_t threads = std::min({size_t{std::max(std::thread::hardware_concurrency(), 1u)}, MaxThreads, bytes / MinShare});
    if (threads < 2)
        return;
    auto* const begin = static_cast<char*>(block);
    char* const end = begin + bytes;
    const auto touch = [](char* from, char* to) {
        for (char* p = from; p < to; p += Page)
            *static_cast<volatile char*>(p) = 0;
    };
    // Shares are whole pages long, so that each thread takes pages of its own.
    const size_t share = (bytes / threads + Page - 1) / Page * Page;
    std::vector<std::thread> workers;
    size_t started = 1; // share 0 is this thread's
    try {
        workers.reserve(threads - 1);
        for (; started < threads; ++started) {
            char* const from = begin + std::min(bytes, started * share);
            char* const to = begin + std::min(bytes, (started + 1) * share);
            workers.emplace_back(touch, from, to);
        }
    } catch (...) {
        // A thread that cannot start leaves its shares to this one.
    }
    touch(begin, begin + std::min(bytes, share));
    touch(begin + std::min(bytes, started * share), end);
    for (std::thread& worker : workers)
        worker.join();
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
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    String out = n ? FromWStr(text, n) : String();
    ::LocalFree(text);
    if (error != ERROR_SUCCESS && error == KeptNote.Error && !KeptNote.File.empty()) {
        while (!out.empty() && (out.back() == u'\n' || out.back() == u'\r' || out.back() == u' '))
            out.pop_back();
        out += u"\r\n元のファイルがなくなったため、保存した内容は次のファイルに残してあります。\r\n" + KeptReplacementFile();
    }
    ::SetLastError(error);
    return out;
}
