// Line wrapping: break opportunities, hanging punctuation, wrap indents, tabs.
#include "engine/text/tests/StoreTestSupport.h"

#include "engine/text/LineBreakClass.h"

namespace {

// googletest builds a new fixture object for each test, so a test may change the wrap column,
// options or widths of Store and Measurer without affecting the next. Tests that run a table of
// cases, or need a reference layout, create a second store with its own measurer instead.
class WrapTest : public testing::Test, protected StoreFixture {
protected:
    void SetUp() override { Store.SetWrapColumn(10); } // 10 columns of 8 pixels: limit 80
};

TEST_F(WrapTest, BreakRules)
{
    // Lengths are in UTF-16 units and include the space a row ends with, but not the line feed.
    // "abcdefg hijklmnopqrs" breaks after unit 8, then ten letters fill 80 pixels and two remain:
    // 8, 10, 2. In "abc defg..." the space ends at unit 4, in the first half, so the row is cut at
    // 10. Nine letters and the full stop take 72 + 16 = 88 pixels, so the stop fits only by
    // hanging. In "abcdefgh 1%xyz" the percent overflows but may not leave its digit, so the break
    // moves back to 9.
    const struct { const char* name; String text; bool lineBreak; std::vector<int32_t> lengths; } cases[] = {
        {"letters break at the overflow", String(25, u'a'), true, {10, 10, 5}},
        {"after a space in the second half", u"abcdefg hijklmnopqrs", true, {8, 10, 2}},
        {"a space too early breaks at the overflow", u"abc defghijklmnopqrs", true, {10, 10}},
        {"line breaking off breaks at the overflow", u"abcdefg hijklmnopqrs", false, {10, 10}},
        {"full stop hangs with line breaking on", u"aaaaaaaaa\u3002bbbbb", true, {10, 5}},
        {"full stop moves down with line breaking off", u"aaaaaaaaa\u3002bbbbb", false, {9, 6}},
        {"closing bracket never starts a row", u"abcdef ghi)jkl", true, {7, 7}},
        {"opening bracket never ends a row", u"abcdef gh(ijkl", true, {9, 5}},
        {"digit and percent stay together", u"abcdefgh 1%xyz", true, {9, 5}},
        {"a single wide line of ideographs", u"\u3042\u3044\u3046\u3048\u304A\u304B", true, {5, 1}},
    };
    for (const auto& c : cases) {
        // The measurer is declared before the store that gets its address, so it is destroyed
        // after it. Keep this order wherever such a pair is made.
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        // The option and the column are set before the text, so the first layout already uses
        // them.
        s.FLineBreak = c.lineBreak;
        s.SetWrapColumn(10);
        // The second line adds exactly one row, "next", which is popped below. The case's own line
        // therefore ends at a line feed, and its expected lengths needn't mention the extra row.
        s.SetText(c.text + u"\nnext");
        std::vector<int32_t> lengths = Lengths(s);
        lengths.pop_back();
        EXPECT_EQ(lengths, c.lengths) << c.name;
    }
}

TEST_F(WrapTest, BreakRuleTable)
{
    // u is the unit before the possible break and w the one after it, so order matters: a small
    // kana may start a row after a space but not after a letter. The surrogate case keeps the two
    // halves of U+1F600 on one row, and the comma case keeps numbers such as 1,000 whole.
    const struct { const char* name; char16_t u, w; bool allowed; } cases[] = {
        {"after an opening bracket", u'(', u'a', false}, {"before a closing bracket", u'a', u')', false},
        {"small kana after a letter", u'a', u'\u3041', false}, {"small kana after a space", u' ', u'\u3041', true},
        {"digit then percent", u'1', u'%', false}, {"dollar then digit", u'$', u'1', false},
        {"two word characters", u'a', u'b', false}, {"space then word", u' ', u'a', true},
        {"ideographs", u'\u3042', u'\u3044', true}, {"never before a low surrogate", u'\xD83D', u'\xDE00', false},
        {"separator before a digit", u',', u'1', false}, {"a line may not begin with a space", u'a', u' ', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineBreakAllowed(c.u, c.w), c.allowed) << c.name;
}

TEST_F(WrapTest, WrapIndentWithBulletCharacters)
{
    // Two spaces and one wide bullet give 16 + 16 = 32 pixels. The sign of the stored Indent
    // carries meaning: a positive value moves the row's text to the right, while a negative one
    // only records the width, as on the first row and on continuation rows when just the guides
    // are on.
    const struct { const char* name; uint8_t wrapIndent; bool guides; int32_t firstIndent, contIndent; } cases[] = {
        {"wrap indent on shifts continuation lines", 1, false, -32, 32},
        {"guides only store it negated", 0, true, -32, -32},
        {"neither option: no indent", 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        s.FIndentChars = u"\u30FB";
        s.FWrapIndent = c.wrapIndent;
        s.FShowIndentGuides = c.guides;
        s.SetWrapColumn(10);
        // 32 pixels of indentation and bullet plus 16 letters make 160 pixels against a limit of
        // 80, so a continuation row must exist.
        s.SetText(u"  \u30FBabcdefghijklmnop");
        // An ASSERT, because GetItem(1) below needs a second row; a failure leaves the whole test,
        // not just this case.
        ASSERT_GE(s.GetCount(), 2) << c.name;
        EXPECT_EQ(s.GetItem(0)->Indent, c.firstIndent) << c.name;
        EXPECT_EQ(s.GetItem(1)->Indent, c.contIndent) << c.name;
        // Only the wrap indent option moves the drawn text. With guides alone the stored -32 must
        // not shift column 0.
        EXPECT_EQ(s.ColToX(0, 1), c.wrapIndent ? 32 : 0) << c.name << ": continuation start x";
        // The logical indent is 32 in all three cases, even in the last one, where the row itself
        // stores 0.
        EXPECT_EQ(s.GetLogicalWrapIndent(1), 32) << c.name;
    }
}

TEST_F(WrapTest, LinesWithoutIndentation)
{
    Store.FWrapIndent = 1;
    // NoIndent differs from 0: "abc" has a real indent of width 0, while a line that is empty or
    // all spaces has none. The limit is 10 - 2 = 8 columns, so eight spaces still count, as 8 x 8
    // = 64 pixels, and nine do not.
    const struct { const char* name; String text; int32_t indent; } cases[] = {
        {"empty line", u"", NoIndent}, {"only indentation", u"    ", NoIndent}, {"no indentation", u"abc", 0},
        {"indentation wider than the wrap column less two", String(9, u' ') + u"x", NoIndent},
        {"indentation just inside", String(8, u' ') + u"x", 64},
    };
    for (const auto& c : cases) {
        // A hand-made row covering the whole text lets the width be computed directly, without
        // depending on how the store wrapped it.
        TLine line;
        Store.SetText(c.text);
        line.Offset = 0;
        line.Length = static_cast<int32_t>(c.text.size());
        EXPECT_EQ(Store.GetWrapIndentWidth(line), c.indent) << c.name;
    }
}

// With FBulletIndent on, the indent runs over the spaces and the indent characters, then moves
// back while its end would fall inside a word.
TEST_F(WrapTest, BulletIndentWalksBackToAWordBreak)
{
    Store.FIndentChars = u"*";
    Store.FBulletIndent = true;
    Store.SetText(u"  **x");
    TLine line;
    // The first two texts are both five units long, so this row serves for both; the third has
    // four and needs Length set again.
    line.Length = 5;
    // '*' is punctuation, a word break: nothing is taken back.
    EXPECT_EQ(Store.GetWrapIndentWidth(line), 32);
    Store.FIndentChars = u"#";
    Store.SetText(u"  ##x");
    EXPECT_EQ(Store.GetWrapIndentWidth(line), 32) << "'#' is punctuation too";
    Store.FIndentChars = u"o";
    Store.SetText(u" oox");
    line.Length = 4;
    // The space and both letters would give 24 pixels, but o-x and o-o are not word breaks. The
    // first break found going back is after the space, at 8.
    EXPECT_EQ(Store.GetWrapIndentWidth(line), 8) << "letters are walked back up to the space";
}

TEST_F(WrapTest, TabAdvances)
{
    // A column this large keeps each text on a single row, so x depends on the widths and tab
    // stops alone.
    Store.SetWrapColumn(8000);
    Store.SetText(u"   \t|");
    // Stops lie every four spaces, 32 pixels. Three spaces reach 24, so the tab is 8 wide and
    // column 4, the bar, starts at 32.
    EXPECT_EQ(Store.ColToX(4, 0), 32) << "a tab at 3 spaces advances one space";
    Measurer.Overrides[u'h'] = 4;
    Store.SetText(u"   h\t|");
    // Three spaces and the narrow h reach 28, only 4 pixels before the stop at 32. The tab takes
    // those 4 and a whole tab of 32 more, 36 in all, and ends at 64.
    EXPECT_EQ(Store.ColToX(5, 0), 28 + 36) << "half a space short of a stop: the next stop plus a tab";
}

// At ten columns offset 10 is both the end of row 0 and the start of row 1. The caret is placed
// while the text is one row, so the re-wrap has to choose, and it chooses the upper row.
TEST_F(WrapTest, CaretAtAWrapPointStaysAtTheEndOfTheUpperLine)
{
    Store.SetWrapColumn(8000);
    Store.SetText(String(15, u'a'));
    Store.SetCaretOffset(10);
    Store.SetWrapColumn(10);
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{10, 0}));
    EXPECT_EQ(Lengths(Store), (std::vector<int32_t>{10, 5}));
}

TEST_F(WrapTest, ALoadedTextIsLaidOutInOnePassAsAFullRewrapLaysItOut)
{
    // SetText makes the rows straight from the text and owes the re-wrap's events to the end of the
    // update: the rows, indents and widest row must be what a full re-wrap gives, the events must
    // come once, and what happens later in the same update must still be laid out.
    const struct { const char* name; int32_t column; uint8_t wrapIndent; String text; } cases[] = {
        {"no wrap: short, empty and overlong lines", 8000, 0, u"abc\n" + String(9000, u'a') + u"\n\nx"},
        {"words and a trailing break", 10, 0, u"aaaa bbbb cccc dddd eeee\nshort\n"},
        {"wide characters and tabs", 10, 0, u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\n\ta\tb\tc\td"},
        {"continuations under a bullet", 10, 1, u"  \u30FBabcdefghijklmnop\n    words and more words"},
        {"one empty line", 10, 0, u""},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        s.FIndentChars = u"\u30FB";
        s.FWrapIndent = c.wrapIndent;
        s.SetWrapColumn(c.column);
        int before = 0, wrapped = 0;
        // The handlers are attached after SetWrapColumn, so that the counts cover only the update
        // that follows.
        s.OnBeforeWrap = [&](TNotePadStrings&) { ++before; };
        s.OnWrapped = [&](TNotePadStrings&) { ++wrapped; };
        s.BeginUpdate();
        s.SetText(c.text);
        EXPECT_EQ(wrapped, 0) << c.name << ": nothing is announced inside the update";
        s.EndUpdate();
        // The event before wrapping comes once even for a text of one row; the one after it is
        // expected only when there is more than one row.
        EXPECT_EQ(before, 1) << c.name;
        EXPECT_EQ(wrapped, s.GetCount() > 1 ? 1 : 0) << c.name;
        // Rows, indents and widest row are copied out here because WrapAll below replaces the
        // layout they are compared with.
        const std::vector<LineShape> loaded = Shapes(s);
        std::vector<int32_t> indents;
        for (int32_t i = 0; i < s.GetCount(); ++i)
            indents.push_back(s.GetItem(i)->Indent);
        const int32_t widest = s.MaxLineWidth();
        s.WrapAll();
        EXPECT_EQ(Shapes(s), loaded) << c.name;
        for (int32_t i = 0; i < s.GetCount(); ++i)
            EXPECT_EQ(s.GetItem(i)->Indent, indents[static_cast<size_t>(i)]) << c.name << ", row " << i;
        EXPECT_EQ(s.MaxLineWidth(), widest) << c.name;
    }

    // Later in the same update: an edit is laid out, and a new wrap column re-wraps the loaded rows.
    Store.BeginUpdate();
    Store.SetText(u"aaaa bbbb cccc\nx");
    // At ten columns the loaded text takes three rows: "aaaa bbbb ", "cccc" and "x". The insertion
    // and the new column both come before EndUpdate, so a layout kept from the load would show up
    // as wrong shapes or a third row.
    Replace(0, 0, u"zz ");
    Store.SetWrapColumn(8000);
    Store.EndUpdate();
    FixedWidthMeasurer m;
    TNotePadStrings full(&m);
    full.SetWrapColumn(8000);
    full.SetText(u"zz aaaa bbbb cccc\nx");
    EXPECT_EQ(Shapes(Store), Shapes(full));
    EXPECT_EQ(Store.GetCount(), 2) << "the rows of ten columns are gone";
}

TEST_F(WrapTest, TopLinesFollowTheirOffsets)
{
    Store.SetWrapColumn(8000);
    Store.SetText(String(30, u'a') + u"\nb");
    Store.FTopLine = 1;
    Store.FPartnerTopLine = 0;
    Store.SetWrapColumn(10);
    // The top row is kept by text offset, not by number. Row 1 started at offset 31, after 30
    // letters and a line feed; at ten columns the letters fill rows 0 to 2, so that offset starts
    // row 3.
    EXPECT_EQ(Store.FTopLine, 3) << "offset 31 is on the fourth display line";
    EXPECT_EQ(Store.FPartnerTopLine, 0);
    Store.FTopLine = 1; // offset 10: a wrap point between lines 0 and 1
    Store.SetWrapColumn(10);
    // This is the opposite of the caret, which stays on the upper row at the same kind of offset.
    // A top row that went to the upper side would creep up by one with each re-wrap.
    EXPECT_EQ(Store.FTopLine, 1) << "a noted offset at a wrap point goes to the lower line";
}

// W is 200 pixels wide against a limit of 80. Breaking before it would make an empty row and no
// progress, so the row has to accept it.
TEST_F(WrapTest, FirstCharacterWiderThanTheLimitNeverLoops)
{
    Measurer.Overrides[u'W'] = 200;
    Store.SetText(u"Wabc\nx");
    EXPECT_EQ(Lengths(Store), (std::vector<int32_t>{4, 1})) << "the rest of the line stays on that row";
}

TEST_F(WrapTest, MaxLineWidthTracksTheWidestRow)
{
    Store.SetWrapColumn(8000);
    Store.SetText(u"abc\nabcdef\nab");
    EXPECT_EQ(Store.MaxLineWidth(), 48);
    Replace(0, 0, u"1234567");
    // Seven digits before "abc" make ten units, 80 pixels, which exceeds the 48 of "abcdef".
    EXPECT_EQ(Store.MaxLineWidth(), 80) << "the incremental re-wrap only widens it";
}

TEST_F(WrapTest, IncrementalRewrapFlowsTextBackIntoTheUpperRow)
{
    Store.SetText(u"aaaa bbbb cccc dddd eeee");
    EXPECT_EQ(Lengths(Store), (std::vector<int32_t>{10, 10, 4}));
    // Replace takes a start, an end that is not included, and the new text. The second row becomes
    // "ccc dddd " with 9 units: one e would still fit, but the word doesn't, so the break goes
    // back to the space.
    Replace(10, 11, u""); // delete the first c: the second row changes
    EXPECT_EQ(Store.GetBufferText(), u"aaaa bbbb ccc dddd eeee");
    EXPECT_EQ(Lengths(Store), (std::vector<int32_t>{10, 9, 4}));
    Replace(0, 5, u""); // delete "aaaa ": text flows back
    // What remains is "bbbb ccc dddd eeee". "ccc " now fits behind "bbbb ", and the three rows
    // become two of nine units.
    EXPECT_EQ(Lengths(Store), (std::vector<int32_t>{9, 9}));
    // 25 letters without a break push everything down. The result is compared with a store that
    // got the same text at once, which is the rule for every incremental re-wrap: same rows as a
    // full one.
    Replace(0, 0, u"xxxxxxxxxxxxxxxxxxxxxxxxx ");
    std::vector<int32_t> incremental = Lengths(Store);
    FixedWidthMeasurer m;
    TNotePadStrings full(&m);
    full.SetWrapColumn(10);
    full.SetText(Store.GetBufferText());
    EXPECT_EQ(incremental, Lengths(full));
}

TEST_F(WrapTest, AnEditInALongLineStopsWhereTheOldRowsResume)
{
    String text;
    for (int i = 0; i < 200; ++i)
        text += u"aaaa bbbb ";
    Store.SetText(text + u"\nend");
    // Each "aaaa bbbb " fills exactly one row, which gives 200 rows plus one for "end".
    ASSERT_EQ(Store.GetCount(), 201);
    // Reset after loading, so that only the measuring done for the edit is counted.
    Measurer.Calls = 0;
    Replace(0, 1, u"x"); // same width: the first row breaks where it did
    EXPECT_LT(Measurer.Calls, 100) << "the 199 rows after the edit are not measured again";
    // The first row becomes "xaayya ", seven units, and the next ones "bbbb aaaa ", so the new
    // breaks run five units off the old ones through the rest of that line.
    Replace(3, 3, u"yy"); // two more characters: the rows reflow until a break lines up again
    FixedWidthMeasurer m;
    TNotePadStrings full(&m);
    full.SetWrapColumn(10);
    full.SetText(Store.GetBufferText());
    EXPECT_EQ(Shapes(Store), Shapes(full));
}

TEST_F(WrapTest, TextFlowsBackOverMoreThanOneRow)
{
    // Edits at the start of a continuation row (where a walk backwards puts the anchor): the row two
    // up can take text too, because its cut depended on what followed the short row after it.
    const auto configure = [](TNotePadStrings& s) {
        // Both the edited store and the reference go through this lambda before they get text, so
        // a difference in shapes can only come from the edits.
        s.FWrapIndent = 1;
        s.FShowIndentGuides = true;
        s.FIndentChars = u"\u30FB*";
        s.SetTabWidth(7);
        s.SetWrapColumn(11);
    };
    configure(Store);
    Store.SetText(u"\t**ba \u3000\u3042 a(1%\u3042(\n\u3002\u3000*\u3002*b\n 1\n1 b \u3002)c\n\t%\u30FBb "
                  u"x\u200D\u2764\uFE0Fb\u3002(\u3000 (e\u0301x\u200D\u2764\uFE0F\u3002\u3002\u3042c%*\n*11\u3042\u3000"
                  u"\U0001F600)\u3000e\u0301c\u3000)\U0001F6001\u3002\n ");
    // The second deletion works on the text and rows left by the first, so it also tests an
    // incremental layout built on another one. Taking the higher offset first leaves offset 3
    // where it was.
    for (const int32_t at : {21, 3}) {
        Store.BeginUpdate();
        // Anchor and caret first go to the end of the text and then come back to enclose the
        // single unit at this offset, which DeleteSelection removes.
        Store.SetAnchorOffset(Store.GetTextLength());
        Store.SetCaretOffset(Store.GetTextLength());
        Store.SetAnchorOffset(at);
        Store.SetCaretOffset(at + 1);
        Store.DeleteSelection(false, 0, false);
        Store.WrapDirty();
        Store.EndUpdate();
        FixedWidthMeasurer m;
        TNotePadStrings full(&m);
        configure(full);
        full.SetText(Store.GetBufferText());
        EXPECT_EQ(Shapes(Store), Shapes(full)) << "after deleting at " << at;
    }
}

TEST_F(WrapTest, BreaksThatNeverComeBackAreLaidOutAheadThenWhileIdle)
{
    // Wrapped at any character, rows of ten: one character typed at the start moves every break after
    // it by one, and no new break ever lands on an old one.
    Store.FLineBreak = false;
    Store.SetText(String(2000, u'a') + u"\nend");
    ASSERT_EQ(Store.GetCount(), 201);
    // Set after the loading, so the 201 rows start out fully laid out and only the edit can leave
    // rows waiting.
    Store.SetLayoutAhead(5);
    Measurer.Calls = 0;
    Replace(0, 0, u"x");
    EXPECT_LT(Measurer.Calls, 200) << "only the rows ahead of the edit are laid out at once";
    // Without waiting rows the slice checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(Store.LayoutPending());
    ExpectConsistentLines(Store, "rows left waiting", true);
    // The caret position must be right at once, before the waiting rows are laid out.
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{1, 0}));
    int slices = 0;
    // LayOutPending returns true while rows are still waiting. The final call returns false and
    // isn't counted, so two slices mean at least three calls.
    while (Store.LayOutPending(50))
        ++slices;
    EXPECT_GE(slices, 2) << "laid out a slice at a time";
    ExpectConsistentLines(Store, "after the slices");
    FixedWidthMeasurer m;
    TNotePadStrings full(&m);
    full.FLineBreak = false;
    full.SetWrapColumn(10);
    full.SetText(Store.GetBufferText());
    EXPECT_EQ(Shapes(Store), Shapes(full));
    // With nothing left to do, a further call returns false and may be repeated freely.
    EXPECT_FALSE(Store.LayOutPending(50));
}

} // namespace

TEST(PlainRowTest, RowsFromTheViewsTableAsFromItsWidthsUnitByUnit)
{
    // Rows that fit and rows that overflow, with the unit that overflows (or hangs) before a mark, a tab, a
    // control, a pair or a wide character, at wrap columns from the narrowest to one that fits every
    // line; then an edit in the middle re-wraps the rows the incremental way.
    const String mixed = String(u"plain words in a row that runs on past a narrow wrap column\n") +
                         u"\tleading\ttabs and\ttabs in\tthe middle of a line\n" +
                         u"abcde\u0301fghi\u0301jklmnopq\u0301rstuvwxyz0123456789 e\u0301\u0301 x\n" +
                         u"ctrl \x1B in a line \x1B\x1B and more text after the controls\n" +
                         u"pairs \U0001F600\U0001F600 and wide \u3042\u3044\u3046\u3048\u304A mixed \u3042a\u3044b\n" +
                         u"\u0301starts with a mark\n\n" + String(70, u'x') + u"\nlast line without a line feed";
    // At 10 columns a stop that hangs past the limit keeps its width with the mark after it on the row.
    const String hanging = u"aaaaaaaaa\u3002\u0301b";
    // Two texts, seven columns and three switches give 112 combinations, each laid out once with
    // the table and once without.
    for (const String& text : {mixed, hanging})
        for (const int32_t column : {10, 11, 13, 16, 33, 255, 8000})
            for (const bool lineBreak : {false, true})
                for (const bool indent : {false, true})
                    for (const bool tabInTable : {false, true}) {
                        // Everything is returned by value, as the store and its measurer end with
                        // the call. The state after loading is copied before the edit, so both the
                        // full and the incremental layout can be compared.
                        const auto layOut = [&](bool table) {
                            ClusterMeasurer m(table, tabInTable);
                            TNotePadStrings s(&m);
                            s.FLineBreak = lineBreak;
                            s.FWrapIndent = indent ? 1 : 0;
                            s.SetWrapColumn(column);
                            s.SetText(text);
                            std::vector<LineShape> rows = Shapes(s);
                            std::vector<int32_t> indents;
                            for (int32_t i = 0; i < s.GetCount(); ++i)
                                indents.push_back(s.GetItem(i)->Indent);
                            const int32_t width = s.MaxLineWidth();
                            s.SetCaretOffset(static_cast<int32_t>(text.size() / 3));
                            // Anchor and caret at the same offset make an empty selection, so
                            // ReplaceSelection only inserts.
                            s.SetAnchorOffset(s.GetCaretOffset());
                            s.ReplaceSelection(u"inserted \u3042\u0301\t", false);
                            return std::tuple{rows, indents, width, Shapes(s), s.MaxLineWidth()};
                        };
                        const auto [rows, indents, width, edited, editedWidth] = layOut(true);
                        const auto [rows0, indents0, width0, edited0, editedWidth0] = layOut(false);
                        const std::string what = "column " + std::to_string(column) +
                                                 (lineBreak ? ", line break" : "") + (indent ? ", wrap indent" : "") +
                                                 (tabInTable ? ", tab in table" : "");
                        // The layout without the table is the reference: the table may save
                        // measuring calls but must not change a row, an indent or a width.
                        EXPECT_EQ(rows, rows0) << what;
                        EXPECT_EQ(indents, indents0) << what;
                        EXPECT_EQ(width, width0) << what;
                        EXPECT_EQ(edited, edited0) << what << ", after the edit";
                        EXPECT_EQ(editedWidth, editedWidth0) << what << ", after the edit";
                    }
}

TEST(PlainRowTest, RowsOfTableUnitsAskTheViewForNoWidth)
{
    // Rows that fit and rows cut where they overflow (line breaking off: no walk back to a break).
    for (const bool tabInTable : {false, true}) {
        ClusterMeasurer m(true, tabInTable);
        TNotePadStrings s(&m);
        s.FLineBreak = false;
        s.SetWrapColumn(12);
        s.SetText(u"short\nwide \u3042\u3044\nrow\twith tabs\nlong enough to wrap twice over\nend");
        // "row" and its tab reach column 4, and eight more units fill column 12, so the last s
        // wraps: 12, 1. The 30 units of the long line give 12, 12, 6.
        EXPECT_EQ(Lengths(s), (std::vector<int32_t>{5, 7, 12, 1, 12, 12, 6, 3})) << "tab in table: " << tabInTable;
        // The count runs from construction, so it covers the whole load. It must be zero even when
        // the tab is not in the table.
        EXPECT_EQ(m.Calls, 0) << "tab in table: " << tabInTable;
    }
}
