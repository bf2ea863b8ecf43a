// The tray icon's menus opened by real clicks: the icon shows in the system's notification area (under
// Wine the fallback tray window of the desktop process), is found there by its colour, and the mouse
// buttons pressed over it open the file menu (left) and the window menu (right).
#include "app/settings/SettingsFileAccess.h"
#include "app/shell/BitmapLibrary.h"
#include "app/shell/MainForm.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/TrayIcon.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class NoWindows final : public IMainFormWindows {
public:
    bool QueryEndSession() override { return true; }
    void UpdateSystemFonts() override {}
};

template <class Condition> bool PumpUntil(Condition condition, DWORD timeout = 10000)
{
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > timeout)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
    return true;
}

// An icon of one colour that nothing else on the screen has.
constexpr COLORREF IconColor = RGB(0xE0, 0x10, 0xD0);

struct IconDeleter {
    void operator()(HICON icon) const noexcept { ::DestroyIcon(icon); }
};

std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter> MakeSolidIcon(int size)
{
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    header.bV5Height = -size;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP color = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < size * size; ++i)
        pixels[i] = 0xFF000000u | (GetRValue(IconColor) << 16) | (GetGValue(IconColor) << 8) | GetBValue(IconColor);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(color);
    ::DeleteObject(mask);
    return std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>(icon);
}

// The visible notification-area windows of the desktop: the taskbar, or the tray window Wine's
// desktop process shows where the X server has no tray of its own.
std::vector<HWND> TrayWindows()
{
    std::vector<HWND> windows;
    for (const wchar_t* name : {L"Shell_TrayWnd", L"__winex11_standalone_tray"}) {
        HWND window = nullptr;
        while ((window = ::FindWindowExW(nullptr, window, name, nullptr)) != nullptr)
            if (::IsWindowVisible(window))
                windows.push_back(window);
    }
    return windows;
}

// The centre of the first patch of the icon's colour inside window, in screen coordinates.
std::optional<POINT> FindIcon(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    HDC screen = ::GetDC(nullptr);
    std::optional<POINT> found;
    for (int y = rect.top; y < rect.bottom && !found; ++y)
        for (int x = rect.left; x < rect.right && !found; ++x)
            if (::GetPixel(screen, x, y) == IconColor && ::GetPixel(screen, x + 3, y + 3) == IconColor)
                found = POINT{x + 4, y + 4};
    ::ReleaseDC(nullptr, screen);
    return found;
}

void Click(POINT at, bool right)
{
    ::SetCursorPos(at.x, at.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &inputs[0], sizeof(INPUT));
    ::Sleep(50);
    ::SendInput(1, &inputs[1], sizeof(INPUT));
}

TEST(TrayClickTest, RealClicksOnTheTrayIconOpenItsMenus)
{
    TestFolder folder;
    SetSettingsFilePath((folder.Path() / "Vesk.ini").u16string());
    NoWindows windows;
    TComponent root(nullptr);
    TVeskForm* form = CreateForm<TVeskForm>(&root, TMainFormStart{}, &windows);
    const auto icon = MakeSolidIcon(::GetSystemMetrics(SM_CXSMICON));
    form->TrayIcon->SetIcon(icon.get());
    form->TrayIcon->SetVisible(true);

    // Each menu that shows is noted and closed again from inside its loop.
    std::vector<const TPopupMenu*> shown;
    for (TPopupMenu* menu : {form->FilePopupMenu, form->WindowPopupMenu}) {
        const auto previous = menu->OnPopup;
        menu->OnPopup = [&shown, previous](TPopupMenu& sender) {
            previous(sender);
            shown.push_back(&sender);
            ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
                ::KillTimer(nullptr, id);
                ::EndMenu();
            });
        };
    }

    std::optional<POINT> at;
    ASSERT_TRUE(PumpUntil([&] {
        for (HWND tray : TrayWindows())
            if ((at = FindIcon(tray)))
                return true;
        return false;
    })) << "the icon shows in a tray window";

    Click(*at, false);
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 1; })) << "a left click opens a menu";
    EXPECT_EQ(shown[0], form->FilePopupMenu);
    Click(*at, true);
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; })) << "a right click opens a menu";
    EXPECT_EQ(shown[1], form->WindowPopupMenu);

    form->TrayIcon->SetVisible(false);
    root.FreeComponent(form);
    SetSettingsFilePath({});
}

} // namespace
