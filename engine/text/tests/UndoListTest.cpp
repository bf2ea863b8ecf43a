// Undo records, the two stacks, the save point and the process-wide grouping.
#include "engine/text/UndoList.h"

#include <gtest/gtest.h>

namespace {

// Builds a record with the given kind and change lists and a one-character NewText. The other
// fields keep their defaults, so a test sees only what it set or what the list stamped.
TUndoData Record(uint8_t kind, std::vector<int32_t> raised = {}, std::vector<int32_t> lowered = {})
{
    TUndoData r;
    r.Kind = kind;
    r.ChangesRaised = std::move(raised);
    r.ChangesLowered = std::move(lowered);
    r.NewText = String(1, u'x');
    return r;
}

class UndoListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Grouping and its counter are process-wide, so a previous test would leak into this one.
        // Grouping is off and the counter at 0, so the next group takes number 1.
        SetUndoGrouping(false);
        UndoGroupNumber = 0;
    }
    void TearDown() override { SetUndoGrouping(false); }
};

TEST_F(UndoListTest, GroupNumbersStartAtOneAndAreShared)
{
    TUndoList list;
    BeginUndoGroup();
    // Grouping nests by depth: the inner EndUndoGroup leaves the group open, so the second record
    // still gets 1 and only the third gets 0.
    BeginUndoGroup(); // nested: same number
    list.Push(Record(1));
    EndUndoGroup();
    list.Push(Record(1));
    EndUndoGroup();
    list.Push(Record(1));
    ASSERT_EQ(list.UndoRecords().size(), 3u);
    EXPECT_EQ(list.UndoRecords()[0].Group, 1) << "the first group of a process gets 1";
    EXPECT_EQ(list.UndoRecords()[1].Group, 1);
    EXPECT_EQ(list.UndoRecords()[2].Group, 0) << "pushed outside any group";
    EXPECT_FALSE(UndoGrouping);
}

TEST_F(UndoListTest, EndWithoutBeginLeavesGroupingOff)
{
    // An unmatched end must not take the depth below 0, or later begin and end pairs would no
    // longer balance.
    EndUndoGroup();
    EXPECT_EQ(UndoGroupDepth, 0);
    EXPECT_FALSE(UndoGrouping);
}

TEST_F(UndoListTest, GroupNumberWrapsAroundSkippingZero)
{
    // The next number after -1 would be 0, which marks ungrouped records, so it is passed over and
    // the group gets 1.
    UndoGroupNumber = -1;
    SetUndoGrouping(true);
    EXPECT_EQ(UndoGroupNumber, 1);
    SetUndoGrouping(false);
    // Past INT32_MAX the counter goes on at INT32_MIN, so a negative group number is valid and
    // only 0 means no group.
    UndoGroupNumber = INT32_MAX;
    SetUndoGrouping(true);
    EXPECT_EQ(UndoGroupNumber, INT32_MIN);
    SetUndoGrouping(true);
    EXPECT_EQ(UndoGroupNumber, INT32_MIN) << "turning on twice takes no new number";
}

TEST_F(UndoListTest, PushStampsSavedAndGroupWhateverTheRecordHeld)
{
    TUndoList list;
    TUndoData r = Record(1);
    r.Saved = 1;
    r.Group = 77;
    // No group is open here, so the 77 the record brought becomes 0, and its Saved mark is dropped
    // too.
    list.Push(r);
    EXPECT_EQ(list.PeekUndo().Saved, 0);
    EXPECT_EQ(list.PeekUndo().Group, 0);
}

TEST_F(UndoListTest, SavedStateThroughPushesAndMoves)
{
    TUndoList list;
    EXPECT_TRUE(list.IsSavedState()) << "after Clear";
    list.Push(Record(1));
    EXPECT_FALSE(list.IsSavedState());
    list.SetSavePoint();
    EXPECT_TRUE(list.IsSavedState());
    list.Push(Record(1));
    EXPECT_FALSE(list.IsSavedState());
    // The saved state depends on the newest undo record: taking the unmarked one off brings the
    // marked one back to the top.
    list.MoveUndoToRedo();
    EXPECT_TRUE(list.IsSavedState());
    EXPECT_TRUE(list.CanRedo());
}

TEST_F(UndoListTest, SavePointOnEmptyStackMarksTheBottom)
{
    TUndoList list;
    list.Push(Record(1));
    list.MoveUndoToRedo();
    // With the undo stack empty there is no record to carry the mark, so the list itself remembers
    // that the bottom is the saved state.
    list.SetSavePoint();
    EXPECT_TRUE(list.SavedAtBottom());
    list.MoveRedoToUndo();
    EXPECT_FALSE(list.IsSavedState());
    list.MoveUndoToRedo();
    EXPECT_TRUE(list.IsSavedState()) << "undoing every record reports the saved state";
}

TEST_F(UndoListTest, PushEmptiesRedoEvenForAHeader)
{
    TUndoList list;
    list.Push(Record(1));
    list.MoveUndoToRedo();
    TUndoData header;
    header.Kind = 2;
    list.Push(header);
    EXPECT_FALSE(list.CanRedo());
}

TEST_F(UndoListTest, SavePointRewritesKindsAndLists)
{
    TUndoList list;
    // Expected results on the undo stack: kind 1 becomes 0 and loses both lists, while 2 and 4
    // become 3 with raised and lowered exchanged.
    const struct { const char* name; uint8_t kind; uint8_t undoKind; bool undoSwapped, undoCleared; } cases[] = {
        {"kind 0 unchanged", 0, 0, false, false},
        {"kind 1 drops lists", 1, 0, false, true},
        {"kind 2 swaps to 3", 2, 3, true, false},
        {"kind 3 unchanged", 3, 3, false, false},
        {"kind 4 swaps to 3", 4, 3, true, false},
    };
    // The lists differ in length and content, {1, 1} against {2}, so a swap can't be mistaken for
    // an unchanged record.
    for (const auto& c : cases)
        list.Push(Record(c.kind, {1, 1}, {2}));
    list.SetSavePoint();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TUndoData& r = list.UndoRecords()[i];
        EXPECT_EQ(r.Kind, cases[i].undoKind) << cases[i].name;
        if (cases[i].undoCleared) {
            EXPECT_TRUE(r.ChangesRaised.empty() && r.ChangesLowered.empty()) << cases[i].name;
        } else if (cases[i].undoSwapped) {
            EXPECT_EQ(r.ChangesRaised, std::vector<int32_t>{2}) << cases[i].name;
        } else {
            EXPECT_EQ(r.ChangesRaised, (std::vector<int32_t>{1, 1})) << cases[i].name;
        }
        // Only the newest record, here the fifth, carries the save mark.
        EXPECT_EQ(r.Saved, i + 1 == std::size(cases) ? 1 : 0) << cases[i].name;
    }

    TUndoList redo;
    const uint8_t kinds[] = {0, 1, 2, 3, 4};
    for (uint8_t k : kinds)
        redo.Push(Record(k, {1}, {2}));
    // Each move takes the newest undo record, so kind 4 goes over first and ends up at index 0 of
    // the redo stack.
    for (size_t i = 0; i < std::size(kinds); ++i)
        redo.MoveUndoToRedo(); // redo stack: newest (kind 0) last
    redo.SetSavePoint();
    // The redo side is rewritten differently: kinds 2 and 3 become 4, and kind 1 becomes 0.
    const uint8_t expected[] = {4, 4, 4, 0, 0}; // oldest redo first: kinds 4, 3, 2, 1, 0
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(redo.RedoRecords()[i].Kind, expected[i]) << i;
    EXPECT_EQ(redo.RedoRecords()[0].ChangesRaised, std::vector<int32_t>{1}) << "kind 4 on redo unchanged";
    EXPECT_EQ(redo.RedoRecords()[1].ChangesRaised, std::vector<int32_t>{2}) << "kind 3 on redo swapped";
}

TEST_F(UndoListTest, CountGroupStopsAtGroupBoundaries)
{
    TUndoList list;
    list.Push(Record(1, {1}));
    BeginUndoGroup();
    list.Push(Record(2, {1}));
    list.Push(Record(2)); // a header without changes is not counted
    list.Push(Record(2, {}, {3}));
    EndUndoGroup();
    // Counted back from the top: {3} counts, the record with empty lists doesn't despite its text,
    // {1} counts, and the ungrouped record below ends the walk, giving 2.
    EXPECT_EQ(list.CountUndoGroup(), 2);
    list.Push(Record(1, {4}));
    EXPECT_EQ(list.CountUndoGroup(), 1) << "an ungrouped record is counted alone";
}

TEST_F(UndoListTest, SetLastFields)
{
    TUndoList list;
    list.Push(Record(1));
    list.SetLastCaret(3, 4);
    list.SetLastSelections({TSelection()});
    list.SetLastChanges({9}, {8}, 2);
    // Taken as a copy while the record is still on the undo stack, which the move below empties.
    const TUndoData r = list.PeekUndo();
    EXPECT_EQ(r.NewAnchorOffset, 3);
    EXPECT_EQ(r.NewCaretOffset, 4);
    EXPECT_EQ(r.Selections.size(), 1u);
    EXPECT_EQ(r.Kind, 2);
    list.MoveUndoToRedo();
    // Changes the newest redo record, whose kind was 2 since SetLastChanges.
    list.SetLastRedoChanges({}, {}, 4);
    EXPECT_EQ(list.PeekRedo().Kind, 4);
}

} // namespace
