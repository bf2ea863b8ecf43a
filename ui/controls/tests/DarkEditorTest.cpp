// The editor control follows the program's dark mode as the dark-mode layer decides it: its own
// border and the box between its own-drawn scroll bars turn dark with the layer and light again.
#include "ControlsFixture.h"
#include "editor/input/NotePadEx.h"
#include "framework/OverlayScrollBars.h"

#include <windows.h>

namespace {

// The editor's parent plays the document form.
struct TEditorHost : TQuiet<TForm>, IEditorHost {
    using TQuiet<TForm>::TQuiet;
    TForm* HostWindow() const override { return const_cast<TEditorHost*>(this); }
};

TEST(DarkEditor, TheEditorDrawsDarkWhileTheLayerSaysDark)
{
    FakeSystemApi api;
    TEditorHost host(nullptr);
    host.SetBounds(0, 0, 400, 300);
    host.Show();
    auto* editor = host.Make<TNotePadEx>();
    editor->SetParent(&host);
    editor->SetBounds(0, 0, 300, 200);
    editor->SetBorderStyle(TBorderStyle::bsSingle);
    editor->SetScrollBarStyle(TScrollBarStyle::WindowTheme);
    String text;
    for (int i = 0; i < 100; ++i)
        text += String(200, u'x') + u"\n"; // both bars, so the box between them shows
    editor->SetText(text);
    editor->UpdateScrollBars();

    const COLORREF dark = RGB(0x2F, 0x2F, 0x2F);
    struct TLook {
        COLORREF Border, Corner;
    };
    const auto look = [&] {
        HWND wnd = editor->Handle();
        ::SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        ::SendMessageW(wnd, WM_NCPAINT, 1, 0);
        ::GdiFlush();
        RECT r{};
        ::GetWindowRect(wnd, &r);
        const HDC dc = ::GetWindowDC(wnd);
        const int d = editor->Bars().BorderWidth();
        const TLook seen{::GetPixel(dc, 0, (r.bottom - r.top) / 2),
                         ::GetPixel(dc, r.right - r.left - d - ::GetSystemMetrics(SM_CXVSCROLL) / 2,
                                    r.bottom - r.top - d - ::GetSystemMetrics(SM_CYHSCROLL) / 2)};
        ::ReleaseDC(wnd, dc);
        return seen;
    };

    ForceDark();
    const TLook inDark = look();
    EXPECT_EQ(inDark.Border, dark) << "the editor's own dark border";
    EXPECT_EQ(inDark.Corner, dark) << "the dark box between the bars";

    FakeSystemApi::SystemDark = false;
    ForceAppDarkMode(false);
    ASSERT_FALSE(DarkModeActive());
    const TLook inLight = look();
    EXPECT_NE(inLight.Border, dark);
    EXPECT_EQ(inLight.Corner, ::GetSysColor(COLOR_BTNFACE));
}

} // namespace
