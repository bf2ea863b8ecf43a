// The dark group box, label, edits, combo box, button, list box and bevel in real windows: what each
// paints or sets in dark mode, and that light mode keeps the system's look.
#include "ControlsFixture.h"
#include "ui/controls/DarkPalette.h"
#include "ui/controls/SimpleControls.h"
#include "framework/Bitmap.h"

namespace {

using TQuietForm = TQuiet<::TForm>;
namespace D = DarkModeClasses;

// Marks pixels that a control has not painted. The value reads the same in RGB and BGR order, so a
// swap of the two cannot hide it.
constexpr TColor Magenta = 0xFF00FF;

// Counts exact matches. Blended pixels at the edges of letters are missed, which is why the text
// checks ask for more than ten pixels and not for a precise number.
int Count(TBitmap& bitmap, TColor color)
{
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            n += PixelAt(bitmap, x, y) == color;
    return n;
}

struct SimpleFixture : ::testing::Test {
    // Declared before Root, so it is constructed before the controls and destroyed after them;
    // they can still reach the fake while they are torn down.
    FakeSystemApi Api;
    TComponent Root{nullptr};
    TQuietForm* Form = Root.Make<TQuietForm>();

    // The form gets the dark palette's colours even in light mode, so the tests know which ground
    // and text colour a child finds on its parent.
    void SetUp() override
    {
        Form->SetBounds(20, 20, 400, 300);
        Form->SetColor(DarkPalette::FormBackground);
        Form->Font().SetColor(DarkPalette::FormText);
        ShowQuietly(*Form);
    }
    // The window is created before this returns, so whatever a control sets up at window creation
    // follows the mode at the time of the call. A test of that has to call ForceDark before Add.
    template <class T> T* Add(int left, int top, int width, int height)
    {
        auto* control = Form->Make<T>();
        control->SetBounds(left, top, width, height);
        control->SetParent(Form);
        control->HandleNeeded();
        return control;
    }
    // A message with a DC into a magenta bitmap of the control's size.
    static LRESULT Send(TWinControl& control, UINT msg, TBitmap& bitmap)
    {
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(control.Width(), control.Height());
        RECT all{0, 0, control.Width(), control.Height()};
        TBrushHandle brush(::CreateSolidBrush(ColorToRGB(Magenta)));
        ::FillRect(bitmap.Canvas().Handle(), &all, brush.Get());
        // WM_ERASEBKGND carries its DC in wParam; the controls under test accept one there for
        // WM_PAINT too, which sends the painting into the bitmap. The bitmap is refilled on every
        // call, so a test can reuse it without seeing earlier pixels.
        return ::SendMessageW(control.Handle(), msg, reinterpret_cast<WPARAM>(bitmap.Canvas().Handle()), 0);
    }
};

TEST_F(SimpleFixture, LightGroupBoxErasesItsInsideWithTheParentsBackground)
{
    // Light: the system draws the frame, and the inside is the parent's background rather than what
    // the screen held there before.
    Api.RealParentBackground = true;
    auto* group = Add<D::TGroupBox>(10, 10, 200, 100);
    group->SetCaption(u"Options");
    TBitmap bitmap;
    // A result other than zero tells Windows that the background has been erased.
    EXPECT_NE(Send(*group, WM_ERASEBKGND, bitmap), 0);
    EXPECT_EQ(PixelAt(bitmap, 100, 50), DarkPalette::FormBackground);
    EXPECT_EQ(Count(bitmap, Magenta), 0);
}

TEST_F(SimpleFixture, GroupBoxFrameLeavesRoomForItsCaption)
{
    ForceDark();
    auto* group = Add<D::TGroupBox>(10, 10, 200, 100);
    group->SetCaption(u"Options");
    TBitmap bitmap;
    Send(*group, WM_PAINT, bitmap);
    // The frame's top line runs through the middle of the caption's height, broken by the caption.
    int frameTop = -1;
    // Column 190 lies well to the right of the caption in a box 200 wide, so the first frame pixel
    // found going down belongs to the top line.
    for (int y = 0; y < 20 && frameTop < 0; ++y)
        if (PixelAt(bitmap, 190, y) == DarkPalette::FrameLine)
            frameTop = y;
    // Rejects -1, where no line was found, and also 0, where the frame would ignore the caption's
    // height.
    ASSERT_GT(frameTop, 0);
    EXPECT_EQ(PixelAt(bitmap, 0, frameTop + 20), DarkPalette::FrameLine) << "left side";
    EXPECT_EQ(PixelAt(bitmap, 4, frameTop), DarkPalette::FrameLine) << "before the caption";
    EXPECT_NE(PixelAt(bitmap, 12, frameTop), DarkPalette::FrameLine) << "under the caption";
    EXPECT_GT(Count(bitmap, DarkPalette::FormText), 10) << "the caption in the font's colour";
    EXPECT_EQ(PixelAt(bitmap, 100, 50), DarkPalette::FormBackground);

    group->SetCaption(u"");
    Send(*group, WM_PAINT, bitmap);
    EXPECT_EQ(PixelAt(bitmap, 100, 0), DarkPalette::FrameLine) << "no caption: the frame starts at 0";
}

TEST_F(SimpleFixture, DisabledLabelsAreGreyInDarkMode)
{
    auto* label = Add<D::TLabel>(10, 10, 200, 20);
    label->SetAutoSize(false);
    // The bounds are set again once automatic sizing is off, so the bitmap is 200 by 20 whatever
    // size the label took before.
    label->SetBounds(10, 10, 200, 20);
    label->SetCaption(u"Disabled text");
    label->SetEnabled(false);
    TBitmap bitmap;
    Send(*label, WM_PAINT, bitmap);
    EXPECT_EQ(Count(bitmap, DarkPalette::DisabledText), 0) << "light mode: the system's look";

    // The label keeps its window across the switch, so the grey has to be chosen at each paint and
    // not when the window is created.
    ForceDark();
    Send(*label, WM_PAINT, bitmap);
    EXPECT_GT(Count(bitmap, DarkPalette::DisabledText), 10);
    label->SetEnabled(true);
    Send(*label, WM_PAINT, bitmap);
    EXPECT_EQ(Count(bitmap, DarkPalette::DisabledText), 0) << "enabled: the system's look";
}

TEST_F(SimpleFixture, EditColoursFollowTheEnabledStateInBothModes)
{
    auto* edit = Add<D::TEdit>(10, 10, 100, 22);
    auto* memo = Add<D::TMemo>(10, 40, 100, 60);
    auto* scrolled = Add<D::TMemo>(10, 110, 100, 60);
    scrolled->SetScrollBars(TScrollStyle::ssVertical);
    // A colour that neither mode would choose, so any overwriting by SetEnabled shows up.
    scrolled->SetColor(0x123456);
    struct Case {
        bool Dark, Enabled;
        TColor Expected;
    };
    // The light cases must come first, because nothing in the loop leaves dark mode again. The
    // enabled flag flips from one case to the next, so each later SetEnabled is a real change.
    for (const Case c : {Case{false, false, clBtnFace}, Case{false, true, clWindow},
                         Case{true, false, DarkPalette::DisabledEditBackground},
                         Case{true, true, DarkPalette::EditBackground}}) {
        if (c.Dark && !DarkModeActive())
            ForceDark();
        edit->SetEnabled(c.Enabled);
        memo->SetEnabled(c.Enabled);
        scrolled->SetEnabled(c.Enabled);
        EXPECT_EQ(edit->Color(), c.Expected) << c.Dark << c.Enabled;
        EXPECT_EQ(memo->Color(), c.Expected) << c.Dark << c.Enabled;
        EXPECT_EQ(scrolled->Color(), 0x123456) << "a memo with scroll bars keeps its colour";
    }
}

// The result 1 claims that the erasing is done while every pixel stays magenta: for the button,
// 100 by 26 gives 2600. Windows then paints no background of its own before the control paints.
TEST_F(SimpleFixture, CombosAndButtonsEraseNothingInDarkMode)
{
    ForceDark();
    auto* combo = Add<D::TComboBox>(10, 10, 100, 22);
    auto* button = Add<D::TButton>(10, 40, 100, 26);
    for (TWinControl* control : {static_cast<TWinControl*>(combo), static_cast<TWinControl*>(button)}) {
        TBitmap bitmap;
        EXPECT_EQ(Send(*control, WM_ERASEBKGND, bitmap), 1);
        EXPECT_EQ(Count(bitmap, Magenta), control->Width() * control->Height());
    }
}

TEST_F(SimpleFixture, ListBoxThemeAtEveryWindowCreation)
{
    ForceDark();
    auto* list = Add<D::TListBox>(10, 10, 100, 100);
    EXPECT_EQ(Api.ThemeOf(list->Handle()), L"DarkMode_Explorer");
    ResetDarkMode();
    // The theme is applied when a window is created, so the reset needs a new window to show. The
    // handle changes with it and has to be asked for again afterwards.
    list->RecreateWnd();
    EXPECT_EQ(Api.ThemeOf(list->Handle()), L"");
}

// A bottom line starts two pixels above the lower edge. In light mode it is a shadow row with a
// highlight row beneath; in dark mode it is one frame-coloured row, and the second row shows the
// form's ground.
TEST_F(SimpleFixture, BevelLines)
{
    auto* bevel = Add<D::TBevel>(10, 10, 100, 2);
    bevel->SetShape(D::TBevelShape::bsBottomLine);
    TBitmap bitmap;
    Send(*bevel, WM_PAINT, bitmap);
    EXPECT_EQ(PixelAt(bitmap, 50, 0), static_cast<TColor>(ColorToRGB(SystemColor(COLOR_BTNSHADOW))));
    EXPECT_EQ(PixelAt(bitmap, 50, 1), static_cast<TColor>(ColorToRGB(SystemColor(COLOR_BTNHIGHLIGHT))));

    ForceDark();
    Send(*bevel, WM_PAINT, bitmap);
    EXPECT_EQ(PixelAt(bitmap, 50, 0), DarkPalette::FrameLine) << "height 2: the bottom line is at 0";
    EXPECT_EQ(PixelAt(bitmap, 50, 1), DarkPalette::FormBackground);

    bevel->SetBounds(10, 10, 40, 30);
    bevel->SetShape(D::TBevelShape::bsRightLine);
    Send(*bevel, WM_PAINT, bitmap);
    // The same rule across the width: 40 - 2 = 38 holds the line, and column 39 is ground.
    EXPECT_EQ(PixelAt(bitmap, 38, 15), DarkPalette::FrameLine);
    EXPECT_EQ(PixelAt(bitmap, 39, 15), DarkPalette::FormBackground);
    bevel->SetShape(D::TBevelShape::bsSpacer);
    Send(*bevel, WM_PAINT, bitmap);
    // A spacer draws no line, and since Send refilled the bitmap, the line from the previous shape
    // cannot be counted by mistake.
    EXPECT_EQ(Count(bitmap, DarkPalette::FrameLine), 0);
}

} // namespace
