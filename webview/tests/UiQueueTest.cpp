// UiQueueTest.cpp: work posted to the UI thread still runs when the message that was to wake the queue
// never reaches its window: a modal loop that ends takes the next message from the queue and drops it.
#include "webview/UiQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace webview;

namespace {

bool DispatchUntil(const std::function<bool()>& done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// A dialog whose procedure posts work to the queue and ends the dialog, from inside a message that
// another thread sends: the dialog's loop is inside its own GetMessage then, and the posted message is
// the next one it takes, after the dialog has been told to end.
struct EndingDialog {
    UiQueue* Queue = nullptr;
    std::string* Ran = nullptr;
    static constexpr UINT PostAndEnd = WM_APP + 40;

    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            return TRUE;
        }
        if (message == PostAndEnd) {
            auto* self = reinterpret_cast<EndingDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
            std::string* ran = self->Ran;
            self->Queue->Post([ran] { *ran += "a"; });
            ::EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    }
};

} // namespace

TEST(UiQueue, WorkRunsInOrderOnTheUiThreadFromAnyThread)
{
    UiQueue queue;
    std::string ran;
    const DWORD ui = ::GetCurrentThreadId();
    bool allOnUi = true;
    std::thread worker([&] {
        for (const char c : std::string("abc"))
            queue.Post([&, c] {
                ran += c;
                allOnUi = allOnUi && ::GetCurrentThreadId() == ui;
            });
    });
    worker.join();
    ASSERT_TRUE(DispatchUntil([&] { return ran.size() == 3; }, 5000)) << "ran: " << ran;
    EXPECT_EQ(ran, "abc");
    EXPECT_TRUE(allOnUi);
}

// The queue must not depend on each wake message arriving: one lost message used to hold every later
// piece of work (the browser's answers among them) until the calls waiting for them timed out.
TEST(UiQueue, WorkStillRunsWhenItsWakeMessageIsLost)
{
    struct Case {
        const char* Name;
        std::function<void(UiQueue&, std::string&)> LoseTheWake;
    };
    const Case cases[] = {
        {"a loop took the message and dropped it",
         [](UiQueue& queue, std::string& ran) {
             queue.Post([&ran] { ran += "a"; });
             MSG message;
             ASSERT_TRUE(::PeekMessageW(&message, queue.Handle(), 0, 0, PM_REMOVE));
         }},
        {"a dialog ended from another thread's message while work was posted",
         [](UiQueue& queue, std::string& ran) {
             // An in-memory template: a hidden dialog with no controls.
             struct {
                 DLGTEMPLATE Header;
                 WORD Menu, Class, Title;
             } dialogTemplate{};
             dialogTemplate.Header.style = WS_POPUP | DS_MODALFRAME;
             dialogTemplate.Header.cx = 100;
             dialogTemplate.Header.cy = 50;
             EndingDialog self{&queue, &ran};
             const DWORD ui = ::GetCurrentThreadId();
             std::thread other([ui] {
                 HWND dialog = nullptr;
                 for (int i = 0; i < 500 && !dialog; ++i) {
                     ::Sleep(10);
                     ::EnumThreadWindows(
                         ui,
                         [](HWND window, LPARAM found) {
                             wchar_t name[16]{};
                             ::GetClassNameW(window, name, 16);
                             if (wcscmp(name, L"#32770") != 0)
                                 return TRUE;
                             *reinterpret_cast<HWND*>(found) = window;
                             return FALSE;
                         },
                         reinterpret_cast<LPARAM>(&dialog));
                 }
                 if (dialog)
                     ::SendMessageW(dialog, EndingDialog::PostAndEnd, 0, 0);
             });
             const INT_PTR ended = ::DialogBoxIndirectParamW(nullptr, &dialogTemplate.Header, nullptr,
                                                             &EndingDialog::Procedure, reinterpret_cast<LPARAM>(&self));
             other.join();
             ASSERT_EQ(ended, IDOK);
             // The case holds only when the dialog's loop took the wake message and dropped it: nothing
             // ran, and nothing but a timer waits for the queue's window.
             MSG message;
             ASSERT_EQ(ran, "");
             ASSERT_FALSE(::PeekMessageW(&message, queue.Handle(), 0, WM_TIMER - 1, PM_NOREMOVE) ||
                          ::PeekMessageW(&message, queue.Handle(), WM_TIMER + 1, 0xFFFFFFFF, PM_NOREMOVE));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UiQueue queue;
        std::string ran;
        c.LoseTheWake(queue, ran);
        // Work posted after the lost message runs too, after the first.
        queue.Post([&ran] { ran += "b"; });
        EXPECT_TRUE(DispatchUntil([&] { return ran == "ab"; }, 5000)) << "ran: " << ran;
    }
}
