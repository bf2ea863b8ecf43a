// Folders and files through Win32.
#include "FileSystem.h"

#include "LongPath.h"
#include "Path.h"
#include "SystemHandles_win.h"

#include <windows.h>

#include <vector>

namespace {

// A file time (UTC) as local date and time.
TDateTime LocalDateTime(const FILETIME& utc)
{
    // The zone conversion applies the daylight saving rule valid on that date, not today's, so a
    // summer file keeps its hour in winter. A time Windows cannot convert gives 0.
    SYSTEMTIME u {}, l {};
    if (!::FileTimeToSystemTime(&utc, &u) || !::SystemTimeToTzSpecificLocalTime(nullptr, &u, &l))
        return 0;
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(l.wYear, l.wMonth, l.wDay, date))
        return 0;
    TryEncodeTime(l.wHour, l.wMinute, l.wSecond, l.wMilliseconds, time);
    return date + time;
}

// high is widened before the shift, as a 32-bit shift by 32 would be undefined; low is unsigned,
// so its top bit does not spread. High 1 and low 5 give 4294967301.
int64_t Size64(DWORD high, DWORD low) noexcept { return static_cast<int64_t>(high) << 32 | low; }

} // namespace

struct TSearchRec::Finder {
    TFindHandle Handle;
};

// Constructor and destructor stand after Finder because destroying the owned finder needs its
// complete type.
TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;

namespace {

// Takes the entry into rec when its attributes are wanted.
bool Accept(TSearchRec& rec, const WIN32_FIND_DATAW& data)
{
    const int attr = static_cast<int>(data.dwFileAttributes);
    // An unwanted entry leaves rec as it was, so the search loops can go on to the next one.
    if (attr & rec.FExcludeAttr)
        return false;
    rec.Name = FromWStr(data.cFileName);
    rec.Attr = attr;
    rec.Size = Size64(data.nFileSizeHigh, data.nFileSizeLow);
    rec.TimeStamp = LocalDateTime(data.ftLastWriteTime);
    return true;
}

} // namespace

int FindNext(TSearchRec& rec)
{
    // Without an open search, as after FindClose or a failed FindFirst, there is nothing to
    // continue.
    if (!rec.FFinder)
        return FindResult::NoMoreFiles;
    WIN32_FIND_DATAW data {};
    // Steps over unwanted entries until one is accepted or Windows has no more; the finder stays
    // in rec until FindClose or a new FindFirst.
    while (::FindNextFileW(rec.FFinder->Handle.Get(), &data))
        if (Accept(rec, data))
            return FindResult::Found;
    return static_cast<int>(::GetLastError());
}

int FindFirst(const String& path, int attr, TSearchRec& rec)
{
    // Ends a search still held by rec, so one record can serve several searches in turn.
    FindClose(rec);
    // Hidden, system and folder entries are left out unless attr asks for them: with attr =
    // faDirectory the mask is faHidden | faSysFile. Other attributes, such as read-only, do not
    // exclude an entry.
    rec.FExcludeAttr = ~attr & (faHidden | faSysFile | faDirectory);
    WIN32_FIND_DATAW data {};
    const HANDLE h = ::FindFirstFileExW(WStr(SystemPathName(path)), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE)
        return static_cast<int>(::GetLastError());
    rec.FFinder = std::make_unique<TSearchRec::Finder>();
    rec.FFinder->Handle.Reset(h);
    // Windows delivers the first entry together with the handle, so it is tested here before
    // FindNext moves on.
    if (Accept(rec, data))
        return FindResult::Found;
    const int result = FindNext(rec);
    // When no entry passes the filter, the search is closed here and the caller gets FileNotFound,
    // whatever code ended FindNext.
    if (result != FindResult::Found) {
        FindClose(rec);
        return FindResult::FileNotFound;
    }
    return result;
}

void FindClose(TSearchRec& rec) noexcept { rec.FFinder.reset(); }

int FileGetAttr(const String& fileName)
{
    const DWORD attr = ::GetFileAttributesW(WStr(SystemPathName(fileName)));
    return attr == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int>(attr);
}

int FileSetAttr(const String& fileName, int attr)
{
    return ::SetFileAttributesW(WStr(SystemPathName(fileName)), static_cast<DWORD>(attr)) ? 0 : static_cast<int>(::GetLastError());
}

bool FileAge(const String& fileName, TDateTime& localTime)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    // Reads the attributes without opening the file; on failure localTime stays unchanged.
    if (!::GetFileAttributesExW(WStr(SystemPathName(fileName)), GetFileExInfoStandard, &data))
        return false;
    localTime = LocalDateTime(data.ftLastWriteTime);
    return true;
}

bool FileSetDate(const String& fileName, TDateTime localTime)
{
    const TDateTimeParts p = DecodeDateTime(localTime);
    // The third member is the day of the week, which the conversion ignores.
    SYSTEMTIME l {static_cast<WORD>(p.Year), static_cast<WORD>(p.Month), 0, static_cast<WORD>(p.Day),
                  static_cast<WORD>(p.Hour), static_cast<WORD>(p.Minute), static_cast<WORD>(p.Second),
                  static_cast<WORD>(p.Millisecond)};
    SYSTEMTIME u {};
    FILETIME ft {};
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &l, &u) || !::SystemTimeToFileTime(&u, &ft))
        return false;
    // Setting times needs just the right to write attributes, and the backup flag lets folders be
    // opened too. The date is converted first, so an impossible one fails before the file is
    // opened.
    const TKernelHandle file(::CreateFileW(WStr(SystemPathName(fileName)), FILE_WRITE_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // The null pointers leave the creation and access times as they are.
    return file && ::SetFileTime(file.Get(), nullptr, nullptr, &ft) != FALSE;
}

bool DirectoryExists(const String& folder)
{
    const DWORD attr = ::GetFileAttributesW(WStr(SystemPathName(folder)));
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes one level: the parent must exist, and an existing folder counts as failure.
// ForceDirectories handles both cases.
bool CreateDir(const String& folder) { return ::CreateDirectoryW(WStr(SystemPathName(folder)), nullptr) != FALSE; }

bool RemoveDir(const String& folder) { return ::RemoveDirectoryW(WStr(SystemPathName(folder))) != FALSE; }

bool RemoveFile(const String& fileName) { return ::DeleteFileW(WStr(SystemPathName(fileName))) != FALSE; }

bool RenameFile(const String& oldName, const String& newName)
{
    return ::MoveFileW(WStr(SystemPathName(oldName)), WStr(SystemPathName(newName))) != FALSE;
}

bool CopyFileTo(const String& source, const String& target, bool failIfExists)
{
    return ::CopyFileW(WStr(SystemPathName(source)), WStr(SystemPathName(target)), failIfExists) != FALSE;
}

bool MoveFileTo(const String& source, const String& target)
{
    // The flag permits copy and delete when a file goes to another drive; an existing target makes
    // the move fail.
    return ::MoveFileExW(WStr(SystemPathName(source)), WStr(SystemPathName(target)), MOVEFILE_COPY_ALLOWED) != FALSE;
}

bool ForceDirectories(const String& folder)
{
    if (folder.empty())
        return false;
    // The full path gives the climb real parents even when folder is relative.
    const String dir = ExcludeTrailingPathDelimiter(ExpandFileName(folder));
    if (dir.size() < 3 || DirectoryExists(dir))
        return DirectoryExists(dir);
    const String parent = ExtractFileDir(dir);
    // A root ("C:\", "\\server\share") ends the climb.
    if (parent != dir && !parent.empty() && !ForceDirectories(parent))
        return false;
    // Parents exist by now: for "C:\a\b" the inner call made "C:\a". The second check accepts a
    // folder that someone else created in the meantime.
    return CreateDir(dir) || DirectoryExists(dir);
}

String ExpandFileName(const String& fileName)
{
    if (fileName.empty())
        return String();
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // On success n excludes the closing null; when the buffer is too small, it is the size
        // needed, including it. A 300-character path first returns 301, and the second round
        // succeeds.
        const DWORD n = ::GetFullPathNameW(WStr(fileName), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (n == 0)
            return fileName;
        if (n < buffer.size())
            return FromWStr(buffer.data(), n);
        buffer.resize(n + 1);
    }
}

String ExpandFileNameFrom(StringView folder, const String& fileName)
{
    if (fileName.empty())
        return String();
    const auto delimiter = [&](size_t i) { return i < fileName.size() && (fileName[i] == u'\\' || fileName[i] == u'/'); };
    // "C:..." and "\\server\share..." name their own drive.
    if ((fileName.size() >= 2 && fileName[1] == u':') || (delimiter(0) && delimiter(1)))
        return ExpandFileName(fileName);
    // "\folder": the root of the folder's drive.
    if (delimiter(0))
        return ExpandFileName(ExtractFileDrive(folder) + fileName);
    // Joined to the folder, dots are then resolved: "C:\a" with "..\b.txt" gives "C:\b.txt".
    return ExpandFileName(IncludeTrailingPathDelimiter(folder) + fileName);
}

String GetCurrentDir()
{
    // With no buffer the call returns the size needed; the second call returns the length without
    // the null.
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> buffer(n + 1);
    const DWORD got = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    return FromWStr(buffer.data(), got);
}

// The current folder belongs to the whole process, so this changes how ExpandFileName resolves
// relative names on every thread.
bool SetCurrentDir(const String& folder) { return ::SetCurrentDirectoryW(WStr(folder)) != FALSE; }
