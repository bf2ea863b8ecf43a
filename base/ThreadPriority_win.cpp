// The calling thread's priority on Windows.
#include "base/ThreadPriority.h"

#include <windows.h>

// Sets and reads the calling thread's priority through its pseudo-handle, which needs no closing.
bool SetCurrentThreadBelowNormal() noexcept
{
    return ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL) != 0;
}

bool CurrentThreadBelowNormal() noexcept
{
    const int priority = ::GetThreadPriority(::GetCurrentThread());
    // Lowest and idle priority count as below normal too.
    return priority != THREAD_PRIORITY_ERROR_RETURN && priority < THREAD_PRIORITY_NORMAL;
}
