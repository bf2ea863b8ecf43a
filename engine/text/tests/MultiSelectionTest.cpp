// Multi-selection editing: one undo step per run over all selections, progress and abort, merging,
// boxes turned into selections, splitting into lines, and the selection history.
#include "engine/text/WorkArrays.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

class MultiSelectionTest : public testing::Test, protected EditFixture {};

TEST_F(MultiSelectionTest, TypingAtThreeCaretsIsOneStepThatUndoAndRedoReplay)
{
    Load(u"0123456789");
    Carets({2, 5, 9});
    Store.ReplaceSelections(u"x", false);
    EXPECT_EQ(Text(), u"01x234x5678x9");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{3, 3}, {7, 7}, {12, 12}}));
    EXPECT_EQ(MainSelection(), std::make_pair(12, 12)) << "the main caret stays on the newest selection";
    const auto& records = Store.UndoList().UndoRecords();
    ASSERT_EQ(records.size(), 4u) << "a header and one record per caret";
    for (const TUndoData& r : records)
        EXPECT_TRUE(r.Group != 0 && r.Group == records[0].Group);

    Store.Undo();
    EXPECT_EQ(Text(), u"0123456789");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{2, 2}, {5, 5}, {9, 9}}));
    EXPECT_FALSE(Store.CanUndo());
    Store.Redo();
    EXPECT_EQ(Text(), u"01x234x5678x9");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{3, 3}, {7, 7}, {12, 12}}));
}

// What an edit leaves that the tests compare: the text, the rows, the change counters and the marks.
struct BreakState {
    String Text;
    std::vector<LineShape> Rows;
    std::vector<uint16_t> Counters;
    std::vector<int32_t> Marks;
    friend bool operator==(const BreakState&, const BreakState&) = default;
};

BreakState BreakStateOf(const TNotePadStrings& s)
{
    BreakState state{s.GetBufferText(), Shapes(s), {}, s.GetMarkedLines()};
    for (int32_t i = 0; i < s.ChangedLines().GetCount(); ++i)
        state.Counters.push_back(s.ChangedLines().Get(i));
    while (!state.Counters.empty() && state.Counters.back() == 0)
        state.Counters.pop_back();
    return state;
}

// Line breaks put in at many carets at once, with the rows, the change counters and the marks of the
// lines below moved for all of them together, end as the same inserts made one caret at a time from
// the last one up (the same lines counted as changed); the undo gives back what was there before and
// the redo what the edit made, counters included.
TEST_F(MultiSelectionTest, LineBreaksAtManyCaretsEndAsInsertingThemOneAtATime)
{
    const String lines = u"alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\ntheta\niota\nkappa";
    const String longLines = u"a long first line that wraps\nshort\nanother long line that wraps too\nend";
    const struct {
        const char* name;
        String text;
        std::vector<int32_t> carets; // offsets in the text as loaded
        String insert;
        int32_t wrap;                        // 0: no wrapping
        std::vector<int32_t> changed, marked; // lines typed in and bookmarked before
    } cases[] = {
        {"carets on consecutive lines", lines, {0, 6, 11, 17}, u"\n", 0, {}, {}},
        {"several carets on one line", lines, {1, 3, 5, 12, 14}, u"\n", 0, {}, {}},
        {"counters and marks below every caret", lines, {6, 17, 23}, u"\n", 0, {1, 4, 6, 8, 9}, {0, 3, 5, 9}},
        {"counters and marks between the carets", lines, {0, 11, 40, 45}, u"\n", 0, {2, 3, 7, 9}, {1, 2, 8}},
        {"several lines inserted at each caret", lines, {2, 17, 30}, u"x\ny\n\nz", 0, {5, 9}, {4, 9}},
        {"CR+LF inserted", u"one\r\ntwo\r\nthree\r\nfour", {1, 6, 11}, u"\r\n", 0, {1, 3}, {2, 3}},
        {"wrapped rows", longLines, {3, 20, 30, 45, 64}, u"\n", 10, {1, 2, 3}, {2, 3}},
        {"the text's end", lines, {0, 55, 56}, u"\n", 0, {9}, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto setUp = [&c](TNotePadStrings& store) {
            store.SetWrapColumn(c.wrap > 0 ? c.wrap : MaxLineLength);
            store.SetText(c.text);
            store.ClearUndo();
            store.ClearChanges();
            store.ClearBookmarks();
            // A line's counter comes from its last character put in again over itself: the text and
            // so the carets' offsets stay.
            const String text = store.GetBufferText();
            for (int32_t line : c.changed) {
                const int32_t start = store.GetLogicalLineStart(line);
                const size_t lf = text.find(u'\n', static_cast<size_t>(start));
                const int32_t end = lf == String::npos ? static_cast<int32_t>(text.size()) : static_cast<int32_t>(lf);
                store.SetAnchorOffset(end - 1);
                store.SetCaretOffset(end);
                store.ReplaceSelections(text.substr(static_cast<size_t>(end - 1), 1), false);
            }
            for (int32_t line : c.marked)
                store.SetBookmark(line);
        };
        Store.ClearSelections();
        setUp(Store);
        const BreakState before = BreakStateOf(Store);
        Carets(c.carets);
        Store.ReplaceSelections(c.insert, false);
        ExpectConsistentLines(Store, c.name);
        const BreakState after = BreakStateOf(Store);

        FixedWidthMeasurer measurer;
        TNotePadStrings single(&measurer);
        setUp(single);
        for (auto caret = c.carets.rbegin(); caret != c.carets.rend(); ++caret) {
            single.SetAnchorOffset(*caret);
            single.SetCaretOffset(*caret);
            single.ReplaceSelections(c.insert, false);
        }
        EXPECT_EQ(after.Text, BreakStateOf(single).Text);
        EXPECT_EQ(after.Rows, BreakStateOf(single).Rows);
        // How often a line counts as changed depends on the order of the edits; which lines do does not.
        const auto changedLines = [](const std::vector<uint16_t>& counters) {
            std::vector<size_t> out;
            for (size_t i = 0; i < counters.size(); ++i)
                if (counters[i] > 0)
                    out.push_back(i);
            return out;
        };
        EXPECT_EQ(changedLines(after.Counters), changedLines(BreakStateOf(single).Counters));
        EXPECT_EQ(after.Marks, BreakStateOf(single).Marks);
        // A mark stays on the part of its line before the carets on it and moves down by the breaks
        // put in above it.
        const String& loaded = before.Text;
        const auto breaks = static_cast<int32_t>(std::count(c.insert.begin(), c.insert.end(), u'\n'));
        std::vector<int32_t> marksAfter;
        for (int32_t line : c.marked) {
            int32_t above = 0;
            for (int32_t caret : c.carets)
                above += std::count(loaded.begin(), loaded.begin() + caret, u'\n') < line ? breaks : 0;
            marksAfter.push_back(line + above);
        }
        EXPECT_EQ(after.Marks, marksAfter);
        FixedWidthMeasurer freshMeasurer;
        TNotePadStrings fresh(&freshMeasurer);
        fresh.SetWrapColumn(c.wrap > 0 ? c.wrap : MaxLineLength);
        fresh.SetText(after.Text);
        EXPECT_EQ(after.Rows, Shapes(fresh)) << "rows as a fresh layout of the text";

        Store.Undo();
        ExpectConsistentLines(Store, c.name);
        EXPECT_TRUE(BreakStateOf(Store) == before) << "undo";
        Store.Redo();
        EXPECT_TRUE(BreakStateOf(Store) == after) << "redo";
    }
}

TEST_F(MultiSelectionTest, MergeKeepsTouchingSelectionsApartUnlessOneIsEmpty)
{
    const struct { const char* name; Ranges before, after; std::pair<int32_t, int32_t> main; } cases[] = {
        {"two non-empty selections that only touch stay two", {{0, 3}, {3, 5}}, {{0, 3}, {3, 5}}, {5, 5}},
        {"an empty one touching another merges into it", {{0, 3}, {3, 3}}, {}, {0, 3}},
        {"overlapping ones merge, the others stay", {{0, 4}, {2, 6}, {8, 9}}, {{0, 6}, {8, 9}}, {9, 9}},
        {"carets on one offset become one", {{4, 4}, {4, 4}, {7, 7}}, {{4, 4}, {7, 7}}, {7, 7}},
    };
    for (const auto& c : cases) {
        Load(u"0123456789");
        Selections(c.before);
        Store.MergeSelections(0);
        EXPECT_EQ(SelectionOffsets(), c.after) << c.name;
        EXPECT_EQ(MainSelection(), c.main) << c.name;
    }
}

TEST_F(MultiSelectionTest, AddingSortedSelectionsEndsAsAddingThemOneByOneAndMerging)
{
    // The whole-list path a search's hits take must leave the list, the Ids, the cached x and the
    // main selection exactly as adding each and merging does, also where it has to fall back.
    const String text = u"ee\neee\n\nabc";
    const struct { const char* name; Ranges hits; } cases[] = {
        {"touching hits stay apart", {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 6}}},
        {"empty hits at line starts", {{0, 0}, {3, 3}, {7, 7}, {8, 8}}},
        {"a hit ending at the text's end", {{3, 6}, {8, 11}}},
        {"one hit becomes the selection", {{4, 6}}},
        {"an empty hit touching the one before merges", {{0, 1}, {1, 1}, {4, 5}}},
        {"overlapping hits merge", {{0, 2}, {1, 3}, {8, 9}}},
        {"hits out of order are sorted", {{3, 4}, {0, 1}}},
    };
    const auto build = [&](const Ranges& hits) {
        std::vector<TSelection> items;
        for (const auto& [a, c] : hits) {
            Store.SetAnchorOffset(a);
            Store.SetCaretOffset(c);
            items.push_back(TSelection::Create(Store.Anchor(), Store.Caret(), -1, 0));
            items.back().CaretX = 7; // a cached x the merge clears on all but the first
        }
        return items;
    };
    for (const auto& c : cases) {
        Load(text);
        const int32_t firstId = Store.Selections().NextId(); // Ids go on counting over loads
        for (const TSelection& item : build(c.hits))
            Store.AddSelection(item);
        Store.MergeSelections(0);
        const std::vector<TSelection> expected = Store.Selections().ToArray();
        const TTextPosition anchor = Store.Anchor(), caret = Store.Caret();

        Load(text);
        const int32_t firstSortedId = Store.Selections().NextId();
        Store.AddSortedSelections(build(c.hits));
        const std::vector<TSelection> got = Store.Selections().ToArray();
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i].Equals(expected[i])) << c.name << ": item " << i;
            EXPECT_EQ(got[i].CaretX, expected[i].CaretX) << c.name << ": item " << i;
            EXPECT_EQ(got[i].KeepX, expected[i].KeepX) << c.name << ": item " << i;
            EXPECT_EQ(got[i].Id - firstSortedId, expected[i].Id - firstId) << c.name << ": item " << i;
        }
        EXPECT_TRUE(Store.Anchor().Equals(anchor)) << c.name;
        EXPECT_TRUE(Store.Caret().Equals(caret)) << c.name;
    }
}

TEST_F(MultiSelectionTest, MergeModesChooseWhichSelectionHoldsTheMainCaret)
{
    const struct { const char* name; uint8_t mode; int32_t caret; } cases[] = {
        {"mode 0: the newest", 0, 4}, {"mode 1: the first", 1, 1}, {"mode 2: the last", 2, 7},
    };
    for (const auto& c : cases) {
        Load(u"0123456789");
        Selections({{0, 1}, {6, 7}, {3, 4}}); // added last: the middle one is the newest
        Store.MergeSelections(c.mode);
        EXPECT_EQ(MainSelection(), std::make_pair(c.caret, c.caret)) << c.name;
        EXPECT_EQ(Store.Selections().GetLatest().Caret.Offset, c.caret) << c.name << ": it is the newest now";
    }
}

TEST_F(MultiSelectionTest, BoxesOverWrappedLinesBecomeSelectionsPerLogicalOrDisplayLine)
{
    Store.FLineBreak = false;
    Store.SetWrapColumn(10);
    const String text = u"aaaa\nbbbb\ncccc\n" + String(15, u'd') + u"\neeee\nffff";
    Load(text);
    ASSERT_EQ(Lengths(Store), (std::vector<int32_t>{4, 4, 4, 10, 5, 4, 4}));

    SelectBox({1, 3}, {3, 6});
    Store.BoxToSelections();
    EXPECT_EQ(SelectionOffsets(), (Ranges{{16, 18}, {32, 34}, {37, 39}})) << "the continuation row gets none";
    EXPECT_FALSE(Store.FBoxMode);

    Load(text);
    SelectBox({1, 3}, {3, 6});
    Store.SplitSelectionIntoLines();
    EXPECT_EQ(SelectionOffsets(), (Ranges{{16, 18}, {26, 28}, {32, 34}, {37, 39}})) << "every display row";
}

TEST_F(MultiSelectionTest, SplittingAStreamSelectionGivesOnePiecePerLogicalLine)
{
    const struct { const char* name; int32_t anchor, caret; Ranges pieces; int32_t main; } cases[] = {
        {"middle of line 1 to middle of line 3", 5, 15, {{5, 7}, {8, 12}, {13, 15}}, 15},
        {"backwards gives the same pieces", 15, 5, {{5, 7}, {8, 12}, {13, 15}}, 15},
        {"ending at column 0 leaves an empty last piece", 5, 13, {{5, 7}, {8, 12}, {13, 13}}, 13},
        {"one line only collapses to its end", 3, 5, {}, 5},
    };
    for (const auto& c : cases) {
        Load(u"l0\nabcd\nefgh\nijkl");
        Select(c.anchor, c.caret);
        Store.SplitSelectionIntoLines();
        EXPECT_EQ(SelectionOffsets(), c.pieces) << c.name;
        EXPECT_EQ(MainSelection(), std::make_pair(c.main, c.main)) << c.name;
    }
}

TEST_F(MultiSelectionTest, TypingIntoAZeroWidthBoxPadsShortLinesToTheBoxColumn)
{
    const String text = String(30, u'A') + u"\n" + String(10, u'B') + u"\n" + String(25, u'C');
    Load(text);
    SelectBox({20, 0}, {20, 2});
    Store.ReplaceSelections(u"x", false);
    EXPECT_EQ(Text(), String(20, u'A') + u"x" + String(10, u'A') + u"\n" + String(10, u'B') + String(10, u' ') + u"x\n" +
                          String(20, u'C') + u"x" + String(5, u'C'));
    EXPECT_EQ(SelectionOffsets(), (Ranges{{21, 21}, {53, 53}, {75, 75}}));

    Store.Undo();
    EXPECT_EQ(Text(), text);
    EXPECT_TRUE(Store.FBoxMode) << "undo gives the box back";
    EXPECT_EQ(Store.GetAnchorPoint(), (TPoint{20, 0}));
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{20, 2}));
}

TEST_F(MultiSelectionTest, OverwriteReplacesWholeClustersAndInsertsAtLineEnds)
{
    const struct { const char* name; String text; std::vector<int32_t> carets; String result; } cases[] = {
        {"at the end of a line it inserts", u"ab\ncd", {2}, u"abx\ncd"},
        {"before e and a combining accent both go", u"ae\u0301b", {1}, u"axb"},
        {"in the middle one character goes", u"abc", {1}, u"axc"},
        {"at every caret", u"abc\ndef", {0, 4}, u"xbc\nxef"},
    };
    for (const auto& c : cases) {
        Load(c.text);
        if (c.carets.size() == 1)
            Select(c.carets[0], c.carets[0]);
        else
            Carets(c.carets);
        Store.ReplaceSelections(u"x", true);
        EXPECT_EQ(Text(), c.result) << c.name;
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name;
    }
}

// A run over the selections that is cancelled (from the progress window, or by the edit itself) is
// taken back whole: it used to keep the selections it had already edited, a half-done edit the user
// had cancelled. Text, selections, the undo and redo stacks and the modified flag stay as they were.
TEST_F(MultiSelectionTest, AnAbortedRunLeavesTextSelectionsUndoAndModifiedAsTheyWere)
{
    const struct {
        const char* name;
        bool fromProgress; // else the edit itself aborts at its second selection
        std::function<void(TNotePadStrings&, int& calls)> run;
    } cases[] = {
        {"each selection edited by a procedure", false,
         [](TNotePadStrings& s, int& calls) {
             s.ForEachSelection([&] {
                 s.SetSelText(u"x");
                 if (++calls == 2)
                     s.Abort();
             });
         }},
        {"typing at every cursor", true, [](TNotePadStrings& s, int&) { s.ReplaceSelections(u"x", false); }},
        {"backspace at every cursor", true, [](TNotePadStrings& s, int&) { s.DeleteLeft(); }},
        {"delete at every cursor", true, [](TNotePadStrings& s, int&) { s.DeleteRight(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"0123456789");
        Store.Replace(u"ab", 10, 0); // an earlier step, undone: the redo stack must survive
        Store.Replace(u"c", 12, 0);
        Store.Undo();
        Store.ResetModified();
        int modifiedEvents = 0;
        Store.OnModified = [&](TNotePadStrings&) { ++modifiedEvents; };
        Carets({1, 3, 5, 7, 9});
        const size_t undoSteps = UndoCount();
        const size_t redoSteps = Store.UndoList().RedoRecords().size();
        Store.TickCount = c.fromProgress ? SlowTicks : TNotePadStrings::SteadyTickCount;
        Store.OnProgress = [&](TNotePadStrings& s, uint8_t, int32_t index, int32_t) {
            if (c.fromProgress && index == 3)
                s.Abort();
        };
        int calls = 0;
        c.run(Store, calls);
        if (!c.fromProgress) {
            EXPECT_EQ(calls, 2) << "no selection is edited after the abort";
        }
        EXPECT_EQ(Text(), u"0123456789ab");
        EXPECT_EQ(SelectionOffsets(), (Ranges{{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}}));
        EXPECT_EQ(UndoCount(), undoSteps);
        EXPECT_EQ(Store.UndoList().RedoRecords().size(), redoSteps);
        EXPECT_FALSE(Store.Modified());
        EXPECT_EQ(modifiedEvents, 0);
        EXPECT_FALSE(Store.Aborted());
        Store.OnProgress = nullptr;
        Store.OnModified = nullptr;
        Store.TickCount = TNotePadStrings::SteadyTickCount;
        Store.Redo();
        EXPECT_EQ(Text(), u"0123456789abc") << "the redo stack is the one from before the run";
        Store.Undo();
        Store.Undo();
        EXPECT_EQ(Text(), u"0123456789") << "and so is the undo stack";
    }

    // A run that ends normally still raises the modified flag once, and is one undo step.
    Load(u"0123456789");
    Store.ResetModified();
    int modifiedEvents = 0;
    Store.OnModified = [&](TNotePadStrings&) { ++modifiedEvents; };
    Carets({1, 3});
    Store.ReplaceSelections(u"x", false);
    EXPECT_EQ(Text(), u"0x12x3456789");
    EXPECT_TRUE(Store.Modified());
    EXPECT_EQ(modifiedEvents, 1);
    Store.OnModified = nullptr;
    Store.Undo();
    EXPECT_EQ(Text(), u"0123456789");
    EXPECT_FALSE(Store.CanUndo());
}

// A failure in the middle of a run closes the group, the batch, the progress and the update, and the
// lines are laid out again; when a closing handler fails as well, the first failure is the one that
// comes out (it used to be replaced by the handler's).
TEST_F(MultiSelectionTest, AFailingRunClosesEveryBracketAndReportsTheFirstFailure)
{
    for (const bool endProgressFails : {false, true}) {
        SCOPED_TRACE(endProgressFails ? "the progress end fails too" : "only the edit fails");
        Load(u"0123456789");
        Carets({1, 3, 5});
        int ended = 0;
        Store.OnEndProgress = [&](TNotePadStrings&) {
            ++ended;
            if (endProgressFails)
                throw Exception(u"progress window gone");
        };
        int calls = 0;
        try {
            Store.ForEachSelection([&] {
                Store.SetSelText(u"\n");
                if (++calls == 2)
                    throw Exception(u"edit failed");
            });
            ADD_FAILURE() << "the run succeeded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"edit failed");
        }
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(Store.IsUpdating());
        EXPECT_FALSE(Store.IsInBatch());
        EXPECT_FALSE(UndoGrouping);
        ExpectConsistentLines(Store, "after the failed run");
        Store.OnEndProgress = nullptr;
    }
}

TEST_F(MultiSelectionTest, ForEachSelectionRunsOverABoxAndUndoGivesTheBoxBack)
{
    Load(u"abc\ndef\nghi");
    SelectBox({1, 0}, {1, 2});
    Store.ForEachSelection([&] { Store.SetSelText(u"-"); });
    EXPECT_EQ(Text(), u"a-bc\nd-ef\ng-hi");
    EXPECT_FALSE(Store.FBoxMode);
    EXPECT_EQ(SelectionOffsets(), (Ranges{{2, 2}, {7, 7}, {12, 12}}));
    Store.Undo();
    EXPECT_EQ(Text(), u"abc\ndef\nghi");
    EXPECT_TRUE(Store.FBoxMode);
    EXPECT_FALSE(Store.HasSelections());
    EXPECT_EQ(Store.GetAnchorPoint(), (TPoint{1, 0}));
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{1, 2}));

    // Without selections the procedure runs once and leaves its own record only.
    Load(u"abc");
    Select(1, 1);
    Store.ForEachSelection([&] { Store.SetSelText(u"-"); });
    EXPECT_EQ(Text(), u"a-bc");
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Store.PeekUndo().Group, 0);
}

TEST_F(MultiSelectionTest, ARunThatOnlyMovesTheSelectionsLaysOutNothing)
{
    // Ten rows "row0" to "row9" of five units each; a find moves the selection to a hit on row 8 and
    // puts it back. No text changed: no re-wrap for a view to re-parse after, and only the rows of
    // the selection to repaint. Any edit, one of the same length too, re-wraps as before.
    const auto row = [](int32_t r) { return r * 5; };
    const auto find = [&](TNotePadStrings& s) {
        const int32_t a = s.GetAnchorOffset(), c = s.GetCaretOffset();
        s.SetAnchorOffset(row(8));
        s.SetCaretOffset(row(8) + 3);
        s.SetAnchorOffset(a);
        s.SetCaretOffset(c);
    };
    const struct {
        const char* name;
        Ranges selections; // one: a single selection
        std::function<void(TNotePadStrings&)> body;
        bool edits;
    } cases[] = {
        {"a find in one selection", {{row(2), row(5) + 4}}, find, false},
        {"a find in several selections", {{row(1), row(2) + 2}, {row(5), row(6) + 4}}, find, false},
        {"a unit replaced by another", {{row(2), row(2) + 1}},
         [](TNotePadStrings& s) { s.SetSelText(u"R"); }, true},
        {"a unit typed in several selections", {{row(1), row(1)}, {row(5), row(5)}},
         [](TNotePadStrings& s) { s.SetSelText(u"x"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"row0\nrow1\nrow2\nrow3\nrow4\nrow5\nrow6\nrow7\nrow8\nrow9");
        if (c.selections.size() == 1) {
            Store.ClearSelections();
            Select(c.selections[0].first, c.selections[0].second);
        } else {
            Selections(c.selections);
        }
        const String before = Text();
        const TTextPosition anchor = Store.Anchor(), caret = Store.Caret();
        int wraps = 0;
        std::pair<int32_t, int32_t> dirty{-1, -1};
        Store.OnWrapped = [&](TNotePadStrings&) { ++wraps; };
        Store.OnEndUpdate = [&](TNotePadStrings& s) { dirty = {s.DirtyFirst(), s.DirtyLast()}; };
        Store.ForEachSelection([&] { c.body(Store); });
        Store.OnWrapped = nullptr;
        Store.OnEndUpdate = nullptr;
        EXPECT_EQ(Text() != before, c.edits);
        EXPECT_EQ(wraps > 0, c.edits);
        EXPECT_EQ(Store.Rewrapped(), c.edits);
        if (!c.edits) {
            EXPECT_EQ(Store.Anchor().Offset, anchor.Offset);
            EXPECT_EQ(Store.Caret().Offset, caret.Offset);
            EXPECT_EQ(dirty, std::make_pair(std::min(anchor.Y, caret.Y), std::max(anchor.Y, caret.Y)))
                << "rows beside the selection reported changed";
        }
        ExpectConsistentLines(Store, "after the run");
    }
}

TEST_F(MultiSelectionTest, ABoxPastShortLinesLeavesNoVirtualColumnsOutsideBoxMode)
{
    // Column 4 lies past the end of "ab": once the box has become selections, the positions the
    // edits start from must stand where their offsets are.
    Load(u"ab\ncdef\nghij");
    SelectBox({4, 2}, {4, 0}); // the caret, where the run starts from, past the end of "ab"
    Store.ForEachSelection([&] { Store.Replace(String(), Store.GetCaretOffset(), 1); });
    EXPECT_EQ(Text(), u"abcdefghij") << "the line breaks after the short line and after column 4";
    ExpectConsistentLines(Store, "after the run");
    EXPECT_EQ(Store.Caret().X, Store.GetCaretOffset() - Store.GetItem(Store.Caret().Y)->Offset);
    Store.Undo();
    EXPECT_EQ(Text(), u"ab\ncdef\nghij");
}

TEST_F(MultiSelectionTest, SelectionHistoryStepsBackAndForth)
{
    Load(u"0123456789");
    const auto sel = [&](int32_t a, int32_t c, int32_t id) { return TSelection::Create(At(a), At(c), -1, id); };
    TUndoSelection entry;
    entry.Before = {sel(0, 1, 0), sel(3, 4, 1)};
    entry.After = {sel(0, 1, 0), sel(3, 4, 1), sel(6, 7, 2)};
    Selections({{0, 1}, {3, 4}, {6, 7}});
    Store.SelectionUndo().Push(entry, false);

    Store.UndoSelection();
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 1}, {3, 4}}));
    EXPECT_EQ(MainSelection(), std::make_pair(4, 4)) << "the newest by the stored ids";
    EXPECT_TRUE(Store.SelectionUndo().CanRedo());
    Store.RedoSelection();
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 1}, {3, 4}, {6, 7}}));
    EXPECT_EQ(MainSelection(), std::make_pair(7, 7));

    // After a full re-wrap the stored rows and columns are re-derived from the offsets.
    entry.Before = {sel(0, 1, 0), sel(3, 4, 1)};
    entry.Before[1].Anchor.Y = entry.Before[1].Caret.Y = 5;
    Store.SelectionUndo().Push(entry, false);
    Store.SelectionUndo().SetPositionsStale();
    Store.UndoSelection();
    ASSERT_EQ(Store.Selections().Count(), 2);
    EXPECT_EQ(Store.Selections()[1].Anchor.Y, 0);
    EXPECT_EQ(Store.Selections()[1].Caret.Point(), (TPoint{4, 0}));
}

} // namespace
