// The dark check box and radio button in real windows: the glyph state per check, hot, pressed and
// enabled state as it is drawn, the grey negative over the parent's colour, the caption's colour and
// side, the leave timer, and the light mode that leaves everything to the system.
#include "ControlsFixture.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/DarkPalette.h"
#include "framework/Bitmap.h"
#include "framework/GroupBox.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <vector>

namespace {

using TQuietForm = TQuiet<::TForm>;

struct CheckFixture : ::testing::Test {
    FakeSystemApi Api;
    TComponent Root{nullptr};
    TQuietForm* Form = Root.Make<TQuietForm>();

    void SetUp() override
    {
        Api.PartSize = {13, 13};
        Form->SetBounds(20, 20, 300, 200);
        Form->SetColor(DarkPalette::FormBackground);
        Form->Font().SetColor(DarkPalette::FormText);
        ShowQuietly(*Form);
    }
    template <class T> T* Add(const char16_t* caption, int top)
    {
        auto* control = Form->Make<T>();
        control->SetCaption(caption);
        control->SetBounds(10, top, 200, 20);
        control->SetParent(Form);
        control->HandleNeeded();
        return control;
    }
    // Paints the control into a bitmap through WM_PAINT with a DC, recording the glyph drawn.
    int Paint(TWinControl& control, TBitmap& bitmap)
    {
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(control.Width(), control.Height());
        RECT all{0, 0, control.Width(), control.Height()};
        TBrushHandle ground(::CreateSolidBrush(ColorToRGB(DarkPalette::FormBackground)));
        ::FillRect(bitmap.Canvas().Handle(), &all, ground.Get());
        Api.DrawnParts.clear();
        ::SendMessageW(control.Handle(), WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas().Handle()), 0);
        return Api.DrawnParts.empty() ? -1 : Api.DrawnParts.back().State;
    }
    static int Count(TBitmap& bitmap, TColor color, int fromX = 0, int toX = 1 << 30)
    {
        int n = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = fromX; x < std::min(toX, bitmap.Width()); ++x)
                n += PixelAt(bitmap, x, y) == color;
        return n;
    }
};

TEST_F(CheckFixture, GlyphStateFollowsCheckHotPressedAndEnabled)
{
    ForceDark();
    auto* check = Add<DarkModeClasses::TCheckBox>(u"Check", 10);
    auto* radio = Add<DarkModeClasses::TRadioButton>(u"Radio", 40);
    TBitmap bitmap;
    const HTHEME button = FakeSystemApi::SharedHandle(L"button");
    EXPECT_EQ(Paint(*check, bitmap), CBS_UNCHECKEDNORMAL);
    EXPECT_EQ(Api.DrawnParts.back().Theme, button);
    EXPECT_EQ(Api.DrawnParts.back().Part, BP_CHECKBOX);
    check->SetState(TCheckBoxState::cbGrayed);
    EXPECT_EQ(Paint(*check, bitmap), CBS_MIXEDNORMAL);
    check->SetChecked(true);
    EXPECT_EQ(Paint(*check, bitmap), CBS_CHECKEDNORMAL);

    // Hot on the first move, pressed while the button is down over it.
    ::SetCursorPos(check->Left() + 25, check->Top() + 30);
    ::SendMessageW(check->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(check->MouseInside());
    EXPECT_EQ(Paint(*check, bitmap), CBS_CHECKEDHOT);
    ::SendMessageW(check->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(check->Pressed());
    EXPECT_EQ(Paint(*check, bitmap), CBS_CHECKEDPRESSED);
    ::SendMessageW(check->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(check->Pressed());
    EXPECT_FALSE(check->Checked()) << "the release clicked it";

    // The pointer is elsewhere: the leave timer clears the hot state.
    ::SetCursorPos(1200, 1000);
    EXPECT_TRUE(WaitFor([&] { return !check->MouseInside(); }));
    EXPECT_EQ(Paint(*check, bitmap), CBS_UNCHECKEDNORMAL);

    radio->SetChecked(true);
    radio->SetEnabled(false);
    EXPECT_EQ(Paint(*radio, bitmap), RBS_CHECKEDDISABLED);
    EXPECT_EQ(Api.DrawnParts.back().Part, BP_RADIOBUTTON);
    EXPECT_GT(Count(bitmap, DarkPalette::DisabledText), 5) << "the disabled caption";
    EXPECT_EQ(Count(bitmap, DarkPalette::FormText), 0);
    radio->SetEnabled(true);
    EXPECT_EQ(Paint(*radio, bitmap), RBS_CHECKEDNORMAL);
    EXPECT_GT(Count(bitmap, DarkPalette::FormText), 5) << "the caption in the form's text colour";
}

TEST_F(CheckFixture, GlyphCellAndCaptionSides)
{
    ForceDark();
    auto* check = Add<DarkModeClasses::TCheckBox>(u"Caption", 10);
    TBitmap bitmap;
    Paint(*check, bitmap);
    // The glyph cell is the negative of the parent's grey, turned back by the grey inversion.
    const int top = (20 - 13) / 2;
    EXPECT_EQ(PixelAt(bitmap, 6, top + 6), DarkPalette::FormBackground);
    const int gap = 3;
    EXPECT_EQ(Count(bitmap, DarkPalette::FormText, 0, 13 + gap), 0) << "caption starts after the glyph and gap";
    EXPECT_GT(Count(bitmap, DarkPalette::FormText, 13 + gap, 80), 5);

    // Inside a group box without a colour of its own the cell takes the form's colour.
    auto* group = Add<::TGroupBox>(u"", 40);
    group->SetBounds(10, 40, 250, 100);
    auto* inner = Form->Make<DarkModeClasses::TCheckBox>();
    inner->SetCaption(u"Inner");
    inner->SetBounds(5, 20, 200, 20);
    inner->SetParent(group);
    TBitmap innerBitmap;
    Paint(*inner, innerBitmap);
    EXPECT_EQ(PixelAt(innerBitmap, 6, top + 6), DarkPalette::FormBackground);

    // Caption on the left (BS_LEFTTEXT): it starts at x = 3, the glyph sits at the right edge.
    check->SetAlignment(TLeftRight::taLeftJustify);
    ASSERT_TRUE(check->IsGlyphOnRight());
    Paint(*check, bitmap);
    EXPECT_GT(Count(bitmap, DarkPalette::FormText, 3, 40), 5);
    EXPECT_EQ(Count(bitmap, DarkPalette::FormText, 0, 3), 0);
    EXPECT_EQ(Count(bitmap, DarkPalette::FormText, 200 - 13 - gap, 200), 0);
}

TEST_F(CheckFixture, SpaceAndClicksToggleQuietly)
{
    ForceDark();
    auto* check = Add<DarkModeClasses::TCheckBox>(u"Check", 10);
    int clicks = 0;
    check->OnClick = [&](TButtonControl&) { ++clicks; };
    ::SendMessageW(check->Handle(), WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageW(check->Handle(), WM_KEYUP, VK_SPACE, 0);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(::IsWindowVisible(check->Handle())) << "redraw is back on";

    // A click handler that hides the control: the parent repaints where it was.
    check->OnClick = [&](TButtonControl& sender) { sender.SetVisible(false); };
    ::ValidateRect(Form->Handle(), nullptr);
    ::SendMessageW(check->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(check->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(check->Visible());
    EXPECT_FALSE(check->Checked());
    RECT update{};
    ASSERT_TRUE(::GetUpdateRect(Form->Handle(), &update, FALSE));
    EXPECT_LE(update.left, check->Left());
    EXPECT_GE(update.right, check->Left() + check->Width());
}

TEST_F(CheckFixture, LightModeLeavesEverythingToTheSystem)
{
    auto* check = Add<DarkModeClasses::TCheckBox>(u"Check", 10);
    ::SendMessageW(check->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ::SendMessageW(check->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(check->MouseInside());
    EXPECT_FALSE(check->Pressed());
    ::SendMessageW(check->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    TBitmap bitmap;
    EXPECT_EQ(Paint(*check, bitmap), -1) << "no glyph of ours";
    EXPECT_TRUE(check->Checked());
}

TEST(CenterRectVerticallyTest, MovesToTheOuterTopLeftAndCentres)
{
    EXPECT_EQ(CenterRectVertically({5, 5, 18, 18}, {0, 0, 100, 20}).top, 3);
    const RECT r = CenterRectVertically({0, 0, 13, 13}, {40, 10, 60, 24});
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 53);
    EXPECT_EQ(r.bottom, 23) << "an odd spare pixel goes below";
}

} // namespace
