// TFileWatcher: overlapped directory-change reads on the watched folder, matched against the file
// name and handed to the UI thread one record at a time.
#include "FileWatcher.h"

#include "base/Path.h"

#include <array>
#include <cstddef>

namespace {

constexpr DWORD NotifyBufferSize = 4096;
constexpr DWORD NotifyFilter = FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                               FILE_NOTIFY_CHANGE_FILE_NAME;

// The system's lower case of the user's locale, as file names compare.
String LowerPath(String path)
{
    if (!path.empty())
        ::CharLowerBuffW(reinterpret_cast<wchar_t*>(path.data()), static_cast<DWORD>(path.size()));
    return path;
}

} // namespace

TFileWatcher::TFileWatcher()
    : FDirHandle(INVALID_HANDLE_VALUE), FStopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      FFolderChangedEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

TFileWatcher::~TFileWatcher()
{
    // The base class would wait too, but only after this object's handles are gone.
    if (Started() && !Finished()) {
        Terminate();
        WaitFor();
    }
}

void TFileWatcher::SetFileName(const String& fileName)
{
    std::lock_guard<std::mutex> guard(FLock);
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    String directory = ExtractFilePath(fileName);
    if (directory != FDirectory) {
        FDirectory = std::move(directory);
        ::SetEvent(FFolderChangedEvent.Get());
    }
}

String TFileWatcher::FileName() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FFileName;
}

String TFileWatcher::Directory() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FDirectory;
}

String TFileWatcher::WatchedDirectory() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FWatched;
}

void TFileWatcher::SetWatched(const String& folder)
{
    std::lock_guard<std::mutex> guard(FLock);
    FWatched = folder;
}

void TFileWatcher::TerminatedSet() noexcept { ::SetEvent(FStopEvent.Get()); }

void TFileWatcher::OpenFolder()
{
    FDirHandle.Reset(INVALID_HANDLE_VALUE);
    SetWatched({});
    // Consumed before the folder is read, also when it cannot be opened (the thread then waits for
    // the next one): a folder set from here on signals again. Consumed after the read, a folder set
    // while the old one was being opened was lost, and the thread waited on without reading it.
    ::ResetEvent(FFolderChangedEvent.Get());
    const String directory = Directory();
    FOpened = directory;
    if (!directory.empty())
        FDirHandle.Reset(::CreateFileW(reinterpret_cast<const wchar_t*>(directory.c_str()), FILE_LIST_DIRECTORY,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
}

void TFileWatcher::Report(const char* buffer, DWORD size)
{
    String fileName, directory;
    {
        std::lock_guard<std::mutex> guard(FLock);
        fileName = FFileName;
        directory = FDirectory;
    }
    const String wanted = LowerPath(fileName);
    DWORD offset = 0;
    for (;;) {
        if (Terminated())
            return;
        // Each record lies wholly inside what the read returned.
        if (offset > size || size - offset < offsetof(FILE_NOTIFY_INFORMATION, FileName))
            return;
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + offset);
        const DWORD nameBytes = record->FileNameLength;
        if (nameBytes > size - offset - offsetof(FILE_NOTIFY_INFORMATION, FileName))
            return;
        const String path =
            directory + String(reinterpret_cast<const char16_t*>(record->FileName), nameBytes / sizeof(char16_t));
        if (!wanted.empty() && LowerPath(path) == wanted)
            Synchronize([this, &path] {
                if (OnChange)
                    OnChange(*this, path);
            });
        if (record->NextEntryOffset == 0)
            return;
        offset += record->NextEntryOffset;
    }
}

void TFileWatcher::Execute()
{
    const TKernelHandle readDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const std::array<HANDLE, 3> events = {FStopEvent.Get(), FFolderChangedEvent.Get(), readDone.Get()};
    // DWORD-aligned, as the records inside it are.
    alignas(DWORD) char buffer[NotifyBufferSize];
    while (!Terminated()) {
        if (!FDirHandle) {
            const DWORD which = ::WaitForMultipleObjects(2, events.data(), FALSE, INFINITE);
            if (which != WAIT_OBJECT_0 + 1)
                break; // stop, or the wait itself failed
            OpenFolder();
            continue;
        }
        OVERLAPPED overlapped{};
        overlapped.hEvent = readDone.Get();
        if (!::ReadDirectoryChangesW(FDirHandle.Get(), buffer, NotifyBufferSize, FALSE, NotifyFilter, nullptr,
                                     &overlapped, nullptr)) {
            FDirHandle.Reset(INVALID_HANDLE_VALUE);
            SetWatched({});
            continue;
        }
        SetWatched(FOpened);
        DWORD which = ::WaitForMultipleObjects(3, events.data(), FALSE, INFINITE);
        // A folder set while this one was being opened can be this one again: its read goes on. Opened
        // once more, the records of a write meanwhile went with the cancelled read.
        while (which == WAIT_OBJECT_0 + 1) {
            ::ResetEvent(FFolderChangedEvent.Get());
            if (Directory() != FOpened)
                break;
            which = ::WaitForMultipleObjects(3, events.data(), FALSE, INFINITE);
        }
        if (which == WAIT_OBJECT_0 + 1) {
            // The pending read goes with the old handle; wait until the system lets go of the buffer.
            ::CancelIo(FDirHandle.Get());
            DWORD ignored = 0;
            ::GetOverlappedResult(FDirHandle.Get(), &overlapped, &ignored, TRUE);
            ::ResetEvent(readDone.Get());
            OpenFolder();
            continue;
        }
        if (which != WAIT_OBJECT_0 + 2) {
            ::CancelIo(FDirHandle.Get());
            DWORD ignored = 0;
            ::GetOverlappedResult(FDirHandle.Get(), &overlapped, &ignored, TRUE);
            break;
        }
        DWORD bytes = 0;
        // An overflowing folder completes with zero bytes: nothing to report.
        if (::GetOverlappedResult(FDirHandle.Get(), &overlapped, &bytes, TRUE) && bytes > 0)
            Report(buffer, bytes);
        ::ResetEvent(readDone.Get());
    }
    FDirHandle.Reset(INVALID_HANDLE_VALUE);
    SetWatched({});
}
