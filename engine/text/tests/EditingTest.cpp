// The editing operations: replacing ranges and the selection, box insertion, drag and drop of
// selections and boxes, indenting, and the replacements that keep marks or bookmarks.
#include "engine/text/tests/StoreTestSupport.h"

namespace {

class EditingTest : public testing::Test, protected EditFixture {};

TEST_F(EditingTest, ReplaceConvertsLineBreaksAndUndoRedoPlaceTheCaret)
{
    Load(u"xy");
    Select(0, 1); // the user's selection, not the replaced range
    Store.Replace(u"a\r\nb\rc", 1, 0);
    EXPECT_EQ(Text(), u"xa\nb\ncy");
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Store.PeekUndo().NewText, u"a\nb\nc") << "five characters, no CR reaches the buffer";
    EXPECT_EQ(Store.PeekUndo().Kind, 1);
    EXPECT_EQ(MainSelection(), std::make_pair(6, 6)) << "anchor and caret after the inserted text";

    Store.Undo();
    EXPECT_EQ(Text(), u"xy");
    EXPECT_EQ(MainSelection(), std::make_pair(0, 1)) << "undo gives back the user's selection";
    Store.Redo();
    EXPECT_EQ(Text(), u"xa\nb\ncy");
    EXPECT_EQ(MainSelection(), std::make_pair(6, 6)) << "redo leaves the caret after the c";
}

TEST_F(EditingTest, ReplaceWidensTheRangeOverWhatFollowsItsEnd)
{
    const struct { const char* name; String text; int32_t offset, length; String result, removed; } cases[] = {
        {"a combining mark after the end goes too", u"ae\u0301b", 1, 1, u"aXb", u"e\u0301"},
        {"never ends inside a surrogate pair", u"a\U0001F600b", 1, 1, u"aXb", u"\U0001F600"},
        {"a plain end stays", u"abcd", 1, 2, u"aXd", u"bc"},
        {"out-of-range offsets are clamped", u"abc", 2, 100, u"abX", u"c"},
    };
    for (const auto& c : cases) {
        Load(c.text);
        Store.Replace(u"X", c.offset, c.length);
        EXPECT_EQ(Text(), c.result) << c.name;
        EXPECT_EQ(Store.PeekUndo().OldText, c.removed) << c.name;
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name;
    }
}

TEST_F(EditingTest, ReplaceUnderABoxFlagStillRecordsTheStreamText)
{
    Load(u"abc\ndef\nghi");
    SelectBox({1, 0}, {2, 2});
    Store.Replace(u"X", 2, 4); // "c\nde"
    EXPECT_EQ(Text(), u"abXf\nghi");
    EXPECT_EQ(Store.PeekUndo().OldText, u"c\nde") << "the range went as a stream; so must its record";
    Store.Undo();
    EXPECT_EQ(Text(), u"abc\ndef\nghi");
}

TEST_F(EditingTest, SetSelTextOfNothingOverNothingStillRecordsAStep)
{
    Load(u"abc");
    Select(1, 1);
    Store.SetSelText(String());
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_TRUE(Store.PeekUndo().OldText.empty());
    EXPECT_TRUE(Store.PeekUndo().NewText.empty());
    EXPECT_EQ(Text(), u"abc");
}

TEST_F(EditingTest, BoxEditRecordsHoldTheTextFromTheBoxToTheEnd)
{
    Load(u"abc\ndef\nghi\njkl");
    SelectBox({1, 1}, {2, 2});
    Store.SetSelText(String());
    EXPECT_EQ(Text(), u"abc\ndf\ngi\njkl");
    EXPECT_FALSE(Store.FBoxMode);
    const TUndoData r = Store.PeekUndo();
    EXPECT_EQ(r.Kind, 2);
    EXPECT_EQ(r.Offset, 4) << "the offset of the box's first display line";
    EXPECT_EQ(r.OldText, u"def\nghi\njkl");
    EXPECT_EQ(r.NewText, u"df\ngi\njkl");

    Store.Undo();
    EXPECT_EQ(Text(), u"abc\ndef\nghi\njkl");
    EXPECT_TRUE(Store.FBoxMode) << "the box comes back";
    EXPECT_EQ(Store.GetAnchorPoint(), (TPoint{1, 1}));
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{2, 2}));
}

TEST_F(EditingTest, ABoxReplacedByALineBreakKeepsTheMarksOfTheLinesBelow)
{
    // Enter in a one-line box: the box's record replays without renumbering, so it must say where the
    // change counters of the lines below went.
    Load(u"a\nbc\nd");
    Store.Replace(u"x", 5, 0); // line 2
    SelectBox({1, 1}, {2, 1});
    Store.ReplaceSelections(u"\n", false);
    EXPECT_EQ(Text(), u"a\nb\n\nxd");
    EXPECT_EQ(Store.ChangedLines().Get(3), 2);
    Store.Undo();
    EXPECT_EQ(Text(), u"a\nbc\nxd");
    EXPECT_EQ(Store.ChangedLines().Get(2), 2) << "line 2's mark moved back with it";
    EXPECT_EQ(Store.ChangedLines().Get(3), 0);
    Store.Redo();
    EXPECT_EQ(Store.ChangedLines().Get(2), 2);
    EXPECT_EQ(Store.ChangedLines().Get(3), 2);
}

TEST_F(EditingTest, DeletingABoxPastShortLinesLeavesNoStreamSelection)
{
    Load(u"ab\ncd\nef");
    SelectBox({5, 0}, {6, 2});
    Store.SetSelText(String());
    EXPECT_EQ(Text(), u"ab\ncd\nef");
    EXPECT_FALSE(Store.FBoxMode);
    EXPECT_EQ(Store.GetAnchorOffset(), Store.GetCaretOffset()) << "typing next must not replace two line breaks";
}

TEST_F(EditingTest, InsertBoxTextPadsShortLinesAndAppendsMissingOnes)
{
    const struct { const char* name; TPoint caret; String result; int32_t recordOffset; } cases[] = {
        {"at column 4: the short line is padded", {4, 0}, u"abcd12ef\nab  34\nabcd56ef", 0},
        {"from the last line: two lines are appended", {2, 2}, u"abcdef\nab\nab12cdef\n  34\n  56", 10},
    };
    for (const auto& c : cases) {
        Load(u"abcdef\nab\nabcdef");
        Store.FBoxMode = false;
        Store.SetAnchorPoint(c.caret);
        Store.SetCaretPoint(c.caret);
        Store.InsertBoxText(u"12\r\n34\n56");
        EXPECT_EQ(Text(), c.result) << c.name;
        ASSERT_EQ(UndoCount(), 1u) << c.name;
        EXPECT_EQ(Store.PeekUndo().Kind, 2) << c.name;
        EXPECT_EQ(Store.PeekUndo().Offset, c.recordOffset) << c.name;
        EXPECT_TRUE(Store.IsUnsavedChange(c.caret.Y + 1)) << c.name << ": edited lines are marked";
        Store.Undo();
        EXPECT_EQ(Text(), u"abcdef\nab\nabcdef") << c.name;
        EXPECT_FALSE(Store.IsUnsavedChange(c.caret.Y + 1)) << c.name << ": undo takes the marks back";
        Store.Redo();
        EXPECT_EQ(Text(), c.result) << c.name;
    }
}

TEST_F(EditingTest, MoveSelectionDropsTheTextElsewhereAsOneUndoStep)
{
    const struct {
        const char* name;
        String text;
        int32_t anchor, caret;
        TPoint drop;
        String result;
        std::pair<int32_t, int32_t> selection;
    } cases[] = {
        {"forward to the line's end", u"hello world", 0, 5, {11, 0}, u" worldhello", {6, 11}},
        {"backward to the start", u"abc def", 7, 4, {0, 0}, u"defabc ", {0, 3}},
        {"onto a shorter line: at its end", u"hello\nab\nxyz", 0, 5, {10, 1}, u"\nabhello\nxyz", {3, 8}},
        {"onto the first character offset: nothing", u"hello world", 0, 5, {0, 0}, u"hello world", {0, 5}},
        {"onto the last character offset: nothing", u"hello world", 0, 5, {5, 0}, u"hello world", {0, 5}},
        {"inside the selection: nothing", u"hello world", 0, 5, {2, 0}, u"hello world", {0, 5}},
    };
    for (const auto& c : cases) {
        Load(c.text);
        Select(c.anchor, c.caret);
        Store.MoveSelection(c.drop);
        EXPECT_EQ(Text(), c.result) << c.name;
        const auto [a, b] = MainSelection();
        EXPECT_EQ(std::make_pair(std::min(a, b), std::max(a, b)), c.selection) << c.name << ": the moved text is selected";
        if (c.result == c.text) {
            EXPECT_EQ(UndoCount(), 0u) << c.name;
            continue;
        }
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name << ": one undo takes back both halves";
        EXPECT_FALSE(Store.CanUndo()) << c.name;
        EXPECT_EQ(MainSelection(), std::make_pair(c.anchor, c.caret)) << c.name;
    }
}

TEST_F(EditingTest, MoveSelectionOfNothingDeletesNothing)
{
    Load(u"abc");
    Select(1, 1);
    Store.MoveSelection({3, 0});
    EXPECT_EQ(Text(), u"abc");
    EXPECT_FALSE(Store.CanUndo());
}

TEST_F(EditingTest, MoveBoxSelectionShiftsTheDropColumnByTheRemovedWidth)
{
    Load(u"abcd\nefgh\nijkl");
    SelectBox({1, 0}, {2, 1}); // "b" over "f"
    Store.MoveBoxSelection({3, 0});
    EXPECT_EQ(Text(), u"acbd\negfh\nijkl") << "dropped at column 3, which is column 2 once the box is gone";
    EXPECT_TRUE(Store.FBoxMode) << "the moved box stays selected as a box";
    EXPECT_EQ(Store.GetAnchorPoint(), (TPoint{2, 0}));
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{3, 1}));

    Store.Undo();
    EXPECT_EQ(Text(), u"abcd\nefgh\nijkl");
    EXPECT_FALSE(Store.CanUndo()) << "removal and insertion are one step";
    EXPECT_TRUE(Store.FBoxMode);
    EXPECT_EQ(Store.GetAnchorPoint(), (TPoint{1, 0}));
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{2, 1}));
}

TEST_F(EditingTest, IndentAndUnindentRules)
{
    const struct {
        const char* name;
        String text;
        int32_t anchor, caret;
        bool unindent, always, insertSpaces;
        bool result;
        String after;
        std::pair<int32_t, int32_t> selection;
    } cases[] = {
        {"plain Tab on part of one line does nothing", u"abc\ndef", 1, 2, false, false, false, false, u"abc\ndef", {1, 2}},
        {"plain Tab without a selection does nothing", u"abc", 1, 1, false, false, false, false, u"abc", {1, 1}},
        {"plain Tab on one whole display line", u"ab\ncd", 0, 2, false, false, false, true, u"\tab\ncd", {0, 3}},
        {"column 0 of line 2 to column 0 of line 5: lines 2 to 4, blank line left alone", u"a\nb\nc\nd\n\nf\ng", 4, 9,
         false, false, false, true, u"a\nb\n\tc\n\td\n\nf\ng", {4, 11}},
        {"a selection inside two lines takes them whole with their final LF", u"a\nbcd\nefg\nh", 3, 8, false, false,
         false, true, u"a\n\tbcd\n\tefg\nh", {2, 12}},
        {"indent with spaces", u"x", 1, 1, false, true, true, true, u"    x", {5, 5}},
        {"unindent six spaces removes a tab width of them", u"      x", 7, 7, true, false, false, true, u"  x", {3, 3}},
        {"unindent space then TAB removes the space only", u" \tx", 3, 3, true, false, false, true, u"\tx", {2, 2}},
        {"unindent a TAB", u"\t\tx", 3, 3, true, false, false, true, u"\tx", {2, 2}},
        {"unindent with nothing to remove keeps the caret", u"abc", 2, 2, true, false, false, true, u"abc", {2, 2}},
        {"unindent never moves the caret before the line", u"    x", 2, 2, true, false, false, true, u"x", {0, 0}},
    };
    for (const auto& c : cases) {
        Load(c.text);
        Store.FInsertSpaces = c.insertSpaces;
        Select(c.anchor, c.caret);
        EXPECT_EQ(Store.Indent(c.unindent, c.always), c.result) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        const auto [a, b] = MainSelection();
        EXPECT_EQ(std::make_pair(std::min(a, b), std::max(a, b)), c.selection) << c.name;
        if (c.after != c.text) {
            EXPECT_EQ(UndoCount(), 1u) << c.name;
            Store.Undo();
            EXPECT_EQ(Text(), c.text) << c.name;
        } else {
            EXPECT_EQ(UndoCount(), 0u) << c.name << ": nothing recorded";
        }
    }
}

TEST_F(EditingTest, IndentKeepsEveryBookmarkThroughUndoAndRedo)
{
    const struct { const char* name; int32_t anchor, caret; bool unindent; std::vector<int32_t> marks; } cases[] = {
        {"a block of line 0 alone", 0, 3, false, {0}},
        {"line 0 and a line below the block", 0, 3, false, {0, 3}},
        // Deleting a block up to column 0 of the next line moves that line's bookmark onto the block's
        // first line; the block's re-insertion does not move it back.
        {"the line the selection ends on at column 0", 0, 3, false, {1}},
        {"the line a block ends in", 3, 7, false, {2}},
        {"every line of a block in the middle", 3, 7, false, {1, 2, 3}},
        {"empty selection, unindent on line 0", 1, 1, true, {0, 2}},
    };
    for (const auto& c : cases) {
        Load(u"\ta\n\tb\nc\nd");
        for (int32_t line : c.marks)
            Store.SetBookmark(line);
        Select(c.anchor, c.caret);
        ASSERT_TRUE(Store.Indent(c.unindent, c.unindent)) << c.name;
        EXPECT_EQ(Store.GetMarkedLines(), c.marks) << c.name;
        Store.Undo();
        EXPECT_EQ(Store.GetMarkedLines(), c.marks) << c.name << " after undo";
        Store.Redo();
        EXPECT_EQ(Store.GetMarkedLines(), c.marks) << c.name << " after redo";
    }
}

TEST_F(EditingTest, IndentOfABlockMarksOnlyTheLinesItChanged)
{
    // A block's result goes into the store as one step that raises the counters of the lines whose
    // indent changed: a blank line indented, or a line without indent unindented, stays unchanged.
    const struct {
        const char* name;
        String text;
        bool unindent;
        String after;
        std::vector<int32_t> changed, unchanged;
    } cases[] = {
        {"indent leaves the blank line", u"a\n\nb\nc", false, u"\ta\n\n\tb\n\tc", {0, 2, 3}, {1}},
        {"unindent leaves the line without indent", u"\ta\nb\n    c\n\td", true, u"a\nb\nc\nd", {0, 2, 3}, {1}},
    };
    for (const auto& c : cases) {
        Load(c.text);
        Store.SetBookmark(1);
        Store.SetBookmark(3);
        Select(static_cast<int32_t>(c.text.size()), 0); // a backward selection over every line
        ASSERT_TRUE(Store.Indent(c.unindent, true)) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        EXPECT_EQ(MainSelection(), std::make_pair(0, static_cast<int32_t>(c.after.size()))) << c.name;
        for (int32_t line : c.changed)
            EXPECT_TRUE(Store.IsUnsavedChange(line)) << c.name << ": line " << line;
        for (int32_t line : c.unchanged)
            EXPECT_FALSE(Store.IsUnsavedChange(line)) << c.name << ": line " << line;
        EXPECT_EQ(Store.GetMarkedLines(), (std::vector<int32_t>{1, 3})) << c.name;
        ASSERT_EQ(UndoCount(), 1u) << c.name;
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name;
        for (int32_t line = 0; line < 4; ++line)
            EXPECT_FALSE(Store.IsUnsavedChange(line)) << c.name << ": line " << line << " after the undo";
        EXPECT_EQ(Store.GetMarkedLines(), (std::vector<int32_t>{1, 3})) << c.name << " after the undo";
        Store.Redo();
        EXPECT_EQ(Text(), c.after) << c.name << " after the redo";
        EXPECT_FALSE(Store.IsUnsavedChange(c.unchanged.front())) << c.name << " after the redo";
    }
}

TEST_F(EditingTest, ALongIndentGoesInSlicesWithProgressAndAnAbortLeavesEverythingAsItWas)
{
    // A range past the long-run size is read a slice of lines at a time, the progress handler called
    // between slices: the result is the one pass's, and an abort from the handler leaves the text,
    // the selection, the undo list and the modified flag untouched (and still counts as done, so
    // that the Tab key types no tab).
    const struct {
        const char* name;
        String text;
        bool unindent;
    } cases[] = {
        {"indent over blank lines", u"alpha\n\nbeta\n  gamma\ndelta", false},
        {"unindent of tabs and spaces", u"\talpha\n    beta\n\n  gamma\ndelta\n\t\tz", true},
    };
    for (const auto& c : cases) {
        const auto size = static_cast<int32_t>(c.text.size());
        Load(c.text);
        Select(0, size);
        ASSERT_TRUE(Store.Indent(c.unindent, true)) << c.name;
        const String onePass = Text();

        Store.SetLongRunUnits(4); // slices of one line each
        Store.TickCount = SlowTicks;
        std::vector<std::pair<int32_t, int32_t>> reports;
        Store.OnBeginProgress = [&](TNotePadStrings&, uint8_t kind) { EXPECT_EQ(kind, 3) << c.name; };
        Store.OnProgress = [&](TNotePadStrings&, uint8_t kind, int32_t index, int32_t count) {
            EXPECT_EQ(kind, 3) << c.name;
            reports.emplace_back(index, count);
        };
        Load(c.text);
        Select(size, 0);
        ASSERT_TRUE(Store.Indent(c.unindent, true)) << c.name;
        EXPECT_EQ(Text(), onePass) << c.name;
        EXPECT_EQ(UndoCount(), 1u) << c.name;
        ASSERT_GE(reports.size(), 3u) << c.name << ": one report per line";
        EXPECT_EQ(reports.back(), std::make_pair(size, size)) << c.name;
        Store.OnBeginProgress = nullptr; // an undo of this size reports a run of its own
        Store.OnProgress = nullptr;
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name << " after the undo";

        Load(u"first\n");
        Store.Replace(u"x", 0, 0); // an earlier step the abort must leave alone
        Store.ResetModified();
        const String before = Text() + c.text;
        Store.Replace(c.text, 7, 0);
        const size_t steps = UndoCount();
        Store.ResetModified();
        Select(static_cast<int32_t>(before.size()), 0);
        Store.OnProgress = [&](TNotePadStrings& s, uint8_t, int32_t index, int32_t) {
            if (index > 8)
                s.Abort();
        };
        EXPECT_TRUE(Store.Indent(c.unindent, true)) << c.name << ": an abort counts as done";
        EXPECT_EQ(Text(), before) << c.name << ": aborted";
        EXPECT_EQ(UndoCount(), steps) << c.name << ": aborted";
        EXPECT_FALSE(Store.Modified()) << c.name << ": aborted";
        EXPECT_EQ(MainSelection(), std::make_pair(static_cast<int32_t>(before.size()), 0)) << c.name << ": aborted";
        EXPECT_FALSE(Store.Aborted()) << c.name;

        Store.OnProgress = nullptr;
        Store.OnBeginProgress = nullptr;
        Store.SetLongRunUnits(1 << 23);
    }
}

TEST_F(EditingTest, ReplaceKeepBookmarksKeepsLineZerosBookmark)
{
    Load(u"abc\ndef\nghi");
    Store.SetBookmark(0);
    Select(0, 7);
    Store.ReplaceKeepBookmarks(u"ABC\nDEF", 0, 7);
    EXPECT_EQ(Text(), u"ABC\nDEF\nghi");
    EXPECT_EQ(Store.GetMarkedLines(), (std::vector<int32_t>{0}));
    // When the number of lines changes, bookmarks follow the edit as any replacement moves them.
    Select(0, 7);
    Store.ReplaceKeepBookmarks(u"X", 0, 7);
    EXPECT_EQ(Text(), u"X\nghi");
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{}) << "the bookmarked line went";
}

TEST_F(EditingTest, ReplaceKeepMarksTakesAGivenAwayTextWithItsBreaksConverted)
{
    // A replace-all's new text handed over (moved, as the editor's entry point passes it): CR LF and
    // lone CR become LF where the text lies, the record holds it as the buffer does, undo and redo
    // give both texts back.
    Load(u"one\ntwo\nthree\nfour");
    String text = u"TWO\r\nTH\rREE";
    Store.ReplaceKeepMarks(std::move(text), 4, 9, {1, 2}, {{3, 1}}, 2);
    EXPECT_EQ(Text(), u"one\nTWO\nTH\nREE\nfour");
    const TUndoData r = Store.PeekUndo();
    EXPECT_EQ(r.OldText, u"two\nthree");
    EXPECT_EQ(r.NewText, u"TWO\nTH\nREE");
    EXPECT_EQ(r.Offset, 4);
    EXPECT_EQ(r.NewCaretOffset, 14);
    Store.Undo();
    EXPECT_EQ(Text(), u"one\ntwo\nthree\nfour");
    Store.Redo();
    EXPECT_EQ(Text(), u"one\nTWO\nTH\nREE\nfour");
    ExpectConsistentLines(Store, "after redo");
}

TEST_F(EditingTest, ReplaceKeepMarksLaysOutWrappedRowsWithoutMovingTheGap)
{
    // A replace-all through a long wrapped line: its rows are laid out again where they lie in front
    // of the buffer's gap, which stays by the range's end, where the caret is, so the first key typed
    // there moves a row's worth of text. Moving the gap down to the first row laid out moved the whole
    // range. The rows are those of the same text opened afresh, with or without spaces in the line.
    const struct { const char* name; String longLine; } cases[] = {
        {"words", [] { String l; for (int i = 0; i < 80; ++i) l += i % 3 ? u"word " : u"cat "; return l; }()},
        {"wide characters without a space", String(300, u'\u732B') + u"cat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String text = u"one cat\ntwo\n" + c.longLine + u"\nlast cat here\nafter\n";
        const String from = u"cat", to = u"dog";
        const auto first = static_cast<int32_t>(text.find(from));
        const auto end = static_cast<int32_t>(text.rfind(from) + from.size());
        String replaced;
        for (size_t p = static_cast<size_t>(first), q; p < static_cast<size_t>(end); p = q + from.size()) {
            q = text.find(from, p);
            replaced += text.substr(p, q - p) + to;
        }
        const String result = text.substr(0, static_cast<size_t>(first)) + replaced + text.substr(static_cast<size_t>(end));
        Store.SetWrapColumn(20);
        Load(text);
        ASSERT_GT(Store.GetCount(), 20) << "the long line wraps";
        Store.ReplaceKeepMarks(replaced, first, end - first, {0, 2, 3}, {}, 2);
        EXPECT_EQ(Text(), result);
        // Down to the start of the row holding the range's end, which is read whole across the gap.
        const auto lastRow = static_cast<int32_t>(result.rfind(u'\n', first + replaced.size()) + 1);
        EXPECT_EQ(Store.TextBuffer().GapStart(), lastRow);
        ExpectConsistentLines(Store, c.name);
        FixedWidthMeasurer measurer;
        TNotePadStrings fresh(&measurer);
        fresh.SetWrapColumn(20);
        fresh.SetText(result);
        EXPECT_EQ(Shapes(Store), Shapes(fresh));
    }
}

TEST_F(EditingTest, ReplaceKeepMarksMovesCountersAndBookmarksBySegment)
{
    String text;
    for (int i = 0; i < 20; ++i)
        text.append(u"l").append(Utf8ToString(std::to_string(i))).append(i < 19 ? u"\n" : u"");
    const auto lineStart = [&](int32_t line) {
        int32_t offset = 0;
        for (int32_t l = 0; l < line; ++l)
            offset = static_cast<int32_t>(text.find(u'\n', static_cast<size_t>(offset))) + 1;
        return offset;
    };
    const struct {
        const char* name;
        std::vector<TPoint> moves;
        std::vector<int32_t> marked;      // lines with a counter of 2 and a bookmark before
        std::vector<int32_t> markedAfter; // where they are afterwards
    } cases[] = {
        {"one segment moving up", {{10, -2}}, {12, 15}, {10, 13}},
        {"lines before the first segment stay", {{10, -2}}, {3, 12}, {3, 10}},
        {"one segment moving down", {{4, 3}}, {4, 6}, {7, 9}},
        // A segment moving down followed by one moving up: walking in one direction alone would move
        // an entry onto one that has not moved yet.
        {"deltas of both signs", {{5, 1}, {12, -1}}, {5, 6, 12, 13}, {6, 7, 11, 12}},
    };
    for (const auto& c : cases) {
        Load(text);
        for (int32_t line : c.marked) {
            TNotePadStringsInspector::Changes(Store).Put(line, 3);
            Store.SetBookmark(line);
        }
        // The text change itself does not matter here: the caller's moves say where lines went.
        Store.ReplaceKeepMarks(u"L", lineStart(2), 1, {2}, c.moves, 1);
        EXPECT_EQ(Store.GetMarkedLines(), c.markedAfter) << c.name;
        for (int32_t line : c.markedAfter)
            EXPECT_EQ(Store.ChangedLines().Get(line), 3) << c.name << " line " << line;
        const TUndoData r = Store.PeekUndo();
        EXPECT_EQ(r.Kind, 1) << c.name << ": the kind the caller gave";
        EXPECT_EQ(r.ChangesRaised, (std::vector<int32_t>{2, 2})) << c.name << ": only the lines named as changed";
        EXPECT_TRUE(r.ChangesLowered.empty()) << c.name;
        EXPECT_EQ(r.OldBookmarks, c.marked) << c.name;
        EXPECT_EQ(r.NewBookmarks, c.markedAfter) << c.name;
    }
}

TEST_F(EditingTest, ReplaceNoUndoRecordsNothingAndMarksNothing)
{
    Load(u"abc\ndef\nghi");
    Store.SetBookmark(2);
    Store.ReplaceNoUndo(u"x\r\ny", 1, 1);
    EXPECT_EQ(Text(), u"ax\nyc\ndef\nghi");
    EXPECT_FALSE(Store.CanUndo());
    EXPECT_FALSE(Store.IsUnsavedChange(0));
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{2}) << "bookmarks are not renumbered";
}

} // namespace
