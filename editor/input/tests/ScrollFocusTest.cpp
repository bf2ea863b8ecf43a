// Scrolling by bar messages and the wheel (with its accumulation), the standard edit messages, focus
// tracking and the split hand-over of the selection set, in a real control under Wine.
#include "InputFixture.h"

#include "editor/input/FocusedNotePad.h"
#include "editor/input/NotePadPanningWindow.h"

#include <richedit.h>

#include <string>

namespace {

// Fixture for one view whose wheel tests depend on a system-wide setting. That setting is saved
// before each test, fixed at a known value, and put back afterwards, so a test may change it
// freely.
class ScrollFocusTest : public InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &SavedLines, 0);
        // The wheel tests count on three rows or columns per notch, whatever the machine is set
        // to.
        SetWheelLines(3);
    }
    void TearDown() override
    {
        // The setting outlives the test process, so it is restored even after a failed test;
        // GoogleTest still calls TearDown then.
        SetWheelLines(SavedLines);
        InputFixture::TearDown();
    }
    static void SetWheelLines(UINT lines) { ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0); }

    // n numbered lines, laid out, scrolled to the top.
    void Lines(int n, const String& tail = u"")
    {
        // The tail is added to each line and makes the text wide enough for horizontal scrolling.
        // The layout has to run before the scroll position and the bars are set, since both depend
        // on the measured text.
        Apply();
        String text;
        for (int i = 0; i < n; ++i)
            text += Utf8ToString(std::to_string(i)) + tail + u"\n";
        View->SetText(text);
        Layout();
        View->SetScrollY(0);
        View->UpdateScrollBars();
    }
    // The pointer over the middle of the view, where the wheel acts.
    void PointerInside()
    {
        // Moves the real cursor, because Wheel sends no position in its message and the view
        // ignores the wheel while the pointer is outside it.
        POINT p{View->Width() / 2, View->Height() / 2};
        ::ClientToScreen(View->Handle(), &p);
        ::SetCursorPos(p.x, p.y);
    }
    void Send(UINT msg)
    {
        // Mouse button messages carry client coordinates, so unlike in PointerInside the point is
        // not converted to the screen.
        POINT p{View->Width() / 2, View->Height() / 2};
        ::SendMessageW(View->Handle(), msg, 0, MAKELPARAM(p.x, p.y));
    }
    LRESULT Wheel(int delta, WORD keys = 0, UINT msg = WM_MOUSEWHEEL)
    {
        // The delta travels as a signed 16-bit value in the high word. The cast to WORD keeps the
        // bits of a negative one: -120 becomes 0xFF88 and is read back as -120.
        return ::SendMessageW(View->Handle(), msg, MAKEWPARAM(keys, static_cast<WORD>(delta)), 0);
    }
    // Sizes the view until it shows exactly rows rows.
    void ShowRows(int rows)
    {
        const int frame = View->Height() - View->ClientHeight();
        // The bounds include the frame, so it is added to the header and the rows. The search
        // starts four pixels below this guess and goes up pixel by pixel for two line heights,
        // with a new layout each time, as VisibleRows is only known after it.
        const int guess = View->HeaderHeight() + (rows - 1) * View->LineHeight() + frame;
        for (int h = guess - 4; h < guess + 2 * View->LineHeight(); ++h) {
            View->SetBounds(0, 0, 400, h);
            Layout();
            if (View->VisibleRows == rows)
                return;
        }
        // FAIL returns from this helper only; the calling test runs on with the last height tried.
        FAIL() << "no height shows " << rows << " rows";
    }

    // The start value serves as the fallback if the system setting cannot be read.
    UINT SavedLines = 3;
};

TEST_F(ScrollFocusTest, WheelNotchesAccumulateAndTheRemainderIsDropped)
{
    Lines(300);
    PointerInside();
    struct Step {
        const char* name;
        int delta;
        int topAfter;
        int pending; // WheelDelta afterwards
    };
    // The steps run on one view without a reset, so their order matters: each topAfter and pending
    // value builds on the step before. At -200 the one full notch moves row 6 to 9 and the other
    // 80 units are not kept, which is why the next +120 goes straight back to 6.
    const Step steps[] = {
        {"one notch towards the user scrolls 3 rows down", -120, 3, 0},
        {"a fine wheel's 40 units wait", -40, 3, -40},
        {"... still waiting at 80", -40, 3, -80},
        {"... 120 reached: 3 rows", -40, 6, 0},
        {"200 units scroll one notch, and the 80 left over are dropped", -200, 9, 0},
        {"so one notch away from the user scrolls up at once", 120, 6, 0},
        {"two notches at once", 240, 0, 0},
    };
    for (const Step& step : steps) {
        Wheel(step.delta);
        EXPECT_EQ(View->TopRow(), step.topAfter) << step.name;
        EXPECT_EQ(View->Gesture().WheelDelta, step.pending) << step.name;
    }
}

TEST_F(ScrollFocusTest, ShiftWheelScrollsColumnsAndPageSettingScrollsPages)
{
    // The tail of 300 characters leaves room to scroll by three columns and back.
    Lines(300, String(300, u'x'));
    PointerInside();
    const int32_t column = View->ColumnWidth();
    Wheel(-120, MK_SHIFT);
    EXPECT_EQ(View->TopRow(), 0);
    EXPECT_EQ(View->ScrollX(), 3 * column) << "Shift turns the wheel to the columns";
    Wheel(-120, 0, WM_MOUSEHWHEEL);
    EXPECT_EQ(View->ScrollX(), 0) << "a tilt to the left";
    Wheel(120, 0, WM_MOUSEHWHEEL);
    EXPECT_EQ(View->ScrollX(), 3 * column) << "a tilt to the right";
    Wheel(120, MK_SHIFT, WM_MOUSEHWHEEL);
    // The rows are already at the top, so scrolling up leaves 0; the next step shows that this
    // direction does reach the rows.
    EXPECT_EQ(View->TopRow(), 0) << "Shift+tilt to the right scrolls the rows up";
    Wheel(-120, MK_SHIFT, WM_MOUSEHWHEEL);
    EXPECT_EQ(View->TopRow(), 3) << "and to the left down";

    SetWheelLines(WHEEL_PAGESCROLL);
    // Read from the view rather than fixed, since the number of visible rows depends on the font
    // and the window height. The count starts at row 3, where the tilt left the view.
    const int32_t page = View->VisibleRows - View->GetScrollMargin() - 1;
    Wheel(-120);
    EXPECT_EQ(View->TopRow(), 3 + page) << "one notch is one page: visible rows - margin - 1";
}

TEST_F(ScrollFocusTest, CtrlWheelRaisesTheWheelEventInsteadOfScrolling)
{
    Lines(300);
    PointerInside();
    int events = 0;
    View->OnMouseWheel = [&](TNotePad&, uint16_t keys, int16_t delta, TPoint, bool& handled) {
        ++events;
        EXPECT_TRUE(keys & MK_CONTROL);
        EXPECT_EQ(delta, -120);
        handled = true;
    };
    // The pointer is inside and the text is long enough, so without Ctrl this same message would
    // scroll three rows.
    Wheel(-120, MK_CONTROL);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(View->TopRow(), 0);

    // Outside the control the wheel does not scroll it either.
    POINT outside{View->Width() + 50, View->Height() + 50};
    ::ClientToScreen(View->Handle(), &outside);
    ::SetCursorPos(outside.x, outside.y);
    // The handler goes first, as its checks for Ctrl would not fit the plain wheel message that
    // follows.
    View->OnMouseWheel = nullptr;
    Wheel(-120);
    EXPECT_EQ(View->TopRow(), 0);
}

TEST_F(ScrollFocusTest, PageScrollLeavesTheScrollMarginAndLineScrollTakesTheRepeatCount)
{
    Lines(500);
    TNotePadOptions options;
    View->GetOptions(options);
    // The page sizes below are worked out for a margin of 2, so another default stops the test
    // here instead of giving misleading row numbers.
    ASSERT_EQ(options.ScrollMargin, 2);
    ShowRows(30);
    ::SendMessageW(View->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page is visible rows - margin - 1, here 30 - 2 - 1 = 27.
    EXPECT_EQ(View->TopRow(), 27) << "30 visible rows, margin 2";
    ::SendMessageW(View->Handle(), WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(View->TopRow(), 0);
    ::SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 5), 0);
    EXPECT_EQ(View->TopRow(), 5) << "the repeat count in the high word";
    ::SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 2), 0);
    // The repeat count works for pages too: from row 5, two pages of 27 lead to 5 + 54 = 59.
    EXPECT_EQ(View->TopRow(), 59);
    ::SendMessageW(View->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(View->TopRow(), View->MaxTopRow());
    ::SendMessageW(View->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(View->TopRow(), View->MaxTopRow()) << "never past the last top row";
    ::SendMessageW(View->Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(View->TopRow(), 0);

    // Three visible rows: the margin shrinks to (3 - 2) div 2 = 0, and a page is 3 - 0 - 1 rows.
    ShowRows(3);
    EXPECT_EQ(View->GetScrollMargin(), 0);
    ::SendMessageW(View->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(View->TopRow(), 2);
}

// The bar's line scroll moves the window's pixels; the back buffer, which the extra carets are
// drawn from, has to move with them (it kept the rows of before the scroll).
TEST_F(ScrollFocusTest, ALineScrollMovesTheBackBufferWithTheWindow)
{
    Apply();
    View->SetText(StaggeredLines(200));
    // The buffer has to hold a painted picture before the scroll, otherwise there would be nothing
    // to move.
    PaintNow();
    for (const int lines : {1, 3}) {
        ::SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, lines), 0);
        PaintNow();
        const std::vector<TColor> scrolled = BackPixelsBelowHeader(*View);
        // Invalidating the whole view makes the next paint draw every row afresh; that picture is
        // the reference for the scrolled one. The second pass then starts from the row the first
        // one reached.
        View->Invalidate();
        PaintNow();
        EXPECT_TRUE(scrolled == BackPixelsBelowHeader(*View)) << lines << " lines: the buffer differs from a whole repaint";
    }
}

TEST_F(ScrollFocusTest, StandardEditMessages)
{
    Apply();
    View->SetText(u"first line\nsecond line");
    const HWND wnd = View->Handle();
    ::SendMessageW(wnd, EM_SETSEL, 0, -1);
    // An end of -1 stands for the end of the text. Other ends are exclusive: 6 to 10 covers the
    // four letters of "line".
    EXPECT_EQ(View->GetSelText(), u"first line\nsecond line");
    ::SendMessageW(wnd, EM_SETSEL, 6, 10);
    EXPECT_EQ(View->GetSelText(), u"line");
    ::SendMessageW(wnd, WM_COPY, 0, 0);
    EXPECT_EQ(RawClipboardText(), u"line");

    // Setting the text may leave something to undo, so the history is emptied to give EM_CANUNDO a
    // known start.
    View->ClearUndo();
    EXPECT_EQ(::SendMessageW(wnd, EM_CANUNDO, 0, 0), 0);
    ::SendMessageW(wnd, EM_SETSEL, 0, 5);
    ::SendMessageW(wnd, WM_CUT, 0, 0);
    EXPECT_EQ(View->GetTextLF(), u" line\nsecond line");
    EXPECT_EQ(::SendMessageW(wnd, EM_CANUNDO, 0, 0), 1);
    EXPECT_EQ(::SendMessageW(wnd, EM_CANPASTE, 0, 0), 1);
    ::SendMessageW(wnd, WM_PASTE, 0, 0);
    EXPECT_EQ(View->GetTextLF(), u"first line\nsecond line");
    // The edit messages report success as -1, the value of a true VARIANT_BOOL, and 0 when there
    // is nothing to do, as the second redo below shows.
    EXPECT_EQ(::SendMessageW(wnd, EM_UNDO, 0, 0), -1);
    EXPECT_EQ(View->GetTextLF(), u" line\nsecond line");
    EXPECT_EQ(::SendMessageW(wnd, EM_CANREDO, 0, 0), 1);
    EXPECT_EQ(::SendMessageW(wnd, EM_REDO, 0, 0), -1);
    EXPECT_EQ(View->GetTextLF(), u"first line\nsecond line");
    EXPECT_EQ(::SendMessageW(wnd, EM_CANREDO, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(wnd, EM_REDO, 0, 0), 0);

    ::SendMessageW(wnd, EM_SETSEL, 0, 6);
    ::SendMessageW(wnd, WM_CLEAR, 0, 0);
    EXPECT_EQ(View->GetTextLF(), u"line\nsecond line");

    // Read-only: cut, paste and clear change nothing; copy still copies.
    View->SetReadOnly(true);
    ::SendMessageW(wnd, EM_SETSEL, 0, 4);
    ::SendMessageW(wnd, WM_CUT, 0, 0);
    ::SendMessageW(wnd, WM_PASTE, 0, 0);
    ::SendMessageW(wnd, WM_CLEAR, 0, 0);
    EXPECT_EQ(View->GetTextLF(), u"line\nsecond line");
    ::SendMessageW(wnd, WM_COPY, 0, 0);
    EXPECT_EQ(RawClipboardText(), u"line");

    // Only the bits in the mask must be set; the answer may hold others.
    EXPECT_EQ(::SendMessageW(wnd, WM_GETDLGCODE, 0, 0) & 0x87, 0x87);
    ::SendMessageW(wnd, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(View->GetCanUndo());
}

TEST_F(ScrollFocusTest, FirstVisibleLineIsTheTopDisplayRow)
{
    Apply([](TNotePadOptions&) {});
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(10);
    String text;
    for (int i = 0; i < 40; ++i)
        text += u"abcdefghijklmnopqrstuvwxyz\n"; // three rows each
    View->SetText(text);
    Layout();
    ::SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 7), 0);
    EXPECT_EQ(::SendMessageW(View->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 7);
    EXPECT_EQ(View->Strings().GetItem(7)->LogicalLine, 2) << "row 7 is in logical line 2";
}

TEST_F(ScrollFocusTest, FocusPointersFollowTheFocusAndDieWithTheControl)
{
    Apply();
    TNotePad* other = Host->Make<TNotePad>();
    other->SetParent(Host.get());
    other->SetBounds(0, 300, 400, 150);
    // SetFocus needs a window, so the handle is created before the first focus change.
    other->HandleNeeded();
    ::SetFocus(View->Handle());
    EXPECT_EQ(FocusedNotePad, View);
    EXPECT_EQ(LastFocusedNotePad, View);
    ::SetFocus(other->Handle());
    EXPECT_EQ(FocusedNotePad, other);
    EXPECT_EQ(LastFocusedNotePad, other);
    ::SetFocus(Host->Handle());
    EXPECT_EQ(FocusedNotePad, nullptr);
    EXPECT_EQ(LastFocusedNotePad, other) << "the last one stays";
    // The control is freed while LastFocusedNotePad still points to it, the case in which a stale
    // pointer would be left behind.
    Host->FreeComponent(other);
    EXPECT_EQ(LastFocusedNotePad, nullptr) << "cleared with the control";
}

TEST_F(ScrollFocusTest, FocusingTheOtherPaneHandsOverTheSelectionSet)
{
    Apply();
    TNotePad* second = Host->Make<TNotePad>();
    second->SetParent(Host.get());
    second->SetBounds(0, 300, 400, 150);
    second->HandleNeeded();
    TNotePadOptions options;
    View->GetOptions(options);
    second->SetOptions(options);
    View->SetText(u"alpha beta gamma");
    // Both panes work on this one object. Its live anchor and caret belong to the pane that owns
    // it, while FSavedAnchor and FSavedCaret keep the other pane's pair; each focus change swaps
    // the two.
    TNotePadStrings& s = View->Strings();
    ::SetFocus(View->Handle());
    Select(0, 5); // "alpha" in the first pane
    second->SetPartner(View);

    ::SetFocus(second->Handle());
    EXPECT_TRUE(second->OwnsStrings());
    EXPECT_EQ(s.GetSelLength(), 5) << "the second pane starts on a copy of the first one's selection";
    Select(11, 16); // "gamma" in the second pane
    EXPECT_EQ(s.FSavedAnchor.Offset, 0) << "the first pane keeps its own";
    EXPECT_EQ(s.FSavedCaret.Offset, 5);

    ::SetFocus(View->Handle());
    EXPECT_TRUE(View->OwnsStrings());
    EXPECT_EQ(s.GetAnchorOffset(), 0) << "its own selection is editable again";
    EXPECT_EQ(s.GetCaretOffset(), 5);
    EXPECT_EQ(s.FSavedAnchor.Offset, 11) << "and the second pane's is kept for later";
    EXPECT_EQ(s.FSavedCaret.Offset, 16);
    // Cuts the link between the panes before the fixture takes the controls down.
    second->SetPartner(nullptr);
}

TEST_F(ScrollFocusTest, MiddleButtonPanningIsVerticalOnlyWithMoreThanAScreenOfRows)
{
    struct Case {
        const char* name;
        int lines;
        TPanOptions options;
    };
    // The horizontal direction is offered in both cases; only the vertical one depends on the
    // number of rows.
    const Case cases[] = {
        {"a short document pans only horizontally", 3, poHorizontal},
        {"a long one both ways", 300, poHorizontal | poVertical},
    };
    for (const Case& c : cases) {
        Lines(c.lines);
        // The panning runs until a key; the key is already waiting, so it ends at once.
        ::PostMessageW(View->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        Send(WM_MBUTTONDOWN);
        // An assertion that stops the test, because the lines below use the pointer.
        ASSERT_NE(View->PanningWindow(), nullptr) << c.name;
        EXPECT_EQ(View->PanningWindow()->GetPanOptions(), c.options) << c.name;
        EXPECT_FALSE(View->PanningWindow()->Panning()) << c.name;
        // Once the panning has ended, the view must not hold the mouse any longer.
        EXPECT_NE(::GetCapture(), View->Handle()) << c.name;
    }
}

TEST_F(ScrollFocusTest, AViewScrolledPastTheWidestLineScrollsBackWhenItWidensAgain)
{
    Lines(20, String(100, u'x'));
    const int32_t column = View->ColumnWidth();
    ::SendMessageW(View->Handle(), WM_HSCROLL, SB_BOTTOM, 0);
    const int32_t end = View->ScrollX();
    ASSERT_GT(end, 0);
    // The first widening leaves the scroll position alone and only sets the flag. With the flag
    // set, the second one takes back just the columns it adds: 20 - 10 = 10.
    View->SetBounds(0, 0, 400 + 10 * column, 300);
    EXPECT_TRUE(View->ScrolledPastEnd) << "the wider window now shows the end with room to spare";
    EXPECT_EQ(View->ScrollX(), end);
    View->SetBounds(0, 0, 400 + 20 * column, 300);
    EXPECT_EQ(View->ScrollX(), end - 10 * column) << "widening again scrolls back by the added columns";
    ::SendMessageW(View->Handle(), WM_HSCROLL, SB_TOP, 0);
    // With the view back at the first column, a resize finds nothing past the end and clears the
    // flag.
    View->SetBounds(0, 0, 400, 300);
    EXPECT_FALSE(View->ScrolledPastEnd);
}

} // namespace
