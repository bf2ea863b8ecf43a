// The caret commands on a real control: Home toggling, word moves across scripts, remembered x
// across short rows, wrapped rows, box moves into virtual space, paging by the margin rule, scrolling
// without moving, adding cursors, and a cancelled word move restoring every selection.
#include "CommandsFixture.h"

#include <vector>

namespace {

using Points = std::vector<TPoint>;
using Offsets = std::vector<int32_t>;

class MoveCommandsTest : public CommandsFixture {
protected:
    // A derived SetUp replaces the inherited one, so the base version is called explicitly, ahead
    // of Apply.
    void SetUp() override
    {
        CommandsFixture::SetUp();
        Apply();
    }
};

TEST_F(MoveCommandsTest, HomeTogglesBetweenFirstNonBlankAndLineStartAtEveryCursor)
{
    View->SetText(u"  ab\n\t\u3000xy\nz");
    Caret(4);
    // From the end of the line the first press goes to the first non-blank, the next to the line
    // start, and a third goes back to the first non-blank.
    const Offsets expected = {2, 0, 2};
    for (int32_t want : expected) {
        View->CursorHome(TMoveFlags::None, false, true);
        EXPECT_EQ(CaretOffsets(), (Offsets{want}));
    }
    // Two cursors toggle each on its own line; the plain Home goes to the row start.
    Cursors({4, 9});
    View->CursorHome(TMoveFlags::None, false, true);
    EXPECT_EQ(CaretOffsets(), (Offsets{2, 7}));
    View->CursorHome(TMoveFlags::None, false, true);
    EXPECT_EQ(CaretOffsets(), (Offsets{0, 5}));
    Caret(9);
    // The last argument switches the toggling on. With false, Home goes straight from 9 to the row
    // start at 5 and does not stop at the first non-blank at 7.
    View->CursorHome(TMoveFlags::Extend, false, false);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{9, 5}})) << "Shift+Home selects";
    View->CursorEnd(TMoveFlags::None, false);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{9, 9}})) << "End from a selection";
    View->CursorHome(TMoveFlags::Variant, false, false);
    EXPECT_EQ(CaretOffsets(), (Offsets{0})) << "Ctrl+Home: the text's start";
    View->CursorEnd(TMoveFlags::Extend | TMoveFlags::Variant, false);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{0, 11}})) << "Ctrl+Shift+End: to the text's end";
}

TEST_F(MoveCommandsTest, WordMovesAcrossScripts)
{
    // A run ends where the script changes: "abc" at 3, the kanji at 5, the hiragana at 7, the
    // katakana at 11. The space, the full stop and the line breaks are steps of their own, and the
    // half-width kana end at 18.
    View->SetText(u"abc漢字かなカタカナ def。ｶﾅ\n\nend");
    Caret(0);
    Offsets visited;
    for (int i = 0; i < 11; ++i) {
        View->CursorRight(TMoveFlags::Variant);
        visited.push_back(CaretOffsets()[0]);
    }
    EXPECT_EQ(visited, (Offsets{3, 5, 7, 11, 12, 15, 16, 18, 19, 20, 23}));
    View->CursorRight(TMoveFlags::Variant);
    EXPECT_EQ(CaretOffsets(), (Offsets{23})) << "at the end of the text nothing moves";
    visited.clear();
    for (int i = 0; i < 11; ++i) {
        View->CursorLeft(TMoveFlags::Variant);
        visited.push_back(CaretOffsets()[0]);
    }
    // Going left meets the same boundaries in reverse, with the start of the text as the last
    // stop.
    EXPECT_EQ(visited, (Offsets{20, 19, 18, 16, 15, 12, 11, 7, 5, 3, 0}));
    Caret(12);
    View->CursorRight(TMoveFlags::Extend | TMoveFlags::Variant);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{12, 15}})) << "Ctrl+Shift+Right selects the word";
}

TEST_F(MoveCommandsTest, EveryCursorRemembersItsOwnXAcrossShortRows)
{
    View->SetText(u"aaaaaaaaaa\nb\ncccccccccc\nd\neeeeeeeeee\nffffffffff");
    // Offsets of the rows: 0, 11, 13, 24, 26, 37.
    Cursors({3, 19, 35});
    View->CursorDown(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{1, 1}, {1, 3}, {9, 5}})) << "short rows take the cursors to their ends";
    // The last cursor is already on the bottom row, so a plain Down leaves it at (9, 5) while the
    // others go on.
    View->CursorDown(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{3, 2}, {6, 4}, {9, 5}})) << "each returns to its own column";
    View->CursorUp(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{1, 1}, {1, 3}, {9, 4}}));
    View->CursorUp(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{3, 0}, {6, 2}, {1, 3}}));

    Caret(8);
    View->CursorDown(TMoveFlags::None);
    View->CursorDown(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{8, 2}})) << "a single caret too";
    // Right moves the caret from column 8 to 9 on row 2. The two moves up pass the one-letter row
    // and come out at column 9, so the old x of 8 is gone.
    View->CursorRight(TMoveFlags::None);
    View->CursorUp(TMoveFlags::None);
    View->CursorUp(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{9, 0}})) << "a horizontal move forgets the x";
}

TEST_F(MoveCommandsTest, DownFromASelectionAndAtTheLastRow)
{
    View->SetText(u"0123456789\n0123456789\n0123456789\nend");
    // The caret above the anchor: the move starts from the anchor's row at the caret's x.
    Select(15, 3);
    View->CursorDown(TMoveFlags::None);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{25, 25}}));
    // The last row: extending goes to its end, a second press does nothing.
    Caret(34);
    View->CursorDown(TMoveFlags::Extend);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{34, 36}}));
    View->CursorDown(TMoveFlags::Extend);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{34, 36}}));
    View->CursorDown(TMoveFlags::None);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{36, 36}})) << "without Shift it collapses";
    // Three presses climb from row 3 to row 0 and the fourth, with no row above, goes to the start
    // of the text. The anchor stays at 36 throughout.
    View->CursorUp(TMoveFlags::Extend);
    View->CursorUp(TMoveFlags::Extend);
    View->CursorUp(TMoveFlags::Extend);
    View->CursorUp(TMoveFlags::Extend);
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{36, 0}})) << "up to the start of row 0";
}

TEST_F(MoveCommandsTest, ACaretAboveTheViewComesBackToTheMarginAndCtrlUpOnlyScrolls)
{
    String text;
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    Layout();
    // A very low window has no scroll margin, as the paging test shows with three rows, so the
    // view must be taller for the check below to mean anything.
    ASSERT_GT(View->VisibleRows, 6);
    Caret(0);
    // Scrolling alone does not move the caret, so it is left on row 0, far above the view. Down
    // then brings it to the first row inside the margin.
    View->SetScrollY(50);
    const int32_t top = View->TopRow();
    View->CursorDown(TMoveFlags::None);
    EXPECT_EQ(Store().Caret().Y, top + View->GetScrollMargin()) << "not one row below its old place";

    // Each line takes 5 characters with its break, so this is the start of row 60.
    Caret(5 * 60);
    View->CursorUp(TMoveFlags::Variant);
    EXPECT_EQ(CaretOffsets(), (Offsets{300})) << "Ctrl+Up leaves the caret where it is";
}

// Ctrl+Home and Ctrl+End with the caret already at that end, scrolled out of view: the caret stays
// and the view comes back to it.
TEST_F(MoveCommandsTest, CtrlHomeAndCtrlEndAtTheirEndBringTheCaretBackIntoView)
{
    String text;
    for (int i = 0; i < 100; ++i)
        text += u"line\n";
    View->SetText(text);
    Layout();
    ::SetFocus(View->Handle());
    ASSERT_GT(View->VisibleRows, 6);
    // The text ends in a break, so the last row is the empty one behind it: row 100 for 100 lines.
    const int32_t last = Store().GetCount() - 1;

    View->CursorEnd(TMoveFlags::Variant, false);
    ASSERT_EQ(Store().Caret().Y, last);
    View->SetScrollY(0);
    ASSERT_EQ(View->TopRow(), 0);
    // The caret has nowhere to go this time. A command that returned early because the position is
    // unchanged would leave the view at row 0.
    View->CursorEnd(TMoveFlags::Variant, false);
    EXPECT_EQ(Store().Caret().Y, last);
    // The last visible row is the top row plus the visible rows less one, so this holds only when
    // the caret's row is at or above it.
    EXPECT_GT(View->TopRow() + View->VisibleRows, last) << "Ctrl+End left the caret below the view";

    View->CursorHome(TMoveFlags::Variant, false, false);
    ASSERT_EQ(Store().Caret().Y, 0);
    // The same case at the other end: the caret is on row 0 and the view starts 50 rows below it.
    View->SetScrollY(50);
    ASSERT_EQ(View->TopRow(), 50);
    View->CursorHome(TMoveFlags::Variant, false, false);
    EXPECT_EQ(View->TopRow(), 0) << "Ctrl+Home left the caret above the view";
}

TEST_F(MoveCommandsTest, PagingMovesByTheVisibleRowsLessTheMarginAndOne)
{
    String text;
    for (int i = 0; i < 200; ++i)
        text += u"row\n";
    View->SetText(text);
    Layout();
    // A page is shorter than the view, so some rows stay in sight from one page to the next.
    const int32_t step = View->VisibleRows - View->GetScrollMargin() - 1;
    ASSERT_GT(step, 1);
    Caret(0);
    View->CursorPageDown(TMoveFlags::None);
    EXPECT_EQ(Store().Caret().Y, step);
    View->CursorPageUp(TMoveFlags::None);
    EXPECT_EQ(Store().Caret().Y, 0);

    // Three visible rows leave no room for a margin: a page is two rows.
    for (int height = View->LineHeight(); height < 10 * View->LineHeight() && View->VisibleRows != 3; ++height) {
        View->SetBounds(0, 0, 400, height);
        Layout();
    }
    ASSERT_EQ(View->VisibleRows, 3);
    EXPECT_EQ(View->GetScrollMargin(), 0);
    Caret(0);
    View->SetScrollY(0);
    View->CursorPageDown(TMoveFlags::None);
    // Three visible rows less a margin of 0 less one gives 2.
    EXPECT_EQ(Store().Caret().Y, 2);
}

TEST_F(MoveCommandsTest, WrappedRowsAndBoxMovesIntoVirtualSpace)
{
    View->SetText(u"abcdefghijklmnop\nxy");
    WrapAt(10);
    ASSERT_EQ(Store().GetItem(0)->LineEnd, leSoftWrap);
    const int32_t rowEnd = Store().GetItem(0)->Length;
    // The end of row 0 and the start of row 1 share one offset, so only a point can say which of
    // the two is meant. The anchor is then brought to the caret so that no selection is left over.
    Store().SetCaretPoint({rowEnd, 0});
    Store().CollapseToCaret(false);
    View->CursorRight(TMoveFlags::None);
    // Both places are the same spot in the text, so one step right passes the first character of
    // row 1 and ends in column 1, not 0.
    EXPECT_EQ(CaretPoints(), (Points{{1, 1}})) << "the end of a wrapped row is the next row's start";
    Store().SetCaretPoint({0, 1});
    Store().CollapseToCaret(false);
    View->CursorLeft(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{rowEnd - 1, 0}}));
    View->CursorEnd(TMoveFlags::None, false);
    EXPECT_EQ(CaretPoints(), (Points{{rowEnd, 0}}));
    // The caret is already at the row's end, so a second End goes to the end of the logical line
    // at 16. Pressing End twice therefore differs from pressing it once on wrapped text.
    View->CursorEnd(TMoveFlags::None, false);
    EXPECT_EQ(CaretOffsets(), (Offsets{16})) << "at the end of a wrapped row End goes on to the line's end";

    // Offset 19 is the end of "xy", column 2 of row 2. Two box moves take the column to 4, but no
    // characters are there, so the offset stays at 19.
    Caret(19);
    View->CursorRight(TMoveFlags::Extend | TMoveFlags::Box);
    View->CursorRight(TMoveFlags::Extend | TMoveFlags::Box);
    EXPECT_TRUE(View->GetBoxSelection());
    EXPECT_EQ(Store().Caret().X, 4) << "two columns into virtual space past 'xy'";
    EXPECT_EQ(Store().Caret().Offset, 19);
    View->CancelSelection();
    // Without the box, column 4 counts as the row's end at column 2, and one step left gives
    // column 1.
    View->CursorLeft(TMoveFlags::None);
    EXPECT_EQ(CaretPoints(), (Points{{1, 2}})) << "without the box the caret moves from the row's end";
}

TEST_F(MoveCommandsTest, AddingCursorsOnNeighbouringLines)
{
    View->SetText(u"abc\ndef\nghi");
    Caret(1);
    View->AddCursorToNextLine();
    EXPECT_EQ(CaretOffsets(), (Offsets{1, 5}));
    View->CursorDown(TMoveFlags::Box | TMoveFlags::Variant); // Ctrl+Alt+Down
    EXPECT_EQ(CaretOffsets(), (Offsets{1, 5, 9}));
    EXPECT_EQ(Store().GetCaretOffset(), 9) << "the lowest cursor is the main one";
    // Taken before a call that can add nothing, to show that such a call leaves no entry in the
    // selection history.
    const size_t history = Store().SelectionUndo().UndoEntries().size();
    View->AddCursorToNextLine();
    EXPECT_EQ(CaretOffsets(), (Offsets{1, 5, 9})) << "nothing below the last line";
    EXPECT_EQ(Store().SelectionUndo().UndoEntries().size(), history) << "and no history for it";
    View->UndoSelection();
    EXPECT_EQ(CaretOffsets(), (Offsets{1, 5})) << "undo-selection takes the added cursor away";
    // No cursor is added, but the call still makes the topmost cursor the main one, so the main
    // caret is now at 1.
    View->AddCursorToPrevLine();
    EXPECT_EQ(CaretOffsets(), (Offsets{1, 5})) << "nothing above the first line";
    EXPECT_EQ(Store().GetCaretOffset(), 1);

    Caret(9);
    View->AddCursorToPrevLine();
    View->AddCursorToPrevLine();
    EXPECT_EQ(CaretOffsets(), (Offsets{1, 5, 9}));
    EXPECT_EQ(Store().GetCaretOffset(), 1) << "the topmost cursor is the main one";
    // The cursors stay, but their history goes: after a plain move, undoing the selection can no
    // longer take an added cursor away.
    View->CursorRight(TMoveFlags::None);
    EXPECT_EQ(CaretOffsets(), (Offsets{2, 6, 10})) << "every cursor moves";
    EXPECT_FALSE(Store().SelectionUndo().CanUndo()) << "a plain move forgets the cursor history";
}

TEST_F(MoveCommandsTest, AddingACursorFromAWrappedFirstRowSkipsItsContinuation)
{
    View->SetText(u"aaaaaaaaaaaaaaaaaaaa\nbbb\nccc");
    WrapAt(10);
    // Twenty letters wrapped at 10 make rows 0 and 1; "bbb" is row 2 and "ccc" row 3.
    ASSERT_EQ(Store().GetCount(), 4);
    Caret(2);
    View->AddCursorToNextLine();
    EXPECT_EQ(CaretPoints(), (Points{{2, 0}, {2, 2}})) << "the next logical line, not row 1";
    // From a continuation row the next row is next.
    View->CancelSelection();
    // Row 1 continues the first line, so the row below it already belongs to the next logical
    // line.
    Store().SetCaretPoint({2, 1});
    Store().CollapseToCaret(false);
    View->AddCursorToNextLine();
    EXPECT_EQ(CaretPoints(), (Points{{2, 1}, {2, 2}}));
    // Offset 22 is column 1 of "bbb". The cursor above goes to row 0, the first row of the wrapped
    // line, and passes over row 1.
    Caret(22);
    View->AddCursorToPrevLine();
    EXPECT_EQ(CaretPoints(), (Points{{1, 0}, {1, 2}})) << "the first row of the previous logical line";
}

TEST_F(MoveCommandsTest, ThreeCursorWordMoveCancelledHalfWayRestoresEverySelection)
{
    View->SetText(u"one two three\nfour five six\nseven eight nine");
    // The second selection runs backwards, from 18 to 14, so the comparison below also notices if
    // a restore swaps anchor and caret.
    Selections({{0, 2}, {18, 14}, {28, 30}});
    const auto before = Ranges();
    // A static needs no capture in the lambda that reads it. The assignment below resets it for
    // each run, which the initialisation would not.
    static int64_t clock;
    clock = 0;
    Store().TickCount = [] { return clock += 600; };
    int ends = 0;
    View->OnEndMove = [&](TNotePad&) { ++ends; };
    // Lets the earlier steps through and aborts at position 2, so there is work already done that
    // has to be put back.
    View->OnMoving = [](TNotePad& v, int32_t pos, int32_t) {
        if (pos == 2)
            v.AbortMove();
    };
    View->CursorRight(TMoveFlags::Variant);
    Store().TickCount = TNotePadStrings::SteadyTickCount;
    EXPECT_EQ(Ranges(), before);
    // The end of the move is reported exactly once for an aborted move too, so a handler that
    // pairs start and end stays in balance.
    EXPECT_EQ(ends, 1);

    // The control for the test: the same selections with no abort. The carets at 2, 14 and 30 go
    // to the ends of "one", "four" and "seven", so the earlier result came from the cancel.
    View->OnMoving = nullptr;
    View->CursorRight(TMoveFlags::Variant);
    EXPECT_EQ(CaretOffsets(), (Offsets{3, 18, 33})) << "without a cancel every cursor moves";
}

} // namespace

namespace {

// Every position the store holds names one place: the row exists and the offset is the row's offset
// plus the column (a column past the row's end, left by a box, stands at the row's end).
void ExpectConsistent(TNotePadStrings& s, const TTextPosition& p, const std::string& where)
{
    ASSERT_GE(p.Y, 0) << where;
    // The row has to be known to exist before it is fetched below.
    ASSERT_LT(p.Y, s.GetCount()) << where;
    ASSERT_GE(p.X, 0) << where;
    const TLine& line = *s.GetItem(p.Y);
    // For a row at offset 20 with length 3, column 2 must hold offset 22, and column 5, which lies
    // in virtual space, must hold 23.
    ASSERT_EQ(p.Offset, line.Offset + std::min(p.X, line.Length)) << where;
}

TEST_F(MoveCommandsTest, RandomCommandSequencesKeepEveryPositionConsistentAndUndoRestoresTheText)
{
    // The text mixes what makes positions hard: leading blanks, several scripts, a letter with a
    // combining accent, an emoji that takes two UTF-16 units, an empty line and lines long enough
    // to wrap at 12.
    const String original = u"  alpha 漢字かな beta\n\tgamma e\u0301 😀 delta epsilon zeta eta theta iota\n\n"
                            u"kappa lambda mu\nnu xi omicron pi rho sigma tau upsilon phi chi psi omega";
    View->SetText(original);
    WrapAt(12);
    // The history has to start empty here, because the loop at the end undoes everything and
    // compares with this text.
    View->ClearUndo();
    TNotePadStrings& s = View->Strings();
    // The seed is fixed, so a failing step comes up again when the test is run again.
    uint32_t seed = 2024;
    // A linear congruential generator. The result is taken from bit 16 upwards because the low
    // bits of such a generator repeat after very few steps.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245 + 12345;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 1500; ++step) {
        // Gives all combinations of the three low flag bits, 0 to 7. The cases mask out bits that
        // their command is not meant to get here: 5 drops bit 1 and 3 drops bit 2.
        const uint16_t flags = static_cast<uint16_t>(next(8));
        const uint32_t command = next(16);
        switch (command) {
        case 0: View->CursorLeft(static_cast<TMoveFlags>(flags & 5)); break;
        case 1: View->CursorRight(static_cast<TMoveFlags>(flags & 5)); break;
        case 2: View->CursorUp(static_cast<TMoveFlags>(flags & 3)); break;
        case 3: View->CursorDown(static_cast<TMoveFlags>(flags & 3)); break;
        case 4: View->CursorPageUp(static_cast<TMoveFlags>(flags & 3)); break;
        case 5: View->CursorPageDown(static_cast<TMoveFlags>(flags & 3)); break;
        case 6: View->CursorHome(static_cast<TMoveFlags>(flags), next(2) == 0, next(2) == 0); break;
        case 7: View->CursorEnd(static_cast<TMoveFlags>(flags), next(2) == 0); break;
        case 8: View->AddCursorToNextLine(); break;
        case 9: View->AddCursorToPrevLine(); break;
        // Forces bits 0 and 1 on, a combination that case 1 cannot produce because its mask drops
        // bit 1.
        case 10: View->CursorRight(static_cast<TMoveFlags>(flags | 3)); break;
        case 11: View->SelectLine(); break;
        case 12: View->DeleteLeftWord(); break;
        case 13: View->DuplicateLine(); break;
        case 14: View->DeleteRightLine(); break;
        default: View->CancelSelection(); break;
        }
        // Names the step and command in each failure message, since the loop alone would not show
        // which of the 1500 steps broke a position.
        const std::string where = "step " + std::to_string(step) + " command " + std::to_string(command);
        ExpectConsistent(s, s.Anchor(), where + " anchor");
        ExpectConsistent(s, s.Caret(), where + " caret");
        // The store's own anchor and caret are checked above and the list of selections here, so
        // the two cannot drift apart from the text unnoticed.
        for (int32_t i = 0; i < s.Selections().Count(); ++i) {
            ExpectConsistent(s, s.Selections()[i].Anchor, where + " entry anchor");
            ExpectConsistent(s, s.Selections()[i].Caret, where + " entry caret");
            if (i > 0) {
                // Neighbouring selections may touch but not overlap, so equal offsets are
                // accepted.
                ASSERT_LE(s.Selections()[i - 1].EndOffset(), s.Selections()[i].StartOffset()) << where << " sorted";
            }
        }
        // A fatal assertion inside ExpectConsistent leaves only that function, so the test has to
        // stop here itself. Going on would bury the first bad step under later failures.
        if (HasFatalFailure())
            return;
    }
    // Takes back every edit of the run. One edit with a wrong or missing undo record is enough to
    // make the final text differ.
    while (s.CanUndo())
        s.Undo();
    EXPECT_EQ(View->GetText(), original);
}

} // namespace
