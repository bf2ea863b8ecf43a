// Files through POSIX calls; sharing modes do not exist here, so both ways of opening are the same.
#include "FileAccess.h"
#include "Drives.h"
#include "LongPath.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

class PosixInputFile final : public InputFile {
public:
    explicit PosixInputFile(int fd) : FFd(fd) {}
    ~PosixInputFile() override { ::close(FFd); }

    int64_t Size() override
    {
        struct stat st {};
        return ::fstat(FFd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }

    int64_t Read(void* buffer, size_t count) override
    {
        // One request; the kernel may hand out less than asked at a time, so keep asking until
        // it is all there or the file ends.
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(FFd, static_cast<char*>(buffer) + done, count - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        return static_cast<int64_t>(done);
    }

    bool ReadMapped(void* buffer, size_t count) override
    {
        if (count == 0)
            return true;
        void* view = ::mmap(nullptr, count, PROT_READ, MAP_PRIVATE, FFd, 0);
        if (view == MAP_FAILED)
            return false;
        std::memcpy(buffer, view, count);
        ::munmap(view, count);
        return true;
    }

    std::unique_ptr<TFileView> MapView(size_t count) override;

private:
    int FFd;
};

// The guarded read under way (TFileView::Read): the view's range, whether zero pages took its place,
// and the handlers the guard stood in for. Read by the handler on whichever thread faults.
struct TReadGuard {
    std::atomic<uintptr_t> Begin{0};
    std::atomic<uintptr_t> End{0};
    std::atomic<bool> Faulted{false};
    struct sigaction OldBus {};
};
TReadGuard Guard;
std::mutex OneRead;

// A read of a page of a file cut short is a SIGBUS; nothing else of the view faults (a write to it
// is a SIGSEGV, a fault of the program's own, and no business of the guard).
void OnViewFault(int, siginfo_t* info, void*)
{
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t begin = Guard.Begin.load(), end = Guard.End.load();
    if (at >= begin && at < end) {
        // A page of a file cut short: zero pages take the view's range in one call, which a second
        // faulting thread may repeat harmlessly, and the read goes on.
        if (::mmap(reinterpret_cast<void*>(begin), end - begin, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                   -1, 0) != MAP_FAILED) {
            Guard.Faulted = true;
            return;
        }
    }
    // Not ours: what was there before takes the signal, which comes again as the access is retried.
    ::sigaction(SIGBUS, &Guard.OldBus, nullptr);
}

class PosixFileView final : public TFileView {
public:
    PosixFileView(const void* view, size_t count) noexcept : TFileView(static_cast<const char*>(view), count) {}
    ~PosixFileView() override { ::munmap(const_cast<char*>(FData), FSize); }

    bool Read(const std::function<void()>& work) override
    {
        if (FZeroPages) {
            work();
            return false;
        }
        const std::lock_guard lock(OneRead);
        Guard.Faulted = false;
        Guard.Begin = reinterpret_cast<uintptr_t>(FData);
        Guard.End = reinterpret_cast<uintptr_t>(FData) + FSize;
        struct sigaction action {};
        action.sa_sigaction = OnViewFault;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &Guard.OldBus);
        struct TDone {
            bool& ZeroPages;
            ~TDone()
            {
                ::sigaction(SIGBUS, &Guard.OldBus, nullptr);
                Guard.Begin = Guard.End = 0;
                ZeroPages = Guard.Faulted.load();
            }
        } done{FZeroPages};
        work();
        return !Guard.Faulted.load();
    }
};

std::unique_ptr<TFileView> PosixInputFile::MapView(size_t count)
{
    if (count == 0)
        return nullptr;
    void* const view = ::mmap(nullptr, count, PROT_READ, MAP_PRIVATE, FFd, 0);
    if (view == MAP_FAILED)
        return nullptr;
    return std::make_unique<PosixFileView>(view, count);
}

} // namespace

std::unique_ptr<InputFile> InputFile::Open(const String& path, Sharing)
{
    const std::string name = StringToUtf8(path);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixInputFile>(fd);
}

bool ReplaceFileContents(const String& path, std::string_view bytes, TFileReaders readers)
{
    return ReplaceFileContents(path, [&]() { return std::exchange(bytes, std::string_view()); }, readers);
}

bool ReplaceFileContents(const String& path, const std::function<std::string_view()>& next, TFileReaders readers)
{
    std::string target = StringToUtf8(path);
    if (target.empty())
        return false;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A symbolic link whose target is missing: a save writes the file a link names, never the link
    // itself, so the target is made through the link first and the save goes on as over an empty file
    // (which goes again should the save fail). Where it cannot be made, nothing is written.
    struct stat linkStat {};
    if (!exists && errno == ENOENT && ::lstat(target.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        const int made = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC,
                                readers == TFileReaders::OwnerOnly ? 0600 : 0666);
        if (made < 0)
            return false;
        ::close(made);
        char* real = ::realpath(target.c_str(), nullptr);
        if (!real)
            return false;
        const std::string madePath = real;
        std::free(real);
        if (ReplaceFileContents(path, next, readers))
            return true;
        const int saved = errno;
        ::unlink(madePath.c_str());
        errno = saved;
        return false;
    }
    // A symbolic link is followed: the file it names takes the new contents, and the link stays.
    if (exists) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    mode_t mode = 0;
    if (exists) {
        // A file nobody may write is read-only, for root too (as the read-only attribute on Windows).
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
            return false;
        }
        mode = readers == TFileReaders::OwnerOnly ? 0600 : st.st_mode & 07777;
    } else if (readers == TFileReaders::OwnerOnly) {
        mode = 0600;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = (slash == std::string::npos ? std::string() : folder) + "." + leaf + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    try {
        for (std::string_view piece; ok && !(piece = next()).empty();) {
            for (size_t done = 0; ok && done < piece.size();) {
                const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n == 0)
                    errno = ENOSPC; // nothing taken and no reason given: the disk is full
                if (n <= 0)
                    ok = false;
                else
                    done += static_cast<size_t>(n);
            }
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ok = ok && ::fchmod(fd, mode) == 0;
    if (ok && exists && readers == TFileReaders::AsBefore && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Another owner cannot be given away without privilege; the file stays ours, as a rewrite would.
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && OnReplacementWritten)
        OnReplacementWritten(path, Utf8ToString(temp));
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
}

// A rename never leaves the name empty here, so no failure leaves the new file as the only copy.
String KeptReplacementFile() { return String(); }

void AdviseLargePages(void* block, size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    // Only whole 2 MB pages inside the block: the advice must not reach memory the block does not own.
    constexpr uintptr_t large = uintptr_t{2} << 20;
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (start + large - 1) & ~(large - 1);
    const uintptr_t end = (start + bytes) & ~(large - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint: failure changes nothing
#else
    (void)block;
    (void)bytes;
#endif
}

// The large-page advice already makes fresh memory cheap here: a large page is one fault, and threads
// faulting them side by side gain nothing measurable.
void TouchPagesInParallel(void*, size_t) noexcept {}

String ProgramFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return String();
    const String s = Utf8ToString(exe.string());
    const auto slash = s.rfind(u'/');
    return slash == String::npos ? String() : s.substr(0, slash);
}

String LastSystemErrorText() { return Utf8ToString(std::strerror(errno)); }

bool IsDriveReady(char16_t) { return true; }

TDriveReadyMemo::TDriveReadyMemo() noexcept = default;
TDriveReadyMemo::~TDriveReadyMemo() = default;

bool FileExistsSafe(const String& fileName)
{
    if (fileName.empty())
        return false;
    std::error_code ec;
    const auto status = std::filesystem::status(std::filesystem::path(SystemPathName(fileName)), ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

TFileSaveTurn::TFileSaveTurn(const String& path, std::chrono::milliseconds wait)
{
    // (A file this user may not write has no save to guard.)
    const int fd = ::open(StringToUtf8(path).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // A lock of the open file description: another description of the same file, in this process too,
    // is refused it.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t{1} << 62;
    lock.l_len = 1;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            FFile = fd;
            FHeld = true;
            return;
        }
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= deadline) {
            FBusy = errno == EAGAIN || errno == EACCES;
            ::close(fd);
            return;
        }
        ::usleep(10000);
    }
}

TFileSaveTurn::~TFileSaveTurn() { Release(); }

TFileSaveTurn::TFileSaveTurn(TFileSaveTurn&& other) noexcept
    : FFile(std::exchange(other.FFile, -1)), FHeld(std::exchange(other.FHeld, false)), FBusy(std::exchange(other.FBusy, false))
{
}

TFileSaveTurn& TFileSaveTurn::operator=(TFileSaveTurn&& other) noexcept
{
    if (this != &other) {
        Release();
        FFile = std::exchange(other.FFile, -1);
        FHeld = std::exchange(other.FHeld, false);
        FBusy = std::exchange(other.FBusy, false);
    }
    return *this;
}

void TFileSaveTurn::Release() noexcept
{
    if (FFile != -1)
        ::close(static_cast<int>(FFile)); // the lock goes with the description
    FFile = -1;
    FHeld = false;
}
