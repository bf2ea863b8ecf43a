// The editing commands' work on a text store through its per-selection runner: every cursor, one
// undo step, selections restored, as the editor control runs them.
#include "editor/input/CharConversion.h"
#include "editor/input/SelectionEdits.h"
#include "base/tests/HeapCounter.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// Checks the text commands that work on a store's selections: case and width conversion, tab
// conversion, surrounding, character code toggling, reshaping of lines and the Tab key. A test
// loads a text, selects by offset and passes the command to Run, which lets the store call it once
// per selection; the test then compares text, selections, undo state and marks. Store is shared by
// the steps of a test, so settings such as tab width, wrap column, long-run size and progress
// handler carry over to the next case until they are changed.
class SelectionEditsTest : public testing::Test, protected EditFixture {
protected:
    // Going through ForEachSelection is what joins the edits at several cursors into one undo
    // step. Calling a command directly on Store would bypass that.
    void Run(const std::function<void()>& body) { Store.ForEachSelection(body); }
    void Convert(String (*convert)(StringView))
    {
        // The plain function pointer lets the converters be passed by name, and ConvertSelection
        // applies the converter to whichever selection the runner has made current.
        Run([&] { ConvertSelection(Store, convert); });
    }
    // Undoes everything the command did in one step.
    void ExpectOneUndoGivesBack(const String& original, const char* name)
    {
        // Needs a freshly loaded text with the command as its only edit, otherwise CanUndo would
        // still find older steps. It leaves the store in the undone state, so checks of the
        // converted text have to come first.
        Store.Undo();
        EXPECT_EQ(Text(), original) << name << ": one undo restores the text";
        EXPECT_FALSE(Store.CanUndo()) << name << ": the command was one step";
    }
};

TEST_F(SelectionEditsTest, ConversionsChangeEachSelectionOnceAndUndoInOneStep)
{
    Load(u"one two three");
    Selections({{0, 3}, {8, 13}});
    Convert(ToUpperText);
    EXPECT_EQ(Text(), u"ONE two THREE");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 3}, {8, 13}})) << "each converted text stays selected";
    ExpectOneUndoGivesBack(u"one two three", "upper case");

    // The half-width kana take four units, a letter and its sound mark twice, and become two
    // full-width units. The second selection therefore moves from 7..10 to 5..8, while ABC keeps
    // its length.
    Load(u"ｶﾞｷﾞ x ABC");
    Selections({{0, 4}, {7, 10}});
    Convert(ToFullWidthText);
    EXPECT_EQ(Text(), u"ガギ x ＡＢＣ");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 2}, {5, 8}})) << "the later selection moved by the shrink";
    // Runs on the selections the first conversion left, without selecting again, so it also proves
    // that those offsets still cover the converted text.
    Run([&] { ConvertSelection(Store, ToHalfWidthText); });
    EXPECT_EQ(Text(), u"ｶﾞｷﾞ x ABC");
}

TEST_F(SelectionEditsTest, ConversionWithoutSelectionChangesNothing)
{
    Load(u"abc");
    Select(1, 1);
    Convert(ToUpperText);
    EXPECT_EQ(Text(), u"abc");
    // An empty selection must not record even an empty undo step.
    EXPECT_FALSE(Store.CanUndo());
}

TEST_F(SelectionEditsTest, ABoxOverRowsIsConvertedRowByRow)
{
    Load(u"abcd\nefgh\nijkl");
    // The points are column and row: columns 1 up to 3 in rows 0 to 2, so the middle two letters
    // of each row change and the outer ones stay.
    SelectBox({1, 0}, {3, 2});
    Convert(ToUpperText);
    EXPECT_EQ(Text(), u"aBCd\neFGh\niJKl");
    // The command leaves box mode switched off.
    EXPECT_FALSE(Store.FBoxMode);
}

TEST_F(SelectionEditsTest, ConversionKeepsTheBookmarksOfItsLines)
{
    Load(u"ab\ncd\nef");
    Store.SetBookmark(1);
    // The range covers all three lines, so the bookmarked line lies in the middle of the replaced
    // text, where a plain replacement could lose its mark.
    Select(0, 8);
    Convert(ToUpperText);
    EXPECT_EQ(Text(), u"AB\nCD\nEF");
    EXPECT_TRUE(Store.IsBookmarked(1));
}

TEST_F(SelectionEditsTest, AConversionThatChangesNothingIsNoEdit)
{
    // Untabifying a document without tabs used to replace all of it: an undo step, a modified
    // document, and on 100 MB seconds of a window that did not answer.
    struct Case {
        const char* name;
        String text;
        std::function<void()> command;
    } cases[] = {
        {"upper case of upper text", u"ABC\n12 ;\nDEF", [&] { ConvertSelection(Store, ToUpperText); }},
        {"untabify without tabs", u"a  b\nc d\n", [&] { ConvertTabsInSelection(Store, true); }},
        {"tabify without two spaces", u"a b\n\tc d", [&] { ConvertTabsInSelection(Store, false); }},
    };
    for (const Case& c : cases) {
        // The tab width is set ahead of the command because both tab conversions count columns by
        // it.
        Store.SetTabWidth(4);
        Load(c.text);
        // The bookmark is set after Load, on the text under test, and a needless replacement of
        // the whole text would put it at risk.
        Store.SetBookmark(1);
        Select(0, static_cast<int32_t>(c.text.size()));
        Run(c.command);
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_FALSE(Store.CanUndo()) << c.name << ": no undo step";
        EXPECT_FALSE(Store.Modified()) << c.name << ": the document is not modified";
        EXPECT_TRUE(Store.IsBookmarked(1)) << c.name;
        // The selection still spans the whole text, so a command that finds nothing to change does
        // not collapse it either.
        EXPECT_EQ(MainSelection(), std::make_pair(0, static_cast<int32_t>(c.text.size()))) << c.name;
    }
}

TEST_F(SelectionEditsTest, AWholeTextConversionMarksItsChangedLinesAndUndoesInOneStep)
{
    // One selection over several lines, some of which the conversion changes: the step keeps the
    // bookmarks, marks the lines it changed, selects the result, and undoes whole.
    struct Case {
        const char* name;
        String text, expected;
        std::vector<int32_t> changed;
        std::function<void()> command;
    } cases[] = {
        {"upper case", u"abc\nDEF\nghi", u"ABC\nDEF\nGHI", {0, 2}, [&] { ConvertSelection(Store, ToUpperText); }},
        {"full width", u"ab\n\nｶﾞ", u"ａｂ\n\nガ", {0, 2}, [&] { ConvertSelection(Store, ToFullWidthText); }},
        {"untabify", u"\ta\nb\n\t\tc", u"    a\nb\n        c", {0, 2},
         [&] { ConvertTabsInSelection(Store, true); }},
        {"tabify", u"    a\nb c\n        c", u"\ta\nb c\n\t\tc", {0, 2},
         [&] { ConvertTabsInSelection(Store, false); }},
    };
    for (const Case& c : cases) {
        Store.SetTabWidth(4);
        Load(c.text);
        Store.SetBookmark(2);
        // Anchor at the end and caret at 0. After the conversion the pair is expected as 0 and the
        // new length, so the result is selected forward whatever the direction was before.
        Select(static_cast<int32_t>(c.text.size()), 0); // a backward selection
        Run(c.command);
        EXPECT_EQ(Text(), c.expected) << c.name;
        EXPECT_TRUE(Store.IsBookmarked(2)) << c.name;
        for (int32_t line : c.changed)
            EXPECT_TRUE(Store.IsUnsavedChange(line)) << c.name << ": line " << line;
        // The length comes from the expected text, as the conversions may grow or shrink it:
        // untabifying turns the three tabs of its case into twelve spaces.
        EXPECT_EQ(MainSelection(), std::make_pair(0, static_cast<int32_t>(c.expected.size()))) << c.name;
        EXPECT_TRUE(Store.Modified()) << c.name;
        ExpectOneUndoGivesBack(c.text, c.name);
        EXPECT_TRUE(Store.IsBookmarked(2)) << c.name << ": after the undo";
        // The change marks belong to the undo step: taking the step back has to clear them along
        // with the text.
        for (int32_t line : c.changed)
            EXPECT_FALSE(Store.IsUnsavedChange(line)) << c.name << ": line " << line << " after the undo";
    }
}

TEST_F(SelectionEditsTest, ALongConversionGoesInSlicesOfLinesAndAnAbortLeavesEverythingAsItWas)
{
    // Past the long-run size a selection is converted a slice of lines at a time: each conversion must
    // come out as it does in one pass, also where it reads the character before (a capital after a
    // quote that opens a line, a half-width kana joining its sound mark, tabs counted from the line's
    // start). An abort from the progress handler leaves text, undo list and modified flag alone.
    const String text = u"'quoted words\nab\tc\tend\n\n  x  y\n\u30B6 \uFF76\uFF9E\uFF8A\uFF9F\n\ttab  bed\n'x\nLast line";
    struct Case {
        const char* name;
        std::function<void()> command;
    } cases[] = {
        {"upper case", [&] { ConvertSelection(Store, ToUpperText); }},
        {"lower case", [&] { ConvertSelection(Store, ToLowerText); }},
        {"capitals", [&] { ConvertSelection(Store, CapitalizeText); }},
        {"full width", [&] { ConvertSelection(Store, ToFullWidthText); }},
        {"half width", [&] { ConvertSelection(Store, ToHalfWidthText); }},
        {"untabify", [&] { ConvertTabsInSelection(Store, true); }},
        {"tabify", [&] { ConvertTabsInSelection(Store, false); }},
    };
    const auto size = static_cast<int32_t>(text.size());
    Store.SetTabWidth(4);
    // Progress depends on elapsed time, so the clock is replaced for a text this short to produce
    // reports.
    Store.TickCount = SlowTicks;
    for (const Case& c : cases) {
        // 1 << 23 is 8388608 units, far above the length of this text, so the first run takes the
        // single-pass path and serves as the reference for the sliced one.
        Store.SetLongRunUnits(1 << 23);
        Load(text);
        Select(0, size);
        Run(c.command);
        const String onePass = Text();
        const auto onePassSelection = MainSelection();

        Store.SetLongRunUnits(4); // slices of one line each
        int reports = 0;
        // The comparison adds one for reports of kind 3 and zero for others, so other progress,
        // for instance during Load, does not raise the count.
        Store.OnProgress = [&](TNotePadStrings&, uint8_t kind, int32_t, int32_t) { reports += kind == 3; };
        Load(text);
        Select(0, size);
        Run(c.command);
        EXPECT_EQ(Text(), onePass) << c.name;
        EXPECT_EQ(MainSelection(), onePassSelection) << c.name;
        // The text has eight lines, so seven reports show that the run really went line by line.
        EXPECT_GE(reports, 7) << c.name << ": one report per line";
        // The handler is removed before the undo below, so it is not called for work outside the
        // conversion.
        Store.OnProgress = nullptr;
        ExpectOneUndoGivesBack(text, c.name);

        Load(text);
        // The backward selection makes the check after the abort sensitive to direction: the pair
        // must come back as size and 0.
        Select(size, 0);
        Store.OnProgress = [&](TNotePadStrings& s, uint8_t, int32_t index, int32_t) {
            // Reports with an index up to 20 let the run go on, so the abort is requested part way
            // through and not unconditionally at the first report.
            if (index > 20)
                s.Abort();
        };
        Run(c.command);
        EXPECT_EQ(Text(), text) << c.name << ": aborted";
        EXPECT_FALSE(Store.CanUndo()) << c.name << ": aborted";
        EXPECT_FALSE(Store.Modified()) << c.name << ": aborted";
        EXPECT_EQ(MainSelection(), std::make_pair(size, 0)) << c.name << ": aborted";
        // A handler left in place would also abort the next case's reference run.
        Store.OnProgress = nullptr;
    }
    Store.SetLongRunUnits(1 << 23);
}

TEST_F(SelectionEditsTest, SurroundGivesEachSelectionItsPairAndLeavesEmptyCursorsAlone)
{
    Load(u"ab cd ef");
    Selections({{0, 2}, {4, 4}, {6, 8}});
    Run([&] { SurroundSelection(Store, u'(', u')'); });
    EXPECT_EQ(Text(), u"(ab) cd (ef)");
    // The cursor at 4 moves by the two brackets before it, to 6. The last selection moves by the
    // same two plus its own opening bracket, from 6..8 to 9..11.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{1, 3}, {6, 6}, {9, 11}})) << "the text inside each pair stays selected";
    ExpectOneUndoGivesBack(u"ab cd ef", "surround");

    Load(u"x");
    Select(0, 0);
    // The same character serves as opening and closing mark here, and an empty selection still
    // gets neither.
    Run([&] { SurroundSelection(Store, u'"', u'"'); });
    EXPECT_EQ(Text(), u"x") << "an empty selection gets no pair";
}

TEST_F(SelectionEditsTest, ToggleCharacterCodeAtEveryCaret)
{
    Load(u"あ\nU+3042\n1F600\nhello\ncafe\n\\x{41}\n");
    // Each caret stands at the end of its line, so the toggle looks at what lies before it: a
    // character, a U+ code, bare hex digits, a letter that is no hex digit, a word made of hex
    // digits, and a braced code.
    Carets({1, 8, 14, 20, 25, 32});
    Run([&] { ToggleCharacterCodeAt(Store); });
    // In hello, the o is no hex digit and becomes its own code, while cafe reads as one four-digit
    // code. The braced form turns into U+0041, not into the letter A.
    EXPECT_EQ(Text(), u"U+3042\nあ\n\U0001F600\nhellU+006F\n\uCAFE\nU+0041\n");
    // Each caret ends after the text that replaced what stood before it.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{6, 6}, {8, 8}, {11, 11}, {22, 22}, {24, 24}, {31, 31}}));
    ExpectOneUndoGivesBack(u"あ\nU+3042\n1F600\nhello\ncafe\n\\x{41}\n", "toggle");
}

TEST_F(SelectionEditsTest, ToggleCharacterCodeRoundTrips)
{
    Load(u"\U0001F600");
    // The emoji is a surrogate pair, so offset 2 is behind the whole character and the toggle has
    // to read both units to get 1F600.
    Select(2, 2);
    Run([&] { ToggleCharacterCodeAt(Store); });
    EXPECT_EQ(Text(), u"U+1F600");
    // Runs from the caret that the first toggle left behind the new code, with no new selection,
    // and must bring the caret back to offset 2.
    Run([&] { ToggleCharacterCodeAt(Store); });
    EXPECT_EQ(Text(), u"\U0001F600");
    EXPECT_EQ(MainSelection(), std::make_pair(2, 2));
}

TEST_F(SelectionEditsTest, ToggleCharacterCodeRestoresASelectionAroundTheChange)
{
    // Pairs are anchor and caret. With 41 selected, the code becomes A and the range shrinks to
    // one unit; with the 1 alone selected, the 4 before it is not read and the 1 becomes its
    // six-unit code, ending at 3 + 6 = 9.
    const struct { const char* name; int32_t anchor, caret; String after; std::pair<int32_t, int32_t> selection; } cases[] = {
        {"forward selection: anchor at its start, caret after the new text", 2, 4, u"xyA", {2, 3}},
        {"backward selection: caret at its start", 4, 2, u"xyA", {3, 2}},
        {"a one-unit selection reads one unit only", 3, 4, u"xy4U+0031", {3, 9}},
    };
    for (const auto& c : cases) {
        Load(u"xy41");
        Select(c.anchor, c.caret);
        Run([&] { ToggleCharacterCodeAt(Store); });
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(MainSelection(), c.selection) << c.name;
    }
}

TEST_F(SelectionEditsTest, ToggleCharacterCodeLeavesTheCodeOfZeroAndTheLineStartAlone)
{
    Load(u"U+0000\nab");
    // Offset 6 is behind the code of zero, which would turn into a null character. Offset 7 is the
    // start of the second line, where the toggle must not reach back over the line break.
    Carets({6, 7});
    Run([&] { ToggleCharacterCodeAt(Store); });
    EXPECT_EQ(Text(), u"U+0000\nab");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{6, 6}, {7, 7}}));
}

TEST_F(SelectionEditsTest, TabifyWidensToWholeLinesAndSkipsEmptyCursors)
{
    Store.SetTabWidth(4);
    Load(u"        a\nあ  b\n    c\n    d");
    Select(2, 16); // inside the first line to column 0 of the third
    Run([&] { ConvertTabsInSelection(Store, false); });
    // The wide kana fills columns 0 and 1, so the two spaces after it reach the stop at column 4
    // and become one tab. The fourth line lies outside the selection and keeps its spaces.
    EXPECT_EQ(Text(), u"\t\ta\nあ\tb\n\tc\n    d") << "a selection ending at column 0 takes that line too";
    // The start moves from 2 back to 0 because whole lines are converted. The end is the length of
    // the new block: 3 + 1 + 3 + 1 + 2 = 10.
    EXPECT_EQ(MainSelection(), std::make_pair(0, 10)) << "the converted block is selected";

    Load(u"    a\n    b");
    Carets({1, 7});
    Run([&] { ConvertTabsInSelection(Store, false); });
    EXPECT_EQ(Text(), u"    a\n    b") << "cursors without selection do nothing";

    Load(u"\ta\n\tb\n\tc");
    // The ranges cover just the tab of the first and of the third line, so the tab of the middle
    // line has to survive.
    Selections({{0, 1}, {6, 7}});
    Run([&] { ConvertTabsInSelection(Store, true); });
    EXPECT_EQ(Text(), u"    a\n\tb\n    c");
    ExpectOneUndoGivesBack(u"\ta\n\tb\n\tc", "untabify");
}

TEST_F(SelectionEditsTest, ReshapingJoinsAndBreaksLinesAsTheCommandsSay)
{
    struct Case {
        const char* name;
        TReshape kind;
        String text;
        int32_t wrap; // columns, 0 none
        int32_t anchor, caret;
        String after;
        // Expected anchor and caret after the command, in offsets of the new text.
        std::pair<int32_t, int32_t> selection;
    };
    const String three = u"one\ntwo\nthree\nfour";
    // For the wrapped text of 20 units, inserting breaks adds two units and gives 22, while
    // splitting also drops the blank before each break and stays at 20. With 2..9 selected, the
    // single break at the row's end moves the caret to 10.
    const Case cases[] = {
        {"join three lines up to column 0 of the fourth", TReshape::JoinLines, three, 0, 0, 14, u"one two three four", {0, 14}},
        {"join strips trailing blanks but the last piece keeps its own", TReshape::JoinLines, u"a  \nb \nc  ", 0, 0, 11,
         u"a b c  ", {0, 7}},
        {"an empty line between keeps paragraphs apart", TReshape::JoinLines, u"a\n\nb", 0, 0, 4, u"a\n\nb", {0, 4}},
        {"two paragraphs joined apart", TReshape::JoinLines, u"a\nb\n\nc\nd", 0, 0, 8, u"a b\n\nc d", {0, 8}},
        {"a selection ending at the start of an empty line leaves it", TReshape::JoinLines, u"a\nb\n", 0, 0, 4,
         u"a b\n", {0, 4}},
        {"remove line breaks without blanks", TReshape::RemoveNewLines, u"ab \ncd\nef", 0, 0, 9, u"ab cdef", {0, 7}},
        {"remove keeps an empty line", TReshape::RemoveNewLines, u"a\n\nb", 0, 0, 4, u"a\n\nb", {0, 4}},
        {"one row: nothing to join", TReshape::JoinLines, u"abc", 0, 0, 2, u"abc", {0, 2}},
        // Ten columns: the rows are "abcdefgh ", "ijklmnop " and "qr".
        {"a wrapped line broken at every wrap", TReshape::InsertNewLines, u"abcdefgh ijklmnop qr", 10, 0, 20,
         u"abcdefgh \nijklmnop \nqr", {0, 22}},
        {"split also strips the blanks before each break", TReshape::SplitLines, u"abcdefgh ijklmnop qr", 10, 0, 20,
         u"abcdefgh\nijklmnop\nqr", {0, 20}},
        {"a soft wrap at the selection's end becomes a break", TReshape::InsertNewLines, u"abcdefgh ijklmnop qr", 10,
         2, 9, u"abcdefgh \nijklmnop qr", {2, 10}},
        {"remove leaves a wrapped line alone", TReshape::RemoveNewLines, u"abcdefgh ijklmnop qr", 10, 0, 20,
         u"abcdefgh ijklmnop qr", {0, 20}},
        {"inside one row, short of its end", TReshape::InsertNewLines, u"abcdef", 0, 1, 3, u"abcdef", {1, 3}},
    };
    for (const Case& c : cases) {
        // A case without a wrap width gets 8000 columns, far wider than these texts, so its rows
        // are the same as its lines. The width has to be in place before the rows are read.
        Store.SetWrapColumn(c.wrap ? c.wrap : 8000);
        Load(c.text);
        Select(c.anchor, c.caret);
        Run([&] {
            // ReshapeSelection does not write the text itself here: it hands over the new text,
            // its offset and the number of units to replace, and the callback decides how they
            // reach the store.
            ReshapeSelection(Store, c.kind, [&](const String& t, int32_t at, int32_t n) { Store.Replace(t, at, n); });
        });
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(MainSelection(), c.selection) << c.name;
        // A case that leaves its text as it was has no edit to undo and redo.
        if (c.after == c.text)
            continue;
        // Redo selected nothing: the step recorded the caret its replace left at the text's end.
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name;
        Store.Redo();
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(MainSelection(), c.selection) << c.name << ", after redo";
    }
    Store.SetWrapColumn(8000);
}

TEST_F(SelectionEditsTest, BreakingAWholeTextBuildsItsResultInOneBlock)
{
    // Growing the result step by step copied a text of 100 MB over and over; it takes one block, and
    // the result is still every row with its break.
    String text;
    for (int i = 0; i < 2000; ++i)
        text += u"abcdefgh ijklmnop qr ";
    // With ten columns, the repeated words wrap into a great many rows, so a result that grew row
    // by row would need repeated allocations.
    Store.SetWrapColumn(10);
    for (const TReshape kind : {TReshape::InsertNewLines, TReshape::SplitLines}) {
        Load(text);
        Select(0, static_cast<int32_t>(text.size()));
        std::optional<String> result;
        long blocks = 0;
        {
            // The counter lives in its own block and is read right after the call, so loading,
            // selecting and the checks do not add to the count. The result is declared outside and
            // takes over the returned buffer by a move, without a block of its own.
            const THeapCounter heap;
            result = ReshapedText(Store, kind);
            blocks = heap.Blocks();
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(blocks, 1);
        // ReshapedText only builds the text and leaves the store alone, so GetCount still gives
        // the wrapped rows: n rows need n - 1 breaks.
        EXPECT_EQ(std::count(result->begin(), result->end(), u'\n'), Store.GetCount() - 1);
    }
    Store.SetWrapColumn(8000);
}

TEST_F(SelectionEditsTest, ALongJoinGoesInSlicesOfLinesAndAnAbortLeavesEverythingAsItWas)
{
    // Past the long-run size the rows are joined a slice of lines at a time: the result and its
    // selection must be what one pass gives, whether rows are wrapped or not, with empty lines and
    // trailing blanks, and with a selection that starts or ends inside a line.
    const String text = u"one  \ntwo \n\nthree\nfour  \n  five\n\n\nsix seven  \nabcdefgh ijklmnop qr\nabcdefghijklmnop\nend";
    const auto size = static_cast<int32_t>(text.size());
    struct Case {
        const char* name;
        int32_t wrap; // columns, 0 none
        int32_t anchor, caret;
    };
    // In this text of 87 units, offset 32 is the start of an empty line, 50 lies in the line with
    // three words and size - 6 = 81 in the long unbroken one.
    const Case cases[] = {
        {"the whole text", 0, 0, size},
        {"the whole text wrapped", 10, 0, size},
        {"backward, inside the first and the last line", 0, size - 2, 2},
        {"wrapped, inside a wrapped line to inside another", 10, 50, size - 6},
        {"up to the start of an empty line", 0, 1, 32},
    };
    Store.TickCount = SlowTicks;
    for (const TReshape kind : {TReshape::JoinLines, TReshape::RemoveNewLines}) {
        const char* command = kind == TReshape::JoinLines ? "join" : "remove breaks";
        const auto reshape = [&] {
            Run([&] {
                // Both the single pass and the sliced run go through this same callback, so a
                // difference between them can only come from the reshaping.
                ReshapeSelection(Store, kind, [&](const String& t, int32_t at, int32_t n) { Store.Replace(t, at, n); });
            });
        };
        for (const Case& c : cases) {
            Store.SetWrapColumn(c.wrap ? c.wrap : 8000);
            // The high limit forces the single pass, whose text and selection then serve as the
            // expected values.
            Store.SetLongRunUnits(1 << 23);
            Load(text);
            Select(c.anchor, c.caret);
            reshape();
            const String onePass = Text();
            const auto onePassSelection = MainSelection();
            // If a case changed nothing, the comparison after the abort would hold without any
            // abort, so such a case stops the test.
            ASSERT_NE(onePass, text) << command << ", " << c.name << ": the case changes the text";

            Store.SetLongRunUnits(4); // slices of one line each
            int reports = 0;
            Store.OnProgress = [&](TNotePadStrings&, uint8_t pass, int32_t, int32_t) { reports += pass == 3; };
            Load(text);
            Select(c.anchor, c.caret);
            reshape();
            // The handler holds the case's local counter by reference and is removed before the
            // undo check.
            Store.OnProgress = nullptr;
            EXPECT_EQ(Text(), onePass) << command << ", " << c.name;
            EXPECT_EQ(MainSelection(), onePassSelection) << command << ", " << c.name;
            // The range from 50 to 81 touches just two lines, which sets the bound that all cases
            // can meet.
            EXPECT_GE(reports, 2) << command << ", " << c.name << ": one report per line";
            ExpectOneUndoGivesBack(text, c.name);

            Load(text);
            Select(c.anchor, c.caret);
            // Aborts at the first report, before the joined text may reach the store.
            Store.OnProgress = [&](TNotePadStrings& s, uint8_t, int32_t, int32_t) { s.Abort(); };
            reshape();
            Store.OnProgress = nullptr;
            EXPECT_EQ(Text(), text) << command << ", " << c.name << ": aborted";
            EXPECT_FALSE(Store.CanUndo()) << command << ", " << c.name << ": aborted";
            EXPECT_FALSE(Store.Modified()) << command << ", " << c.name << ": aborted";
            // The pair is compared with anchor and caret as selected, so the backward case must
            // also keep its direction.
            EXPECT_EQ(MainSelection(), std::make_pair(c.anchor, c.caret)) << command << ", " << c.name << ": aborted";
        }
    }
    Store.SetLongRunUnits(1 << 23);
    Store.SetWrapColumn(8000);
}

TEST_F(SelectionEditsTest, TheCodeToggleAndReshapingReadOnlyNearTheirRows)
{
    // A text of many rows whose gap stands before its last unit (after an edit there, as after
    // typing): the commands at its first row, in its middle and at its end give what they give on a
    // short text, and reading never moves the gap further down than a little before their rows.
    String filler;
    // Four units per row make 8000 units, which puts the rows under test far from the gap at the
    // end of the text.
    for (int i = 0; i < 2000; ++i)
        filler += u"abc\n";
    const auto fill = static_cast<int32_t>(filler.size());
    struct Case {
        const char* name;
        String text;
        int32_t rowStart; // where the command's row starts
        bool gapBehind;   // false: the edit's re-wrap leaves the gap on the rows read
    };
    const Case cases[] = {
        {"first row", u"x U+3042 y\n" + filler + filler, 0, true},
        {"middle row", filler + u"x U+3042 y\n" + filler, fill, true},
        {"next to the last row, the gap between the two", filler + filler + u"x U+3042 y\nend", 2 * fill, false},
        {"just past the read-behind from the text's start", String(1030, u'-') + u"\nx U+3042 y\n" + filler, 1031,
         true},
    };
    for (const Case& c : cases) {
        const int32_t end = c.rowStart + 8; // behind "x U+3042"
        Load(c.text);
        // Replacing the last unit is an edit at the end of the text, which brings the gap there
        // before the command runs.
        Replace(Store.GetTextLength() - 1, Store.GetTextLength() - 1, u"!");
        Select(end, end);
        Run([&] { ToggleCharacterCodeAt(Store); });
        // The six units of the code became one, so the row is now five units long: x, blank, kana,
        // blank, y.
        EXPECT_EQ(Store.TextBuffer().Copy(c.rowStart, 5), u"x あ y") << c.name;

        // Reading the rows of a selection to reshape them changes nothing.
        Load(c.text);
        // The toggle has changed the text and moved the gap, so both are set up again before the
        // reading test.
        Replace(Store.GetTextLength() - 1, Store.GetTextLength() - 1, u"!");
        if (c.gapBehind) {
            ASSERT_GT(Store.TextBuffer().GapStart(), c.rowStart + 14) << c.name << ": the gap stands behind the rows";
        }
        // The row has ten units and a break, so the next row starts at 11. The selection runs from
        // the U of the code to three units into that next row.
        Select(c.rowStart + 2, c.rowStart + 14);
        const auto joined = ReshapedText(Store, TReshape::JoinLines);
        ASSERT_TRUE(joined) << c.name;
        // The expected text is copied from the buffer and not written out, because in the case
        // with the last row the edit has turned end into en!.
        EXPECT_EQ(*joined, Store.TextBuffer().Copy(c.rowStart + 2, 8) + u" " +
                               Store.TextBuffer().Copy(c.rowStart + 11, 3)) << c.name;
        // The gap may move down to serve the read, but by no more than TextLookBehind units before
        // the row. Going further would mean shifting much of a long text for one row.
        EXPECT_GE(Store.TextBuffer().GapStart(), c.rowStart - TNotePadStrings::TextLookBehind) << c.name;

        // A code toggle at the start of a line changes nothing either.
        Select(c.rowStart, c.rowStart);
        Run([&] { ToggleCharacterCodeAt(Store); });
        // All ten units are compared, so this catches both a toggle that reads over the line break
        // and one that takes the x behind the caret.
        EXPECT_EQ(Store.TextBuffer().Copy(c.rowStart, 10), u"x U+3042 y") << c.name;
        EXPECT_GE(Store.TextBuffer().GapStart(), c.rowStart - TNotePadStrings::TextLookBehind) << c.name;
    }
}

TEST_F(SelectionEditsTest, JoiningTwoSelectionsIsOneUndoStep)
{
    Load(u"a\nb\n\nc\nd");
    Selections({{0, 3}, {5, 8}});
    Run([&] { ReshapeSelection(Store, TReshape::JoinLines, [&](const String& t, int32_t at, int32_t n) {
        Store.Replace(t, at, n);
    }); });
    EXPECT_EQ(Text(), u"a b\n\nc d");
    // Each join puts one blank in the place of one break, so lengths stay equal and both ranges
    // keep their offsets.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 3}, {5, 8}}));
    ExpectOneUndoGivesBack(u"a\nb\n\nc\nd", "join");
}

TEST_F(SelectionEditsTest, TabTypesSpacesToTheNextStopAtEveryCursor)
{
    Store.SetTabWidth(4);
    Store.FInsertSpaces = true;
    Load(u"ab\nあa\nabcd\n");
    Carets({2, 5, 10});
    // With stops every four columns, ab stands at column 2 and gets two spaces, the wide kana with
    // a at column 3 gets one, and abcd at column 4 gets a full four.
    Run([&] { TypeTab(Store, false, false); });
    EXPECT_EQ(Text(), u"ab  \nあa \nabcd    \n");
    // Each caret moves by its own spaces and those typed above it: 2 + 2 = 4, 5 + 3 = 8 and 10 + 7
    // = 17.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{4, 4}, {8, 8}, {17, 17}}));
    ExpectOneUndoGivesBack(u"ab\nあa\nabcd\n", "tab");

    Store.FInsertSpaces = false;
    Load(u"abc");
    Select(1, 2);
    Run([&] { TypeTab(Store, false, false); });
    EXPECT_EQ(Text(), u"a\tc") << "a selection inside a line is replaced by the tab";
}

TEST_F(SelectionEditsTest, TabIndentsSpannedLinesAndShiftTabUnindents)
{
    Store.SetTabWidth(4);
    Load(u"a\nb\nc");
    // The range ends behind the b, so two lines are spanned and indented while the c stays. Tab
    // does not replace a selection that crosses a line break.
    Select(0, 3);
    Run([&] { TypeTab(Store, false, false); });
    EXPECT_EQ(Text(), u"\ta\n\tb\nc");
    // The line has two leading blanks, fewer than the tab width of four, and Shift+Tab takes just
    // those. The selected blank between x and y is not touched.
    Load(u"  x y");
    Select(3, 4);
    Run([&] { TypeTab(Store, true, false); });
    EXPECT_EQ(Text(), u"x y") << "Shift+Tab with a selection on one line unindents it";
}

TEST_F(SelectionEditsTest, OverwriteTabNeverTakesOneCharacterTooMany)
{
    Store.SetTabWidth(4);
    // The selection case guards against deleting twice: once the range is gone, the character
    // behind it must not be overwritten as well. At a line end there is no character to take, so
    // the break stays.
    const struct { const char* name; String text; int32_t anchor, caret; String after; } cases[] = {
        {"an empty caret replaces the next character", u"axb", 1, 1, u"a\tb"},
        {"at a line end the two lines stay apart", u"ab\ncd", 2, 2, u"ab\t\ncd"},
        {"at the end of the text", u"ab", 2, 2, u"ab\t"},
        {"a selection is replaced, the character after it stays", u"abcd", 1, 3, u"a\td"},
        {"a surrogate pair is replaced whole", u"a\U0001F600b", 1, 1, u"a\tb"},
    };
    for (const auto& c : cases) {
        Load(c.text);
        Select(c.anchor, c.caret);
        Run([&] { TypeTab(Store, false, true); });
        EXPECT_EQ(Text(), c.after) << c.name;
    }
    Load(u"ab\ncd\nef");
    // Two carets stand at line ends and the third before the e. The first two insert a tab, the
    // last one replaces its letter, and all of it is one undo step.
    Carets({2, 5, 6});
    Run([&] { TypeTab(Store, false, true); });
    EXPECT_EQ(Text(), u"ab\t\ncd\t\n\tf") << "every cursor";
    ExpectOneUndoGivesBack(u"ab\ncd\nef", "overwrite tab");
}

} // namespace
