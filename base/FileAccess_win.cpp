// Files through Win32: share modes, a read-only mapping for the fallback read, replacing a file for saving.
#include "FileAccess.h"
#include "LongPath.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) noexcept : FHandle(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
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

String FolderOf(const String& path)
{
    wchar_t full[MAX_PATH * 4];
    wchar_t* leaf = nullptr;
    const DWORD n = ::GetFullPathNameW(WStr(path), static_cast<DWORD>(std::size(full)), full, &leaf);
    if (n == 0 || n >= std::size(full) || !leaf)
        return {};
    return FromWStr(full, static_cast<size_t>(leaf - full));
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
    const DWORD attributes = ::GetFileAttributesW(WStr(path));
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const String folder = FolderOf(path);
    if (folder.empty())
        return false;
    wchar_t temp[MAX_PATH * 4];
    if (!::GetTempFileNameW(WStr(folder), L"vsk", 0, temp))
        return false;
    // The old file's creation time goes to the new one, so the file looks rewritten, not new.
    FILETIME created{};
    bool haveCreated = false;
    if (exists) {
        Handle old(::CreateFileW(WStr(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        haveCreated = old.Valid() && ::GetFileTime(old.Get(), &created, nullptr, nullptr);
    }
    bool ok = false;
    {
        Handle file(::CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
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
        OnReplacementWritten(path, FromWStr(temp));
    if (ok && exists) {
        ok = PutInPlace(temp, WStr(path));
        // The attributes are checked, not assumed: a file that lost them is not reported as saved.
        if (ok && ::GetFileAttributesW(WStr(path)) != attributes)
            ok = ::SetFileAttributesW(WStr(path), attributes) != FALSE;
    } else if (ok) {
        ok = ::MoveFileExW(temp, WStr(path), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    }
    if (!ok) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temp);
        ::SetLastError(error);
    }
    return ok;
}

void AdviseLargePages(void*, size_t) noexcept {}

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
