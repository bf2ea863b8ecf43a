// The options dialog and its monitor under Wine: a form larger than the work area is cut to it and
// scrolls, a DPI change redraws the format tree's state images at the new size and remakes the
// keyboard lists, and a dark-mode switch redraws the state images in grey.
#include "OptionsDialogFixture.h"

#include "app/options/OptionsForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/GdiHandle.h"
#include "framework/ImageList.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/tests/FakeSystemApi.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>

namespace {

// Opens the options dialog through the fixture's Run, whose callback reads sizes, handles and
// pixels of the live form into locals; the expectations on them follow once Run has returned. The
// first test steers the form through the static MonitorWorkArea hook, the other two set up a
// FakeSystemApi inside the callback and send the message Windows itself would send. ReadStateImage
// turns an image of the format tree into comparable pixels, and ClientBottomOf places a control's
// lower edge within the client area. The hook outlives a form, so TearDown has to clear it.
struct OptionsFormMonitorTest : OptionsDialogFixture {
    void SetUp() override
    {
        OptionsDialogFixture::SetUp();
        OptionsPageName = u"FormatTabSheet";
    }
    void TearDown() override
    {
        // The hook is static and the work-area test stores a lambda that refers to its loop
        // variable; left set, a later form would call into a dead stack frame.
        TOptionsForm::MonitorWorkArea = nullptr;
        OptionsDialogFixture::TearDown();
    }
};

// One state image drawn into a bitmap of our own, read back pixel by pixel.
struct StateImage {
    int Size = 0;
    // Row by row from the top left, so a 16 by 16 image holds 256 entries.
    std::vector<COLORREF> Pixels;
    COLORREF At(int x, int y) const { return Pixels[static_cast<size_t>(y * Size + x)]; }
    // Black and white count as grey too, and so does an image without pixels, since all_of is true
    // for an empty range. Check the size separately.
    bool AllGrey() const
    {
        return std::all_of(Pixels.begin(), Pixels.end(),
                           [](COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); });
    }
};

// Draws the image into a memory DC and reads it back with GetPixel. Size is taken from the width
// alone, so the images are expected to be square.
StateImage ReadStateImage(TImageList& list, int index)
{
    StateImage image;
    int width = 0, height = 0;
    ::ImageList_GetIconSize(list.Handle(), &width, &height);
    image.Size = width;
    // Declaration order matters: destruction runs backwards, so the bitmap is deselected before
    // the DC goes and is deleted last.
    const TBitmapHandle bitmap(CreateBufferBitmap(width, height));
    ScopedMemoryDC dc;
    ScopedSelectObject select(dc.Get(), bitmap.Get());
    ::ImageList_Draw(list.Handle(), index, dc.Get(), 0, 0, ILD_NORMAL);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Pixels.push_back(::GetPixel(dc.Get(), x, y));
    return image;
}

// GetWindowRect answers in screen coordinates; MapWindowPoints with a null source window maps both
// corners to the form's client area. The bottom is exclusive, so a value equal to the client's
// bottom still means fully visible.
int ClientBottomOf(TWinControl& control, HWND form)
{
    RECT r{};
    ::GetWindowRect(control.Handle(), &r);
    ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return r.bottom;
}

TEST_F(OptionsFormMonitorTest, AFormLargerThanTheWorkAreaIsCutToItAndScrolls)
{
    const struct {
        const char* Name;
        TRect Work;
        bool Vertical, Horizontal;
    } cases[] = {
        {"room enough", {0, 0, 1280, 1024}, false, false},
        {"a low work area", {0, 0, 1280, 400}, true, false},
        {"a narrow work area below a task bar", {100, 40, 500, 1024}, false, true},
    };
    for (const auto& c : cases) {
        // Has to be set before Run, since the form is already open when the callback starts. The
        // reference to c stays valid for this turn of the loop, and the next turn replaces the
        // hook.
        TOptionsForm::MonitorWorkArea = [&](HWND) { return c.Work; };
        RECT window{};
        bool vertical = false, horizontal = false, okReachable = false, okHiddenAtFirst = false, backAtTop = false;
        Run([&](TOptionsForm& form) {
            const auto controls = Controls(form);
            HWND wnd = form.Handle();
            ::GetWindowRect(wnd, &window);
            const auto style = ::GetWindowLongPtrW(wnd, GWL_STYLE);
            vertical = (style & WS_VSCROLL) != 0;
            horizontal = (style & WS_HSCROLL) != 0;
            // Leaves just the callback. The three scrolling flags stay false, which is harmless
            // because they are checked for the vertical case alone.
            if (!vertical)
                return;
            RECT client{};
            ::GetClientRect(wnd, &client);
            // Scrolling moves the child controls, so OK's Top serves as the scroll position:
            // smaller at the bottom, back to this value at the top.
            const int okTop = controls.OKButton()->Top();
            okHiddenAtFirst = ClientBottomOf(*controls.OKButton(), wnd) > client.bottom;
            ::SendMessageW(wnd, WM_VSCROLL, SB_BOTTOM, 0);
            okReachable =
                ClientBottomOf(*controls.OKButton(), wnd) <= client.bottom && controls.OKButton()->Top() < okTop;
            ::SendMessageW(wnd, WM_VSCROLL, SB_TOP, 0);
            backAtTop = controls.OKButton()->Top() == okTop;
        });
        EXPECT_EQ(vertical, c.Vertical) << c.Name;
        EXPECT_EQ(horizontal, c.Horizontal) << c.Name;
        EXPECT_GE(window.left, c.Work.Left) << c.Name;
        EXPECT_GE(window.top, c.Work.Top) << c.Name;
        EXPECT_LE(window.right, c.Work.Right) << c.Name;
        EXPECT_LE(window.bottom, c.Work.Bottom) << c.Name;
        // The limits above would also accept a form cut too small, so the cut side must fill the
        // work area exactly: 400 high here, and 500 - 100 = 400 wide in the narrow case.
        if (c.Vertical) {
            EXPECT_EQ(window.bottom - window.top, c.Work.Height()) << c.Name;
            EXPECT_TRUE(okHiddenAtFirst) << c.Name;
            EXPECT_TRUE(okReachable) << c.Name << ": scrolled to the bottom, OK shows";
            EXPECT_TRUE(backAtTop) << c.Name;
        }
        if (c.Horizontal) {
            EXPECT_EQ(window.right - window.left, c.Work.Width()) << c.Name;
        }
    }
}

TEST_F(OptionsFormMonitorTest, DpiChangeRedrawsStateImagesAndRemakesTheKeyboardLists)
{
    // The two selections start out different, so the comparison at the end fails if the callback
    // never fills them in.
    int sizeBefore = 0, sizeAfter = 0, commandsBefore = 0, commandsAfter = 0, selectedBefore = -2, selectedAfter = -3;
    HWND commandsWnd = nullptr, keysWnd = nullptr;
    bool commandsRemade = false, keysRemade = false;
    Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        FakeSystemApi api; // the window's DPI as the system reports it after the move
        sizeBefore = ReadStateImage(*controls.FormatImageList(), 2).Size;
        // Three additions guarantee that index 2, selected below, exists whatever the list held
        // before.
        for (const char16_t* command : {u"one", u"two", u"three"})
            controls.CommandListBox()->Items().Add(command);
        commandsWnd = controls.CommandListBox()->Handle();
        keysWnd = controls.CurrentKeyListBox()->Handle();
        commandsBefore = controls.CommandListBox()->Count();
        controls.CommandListBox()->SetItemIndex(2);
        selectedBefore = controls.CommandListBox()->ItemIndex();
        api.WindowDpi = 144;
        RECT suggested{};
        ::GetWindowRect(form.Handle(), &suggested);
        // 144 DPI is one and a half times 96, so a 600 pixel wide window is suggested at 900, with
        // its top left corner kept. WM_DPICHANGED carries this rectangle in its lParam.
        suggested.right = suggested.left + (suggested.right - suggested.left) * 3 / 2;
        suggested.bottom = suggested.top + (suggested.bottom - suggested.top) * 3 / 2;
        ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        sizeAfter = ReadStateImage(*controls.FormatImageList(), 2).Size;
        commandsRemade =
            controls.CommandListBox()->Handle() != commandsWnd && ::IsWindow(controls.CommandListBox()->Handle());
        keysRemade =
            controls.CurrentKeyListBox()->Handle() != keysWnd && ::IsWindow(controls.CurrentKeyListBox()->Handle());
        // Asks the new window itself, so a count merely remembered by the control object would not
        // pass.
        commandsAfter = static_cast<int>(::SendMessageW(controls.CommandListBox()->Handle(), LB_GETCOUNT, 0, 0));
        selectedAfter = controls.CommandListBox()->ItemIndex();
    });
    EXPECT_EQ(sizeBefore, 16);
    // 16 * 144 / 96 = 24.
    EXPECT_EQ(sizeAfter, 24);
    EXPECT_TRUE(commandsRemade);
    EXPECT_TRUE(keysRemade);
    EXPECT_GT(commandsBefore, 2);
    EXPECT_EQ(commandsAfter, commandsBefore) << "the commands survive";
    EXPECT_EQ(selectedAfter, selectedBefore);
}

TEST_F(OptionsFormMonitorTest, DarkModeSwitchRedrawsTheStateImagesInGrey)
{
    StateImage light, dark, lightAgain;
    bool darkActive = false;
    Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        FakeSystemApi api;
        api.PartColor = 0x0000FF; // the themed check box drawn as a red square
        // A failing ASSERT inside the lambda returns from the lambda alone; darkActive then stays
        // false and stops the test after Run.
        ASSERT_TRUE(InitDarkMode());
        // The form was built before the fake was in place, so the images are drawn again with the
        // red part.
        form.BuildStateImages();
        light = ReadStateImage(*controls.FormatImageList(), 2);
        FakeSystemApi::SystemDark = true;
        ForceAppDarkMode(true);
        darkActive = DarkModeActive();
        ::SendMessageW(form.Handle(), WM_THEMECHANGED, 0, 0);
        dark = ReadStateImage(*controls.FormatImageList(), 2);
        // SystemDark is static and would outlast the fake, so both switches go back before the
        // callback ends. That also gives the third reading, which must match the first pixel for
        // pixel.
        FakeSystemApi::SystemDark = false;
        ForceAppDarkMode(false);
        ::SendMessageW(form.Handle(), WM_THEMECHANGED, 0, 0);
        lightAgain = ReadStateImage(*controls.FormatImageList(), 2);
    });
    // Checked first, because the grey check would also hold for an image that was never read.
    ASSERT_TRUE(darkActive);
    ASSERT_EQ(light.Size, 16);
    EXPECT_FALSE(light.AllGrey()) << "the red part";
    EXPECT_TRUE(dark.AllGrey());
    EXPECT_NE(dark.Pixels, light.Pixels);
    EXPECT_EQ(lightAgain.Pixels, light.Pixels);
}

} // namespace
