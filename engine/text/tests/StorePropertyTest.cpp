// Randomised property tests of the store: after any sequence of stream and box edits (line breaks,
// surrogate pairs, combining marks, wide and hanging characters), the incrementally maintained display
// lines equal a full re-wrap of the same text, and change counters and bookmarks stay on their lines;
// after any script of editing operations (single and multi-caret, stream and box), undoing everything
// gives back the start and redoing everything the end.
#include "engine/text/tests/StoreTestSupport.h"

#include <algorithm>
#include <functional>
#include <random>

namespace {

// One seed's layout choices. The same values go to the store under test and to the fresh store it
// is compared with, so a difference in rows comes from the wrapping and not from the setup.
struct Settings {
    int32_t WrapColumn;
    bool LineBreak;
    uint8_t WrapIndent;
    bool Guides;
    int32_t TabWidth;
};

// Runs before SetText on either store, so the first wrap already uses these values. A layout
// setting added to Settings has to be applied here too, or the two stores still agree without it
// being exercised.
void Apply(TNotePadStrings& s, const Settings& settings)
{
    s.FLineBreak = settings.LineBreak;
    s.FWrapIndent = settings.WrapIndent;
    s.FShowIndentGuides = settings.Guides;
    // Both characters are also among the pieces of RandomText, so random lines do begin with them
    // now and then.
    s.FIndentChars = u"\u30FB*";
    s.SetTabWidth(settings.TabWidth);
    s.SetWrapColumn(settings.WrapColumn);
}

struct FullShape {
    LineShape Shape;
    int32_t Indent;
    friend bool operator==(const FullShape&, const FullShape&) = default;
    friend std::ostream& operator<<(std::ostream& os, const FullShape& f) { return os << f.Shape << "i" << f.Indent; }
};

std::vector<FullShape> FullShapes(const TNotePadStrings& s)
{
    std::vector<FullShape> out;
    for (int32_t i = 0; i < s.GetCount(); ++i) {
        const TLine& l = *s.GetItem(i);
        out.push_back({{l.LogicalLine, l.Offset, l.Length, l.LineEnd}, l.Indent});
    }
    return out;
}

// maxLength counts pieces, not UTF-16 units: the longest piece has four units, so a limit of 6 can
// give 24 units, and a draw of zero gives an empty text. Space and line feed are listed twice
// among the twenty pieces, which makes each of them one piece in ten.
String RandomText(std::mt19937& rng, int maxLength)
{
    static const char16_t* const pieces[] = {
        u"a", u"b", u"c", u" ", u" ", u"\n", u"\n", u"\t", u"\u3042", u"\U0001F600", u"e\u0301", u"\u3002",
        u"(", u")", u"\u30FB", u"*", u"1", u"%", u"\u3000", u"x\u200D\u2764\uFE0F",
    };
    String text;
    const int n = std::uniform_int_distribution<int>(0, maxLength)(rng);
    for (int i = 0; i < n; ++i)
        text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)];
    return text;
}

int32_t LogicalLineOf(TNotePadStrings& s, int32_t offset)
{
    int32_t count = 0;
    for (int32_t i = 0; i < offset; ++i)
        if (s.TextBuffer().Get(i) == u'\n')
            ++count;
    return count;
}

int32_t CountLF(StringView text)
{
    return static_cast<int32_t>(std::count(text.begin(), text.end(), u'\n'));
}

class StorePropertyTest : public testing::TestWithParam<uint32_t> {};

// Each step notes the flags of every logical line, makes one edit, and then compares the rows with
// those of a fresh store given the resulting text. The flags are checked against line numbers
// worked out from the line feeds removed and inserted.
TEST_P(StorePropertyTest, IncrementalLinesEqualAFullRewrapAndFlagsStayOnTheirLines)
{
    std::mt19937 rng(GetParam());
    // Both bounds are included. All choices come from the one generator, so adding, removing or
    // reordering a draw changes everything a seed does after it.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The braces evaluate their initialisers from left to right, which fixes the order of the
    // draws. Line breaking is on for three seeds in four on average.
    const Settings settings{pick(10, 30), pick(0, 3) != 0, static_cast<uint8_t>(pick(0, 1)), pick(0, 1) == 1, pick(1, 8)};
    FixedWidthMeasurer measurer;
    TNotePadStrings store(&measurer);
    Apply(store, settings);
    store.SetText(RandomText(rng, 60));

    for (int step = 0; step < 250; ++step) {
        const std::string where = "seed " + std::to_string(GetParam()) + " step " + std::to_string(step);
        // Bookmarks and saved counters on some lines, to watch them move.
        const int32_t logicalCount = store.GetItem(store.GetCount() - 1)->LogicalLine + 1;
        if (pick(0, 3) == 0)
            store.SetBookmark(pick(0, logicalCount - 1));
        if (pick(0, 7) == 0)
            store.SetChangesSaved();
        // Taken after the bookmark and save above and before the edit, so that a later difference
        // is the edit's doing.
        std::vector<bool> marksBefore;
        std::vector<uint16_t> countersBefore;
        for (int32_t l = 0; l < logicalCount; ++l) {
            marksBefore.push_back(store.IsBookmarked(l));
            countersBefore.push_back(store.ChangedLines().Get(l));
        }
        const size_t undoBefore = store.UndoList().UndoRecords().size();

        const int32_t length = store.GetTextLength();
        // Kinds 0 to 2 insert at a caret, 4 and 5 delete a range, 3, 6 and 7 replace a range, and
        // 8 and 9 edit a box. For a box, a and b are drawn but only show up in the failure
        // message.
        const int kind = pick(0, 9);
        const bool box = kind >= 8;
        const int32_t a = pick(0, length), b = kind < 3 ? a : pick(0, length);
        const String text = kind == 4 || kind == 5 ? String() : RandomText(rng, 8);
        const int32_t start = std::min(a, b), end = std::max(a, b);
        // Both numbers describe the text before the edit and have to be read now, because the
        // replacement changes the buffer they are counted in.
        const int32_t firstLogical = LogicalLineOf(store, start);
        const int32_t removedBreaks = CountLF(store.TextBuffer().View(start, end - start));

        // Selecting, replacing and re-wrapping stand inside one update. Box mode is set before the
        // selection is placed and cleared again before the update ends, so the next step starts as
        // a stream.
        store.BeginUpdate();
        store.FBoxMode = box;
        if (box) {
            // The columns are drawn without regard to the length of the row, so a corner can fall
            // past the end of its text.
            store.SetAnchorPoint({pick(0, 12), pick(0, store.GetCount() - 1)});
            store.SetCaretPoint({pick(0, 12), pick(0, store.GetCount() - 1)});
        } else {
            store.SetAnchorOffset(a);
            store.SetCaretOffset(b);
        }
        store.ReplaceSelection(text, false);
        store.WrapDirty();
        store.FBoxMode = false;
        store.EndUpdate();

        const std::string op = where + (box ? " box" : " stream") + " a " + std::to_string(a) + " b " + std::to_string(b) +
                               " text " + std::to_string(text.size());
        ExpectConsistentLines(store, op);
        // A fatal assertion in a helper leaves only the helper. Without this check the loop would
        // go on with rows already known to be broken and bury the first failure.
        if (testing::Test::HasFatalFailure())
            return;
        // Every step has to add exactly one record, even one that inserts nothing at an empty
        // selection.
        ASSERT_EQ(store.UndoList().UndoRecords().size(), undoBefore + 1) << where;

        FixedWidthMeasurer fullMeasurer;
        TNotePadStrings full(&fullMeasurer);
        Apply(full, settings);
        full.SetText(store.GetBufferText());
        ASSERT_EQ(FullShapes(store), FullShapes(full)) << where << (box ? " (box)" : "");
        if (box)
            continue; // a box leaves virtual columns in the caret
        // An empty text at an empty selection changes nothing, so neither the caret nor the
        // unsaved marks are checked for it.
        const bool edited = !text.empty() || start != end;
        if (edited) {
            // The re-wrap re-derives the caret from its offset; at a wrap point it takes the upper line.
            full.SetCaretOffset(store.GetCaretOffset());
            ASSERT_EQ(store.GetCaretPoint(), full.GetCaretPoint()) << where;
        }

        // Lines before the edit keep their flags; lines after it move by the change in line count.
        const int32_t lastLogical = firstLogical + removedBreaks;
        const int32_t shift = CountLF(text) - removedBreaks;
        for (int32_t l = 0; l < logicalCount; ++l) {
            if (l >= firstLogical && l <= lastLogical)
                continue;
            const int32_t now = l < firstLogical ? l : l + shift;
            ASSERT_EQ(store.IsBookmarked(now), marksBefore[static_cast<size_t>(l)]) << where << " bookmark of line " << l;
            ASSERT_EQ(store.ChangedLines().Get(now), countersBefore[static_cast<size_t>(l)]) << where << " counter of line " << l;
        }
        if (edited) {
            // The edited span is counted in the new text: from the line where the edit starts, one
            // more line for each inserted break. When a deletion joins lines, the joined line
            // alone is expected to be marked.
            for (int32_t l = firstLogical; l <= firstLogical + CountLF(text); ++l)
                ASSERT_TRUE(store.IsUnsavedChange(l)) << where << " edited line " << l;
        }
    }
}

// The end of the range is excluded, so the seeds are 1 to 200. The instantiation covers every
// TEST_P of this suite, including the two defined below it.
INSTANTIATE_TEST_SUITE_P(Seeds, StorePropertyTest, testing::Range(1u, 201u));

// Keys typed at carets that jump about a long text, with only the rows around the caret read between
// them (as a paint reads them): the line offsets an edit leaves owing to the lines after it are paid in
// any order, and the lines still equal a full re-wrap whenever they are all read.
TEST_P(StorePropertyTest, KeysAtScatteredCaretsKeepEveryLineOffsetRight)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    FixedWidthMeasurer measurer;
    TNotePadStrings store(&measurer);
    store.SetWrapColumn(12);
    String text;
    for (int i = 0; i < 80; ++i)
        text += RandomText(rng, 6) + u"\n";
    store.SetText(text);
    // The empty key stands for a deletion of one to three units after the caret. The fourteen
    // letters are longer than the wrap column of 12, so that key forces a wrap. The index drawn
    // below has to match the number of entries.
    static const char16_t* const keys[] = {u"a", u"\u3042", u"\U0001F600", u"\n", u"abcdefghijklmn", u""};
    for (int step = 0; step < 120; ++step) {
        const std::string where = "seed " + std::to_string(GetParam()) + " step " + std::to_string(step);
        const int32_t caret = pick(0, store.GetTextLength());
        const String key = keys[pick(0, 5)];
        store.BeginUpdate();
        store.SetAnchorOffset(caret);
        // Cut to the end of the text: with length 50 and caret 49, a deletion of three units takes
        // only one, and at offset 50 it takes none.
        store.SetCaretOffset(std::min(store.GetTextLength(), caret + (key.empty() ? pick(1, 3) : 0)));
        store.ReplaceSelection(key, false);
        store.WrapDirty();
        store.EndUpdate();
        const int32_t y = store.GetCaretPoint().Y;
        // Looks at neighbouring rows from three above the caret to three below. With the caret on
        // row 10 it reads rows 7 to 13 and compares the pairs 7 and 8 up to 12 and 13.
        for (int32_t i = std::max(0, y - 3); i + 1 < std::min(store.GetCount(), y + 4); ++i) {
            const TLine& line = *store.GetItem(i);
            const int32_t next = store.GetItem(i + 1)->Offset;
            // A row's Length leaves out its line feed, so a hard break adds one unit before the
            // next row, while a soft wrap adds nothing.
            ASSERT_EQ(next, line.Offset + line.Length + (line.LineEnd == leHardBreak ? 1 : 0)) << where << " row " << i;
        }
        // The full check reads every row and would settle all owed offsets, so it runs only about
        // once in sixteen steps to let debts from several edits pile up. Step 119 is the last and
        // is always checked.
        if (pick(0, 15) != 0 && step != 119)
            continue;
        ExpectConsistentLines(store, where);
        if (testing::Test::HasFatalFailure())
            return;
        FixedWidthMeasurer fullMeasurer;
        TNotePadStrings full(&fullMeasurer);
        full.SetWrapColumn(12);
        full.SetText(store.GetBufferText());
        ASSERT_EQ(FullShapes(store), FullShapes(full)) << where;
    }
}

// Edits and undos in long lines with a small limit of rows laid out ahead, the waiting rows laid out
// in slices of random size now and then, edits landing before, in and after them: the rows stay valid,
// and once none waits they equal a full re-wrap.
TEST_P(StorePropertyTest, RowsLeftWaitingEndAsAFullRewrap)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const Settings settings{pick(10, 30), pick(0, 1) != 0, static_cast<uint8_t>(pick(0, 1)), pick(0, 1) == 1, pick(1, 8)};
    FixedWidthMeasurer measurer;
    TNotePadStrings store(&measurer);
    Apply(store, settings);
    String text;
    for (int line = 0; line < 3; ++line) {
        // Forty runs of one to six equal characters, some followed by a space, make a line of 40
        // to 280 characters. That is longer than the widest wrap column of 30, so a logical line
        // normally covers several rows.
        for (int i = 0; i < 40; ++i)
            text += String(static_cast<size_t>(pick(1, 6)), u"ab\u3042 "[pick(0, 3)]) + (pick(0, 2) ? u"" : u" ");
        text += u"\n";
    }
    store.SetText(text);
    // Set once the text is in, so the small limit bears on the edits that follow. The fresh stores
    // of expectFull keep their default limit.
    store.SetLayoutAhead(pick(1, 4));
    // Holds only when no row is waiting, since waiting rows have not yet got their final shape.
    // Its assertion leaves just the lambda, not the test.
    const auto expectFull = [&](const std::string& where) {
        FixedWidthMeasurer fullMeasurer;
        TNotePadStrings full(&fullMeasurer);
        Apply(full, settings);
        full.SetText(store.GetBufferText());
        ASSERT_EQ(FullShapes(store), FullShapes(full)) << where;
    };
    // The selection's ends stay where their offsets are on the rows as they stand.
    const auto expectEndsOnTheirRows = [&](const std::string& at) {
        for (const TTextPosition& end : {store.Anchor(), store.Caret()}) {
            // Only the offset is filled in, so the point compared below is the one the store
            // derives from it on the present rows.
            TTextPosition located{0, 0, end.Offset};
            store.LocatePosition(located, 0);
            ASSERT_EQ(end.Point(), located.Point()) << at << " offset " << end.Offset;
        }
    };
    static const char16_t* const keys[] = {u"a", u"\u3042", u" ", u"\n", u"abcdefghijklmn", u"\t", u""};
    for (int step = 0; step < 150; ++step) {
        const std::string where = "seed " + std::to_string(GetParam()) + " step " + std::to_string(step);
        const int32_t caret = pick(0, store.GetTextLength());
        const String key = keys[pick(0, 6)];
        if (pick(0, 7) == 0 && store.CanUndo()) {
            store.Undo();
        } else {
            store.BeginUpdate();
            store.SetAnchorOffset(caret);
            store.SetCaretOffset(std::min(store.GetTextLength(), caret + (key.empty() ? pick(1, 3) : 0)));
            store.ReplaceSelection(key, false);
            store.WrapDirty();
            store.EndUpdate();
        }
        ExpectConsistentLines(store, where, true);
        expectEndsOnTheirRows(where);
        if (testing::Test::HasFatalFailure())
            return;
        // About one step in three works off the waiting rows until LayOutPending returns false.
        // The other steps leave them, so that the next edit or undo can land among them.
        if (pick(0, 2) == 0)
            while (store.LayOutPending(pick(1, 8))) {
                ExpectConsistentLines(store, where + " in the slices", true);
                expectEndsOnTheirRows(where + " in the slices");
                if (testing::Test::HasFatalFailure())
                    return;
            }
        if (!store.LayoutPending())
            expectFull(where);
    }
    while (store.LayOutPending(pick(1, 8))) {
    }
    // Called without the waiting flag, so a row that still needs layout now fails the check.
    ExpectConsistentLines(store, "at the end");
    expectFull("at the end");
}

// What undo and redo must bring back.
struct Snapshot {
    String Text;
    TLineEnding Ending;
    std::vector<int32_t> Bookmarks;
    std::vector<uint16_t> Counters;
    TTextPosition Anchor, Caret;
    bool Box;
    // Anchor and caret offsets of the entries in the multi-selection list, in list order.
    std::vector<std::pair<int32_t, int32_t>> List;
};

Snapshot Take(TNotePadStrings& s)
{
    // A box without extent is no box to come back; bookmarks and counters count on the lines the text
    // has (a whole-text replacement keeps those of lines it no longer has, and nothing shows them).
    const bool box = s.FBoxMode && s.GetAnchorOffset() != s.GetCaretOffset();
    // The values are matched to the fields by position, so this line has to follow the order in
    // which Snapshot declares them.
    Snapshot snap{s.GetBufferText(), s.LineEnding(), {}, {}, s.Anchor(), s.Caret(), box, {}};
    const int32_t lines = s.GetItem(s.GetCount() - 1)->LogicalLine + 1;
    for (int32_t line : s.GetMarkedLines())
        if (line < lines)
            snap.Bookmarks.push_back(line);
    for (int32_t l = 0; l < lines; ++l)
        snap.Counters.push_back(s.ChangedLines().Get(l));
    // Trailing zeros are dropped so that lines without changes at the end do not matter: 0, 3, 0,
    // 0 becomes 0, 3. A text with no change at all gives an empty list, which the check after
    // undoing everything relies on.
    while (!snap.Counters.empty() && snap.Counters.back() == 0)
        snap.Counters.pop_back();
    for (int32_t i = 0; i < s.Selections().Count(); ++i)
        snap.List.emplace_back(s.Selections()[i].Anchor.Offset, s.Selections()[i].Caret.Offset);
    return snap;
}

// A stream selection is compared by offsets alone. A box also needs its points, because a corner
// past the end of its row has a column that the offset cannot tell.
void ExpectSameSelection(const Snapshot& a, const Snapshot& b, const std::string& where)
{
    EXPECT_EQ(a.Anchor.Offset, b.Anchor.Offset) << where;
    EXPECT_EQ(a.Caret.Offset, b.Caret.Offset) << where;
    EXPECT_EQ(a.Box, b.Box) << where;
    if (a.Box && b.Box) {
        EXPECT_EQ(a.Anchor.Point(), b.Anchor.Point()) << where;
        EXPECT_EQ(a.Caret.Point(), b.Caret.Point()) << where;
    }
    EXPECT_EQ(a.List, b.List) << where;
}

// The grouping switch is not tied to a store, so it is put to a known state before each test and
// left off for the tests that follow.
class EditScriptPropertyTest : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { SetUndoGrouping(false); }
    void TearDown() override { SetUndoGrouping(false); }
};

// Plays a random script while keeping two snapshots: start, from just before the first recorded
// edit, and end, from just after the last one. It then undoes everything and compares with start,
// and redoes everything and compares with end.
TEST_P(EditScriptPropertyTest, UndoAllGivesBackTheStartAndRedoAllTheEnd)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const Settings settings{pick(10, 40), pick(0, 3) != 0, static_cast<uint8_t>(pick(0, 1)), pick(0, 1) == 1, pick(1, 8)};
    FixedWidthMeasurer measurer;
    TNotePadStrings s(&measurer);
    Apply(s, settings);
    s.SetText(RandomText(rng, 80));
    // History and change counters begin at the loaded text. Counters left over from loading it
    // would break the later expectation that undoing everything shows no changed line.
    s.ClearUndo();
    s.ClearChanges();
    s.FInsertSpaces = pick(0, 1) == 1;

    // Gets the full position of an offset by moving the caret there and reading it back, then
    // restores anchor and caret by their offsets.
    const auto position = [&](int32_t offset) {
        const TTextPosition anchor = s.Anchor(), caret = s.Caret();
        s.SetCaretOffset(offset);
        const TTextPosition p = s.Caret();
        s.SetAnchorOffset(anchor.Offset);
        s.SetCaretOffset(caret.Offset);
        return p;
    };
    const auto selectStream = [&](bool empty) {
        s.FBoxMode = false;
        s.ClearSelections();
        const int32_t a = pick(0, s.GetTextLength());
        s.SetAnchorOffset(a);
        s.SetCaretOffset(empty ? a : pick(0, s.GetTextLength()));
    };
    const auto selectMany = [&](bool empty) {
        s.FBoxMode = false;
        s.ClearSelections();
        const int n = pick(2, 6);
        for (int i = 0; i < n; ++i) {
            const int32_t a = pick(0, s.GetTextLength());
            // A range reaches at most four units either way and is clamped to the text. Ranges can
            // overlap, and the merge below may leave fewer than were drawn.
            const int32_t c = empty ? a : std::clamp(a + pick(-4, 4), 0, s.GetTextLength());
            s.AddSelection(TSelection::Create(position(a), position(c), -1, 0));
        }
        s.MergeSelections(0);
    };
    const auto selectBox = [&] {
        // The box's upper row begins a logical line, so that it has a row to edit in every run.
        s.ClearSelections();
        s.FBoxMode = true;
        const int32_t top = s.GetLogicalLineStart(pick(0, s.GetItem(s.GetCount() - 1)->LogicalLine));
        const TPoint a{pick(0, 12), top}, b{pick(0, 12), pick(top, s.GetCount() - 1)};
        // Half the boxes are drawn from the lower row up, so that anchor and caret trade places.
        const bool swap = pick(0, 1) == 1;
        s.SetAnchorPoint(swap ? b : a);
        s.SetCaretPoint(swap ? a : b);
    };
    const auto randomPoint = [&] { return TPoint{pick(0, 14), pick(0, s.GetCount() - 1)}; };

    bool saved = false;
    Snapshot start = Take(s), end = start;
    std::string firstOp = "none", lastOp = "none";
    // Operations that place the selection themselves around their records, which a replay does not do.
    const auto placesSelectionItself = [](const std::string& op) {
        static const std::string ops[] = {"indent", "move", "move box", "box text", "for each indent"};
        return std::find(std::begin(ops), std::end(ops), op) != std::end(ops);
    };

    for (int step = 0; step < 60; ++step) {
        const std::string where = "seed " + std::to_string(GetParam()) + " step " + std::to_string(step);
        // Kinds 0 to 17 are edits, 18 undoes or redoes, and 19 sets a bookmark and sometimes a
        // save point. The last two skip the snapshot code at the foot of the loop.
        const int kind = pick(0, 19);
        if (kind == 18) {
            if (pick(0, 1) == 0)
                s.Undo();
            else
                s.Redo();
            ExpectConsistentLines(s, where + " undo/redo");
            if (testing::Test::HasFatalFailure())
                return;
            continue;
        }
        if (kind == 19) {
            s.SetBookmark(pick(0, s.GetItem(s.GetCount() - 1)->LogicalLine));
            if (pick(0, 4) == 0) {
                s.SetUndoSavePoint();
                s.SetChangesSaved();
                // Saving alters the counters outside any edit, so once it has happened the
                // counters are no longer compared at the end.
                saved = true;
            }
            continue;
        }

        const String text = pick(0, 3) == 0 ? String() : RandomText(rng, 6);
        std::string op;
        // The switch places the selection and only prepares the edit, so that start can be taken
        // with the selection in place and the text untouched. Random arguments are drawn when the
        // lambda is made, while text is captured by reference and lives until the end of the step.
        std::function<void()> edit;
        switch (kind) {
        case 0:
            selectStream(pick(0, 1) == 0);
            op = "replace";
            // The length is not cut to the text, so near the end the range can reach past it.
            edit = [&, offset = pick(0, s.GetTextLength()), length = pick(0, 6)] { s.Replace(text, offset, length); };
            break;
        case 1:
            selectStream(false);
            op = "set sel text";
            edit = [&] { s.SetSelText(text); };
            break;
        case 2:
        case 3:
            selectMany(pick(0, 1) == 0);
            op = "replace selections";
            edit = [&, overwrite = pick(0, 3) == 0] { s.ReplaceSelections(text, overwrite); };
            break;
        case 4:
            selectStream(pick(0, 2) != 0);
            op = "delete";
            edit = [&, left = pick(0, 1) == 0] { left ? s.DeleteLeft() : s.DeleteRight(); };
            break;
        case 5:
            selectMany(pick(0, 2) != 0);
            op = "delete";
            edit = [&, left = pick(0, 1) == 0] { left ? s.DeleteLeft() : s.DeleteRight(); };
            break;
        case 6:
        case 7: {
            selectBox();
            const int what = pick(0, 4);
            op = what == 0 ? "replace selections" : what == 1 ? "delete" : what == 2 ? "set sel text" : what == 3 ? "box text" : "move box";
            edit = [&, what, p = randomPoint()] {
                switch (what) {
                case 0: s.ReplaceSelections(text, false); break;
                case 1: s.DeleteLeft(); break;
                case 2: s.SetSelText(String()); break;
                case 3: s.InsertBoxText(text); break;
                default: s.MoveBoxSelection(p); break;
                }
            };
            break;
        }
        case 8:
            selectStream(pick(0, 2) == 0);
            op = "indent";
            edit = [&, unindent = pick(0, 1) == 1, always = pick(0, 1) == 1] { s.Indent(unindent, always); };
            break;
        case 9:
            selectStream(false);
            op = "move";
            edit = [&, p = randomPoint()] { s.MoveSelection(p); };
            break;
        case 10:
        case 11: {
            if (pick(0, 1) == 0)
                selectMany(pick(0, 1) == 0);
            else
                selectBox();
            const int what = pick(0, 2);
            op = what == 2 ? "for each indent" : "for each";
            edit = [&, what] {
                s.ForEachSelection([&] {
                    if (what == 0)
                        s.SetSelText(text);
                    else if (what == 1)
                        s.Replace(text, s.GetCaretOffset(), 1);
                    else
                        s.Indent(false, true);
                });
            };
            break;
        }
        case 12:
            selectStream(pick(0, 1) == 0);
            op = "box text";
            edit = [&] { s.InsertBoxText(text); };
            break;
        case 13:
            selectStream(false);
            op = "replace";
            edit = [&, offset = pick(0, s.GetTextLength()), length = pick(0, 12)] {
                s.ReplaceKeepBookmarks(text, offset, length);
            };
            break;
        case 14:
            if (pick(0, 3) == 0) {
                selectStream(true);
                op = "set text";
                String whole = RandomText(rng, 40);
                // About one line feed in three becomes a carriage return, so a loaded text can mix
                // line ends and the line ending in the snapshots gets something to differ in.
                for (char16_t& c : whole)
                    if (c == u'\n' && pick(0, 2) == 0)
                        c = u'\r';
                // The text is captured by value because whole ends with this block, before the
                // edit is run.
                edit = [&, whole] { s.SetText(whole); };
                break;
            }
            [[fallthrough]];
        default:
            selectStream(true);
            op = "replace";
            edit = [&, offset = pick(0, s.GetTextLength())] { s.Replace(text, offset, 0); };
            break;
        }

        // Taken again whenever there is nothing to undo, so a script that undoes back to the
        // beginning, or whose first operations record nothing, starts afresh from the present
        // state, bookmarks included.
        if (!s.CanUndo()) {
            start = Take(s);
            firstOp = op;
        }
        const size_t before = s.UndoList().UndoCount();
        edit();
        const std::string done = where + " " + op;
        ExpectConsistentLines(s, done);
        if (testing::Test::HasFatalFailure())
            return;
        // Only an edit that left a record moves end. After two undos from five records, a new edit
        // raises the count from 3 to 4 and so becomes the last one.
        if (s.UndoList().UndoCount() > before) {
            end = Take(s);
            lastOp = op;
        }
    }
    // The script ends with a recorded edit, not with an undo.
    if (s.CanRedo() || lastOp == "none") {
        s.FBoxMode = false;
        s.ClearSelections();
        s.Replace(u"z", 0, 0);
        end = Take(s);
        lastOp = "replace";
    }
    const std::string where = "seed " + std::to_string(GetParam());

    while (s.CanUndo()) {
        s.Undo();
        ExpectConsistentLines(s, where + " undo to " + std::to_string(s.UndoList().UndoCount()));
        if (testing::Test::HasFatalFailure())
            return;
    }
    // The incremental re-wraps of all those replays give the layout a full wrap gives.
    {
        // The fresh store needs the same settings as s, or its rows would differ for that reason
        // alone. EXPECT lets the comparisons with start still run after a mismatch here.
        FixedWidthMeasurer fullMeasurer;
        TNotePadStrings full(&fullMeasurer);
        Apply(full, settings);
        full.SetText(s.GetBufferText());
        EXPECT_EQ(FullShapes(s), FullShapes(full)) << where << " undo all";
    }
    const Snapshot undone = Take(s);
    ExpectConsistentLines(s, where + " undo all");
    EXPECT_EQ(undone.Text, start.Text) << where;
    EXPECT_EQ(undone.Ending, start.Ending) << where;
    EXPECT_EQ(undone.Bookmarks, start.Bookmarks) << where;
    if (!saved) {
        EXPECT_EQ(undone.Counters, std::vector<uint16_t>{}) << where << ": no line shows a change";
    }
    // Judged by the first recorded operation, because its record is the last to be undone and
    // decides the selection left behind. For redo it is the last operation in the same way.
    if (!placesSelectionItself(firstOp))
        ExpectSameSelection(undone, start, where + " undo all, first " + firstOp);

    while (s.CanRedo())
        s.Redo();
    const Snapshot redone = Take(s);
    ExpectConsistentLines(s, where + " redo all");
    EXPECT_EQ(redone.Text, end.Text) << where;
    EXPECT_EQ(redone.Ending, end.Ending) << where;
    EXPECT_EQ(redone.Bookmarks, end.Bookmarks) << where;
    if (!saved) {
        EXPECT_EQ(redone.Counters, end.Counters) << where;
    }
    if (!placesSelectionItself(lastOp))
        ExpectSameSelection(redone, end, where + " redo all, last " + lastOp);
}

// Seeds 1 to 400, as the end of the range is excluded.
INSTANTIATE_TEST_SUITE_P(Seeds, EditScriptPropertyTest, testing::Range(1u, 401u));

} // namespace
