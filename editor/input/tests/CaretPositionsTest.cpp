// Caret and line positions over a store with a fixed-width measurer: tokens and their cache, word
// moves across scripts, clusters, Home and End, vertical target rows, line blocks and duplication.
#include "editor/input/CaretPositions.h"
#include "engine/language/LineParser.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <string>
#include <vector>

namespace {

// These tests load a short text into the store, set a wrap width where rows matter, ask a position
// function for its answer and compare it with offsets worked out by hand or with a fresh parser.
// Offsets count UTF-16 units through the whole text, a line break taking one; a TPoint holds the
// unit within a display row as X and the row as Y. The word moves read the caret from the store,
// so it has to be placed before each call. The other targets take their position as an argument
// and leave the caret where it is.
struct CaretPositionsTest : EditFixture, testing::Test {
    // GoogleTest builds a new fixture for each test, so the cache starts empty and its scan count
    // starts at zero in each.
    TLineTokens Tokens;

    void Caret(int32_t offset) { Select(offset, offset); }
    TPoint Point(int32_t offset) { return At(offset).Point(); }
    // Word moves from offset until they stop moving; the offsets they visit.
    std::vector<int32_t> WalkRight(int32_t from)
    {
        // The result leaves out the starting offset, so a walk that cannot move returns an empty
        // vector.
        std::vector<int32_t> visited;
        Caret(from);
        // The bound ends the walk if two moves should ever lead back to each other; the tests'
        // texts have far fewer stops.
        for (int i = 0; i < 1000; ++i) {
            const int32_t next = WordRightOffset(Store, Tokens, false, false);
            // At the end of the text the move answers with the caret's own offset, which is the
            // signal to stop.
            if (next == Store.GetCaretOffset())
                break;
            visited.push_back(next);
            // The next move starts from the store's caret, so without this step the loop would get
            // the same offset again.
            Caret(next);
        }
        return visited;
    }
    // The mirror of WalkRight: it stops when the move no longer leaves the caret's offset, which
    // is at 0 for a full walk.
    std::vector<int32_t> WalkLeft(int32_t from)
    {
        std::vector<int32_t> visited;
        Caret(from);
        for (int i = 0; i < 1000; ++i) {
            const int32_t next = WordLeftOffset(Store, Tokens, false, false);
            if (next == Store.GetCaretOffset())
                break;
            visited.push_back(next);
            Caret(next);
        }
        return visited;
    }
};

TEST_F(CaretPositionsTest, CachedTokensEqualTheTokenizerAtEveryPosition)
{
    // Runs of every script, links whose ends depend on what stands before them, file references,
    // colours; and wrapped rows, where the logical line is what counts.
    const std::vector<std::u16string> lines = {
        u"abc def_12  \t漢字かなカタカナｶﾀｶﾅＡＢＣ１２３ 한국어 ∀x.",
        u"see (http://example.org/a_(b)) and \"https://x.y/z\", mailto:a@b.c;",
        u"src/main.cpp:12: error #fff and #12ab34 here",
        u"",
        u"(((",
    };
    for (const bool wrap : {false, true}) {
        // At 8000 columns each of these lines stays in one row; at 10 the longer ones break, and
        // the same checks then run on continuation rows. The width is set before the text is
        // loaded.
        Store.SetWrapColumn(wrap ? 10 : 8000);
        for (const auto& line : lines) {
            Load(line);
            for (const bool fileNames : {false, true})
                for (const bool colors : {false, true})
                    for (int32_t row = 0; row < Store.GetCount(); ++row)
                        for (int32_t col = 0; col <= Store.GetItem(row)->Length; ++col) {
                            // Each text is a single line starting at offset 0, so a row's offset
                            // in the store is also its column in that line. The loop includes col
                            // == Length, so the end of a wrapped row and the start of the next ask
                            // about the same column and must get the same token.
                            const int32_t column = Store.GetItem(row)->Offset + col;
                            const TTokenSpan got = Tokens.TokenAt(Store, col, row, fileNames, colors);
                            const std::string where = StringToUtf8(line) + " at " + std::to_string(column) +
                                                      (fileNames ? " files" : "") + (colors ? " colours" : "");
                            if (line.empty()) {
                                // An empty line has no token, and only the zero length is checked;
                                // Start and PrevStart are left open.
                                EXPECT_EQ(got.Length, 0) << where;
                                continue;
                            }
                            // A parser built anew for this one column is the reference, so an
                            // answer kept from an earlier column or earlier options shows up as a
                            // difference.
                            const TLineParser parser(line, column, fileNames, colors);
                            EXPECT_EQ(got.Start, parser.TokenStart()) << where;
                            EXPECT_EQ(got.Length, parser.TokenLength()) << where;
                            EXPECT_EQ(got.PrevStart, parser.PrevStart()) << where;
                        }
        }
    }
}

TEST_F(CaretPositionsTest, TheCacheTokenizesALineOnceAndAgainAfterAnyEdit)
{
    Load(u"first line\nabc def ghi");
    // Columns 0 to 10 cover all eleven characters of the second line, and together they may cost
    // one scan only. The counts below add up from here, so the order of the calls matters.
    for (int32_t col = 0; col < 11; ++col)
        Tokens.TokenAt(Store, col, 1, false, false);
    EXPECT_EQ(Tokens.Scans(), 1);
    Tokens.TokenAt(Store, 0, 0, false, false);
    EXPECT_EQ(Tokens.Scans(), 2) << "another line";
    Tokens.TokenAt(Store, 0, 0, false, true);
    EXPECT_EQ(Tokens.Scans(), 3) << "other options";

    // An edit of the same length in the same line: only the buffer's stamp can tell.
    EXPECT_EQ(Tokens.TokenAt(Store, 4, 1, false, false).Length, 3);
    // "first line" and its break take 11 units, so column 4 of row 1 is offset 15, the "d" of
    // "def".
    Replace(15, 16, u"。");
    const TTokenSpan after = Tokens.TokenAt(Store, 4, 1, false, false);
    // Start is an offset in the store, 11 + 4, not a column. "def" started there too, so it is the
    // length, 1 instead of 3, that tells a fresh answer from a stale one.
    EXPECT_EQ(after.Start, 15);
    EXPECT_EQ(after.Length, 1) << "'abc def' became 'abc 。ef': the punctuation is a token of its own";
}

TEST_F(CaretPositionsTest, TheCacheServesEveryRowOfItsLineAfterARewrap)
{
    const String line = u"alpha beta gamma delta epsilon zeta";
    Load(line + u"\nnext line");
    Tokens.TokenAt(Store, 3, 0, false, false);
    Store.SetWrapColumn(10); // the same text in other rows
    // More than four rows means that the first line takes at least four, since "next line" has
    // nine characters and fits in one.
    ASSERT_GT(Store.GetCount(), 4);
    // The loop has no row bound of its own: it ends at the first row of another logical line, so
    // the text needs its second line.
    for (int32_t row = 0; Store.GetItem(row)->LogicalLine == 0; ++row)
        for (int32_t col = 0; col <= Store.GetItem(row)->Length; ++col) {
            const int32_t column = Store.GetItem(row)->Offset + col;
            const TLineParser parser(line, column, false, false);
            const TTokenSpan got = Tokens.TokenAt(Store, col, row, false, false);
            EXPECT_EQ(got.Start, parser.TokenStart()) << column;
            EXPECT_EQ(got.Length, parser.TokenLength()) << column;
        }
    EXPECT_EQ(Tokens.Scans(), 1) << "rows of the cached line need no new scan";
    // The second line is a single row, so the last row is also its start. The first line has 35
    // units and a break, which puts that start at 36.
    const int32_t nextRow = Store.GetCount() - 1;
    EXPECT_EQ(Tokens.TokenAt(Store, 0, nextRow, false, false).Start, static_cast<int32_t>(line.size()) + 1)
        << "the next line is not the cached one";
    EXPECT_EQ(Tokens.Scans(), 2);
}

TEST_F(CaretPositionsTest, WordMovesAcrossScripts)
{
    // Each script run is a word; blanks and punctuation are tokens of their own.
    Load(u"abc漢字かなカタカナ def。ｶﾅ\n\nend");
    //     0  3   5   7     11 12 15 16 18 19 20
    EXPECT_EQ(WalkRight(0), (std::vector<int32_t>{3, 5, 7, 11, 12, 15, 16, 18, 19, 20, 23}));
    // The same stops in reverse order, with 0 reached and the starting 23 left out.
    EXPECT_EQ(WalkLeft(23), (std::vector<int32_t>{20, 19, 18, 16, 15, 12, 11, 7, 5, 3, 0}));
    // From inside a word both moves stop at that word's own edges, 12 and 15, and not at a
    // neighbour's.
    Caret(13); // inside "def"
    EXPECT_EQ(WordLeftOffset(Store, Tokens, false, false), 12);
    EXPECT_EQ(WordRightOffset(Store, Tokens, false, false), 15);
}

TEST_F(CaretPositionsTest, WordMovesKeepClustersWhole)
{
    // A caret before a combining mark that belongs to a different token than its base moves back onto
    // the base; a surrogate pair never splits.
    Load(u"ab\u0301c 😀x");
    // The mark is unit 2, the blank 4, the emoji units 5 and 6, and x unit 7, so 8 is the end of
    // the text.
    Caret(8);
    EXPECT_EQ(WordLeftOffset(Store, Tokens, false, false), 7) << "x starts a token";
    Caret(7);
    // The emoji is one token of two units; a stop at 6 would stand between its halves.
    const int32_t left = WordLeftOffset(Store, Tokens, false, false);
    EXPECT_TRUE(left == 5) << "the emoji's pair starts at 5, not " << left;
}

TEST_F(CaretPositionsTest, CharacterMovesSnapToClustersAndCrossRows)
{
    Store.SetWrapColumn(10);
    Load(u"e\u0301😀abcdefghijklmnop\nxy");
    // Row 0 holds 10 columns of the logical line, row 1 its continuation.
    ASSERT_EQ(Store.GetItem(0)->LineEnd, leSoftWrap);
    TPoint p;
    // The result says whether there is anywhere to go, and the target comes back in p. X counts
    // units, not columns: the mark and the second half of the pair each add one.
    ASSERT_TRUE(CharRightTarget(Store, {0, 0}, false, p));
    EXPECT_EQ(p, (TPoint{2, 0})) << "over the base and its combining mark";
    ASSERT_TRUE(CharRightTarget(Store, {2, 0}, false, p));
    EXPECT_EQ(p, (TPoint{4, 0})) << "over the surrogate pair";
    ASSERT_TRUE(CharLeftTarget(Store, {4, 0}, p));
    EXPECT_EQ(p, (TPoint{2, 0}));
    ASSERT_TRUE(CharLeftTarget(Store, {2, 0}, p));
    EXPECT_EQ(p, (TPoint{0, 0}));

    // Length counts units, which need not equal the ten columns in a row that holds a mark and a
    // surrogate pair.
    const int32_t rowEnd = Store.GetItem(0)->Length;
    ASSERT_TRUE(CharRightTarget(Store, {rowEnd, 0}, false, p));
    EXPECT_EQ(p, (TPoint{1, 1})) << "the end of a wrapped row is the start of the next: one character on";
    // Column 0 of row 1 and the end of row 0 are the same offset, so a move that stopped at rowEnd
    // would not have moved at all.
    ASSERT_TRUE(CharLeftTarget(Store, {0, 1}, p));
    EXPECT_EQ(p, (TPoint{rowEnd - 1, 0})) << "and back: one character before the wrapped row's end";

    const int32_t last = Store.GetCount() - 1;
    // A hard break takes a unit of its own, so here the row's end is a different offset from the
    // next row's start and counts as a full step.
    ASSERT_TRUE(CharLeftTarget(Store, {0, last}, p));
    EXPECT_EQ(p, (TPoint{Store.GetItem(last - 1)->Length, last - 1})) << "a hard break: the row's end";
    EXPECT_FALSE(CharRightTarget(Store, {2, last}, false, p)) << "the end of the text";
    ASSERT_TRUE(CharRightTarget(Store, {2, last}, true, p));
    EXPECT_EQ(p, (TPoint{3, last})) << "a box goes on into virtual space";
    EXPECT_FALSE(CharLeftTarget(Store, {0, 0}, p));
}

TEST_F(CaretPositionsTest, HomeTogglesBetweenTheFirstNonBlankAndTheLineStart)
{
    Load(u"  ab\n\t\u3000x\n   ");
    struct Case {
        const char* Name;
        TPoint Caret;
        // Logical goes to the start of the logical line without stopping at the display row;
        // HomeText makes the first non-blank a stop.
        bool Logical, HomeText;
        TPoint Expected;
    };
    // With HomeText, any caret not on the first non-blank goes there, even rightwards from column
    // 0 to 2; a caret already on it goes to 0. On the blank third line the search runs out at the
    // end, column 3, which then plays the part of the first non-blank.
    const Case cases[] = {
        {"end to first non-blank", {4, 0}, false, true, {2, 0}},
        {"first non-blank to line start", {2, 0}, false, true, {0, 0}},
        {"line start to first non-blank", {0, 0}, false, true, {2, 0}},
        {"tab and ideographic space are blanks", {3, 1}, false, true, {2, 1}},
        {"plain home", {4, 0}, false, false, {0, 0}},
        {"a blank line: its end", {1, 2}, false, true, {3, 2}},
        {"and at its end back to its start", {3, 2}, false, true, {0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeTarget(Store, c.Caret, c.Logical, c.HomeText), c.Expected) << c.Name;
}

TEST_F(CaretPositionsTest, HomeAndEndOnWrappedRows)
{
    Store.SetWrapColumn(10);
    Load(u"    abcdefghijklmnopqrstuvwxyz\nz");
    // Thirty columns wrapped at 10 need at least three rows, and "z" one more. The fixed rows 1
    // and 2 below rely on being continuation rows of the first line.
    ASSERT_GE(Store.GetCount(), 4);
    const int32_t r1 = 1, r2 = 2;
    // The display row first, then the logical line.
    EXPECT_EQ(HomeTarget(Store, {3, r2}, false, false), (TPoint{0, r2}));
    // At the start of a display row there is nothing left to gain in that row, so Home goes on to
    // the logical line's start in row 0.
    EXPECT_EQ(HomeTarget(Store, {0, r2}, false, false), (TPoint{0, 0}));
    EXPECT_EQ(HomeTarget(Store, {3, r2}, true, false), (TPoint{0, 0}));
    // The line's first non-blank follows four blanks in row 0, so Home leaves the continuation row
    // and lands at column 4.
    EXPECT_EQ(HomeTarget(Store, {0, r2}, false, true), (TPoint{4, 0}));
    TPoint p;
    ASSERT_TRUE(EndTarget(Store, {0, r1}, false, false, p));
    EXPECT_EQ(p, (TPoint{Store.GetItem(r1)->Length, r1}));
    // p is carried over: the second End starts where the first one stopped, at the end of a
    // wrapped row.
    ASSERT_TRUE(EndTarget(Store, p, false, false, p));
    const int32_t lastOfLine = LastRowOfLine(Store, r1);
    EXPECT_EQ(p, (TPoint{Store.GetItem(lastOfLine)->Length, lastOfLine})) << "at a wrapped row's end: the line's end";
    EXPECT_FALSE(EndTarget(Store, p, false, false, p)) << "already at the end of an unwrapped row";
    ASSERT_TRUE(EndTarget(Store, {0, 0}, true, false, p));
    EXPECT_EQ(p, (TPoint{Store.GetItem(lastOfLine)->Length, lastOfLine}));
    // The row holds only "z", so column 12 lies in virtual space, and the box flag lets End move
    // back to column 1.
    ASSERT_TRUE(EndTarget(Store, {12, lastOfLine + 1}, false, true, p));
    EXPECT_EQ(p, (TPoint{1, lastOfLine + 1})) << "a box past the row's end comes back to it";
}

TEST_F(CaretPositionsTest, FirstNonBlankGoesOnThroughWrappedBlankRows)
{
    Store.SetWrapColumn(10);
    Load(String(12, u' ') + u"word");
    ASSERT_EQ(Store.GetItem(0)->LineEnd, leSoftWrap);
    const TPoint p = FirstNonBlank(Store, 0);
    EXPECT_EQ(p.Y, 1);
    // Adding the row's offset gives the column in the logical line. If the row breaks after ten
    // blanks, X is 2 and 10 + 2 is 12, the "w".
    EXPECT_EQ(Store.GetItem(p.Y)->Offset + p.X, 12);
}

TEST_F(CaretPositionsTest, VerticalTargetRows)
{
    TViewRows v;
    v.TopRow = 10;
    v.VisibleRows = 20;
    v.Margin = 2;
    v.TypewriterRow = 8;
    // The index of the last row, not a count. Only the downward move takes it; the upward one is
    // bounded by row 0.
    const int32_t last = 100;
    struct Case {
        const char* Name;
        int32_t Y;
        bool Multi, Fixed;
        int32_t Down, Up;
    };
    // The view shows rows 10 to 29. From above it, Down gives 10 + 2 = 12, or 10 + 8 = 18 with a
    // fixed typewriter row. From below it, Up gives 26, one above row 27, which is the last
    // visible row less the margin. Multi-cursor moves ignore the view, so that each caret moves
    // one row from its own place.
    const Case cases[] = {
        {"inside the view", 15, false, false, 16, 14},
        {"above the view: back to the margin", 3, false, false, 12, 2},
        {"above the view, fixed typewriter row", 3, false, true, 18, 2},
        {"below the view: back to the margin", 50, false, false, 51, 26},
        {"below the view, fixed typewriter row", 50, false, true, 51, 18},
        {"multi-cursor: one row", 3, true, false, 4, 2},
        {"multi-cursor below: one row", 50, true, false, 51, 49},
        {"last row, below the view", 100, false, false, 100, 26},
        {"row 0", 0, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        // v is shared by the cases, so the flag has to be set again for each.
        v.FixedTypewriter = c.Fixed;
        EXPECT_EQ(DownTargetRow(v, c.Y, last, c.Multi), c.Down) << c.Name;
        EXPECT_EQ(UpTargetRow(v, c.Y, c.Multi), c.Up) << c.Name;
    }
}

TEST_F(CaretPositionsTest, PageTargetsFollowTheScrollMarginRule)
{
    struct Case {
        const char* Name;
        int32_t Visible, Margin, Top, Y;
        bool Multi;
        int32_t Down, Up;
    };
    // Margin is what the view gives: min(option, (visible - 2) div 2).
    const Case cases[] = {
        {"30 rows, margin 2: 27 rows", 30, 2, 30, 40, false, 67, 13},
        {"3 rows: margin 0, 2 rows", 3, 0, 0, 1, false, 3, 0},
        {"above the view: from the margin", 30, 2, 50, 10, false, 79, 0},
        {"multi-cursor: from the row", 30, 2, 50, 10, true, 37, 0},
        {"at the end", 30, 2, 80, 95, false, 100, 68},
        {"below the view: from its last row", 30, 2, 0, 90, false, 100, 0},
        {"multi-cursor below the view", 30, 2, 0, 90, true, 100, 63},
    };
    for (const Case& c : cases) {
        TViewRows v;
        v.VisibleRows = c.Visible;
        v.Margin = c.Margin;
        v.TopRow = c.Top;
        // A page is visible - margin - 1 rows: 30 - 2 - 1 = 27, so 40 goes to 67. From row 10
        // above a view starting at 50, the count begins at 52 and gives 79; with several cursors
        // it begins at the row itself, 10 + 27 = 37. Results past the last row, such as 95 + 27,
        // become 100.
        EXPECT_EQ(PageDownTargetRow(v, c.Y, 100, c.Multi), c.Down) << c.Name;
        // The same page upwards, stopping at row 0: 95 - 27 = 68, while 10 - 27 gives 0. Below the
        // view, 90 - 27 = 63 holds only for several cursors; a single caret counts from the view's
        // end.
        EXPECT_EQ(PageUpTargetRow(v, c.Y, c.Multi), c.Up) << c.Name;
    }
}

TEST_F(CaretPositionsTest, LineBlocksTakeWholeLogicalLines)
{
    Store.SetWrapColumn(10);
    Load(u"short\nabcdefghijklmnopqrstuvwxyz\nlast");
    const int32_t last = Store.GetCount() - 1;
    TPoint start, end;
    // Row 2 lies in the middle of the wrapped line, so both ends of the block have to be widened,
    // up to row 1 and down past the line's last row.
    LineBlock(Store, 2, 2, start, end);
    EXPECT_EQ(start, (TPoint{0, 1})) << "from the first row of the wrapped line";
    EXPECT_EQ(end, (TPoint{0, last})) << "to the start of the row after its last";
    LineBlock(Store, 0, last, start, end);
    EXPECT_EQ(start, (TPoint{0, 0}));
    EXPECT_EQ(end, (TPoint{4, last})) << "the last line ends at the end of the text";
}

TEST_F(CaretPositionsTest, DuplicateLines)
{
    struct Case {
        const char* Name;
        const char16_t* Text;
        int32_t Anchor, Caret;
        const char16_t* Expected;
        int32_t NewAnchor, NewCaret;
    };
    // The selection moves to the lower copy, by the length of the copied lines with their break:
    // "cd" adds 3, so 4 becomes 7. A selection from 0 to 3 ends before any character of "cd" and
    // shifts by 3; one from 1 to 4 takes both lines and shifts by 6. A last line without a break
    // gets one between the copies, and so the empty text becomes a lone break.
    const Case cases[] = {
        {"last line without a final break", u"ab\ncd", 4, 4, u"ab\ncd\ncd", 7, 7},
        {"a line with a break below it", u"ab\ncd\n", 1, 1, u"ab\nab\ncd\n", 4, 4},
        {"a selection ending at a line start takes only its line", u"ab\ncd\nef", 0, 3, u"ab\nab\ncd\nef", 3, 6},
        {"a selection over two lines", u"ab\ncd\nef", 1, 4, u"ab\ncd\nab\ncd\nef", 7, 10},
        {"an empty text", u"", 0, 0, u"\n", 1, 1},
    };
    for (const Case& c : cases) {
        Load(c.Text);
        Select(c.Anchor, c.Caret);
        DuplicateSelectedLines(Store);
        EXPECT_EQ(Store.GetText(), c.Expected) << c.Name;
        EXPECT_EQ(Store.GetAnchorOffset(), c.NewAnchor) << c.Name;
        EXPECT_EQ(Store.GetCaretOffset(), c.NewCaret) << c.Name;
        ExpectConsistentLines(Store, c.Name);
    }
}

TEST_F(CaretPositionsTest, DuplicateWithTwoCursorsOnOneLineGivesThreeCopiesAsOneUndoStep)
{
    SetUndoGrouping(true);
    Load(u"ab\nzz");
    Carets({0, 1});
    // The command runs once for each cursor, and the second run works on text the first has
    // already changed. Lines are not merged between the runs, so one line becomes 1 + 1 + 1
    // copies.
    Store.ForEachSelection([&] { DuplicateSelectedLines(Store); });
    EXPECT_EQ(Store.GetText(), u"ab\nab\nab\nzz");
    Store.Undo();
    EXPECT_EQ(Store.GetText(), u"ab\nzz") << "the whole run is one undo step";
}

} // namespace
