// The colour box in real windows: colours by item, and in dark mode the face the program paints:
// the frame and button parts by state, the item drawn through WM_DRAWITEM (the one selected when
// the list dropped down, then each one the selection moves to), hot tracking of the button.
#include "ControlsFixture.h"
#include "ui/controls/ColorBox.h"
#include "framework/Bitmap.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <vector>

namespace {

using TQuietForm = TQuiet<::TForm>;

// Records each item index before handing the call on to the real drawing, so a test can check both
// which item was painted and the pixels that came out.
struct TRecordingColorBox : DarkModeClasses::TColorBox {
    using DarkModeClasses::TColorBox::TColorBox;
    std::vector<int> Drawn;
    void DrawItem(HDC dc, int index, const RECT& rect, bool selected) override
    {
        Drawn.push_back(index);
        DarkModeClasses::TColorBox::DrawItem(dc, index, rect, selected);
    }
};

// Api stands before Root because members are destroyed in reverse: the form and box owned by Root
// go first, while the fake system services still exist.
struct ColorBoxFixture : ::testing::Test {
    FakeSystemApi Api;
    TComponent Root{nullptr};
    TQuietForm* Form = Root.Make<TQuietForm>();
    TRecordingColorBox* Box = nullptr;

    void SetUp() override
    {
        // Set before the box is created; DarkFaceFrameAndItem derives its expected button width
        // from it, 17 - 1 = 16.
        Api.Metrics[SM_CXVSCROLL] = 17;
        Form->SetBounds(20, 20, 300, 200);
        ShowQuietly(*Form);
        Box = Form->Make<TRecordingColorBox>();
        Box->SetBounds(10, 10, 160, 24);
        Box->SetParent(Form);
        Box->AddColor(u"自動", clNone);
        Box->AddColor(u"1", 0x0000FF);
        Box->AddColor(u"2", 0x00FF00);
        Box->HandleNeeded();
    }
    void TearDown() override
    {
        // An open list is closed here, before Root takes the box down with the form.
        if (Box->DroppedDown())
            Box->SetDroppedDown(false);
    }
    // Paints the box into a bitmap; answers the (part, state) pairs drawn with the dark combo theme.
    std::vector<std::pair<int, int>> Paint(TBitmap& bitmap)
    {
        // PixelAt reads a row as 32-bit values, so the bitmap has to be in this format.
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(Box->Width(), Box->Height());
        // Both records are emptied before the message, so the answer and Drawn hold this one paint
        // and nothing from earlier ones.
        Api.DrawnParts.clear();
        Box->Drawn.clear();
        ::SendMessageW(Box->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(bitmap.Canvas().Handle()), 0);
        std::vector<std::pair<int, int>> parts;
        for (const auto& drawn : Api.DrawnParts) {
            EXPECT_EQ(drawn.Theme, FakeSystemApi::SharedHandle(L"darkmode_cfd::combobox"));
            parts.emplace_back(drawn.Part, drawn.State);
        }
        return parts;
    }
};

TEST_F(ColorBoxFixture, ColoursByItem)
{
    EXPECT_EQ(Box->Colors(1), 0x0000FF);
    // The items are 0 to 2, so index 3 is past the end and answers clNone, the same value the
    // first item really has.
    EXPECT_EQ(Box->Colors(3), clNone);
    Box->SetSelected(0x00FF00);
    EXPECT_EQ(Box->ItemIndex(), 2);
    EXPECT_EQ(Box->Selected(), 0x00FF00);
    Box->SetSelected(clNone);
    EXPECT_EQ(Box->ItemIndex(), 0) << "clNone is the first item's colour";
    // A colour that no item has clears the selection instead of keeping the previous one.
    Box->SetSelected(0x123456);
    EXPECT_EQ(Box->ItemIndex(), -1);
}

TEST_F(ColorBoxFixture, DarkFaceFrameAndItem)
{
    TBitmap bitmap;
    EXPECT_TRUE(Paint(bitmap).empty()) << "light mode: the system paints";

    ForceDark();
    Box->SetItemIndex(1);
    using Parts = std::vector<std::pair<int, int>>;
    // The order counts too: the frame is drawn first, then the button.
    EXPECT_EQ(Paint(bitmap), (Parts{{CP_BORDER, CBB_NORMAL}, {CP_DROPDOWNBUTTON, CBXS_NORMAL}}));
    EXPECT_EQ(Box->Drawn, std::vector<int>{1});
    EXPECT_EQ(PixelAt(bitmap, 8, 8), 0x0000FF) << "the swatch of the selected item";
    const RECT button = Box->ButtonRect();
    EXPECT_EQ(button.right - button.left, 16) << "the scroll bar's width at the window's DPI, less one";

    ::SetCursorPos(20 + 10 + button.left + 4, 20 + 10 + 8);
    ::SendMessageW(Box->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(button.left + 4, 8));
    // The real cursor was put on the same spot as the message: form at 20, box at 10 inside it,
    // then the button's offset. The two must agree, since the inside state ends once the cursor is
    // elsewhere.
    EXPECT_TRUE(Box->MouseInside());
    EXPECT_TRUE(Box->ButtonHot());
    EXPECT_EQ(Paint(bitmap), (Parts{{CP_BORDER, CBB_HOT}, {CP_DROPDOWNBUTTON, CBXS_HOT}}));
    ::SendMessageW(Box->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 8));
    // At x = 10 the pointer is still over the box but off the button, so only the button's hot
    // state ends.
    EXPECT_FALSE(Box->ButtonHot());
    ::SetCursorPos(1200, 1000);
    // The test sends no leave message; the box has to notice the moved cursor by itself while
    // WaitFor pumps.
    EXPECT_TRUE(WaitFor([&] { return !Box->MouseInside(); }));

    Box->SetEnabled(false);
    EXPECT_EQ(Paint(bitmap), (Parts{{CP_BORDER, CBB_DISABLED}, {CP_DROPDOWNBUTTON, CBXS_DISABLED}}));
}

TEST_F(ColorBoxFixture, TheOpenListShowsTheItemOfTheMoment)
{
    ForceDark();
    Box->SetItemIndex(1);
    Box->SetDroppedDown(true);
    ASSERT_TRUE(WaitFor([&] { return Box->DroppedDown(); }));
    EXPECT_EQ(Box->DroppedIndex(), 1);
    TBitmap bitmap;
    const auto parts = Paint(bitmap);
    ASSERT_EQ(parts.size(), 2u);
    // The second pair is the button, as the frame comes first; the size check above keeps this
    // index valid.
    EXPECT_EQ(parts[1].second, CBXS_PRESSED);
    EXPECT_EQ(Box->Drawn, std::vector<int>{1});
    // The selection moves in the open list.
    ::SendMessageW(Box->Handle(), CB_SETCURSEL, 2, 0);
    ::SendMessageW(Form->Handle(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(Box->Handle()), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Box->Handle()));
    // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the test sends the notification to the
    // form, and the box learns of the new item through its parent.
    EXPECT_EQ(Box->DroppedIndex(), 2);
    Paint(bitmap);
    EXPECT_EQ(Box->Drawn, std::vector<int>{2});
    EXPECT_EQ(PixelAt(bitmap, 8, 8), 0x00FF00);
}

} // namespace
