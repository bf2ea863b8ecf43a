// A filter of the messages that this thread's message loops take from its queue: every loop, the
// program's own and the system's modal ones (message boxes, menus, common dialogs, drag and drop,
// moving and sizing), which dispatch posted messages without asking the program. A WH_GETMESSAGE hook
// sees each message as a loop takes it; a refused one becomes WM_NULL before the loop can dispatch it.
// Sent messages never pass through here.
#pragma once

#include <windows.h>

#include <functional>

class TPostedMessageFilter {
public:
    // Installs the filter on the calling thread; refuse is asked there for every message taken.
    explicit TPostedMessageFilter(std::function<bool(const MSG&)> refuse);
    // On the installing thread.
    ~TPostedMessageFilter();
    TPostedMessageFilter(const TPostedMessageFilter&) = delete;
    TPostedMessageFilter& operator=(const TPostedMessageFilter&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    std::function<bool(const MSG&)> FRefuse;
    HHOOK FHook = nullptr;
    TPostedMessageFilter* FNext = nullptr; // the thread's older filter
};
