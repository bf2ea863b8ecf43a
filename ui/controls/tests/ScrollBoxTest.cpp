// The dark scroll box under Wine, with dark mode forced through the recording system services: the
// overlays over its bars, the dark corner, WM_CLOSE ignored, the thumb drag's scroll messages, the
// parts drawn from the per-DPI dark theme; the plain scroll box while light. Also the themed parts
// of every own-drawn bar (the editor's too) through the per-DPI theme handles.
#include "ControlsFixture.h"
#include "framework/ScrollBarTheme.h"
#include "ui/controls/ScrollBarParts.h"
#include "ui/controls/ScrollBox.h"
#include "ui/controls/ThemeStyle.h"

#include <vsstyle.h>

#include <algorithm>
#include <vector>

namespace {

using TBox = DarkModeClasses::TScrollBox;

struct ScrollBoxFixture : ::testing::Test {
    FakeSystemApi Api;
    std::unique_ptr<TQuiet<TForm>> Host;
    TBox* Box = nullptr;
    TWinControl* Page = nullptr;

    void SetUp() override
    {
        ThemeStyle().CloseThemes();
        ForceDark();
        Host = std::make_unique<TQuiet<TForm>>(nullptr);
        Host->SetBounds(0, 0, 400, 300);
        Host->Show();
        Box = Host->Make<TBox>();
        Box->SetParent(Host.get());
        Box->SetBounds(10, 10, 200, 150);
        Page = Box->Make<TWinControl>();
        Page->SetParent(Box);
        Page->SetBounds(0, 0, 500, 600);
        Box->VertScrollBar().SetRange(600);
        Box->HorzScrollBar().SetRange(500);
    }
    void TearDown() override
    {
        Host.reset();
        ThemeStyle().CloseThemes();
    }
    void NcPaint() { ::SendMessageW(Box->Handle(), WM_NCPAINT, 1, 0); }
    // An overlay's rectangle in the box's window coordinates.
    TRect OverlayRect(TWinControl& overlay)
    {
        RECT box{}, r{};
        ::GetWindowRect(Box->Handle(), &box);
        ::GetWindowRect(overlay.Handle(), &r);
        return {r.left - box.left, r.top - box.top, r.right - box.left, r.bottom - box.top};
    }
    POINT Screen(TPoint window)
    {
        const int d = Box->Bars().BorderWidth();
        POINT p{window.X - d, window.Y - d};
        ::ClientToScreen(Box->Handle(), &p);
        return p;
    }
    std::vector<std::pair<int, int>> Posted(UINT msg)
    {
        std::vector<std::pair<int, int>> codes;
        MSG m;
        while (::PeekMessageW(&m, Box->Handle(), msg, msg, PM_REMOVE)) {
            codes.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
            ::DispatchMessageW(&m);
        }
        return codes;
    }
    // Presses the vertical thumb at its middle and moves the pointer by dy client pixels.
    TPoint PressAndDrag(int dy)
    {
        const TBarRects r = Box->Bars().Rects();
        const TPoint grab{(r.VThumb.Left + r.VThumb.Right) / 2, (r.VThumb.Top + r.VThumb.Bottom) / 2};
        const POINT p = Screen(grab);
        ::SendMessageW(Box->Handle(), WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(p.x, p.y));
        const int d = Box->Bars().BorderWidth();
        const TPoint to{grab.X - d, grab.Y - d + dy};
        ::SendMessageW(Box->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.X, to.Y));
        return to;
    }
};

TEST_F(ScrollBoxFixture, OverlaysCoverTheBarsAndTheCornerIsDark)
{
    NcPaint();
    ASSERT_TRUE(Box->Bars().VertScrollWindow && Box->Bars().HorzScrollWindow);
    EXPECT_TRUE(::IsWindowVisible(Box->Bars().VertScrollWindow->Handle()));
    EXPECT_TRUE(::IsWindowVisible(Box->Bars().HorzScrollWindow->Handle()));
    const TBarRects r = Box->Bars().Rects();
    EXPECT_EQ(OverlayRect(*Box->Bars().VertScrollWindow), r.VBar);
    EXPECT_EQ(OverlayRect(*Box->Bars().HorzScrollWindow), r.HBar);
    // The overlays pass the mouse to the box.
    EXPECT_EQ(::SendMessageW(Box->Bars().VertScrollWindow->Handle(), WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    // The corner between the bars is dark, 2 pixels inside the single border.
    HDC dc = ::GetWindowDC(Box->Handle());
    EXPECT_EQ(::GetPixel(dc, Box->Width() - 3, Box->Height() - 3), RGB(0x2F, 0x2F, 0x2F));
    ::ReleaseDC(Box->Handle(), dc);
    // WM_CLOSE does nothing while dark.
    ::SendMessageW(Box->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(Box->Handle()));
    // The overlays follow the box.
    Box->SetBounds(30, 20, 240, 180);
    EXPECT_EQ(OverlayRect(*Box->Bars().VertScrollWindow), Box->Bars().Rects().VBar);
    // Hiding the box hides them.
    Box->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(Box->Bars().VertScrollWindow->Handle()));
    Box->SetVisible(true);
    EXPECT_TRUE(::IsWindowVisible(Box->Bars().VertScrollWindow->Handle()));
    // Content that fits: no bars, hidden overlays.
    Box->VertScrollBar().SetRange(10);
    Box->HorzScrollBar().SetRange(10);
    NcPaint();
    EXPECT_FALSE(::IsWindowVisible(Box->Bars().VertScrollWindow->Handle()));
    EXPECT_FALSE(::IsWindowVisible(Box->Bars().HorzScrollWindow->Handle()));
}

TEST_F(ScrollBoxFixture, RightToLeftBoxPutsTheVerticalBarOnTheLeft)
{
    const LONG_PTR ex = ::GetWindowLongPtrW(Box->Handle(), GWL_EXSTYLE);
    ::SetWindowLongPtrW(Box->Handle(), GWL_EXSTYLE, ex | WS_EX_LEFTSCROLLBAR);
    ::SetWindowPos(Box->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    NcPaint();
    ASSERT_TRUE(Box->Bars().VertScrollWindow && Box->Bars().HorzScrollWindow);
    const int d = Box->Bars().BorderWidth();
    const TRect v = OverlayRect(*Box->Bars().VertScrollWindow);
    const TRect h = OverlayRect(*Box->Bars().HorzScrollWindow);
    EXPECT_EQ(v.Left, d) << "at the left edge inside the border";
    EXPECT_EQ(h.Left, Box->Bars().Rects().HBar.Left + v.Width()) << "shifted right by the vertical bar";
}

TEST_F(ScrollBoxFixture, ThumbDragScrollsTheBoxAndClampsAtTheLastPage)
{
    NcPaint();
    ASSERT_FALSE(Box->Bars().Rects().VThumb.IsEmpty());
    const TPoint at = PressAndDrag(30);
    EXPECT_EQ(::GetCapture(), Box->Handle());
    auto posted = Posted(WM_VSCROLL);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, SB_THUMBTRACK);
    EXPECT_GT(posted[0].second, 0);
    EXPECT_EQ(Box->VertScrollBar().Position(), posted[0].second);
    EXPECT_EQ(Page->Top(), -posted[0].second) << "the content followed the thumb";
    // Far past the end: the position stops at max - page + 1.
    ::SendMessageW(Box->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.X, at.Y + 2000));
    posted = Posted(WM_VSCROLL);
    ASSERT_EQ(posted.size(), 1u);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Box->Handle(), SB_VERT, &si);
    EXPECT_EQ(posted[0].second, si.nMax - static_cast<int>(si.nPage) + 1);
    ::SendMessageW(Box->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y + 2000));
    posted = Posted(WM_VSCROLL);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, SB_THUMBPOSITION);
    EXPECT_EQ(posted[0].second, si.nMax - static_cast<int>(si.nPage) + 1);
    EXPECT_EQ(posted[1].first, SB_ENDSCROLL);
    EXPECT_EQ(Box->Bars().States.VertThumb, BarState::VertThumbNormal);
    EXPECT_FALSE(Box->Bars().ThumbDragging);
    EXPECT_NE(::GetCapture(), Box->Handle());
}

TEST_F(ScrollBoxFixture, PartsComeFromTheDarkThemeAtTheBoxDpi)
{
    Api.WindowDpi = 144;
    NcPaint();
    ASSERT_TRUE(Box->Bars().VertScrollWindow);
    Api.Drawn.clear();
    HDC window = ::GetWindowDC(Box->Handle());
    Box->PaintVertScrollBar(window);
    ::ReleaseDC(Box->Handle(), window);
    ASSERT_FALSE(Api.Opened.empty());
    EXPECT_EQ(Api.Opened.back(), (std::pair<std::wstring, UINT>{L"darkmode_explorer::scrollbar", 144}));
    // Track, thumb and two arrows, all from the per-DPI handle.
    ASSERT_EQ(Api.Drawn.size(), 4u);
    EXPECT_TRUE(std::all_of(Api.Drawn.begin(), Api.Drawn.end(), [&](HTHEME t) { return t == Api.Drawn[0]; }));
    EXPECT_NE(Api.Drawn[0], FakeSystemApi::SharedHandle(L"darkmode_explorer::scrollbar"));

    // Without the style services the bar shows its dark ground only.
    Api.Themed = false;
    Api.Drawn.clear();
    Box->Bars().RepaintScrollWindows();
    EXPECT_TRUE(Api.Drawn.empty());
    HDC dc = ::GetDC(Box->Bars().VertScrollWindow->Handle());
    EXPECT_EQ(::GetPixel(dc, 2, 2), RGB(0x2F, 0x2F, 0x2F));
    ::ReleaseDC(Box->Bars().VertScrollWindow->Handle(), dc);
}

TEST_F(ScrollBoxFixture, LightBoxIsThePlainScrollBox)
{
    NcPaint();
    ASSERT_TRUE(Box->Bars().HasOverlays());
    // Dark mode ends: the overlays of the dark spell go at the next non-client paint.
    FakeSystemApi::SystemDark = false;
    ForceAppDarkMode(false);
    ASSERT_FALSE(DarkModeActive());
    NcPaint();
    EXPECT_FALSE(Box->Bars().HasOverlays());
    NcPaint();
    EXPECT_FALSE(Box->Bars().HasOverlays()) << "none made while light";
    ::SendMessageW(Box->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Box->VertScrollBar().Position(), 8) << "the class library's box still scrolls";
    // WM_CLOSE goes to the default handling while light.
    EXPECT_EQ(::SendMessageW(Box->Handle(), WM_CLOSE, 0, 0), 0);
}

// The bar-state ordinals name the scroll-bar class's parts and states.
TEST(ScrollBarParts, OrdinalsNameTheThemeParts)
{
    struct Case {
        const char* Name;
        uint8_t Ordinal;
        int Part, State;
    } cases[] = {
        {"up arrow, normal", BarState::UpNormal, SBP_ARROWBTN, ABS_UPNORMAL},
        {"down arrow, disabled", BarState::DownDisabled, SBP_ARROWBTN, ABS_DOWNDISABLED},
        {"right arrow, pressed", BarState::RightPressed, SBP_ARROWBTN, ABS_RIGHTPRESSED},
        {"left arrow, Windows 11 hover", BarState::LeftHover, SBP_ARROWBTN, ABS_LEFTHOVER},
        {"horizontal thumb, hot", BarState::HorzThumbHot, SBP_THUMBBTNHORZ, SCRBS_HOT},
        {"vertical thumb, pressed", BarState::VertThumbPressed, SBP_THUMBBTNVERT, SCRBS_PRESSED},
        {"upper horizontal track", BarState::UpperTrackHorzNormal, SBP_UPPERTRACKHORZ, SCRBS_NORMAL},
        {"upper vertical track", BarState::UpperTrackVertNormal, SBP_UPPERTRACKVERT, SCRBS_NORMAL},
    };
    for (const Case& c : cases) {
        int part = 0, state = 0;
        ASSERT_TRUE(ScrollBarThemePart(c.Ordinal, part, state)) << c.Name;
        EXPECT_EQ(part, c.Part) << c.Name;
        EXPECT_EQ(state, c.State) << c.Name;
    }
    int part = 0, state = 0;
    EXPECT_FALSE(ScrollBarThemePart(0, part, state)) << "no part";
    EXPECT_FALSE(ScrollBarThemePart(46, part, state)) << "past the last track";
}

// Every own-drawn bar (the editor's through the same call) draws at the DPI it asks for, from the dark
// class while dark, and from the shared handle at the screen's DPI.
TEST(ScrollBarParts, InstalledHookDrawsThroughThePerDpiThemes)
{
    FakeSystemApi api;
    ThemeStyle().CloseThemes();
    ForceDark();
    const TDrawScrollBarPart saved = DrawScrollBarPartHook;
    InstallThemedScrollBarParts();
    HDC dc = ::CreateCompatibleDC(nullptr);
    const RECT r{0, 0, 17, 17};
    EXPECT_TRUE(DrawScrollBarElement(dc, BarState::VertThumbHot, r, 192));
    ASSERT_EQ(api.Opened.size(), 1u);
    EXPECT_EQ(api.Opened[0], (std::pair<std::wstring, UINT>{L"darkmode_explorer::scrollbar", 192}));
    ASSERT_EQ(api.Drawn.size(), 1u);
    EXPECT_TRUE(DrawScrollBarElement(dc, BarState::UpHot, r, 192));
    EXPECT_EQ(api.Opened.size(), 1u) << "the handle of a DPI is opened once";
    EXPECT_EQ(api.Drawn[1], api.Drawn[0]);
    EXPECT_TRUE(DrawScrollBarElement(dc, BarState::UpHot, r, 96));
    EXPECT_EQ(api.Drawn.back(), FakeSystemApi::SharedHandle(L"darkmode_explorer::scrollbar"))
        << "the screen's DPI uses the shared handle";
    ::DeleteDC(dc);
    DrawScrollBarPartHook = saved;
    ThemeStyle().CloseThemes();
}

} // namespace
