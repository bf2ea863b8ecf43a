// The left button through real messages to a real control: double and triple clicks, the margin,
// Shift+click, Ctrl+click cursors, Alt box selection, the drag threshold, hover auto-scroll, and a
// running script that owns the control.
#include "InputFixture.h"

namespace {

using MouseTest = MouseKeysFixture;

TEST_F(MouseTest, DoubleClickSelectsAWordAndATripleClickTheLineWithItsBreak)
{
    Apply();
    View->SetText(u"alpha beta\ngamma");
    // Column 7 lies inside "beta", which covers 6 to 10.
    DoubleClick(At(7, 0));
    EXPECT_EQ(View->GetSelText(), u"beta");
    EXPECT_FALSE(View->Gesture().DblClickPending) << "the release ends the double click";

    Click(At(7, 0));
    EXPECT_EQ(Anchor(), 0);
    EXPECT_EQ(Caret(), 11) << "a third press at the same place selects the logical line and its break";
    // The triple click also records its row as the margin anchor, which a later Shift+click in the
    // margin extends from.
    EXPECT_EQ(View->Gesture().MarginAnchorRow, 0);

    // A third press one column away is a single click.
    DoubleClick(At(7, 0));
    Click(At(8, 0));
    EXPECT_EQ(Anchor(), 8);
    EXPECT_EQ(Caret(), 8);

    // Too late: the double-click time has passed.
    DoubleClick(At(7, 0));
    ::Sleep(::GetDoubleClickTime() + 1);
    Click(At(7, 0));
    EXPECT_EQ(View->GetSelLength(), 0);

    // The last line has no break: the triple click ends at the end of the text.
    DoubleClick(At(2, 1));
    Click(At(2, 1));
    EXPECT_EQ(View->GetSelText(), u"gamma");
}

TEST_F(MouseTest, DraggingAfterADoubleClickExtendsByWholeWords)
{
    Apply();
    View->SetText(u"one two three four");
    Click(At(5, 0));
    // The system sends this message in place of the second press. No release follows it, so the
    // button counts as held for the moves below.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 0));
    Move(At(10, 0));
    EXPECT_EQ(View->GetSelText(), u"two three");
    Move(At(1, 0));
    // The word "two" covers 4 to 7. Dragging right anchors at 4, but once the pointer is left of
    // the word the anchor has to change to 7, or "two" would drop out of the selection.
    EXPECT_EQ(Anchor(), 7) << "dragging back keeps the double-clicked word";
    EXPECT_EQ(Caret(), 0);
    Up(At(1, 0));
}

TEST_F(MouseTest, MarginClicksSelectRowsAndShiftExtendsByRows)
{
    Apply();
    View->SetText(u"r0\nr1\nr2\nr3\nr4");
    TNotePadStrings& s = View->Strings();
    // A whole row is selected from its own column 0 to column 0 of the next row, which takes in
    // the line break.
    Click(MarginAt(1));
    EXPECT_EQ(s.Anchor().Point(), (TPoint{0, 1}));
    EXPECT_EQ(s.Caret().Point(), (TPoint{0, 2}));
    Click(MarginAt(3), MK_SHIFT);
    EXPECT_EQ(s.Anchor().Point(), (TPoint{0, 1}));
    EXPECT_EQ(s.Caret().Point(), (TPoint{0, 4})) << "rows 1 to 3";
    // Row 1 was clicked first and has to stay selected, so going upwards the anchor moves to its
    // lower edge, (0, 2), and the caret goes to the start of row 0.
    Click(MarginAt(0), MK_SHIFT);
    EXPECT_EQ(s.Anchor().Point(), (TPoint{0, 2})) << "above the anchor row: the anchor row stays selected";
    EXPECT_EQ(s.Caret().Point(), (TPoint{0, 0}));

    Click(MarginAt(4));
    EXPECT_EQ(View->GetSelText(), u"r4") << "the last row has no break";

    // Dragging in the margin selects rows.
    Down(MarginAt(1));
    Move(MarginAt(2));
    Up(MarginAt(2));
    EXPECT_EQ(View->GetSelText(), u"r1\nr2\n");

    // Shift+click in the margin after a triple click extends by rows from the tripled line.
    DoubleClick(At(1, 2));
    // The third press is in the text, not the margin; it still sets the row that the Shift+click
    // below starts from.
    Click(At(1, 2));
    ASSERT_EQ(View->GetSelText(), u"r2\n");
    Click(MarginAt(3), MK_SHIFT);
    EXPECT_EQ(View->GetSelText(), u"r2\nr3\n");
}

TEST_F(MouseTest, ShiftClickExtendsAndAPressOnTheSelectionCollapsesItOnRelease)
{
    Apply();
    View->SetText(u"abcdefgh");
    Click(At(2, 0));
    Click(At(6, 0), MK_SHIFT);
    EXPECT_EQ(Anchor(), 2);
    EXPECT_EQ(Caret(), 6);
    // Column 4 is inside the selection from 2 to 6. Such a press may be the start of a drag, so
    // the selection is given up only when the button is released.
    Click(At(4, 0));
    EXPECT_EQ(Anchor(), 4);
    EXPECT_EQ(Caret(), 4) << "a press on the selection and a release without a drag place the caret";
}

TEST_F(MouseTest, CtrlClickAddsAndRemovesCursors)
{
    Apply();
    View->SetText(u"aaaa\nbbbb\ncccc");
    TNotePadStrings& s = View->Strings();
    Click(At(1, 0));
    Click(At(2, 1), MK_CONTROL);
    Click(At(3, 2), MK_CONTROL);
    ASSERT_EQ(s.Selections().Count(), 3);
    EXPECT_EQ(s.Selections()[1].Caret.Point(), (TPoint{2, 1}));
    // Each caret ends behind its own X, so the cursors are now at (2, 0), (3, 1) and (4, 2). The
    // Ctrl+click below has to aim at column 3 of row 1, not at the column 2 clicked before.
    View->InsertText(u"X");
    EXPECT_EQ(View->GetTextLF(), u"aXaaa\nbbXbb\ncccXc");

    // Ctrl+click on an existing empty cursor removes it.
    Click(At(3, 1), MK_CONTROL);
    ASSERT_EQ(s.Selections().Count(), 2);
    EXPECT_EQ(s.Selections()[0].Caret.Point(), (TPoint{2, 0}));
    EXPECT_EQ(s.Selections()[1].Caret.Point(), (TPoint{4, 2}));
    EXPECT_TRUE(s.SelectionUndo().CanUndo()) << "the removal is in the selection history";

    // A plain click leaves multi-cursor mode.
    Click(At(0, 0));
    EXPECT_FALSE(View->IsMultiCursor());

    // Without multi-cursor editing Ctrl+click is a plain click.
    Apply([](TNotePadOptions& o) { o.MultiSelectEnabled = false; });
    Click(At(1, 1), MK_CONTROL);
    EXPECT_FALSE(View->IsMultiCursor());
    EXPECT_EQ(s.Caret().Point(), (TPoint{1, 1}));
}

TEST_F(MouseTest, AltDragMakesABoxSelection)
{
    Apply();
    View->SetText(u"abcd\nefgh\nijkl");
    // Mouse messages carry flags for Ctrl and Shift but none for Alt, so Alt has to be set in the
    // key state and stay down until the release.
    KeysDown({VK_MENU});
    Down(At(1, 0));
    Move(At(3, 2));
    Up(At(3, 2));
    KeysDown({});
    EXPECT_TRUE(View->GetBoxSelection());
    EXPECT_TRUE(View->HasBoxSelection());
    // Columns 1 to 3 of rows 0 to 2. In a box each row's piece is followed by a break, the last
    // one too.
    EXPECT_EQ(View->GetSelText(), u"bc\nfg\njk\n");
    // A later plain press ends the box.
    Click(At(0, 0));
    EXPECT_FALSE(View->GetBoxSelection());
}

TEST_F(MouseTest, ADragStartsOnlyAfterTheThresholdIsPassed)
{
    Apply();
    View->SetText(u"alpha beta gamma");
    int drags = 0;
    String dragged;
    // Takes the place of the real drag, so the test can count the starts and look at the drag
    // source while a drag is under way.
    DoSelectionDrag = [&](TNotePad& source, const String& text) {
        ++drags;
        dragged = text;
        EXPECT_EQ(DragSourceView, &source);
        EXPECT_FALSE(DragIsBox);
    };
    Select(6, 10);
    const TPoint press = At(7, 0);
    Down(press);
    EXPECT_TRUE(View->Gesture().DragPending);
    // Both moves are measured from the press, 5 pixels along one axis each, and must leave the
    // drag pending.
    Move({press.X + 5, press.Y});
    Move({press.X, press.Y - 5});
    EXPECT_EQ(drags, 0) << "5 pixels are within the threshold";
    EXPECT_EQ(View->GetSelText(), u"beta") << "and the selection stays";
    Move({press.X + 6, press.Y});
    EXPECT_EQ(drags, 1) << "6 pixels start the drag";
    EXPECT_EQ(dragged, u"beta");
    EXPECT_EQ(DragSourceView, nullptr) << "cleared after the drag";
    EXPECT_FALSE(View->Gesture().DragPending);
    Up({press.X + 6, press.Y});
}

TEST_F(MouseTest, HoverAboveTheWindowWhileSelectingScrollsTowardsThePointer)
{
    Apply();
    String text;
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    Layout();
    ::SetFocus(View->Handle());
    ::SendMessageW(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 50), 0);
    // The checks below compare against row 50, so the view has to have got there first.
    ASSERT_EQ(View->TopRow(), 50);
    Down(At(1, 55));
    // The negative y puts the pointer more than one line height above the client area while the
    // button is still down.
    Send(WM_MOUSEHOVER, MK_LBUTTON, {10, -View->LineHeight() - 5});
    EXPECT_LT(View->TopRow(), 50) << "above the window: the view follows the selection up";
    EXPECT_LT(View->Strings().Caret().Y, 50);
    EXPECT_NE(View->GetSelLength(), 0) << "and the selection grows with it";
    Up(At(1, 55));
}

TEST_F(MouseTest, ARunningScriptOwnsTheControl)
{
    Apply();
    View->SetText(u"abc");
    Select(0, 0);
    View->SetScriptRunning(true);
    // Each of these would leave a trace: the key a shorter text, the click a caret at 2, the
    // double click a selection.
    Key(VK_DELETE);
    Click(At(2, 0));
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(1, 0));
    EXPECT_EQ(View->GetTextLF(), u"abc");
    EXPECT_EQ(Caret(), 0);
    EXPECT_EQ(View->GetSelLength(), 0);
    View->SetScriptRunning(false);
    // The same key now works, so it was the running script that held it back before; "bc" also
    // shows that the caret had stayed at 0.
    Key(VK_DELETE);
    EXPECT_EQ(View->GetTextLF(), u"bc");
}

TEST_F(MouseTest, PointerShapesFollowTheArea)
{
    Apply([](TNotePadOptions& o) { o.Links = 1; });
    View->SetText(u"plain https://example.com/x selected");
    // The link covers 6 to 27 and "selected" covers 28 to 36, so column 10 below is on the link
    // and column 30 in the selection.
    Select(28, 36);
    const TPoint ruler{View->TextLeft() + 20, 2};
    struct Case {
        const char* name;
        TPoint at;
        WPARAM keys;
        TCursor shape;
    };
    const Case cases[] = {
        {"text", At(2, 0), 0, crIBeam},
        {"the selection can be dragged", At(30, 0), 0, crArrow},
        {"the line numbers", MarginAt(0), 0, TNotePad::crMirroredArrow},
        {"the ruler", ruler, 0, crHSplit},
        {"a link with Ctrl in Ctrl+click mode", At(10, 0), MK_CONTROL, crHandPoint},
        {"a link without Ctrl", At(10, 0), 0, crIBeam},
    };
    for (const Case& c : cases) {
        Send(WM_MOUSEMOVE, c.keys, c.at);
        EXPECT_EQ(View->Cursor(), c.shape) << c.name;
    }
    // The same two points are tried again under other options, so only the options can account for
    // the new shapes.
    Apply([](TNotePadOptions& o) { o.UseSystemCursor = false; o.RulerEnabled = false; });
    Send(WM_MOUSEMOVE, 0, MarginAt(0));
    EXPECT_EQ(View->Cursor(), TNotePad::crRightArrow) << "the program's own margin arrow";
    Send(WM_MOUSEMOVE, 0, ruler);
    EXPECT_EQ(View->Cursor(), crDefault) << "a ruler that cannot be dragged";

    // Ctrl+press on a link in Ctrl+click mode: the link opens on release, so the press only notes it.
    Apply([](TNotePadOptions& o) { o.Links = 1; o.MultiSelectEnabled = false; });
    KeysDown({VK_CONTROL});
    Down(At(10, 0), MK_CONTROL);
    EXPECT_TRUE(View->Gesture().LinkClickPending);
    // Ctrl goes up before the button does, and that is what cancels the pending link.
    KeysDown({});
    Up(At(10, 0));
    EXPECT_FALSE(View->Gesture().LinkClickPending) << "released without Ctrl: nothing opens";
}

} // namespace
