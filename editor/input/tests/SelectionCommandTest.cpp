// The per-selection runner on a real control: one body per selection, each cursor's own kept x,
// merging, progress and cancel, and the selection history.
#include "CommandsFixture.h"

#include <stdexcept>
#include <vector>

namespace {

// Checks how DoSelectionCommand runs a body over the selections of a control. A test calls Apply,
// loads a text, places its cursors, runs a counting body such as StepRight, and then reads back
// carets, ids, kept x, events and history. View and the store behind View->Strings() hold the
// shared state: a body moves the store's caret, and the runner turns the result into entries of
// Selections(). Event handlers have to be set before the run they are meant to observe.
class SelectionCommandTest : public CommandsFixture {
protected:
    // A body that moves the caret one character right and keeps a count.
    std::function<void()> StepRight(int& runs)
    {
        // The lambda holds runs by reference, so the caller's counter must outlive the returned
        // body. Calls with the same counter add up.
        return [this, &runs] {
            ++runs;
            TNotePadStrings& s = View->Strings();
            // The minimum keeps a caret at the end of the text where it is, so a step there cannot
            // pass the last valid offset.
            s.SetCaretOffset(std::min(s.GetCaretOffset() + 1, s.GetTextLength()));
            s.CollapseToCaret(false);
        };
    }
};

TEST_F(SelectionCommandTest, OneSelectionRunsTheBodyOnceWithoutEventsAndEmptiesTheHistory)
{
    Apply();
    View->SetText(u"abc\ndef");
    TNotePadStrings& s = View->Strings();
    // An empty entry is enough to make CanUndo true, which gives the run something to empty.
    s.SelectionUndo().Push({{}, {}}, false);
    int begins = 0, runs = 0;
    View->OnBeginMove = [&](TNotePad&) { ++begins; };
    // The second argument is true here as in the tests that do expect begin and end events, so a
    // count of zero comes from there being a single selection.
    EXPECT_TRUE(View->DoSelectionCommand(StepRight(runs), true, TMergeMode::Newest, false));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(begins, 0) << "no progress events for a single selection";
    EXPECT_EQ(s.GetCaretOffset(), 1);
    EXPECT_FALSE(s.SelectionUndo().CanUndo()) << "KeepHistory false empties the history in every mode";

    s.SelectionUndo().Push({{}, {}}, false);
    EXPECT_TRUE(View->DoSelectionCommand(StepRight(runs), false, TMergeMode::Newest, true));
    EXPECT_TRUE(s.SelectionUndo().CanUndo()) << "KeepHistory true leaves it";
}

TEST_F(SelectionCommandTest, EachSelectionRunsOnceAndKeepsItsIdAndItsOwnKeepX)
{
    Apply();
    View->SetText(u"abc\ndef\nghi");
    Cursors({0, 4, 8});
    TNotePadStrings& s = View->Strings();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 3; ++i) {
        ids.push_back(s.Selections()[i].Id);
        // The entry is a copy, so the new KeepX reaches the list only through Set. Distinct values
        // 10, 20 and 30 would show a body that was given its neighbour's x.
        TSelection entry = s.Selections()[i];
        entry.KeepX = 10 * (i + 1);
        s.Selections().Set(i, entry);
    }
    int runs = 0;
    std::vector<int32_t> seen;
    ASSERT_TRUE(View->DoSelectionCommand(
        [&] {
            // The x is read before the step, so it is the value the runner put in place for this
            // cursor and not one the move could have changed.
            seen.push_back(View->KeepX());
            StepRight(runs)();
        },
        false, TMergeMode::Newest, false));
    EXPECT_EQ(runs, 3);
    // Starting from 0, 4 and 8, one step gives 1, 5 and 9, still on three separate lines, so
    // nothing merges and the entries can be compared one by one.
    EXPECT_EQ(CaretOffsets(), (std::vector<int32_t>{1, 5, 9}));
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30})) << "each body sees its own entry's KeepX";
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.Selections()[i].Id, ids[i]) << "entry " << i << " keeps its sequence number";
        EXPECT_EQ(s.Selections()[i].KeepX, 10 * (i + 1)) << "and takes back the KeepX its body left";
    }
}

TEST_F(SelectionCommandTest, CursorsMovedOntoOnePlaceMergeAndLeaveMultiCursorMode)
{
    Apply();
    View->SetText(u"abcdef");
    Cursors({1, 4});
    // Without two cursors at the start, the check after the run would pass even if nothing had
    // merged.
    ASSERT_TRUE(View->IsMultiCursor());
    // Every cursor goes to offset 3.
    EXPECT_TRUE(View->DoSelectionCommand(
        [&] {
            View->Strings().SetCaretOffset(3);
            View->Strings().CollapseToCaret(false);
        },
        false, TMergeMode::Newest, false));
    EXPECT_FALSE(View->IsMultiCursor());
    EXPECT_EQ(View->Strings().GetCaretOffset(), 3);
}

TEST_F(SelectionCommandTest, MergeModeChoosesTheCaretOfTheNewestTheFirstOrTheLast)
{
    Apply();
    View->SetText(u"abc\ndef\nghi");
    // Places the cursors anew for each mode, because the previous call has already moved them, and
    // returns the caret that the mode leaves as the current one.
    const auto run = [&](TMergeMode mode) {
        Cursors({4, 0, 8}); // the last added (offset 8) is the newest
        int runs = 0;
        View->DoSelectionCommand(StepRight(runs), false, mode, false);
        return View->Strings().GetCaretOffset();
    };
    EXPECT_EQ(run(TMergeMode::Newest), 9);
    // First goes by position in the text: the cursor from offset 0 wins and ends at 1, although
    // the one at offset 4 was added first and would have given 5.
    EXPECT_EQ(run(TMergeMode::First), 1);
    EXPECT_EQ(run(TMergeMode::Last), 9);
    // In the order above, Newest and Last both give 9. Adding the cursors from the bottom up
    // separates them: the newest is now the topmost one.
    Cursors({8, 4, 0});
    int runs = 0;
    View->DoSelectionCommand(StepRight(runs), false, TMergeMode::Newest, false);
    EXPECT_EQ(View->Strings().GetCaretOffset(), 1) << "newest is the one added last, at offset 0";
}

TEST_F(SelectionCommandTest, ThreeCursorRunCancelledHalfWayRestoresEverySelection)
{
    Apply();
    View->SetText(u"one two\nthree four\nfive six");
    TNotePadStrings& s = View->Strings();
    Cursors({1, 9, 20});
    // The third cursor selects a range, so directions are checked too.
    {
        // The anchor goes to offset 23 while the caret stays at 20, so this selection runs
        // backward and a restore that swapped its ends would be noticed.
        TSelection third = s.Selections()[2];
        TTextPosition a;
        a.Offset = 23;
        s.LocatePosition(a, 0);
        s.Selections().SetRange(2, a, third.Caret);
    }
    // The snapshot is taken after the third selection got its range, so it holds exactly the state
    // that a cancelled run has to bring back.
    const std::vector<TSelection> before = s.Selections().ToArray();
    const TTextPosition caretBefore = s.Caret();

    // A clock that moves 600 ms per reading: every step reports progress.
    static int64_t clock;
    clock = 0;
    // The clock is static, so the lambda can advance it without a capture. The reset to zero
    // before it makes the readings independent of an earlier run in the same process.
    s.TickCount = [] { return clock += 600; };
    int begins = 0, ends = 0, runs = 0;
    std::vector<int32_t> positions;
    View->OnBeginMove = [&](TNotePad&) { ++begins; };
    bool endSawCancel = false;
    View->OnEndMove = [&](TNotePad& v) {
        ++ends;
        // The flag has to be read inside the handler, because it is already cleared once
        // DoSelectionCommand has returned.
        endSawCancel = v.MoveAborted();
    };
    View->OnMoving = [&](TNotePad& v, int32_t pos, int32_t len) {
        positions.push_back(pos);
        EXPECT_EQ(len, 3);
        if (pos == 2)
            v.AbortMove(); // the cancel button of the progress window
    };
    EXPECT_FALSE(View->DoSelectionCommand(StepRight(runs), true, TMergeMode::Newest, false));
    s.TickCount = TNotePadStrings::SteadyTickCount;

    // Progress for a cursor comes before its body: 1 is reported and the first body runs, 2 is
    // reported and cancels, so the second body is skipped. The third is still reported but does
    // not run either.
    EXPECT_EQ(runs, 1) << "bodies after the cancel are skipped";
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(endSawCancel) << "the form's handler can tell a cancelled run";
    EXPECT_FALSE(View->MoveAborted());
    ASSERT_EQ(s.Selections().Count(), 3);
    // The first cursor had already moved from 1 to 2 before the cancel, so equality here means
    // that finished work is taken back too, including the sequence numbers.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(s.Selections()[i].Equals(before[i])) << "selection " << i;
        EXPECT_EQ(s.Selections()[i].Id, before[i].Id) << "selection " << i;
    }
    EXPECT_TRUE(s.Caret().Equals(caretBefore));
}

TEST_F(SelectionCommandTest, ShortRunFiresBeginAndEndButNoProgressAndBodiesThrowingStillEnd)
{
    Apply();
    View->SetText(u"abcdef");
    Cursors({0, 3});
    int begins = 0, ends = 0, moving = 0, runs = 0;
    View->OnBeginMove = [&](TNotePad&) { ++begins; };
    View->OnEndMove = [&](TNotePad&) { ++ends; };
    View->OnMoving = [&](TNotePad&, int32_t, int32_t) { ++moving; };
    // This run uses the normal clock, and two tiny steps end before any progress is due. Begin and
    // end still come as a pair.
    EXPECT_TRUE(View->DoSelectionCommand(StepRight(runs), true, TMergeMode::Newest, false));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(moving, 0);

    View->AbortMove(); // a stale flag from before the run is cleared at its start
    int calls = 0;
    EXPECT_THROW(View->DoSelectionCommand(
                     [&] {
                         // Failing on the second call leaves one finished body behind, so the
                         // clean-up is tested in the middle of a run.
                         if (++calls == 2)
                             throw std::runtime_error("body failed");
                     },
                     true, TMergeMode::Newest, false),
                 std::runtime_error);
    EXPECT_EQ(calls, 2) << "the first body ran: the stale abort flag was cleared";
    // One end comes from the run that succeeded above and one from the run that threw.
    EXPECT_EQ(ends, 2) << "OnEndMove follows OnBeginMove also when a body throws";
    EXPECT_FALSE(View->MoveAborted());
    EXPECT_FALSE(View->Strings().IsUpdating()) << "the store update was released";
}

TEST_F(SelectionCommandTest, MultiSelectDisabledActsOnTheNewestSelectionOnly)
{
    Apply([](TNotePadOptions& o) { o.MultiSelectEnabled = false; });
    View->SetText(u"abc\ndef\nghi");
    Cursors({0, 4, 8}); // newest at 8
    int runs = 0;
    View->DoSelectionCommand(StepRight(runs), false, TMergeMode::Newest, false);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(View->IsMultiCursor());
    // The newest cursor stood at 8 and its single step gives 9. Acting on the first cursor would
    // have given 1.
    EXPECT_EQ(View->Strings().GetCaretOffset(), 9);
    EXPECT_FALSE(View->Strings().SelectionUndo().CanUndo()) << "the collapsed set is not kept without KeepHistory";
}

TEST_F(SelectionCommandTest, UndoSelectionDropsTheNewestCursorAndRedoBringsItBack)
{
    Apply();
    View->SetText(u"abc\ndef\nghi");
    Cursors({0, 4, 8});
    View->UndoSelection();
    // Undo takes back one added cursor at a time, newest first, so the cursors at 0 and 4 survive.
    // Redo then restores the full set in its former order.
    EXPECT_EQ(CaretOffsets(), (std::vector<int32_t>{0, 4}));
    View->RedoSelection();
    EXPECT_EQ(CaretOffsets(), (std::vector<int32_t>{0, 4, 8}));
}

} // namespace
