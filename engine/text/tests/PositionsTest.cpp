// Positions and columns: offset and point setters, logical coordinates, pixels, line selections.
#include "engine/text/tests/StoreTestSupport.h"

#include <utility>

namespace {

// Googletest builds a new fixture for each test, so no text, caret or wrap column carries over.
// Expected positions read as column, line, offset, and points as column, line. A plain ASCII unit
// is 8 pixels wide unless a test overrides it.
class PositionsTest : public testing::Test, protected StoreFixture {};

TEST_F(PositionsTest, OffsetSetterClamps)
{
    Store.SetText(u"abc\ndef");
    const struct { const char* name; int32_t offset; TTextPosition expected; } cases[] = {
        {"zero", 0, {0, 0, 0}}, {"negative", -5, {0, 0, 0}}, {"huge", 1000, {3, 1, 7}},
        {"on the LF", 3, {3, 0, 3}}, {"after the LF", 4, {0, 1, 4}}, {"back again", 2, {2, 0, 2}},
    };
    for (const auto& c : cases) {
        Store.SetCaretOffset(c.offset);
        EXPECT_EQ(Store.Caret(), c.expected) << c.name;
    }
    Store.SetAnchorOffset(5);
    Store.SetCaretOffset(5);
    EXPECT_EQ(Store.Caret(), Store.Anchor()) << "equal offsets copy the other position";
}

TEST_F(PositionsTest, WrapPointTieBreak)
{
    // 25 units wrap into rows of 10, 10 and 5, so offset 10 is both the end of row 0 and the start
    // of row 1. The caret's previous place decides which one is meant.
    Store.SetWrapColumn(10);
    Store.SetText(String(25, u'a'));
    Store.SetCaretOffset(10);
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{10, 0})) << "a forward walk stays at the end of the upper line";
    // Moves the caret past the wrap point first, so that the next call reaches offset 10 from
    // behind.
    Store.SetCaretOffset(24);
    Store.SetCaretOffset(10);
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{0, 1})) << "a backward walk lands at the start of the lower line";
}

TEST_F(PositionsTest, PointSetters)
{
    Store.SetText(u"abc\nde");
    Store.SetCaretPoint({10, 5});
    EXPECT_EQ(Store.Caret(), (TTextPosition{2, 1, 6})) << "line and column clamped";
    Store.FBoxMode = true;
    Store.SetCaretPoint({10, 0});
    // The column stays at 10, but the offset stops at 3, the end of "abc", since no text lies
    // under the virtual columns.
    EXPECT_EQ(Store.Caret(), (TTextPosition{10, 0, 3})) << "box mode keeps the virtual column";
    EXPECT_FALSE(Store.IsValidPosition(Store.Caret()));
    // Validity rests on the column and line: offset 99 lies far beyond this six-unit text, yet the
    // position passes.
    EXPECT_TRUE(Store.IsValidPosition({3, 0, 99}));
}

TEST_F(PositionsTest, LogicalCoordinatesOfAWrappedLine)
{
    Store.SetWrapColumn(10);
    Store.SetText(u"x\n" + String(25, u'a') + u"\ny");
    ASSERT_EQ(Lengths(Store), (std::vector<int32_t>{1, 10, 10, 5, 1}));
    EXPECT_EQ(Store.ToLogicalPoint(3, 2), (TPoint{13, 1}));
    EXPECT_EQ(Store.FromLogicalPoint(10, 1), (TPoint{10, 1})) << "the end of the upper line";
    EXPECT_EQ(Store.FromLogicalPoint(11, 1), (TPoint{1, 2}));
    // A column beyond the logical line's 25 units stops at the end of its last row, which is
    // column 5 of row 3.
    EXPECT_EQ(Store.FromLogicalPoint(99, 1), (TPoint{5, 3}));
    EXPECT_EQ(Store.FromLogicalPoint(0, 7), (TPoint{1, 4})) << "a missing logical line gives the end";
    EXPECT_EQ(Store.FromLogicalPoint(0, -1), (TPoint{1, 4}));
    EXPECT_EQ(Store.GetLogicalLineStart(1), 1);
    EXPECT_EQ(Store.GetLogicalLineStart(2), 4);
    EXPECT_EQ(Store.GetLogicalLineStart(3), -1);
    Store.SetText(u"x\n" + String(15, u'a'));
    EXPECT_EQ(Store.ToLogicalPoint(0, 99), (TPoint{15, 1})) << "beyond the last line: the end of the text";
    EXPECT_EQ(Store.GetLogicalLineStart(1), 1) << "the index is rebuilt after a re-wrap";
}

TEST_F(PositionsTest, XToColOverACombiningMark)
{
    Store.SetText(u"e\u0301x");
    // The mark adds no width, so e covers x 0 to 7 and x starts at 8. Column 1, between e and its
    // mark, is not an answer for any of these pixels. Only a pixel beyond the text sets pastEnd; a
    // negative one does not.
    const struct { const char* name; int32_t x, col; bool pastEnd; } cases[] = {
        {"inside e", 4, 0, false}, {"after the mark", 8, 2, false}, {"inside x", 12, 2, false},
        {"far right", 100, 3, true}, {"negative", -5, 0, false},
    };
    for (const auto& c : cases) {
        bool pastEnd = false;
        EXPECT_EQ(Store.XToCol(c.x, 0, pastEnd), c.col) << c.name;
        EXPECT_EQ(pastEnd, c.pastEnd) << c.name;
    }
}

TEST_F(PositionsTest, XToColInBoxModeRoundsVirtualColumns)
{
    Store.SetText(u"abc");
    Store.FBoxMode = true;
    // Inside the text a pixel gives the column of the cell it falls in, so 12 gives 1. Past the
    // end at 24 it rounds to the nearest 8-pixel column: 27 is 3 pixels on and stays at 3, while
    // 28 is 4 pixels on and gives 4.
    const struct { const char* name; int32_t x, col; } cases[] = {
        {"just below the midpoint", 27, 3}, {"the midpoint goes on", 28, 4}, {"a whole column", 40, 5},
        {"inside the text", 12, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Store.XToCol(c.x, 0), c.col) << c.name;
}

TEST_F(PositionsTest, ColToXEx)
{
    Store.SetText(u"abc\nd");
    EXPECT_EQ(Store.ColToXEx(3, 0, false), 24);
    EXPECT_EQ(Store.ColToXEx(4, 0, false), 32) << "the cell of the line break";
    // Two or more columns past the end fall back to the end of the text at 24, unless virtual
    // columns are asked for: then 24 + 2 * 8 = 40.
    EXPECT_EQ(Store.ColToXEx(5, 0, false), 24);
    EXPECT_EQ(Store.ColToXEx(5, 0, true), 40);
    EXPECT_EQ(Store.ColToXEx(1, 99, false), 8) << "line clamped";
    EXPECT_EQ(Store.ColToXEx(1, -3, false), 8) << "negative line clamped";
}

TEST(ColumnPixelsTest, ColumnsAndPixelsFromTheViewsTableAsUnitByUnit)
{
    // Every column and every pixel of rows with marks after a base, tabs (in the table or not),
    // controls, pairs and wide characters, whole or wrapped into rows that end and start anywhere in
    // them: the same x and column with the view's table (runs of its units walked in a loop of their
    // own) as from its widths one unit at a time.
    const String text = String(u"abcde\u0301fghi\u0301 e\u0301\u0301 x\tend\n") + u"\tlead\ttabs\t\tand \x1B ctrl \x1B\x1B\n" +
                        u"pairs \U0001F600\U0001F600 wide \u3042\u3044\u3046 \u3042a\u3044b\n\u0301mark first\n\nlast\n" +
                        u"a long run of plain units, then\ta tab and \u3042\u3044 wide ones, a mark e\u0301 and more plain ones";
    // Each pair says whether the table holds the tab and at which column to wrap, where 0 leaves
    // the wrap column unset.
    const std::pair<bool, int32_t> variants[] = {{false, 0}, {true, 0}, {false, 7}, {true, 11}};
    for (const auto& [tabInTable, wrapColumn] : variants) {
        // Gathers every answer into one flat list, so a difference in any column, pixel, pastEnd
        // flag or number of rows makes the two lists unequal.
        const auto columns = [&](bool table) {
            ClusterMeasurer m(table, tabInTable);
            TNotePadStrings s(&m);
            if (wrapColumn > 0)
                s.SetWrapColumn(wrapColumn);
            s.SetText(text);
            EXPECT_EQ(s.GetCount() > 7, wrapColumn > 0) << "rows of the seven lines";
            std::vector<int32_t> xs;
            for (int32_t row = 0; row < s.GetCount(); ++row) {
                // Goes two columns past the row's end, to take in the cell of the line break and a
                // column that is purely virtual.
                for (int32_t col = 0; col <= s.GetItem(row)->Length + 2; ++col)
                    for (const bool isVirtual : {false, true})
                        xs.push_back(s.ColToXEx(col, row, isVirtual));
                for (int32_t x = 0; x <= s.ColToX(s.GetItem(row)->Length, row) + 20; ++x) {
                    bool pastEnd = false;
                    xs.push_back(s.XToCol(x, row, pastEnd));
                    xs.push_back(pastEnd);
                }
            }
            return xs;
        };
        EXPECT_EQ(columns(true), columns(false)) << "tab in table: " << tabInTable << ", wrap column " << wrapColumn;
    }
}

TEST(ColumnPixelsTest, ColumnFarIntoALongRowAsksTheViewForFewWidths)
{
    // The caret's x at every paint, and the column a row up or down (or a click) lands on, far into a
    // row of thousands of units: read from the table, with a call only for a unit the table lacks (a
    // mark) and the one before it. One call per unit before.
    ClusterMeasurer m(true, false);
    TNotePadStrings s(&m);
    String row;
    while (row.size() < 6000)
        row += u"The quick brown fox \u3042\u3044 e\u0301\t";
    s.SetText(row);
    ASSERT_EQ(s.GetCount(), 1);
    // The repeated piece is 26 units long and 5000 = 192 * 26 + 8, so this column is at the k of
    // "quick". It must not be at a mark, because XToCol would not lead back to it.
    const int32_t col = 5000;
    // Laying out the text may have asked for widths too, so the count restarts just before each
    // lookup. The limit is then 5000 / 20 = 250 calls.
    m.Calls = 0;
    const int32_t x = s.ColToX(col, 0);
    EXPECT_LT(m.Calls, col / 20) << "units asked for one by one";
    m.Calls = 0;
    EXPECT_EQ(s.XToCol(x, 0), col);
    EXPECT_LT(m.Calls, col / 20) << "units asked for one by one, from x";
    // With the table off, the same measurer gives the x that the table's answer has to equal.
    m.UseTable = false;
    EXPECT_EQ(x, s.ColToX(col, 0));
}

TEST_F(PositionsTest, StreamLineSelectionOverSeveralRows)
{
    Store.SetText(u"l0\nl1\nl2\nl3\nl4\nfive5\nsix\nseven7\nl8");
    Store.SetAnchorPoint({2, 5});
    Store.SetCaretPoint({4, 7});
    const struct { int32_t line; TColumnRange range; } cases[] = {
        {4, {0, 0}}, {5, {2, 6}}, {6, {-1, 4}}, {7, {-1, 4}}, {8, {0, 0}}, {99, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Store.GetLineSelection(c.line), c.range) << "line " << c.line;
    Store.SetAnchorPoint({4, 7});
    Store.SetCaretPoint({2, 5});
    EXPECT_EQ(Store.GetLineSelection(5), (TColumnRange{2, 6})) << "direction does not matter";
}

TEST_F(PositionsTest, BoxLineSelectionInsideADoubleWidthCharacter)
{
    // Narrow units make the box's edges fall inside the ideographs, which are 16 pixels wide,
    // instead of between them.
    Measurer.Overrides[u'i'] = 4;
    Store.SetText(u"iiii\n\u3042\u3044\niiii");
    Store.FBoxMode = true;
    Store.SetAnchorPoint({1, 0}); // x 4
    Store.SetCaretPoint({3, 2});  // x 12: both edges inside the first ideograph of line 1
    EXPECT_EQ(Store.GetLineSelection(0), (TColumnRange{1, 3}));
    EXPECT_EQ(Store.GetLineSelection(1), (TColumnRange{0, 1})) << "the character under the box is selected";
    EXPECT_EQ(Store.GetLineSelection(2), (TColumnRange{1, 3}));
    // Both edges are now at x 4. That is still inside the first ideograph, but a box without width
    // selects nothing.
    Store.SetCaretPoint({1, 2});
    EXPECT_EQ(Store.GetLineSelection(1), (TColumnRange{0, 0})) << "an empty box";
    Store.SetCaretPoint({9, 2}); // a virtual column far right
    EXPECT_EQ(Store.GetLineSelection(1), (TColumnRange{0, 5}));
}

TEST_F(PositionsTest, RangeOnLineAndSavedSelection)
{
    Store.SetText(u"abc\ndef\nghi");
    EXPECT_EQ(Store.GetRangeOnLine(1, {1, 0, 1}, {9, 2, 10}), (TColumnRange{-1, 4}));
    EXPECT_EQ(Store.GetRangeOnLine(2, {9, 2, 10}, {1, 0, 1}), (TColumnRange{-1, 3})) << "last column limited";
    Store.FSavedAnchor = {1, 0, 1};
    Store.FSavedCaret = {9, 2, 10};
    EXPECT_EQ(Store.GetSavedSelectionOnLine(2), (TColumnRange{-1, 9})) << "not limited";
    EXPECT_EQ(Store.GetSavedSelectionOnLine(0), (TColumnRange{1, 4}));
}

TEST_F(PositionsTest, ClusterStepping)
{
    // Units by index: a 0, the emoji 1-2, e 3 with marks at 4 and 5, x 6, the thumb 7-8 with its
    // skin tone at 9-10, z 11, the heart 12 with VS16 at 13, q 14.
    const String text = u"a\U0001F600e\u0301\u0302x\U0001F44D\U0001F3FDz\u2764\uFE0Fq";
    Store.SetText(text);
    const char16_t* base = Store.TextPtr();
    // Forward, an index inside a cluster moves to the cluster's end, while one already on a base
    // stays put.
    const struct { const char* name; int32_t from, forward; } forward[] = {
        {"on a low surrogate", 2, 3}, {"on a mark", 4, 6}, {"on the second mark", 5, 6},
        {"on a skin tone", 9, 11}, {"on VS16", 13, 14}, {"on a base", 0, 0},
    };
    for (const auto& c : forward) {
        int32_t index = c.from;
        Store.SkipCombiningForward(base, index, false);
        EXPECT_EQ(index, c.forward) << c.name;
    }
    int32_t index = 9;
    Store.SkipCombiningForward(base, index, true);
    EXPECT_EQ(index, 9) << "without sequences a skin tone is no combining mark";
    // Backward, the index goes to the cluster's first unit: from the skin tone's low surrogate at
    // 10 over both pairs to 7.
    const struct { const char* name; int32_t from, backward; } backward[] = {
        {"low surrogate", 2, 1}, {"second mark", 5, 3}, {"skin tone", 10, 7}, {"VS16", 13, 12},
    };
    for (const auto& c : backward) {
        int32_t i = c.from;
        Store.SkipCombiningBackward(base, i);
        EXPECT_EQ(i, c.backward) << c.name;
    }
}

TEST_F(PositionsTest, CaretSteppingOverVariationSelectors)
{
    // The selector is a surrogate pair at units 1 and 2, so offset 2 splits the pair and offset 1
    // parts the base from its selector. Both steps have to leave the whole cluster, 0 to 3.
    Store.SetText(u"\u845B\U000E0100x");
    Store.SetCaretOffset(2);
    Store.SkipCaretBackward();
    EXPECT_EQ(Store.GetCaretOffset(), 0) << "off the ideographic variation selector and onto its base";
    Store.SetCaretOffset(1);
    Store.SkipCaretForward(false);
    EXPECT_EQ(Store.GetCaretOffset(), 3);
}

TEST_F(PositionsTest, CollapseAndInvalidate)
{
    Store.SetText(u"a\nb\nc\nd");
    Store.SetAnchorOffset(2);
    Store.SetCaretOffset(6);
    Store.BeginUpdate();
    Store.CollapseToCaret(true);
    EXPECT_EQ(Store.DirtyFirst(), 1);
    EXPECT_EQ(Store.DirtyLast(), 3);
    Store.EndUpdate();
    EXPECT_EQ(Store.Anchor(), Store.Caret());
    Store.SetAnchorOffset(0);
    Store.CollapseToAnchor(false);
    EXPECT_EQ(Store.GetCaretOffset(), 0);
}

TEST_F(PositionsTest, RelocationAfterARewrapKeepsTheUpperLine)
{
    Store.SetText(u"aaaaaa bbbbbbb");
    // Both selections are placed while the text is still one row. Offset 7 will become the wrap
    // point, and offset 11 will land at column 11 - 7 = 4 of the second row.
    Store.AddSelection(TSelection::Create({7, 0, 7}, {7, 0, 7}, -1, 0));
    Store.AddSelection(TSelection::Create({9, 0, 9}, {11, 0, 11}, -1, 0));
    Store.SetWrapColumn(10); // "bbbbbbb" moves to the next display line
    ASSERT_EQ(Lengths(Store), (std::vector<int32_t>{7, 7}));
    EXPECT_EQ(Store.Selections()[0].Anchor, (TTextPosition{7, 0, 7})) << "at the wrap point: the upper line";
    EXPECT_EQ(Store.Selections()[0].Caret, Store.Selections()[0].Anchor);
    EXPECT_EQ(Store.Selections()[1].Caret, (TTextPosition{4, 1, 11}));
    // The re-wrap changed lines and columns, so the positions kept for undoing selections are
    // reported as stale.
    EXPECT_TRUE(Store.SelectionUndo().PositionsStale());
}

} // namespace
