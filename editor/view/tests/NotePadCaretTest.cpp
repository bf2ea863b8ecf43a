// The carets: the system caret's size and place, the block caret of overwrite mode, the extra
// carets drawn from the back buffer with their blink phase, and the accessibility caret record.
#include "NotePadFixture.h"

#include <imm.h>

#include <cmath>
#include <functional>

namespace {

class NotePadCaretTest : public NotePadFixture {
protected:
    void SetUp() override
    {
        NotePadFixture::SetUp();
        Apply();
        // The view shows its caret while a completion list holds the focus; no window is activated.
        View->BeginCompletion();
    }
    void TearDown() override
    {
        View->EndCompletion();
        View->HideCaret();
        NotePadFixture::TearDown();
    }
    void Place()
    {
        View->HideCaret();
        View->UpdateCaretPos();
    }
    TPoint CaretPos()
    {
        POINT p{};
        ::GetCaretPos(&p);
        return {p.x, p.y};
    }
    int RowTop(int row) const { return row * View->LineHeight() + View->HeaderHeight() + View->LineGap() / 2; }
    TColor WindowPixel(int x, int y)
    {
        const HDC dc = ::GetDC(View->Handle());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(View->Handle(), dc);
        return static_cast<TColor>(c);
    }
};

TEST_F(NotePadCaretTest, TheDefaultCaretIsThinAndAsHighAsTheText)
{
    View->SetText(u"abc\ndef");
    View->SetSelStart(5);
    Place();
    EXPECT_FALSE(View->CaretPending);
    EXPECT_EQ(CaretPos(), (TPoint{View->TextLeft() + View->ColumnWidth(), RowTop(1)}));
    EXPECT_EQ(UiaCaretRecord.Width, View->DefaultCaretWidth);
    EXPECT_EQ(UiaCaretRecord.Height, View->TextHeight() + 2);
    EXPECT_TRUE(UiaCaretRecord.Valid);
    EXPECT_EQ(UiaCaretRecord.X, View->TextLeft() + View->ColumnWidth());

    View->SetSelLength(1);
    Place();
    EXPECT_FALSE(UiaCaretRecord.Valid) << "not with a selection";
}

TEST_F(NotePadCaretTest, CaretHeightChoosesTheSide)
{
    View->SetText(u"abc");
    const int th = View->TextHeight();
    const int a = static_cast<int>(std::nearbyint(th * 50 / 100.0));
    View->CaretHeightSetting = 50;
    Place();
    EXPECT_EQ(CaretPos().Y, RowTop(0) + th - a) << "against the bottom of the cell";
    EXPECT_EQ(UiaCaretRecord.Height, a + 2);
    View->CaretHeightSetting = -50;
    Place();
    EXPECT_EQ(CaretPos().Y, RowTop(0)) << "against the top";
    View->SetOverwrite(true);
    EXPECT_EQ(UiaCaretRecord.Height, th + 2) << "overwrite mode ignores the height";
    View->SetOverwrite(false);
    View->CaretHeightSetting = 0;
}

TEST_F(NotePadCaretTest, OverwriteModeShowsABlockAsWideAsTheCharacter)
{
    View->SetText(u"aあ\nb");
    View->SetSelStart(1);
    View->SetOverwrite(true);
    EXPECT_EQ(UiaCaretRecord.Width, 16) << "the full-width character under the caret";
    View->SetSelStart(2);
    Place();
    EXPECT_EQ(UiaCaretRecord.Width, View->ColumnWidth()) << "one column at the line break";
    View->SetSelLength(-1);
    Place();
    EXPECT_EQ(UiaCaretRecord.Width, View->DefaultCaretWidth) << "thin again with a selection";
    View->SetOverwrite(false);
}

TEST_F(NotePadCaretTest, ACaretOutOfViewIsNotMade)
{
    String text;
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    View->SetSelStart(0);
    View->SetScrollY(50);
    Place();
    EXPECT_TRUE(View->CaretPending) << "the caret row lies above the window";
}

// A paint moves the caret it finds in its shape; a new shape, a caret scrolled out of view and a
// caret that another window of the thread took over go the full way (made anew, or not made).
TEST_F(NotePadCaretTest, APaintKeepsTheCaretUnlessItsShapeOwnerOrPlaceChanged)
{
    String text = u"abc\n";
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    View->SetSelStart(1);
    const auto paint = [&] {
        ::InvalidateRect(View->Handle(), nullptr, FALSE);
        PaintNow();
    };
    const auto caretWindow = [] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(::GetCurrentThreadId(), &info);
        return info.hwndCaret;
    };
    paint();
    ASSERT_FALSE(View->CaretPending);
    struct TCase {
        const char* What;
        std::function<void()> Change;
        int Made;         // carets made by the paint
        int Moved;        // moves of the caret by the paint
        int Column, Row;  // where the caret is after it; row -1: no caret
    };
    const auto placeElsewhere = [&] {
        // Moved behind the view's back: the paint puts it back.
        ::SetCaretPos(0, 0);
        ::InvalidateRect(View->Handle(), nullptr, FALSE);
    };
    const TCase cases[] = {
        {"nothing changed", [] {}, 0, 0, 1, 0},
        {"the caret moved along its row", [&] { View->SetSelStart(3); }, 0, 1, 3, 0},
        {"the caret moved a row down", [&] { View->SetSelStart(5); }, 0, 1, 1, 1},
        {"the caret was put elsewhere", placeElsewhere, 0, 1, 1, 1},
        {"a wider caret", [&] { View->CaretWidthSetting = 4; }, 1, 1, 1, 1},
        {"another window took the caret", [&] { ::CreateCaret(::GetParent(View->Handle()), nullptr, 1, 1); }, 1, 1,
         1, 1},
        {"the caret row scrolled out of view", [&] { View->SetScrollY(50); }, 0, 0, 0, -1},
        {"scrolled back", [&] { View->SetScrollY(0); }, 1, 1, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const int before = View->CaretCreations();
        c.Change();
        const int movesBefore = View->CaretMoves();
        paint();
        EXPECT_EQ(View->CaretCreations() - before, c.Made);
        EXPECT_EQ(View->CaretMoves() - movesBefore, c.Moved);
        if (c.Row < 0) {
            EXPECT_TRUE(View->CaretPending);
            EXPECT_NE(caretWindow(), View->Handle());
            continue;
        }
        EXPECT_FALSE(View->CaretPending);
        EXPECT_EQ(caretWindow(), View->Handle());
        EXPECT_EQ(CaretPos(), (TPoint{View->TextLeft() + c.Column * View->ColumnWidth(), RowTop(c.Row)}));
        EXPECT_EQ(UiaCaretRecord.Width, View->CaretWidthSetting > 0 ? 4 : View->DefaultCaretWidth);
    }
    View->CaretWidthSetting = 0;
}

TEST_F(NotePadCaretTest, ExtraCaretsBlinkOverThePaintedWindow)
{
    View->SetText(u"abcdef\nghijkl\nmnopqr");
    for (int offset : {1, 9}) {
        View->SetSelStart(offset);
        View->SetMultiSelect(true);
    }
    View->SetSelStart(16);
    View->SetMultiSelect(true);
    PaintNow(); // places the carets after painting: the blink starts in the shown phase
    ASSERT_TRUE(View->BlinkPhase);
    // The extra caret at row 0, column 1: its pixels are the painted window inverted.
    const int x = View->TextLeft() + View->ColumnWidth(), y = RowTop(0) + 1;
    EXPECT_EQ(BackPixel(x, y), 0xFFFFFF);
    EXPECT_EQ(WindowPixel(x, y), 0x000000);
    EXPECT_EQ(WindowPixel(x + View->DefaultCaretWidth, y), 0xFFFFFF) << "only the caret's width";
    View->BlinkTimerTick();
    EXPECT_FALSE(View->BlinkPhase);
    EXPECT_EQ(WindowPixel(x, y), 0xFFFFFF) << "the hidden phase shows the painted window";
    View->BlinkTimerTick();
    EXPECT_EQ(WindowPixel(x, y), 0x000000);
    View->HideCaret();
    EXPECT_FALSE(View->BlinkPhase);
    EXPECT_EQ(WindowPixel(x, y), 0xFFFFFF) << "hiding erases the extra carets";
}

TEST_F(NotePadCaretTest, TheInputMethodCaretSetFollowsTheImeState)
{
    Apply([](TNotePadOptions& o) {
        o.CaretWidth = 3;
        o.ImeCaretWidth = 5;
        o.CaretHeight = 40;
        o.ImeCaretHeight = -30;
    });
    const HIMC context = ::ImmGetContext(View->Handle());
    ASSERT_NE(context, nullptr) << "the window has an input context";
    ::ImmSetOpenStatus(context, FALSE);
    View->UpdateImeCaret();
    EXPECT_EQ(View->CaretWidthSetting, 3);
    EXPECT_EQ(View->CaretHeightSetting, 40);
    EXPECT_EQ(View->CaretColorSetting, clNone);
    ::ImmSetOpenStatus(context, TRUE);
    View->UpdateImeCaret();
    EXPECT_EQ(View->CaretWidthSetting, 5);
    EXPECT_EQ(View->CaretHeightSetting, -30);
    ::ImmSetOpenStatus(context, FALSE);
    ::ImmReleaseContext(View->Handle(), context);
}

} // namespace
