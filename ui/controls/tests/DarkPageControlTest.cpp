// The dark page control for dialogs: its scroll arrows subclassed in dark mode only and painted from
// the dark scroll-bar theme by their state, the dark sheet ground, the separators of flat buttons and
// the plain fill of bottom tabs.
#include "ControlsFixture.h"
#include "ui/controls/PageControl.h"
#include "framework/Bitmap.h"

#include <commctrl.h>
#include <vssym32.h>

#include <vector>

namespace {

using TQuietForm = TQuiet<::TForm>;

struct DarkPagesFixture : ::testing::Test {
    FakeSystemApi Api;
    TComponent Root{nullptr};
    TQuietForm* Form = Root.Make<TQuietForm>();
    DarkModeClasses::TPageControl* Pages = nullptr;
    std::vector<DarkModeClasses::TTabSheet*> Sheets;

    void Make(int width, int count, TTabStyle style = TTabStyle::tsTabs, TTabPosition position = TTabPosition::tpTop)
    {
        Form->SetBounds(20, 20, width + 20, 200);
        Pages = Form->Make<DarkModeClasses::TPageControl>();
        Pages->SetParent(Form);
        Pages->SetAlign(TAlign::alNone);
        Pages->SetStyle(style);
        Pages->SetTabPosition(position);
        Pages->SetBounds(0, 0, width, 180);
        for (int i = 0; i < count; ++i) {
            auto* sheet = Form->Make<DarkModeClasses::TTabSheet>();
            sheet->SetCaption(u"page " + Utf8ToString(std::to_string(i)));
            sheet->SetPageControl(Pages);
            Sheets.push_back(sheet);
        }
        ShowQuietly(*Form);
        Pages->SetActivePage(Sheets[0]);
        Pump();
    }
    void Print(TBitmap& bitmap)
    {
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(Pages->Width(), Pages->Height());
        ::SendMessageW(Pages->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.Canvas().Handle()), PRF_CLIENT);
    }
    void Relayout() { ::SendMessageW(Pages->Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&Scratch)); }
    RECT Scratch{0, 0, 100, 100};
};

TEST_F(DarkPagesFixture, ScrollArrowsArePaintedDarkOnlyInDarkMode)
{
    Make(200, 12);
    HWND arrows = Pages->ScrollArrows();
    ASSERT_NE(arrows, nullptr) << "twelve tabs do not fit in 200 pixels";
    Relayout();
    EXPECT_EQ(Pages->ArrowWindow(), nullptr) << "light mode keeps the system's arrows";

    ForceDark();
    Relayout();
    ASSERT_EQ(Pages->ArrowWindow(), arrows);
    const HTHEME darkBar = FakeSystemApi::SharedHandle(L"darkmode_explorer::scrollbar");
    auto arrowStates = [&] {
        Api.DrawnParts.clear();
        TBitmap bitmap;
        RECT r{};
        ::GetClientRect(arrows, &r);
        bitmap.SetSize(r.right, r.bottom);
        ::SendMessageW(arrows, WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas().Handle()), 0);
        std::vector<int> states;
        for (const auto& drawn : Api.DrawnParts) {
            EXPECT_EQ(drawn.Theme, darkBar);
            EXPECT_EQ(drawn.Part, SBP_ARROWBTN);
            states.push_back(drawn.State);
        }
        return states;
    };
    EXPECT_EQ(arrowStates(), (std::vector<int>{ABS_LEFTNORMAL, ABS_RIGHTNORMAL}));
    RECT r{};
    ::GetClientRect(arrows, &r);
    ::SendMessageW(arrows, WM_MOUSEMOVE, 0, MAKELPARAM(r.right - 2, 2));
    EXPECT_EQ(arrowStates(), (std::vector<int>{ABS_LEFTNORMAL, ABS_RIGHTHOT}));
    ::SendMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 2, 2));
    EXPECT_EQ(arrowStates(), (std::vector<int>{ABS_LEFTNORMAL, ABS_RIGHTPRESSED}));
    ::SendMessageW(arrows, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 2, 2));
    ::SendMessageW(arrows, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(arrowStates(), (std::vector<int>{ABS_LEFTNORMAL, ABS_RIGHTNORMAL}));

    Api.FakeVersion.Build = 22000;
    EXPECT_EQ(arrowStates(), (std::vector<int>{ABS_LEFTHOVER, ABS_RIGHTHOVER})) << "Windows 11's resting look";

    // Back to light mode: the next layout gives the arrows back to the system.
    ResetDarkMode();
    Relayout();
    EXPECT_EQ(Pages->ArrowWindow(), nullptr);
}

TEST_F(DarkPagesFixture, SystemTabsReachTheScreenWithTheirGround)
{
    // Light, the system draws the tabs; its screen paint goes through a bitmap, which must show the
    // tabs as the control prints them and, right of the tabs, the parent's ground (not empty black).
    Make(400, 3);
    ASSERT_FALSE(Pages->OwnerPainted());
    TBitmap printed;
    Print(printed);
    TBitmap parent;
    parent.SetPixelFormat(TPixelFormat::pf32bit);
    parent.SetSize(Form->ClientWidth(), Form->ClientHeight());
    ::SendMessageW(Form->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(parent.Canvas().Handle()), 0);
    ::RedrawWindow(Pages->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC screen = ::GetDC(Pages->Handle());
    const TRect first = Pages->TabRect(0), last = Pages->TabRect(2);
    const POINT ground{last.Right + 20, last.Top + 3};
    EXPECT_EQ(static_cast<TColor>(::GetPixel(screen, ground.x, ground.y)),
              PixelAt(parent, Pages->Left() + ground.x, Pages->Top() + ground.y));
    for (const POINT p : {POINT{first.Left + 3, first.Bottom - 3},
                          POINT{(first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2}}) {
        const COLORREF shown = ::GetPixel(screen, p.x, p.y);
        EXPECT_EQ(static_cast<TColor>(shown), PixelAt(printed, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_NE(shown, RGB(0, 0, 0)) << p.x << "," << p.y;
    }
    ::ReleaseDC(Pages->Handle(), screen);
}

// A screen paint buffers the control only down to the end of the part to paint (a new tab invalidates
// its row alone): a tab repainted by itself comes out as the control prints it, drawn by the system
// or by the program.
TEST_F(DarkPagesFixture, ATabRepaintedAloneShowsAsPrinted)
{
    Make(400, 3);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            ForceDark();
        ::RedrawWindow(Pages->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        TBitmap printed;
        Print(printed);
        const TRect tab = Pages->TabRect(1);
        const RECT part{tab.Left, tab.Top, tab.Right, tab.Bottom};
        HDC screen = ::GetDC(Pages->Handle());
        // The screen under the tab is wiped first: only the repaint can bring the tab back.
        ::FillRect(screen, &part, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::RedrawWindow(Pages->Handle(), &part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        for (const POINT p : {POINT{tab.Left + 3, tab.Bottom - 3}, POINT{tab.Right - 4, tab.Top + 4},
                              POINT{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2}}) {
            const COLORREF shown = ::GetPixel(screen, p.x, p.y);
            EXPECT_EQ(static_cast<TColor>(shown), PixelAt(printed, p.x, p.y)) << p.x << "," << p.y;
        }
        ::ReleaseDC(Pages->Handle(), screen);
    }
    ResetDarkMode();
}

// The system's screen paint draws only what the sheet leaves uncovered, piece by piece: a repaint of
// the whole control brings back the tabs and the frame's edges round the sheet as the control prints
// them.
TEST_F(DarkPagesFixture, FrameAroundTheSheetShowsAsPrinted)
{
    Make(400, 3);
    ASSERT_FALSE(Pages->OwnerPainted());
    TBitmap printed;
    Print(printed);
    const TRect display = Pages->DisplayRect(), tab = Pages->TabRect(1);
    ASSERT_GE(display.Left, 2);
    ASSERT_LE(display.Bottom, Pages->Height() - 2);
    HDC screen = ::GetDC(Pages->Handle());
    const RECT all{0, 0, Pages->Width(), Pages->Height()};
    ::FillRect(screen, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::RedrawWindow(Pages->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const int midX = (display.Left + display.Right) / 2, midY = (display.Top + display.Bottom) / 2;
    for (const POINT p : {POINT{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2}, POINT{display.Left - 2, midY},
                          POINT{display.Right + 1, midY}, POINT{midX, display.Bottom + 1}}) {
        const COLORREF shown = ::GetPixel(screen, p.x, p.y);
        EXPECT_EQ(static_cast<TColor>(shown), PixelAt(printed, p.x, p.y)) << p.x << "," << p.y;
    }
    ::ReleaseDC(Pages->Handle(), screen);
}

TEST_F(DarkPagesFixture, DarkSheetsAndTabFills)
{
    Make(400, 3);
    ForceDark();
    TBitmap ground;
    ground.SetPixelFormat(TPixelFormat::pf32bit);
    ground.SetSize(Sheets[0]->Width(), Sheets[0]->Height());
    ::SendMessageW(Sheets[0]->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(ground.Canvas().Handle()), 0);
    EXPECT_EQ(PixelAt(ground, 5, 5), 0x2F2F2F);
    EXPECT_EQ(Pages->GetTabs(1), u"page 1");
    EXPECT_EQ(Pages->GetTabCount(), 3);

    // A tab scrolled off to the left is not drawn; the others are.
    TBitmap strip;
    Print(strip);
    const TRect second = Pages->TabRect(1);
    EXPECT_EQ(PixelAt(strip, second.Left + 3, second.Top + 3), 0x2E2E2E);
}

TEST_F(DarkPagesFixture, BottomTabsKeepThePlainFill)
{
    Make(400, 3, TTabStyle::tsTabs, TTabPosition::tpBottom);
    ForceDark();
    TBitmap strip;
    Print(strip);
    const TRect selected = Pages->TabRect(0), normal = Pages->TabRect(1);
    EXPECT_EQ(PixelAt(strip, selected.Left + 3, selected.Bottom - 3), 0x2E2E2E);
    EXPECT_EQ(PixelAt(strip, normal.Left + 3, normal.Bottom - 3), 0x2E2E2E);
}

TEST_F(DarkPagesFixture, FlatButtonsAreSeparatedByLines)
{
    Make(400, 3, TTabStyle::tsFlatButtons);
    ForceDark();
    TBitmap strip;
    Print(strip);
    TRect a = Pages->TabRect(0), b = Pages->TabRect(1);
    const int mid = (a.Top + a.Bottom) / 2;
    EXPECT_EQ(PixelAt(strip, a.Left + 3, mid - 4), 0x4D4D4D) << "the selected button";
    EXPECT_EQ(PixelAt(strip, b.Left + 3, mid - 4), 0x1E1E1E) << "a flat button";
    const int x = (a.Right - 2) + ((b.Left + 1) - (a.Right - 2)) / 2;
    EXPECT_EQ(PixelAt(strip, x, mid), 0x626262);
    EXPECT_NE(PixelAt(strip, x, a.Top), 0x626262) << "the line keeps a sixth of the height free";
}

} // namespace
