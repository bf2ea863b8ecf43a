// Folders and files through POSIX calls, with Windows attribute bits and error numbers.
#include "FileSystem.h"

#include "FileAccess.h"
#include "FileMask.h"
#include "Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

// Carries out folder and file operations through POSIX calls and std::filesystem, turning stat
// results into Windows attribute bits and local times. A listing lives in the Finder that
// FindFirst puts into the search record; FindNext reads on from there until an entry passes both
// the mask and the excluded attributes. Where a function refuses a request by its own check on an
// existing file or folder, it sets errno, so the caller finds a reason just as after a failed
// system call. MoveFileTo relies on this when it reads the errno left by RenameFile.
std::string Native(const String& s) { return StringToUtf8(s); }

TDateTime LocalDateTime(const timespec& ts)
{
    const time_t seconds = ts.tv_sec;
    tm local {};
    ::localtime_r(&seconds, &local);
    TDateTime date = 0, time = 0;
    // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2. A date that
    // cannot be encoded gives 0.
    if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date))
        return 0;
    // tm_sec may be 60 in a leap second, which is held at 59.
    TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(ts.tv_nsec / 1000000), time);
    return date + time;
}

// st describes what the name leads to, link the entry itself; they differ for a symbolic link,
// which thus gets its target's bits plus faSymLink.
int AttrOf(const String& name, const struct stat& st, const struct stat* link)
{
    int attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    // Read-only means that nobody has write permission: 0444 is, 0644 is not.
    if ((st.st_mode & 0222) == 0)
        attr |= faReadOnly;
    if (!name.empty() && name[0] == u'.' && name != u"." && name != u"..")
        attr |= faHidden;
    if (link && S_ISLNK(link->st_mode))
        attr |= faSymLink;
    // A plain writable file would have no bits at all; it gets faArchive instead, so the result is
    // never 0.
    if (attr == 0)
        attr = faArchive;
    return attr;
}

} // namespace

// The state of one open listing. It owns the directory handle, so dropping the Finder closes it.
struct TSearchRec::Finder {
    DIR* Dir = nullptr;
    String Folder; // with its trailing separator
    String Mask;
    ~Finder()
    {
        if (Dir)
            ::closedir(Dir);
    }
};

// Defaulted here, not in the header, because destroying the unique_ptr needs the complete Finder.
TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;

int FindNext(TSearchRec& rec)
{
    if (!rec.FFinder)
        return FindResult::NoMoreFiles;
    TSearchRec::Finder& f = *rec.FFinder;
    while (dirent* entry = ::readdir(f.Dir)) {
        const String name = Utf8ToString(entry->d_name);
        // FindFirstFile's patterns: "*.*" and "*" take every name.
        if (f.Mask != u"*" && f.Mask != u"*.*" && !MatchesFileSpec(name, f.Mask, PMSF_DONT_STRIP_SPACES))
            continue;
        struct stat link {}, st {};
        const std::string full = Native(f.Folder + name);
        // The entry may have gone since readdir returned it; it is then passed over.
        if (::lstat(full.c_str(), &link) != 0)
            continue;
        // A link whose target cannot be reached is listed with its own data.
        if (::stat(full.c_str(), &st) != 0)
            st = link;
        const int attr = AttrOf(name, st, &link);
        if (attr & rec.FExcludeAttr)
            continue;
        rec.Name = name;
        rec.Attr = attr;
        rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
        rec.TimeStamp = LocalDateTime(st.st_mtim);
        return FindResult::Found;
    }
    return FindResult::NoMoreFiles;
}

int FindFirst(const String& path, int attr, TSearchRec& rec)
{
    FindClose(rec);
    // Of these three attributes, those not asked for shut an entry out. With attr = faDirectory
    // (0x10) the result is 0x06, so folders are listed and hidden entries are not; other bits,
    // such as read-only, never exclude.
    rec.FExcludeAttr = ~attr & (faHidden | faSysFile | faDirectory);
    auto finder = std::make_unique<TSearchRec::Finder>();
    finder->Folder = ExtractFilePath(path);
    finder->Mask = ExtractFileName(path);
    // A pattern without a folder lists the current one. Folder itself stays empty, so FindNext
    // looks the names up relative to it.
    const std::string folder = finder->Folder.empty() ? std::string(".") : Native(finder->Folder);
    finder->Dir = ::opendir(folder.c_str());
    if (!finder->Dir)
        return errno == ENOENT || errno == ENOTDIR ? FindResult::PathNotFound : FindResult::FileNotFound;
    rec.FFinder = std::move(finder);
    const int result = FindNext(rec);
    // Nothing matched: the listing is closed at once, and the code differs from the NoMoreFiles
    // that ends a listing under way.
    if (result != FindResult::Found) {
        FindClose(rec);
        return FindResult::FileNotFound;
    }
    return result;
}

void FindClose(TSearchRec& rec) noexcept { rec.FFinder.reset(); }

int FileGetAttr(const String& fileName)
{
    struct stat st {}, link {};
    const std::string name = Native(fileName);
    if (::lstat(name.c_str(), &link) != 0)
        return -1;
    if (::stat(name.c_str(), &st) != 0)
        st = link;
    return AttrOf(ExtractFileName(fileName), st, &link);
}

int FileSetAttr(const String& fileName, int attr)
{
    struct stat st {};
    const std::string name = Native(fileName);
    if (::stat(name.c_str(), &st) != 0)
        return errno;
    mode_t mode = st.st_mode & 07777;
    if (attr & faReadOnly) {
        mode &= static_cast<mode_t>(~0222);
    } else if ((mode & 0222) == 0) {
        // Writable again for whoever may read it, as far as the umask allows.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // Each read bit is shifted onto the write bit of the same class, less the umask; the
        // owner's is always added. 0444 with umask 022 gives 0644, with umask 002 it gives 0664.
        // The umask can only be read by setting it, hence the two calls.
        mode |= static_cast<mode_t>(((mode & 0444) >> 1) & ~mask) | S_IWUSR;
    }
    return ::chmod(name.c_str(), mode) == 0 ? 0 : errno;
}

bool FileAge(const String& fileName, TDateTime& localTime)
{
    struct stat st {};
    if (::stat(Native(fileName).c_str(), &st) != 0)
        return false;
    localTime = LocalDateTime(st.st_mtim);
    return true;
}

bool FileSetDate(const String& fileName, TDateTime localTime)
{
    const TDateTimeParts p = DecodeDateTime(localTime);
    tm local {};
    local.tm_year = p.Year - 1900;
    local.tm_mon = p.Month - 1;
    local.tm_mday = p.Day;
    local.tm_hour = p.Hour;
    local.tm_min = p.Minute;
    local.tm_sec = p.Second;
    // Lets mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const time_t seconds = ::mktime(&local);
    if (seconds == static_cast<time_t>(-1))
        return false;
    timespec times[2] {};
    // The access time stays as it is; only the last-write time is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = seconds;
    times[1].tv_nsec = static_cast<long>(p.Millisecond) * 1000000;
    return ::utimensat(AT_FDCWD, Native(fileName).c_str(), times, 0) == 0;
}

bool DirectoryExists(const String& folder)
{
    struct stat st {};
    return ::stat(Native(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& folder) { return ::mkdir(Native(folder).c_str(), 0777) == 0; }

bool RemoveDir(const String& folder) { return ::rmdir(Native(folder).c_str()) == 0; }

bool RemoveFile(const String& fileName)
{
    struct stat st {};
    const std::string name = Native(fileName);
    // lstat does not follow links, so a link to a folder is removed as a link, while a real folder
    // is left to RemoveDir.
    if (::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return ::unlink(name.c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName)
{
    // As on Windows, an existing target is not replaced.
    const std::string target = Native(newName);
    struct stat st {};
    // rename would silently replace the target, so it is looked for first. With lstat even a link
    // that leads nowhere counts as existing.
    if (::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(Native(oldName).c_str(), target.c_str()) == 0;
}

bool CopyFileTo(const String& source, const String& target, bool failIfExists)
{
    std::error_code ec;
    const auto options = failIfExists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
    const std::filesystem::path from(Native(source)), to(Native(target));
    if (std::filesystem::is_directory(from, ec)) {
        errno = EISDIR;
        return false;
    }
    // A read-only target is not overwritten, as on Windows.
    struct stat st {};
    if (!failIfExists && ::stat(to.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    if (!std::filesystem::copy_file(from, to, options, ec)) {
        // The error code is carried into errno, where callers look for the reason; a copy refused
        // without a code is reported as an existing target.
        errno = ec ? ec.value() : EEXIST;
        return false;
    }
    // Done after the contents, since writing them changes the last-write time.
    struct stat from_st {};
    if (::stat(from.c_str(), &from_st) == 0) {
        timespec times[2] = {from_st.st_atim, from_st.st_mtim};
        ::utimensat(AT_FDCWD, to.c_str(), times, 0);
        ::chmod(to.c_str(), from_st.st_mode & 07777);
    }
    return true;
}

bool MoveFileTo(const String& source, const String& target)
{
    if (RenameFile(source, target))
        return true;
    // Only a move between file systems goes on to the copy; after any other failure, an existing
    // target included, errno keeps its reason.
    if (errno != EXDEV)
        return false;
    // Another file system: copy, then remove the original.
    if (!CopyFileTo(source, target, true))
        return false;
    // The original goes only after a complete copy. If it cannot be removed, the result is false
    // and both files remain.
    return RemoveFile(source);
}

bool ForceDirectories(const String& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(Native(folder)), ec);
    // The folder itself is checked because create_directories also returns false when there was
    // nothing to create.
    return DirectoryExists(folder);
}

// Makes a path absolute from the current folder and tidies it: "/a/./b//../c/" leaves the parts a
// and c and gives "/a/c/". The file need not exist.
String ExpandFileName(const String& fileName)
{
    String path = fileName;
    if (path.empty() || path[0] != u'/')
        path = IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
    // Resolve "." and ".." and repeated separators as text (links are not followed).
    std::vector<String> parts;
    String part;
    // Runs one step past the end so that the last part is handled as if a separator followed it.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'/') {
            if (part == u"..") {
                // At the root there is nothing to go up from, so ".." is dropped there.
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != u".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += path[i];
        }
    }
    String full;
    for (const String& p : parts)
        full += u"/" + p;
    // With no parts left the path is the root; otherwise a separator at the end of the input is
    // kept.
    if (full.empty() || (!fileName.empty() && fileName.back() == u'/'))
        full += u"/";
    return full;
}

// An absolute name ignores the folder and an empty one stays empty. A relative folder is itself
// resolved against the current one.
String ExpandFileNameFrom(StringView folder, const String& fileName)
{
    if (fileName.empty() || fileName[0] == u'/')
        return fileName.empty() ? String() : ExpandFileName(fileName);
    return ExpandFileName(IncludeTrailingPathDelimiter(folder) + fileName);
}

String GetCurrentDir()
{
    std::error_code ec;
    const auto path = std::filesystem::current_path(ec);
    return ec ? String() : Utf8ToString(path.string());
}

bool SetCurrentDir(const String& folder) { return ::chdir(Native(folder).c_str()) == 0; }
