// The repaints deferred while a batch of documents opens.
#include "framework/RepaintBatch.h"

#include <algorithm>
#include <vector>

namespace {

struct TBatchState {
    int Depth = 0;
    uint32_t IntervalMs = 200;
    ULONGLONG LastPaint = 0;
    std::vector<HWND> Waiting;
    std::vector<std::function<void()>> AtEnd;
    uint64_t Repaints = 0;
};

TBatchState& State()
{
    static TBatchState state;
    return state;
}

// The paint messages already queued for this thread's windows; nothing else is taken, so no key or
// mouse message reaches the program in the middle of the batch. Bounded: a window that never validates
// its region would come back forever.
void DispatchQueuedPaints()
{
    MSG message{};
    for (int i = 0; i < 256 && ::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        ::DispatchMessageW(&message);
}

} // namespace

TRepaintBatch::TRepaintBatch(uint32_t intervalMs)
{
    TBatchState& state = State();
    if (state.Depth++ == 0) {
        state.IntervalMs = intervalMs;
        state.LastPaint = ::GetTickCount64();
        state.Waiting.clear();
        state.AtEnd.clear();
    }
}

TRepaintBatch::~TRepaintBatch()
{
    TBatchState& state = State();
    if (state.Depth > 1) {
        --state.Depth;
        return;
    }
    // The batch's end actions may hand over more (a page brought forward asks for its repaint): each
    // runs once, and a failing one does not keep the others or the repaint from running.
    for (size_t i = 0; i < state.AtEnd.size(); ++i) {
        const std::function<void()> action = std::move(state.AtEnd[i]);
        try {
            action();
        } catch (...) {
        }
    }
    state.AtEnd.clear();
    --state.Depth;
    const std::vector<HWND> waiting = std::move(state.Waiting);
    state.Waiting.clear();
    for (HWND window : waiting)
        if (::IsWindow(window)) {
            ++state.Repaints;
            ::RedrawWindow(window, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
}

bool TRepaintBatch::Active() noexcept { return State().Depth > 0; }

void TRepaintBatch::WhenBatchEnds(std::function<void()> action)
{
    if (!action)
        return;
    TBatchState& state = State();
    if (state.Depth == 0)
        action();
    else
        state.AtEnd.push_back(std::move(action));
}

void RepaintNow(HWND window, HWND shown)
{
    TBatchState& state = State();
    if (state.Depth == 0) {
        ++state.Repaints;
        ::UpdateWindow(window);
        return;
    }
    if (std::find(state.Waiting.begin(), state.Waiting.end(), window) == state.Waiting.end())
        state.Waiting.push_back(window);
    const ULONGLONG now = ::GetTickCount64();
    if (now - state.LastPaint < state.IntervalMs) {
        if (shown && ::IsWindowVisible(shown))
            ::UpdateWindow(shown);
        return;
    }
    for (HWND waiting : state.Waiting)
        if (::IsWindow(waiting)) {
            ++state.Repaints;
            ::UpdateWindow(waiting);
        }
    DispatchQueuedPaints();
    state.LastPaint = ::GetTickCount64();
}

uint64_t SynchronousRepaintCount() noexcept { return State().Repaints; }
