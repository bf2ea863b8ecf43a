// Repaints while many documents open at once: what paints inside a batch and what waits for it, and the
// drive checks the opens share.
#include "framework/RepaintBatch.h"
#include "base/Drives.h"
#include "base/FileAccess.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

int Paints(HWND window) { return static_cast<int>(::GetWindowLongPtrW(window, GWLP_USERDATA)); }

LRESULT CALLBACK CountingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps{};
        ::BeginPaint(window, &ps);
        ::EndPaint(window, &ps);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, Paints(window) + 1);
        return 0;
    }
    return ::DefWindowProcW(window, msg, wParam, lParam);
}

// A shown top-level window with one shown child (the page of the document on view), both counting
// their paints; the class clips no children, as the program's windows do not.
struct TPaintedWindows {
    HWND Window = nullptr;
    HWND Page = nullptr;

    TPaintedWindows()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = CountingProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RepaintBatchTestWindow";
        ::RegisterClassW(&wc);
        Window = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        Page = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 10, 40, 200, 100, Window, nullptr,
                                 wc.hInstance, nullptr);
        ::UpdateWindow(Window);
    }
    ~TPaintedWindows() { ::DestroyWindow(Window); }
    TPaintedWindows(const TPaintedWindows&) = delete;
    TPaintedWindows& operator=(const TPaintedWindows&) = delete;

    static bool Invalid(HWND window) { return ::GetUpdateRect(window, nullptr, FALSE) != FALSE; }
    void InvalidateBoth() const { ::RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN); }
};

// Each open in a batch shows its document's page: the page paints at once (a new page comes up erased,
// and would stay blank between the intervals), the rest of the window waits for the end of the batch.
TEST(RepaintBatchTest, ThePageOnViewPaintsAtOnceWhileTheWindowWaits)
{
    const TPaintedWindows windows;
    ASSERT_TRUE(windows.Window && windows.Page);
    const int windowPaints = Paints(windows.Window);
    {
        const TRepaintBatch batch(3600 * 1000); // no interval passes during the test
        for (int open = 1; open <= 3; ++open) {
            windows.InvalidateBoth();
            RepaintNow(windows.Window, windows.Page);
            EXPECT_FALSE(TPaintedWindows::Invalid(windows.Page)) << "open " << open;
            EXPECT_TRUE(TPaintedWindows::Invalid(windows.Window)) << "open " << open;
        }
        // Without a page on view, only the window's wait.
        windows.InvalidateBoth();
        RepaintNow(windows.Window);
        EXPECT_TRUE(TPaintedWindows::Invalid(windows.Page));
        // A hidden page (its document closed or moved away) is not painted.
        ::ShowWindow(windows.Page, SW_HIDE);
        const int pagePaints = Paints(windows.Page);
        RepaintNow(windows.Window, windows.Page);
        EXPECT_EQ(Paints(windows.Page), pagePaints);
        ::ShowWindow(windows.Page, SW_SHOW);
        EXPECT_EQ(Paints(windows.Window), windowPaints);
    }
    EXPECT_FALSE(TPaintedWindows::Invalid(windows.Window)) << "painted when the batch ends";
    EXPECT_FALSE(TPaintedWindows::Invalid(windows.Page));
}

// Drives asked for the file checks, by the root asked about.
int DriveAsks = 0;

// Every open checks several times that its file exists, and each check asked the file's drive whether
// it was ready (two volume queries): in a batch each drive is asked once, outside it every time.
TEST(RepaintBatchTest, TheOpensOfABatchAskEachDriveOnce)
{
    wchar_t self[MAX_PATH]{};
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const String file(reinterpret_cast<const char16_t*>(self));
    const TDriveQueries system = DriveQueries;
    DriveQueries.ReportsSize = [](const wchar_t*) {
        ++DriveAsks;
        return true;
    };
    DriveQueries.DriveType = [](const wchar_t*) { return static_cast<unsigned>(DRIVE_FIXED); };
    DriveAsks = 0;
    {
        const TRepaintBatch batch;
        {
            const TRepaintBatch nested; // a workspace restored by the command line
            for (int i = 0; i < 10; ++i)
                EXPECT_TRUE(FileExistsSafe(file));
        }
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(FileExistsSafe(file));
    }
    EXPECT_EQ(DriveAsks, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FileExistsSafe(file));
    EXPECT_EQ(DriveAsks, 4) << "outside a batch every check asks";
    DriveQueries = system;
}

} // namespace
