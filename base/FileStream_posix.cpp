// The file stream's handle through POSIX descriptors.
#include "FileAccess.h"
#include "Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Opens or creates a file in the constructor and keeps its descriptor in FHandle, which the other
// methods use and the destructor closes. They share the descriptor's one file position. Read and
// Write report the bytes moved and Seek passes on lseek's -1, while the constructor and SetSize
// throw.
TFileStream::TFileStream(const String& fileName, unsigned mode) : FFileName(fileName)
{
    const std::string name = StringToUtf8(fileName);
    if ((mode & 0xFF00) == FileMode::fmCreate) {
        FHandle = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
            throw EFCreateError(u"Cannot create file \"" + fileName + u"\". " + LastSystemErrorText());
        return;
    }
    const unsigned access = mode & 3;
    const int flags = access == FileMode::fmOpenWrite ? O_WRONLY : access == FileMode::fmOpenReadWrite ? O_RDWR : O_RDONLY;
    FHandle = ::open(name.c_str(), flags | O_CLOEXEC);
    // open accepts a folder for reading, so the type is checked here. A throwing constructor never
    // reaches the destructor, hence the close by hand; errno is set after it because close may
    // change errno.
    struct stat st {};
    if (FHandle >= 0 && ::fstat(static_cast<int>(FHandle), &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(static_cast<int>(FHandle));
        FHandle = -1;
        errno = EISDIR;
    }
    if (FHandle < 0)
        throw EFOpenError(u"Cannot open file \"" + fileName + u"\". " + LastSystemErrorText());
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(static_cast<int>(FHandle));
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        // A read may return less than asked. With 60 bytes left and a count of 100, the first pass
        // gives 60, the next gives 0, and the result is 60.
        const ssize_t n = ::read(static_cast<int>(FHandle), static_cast<char*>(buffer) + done,
                                 static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(static_cast<int>(FHandle), static_cast<const char*>(buffer) + done,
                                  static_cast<size_t>(count - done));
        // Interrupted by a signal before anything was written: the same part is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    return static_cast<int64_t>(::lseek(static_cast<int>(FHandle), static_cast<off_t>(offset), whence));
}

void TFileStream::SetSize(int64_t newSize)
{
    if (::ftruncate(static_cast<int>(FHandle), static_cast<off_t>(newSize)) != 0)
        throw EWriteError(u"Stream write error");
    // ftruncate leaves the position alone, so one past the new end is pulled back.
    if (Position() > newSize)
        SetPosition(newSize);
}
