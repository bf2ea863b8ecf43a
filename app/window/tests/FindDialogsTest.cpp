// The fuzzy-options and go-to-line dialogs under Wine, driven from a timer inside their modal loops:
// the boxes they show for the settings, what OK stores and what Cancel leaves.
#include "app/window/FindDialogTexts.h"
#include "app/window/FuzzyOptionsForm.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The dialog's child windows of a class, in creation order.
std::vector<HWND> Children(HWND dialog, const wchar_t* className)
{
    struct Search {
        const wchar_t* Class;
        std::vector<HWND> Found;
    } search{className, {}};
    ::EnumChildWindows(
        dialog,
        [](HWND wnd, LPARAM data) {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[32] = {};
            ::GetClassNameW(wnd, name, 32);
            if (_wcsicmp(name, s.Class) == 0)
                s.Found.push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND Button(HWND dialog, const wchar_t* text)
{
    for (HWND b : Children(dialog, L"Button")) {
        wchar_t caption[64] = {};
        ::GetWindowTextW(b, caption, 64);
        if (wcscmp(caption, text) == 0)
            return b;
    }
    return nullptr;
}

// Runs the driver on the dialog of this caption once its modal loop shows it; a dialog that does not
// show within five seconds fails the test (and the modal call then hangs until ctest's timeout).
std::function<void(HWND)> Driver;
const wchar_t* DriverCaption = nullptr;
int Ticks = 0;
bool Driven = false;
void CALLBACK DriverTick(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = ::FindWindowW(nullptr, DriverCaption);
    if (dialog && ::IsWindowVisible(dialog)) {
        ::KillTimer(nullptr, id);
        Driven = true;
        Driver(dialog);
    } else if (++Ticks > 250) {
        ::KillTimer(nullptr, id);
    }
}
void DriveNextDialog(const wchar_t* caption, std::function<void(HWND)> driver)
{
    Driver = std::move(driver);
    DriverCaption = caption;
    Ticks = 0;
    Driven = false;
    ::SetTimer(nullptr, 0, 20, DriverTick);
}

TEST(FindDialogs, GoToLineMovesRelatively)
{
    const std::wstring caption(reinterpret_cast<const wchar_t*>(FindDialogTexts::GoToLineCaption));
    std::wstring shown;
    DriveNextDialog(caption.c_str(), [&](HWND dialog) {
        const std::vector<HWND> edits = Children(dialog, L"Edit");
        ASSERT_EQ(edits.size(), 1u);
        wchar_t text[32] = {};
        ::GetWindowTextW(edits[0], text, 32);
        shown = text;
        ::SetWindowTextW(edits[0], L"+5");
        ::SendMessageW(Button(dialog, L"OK"), BM_CLICK, 0, 0);
    });
    int32_t line = 10;
    EXPECT_TRUE(ShowGoToLineDialog(nullptr, line));
    EXPECT_TRUE(Driven);
    EXPECT_EQ(shown, L"10") << "the current line is shown";
    EXPECT_EQ(line, 15);
}

TEST(FindDialogs, FuzzyOptionsShowAndStore)
{
    const std::wstring caption(reinterpret_cast<const wchar_t*>(FindDialogTexts::FuzzyCaption));
    const std::wstring cancel(reinterpret_cast<const wchar_t*>(FindDialogTexts::Cancel));
    std::vector<LRESULT> selected;
    bool listsEnabled = true, listsEnabledAfterClick = false;
    DriveNextDialog(caption.c_str(), [&](HWND dialog) {
        const std::vector<HWND> lists = Children(dialog, L"ComboBox");
        ASSERT_EQ(lists.size(), 2u);
        for (HWND list : lists)
            selected.push_back(::SendMessageW(list, CB_GETCURSEL, 0, 0));
        listsEnabled = ::IsWindowEnabled(lists[0]) != FALSE;
        // Match similar on: the lists take input.
        const std::vector<HWND> checks = Children(dialog, L"Button");
        ::SendMessageW(checks[8], BM_CLICK, 0, 0);
        listsEnabledAfterClick = ::IsWindowEnabled(lists[0]) && ::IsWindowEnabled(lists[1]);
        ::SendMessageW(Button(dialog, L"OK"), BM_CLICK, 0, 0);
    });
    TFuzzyOptions options{0x0003, 78, 9};
    EXPECT_TRUE(ShowFuzzyOptionsDialog(nullptr, options));
    EXPECT_EQ(selected, (std::vector<LRESULT>{1, 4})) << "3/4 (75%) and 5";
    EXPECT_FALSE(listsEnabled) << "without similar matches the lists are off";
    EXPECT_TRUE(listsEnabledAfterClick);
    EXPECT_EQ(options, (TFuzzyOptions{0x4003, 75, 5}));

    DriveNextDialog(caption.c_str(), [&](HWND dialog) {
        const std::vector<HWND> checks = Children(dialog, L"Button");
        ::SendMessageW(checks[0], BM_CLICK, 0, 0);
        ::SendMessageW(Button(dialog, cancel.c_str()), BM_CLICK, 0, 0);
    });
    TFuzzyOptions kept{0x7FFF, 78, 9};
    EXPECT_FALSE(ShowFuzzyOptionsDialog(nullptr, kept));
    EXPECT_EQ(kept, (TFuzzyOptions{0x7FFF, 78, 9})) << "Cancel leaves every field, also the other bits";
}

} // namespace
