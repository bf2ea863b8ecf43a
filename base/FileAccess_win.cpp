// Files through Win32: share modes, a read-only mapping for the fallback read, replacing a file for saving.
#include "FileAccess.h"
#include "LongPath.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// folder); empty when the system cannot resolve it.
std::wstring FolderOf(const String& path)
{
    std::wstring full(MAX_PATH, L'\0');
    wchar_t* leaf = nullptr;
    DWORD n = ::GetFullPathNameW(WStr(path), static_cast<DWORD>(full.size()), full.data(), &leaf);
    if (n >= full.size()) {
        full.resize(n);
        n = ::GetFullPathNameW(WStr(path), static_cast<DWORD>(full.size()), full.data(), &leaf);
    }
    if (n == 0 || n >= full.size() || !leaf)
        return {};
    return full.substr(0, static_cast<size_t>(leaf - full.data()));
}

// A new, empty file of a name of its own in folder, open for writing. GetTempFileNameW is not used:
// it refuses folders whose names come near MAX_PATH, and those hold files a user saves too.
Handle CreateNewFileIn(const std::wstring& folder, std::wstring& name)
{
    static std::atomic<unsigned> counter{0};
    const unsigned seed = ::GetCurrentProcessId() * 2654435761u ^ ::GetTickCount();
    for (int attempt = 0; attempt < 64; ++attempt) {
        wchar_t leaf[32];
        std::swprintf(leaf, std::size(leaf), L"vsk%08X.tmp", seed + counter.fetch_add(1) * 40503u);
        name = folder + leaf;
        Handle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid() || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return Handle();
}

// Puts the complete new file in the old one's place. ReplaceFileW lets the new contents keep the old
// file's identity: its security descriptor, alternate data streams, attributes and creation time. The
// plain rename is used only where the volume cannot do that; a file another program holds makes both
// fail alike, and the old file then stays.
int SystemReplaceFile(const wchar_t* replaced, const wchar_t* replacement)
{
    return ::ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

bool PutInPlace(const wchar_t* temp, const wchar_t* path)
{
    // A file another program holds without letting it be deleted cannot be replaced; asked first, as
    // a replace that fails part-way may leave a file of its own beside it.
    {
        Handle old(::CreateFileW(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!old.Valid())
            return false;
    }
    if (ReplaceFileCall(path, temp))
        return true;
    switch (::GetLastError()) {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT: // the old file is gone, the new one kept its temporary name
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_INVALID_PARAMETER:
        return ::MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    default:
        return false;
    }
}

} // namespace

TReplaceFileCall ReplaceFileCall = SystemReplaceFile;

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
    // Paths beyond MAX_PATH go to the system in their extended-length form, the new file's name too.
    const String target = SystemPathName(path);
    const DWORD attributes = ::GetFileAttributesW(WStr(target));
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const std::wstring folder = FolderOf(target);
    if (folder.empty())
        return false;
    std::wstring tempName;
    Handle pending = CreateNewFileIn(folder, tempName);
    if (!pending.Valid())
        return false;
    const wchar_t* temp = tempName.c_str();
    // The old file's creation time goes to the new one, so the file looks rewritten, not new.
    FILETIME created{};
    bool haveCreated = false;
    if (exists) {
        Handle old(::CreateFileW(WStr(target), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
                    ok = ::WriteFile(file.Get(), piece.data() + done, chunk, &written, nullptr) && written == chunk;
                    done += written;
                }
            }
        } catch (...) {
            file.Close();
            ::DeleteFileW(temp);
            throw;
        }
        ok = ok && ::FlushFileBuffers(file.Get());
        ok = ok && (!haveCreated || ::SetFileTime(file.Get(), &created, nullptr, nullptr));
        ok = file.Close() && ok;
    }
    if (ok && OnReplacementWritten)
        OnReplacementWritten(path, UsualPathForm(FromWStr(temp)));
    if (ok && exists) {
        ok = PutInPlace(temp, WStr(target));
        // The attributes are checked, not assumed: a file that lost them is not reported as saved.
        if (ok && ::GetFileAttributesW(WStr(target)) != attributes)
            ok = ::SetFileAttributesW(WStr(target), attributes) != FALSE;
    } else if (ok) {
        ok = ::MoveFileExW(temp, WStr(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    }
    if (!ok) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temp);
        ::SetLastError(error);
    }
    return ok;
}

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
    return out;
}
