// TSlimMutex and TSlimCondition over the system's slim reader/writer lock and condition variable.
#include "SlimSync.h"

#include <windows.h>

#include <system_error>

// Each lock and condition is kept as a plain pointer member, so the header needs no Windows types,
// and is cast to the system type at each call. That holds only while the sizes match, which is
// checked at compile time.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "each is one pointer, zero when initialised");

namespace {

PSRWLOCK Srw(void*& lock) noexcept { return reinterpret_cast<PSRWLOCK>(&lock); }

} // namespace

void TSlimMutex::lock() noexcept { ::AcquireSRWLockExclusive(Srw(FLock)); }

bool TSlimMutex::try_lock() noexcept { return ::TryAcquireSRWLockExclusive(Srw(FLock)) != 0; }

void TSlimMutex::unlock() noexcept { ::ReleaseSRWLockExclusive(Srw(FLock)); }

void TSlimCondition::wait(std::unique_lock<TSlimMutex>& lock)
{
    // The system call releases and retakes a lock the caller must already hold; flags of 0 mean it
    // is held exclusively, as lock() takes it.
    if (!lock.owns_lock())
        throw std::system_error(std::make_error_code(std::errc::operation_not_permitted));
    ::SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&FCondition), Srw(lock.mutex()->FLock), INFINITE,
                                0);
}

void TSlimCondition::notify_one() noexcept
{
    ::WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&FCondition));
}

void TSlimCondition::notify_all() noexcept
{
    ::WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&FCondition));
}
