// The per-monitor-DPI base forms: WM_DPICHANGED rescaling visible and hidden, its events, the
// non-client scaling of the early releases, scaled system metrics and the dialog font.
#include "ControlsFixture.h"
#include "ui/controls/ScaledForm.h"
#include "framework/Graphics.h"

using TTestScaledForm = TQuiet<TScaledForm>;
using TTestCustomScaledForm = TQuiet<TCustomScaledForm>;

namespace {

// Api is declared before Root, so it is destroyed after it: the components that Root owns are torn
// down while the fake system services still exist.
struct ScaledFixture : ::testing::Test {
    FakeSystemApi Api;
    TComponent Root{nullptr};

    // The DPI goes into both words of wParam, as the x and y values. SendMessageW returns only
    // after the form has handled the message, so the pointer to the by-value rectangle stays valid
    // throughout.
    static void SendDpiChanged(::TForm& form, int dpi, RECT suggested)
    {
        ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
};

TEST_F(ScaledFixture, MovingAVisibleFormFrom96To144RescalesByThreeHalves)
{
    auto* form = Root.Make<TTestCustomScaledForm>();
    form->SetPixelsPerInch(96);
    form->Font().SetHeight(-12);
    form->SetBounds(0, 0, 400, 300);
    auto* child = form->Make<TSystemWindow>(u"EDIT", 0);
    child->SetParent(form);
    child->SetBounds(10, 20, 100, 24);
    form->Constraints.MinWidth = 200;
    form->Show();
    Pump();
    std::vector<std::string> events;
    // Both handlers record PixelsPerInch at the moment of the call, so the strings prove the
    // order: the first must still see the old DPI, the second already the new one.
    form->OnBeforeMonitorDpiChanged = [&](::TForm& f, int oldDpi, int newDpi) {
        events.push_back("before " + std::to_string(oldDpi) + " " + std::to_string(newDpi) + " at " +
                         std::to_string(f.PixelsPerInch()));
    };
    form->OnAfterMonitorDpiChanged = [&](::TForm& f, int oldDpi, int newDpi) {
        events.push_back("after " + std::to_string(oldDpi) + " " + std::to_string(newDpi) + " at " +
                         std::to_string(f.PixelsPerInch()));
    };
    int resizes = 0;
    form->OnResize = [&](::TForm&) { ++resizes; };

    // The suggested rectangle is 600 by 450, exactly 3/2 of 400 by 300, but at a new origin, so
    // the bounds check also covers the move.
    SendDpiChanged(*form, 144, {30, 40, 630, 490});

    EXPECT_EQ(events, (std::vector<std::string>{"before 96 144 at 96", "after 96 144 at 144"}));
    EXPECT_EQ(form->PixelsPerInch(), 144);
    const TRect bounds = form->BoundsRect();
    EXPECT_EQ(bounds, (TRect{30, 40, 630, 490})) << "the suggested rectangle";
    // SetBounds takes a width and height while BoundsRect holds edges: 10, 20, 110, 44 times 3/2
    // gives 15, 30, 165, 66.
    EXPECT_EQ(child->BoundsRect(), (TRect{15, 30, 165, 66}));
    EXPECT_EQ(form->Font().Height(), -18);
    EXPECT_EQ(form->Constraints.MinWidth, 300);
    EXPECT_GE(resizes, 1);

    // Back to 96: the constraints shrink before the window takes the smaller rectangle.
    events.clear();
    SendDpiChanged(*form, 96, {30, 40, 430, 340});
    EXPECT_EQ(events, (std::vector<std::string>{"before 144 96 at 144", "after 144 96 at 96"}));
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Constraints.MinWidth, 200);
    EXPECT_EQ(child->BoundsRect(), (TRect{10, 20, 110, 44}));
    form->Hide();
}

TEST_F(ScaledFixture, TheCurrentDpiChangesNothingAndAHiddenFormScalesOnlyItsFrame)
{
    auto* form = Root.Make<TTestCustomScaledForm>();
    form->SetPixelsPerInch(96);
    form->SetBounds(0, 0, 400, 300);
    auto* child = form->Make<TSystemWindow>(u"EDIT", 0);
    child->SetParent(form);
    form->HandleNeeded();
    int events = 0;
    form->OnBeforeMonitorDpiChanged = [&](::TForm&, int, int) { ++events; };
    // The 999 rectangle is far from the form's size, so an unchanged width of 400 shows that it
    // was not applied.
    SendDpiChanged(*form, 96, {0, 0, 999, 999});
    EXPECT_EQ(events, 0);
    EXPECT_EQ(form->Width(), 400);

    // Hidden: only the height outside the client area grows by 3/2.
    const int frame = form->Height() - form->ClientHeight();
    // Both heights are read before the message, because handling it changes the form's height.
    const int client = form->ClientHeight();
    SendDpiChanged(*form, 144, {0, 0, 999, 999});
    EXPECT_EQ(events, 1);
    EXPECT_EQ(form->Width(), 400);
    // With a frame of 30, for example, the form would grow by 15; the client height enters
    // unscaled.
    EXPECT_EQ(form->Height(), client + ::MulDiv(frame, 144, 96));
    // The child never had its bounds set, so 120 is the width it started with; scaling would have
    // made it 180.
    EXPECT_EQ(child->Width(), 120) << "controls scale when the form shows";
}

TEST_F(ScaledFixture, AZeroDpiTakesTheMainFormsAndDoesNotCollapseTheForm)
{
    auto* main = Root.Make<TTestCustomScaledForm>();
    main->SetPixelsPerInch(120);
    ::TForm* previous = Application().MainForm();
    // The main form is application-wide state, so the earlier one is put back at the end, before
    // Root destroys this one.
    Application().SetMainForm(main);
    auto* form = Root.Make<TTestCustomScaledForm>();
    form->SetPixelsPerInch(0);
    form->SetBounds(0, 0, 300, 200);
    form->HandleNeeded();
    // The 1 by 1 rectangle would shrink the form to nothing if it were taken.
    SendDpiChanged(*form, 0, {0, 0, 1, 1});
    EXPECT_EQ(form->PixelsPerInch(), 120);
    EXPECT_EQ(form->Width(), 300);
    Application().SetMainForm(previous);
}

TEST_F(ScaledFixture, NonClientScalingIsAskedForOnlyOnBuilds14393To15062)
{
    // Each end of the range is tested with the build just outside it.
    const std::pair<int, bool> builds[] = {{14392, false}, {14393, true}, {15062, true}, {15063, false}};
    for (auto [build, asked] : builds) {
        Api.FakeVersion = {10, build};
        Api.NonClientScaled.clear();
        auto* form = Root.Make<TTestCustomScaledForm>();
        HWND wnd = form->Handle();
        EXPECT_EQ(Api.NonClientScaled, asked ? std::vector<HWND>{wnd} : std::vector<HWND>{}) << build;
        Root.FreeComponent(form);
    }
}

TEST_F(ScaledFixture, SystemMetricsAtTheFormsDpi)
{
    auto* form = Root.Make<TTestCustomScaledForm>();
    form->SetPixelsPerInch(144);
    // The expected value carries both the metric's index and the DPI, so a mix-up of either shows:
    // index 2 at 144 gives 2144.
    EXPECT_EQ(form->GetScaledSystemMetrics(SM_CXVSCROLL), SM_CXVSCROLL * 1000 + 144);
    Api.FakeVersion = {10, 14392};
    EXPECT_EQ(form->GetScaledSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(ScaledFixture, ShowingADialogAppliesTheDialogFontAtItsDpi)
{
    DialogFont().SetName(u"IPAGothic");
    DialogFont().SetHeight(-12);
    const int screen = Screen().PixelsPerInch();
    auto* form = Root.Make<TTestScaledForm>();
    // On a 96 DPI screen this is 144, so the dialog font's height of -12 becomes -18.
    form->SetPixelsPerInch(screen * 3 / 2);
    form->Font().SetName(u"Tahoma");
    form->Font().SetHeight(-12);
    form->SetBounds(0, 0, 200, 100);
    auto* child = form->Make<TSystemWindow>(u"EDIT", 0);
    child->SetParent(form);
    child->SetBounds(10, 10, 100, 20);
    form->Show();
    Pump();
    EXPECT_EQ(form->Font().Name(), u"IPAGothic");
    EXPECT_EQ(form->Font().Height(), -18);
    EXPECT_EQ(child->BoundsRect(), (TRect{15, 15, 165, 45})) << "scaled by 18/12";
    // Shown again with the same font: not scaled again.
    form->Hide();
    ShowQuietly(*form);
    Pump();
    // A second scaling would have widened the child from 150 to 225.
    EXPECT_EQ(child->BoundsRect(), (TRect{15, 15, 165, 45}));
    form->Hide();
}

} // namespace
