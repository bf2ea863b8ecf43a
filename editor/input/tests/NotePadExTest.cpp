// TNotePadEx under Wine: the overlays' life (first non-client paint, invisible bars, a re-created
// parent, style 0), the flat and classic pictures, hover and press states, the thumb drag's scroll
// messages, the bar menus and the scroll-bar markers with their cache.
#include "editor/input/NotePadEx.h"
#include "editor/input/ScrollBarMarkerLayout.h"
#include "framework/DarkModeState.h"
#include "framework/ScrollBarTheme.h"
#include "editor/view/ColorUtils.h"
#include "editor/view/tests/NotePadFixture.h"
#include "framework/Menus.h"
#include "test/User32Calls.h"

#include <windows.h>

#include <vsstyle.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A menu that records where it was asked to pop up instead of tracking (which would wait for the user).
struct TRecordingMenu : TPopupMenu {
    using TPopupMenu::TPopupMenu;
    void Popup(int x, int y) override
    {
        ++Count;
        At = {x, y};
    }
    int Count = 0;
    TPoint At;
};

// One bar painted into a bitmap of its own: pixels in the editor's window coordinates.
class TBarPicture {
public:
    TBarPicture(TNotePadEx& view, bool vertical)
    {
        const TBarRects r = view.Bars().Rects();
        Bar = vertical ? r.VBar : r.HBar;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = Bar.Width();
        info.bmiHeader.biHeight = -Bar.Height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        FDC = ::CreateCompatibleDC(nullptr);
        FBitmap = ::CreateDIBSection(FDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
        FOld = ::SelectObject(FDC, FBitmap);
        ::SetWindowOrgEx(FDC, Bar.Left, Bar.Top, nullptr);
        if (vertical)
            view.PaintVertScrollBar(FDC);
        else
            view.PaintHorzScrollBar(FDC);
        ::GdiFlush();
    }
    ~TBarPicture()
    {
        ::SelectObject(FDC, FOld);
        ::DeleteObject(FBitmap);
        ::DeleteDC(FDC);
    }
    // $00BBGGRR at a point in window coordinates.
    TColor At(int x, int y) const
    {
        const uint32_t p = FBits[(y - Bar.Top) * Bar.Width() + (x - Bar.Left)];
        return static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
    }
    TRect Bar;

private:
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    uint32_t* FBits = nullptr;
};

String Lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return Utf8ToString(text);
}

} // namespace

class NotePadExTest : public TNotePadFixture<TNotePadEx> {
protected:
    void SetUp() override
    {
        TNotePadFixture::SetUp();
        Apply([](TNotePadOptions& o) { o.General.BackColor = 0x402010; });
        View->SetWrapMode(TWrapMode::Window); // no horizontal bar
        View->SetText(Lines(200));
        Layout();
    }
    void Style(TScrollBarStyle style)
    {
        View->SetScrollBarStyle(style);
        ::SendMessageW(View->Handle(), WM_NCPAINT, 1, 0);
    }
    TOverlayScrollBars& Bars() { return View->Bars(); }
    // A window point of the editor as the screen point a non-client message carries.
    POINT Screen(TPoint window)
    {
        const int d = Bars().BorderWidth();
        POINT p{window.X - d, window.Y - d};
        ::ClientToScreen(View->Handle(), &p);
        return p;
    }
    LRESULT SendNc(UINT msg, TPoint window)
    {
        const POINT p = Screen(window);
        return ::SendMessageW(View->Handle(), msg, HTVSCROLL, MAKELPARAM(p.x, p.y));
    }
    LRESULT SendClient(UINT msg, TPoint window, WPARAM keys = 0)
    {
        const int d = Bars().BorderWidth();
        return ::SendMessageW(View->Handle(), msg, keys, MAKELPARAM(window.X - d, window.Y - d));
    }
    // The scroll messages posted to the view, taken from its queue.
    std::vector<std::pair<int, int>> PostedScrolls(UINT msg = WM_VSCROLL)
    {
        std::vector<std::pair<int, int>> codes;
        MSG m;
        while (::PeekMessageW(&m, View->Handle(), msg, msg, PM_REMOVE)) {
            codes.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
            ::DispatchMessageW(&m);
        }
        return codes;
    }
    static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
};

TEST_F(NotePadExTest, OverlaysFollowTheStyleAndTheWindows)
{
    View->SetScrollBarStyle(TScrollBarStyle::GeneralColors);
    EXPECT_FALSE(Bars().HasOverlays()) << "made at the first non-client paint, not by the style";
    ::SendMessageW(View->Handle(), WM_NCPAINT, 1, 0);
    ASSERT_TRUE(Bars().VertScrollWindow && Bars().HorzScrollWindow);
    HWND vert = Bars().VertScrollWindow->Handle();
    EXPECT_EQ(::GetParent(vert), Host->Handle()) << "a child of the editor's parent";
    EXPECT_TRUE(::IsWindowVisible(vert));
    EXPECT_FALSE(::IsWindowVisible(Bars().HorzScrollWindow->Handle())) << "the window has no horizontal bar";
    // The overlay lies exactly over the system's bar, and the pointer passes through it.
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    ::GetScrollBarInfo(View->Handle(), OBJID_VSCROLL, &info);
    RECT overlay{};
    ::GetWindowRect(vert, &overlay);
    EXPECT_EQ(overlay.left, info.rcScrollBar.left);
    EXPECT_EQ(overlay.top, info.rcScrollBar.top);
    EXPECT_EQ(overlay.right - overlay.left, ::GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(::SendMessageW(vert, WM_NCHITTEST, 0, MAKELPARAM(overlay.left + 2, overlay.top + 30)), HTTRANSPARENT);

    // Moving the editor moves the overlay with it.
    View->SetBounds(20, 10, 400, 300);
    ::GetWindowRect(vert, &overlay);
    ::GetScrollBarInfo(View->Handle(), OBJID_VSCROLL, &info);
    EXPECT_EQ(overlay.left, info.rcScrollBar.left);
    EXPECT_EQ(overlay.top, info.rcScrollBar.top);

    // The parent re-creates its windows: the overlays' windows go with them and are made again.
    Host->RecreateWnd();
    ::SendMessageW(View->Handle(), WM_NCPAINT, 1, 0);
    EXPECT_FALSE(::IsWindow(vert));
    ASSERT_TRUE(Bars().VertScrollWindow && Bars().VertScrollWindow->HandleAllocated());
    vert = Bars().VertScrollWindow->Handle();
    EXPECT_EQ(::GetParent(vert), Host->Handle());
    EXPECT_TRUE(::IsWindowVisible(vert));

    // Hiding the editor hides the overlays; style 0 frees them and the hover timer.
    ::SendMessageW(View->Handle(), WM_NCMOUSEMOVE, HTVSCROLL, 0);
    EXPECT_TRUE(Bars().HoverTimer != nullptr);
    View->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(Bars().VertScrollWindow->Handle()));
    View->SetVisible(true);
    View->SetScrollBarStyle(TScrollBarStyle::System);
    EXPECT_FALSE(Bars().HasOverlays());
    EXPECT_TRUE(Bars().HoverTimer == nullptr);
    EXPECT_FALSE(Bars().HoverTracking);
    ::SendMessageW(View->Handle(), WM_NCPAINT, 1, 0);
    EXPECT_FALSE(Bars().HasOverlays()) << "style 0 never makes overlays";
}

// The editor places its overlays again at every size, move and frame paint: an overlay already in
// place is not moved again (each move cost an open a round of window messages), yet one that the
// editor was raised above comes back on top, and one moved with the editor follows it.
TEST_F(NotePadExTest, OverlaysInPlaceAreNotMovedAgain)
{
    Style(TScrollBarStyle::GeneralColors);
    ASSERT_TRUE(Bars().VertScrollWindow && Bars().VertScrollWindow->HandleAllocated());
    TOverlayScrollWindow& overlay = *Bars().VertScrollWindow;
    HWND vert = overlay.Handle();
    int moves = 0;
    const auto original = overlay.WindowProc;
    overlay.WindowProc = [&moves, original](TMessage& message) {
        if (message.Msg == WM_WINDOWPOSCHANGING)
            ++moves;
        original(message);
    };
    for (int i = 0; i < 4; ++i) {
        ::SendMessageW(View->Handle(), WM_NCPAINT, 1, 0);
        ::SetWindowPos(View->Handle(), nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EXPECT_EQ(moves, 0) << "nothing changed";

    // The editor raised above its overlay: the overlay goes on top again.
    ::SetWindowPos(View->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(::GetWindow(vert, GW_HWNDPREV), nullptr) << "the overlay is the topmost sibling";
    EXPECT_GE(moves, 1);

    // Moved with the editor, it lies over the system's bar again.
    View->SetBounds(24, 12, 400, 300);
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    ::GetScrollBarInfo(View->Handle(), OBJID_VSCROLL, &info);
    RECT r{};
    ::GetWindowRect(vert, &r);
    EXPECT_EQ(r.left, info.rcScrollBar.left);
    EXPECT_EQ(r.top, info.rcScrollBar.top);
    EXPECT_TRUE(::IsWindowVisible(vert));
    overlay.WindowProc = original;
}

// With both bars shown only one overlay can be the first sibling: the other, right below it, counts as
// on top too. Raising each in turn at every placement moved both overlays three times more (frame
// paint, size, position change) when a typed key made the horizontal bar appear.
TEST_F(NotePadExTest, BothOverlaysInPlaceAreNotRaisedInTurn)
{
    View->SetWrapMode(TWrapMode::None);
    View->SetText(Lines(200));
    Layout();
    Style(TScrollBarStyle::GeneralColors);
    ASSERT_TRUE(Bars().VertScrollWindow && Bars().HorzScrollWindow);
    TOverlayScrollWindow* overlays[] = {Bars().VertScrollWindow.get(), Bars().HorzScrollWindow.get()};
    int moves = 0;
    std::vector<std::function<void(TMessage&)>> originals;
    for (TOverlayScrollWindow* overlay : overlays) {
        originals.push_back(overlay->WindowProc);
        overlay->WindowProc = [&moves, original = originals.back()](TMessage& message) {
            if (message.Msg == WM_WINDOWPOSCHANGING)
                ++moves;
            original(message);
        };
    }
    // A line wider than the window, typed at the end of the text: the horizontal bar appears.
    View->SetSelStart(View->GetTextLength());
    for (int i = 0; i < 60; ++i)
        ::SendMessageW(View->Handle(), WM_CHAR, 'x', 1);
    ASSERT_TRUE(::IsWindowVisible(overlays[1]->Handle())) << "the horizontal bar shown";
    EXPECT_LE(moves, 2) << "each overlay placed once at most";
    moves = 0;
    for (int i = 0; i < 3; ++i) {
        ::SendMessageW(View->Handle(), WM_NCPAINT, 1, 0);
        ::SetWindowPos(View->Handle(), nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EXPECT_EQ(moves, 0) << "nothing changed";
    // Both stay the first two siblings, above the editor.
    std::vector<HWND> order;
    for (HWND w = ::GetWindow(View->Handle(), GW_HWNDFIRST); w && order.size() < 2; w = ::GetWindow(w, GW_HWNDNEXT))
        order.push_back(w);
    ASSERT_EQ(order.size(), 2u);
    const HWND both[] = {overlays[0]->Handle(), overlays[1]->Handle()};
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), both));
    for (size_t i = 0; i < originals.size(); ++i)
        overlays[i]->WindowProc = originals[i];
}

// Each bar's picture is made in a bitmap kept while the bar keeps its size (a new one at every paint
// paid the first touch of its pages again); a bar of another size gets a new one, and the picture
// shows the bar as before.
TEST_F(NotePadExTest, BarsArePaintedInBitmapsKeptWhileTheirSizeStays)
{
    Style(TScrollBarStyle::GeneralColors);
    HWND overlay = Bars().VertScrollWindow->Handle();
    const auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessageW(&msg);
    };
    const auto repaint = [&] {
        View->InvalidateScrollBars(false);
        pump();
    };
    repaint();
    const int builds = View->BarBufferBuilds(), draws = Bars().BarDraws;
    for (int i = 0; i < 3; ++i)
        repaint();
    EXPECT_EQ(Bars().BarDraws - draws, 3);
    EXPECT_EQ(View->BarBufferBuilds(), builds);
    View->SetBounds(0, 0, 400, 260); // a shorter bar
    repaint();
    EXPECT_EQ(View->BarBufferBuilds(), builds + 1);
    const TRect bar = Bars().Rects().VBar;
    HDC dc = ::GetDC(overlay);
    const COLORREF track = ::GetPixel(dc, 1, bar.Height() - 30);
    ::ReleaseDC(overlay, dc);
    EXPECT_EQ(track, ColorToRGB(0x402010)) << "the editor's colour in the track";
}

TEST_F(NotePadExTest, FlatBarShowsTintedThumbAndArrowsInTheEditorsColours)
{
    Style(TScrollBarStyle::GeneralColors);
    const TBarRects r = Bars().Rects();
    ASSERT_FALSE(r.VThumb.IsEmpty());
    const TColor back = 0x402010, idle = TintColor(back, 0.15f), lit = TintColor(back, 0.3f);
    {
        const TBarPicture picture(*View, true);
        const TPoint thumb = Centre(r.VThumb);
        EXPECT_EQ(picture.At(thumb.X, thumb.Y), idle);
        EXPECT_EQ(picture.At(r.VThumb.Left, thumb.Y), back) << "the thumb is a third of the bar narrower";
        EXPECT_EQ(picture.At(r.VBar.Left + 1, r.VBar.Bottom - 30), back) << "the track";
        const TPoint up = Centre(r.Up);
        EXPECT_EQ(picture.At(up.X, up.Y), idle);
        EXPECT_EQ(picture.At(r.Up.Left, r.Up.Top), back);
    }
    // Hot parts are tinted more.
    SendNc(WM_NCMOUSEMOVE, Centre(r.VThumb));
    EXPECT_EQ(Bars().States.VertThumb, BarState::VertThumbHot);
    {
        const TBarPicture picture(*View, true);
        EXPECT_EQ(picture.At(Centre(r.VThumb).X, Centre(r.VThumb).Y), lit);
    }
    // Without decorations the bar shows the background only.
    View->SetShowDecorations(false);
    const TBarPicture bare(*View, true);
    EXPECT_EQ(bare.At(Centre(r.VThumb).X, Centre(r.VThumb).Y), back);
    EXPECT_EQ(bare.At(Centre(r.Up).X, Centre(r.Up).Y), back);
}

TEST_F(NotePadExTest, HoverStatesAndTheTimer)
{
    Style(TScrollBarStyle::GeneralColors);
    const TBarRects r = Bars().Rects();
    SendNc(WM_NCMOUSEMOVE, Centre(r.Down));
    EXPECT_EQ(Bars().States.Down, BarState::DownHot);
    EXPECT_TRUE(Bars().HoverTracking);
    SendNc(WM_NCMOUSEMOVE, Centre(r.VThumb));
    EXPECT_EQ(Bars().States.Down, BarState::DownNormal);
    EXPECT_EQ(Bars().States.VertThumb, BarState::VertThumbHot);
    // Into the text: the thumb cools down.
    SendClient(WM_MOUSEMOVE, {50, 50});
    EXPECT_EQ(Bars().States.VertThumb, BarState::VertThumbNormal);
    // The pointer left the editor: the timer's tick stops it and clears hot states.
    SendNc(WM_NCMOUSEMOVE, Centre(r.Up));
    ::SetCursorPos(1200, 1000);
    Bars().HoverTimerTick();
    EXPECT_FALSE(Bars().HoverTracking);
    EXPECT_EQ(Bars().States.Up, BarState::UpNormal);
}

// The timer polls the pointer only while a part is lit: with nothing to cool down when the pointer
// leaves, its first tick stops it (wherever the pointer is), and the next move over the editor
// starts it again.
TEST_F(NotePadExTest, TheHoverTimerStopsWithNothingLit)
{
    Style(TScrollBarStyle::GeneralColors);
    const TBarRects r = Bars().Rects();
    // The pointer over the editor's text, where a tick that polled it would keep polling.
    POINT text{50, 50};
    ::ClientToScreen(View->Handle(), &text);
    ::SetCursorPos(text.x, text.y);
    SendClient(WM_MOUSEMOVE, {50, 50});
    ASSERT_TRUE(Bars().HoverTracking);
    Bars().HoverTimerTick();
    EXPECT_FALSE(Bars().HoverTracking) << "nothing lit: the polling stopped";
    EXPECT_EQ(Bars().States, TBarStates{});
    SendClient(WM_MOUSEMOVE, {60, 50});
    EXPECT_TRUE(Bars().HoverTracking) << "a move starts it again";
    // A lit arrow keeps the polling, which cools it once the pointer left. (Where the pointer is over
    // the editor, other test programs' windows may lie on the shared screen: only a point outside
    // every window is sure.)
    SendNc(WM_NCMOUSEMOVE, Centre(r.Down));
    EXPECT_EQ(Bars().States.Down, BarState::DownHot);
    ::SetCursorPos(1200, 1000);
    Bars().HoverTimerTick();
    EXPECT_FALSE(Bars().HoverTracking);
    EXPECT_EQ(Bars().States.Down, BarState::DownNormal);
}

TEST_F(NotePadExTest, ThumbDragPostsTrackPositionAndEndCodes)
{
    Style(TScrollBarStyle::GeneralColors);
    const TBarRects r = Bars().Rects();
    const TPoint grab = Centre(r.VThumb);
    EXPECT_EQ(SendNc(WM_NCLBUTTONDOWN, grab), 0);
    EXPECT_EQ(Bars().States.VertThumb, BarState::VertThumbPressed);
    EXPECT_TRUE(Bars().ThumbDragging);
    EXPECT_EQ(::GetCapture(), View->Handle());

    SendClient(WM_MOUSEMOVE, {grab.X, grab.Y + 40}, MK_LBUTTON);
    const SCROLLINFO si = Bar(SB_VERT);
    const int expected = Nearest(static_cast<double>(si.nMax - si.nMin) * 40 / r.VTrack.Height());
    auto posted = PostedScrolls();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(SB_THUMBTRACK, expected));
    EXPECT_EQ(View->TopRow(), expected) << "the view followed the posted position";

    // Far past the end: clamped at max - page + 1.
    SendClient(WM_MOUSEMOVE, {grab.X, grab.Y + 2000}, MK_LBUTTON);
    posted = PostedScrolls();
    ASSERT_EQ(posted.size(), 1u);
    const int last = si.nMax - static_cast<int>(si.nPage) + 1;
    EXPECT_EQ(posted[0].second, last);
    // Back up, but not past the grab point: nothing scrolls, and the release keeps the position
    // shown (the step not applied is dropped).
    SendClient(WM_MOUSEMOVE, {grab.X, grab.Y + 1990}, MK_LBUTTON);
    EXPECT_TRUE(PostedScrolls().empty());

    SendClient(WM_LBUTTONUP, {grab.X, grab.Y + 1990});
    posted = PostedScrolls();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], std::make_pair(SB_THUMBPOSITION, last));
    EXPECT_EQ(posted[1].first, SB_ENDSCROLL);
    EXPECT_EQ(Bars().States.VertThumb, BarState::VertThumbNormal);
    EXPECT_FALSE(Bars().ThumbDragging);
    EXPECT_NE(::GetCapture(), View->Handle());
}

TEST_F(NotePadExTest, ThumbDragBeyondSixteenBitsReachesTheView)
{
    View->SetText(Lines(70000));
    Layout();
    Style(TScrollBarStyle::GeneralColors);
    const TBarRects r = Bars().Rects();
    const TPoint grab = Centre(r.VThumb);
    SendNc(WM_NCLBUTTONDOWN, grab);
    SendClient(WM_MOUSEMOVE, {grab.X, grab.Y + 5000}, MK_LBUTTON);
    const auto posted = PostedScrolls();
    ASSERT_EQ(posted.size(), 1u);
    const SCROLLINFO si = Bar(SB_VERT);
    const int last = si.nMax - static_cast<int>(si.nPage) + 1;
    ASSERT_GT(last, 65535);
    EXPECT_EQ(posted[0].second, last & 0xFFFF) << "the message carries the low 16 bits";
    EXPECT_EQ(View->TopRow(), last) << "the view read the whole position back from the bar";
    SendClient(WM_LBUTTONUP, grab);
    PostedScrolls();
}

TEST_F(NotePadExTest, BarMenusServeTheThemedStyleOnly)
{
    auto* menu = Host->Make<TRecordingMenu>();
    auto* viewMenu = Host->Make<TRecordingMenu>();
    View->PopupMenu = viewMenu;
    View->SetVertScrollBarPopupMenu(menu);
    Style(TScrollBarStyle::WindowTheme);
    const TBarRects r = Bars().Rects();
    const POINT p = Screen(Centre(r.VTrack));
    EXPECT_EQ(::SendMessageW(View->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(p.x, p.y)), 1);
    EXPECT_EQ(menu->Count, 1);
    EXPECT_EQ(menu->At, (TPoint{p.x, p.y}));
    EXPECT_EQ(menu->PopupComponent(), View);
    // Style 1: a context menu over the bar is the view's.
    Style(TScrollBarStyle::GeneralColors);
    ::SendMessageW(View->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(menu->Count, 1);
    EXPECT_EQ(viewMenu->Count, 1);
    // A freed menu clears the editor's reference.
    Host->FreeComponent(menu);
    EXPECT_EQ(View->VertScrollBarPopupMenu(), nullptr);
    View->PopupMenu = nullptr;
}

TEST_F(NotePadExTest, ScrollHereCentresTheThumb)
{
    Style(TScrollBarStyle::WindowTheme);
    const TBarRects r = Bars().Rects();
    const TPoint at{r.VTrack.Left + 3, r.VTrack.Top + r.VTrack.Height() / 2};
    View->ScrollHereVert(TPoint{Screen(at).x, Screen(at).y});
    const auto posted = PostedScrolls();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, SB_THUMBTRACK);
    EXPECT_TRUE(PtInRect(Bars().Rects().VThumb, at)) << "the thumb now lies under the point";
}

// The theme layer draws each arrow picture once per state and size: repaints copy it, and a state
// change, a new theme or dark mode draw it anew. The copy shows the same pixels as the drawing.
TEST_F(NotePadExTest, ThemedArrowsAreDrawnOncePerStateAndCopiedAfterwards)
{
    struct RestoreHook {
        TDrawScrollBarPart Saved = DrawScrollBarPartHook;
        ~RestoreHook() { DrawScrollBarPartHook = Saved; }
    } restore;
    std::vector<int> arrows; // states of the arrow parts drawn
    DrawScrollBarPartHook = [&](HDC dc, int part, int state, const RECT& rect, int) {
        if (part == SBP_ARROWBTN)
            arrows.push_back(state);
        TBrushHandle brush(::CreateSolidBrush(RGB(state * 10, part * 20, 0x40)));
        ::FillRect(dc, &rect, brush.Get());
        return true;
    };
    Style(TScrollBarStyle::WindowTheme);
    if (!StyleServicesEnabled())
        GTEST_SKIP() << "the themed picture needs visual styles";
    const TBarRects r = Bars().Rects();
    const TPoint up = Centre(r.Up), down = Centre(r.Down);
    const auto colour = [](int state) { return static_cast<TColor>(RGB(state * 10, SBP_ARROWBTN * 20, 0x40)); };
    {
        const TBarPicture picture(*View, true);
        EXPECT_EQ(arrows, (std::vector<int>{ABS_UPNORMAL, ABS_DOWNNORMAL}));
        EXPECT_EQ(picture.At(up.X, up.Y), colour(ABS_UPNORMAL));
    }
    {
        const TBarPicture picture(*View, true);
        EXPECT_EQ(arrows.size(), 2u) << "a repaint copies both arrows";
        EXPECT_EQ(picture.At(up.X, up.Y), colour(ABS_UPNORMAL));
        EXPECT_EQ(picture.At(down.X, down.Y), colour(ABS_DOWNNORMAL));
        EXPECT_EQ(picture.At(r.Up.Left, r.Up.Top), colour(ABS_UPNORMAL)) << "the whole arrow, corner to corner";
        EXPECT_EQ(picture.At(r.Down.Right - 1, r.Down.Bottom - 1), colour(ABS_DOWNNORMAL));
    }
    SendNc(WM_NCMOUSEMOVE, up);
    {
        const TBarPicture picture(*View, true);
        EXPECT_EQ(arrows, (std::vector<int>{ABS_UPNORMAL, ABS_DOWNNORMAL, ABS_UPHOT}));
        EXPECT_EQ(picture.At(up.X, up.Y), colour(ABS_UPHOT));
        EXPECT_EQ(picture.At(down.X, down.Y), colour(ABS_DOWNNORMAL));
    }
    ::SendMessageW(View->Handle(), WM_THEMECHANGED, 0, 0);
    { const TBarPicture picture(*View, true); }
    EXPECT_EQ(arrows.size(), 5u) << "a new theme draws them again";
    SetDarkModeActive(true);
    { const TBarPicture picture(*View, true); }
    SetDarkModeActive(false);
    EXPECT_EQ(arrows.size(), 7u) << "so does dark mode";
}

// The editor's paint invalidates the overlays: an overlay invalidated while the editor waits to paint
// is drawn once, after the editor, not before it and again after it.
TEST_F(NotePadExTest, OverlaysPaintOnceAfterTheEditorsPaint)
{
    Style(TScrollBarStyle::GeneralColors);
    HWND overlay = Bars().VertScrollWindow->Handle();
    ASSERT_TRUE(::IsWindowVisible(overlay));
    int paints = 0;
    const auto paintBar = Bars().PaintBar;
    Bars().PaintBar = [&](HDC dc, bool vertical) {
        if (vertical)
            ++paints;
        paintBar(dc, vertical);
    };
    const auto pumpPaints = [&] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessageW(&msg);
    };
    pumpPaints();
    paints = 0;
    // A typed key: the editor's text and the bars are invalid together.
    View->InvalidateScrollBars(false);
    ::InvalidateRect(View->Handle(), nullptr, FALSE);
    pumpPaints();
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));
    // The bars alone (a hover state): drawn at once.
    View->InvalidateScrollBars(false);
    pumpPaints();
    EXPECT_EQ(paints, 2);
    // The overlay shows the picture: the editor's colour in its track.
    const TRect bar = Bars().Rects().VBar;
    HDC dc = ::GetDC(overlay);
    const COLORREF pixel = ::GetPixel(dc, 1, bar.Height() - 30);
    ::ReleaseDC(overlay, dc);
    EXPECT_EQ(pixel, ColorToRGB(0x402010));
}

// The bars invalidated while the editor handles a message are invalidated once, when it is done, and
// not before the editor's own paint: a message that changes what a bar shows paints its overlay once
// (not a paint that defers to the editor's and a second after it), also one that leaves the text
// alone; a message that changes nothing on the bar does not paint it (two paint messages and their
// round trips to the window server after every key).
TEST_F(NotePadExTest, AMessageRepaintsEachOverlayOnce)
{
    View->SetText(Lines(20)); // a line more or less moves the thumb by pixels
    Layout();
    Style(TScrollBarStyle::GeneralColors);
    HWND overlay = Bars().VertScrollWindow->Handle();
    ASSERT_TRUE(::IsWindowVisible(overlay));
    int pictures = 0, paintMessages = 0;
    const auto paintBar = Bars().PaintBar;
    Bars().PaintBar = [&](HDC dc, bool vertical) {
        if (vertical)
            ++pictures;
        paintBar(dc, vertical);
    };
    const auto pump = [&] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_PAINT && msg.hwnd == overlay)
                ++paintMessages;
            ::DispatchMessageW(&msg);
        }
    };
    pump();
    pictures = paintMessages = 0;
    const TPoint thumb = Centre(Bars().Rects().VThumb);
    const POINT overThumb = Screen(thumb);
    const int d = Bars().BorderWidth();
    struct TCase {
        const char* What;
        UINT Msg;
        WPARAM WParam;
        LPARAM LParam;
        int Paints;
    };
    const TCase cases[] = {
        {"a typed line break (the thumb shrinks)", WM_CHAR, '\r', 1, 1},
        {"a line scrolled (as by the wheel)", WM_VSCROLL, SB_LINEDOWN, 0, 1},
        {"a typed character", WM_CHAR, 'x', 1, 0},
        {"a key released", WM_KEYUP, VK_RIGHT, static_cast<LPARAM>(0xC0000001u), 0},
        {"the pointer onto the thumb (the text left alone)", WM_NCMOUSEMOVE, HTVSCROLL,
         MAKELPARAM(overThumb.x, overThumb.y), 1},
        {"the pointer into the text (the thumb cools down)", WM_MOUSEMOVE, 0, MAKELPARAM(50 - d, 50 - d), 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        pictures = paintMessages = 0;
        ::SendMessageW(View->Handle(), c.Msg, c.WParam, c.LParam);
        pump();
        EXPECT_EQ(paintMessages, c.Paints);
        EXPECT_EQ(pictures, c.Paints);
        EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));
    }
    EXPECT_EQ(View->GetText().substr(0, 6), u"\nxline");
    EXPECT_EQ(View->TopRow(), 1);
}

// After the editor's own paint nothing is left for it to paint, so neither the editor, invalidating
// the bars, nor the bars' paint that follows ask the window server (a round trip under Wine) whether
// it has: a typed line break asks once, when it is handled (its paint is pending: the bars wait). A
// message to the editor between its paint and the bars' (here a size message that repaints it and
// leaves the bars alone) makes the bars ask again and wait for the editor's next paint, so that they
// are still painted once.
TEST_F(NotePadExTest, AfterItsOwnPaintTheEditorAndTheBarsDoNotAsk)
{
    View->SetText(Lines(20)); // a line more moves the thumb by pixels
    Layout();
    Style(TScrollBarStyle::GeneralColors);
    HWND overlay = Bars().VertScrollWindow->Handle();
    ASSERT_TRUE(::IsWindowVisible(overlay));
    int pictures = 0;
    const auto paintBar = Bars().PaintBar;
    Bars().PaintBar = [&](HDC dc, bool vertical) {
        if (vertical)
            ++pictures;
        paintBar(dc, vertical);
    };
    const auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessageW(&msg);
    };
    pump();
    pictures = 0;
    {
        TUser32Calls calls;
        ASSERT_TRUE(calls.Complete());
        ::SendMessageW(View->Handle(), WM_CHAR, '\r', 1);
        pump();
        EXPECT_EQ(calls.Count("GetUpdateRect"), 1);
    }
    EXPECT_EQ(pictures, 1) << "the bars were painted once, after the editor";
    EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));

    pictures = 0;
    ::SendMessageW(View->Handle(), WM_CHAR, '\r', 1);
    ::UpdateWindow(View->Handle()); // the editor's paint alone: the bars are invalid now
    ASSERT_TRUE(::GetUpdateRect(overlay, nullptr, FALSE));
    ::SendMessageW(View->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(View->ClientWidth(), View->ClientHeight()));
    ASSERT_TRUE(::GetUpdateRect(View->Handle(), nullptr, FALSE));
    pump();
    EXPECT_EQ(pictures, 1) << "the bars waited for the editor's paint after the size message";
    EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));
    EXPECT_EQ(View->GetText().substr(0, 7), u"\n\nline ");
}

// An overlay that the system asks to paint in part (another window uncovered a strip of it) while
// its picture changed paints the picture over its whole area, not the strip alone; and a paint that
// waited for the editor's leaves what the overlay shows unknown, so that the editor's paint has it
// painted even when the picture is the one compared before.
TEST_F(NotePadExTest, APaintOfPartOfAnOverlayDrawsAChangedPictureWhole)
{
    Style(TScrollBarStyle::GeneralColors);
    HWND overlay = Bars().VertScrollWindow->Handle();
    const auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessageW(&msg);
    };
    pump();
    const TRect bar = Bars().Rects().VBar;
    const TPoint thumb = Centre(Bars().Rects().VThumb);
    const auto shown = [&](TPoint p) {
        HDC dc = ::GetDC(overlay);
        const COLORREF pixel = ::GetPixel(dc, p.X - bar.Left, p.Y - bar.Top);
        ::ReleaseDC(overlay, dc);
        return pixel;
    };
    const TColor back = 0x402010;
    ASSERT_EQ(shown(thumb), ColorToRGB(TintColor(back, 0.15f)));
    // The thumb lit without telling the bars; the system invalidates a strip at the bar's bottom.
    Bars().States.VertThumb = BarState::VertThumbHot;
    RECT strip{0, bar.Height() - 4, bar.Width(), bar.Height()};
    ::InvalidateRect(overlay, &strip, FALSE);
    pump();
    EXPECT_EQ(shown(thumb), ColorToRGB(TintColor(back, 0.3f)));
    EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));

    // The strip uncovered again, with something else on it, while the editor waits to paint: the
    // overlay's paint waits for the editor's, after which the strip is painted, although the bar's
    // picture is the one the overlay showed before.
    {
        HDC dc = ::GetDC(overlay);
        TBrushHandle brush(::CreateSolidBrush(RGB(255, 0, 255)));
        ::FillRect(dc, &strip, brush.Get());
        ::ReleaseDC(overlay, dc);
    }
    const TPoint inStrip{bar.Left + 1, bar.Bottom - 2};
    ::SendMessageW(View->Handle(), WM_NULL, 0, 0); // the editor's last message was not its paint
    ::InvalidateRect(View->Handle(), nullptr, FALSE);
    ::InvalidateRect(overlay, &strip, FALSE);
    ::SendMessageW(overlay, WM_PAINT, 0, 0);
    ASSERT_EQ(shown(inStrip), RGB(255, 0, 255)) << "the overlay waited";
    pump();
    EXPECT_EQ(shown(inStrip), ColorToRGB(back));
    EXPECT_EQ(shown(thumb), ColorToRGB(TintColor(back, 0.3f)));
}

// The own-drawn styles paint the editor's frame themselves instead of the default non-client paint,
// which would first draw the system's bars that the overlays cover. The frame and the corner box
// between the bars look as before: light and dark, with and without the border.
TEST_F(NotePadExTest, OwnDrawnStylesKeepTheFrameAndTheCornerBox)
{
    View->SetWrapMode(TWrapMode::None);
    View->SetText(Lines(200) + String(300, u'x')); // both bars
    Layout();
    struct TFrame {
        std::vector<COLORREF> Ring; // the border's pixels, edge by edge
        COLORREF Corner = CLR_INVALID;
    };
    const COLORREF blank = RGB(255, 0, 255);
    // The whole window blanked, one non-client paint, then the pixels read back from the window DC.
    const auto paint = [&] {
        HWND wnd = View->Handle();
        RECT r{};
        ::GetWindowRect(wnd, &r);
        ::OffsetRect(&r, -r.left, -r.top);
        HDC dc = ::GetWindowDC(wnd);
        TBrushHandle brush(::CreateSolidBrush(blank));
        ::FillRect(dc, &r, brush.Get());
        ::SendMessageW(wnd, WM_NCPAINT, 1, 0);
        ::GdiFlush();
        TFrame frame;
        const int d = Bars().BorderWidth();
        for (int i = 0; i < d; ++i) {
            for (int x = 0; x < r.right; ++x) {
                frame.Ring.push_back(::GetPixel(dc, x, i));
                frame.Ring.push_back(::GetPixel(dc, x, r.bottom - 1 - i));
            }
            for (int y = 0; y < r.bottom; ++y) {
                frame.Ring.push_back(::GetPixel(dc, i, y));
                frame.Ring.push_back(::GetPixel(dc, r.right - 1 - i, y));
            }
        }
        frame.Corner = ::GetPixel(dc, r.right - d - ::GetSystemMetrics(SM_CXVSCROLL) / 2,
                                  r.bottom - d - ::GetSystemMetrics(SM_CYHSCROLL) / 2);
        ::ReleaseDC(wnd, dc);
        return frame;
    };
    Style(TScrollBarStyle::System);
    const TFrame reference = paint(); // the default paint's frame
    ASSERT_EQ(reference.Ring.size(), 2u * 2u * (400u + 300u));
    ASSERT_EQ(std::count(reference.Ring.begin(), reference.Ring.end(), blank), 0);

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), dark = 0x2F2F2F, editor = 0x402010;
    const struct {
        const char* Name;
        TScrollBarStyle Style;
        bool Dark;
        TBorderStyle Border;
        COLORREF Frame; // CLR_INVALID: the default paint's frame
        COLORREF Corner;
    } cases[] = {
        {"flat", TScrollBarStyle::GeneralColors, false, TBorderStyle::bsSingle, CLR_INVALID, editor},
        {"themed", TScrollBarStyle::WindowTheme, false, TBorderStyle::bsSingle, CLR_INVALID, face},
        {"flat, dark", TScrollBarStyle::GeneralColors, true, TBorderStyle::bsSingle, dark, editor},
        {"themed, dark", TScrollBarStyle::WindowTheme, true, TBorderStyle::bsSingle, dark, dark},
        {"themed, no border", TScrollBarStyle::WindowTheme, false, TBorderStyle::bsNone, CLR_INVALID, face},
        {"themed, dark, no border", TScrollBarStyle::WindowTheme, true, TBorderStyle::bsNone, CLR_INVALID, dark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        View->SetBorderStyle(c.Border);
        SetDarkModeActive(c.Dark);
        Style(c.Style);
        const TFrame frame = paint();
        SetDarkModeActive(false);
        if (c.Border == TBorderStyle::bsNone)
            EXPECT_TRUE(frame.Ring.empty());
        else if (c.Frame == CLR_INVALID)
            EXPECT_EQ(frame.Ring, reference.Ring);
        else
            EXPECT_EQ(std::count(frame.Ring.begin(), frame.Ring.end(), c.Frame), static_cast<long>(frame.Ring.size()));
        EXPECT_EQ(frame.Corner, c.Corner);
        // The overlays cover both bars.
        ASSERT_TRUE(Bars().VertScrollWindow && Bars().HorzScrollWindow);
        EXPECT_TRUE(::IsWindowVisible(Bars().VertScrollWindow->Handle()));
        EXPECT_TRUE(::IsWindowVisible(Bars().HorzScrollWindow->Handle()));
    }
}

class NotePadExMarkerTest : public NotePadExTest {
protected:
    void SetUp() override
    {
        NotePadExTest::SetUp();
        Apply([](TNotePadOptions& o) {
            o.General.BackColor = 0x402010;
            o.ShowScrollBarMarkers = true;
            o.ScrollBarMarkers = MarkerKind::Changes | MarkerKind::Bookmarks | MarkerKind::Found | MarkerKind::Caret;
            o.ScrollBarModified.BackColor = clWindow;
            o.ScrollBarSaved.BackColor = clWindow;
            o.ScrollBarBookmark.BackColor = clWindow;
            o.ScrollBarFound.BackColor = clWindow;
            o.ScrollBarCaret.BackColor = clWindow;
        });
        Style(TScrollBarStyle::WindowTheme);
        // Put the thumb at the end so the marks at the top lie on the track itself.
        ::SendMessageW(View->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    }
    void Mark(int slot, uint8_t bits)
    {
        View->Strings().SetScrollBarMarker(slot, bits);
        View->InvalidateScrollBars(true);
    }
    // The colour in the middle of a kind's band at the start of slot 0's mark.
    TColor SlotZero(const TBarPicture& picture, TMarkKind kind)
    {
        const TRect t = Bars().Rects().VTrack;
        const TSpan band = MarkerBand(kind, t.Width());
        return picture.At(t.Left + (band.Start + band.End) / 2, t.Top + 2);
    }
};

TEST_F(NotePadExMarkerTest, MarksTakeTheirColoursByPrecedence)
{
    View->Strings().ClearScrollBarMarkers();
    Mark(0, SlotBit::Modified | SlotBit::Saved | SlotBit::Bookmark | SlotBit::Found);
    {
        const TBarPicture picture(*View, true);
        EXPECT_EQ(SlotZero(picture, TMarkKind::Changes), 0x008CAE) << "modified before saved";
        EXPECT_EQ(SlotZero(picture, TMarkKind::Bookmark), 0x404040);
        EXPECT_EQ(SlotZero(picture, TMarkKind::Found), 0x21A7F4);
    }
    // Without a modified colour the saved one shows; a kind without colour shows nothing.
    Apply([](TNotePadOptions& o) {
        o.ShowScrollBarMarkers = true;
        o.ScrollBarMarkers = MarkerKind::Changes | MarkerKind::Bookmarks | MarkerKind::Found;
        o.ScrollBarModified.BackColor = clNone;
        o.ScrollBarSaved.BackColor = clWindow;
        o.ScrollBarBookmark.BackColor = clNone;
        o.ScrollBarFound.BackColor = 0x00FF00;
    });
    // New options recompute the slots from the text: the test's byte goes in again.
    Mark(0, SlotBit::Modified | SlotBit::Saved | SlotBit::Bookmark | SlotBit::Found);
    const TBarPicture picture(*View, true);
    EXPECT_EQ(SlotZero(picture, TMarkKind::Changes), 0x107C10);
    EXPECT_NE(SlotZero(picture, TMarkKind::Bookmark), 0x404040);
    EXPECT_EQ(SlotZero(picture, TMarkKind::Found), 0x00FF00);
}

TEST_F(NotePadExMarkerTest, CacheRebuildsOnItsTriggersOnly)
{
    View->Strings().ClearScrollBarMarkers();
    Mark(0, SlotBit::Bookmark);
    { const TBarPicture p(*View, true); }
    const int builds = View->MarkerCacheBuilds();
    { const TBarPicture p(*View, true); }
    View->SetCaretRow(10);
    { const TBarPicture p(*View, true); }
    EXPECT_EQ(View->MarkerCacheBuilds(), builds) << "repaints and caret moves use the cache";
    // The view's marker-refresh hook reaches the bars.
    View->UpdateScrollBarMarkers(0, 10, 2);
    EXPECT_TRUE(View->MarkersDirty);
    { const TBarPicture p(*View, true); }
    EXPECT_EQ(View->MarkerCacheBuilds(), builds + 1);
    // More lines (line count and scroll maximum) rebuild it too.
    View->SetText(Lines(400));
    Layout();
    View->MarkersDirty = false;
    { const TBarPicture p(*View, true); }
    EXPECT_EQ(View->MarkerCacheBuilds(), builds + 2);
}

// The cached marks are those of the slots, colours, kinds and DPI they were drawn with: a slot or a
// colour that changed without the marks being refreshed (an edit refreshes them only when it changed
// a slot) shows in the next picture all the same.
TEST_F(NotePadExMarkerTest, CachedMarksFollowTheirSlotsAndColours)
{
    View->Strings().ClearScrollBarMarkers();
    Mark(0, SlotBit::Bookmark);
    {
        const TBarPicture picture(*View, true);
        ASSERT_EQ(SlotZero(picture, TMarkKind::Bookmark), 0x404040);
    }
    // Dark mode takes the dark colours of the marks that have the default ones.
    SetDarkModeActive(true);
    {
        const TBarPicture picture(*View, true);
        SetDarkModeActive(false);
        EXPECT_EQ(SlotZero(picture, TMarkKind::Bookmark), 0xC0C4C0) << "dark colours";
    }
    {
        const TBarPicture picture(*View, true);
        ASSERT_EQ(SlotZero(picture, TMarkKind::Bookmark), 0x404040);
    }
    View->Strings().SetScrollBarMarker(0, 0);
    const TBarPicture picture(*View, true);
    EXPECT_NE(SlotZero(picture, TMarkKind::Bookmark), 0x404040) << "a slot cleared";
}

// In the themed style with marks, an edit repaints the bar when it changes a mark: the first key on a
// line marks it changed, the next key on it changes nothing on the bar and does not repaint it.
TEST_F(NotePadExMarkerTest, AnEditRepaintsTheBarWhenItChangesAMark)
{
    HWND overlay = Bars().VertScrollWindow->Handle();
    int paintMessages = 0;
    const auto pump = [&] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_PAINT && msg.hwnd == overlay)
                ++paintMessages;
            ::DispatchMessageW(&msg);
        }
    };
    View->SetModified(true);
    View->SetModified(false); // every line saved
    View->SetCaretRow(195);   // on the screen: typing does not scroll
    pump();
    const int top = View->TopRow();
    for (const auto& [key, paints] : {std::pair{u'x', 1}, std::pair{u'y', 0}}) {
        SCOPED_TRACE(static_cast<char>(key));
        paintMessages = 0;
        ::SendMessageW(View->Handle(), WM_CHAR, key, 1);
        pump();
        EXPECT_EQ(paintMessages, paints);
        EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));
    }
    EXPECT_EQ(View->TopRow(), top);
    EXPECT_EQ(View->Strings().GetItem(195)->Length, 10); // "xyline 195"
}

// A changed mark repaints only a bar that shows marks: in the flat style the first key on a saved
// line, which marks it changed, leaves the bar alone as the next key does.
TEST_F(NotePadExMarkerTest, AChangedMarkLeavesABarWithoutMarksAlone)
{
    Style(TScrollBarStyle::GeneralColors);
    HWND overlay = Bars().VertScrollWindow->Handle();
    int paintMessages = 0;
    const auto pump = [&] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_PAINT && msg.hwnd == overlay)
                ++paintMessages;
            ::DispatchMessageW(&msg);
        }
    };
    View->SetModified(true);
    View->SetModified(false); // every line saved
    View->SetCaretRow(195);   // on the screen: typing does not scroll
    pump();
    const auto slots = [&] {
        std::vector<uint8_t> all;
        for (int32_t i = 0; i < View->Strings().GetScrollBarMarkerCount(); ++i)
            all.push_back(View->Strings().GetScrollBarMarker(i));
        return all;
    };
    const std::vector<uint8_t> before = slots();
    const int draws = Bars().BarDraws;
    paintMessages = 0;
    ::SendMessageW(View->Handle(), WM_CHAR, u'x', 1);
    pump();
    ASSERT_NE(slots(), before) << "the line's mark changed";
    EXPECT_EQ(paintMessages, 0);
    EXPECT_EQ(Bars().BarDraws, draws);
    EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));
}

TEST_F(NotePadExMarkerTest, CaretMarkFollowsTheCaretWithoutTheCache)
{
    View->Strings().ClearScrollBarMarkers();
    View->InvalidateScrollBars(true);
    View->SetCaretRow(0);
    const TRect t = Bars().Rects().VTrack;
    {
        const TBarPicture picture(*View, true);
        EXPECT_EQ(picture.At(t.Left + t.Width() / 2, t.Top), 0xCD0000);
    }
    View->SetCaretRow(199);
    const TBarPicture picture(*View, true);
    EXPECT_NE(picture.At(t.Left + t.Width() / 2, t.Top), 0xCD0000);
    const TSpan s = CaretMarkSpan(t.Top, t.Bottom, 199, View->CachedScrollMax, 96, false);
    EXPECT_EQ(picture.At(t.Left + t.Width() / 2, s.Start), 0xCD0000);
}

// The bars are compared by what their pictures are made of, not by drawing them: each change below,
// followed by a notice that may change nothing (as after every key), repaints the bar once; once it
// is painted, the same notice leaves it alone.
TEST_F(NotePadExMarkerTest, EachChangeOfWhatABarShowsRepaintsIt)
{
    HWND overlay = Bars().VertScrollWindow->Handle();
    const auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessageW(&msg);
    };
    View->SetCaretRow(190); // on the screen: the caret mark moves without scrolling
    pump();
    const int top = View->TopRow();
    struct TCase {
        const char* What;
        std::function<void()> Change;
    };
    const TCase cases[] = {
        {"nothing", [] {}},
        {"a bookmark in a slot", [&] { View->Strings().SetScrollBarMarker(3, SlotBit::Bookmark); }},
        {"a search hit in the same slot", [&] { View->Strings().SetScrollBarMarker(3, SlotBit::Bookmark | SlotBit::Found); }},
        {"the caret mark moved", [&] { View->SetCaretRow(199); }},
        {"the thumb lit", [&] { Bars().States.VertThumb = BarState::VertThumbHot; }},
        {"an arrow pressed", [&] { Bars().States.Down = BarState::DownPressed; }},
        {"dark mode on", [] { SetDarkModeActive(true); }},
        {"dark mode off", [] { SetDarkModeActive(false); }},
        {"the theme changed", [&] { ::SendMessageW(View->Handle(), WM_THEMECHANGED, 0, 0); }},
        {"the thumb moved", [&] { ::SendMessageW(View->Handle(), WM_VSCROLL, SB_PAGEUP, 0); }},
        {"the bar made shorter", [&] { View->SetBounds(0, 0, 400, 260); }},
        {"the flat style", [&] { Style(TScrollBarStyle::GeneralColors); }},
        {"the flat thumb without its tint", [&] { View->SetShowDecorations(false); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const int draws = Bars().BarDraws;
        c.Change();
        ::UpdateWindow(View->Handle()); // the editor's own paint, if the change left it one
        Bars().StatesChanged();
        pump();
        EXPECT_EQ(Bars().BarDraws - draws, std::string_view(c.What) == "nothing" ? 0 : 1);
        EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE));
        Bars().StatesChanged();
        EXPECT_FALSE(::GetUpdateRect(overlay, nullptr, FALSE)) << "the picture painted is the one described";
    }
    SetDarkModeActive(false);
    EXPECT_LT(View->TopRow(), top);
}

// A key that changes nothing on the bars draws no picture of them, neither to paint nor to compare
// (drawing the bars after every key cost milliseconds in a large file).
TEST_F(NotePadExMarkerTest, AKeyThatChangesNothingOnTheBarsDrawsNoPicture)
{
    const auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            ::DispatchMessageW(&msg);
    };
    View->SetCaretRow(195); // on the screen: typing does not scroll
    for (TScrollBarStyle style : {TScrollBarStyle::WindowTheme, TScrollBarStyle::GeneralColors}) {
        SCOPED_TRACE(static_cast<int>(style));
        Style(style);
        ::SendMessageW(View->Handle(), WM_CHAR, u'x', 1); // the line's changed mark
        pump();
        const int draws = Bars().BarDraws;
        ::SendMessageW(View->Handle(), WM_CHAR, u'y', 1);
        ::SendMessageW(View->Handle(), WM_KEYUP, VK_RIGHT, static_cast<LPARAM>(0xC0000001u));
        pump();
        EXPECT_EQ(Bars().BarDraws, draws);
    }
    EXPECT_EQ(View->Strings().GetItem(195)->Length, 12); // "xyxyline 195"
}
