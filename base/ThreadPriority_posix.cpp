// The calling thread's priority elsewhere: Linux gives each thread its own nice value.
#include "base/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Works on the calling thread alone: its kernel thread id goes where the priority calls take a
// process id. A higher nice value means a lower priority.
id_t ThreadId() noexcept { return static_cast<id_t>(::syscall(SYS_gettid)); }

} // namespace

bool SetCurrentThreadBelowNormal() noexcept
{
    // getpriority can rightly return -1, so only errno, cleared first, shows a failure.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, ThreadId());
    if (errno != 0)
        return false;
    return ::setpriority(PRIO_PROCESS, ThreadId(), nice + 1) == 0;
}

bool CurrentThreadBelowNormal() noexcept
{
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, ThreadId());
    const int process = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    return errno == 0 && own > process;
}
