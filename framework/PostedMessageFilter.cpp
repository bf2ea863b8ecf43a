// TPostedMessageFilter over a thread's WH_GETMESSAGE hook.
#include "framework/PostedMessageFilter.h"

#include "base/Exception.h"

#include <string>

namespace {

// The newest filter of this thread, the head of their chain; each hook call asks them all (a refusal
// is idempotent). A plain pointer: it needs no destruction when the thread ends.
thread_local TPostedMessageFilter* Filters = nullptr;

} // namespace

TPostedMessageFilter::TPostedMessageFilter(std::function<bool(const MSG&)> refuse) : FRefuse(std::move(refuse))
{
    FHook = ::SetWindowsHookExW(WH_GETMESSAGE, &Hook, nullptr, ::GetCurrentThreadId());
    if (!FHook)
        throw Exception(u"SetWindowsHookExW failed: " + Utf8ToString(std::to_string(::GetLastError())));
    FNext = Filters;
    Filters = this;
}

TPostedMessageFilter::~TPostedMessageFilter()
{
    for (TPostedMessageFilter** link = &Filters; *link; link = &(*link)->FNext)
        if (*link == this) {
            *link = FNext;
            break;
        }
    ::UnhookWindowsHookEx(FHook);
}

LRESULT CALLBACK TPostedMessageFilter::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    // A peek that leaves the message in the queue sees WM_NULL too; the message is refused again when
    // it is finally taken.
    if (code == HC_ACTION) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        for (TPostedMessageFilter* filter = Filters; filter; filter = filter->FNext) {
            bool refused = true; // a question that fails refuses: the filter guards
            try {
                refused = filter->FRefuse && filter->FRefuse(*msg);
            } catch (...) {
            }
            if (refused) {
                msg->message = WM_NULL;
                msg->wParam = 0;
                msg->lParam = 0;
                break;
            }
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
