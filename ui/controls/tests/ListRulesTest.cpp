// The list views' reorder maths, insertion mark and edit-menu enabling, and the trees' tooltip rule.
#include "ui/controls/ListRules.h"

#include <gtest/gtest.h>

#include <algorithm>

// Each move is {From, To}, read against the list as the earlier moves left it, with To counted
// after the row is taken out. Rows going down are moved last row first and rows going up first row
// first, so no move shifts the index of a row still waiting. Rows 0 and 1 after row 5: {1, 5}
// gives 0 2 3 4 5 1, then {0, 4} gives 2 3 4 5 0 1.
TEST(ListRules, MovesOfADrop)
{
    using M = std::vector<TItemMove>;
    const struct {
        const char* Name;
        // Ascending and not empty, because the loop below takes the first and last selected row
        // from its ends.
        std::vector<int> Selected;
        int DropIndex;
        bool After;
        M Moves;
    } cases[] = {
        {"rows 2 and 3 before row 0", {2, 3}, 0, false, M{{2, 0}, {3, 1}}},
        {"rows 0 and 1 after row 5", {0, 1}, 5, true, M{{1, 5}, {0, 4}}},
        {"rows 0 and 1 before row 5", {0, 1}, 5, false, M{{1, 4}, {0, 3}}},
        {"one row up after row 0", {4}, 0, true, M{{4, 1}}},
        {"one row down before row 9", {4}, 9, false, M{{4, 8}}},
        {"just before its own first row", {2, 3}, 2, false, M{}},
        {"just after its own last row", {2, 3}, 3, true, M{}},
        {"after the row before the block", {2, 3}, 1, true, M{}},
        {"before the row after the block", {2, 3}, 4, false, M{}},
        {"inside a gapped selection", {1, 4}, 2, true, M{}},
        {"gapped rows down", {1, 4}, 7, true, M{{4, 7}, {1, 6}}},
        {"no mark", {2}, -1, false, M{}},
    };
    for (const auto& c : cases) {
        const int first = c.Selected.front(), last = c.Selected.back();
        EXPECT_EQ(ListItemMoves(c.Selected, first, last, c.DropIndex, c.After), c.Moves) << c.Name;
    }
    // Kept out of the table because front() and back() of an empty vector are undefined; -1 stands
    // for both ends here.
    EXPECT_EQ(ListItemMoves({}, -1, -1, 3, false), M{}) << "no drag began on a selection";
}

TEST(ListRules, MovesKeepTheBlockTogether)
{
    // Applying the reported moves one after the other to a list puts the selected rows, in order,
    // right after the drop row: for every block and every drop place of a ten-row list.
    for (int first = 0; first < 10; ++first)
        for (int last = first; last < 10; ++last)
            for (int drop = 0; drop < 10; ++drop)
                for (const bool after : {false, true}) {
                    std::vector<int> rows(10), selected;
                    for (int i = 0; i < 10; ++i)
                        rows[static_cast<size_t>(i)] = i;
                    for (int i = first; i <= last; ++i)
                        selected.push_back(i);
                    for (const TItemMove& m : ListItemMoves(selected, first, last, drop, after)) {
                        const int row = rows[static_cast<size_t>(m.From)];
                        // Erase before insert: To is an index into the nine rows that remain,
                        // which is how the moves are meant to be applied.
                        rows.erase(rows.begin() + m.From);
                        rows.insert(rows.begin() + m.To, row);
                    }
                    // The block stays contiguous and in order wherever it went.
                    const auto at = std::find(rows.begin(), rows.end(), first) - rows.begin();
                    for (int i = first; i <= last; ++i)
                        ASSERT_EQ(rows[static_cast<size_t>(at + i - first)], i)
                            << first << ".." << last << " to " << drop << (after ? " after" : " before");
                    // The row the block should follow. Before row n is the same place as after row
                    // n - 1, and -1 means the top of the list.
                    const int target = after ? drop : drop - 1;
                    // Targets from first - 1 to last leave the block where it is, so there is no
                    // new neighbour to check: for rows 2 to 3 these are 1, 2 and 3.
                    if (target < first - 1 || target > last) {
                        // The row the block was dropped after now stands just before it.
                        if (target >= 0) {
                            ASSERT_EQ(rows[static_cast<size_t>(at - 1)], target) << first << ".." << last << " to " << drop;
                        } else {
                            ASSERT_EQ(at, 0);
                        }
                    }
                }
}

TEST(ListRules, InsertionMark)
{
    // Rows 20 high: the lower half of a row puts the mark after it.
    EXPECT_EQ(ListDropMark(3, 60, 2, 65, 20), (TDropMark{3, false}));
    EXPECT_EQ(ListDropMark(3, 60, 2, 70, 20), (TDropMark{3, false})) << "exactly half is still before";
    EXPECT_EQ(ListDropMark(3, 60, 2, 71, 20), (TDropMark{3, true}));
    // With no row under the pointer the third argument names the row that gets the mark; in the
    // calls above it has no effect.
    EXPECT_EQ(ListDropMark(-1, 0, 9, 205, 20), (TDropMark{9, true})) << "the empty space below the last row";
    // With neither row the index is -1, which ListItemMoves turns into no moves.
    EXPECT_EQ(ListDropMark(-1, 0, -1, 400, 20), (TDropMark{-1, false}));
}

TEST(ListRules, EditMenuEnabling)
{
    const struct {
        const char* Name;
        // ItemIndex and Last are the first and last selected rows, both -1 without a selection.
        // The fourth flag needs ItemIndex above 0; the fifth needs a selection and Last below
        // Count - 1.
        int Count, ItemIndex, Last;
        TListMenuEnabling Expected;
    } cases[] = {
        {"empty list", 0, -1, -1, {false, true, false, false, false}},
        {"nothing selected", 3, -1, -1, {false, true, true, false, false}},
        {"first of three", 3, 0, 0, {true, true, true, false, true}},
        {"middle of three", 3, 1, 1, {true, true, true, true, true}},
        {"last of three", 3, 2, 2, {true, true, true, true, false}},
        {"first two of three", 3, 0, 1, {true, true, true, false, true}},
        {"only row", 1, 0, 0, {true, true, true, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListMenuEnabling(c.Count, c.ItemIndex, c.Last), c.Expected) << c.Name;
}

TEST(ListRules, TreeTooltipsGoOffWhenMonitorDpisDiffer)
{
    EXPECT_FALSE(TreeTooltipsInverted({96}, true));
    EXPECT_FALSE(TreeTooltipsInverted({96, 96, 96}, true));
    EXPECT_TRUE(TreeTooltipsInverted({96, 144}, true));
    EXPECT_FALSE(TreeTooltipsInverted({96, 0}, true)) << "an unreadable monitor is skipped";
    // The 0 is passed over, 96 becomes the value to compare with, and 120 differs from it.
    EXPECT_TRUE(TreeTooltipsInverted({0, 96, 120}, true)) << "the first readable one is compared";
    EXPECT_FALSE(TreeTooltipsInverted({96, 144}, false)) << "before Windows 8.1";
}
