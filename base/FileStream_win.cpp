// The file stream's handle through Win32 file handles.
#include "FileAccess.h"
#include "LongPath.h"
#include "Stream.h"
#include "SystemHandles_win.h"

#include <windows.h>

#include <algorithm>

namespace {

// Does the stream's work through a Win32 handle, stored in FHandle as an integer that H turns back
// for each call. The constructor stores it once the file is open, and the destructor closes it.
// Read and Write go on until the count is met or a call fails or moves nothing, so callers must
// compare the result with the count.
HANDLE H(intptr_t handle) noexcept { return reinterpret_cast<HANDLE>(handle); }

} // namespace

TFileStream::TFileStream(const String& fileName, unsigned mode) : FFileName(fileName)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    if ((mode & 0xFF00) == FileMode::fmCreate) {
        // An existing file is emptied. Until the handle is closed, others may open the file for
        // reading but not for writing or deleting.
        h = ::CreateFileW(WStr(SystemPathName(fileName)), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + LastSystemErrorText());
    } else {
        const unsigned access = mode & 3;
        const DWORD desired = access == FileMode::fmOpenWrite       ? GENERIC_WRITE
                              : access == FileMode::fmOpenReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                                    : GENERIC_READ;
        // By default others may read and write. The deny-write bit is tested first and wins over
        // deny-none, which also lets others rename or delete the open file.
        DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        if (mode & FileMode::fmShareDenyWrite)
            share = FILE_SHARE_READ;
        else if (mode & FileMode::fmShareDenyNone)
            share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        h = ::CreateFileW(WStr(SystemPathName(fileName)), desired, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            throw EFOpenError(u"Cannot open file \"" + fileName + u"\". " + LastSystemErrorText());
    }
    FHandle = reinterpret_cast<intptr_t>(h);
}

TFileStream::~TFileStream()
{
    const TKernelHandle file(H(FHandle)); // closes it
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        // ReadFile takes a 32-bit count, so a request goes in pieces of at most 1 GiB: 2.5 GiB
        // takes pieces of 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
        DWORD got = 0;
        if (!::ReadFile(H(FHandle), static_cast<char*>(buffer) + done, chunk, &got, nullptr) || got == 0)
            break;
        done += got;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
        DWORD put = 0;
        if (!::WriteFile(H(FHandle), static_cast<const char*>(buffer) + done, chunk, &put, nullptr) || put == 0)
            break;
        done += put;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const DWORD method = origin == TSeekOrigin::soBeginning ? FILE_BEGIN : origin == TSeekOrigin::soCurrent ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance{}, result{};
    distance.QuadPart = offset;
    return ::SetFilePointerEx(H(FHandle), distance, &result, method) ? result.QuadPart : -1;
}

void TFileStream::SetSize(int64_t newSize)
{
    // SetEndOfFile cuts at the current position, so the position has to move to the new size
    // first; the old one is kept to go back to.
    const int64_t position = Position();
    if (Seek(newSize, TSeekOrigin::soBeginning) < 0 || !::SetEndOfFile(H(FHandle)))
        throw EWriteError(u"Stream write error");
    // Back to the old position, or to the new end if that comes first: 100 becomes 40 for a size
    // of 40.
    SetPosition(std::min(position, newSize));
}
