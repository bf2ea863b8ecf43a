// A copy out of a mapped view that survives the view's pages failing: a vectored handler for its time.
#include "ViewCopy_win.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// The copy under way: the view's range and the thread copying. Read by the handler, which runs on
// whichever thread faults meanwhile.
struct TCopyGuard {
    std::atomic<uintptr_t> Begin{0};
    std::atomic<uintptr_t> End{0};
    std::atomic<DWORD> Thread{0};
    std::atomic<bool> Faulted{false};
};
TCopyGuard Guard;
std::mutex OneCopy;

LONG CALLBACK OnViewFault(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    // A page of a mapped file that cannot be read: an in-page error on Windows, an access violation
    // under Wine (the SIGBUS of a file cut short).
    if (r->ExceptionCode != EXCEPTION_IN_PAGE_ERROR && r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return EXCEPTION_CONTINUE_SEARCH;
    if (r->NumberParameters < 2 || r->ExceptionInformation[0] != 0) // a read
        return EXCEPTION_CONTINUE_SEARCH;
    const uintptr_t at = r->ExceptionInformation[1];
    const uintptr_t begin = Guard.Begin.load(), end = Guard.End.load();
    if (::GetCurrentThreadId() != Guard.Thread.load() || at < begin || at >= end || Guard.Faulted.load())
        return EXCEPTION_CONTINUE_SEARCH;
    // The view goes and zero pages take its range, so that the copy reads on to its end.
    auto* const base = reinterpret_cast<void*>(begin);
    if (!::UnmapViewOfFile(base))
        return EXCEPTION_CONTINUE_SEARCH;
    Guard.Faulted = true;
    if (::VirtualAlloc(base, end - begin, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) != base)
        return EXCEPTION_CONTINUE_SEARCH; // something else took the range: nothing to read on from
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

bool CopyFromView(void* buffer, const void* view, size_t count) noexcept
{
    if (count == 0)
        return true;
    const std::lock_guard lock(OneCopy);
    const auto begin = reinterpret_cast<uintptr_t>(view);
    Guard.Begin = begin;
    Guard.End = begin + count;
    Guard.Thread = ::GetCurrentThreadId();
    Guard.Faulted = false;
    // (Without a handler the copy is made unguarded, as any read of a view is.)
    void* const handler = ::AddVectoredExceptionHandler(1, OnViewFault);
    std::memcpy(buffer, view, count);
    if (handler)
        ::RemoveVectoredExceptionHandler(handler);
    Guard.Thread = 0;
    Guard.Begin = Guard.End = 0;
    if (!Guard.Faulted)
        return true;
    ::VirtualFree(const_cast<void*>(view), 0, MEM_RELEASE);
    return false;
}
