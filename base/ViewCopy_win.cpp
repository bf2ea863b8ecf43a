// Reads of a mapped view that survive the view's pages failing: a vectored handler for their time.
#include "ViewCopy_win.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

enum TViewState : int { vsMapped, vsReplacing, vsZeroPages, vsLost };

// The guarded read under way: the view's range and what became of it. Read by the handler, which runs
// on whichever thread faults meanwhile: a decode reads the view on several threads at once.
struct TReadGuard {
    std::atomic<uintptr_t> Begin{0};
    std::atomic<uintptr_t> End{0};
    std::atomic<int> State{vsMapped};
};
TReadGuard Guard;
std::mutex OneRead;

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
    if (at < begin || at >= end)
        return EXCEPTION_CONTINUE_SEARCH;
    // The first thread to fault puts zero pages in the view's place; one that faults meanwhile (on
    // the view, or on the hole between unmapping and allocating) waits for that and reads again.
    int state = vsMapped;
    if (Guard.State.compare_exchange_strong(state, vsReplacing)) {
        auto* const base = reinterpret_cast<void*>(begin);
        const bool replaced = ::UnmapViewOfFile(base) &&
                              ::VirtualAlloc(base, end - begin, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) == base;
        Guard.State = replaced ? vsZeroPages : vsLost;
    }
    while ((state = Guard.State.load()) == vsReplacing)
        ::SwitchToThread();
    // Lost: something else took the range, or the view would not go: nothing to read on from.
    return state == vsZeroPages ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

void ReadViewGuarded(const void* view, size_t count, const std::function<void()>& work, bool& faulted)
{
    faulted = false;
    if (count == 0) {
        work();
        return;
    }
    const std::lock_guard lock(OneRead);
    const auto begin = reinterpret_cast<uintptr_t>(view);
    Guard.State = vsMapped;
    Guard.Begin = begin;
    Guard.End = begin + count;
    // (Without a handler the view is read unguarded, as any read of a view is.)
    void* const handler = ::AddVectoredExceptionHandler(1, OnViewFault);
    struct TDone {
        void* Handler;
        bool& Faulted;
        ~TDone()
        {
            if (Handler)
                ::RemoveVectoredExceptionHandler(Handler);
            Guard.Begin = Guard.End = 0;
            Faulted = Guard.State.load() != vsMapped;
        }
    } done{handler, faulted};
    work();
}

bool CopyFromView(void* buffer, const void* view, size_t count) noexcept
{
    // One reference captured, so that the work fits in the function object without an allocation.
    const struct {
        void* To;
        const void* From;
        size_t Count;
    } copy{buffer, view, count};
    bool faulted = false;
    ReadViewGuarded(view, count, [&copy] { std::memcpy(copy.To, copy.From, copy.Count); }, faulted);
    if (!faulted)
        return true;
    ::VirtualFree(const_cast<void*>(view), 0, MEM_RELEASE);
    return false;
}
