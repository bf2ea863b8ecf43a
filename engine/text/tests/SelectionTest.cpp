// Positions, selections, the selection list and the selection history.
#include "engine/text/SelectionList.h"
#include "engine/text/UndoSelectionList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks how selections are compared, ordered and merged, how a list of them is sorted, searched
// and edited, and how the selection history moves between undo and redo. Most selections lie on
// one line with columns equal to offsets, so expected values can be read straight from the
// numbers. The list gives each selection its own id as it is added, counting from 0, and these ids
// decide which one is the latest. The lookups depend on order, so lists are sorted, or built in
// order, before them.
TTextPosition P(int32_t x, int32_t y, int32_t offset) { return TTextPosition::Create(x, y, offset); }

// A selection on one line whose columns equal its offsets.
TSelection Sel(int32_t anchor, int32_t caret, int32_t id = 0)
{
    // A caret below the anchor gives a backward selection, as in Sel(4, 1).
    return TSelection::Create(P(anchor, 0, anchor), P(caret, 0, caret), -1, id);
}

// Two non-empty selections need at least one unit in common, so 0..3 and 3..5 stay apart. An empty
// one has no units, so touching either end of another is enough: 3..3 overlaps 0..3, but 5..5 does
// not. The rule must not depend on the order of the arguments, hence the swapped check.
TEST(SelectionTest, OverlapRules)
{
    const struct { const char* name; TSelection a, b; bool overlaps; } cases[] = {
        {"two empty at the same offset", Sel(3, 3), Sel(3, 3), true},
        {"non-empty that only touch", Sel(0, 3), Sel(3, 5), false},
        {"empty at the end of a non-empty", Sel(3, 3), Sel(0, 3), true},
        {"empty at the start of a non-empty", Sel(0, 0), Sel(0, 3), true},
        {"real overlap, reversed direction", Sel(4, 1), Sel(2, 6), true},
        {"apart", Sel(0, 1), Sel(2, 3), false},
        {"empty apart", Sel(5, 5), Sel(0, 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSelection::Overlaps(c.a, c.b), c.overlaps) << c.name;
        EXPECT_EQ(TSelection::Overlaps(c.b, c.a), c.overlaps) << c.name << " (swapped)";
    }
}

TEST(SelectionTest, NormalizeSwapsByLineThenColumnAndOrdersOffsets)
{
    TSelection s = TSelection::Create(P(4, 2, 20), P(1, 1, 5), -1, 7);
    // Any value other than -1 will do here: it shows that swapping the ends also drops the x
    // cached for the old caret.
    s.CaretX = 99;
    s.Normalize();
    EXPECT_EQ(s.Anchor, P(1, 1, 5));
    EXPECT_EQ(s.Caret, P(4, 2, 20));
    EXPECT_EQ(s.CaretX, -1);
    // A virtual column past the line end must not make the offsets run backwards.
    TSelection box = TSelection::Create(P(9, 0, 3), P(2, 0, 5), -1, 0);
    // Ordering by column swaps the ends, which alone would put offset 5 at the anchor and 3 at the
    // caret. The offsets are therefore ordered separately from the columns, giving 3 and then 5.
    box.Normalize();
    EXPECT_EQ(box.Anchor.X, 2);
    EXPECT_EQ(box.Anchor.Offset, 3);
    EXPECT_EQ(box.Caret.Offset, 5);
}

// The backward 4..1 and the forward 2..8 give a forward 1..8. Neither input has exactly that
// range, so the x that one of them kept is dropped.
TEST(SelectionTest, UnionCoversBothAndTakesTheNewerId)
{
    TSelection a = Sel(4, 1, 3);
    TSelection b = Sel(2, 8, 5);
    a.KeepX = 10;
    TSelection u = TSelection::Union(a, b);
    EXPECT_EQ(u.Anchor, P(1, 0, 1));
    EXPECT_EQ(u.Caret, P(8, 0, 8));
    EXPECT_EQ(u.Id, 5);
    EXPECT_EQ(u.KeepX, -1);
    EXPECT_EQ(u.CaretX, -1);
    TSelection same = TSelection::Union(a, a);
    EXPECT_EQ(same.KeepX, 10) << "equal selections come back unchanged";
    // The second selection starts later but ends earlier. Taking the end of the one that starts
    // last would give 3 and cut the union short.
    TSelection inner = TSelection::Union(Sel(0, 10, 1), Sel(2, 3, 2));
    EXPECT_EQ(inner.Caret.Offset, 10) << "the earlier item's end wins when it lies later";
}

// The selection added last ends at 1 and so comes first, with id 3. The other three all end at 5
// and follow in the reverse of the order they were added: 2, 1, 0.
TEST(SelectionListTest, SortingPutsNewerFirstForEqualEnds)
{
    TSelectionList list;
    for (int i = 0; i < 3; ++i)
        list.AddSelection(Sel(i, 5));
    list.AddSelection(Sel(0, 1));
    list.Sort();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0].Id, 3);
    EXPECT_EQ(list[1].Id, 2);
    EXPECT_EQ(list[2].Id, 1);
    EXPECT_EQ(list[3].Id, 0);
}

// A paint looks up the first selection that reaches a row instead of walking the list from its start:
// the lookup must land where the walk would, for selections that span rows, run backwards or are
// empty, on rows before, between, inside and after them.
TEST(SelectionListTest, FirstEndingFromFindsWhatAWalkFinds)
{
    // Rows of ten units: offset = row * 10 + column.
    const auto at = [](int32_t row, int32_t column) { return P(column, row, row * 10 + column); };
    // Rows 4 and 5 have no selection, so a lookup there must land on index 3, the one starting on
    // row 6. Rows 10 and 11 lie past them all and must give Count, here 5.
    TSelectionList list;
    list.AddSelection(TSelection::Create(at(0, 2), at(0, 4), -1, 0));  // within row 0
    list.AddSelection(TSelection::Create(at(3, 1), at(1, 5), -1, 0));  // rows 1 to 3, backwards
    list.AddSelection(TSelection::Create(at(3, 6), at(3, 6), -1, 0));  // a cursor on row 3
    list.AddSelection(TSelection::Create(at(6, 0), at(9, 2), -1, 0));  // rows 6 to 9
    list.AddSelection(TSelection::Create(at(9, 5), at(9, 7), -1, 0));  // row 9 again
    list.Sort();
    for (int32_t row = -1; row <= 11; ++row) {
        int32_t walked = 0;
        // The later row of the two ends is compared, because the backward selection has its anchor
        // on row 3 and its caret on row 1.
        while (walked < list.Count() && std::max(list[walked].Anchor.Y, list[walked].Caret.Y) < row)
            ++walked;
        EXPECT_EQ(list.FirstEndingFrom(row), walked) << "row " << row;
    }
    EXPECT_EQ(TSelectionList().FirstEndingFrom(0), 0) << "an empty list";
    // The caller's rule: the first selection ending on or after offset 35.
    EXPECT_EQ(list.FirstNotEndingBefore([](const TSelection& sel) { return sel.EndOffset() < 35; }), 2);
}

TEST(SelectionListTest, LatestAndItsDeletion)
{
    TSelectionList list;
    TSelection none = list.GetLatest();
    EXPECT_EQ(none.Id, -1);
    EXPECT_TRUE(none.Anchor.IsZero() && none.Caret.IsZero());
    EXPECT_EQ(none.CaretX, -1);
    EXPECT_EQ(none.KeepX, -1);
    // Deleting from an empty list must change nothing and must not fail.
    list.DeleteLatest();
    EXPECT_EQ(list.Count(), 0);

    list.AddSelection(Sel(0, 1));
    list.AddSelection(Sel(2, 3));
    list.AddSelection(Sel(4, 5));
    EXPECT_EQ(list.GetLatest().Id, 2);
    // MakeLatest gives the first selection a fresh id, 3, above the 2 of the last one added.
    // DeleteLatest then removes that one, leaving the selection at 2..3 in front, and the next id
    // stays 4.
    list.MakeLatest(0);
    EXPECT_EQ(list.GetLatest().Anchor.Offset, 0);
    list.DeleteLatest();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Anchor.Offset, 2);
    EXPECT_EQ(list.NextId(), 4) << "ids are never reused";
}

TEST(SelectionListTest, SettersIgnoreIndexesOutsideTheList)
{
    TSelectionList list;
    list.AddSelection(Sel(0, 1));
    // A cached x is set first, so that the later check for -1 proves SetRange cleared it.
    list.SetCaretX(0, 33);
    list.SetRange(1, P(5, 0, 5), P(6, 0, 6));
    EXPECT_EQ(list[0].Caret.Offset, 1) << "index = Count does nothing";
    list.SetRange(0, P(5, 0, 5), P(6, 0, 6));
    EXPECT_EQ(list[0].Anchor.Offset, 5);
    EXPECT_EQ(list[0].CaretX, -1) << "SetRange clears the cached x";
    list.SetAllKeepX(-1);
    EXPECT_EQ(list[0].KeepX, -1);
    // The selection 5..6 is not empty, so the answer is false; a list with no selections counts as
    // all empty.
    EXPECT_FALSE(list.IsAllEmpty());
    EXPECT_TRUE(TSelectionList().IsAllEmpty());
}

TEST(SelectionListTest, SortedIndexFindsThePlaceOfANewSelection)
{
    TSelectionList list;
    list.AddSelection(Sel(0, 1));
    list.AddSelection(Sel(5, 6));
    TSelection s = Sel(2, 3);
    // 2..3 belongs between 0..1 and 5..6, so the index is 1. The selection is passed with id 0 but
    // gets the list's next id, 2, on insertion.
    list.InsertSelection(list.SortedIndex(s), s);
    EXPECT_EQ(list[1].Anchor.Offset, 2);
    EXPECT_EQ(list[1].Id, 2);
}

// UndoStep moves the entry to the redo stack with its contents intact, so the two selections of
// its After side can be read there. The flag passed to Push picks the stack: false for undo, true
// for redo.
TEST(UndoSelectionListTest, PushStepAndClear)
{
    TUndoSelectionList history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.PeekUndo().Before.empty());
    history.Push({{Sel(0, 1)}, {Sel(0, 1), Sel(2, 3)}}, false);
    EXPECT_TRUE(history.CanUndo());
    history.UndoStep();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());
    EXPECT_EQ(history.PeekRedo().After.size(), 2u);
    history.Push({{}, {}}, false);
    EXPECT_FALSE(history.CanRedo()) << "a push onto the undo stack empties the redo stack";
    history.Push({{}, {}}, true);
    EXPECT_FALSE(history.CanUndo()) << "a push onto the redo stack empties the undo stack";
    // The mark is set just before Clear, which must reset it as well as empty the stacks.
    history.SetPositionsStale();
    history.Clear();
    EXPECT_FALSE(history.PositionsStale());
    EXPECT_FALSE(history.CanRedo());
}

} // namespace
