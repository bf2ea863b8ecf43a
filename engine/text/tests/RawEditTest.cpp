// The raw insertion and deletion workers and ReplaceSelection.
#include "engine/text/tests/StoreTestSupport.h"

#include "engine/text/OutOfMemory.h"

namespace {

// Edits a text store through InsertAtAnchor, DeleteSelection and ReplaceSelection, then compares
// the buffer with the text, line records, bookmarks, change counters and undo data expected. The
// edits take their place from the anchor and caret, so these are set first, within an update.
// WrapDirty follows the edit, before EndUpdate, wherever line records or positions are checked
// afterwards. Helpers work on the fixture's shared Store; loops that edit once per case build
// their own store, so that no flag, counter or undo record passes from one case to the next.
class RawEditTest : public testing::Test, protected StoreFixture {
protected:
    // Runs a raw worker the way callers do: inside an update, then the incremental re-wrap.
    template <class F>
    void Edit(F f)
    {
        // The order matters: f leaves the touched lines to be wrapped again, and WrapDirty must do
        // that before EndUpdate closes the update, so that the checks after Edit see line records
        // that match the buffer.
        Store.BeginUpdate();
        f();
        Store.WrapDirty();
        Store.EndUpdate();
    }
    void Select(int32_t anchor, int32_t caret)
    {
        Store.SetAnchorOffset(anchor);
        Store.SetCaretOffset(caret);
    }
};

TEST_F(RawEditTest, InsertingALineBreakSplitsTheLineAndMovesLaterFlagsDown)
{
    Store.SetText(u"xy\nline1\nline2");
    Store.SetChangesSaved();
    Store.SetBookmark(1);
    Store.SetBookmark(2);
    Edit([&] {
        Select(1, 1);
        Store.InsertAtAnchor(u"a\nb", false, 0);
    });
    EXPECT_EQ(Store.GetBufferText(), u"xa\nby\nline1\nline2");
    EXPECT_EQ(Shapes(Store), (std::vector<LineShape>{
                                 {0, 0, 2, leHardBreak}, {1, 3, 2, leHardBreak}, {2, 6, 5, leHardBreak}, {3, 12, 5, leNoBreak}}));
    EXPECT_EQ(Store.GetMarkedLines(), (std::vector<int32_t>{2, 3})) << "bookmarks moved down by one";
    EXPECT_TRUE(Store.IsSavedChange(2));
    EXPECT_TRUE(Store.IsSavedChange(3));
    EXPECT_TRUE(Store.IsUnsavedChange(0));
    EXPECT_TRUE(Store.IsUnsavedChange(1));
    EXPECT_EQ(Store.GetCaretOffset(), 4);
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{1, 1}));
    EXPECT_EQ(Store.ChangeIncrements(), (std::vector<int32_t>{0, 1, 1})) << "saved line 0 once, new line 1 twice";
}

TEST_F(RawEditTest, DeletingAcrossBookmarkedLines)
{
    const struct { const char* name; int32_t fromColumn; std::vector<int32_t> marks; } cases[] = {
        {"from column 0: the lower bookmark moves up, the upper one goes", 0, {0}},
        {"from column 2: the upper bookmark stays", 2, {0}},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        s.SetText(u"first\nsecond\nthird");
        s.SetBookmark(0);
        s.SetBookmark(1);
        s.SetBookmark(2);
        s.BeginUpdate();
        s.SetAnchorOffset(c.fromColumn);
        s.SetCaretOffset(6); // the start of "second"
        s.DeleteSelection(false, 0, false);
        s.WrapDirty();
        s.EndUpdate();
        EXPECT_EQ(s.GetMarkedLines(), (std::vector<int32_t>{0, 1})) << c.name << ": line of third moved up";
        EXPECT_TRUE(s.IsBookmarked(0)) << c.name;
    }
    // Without the lower bookmark the difference shows: column 0 drops the upper bookmark.
    const struct { const char* name; int32_t fromColumn; bool upperKept; } drops[] = {
        {"column 0 drops it", 0, false}, {"column 2 keeps it", 2, true},
    };
    for (const auto& c : drops) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        s.SetText(u"first\nsecond\nthird");
        s.SetBookmark(0);
        s.BeginUpdate();
        s.SetAnchorOffset(c.fromColumn);
        s.SetCaretOffset(6);
        s.DeleteSelection(false, 0, false);
        s.WrapDirty();
        s.EndUpdate();
        EXPECT_EQ(s.IsBookmarked(0), c.upperKept) << c.name;
    }
}

TEST_F(RawEditTest, CounterStepsOfAKindZeroEdit)
{
    const struct { const char* name; uint16_t before; uint16_t after; std::vector<int32_t> raised; } cases[] = {
        {"unchanged line", 0, 2, {0, 0}}, {"saved line", 1, 2, {0}}, {"changed line", 2, 3, {0}},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        s.SetText(u"abc");
        // The counter is written straight into the list after clearing it, so each case starts
        // from exactly the value in its row, whatever SetText left there.
        TNotePadStringsInspector::Changes(s).Clear();
        TNotePadStringsInspector::Changes(s).Put(0, c.before);
        s.BeginUpdate();
        s.SetAnchorOffset(1);
        s.SetCaretOffset(1); // an insertion only: one worker call
        s.ReplaceSelection(u"Q", false);
        s.WrapDirty();
        s.EndUpdate();
        EXPECT_EQ(s.ChangedLines().Get(0), c.after) << c.name;
        EXPECT_EQ(s.PeekUndo().ChangesRaised, c.raised) << c.name;
    }
}

TEST_F(RawEditTest, DeletingThreeWholeLinesListsEveryStep)
{
    Store.SetText(u"a\nb\nc\nd");
    TChangedList& changes = TNotePadStringsInspector::Changes(Store);
    changes.Clear();
    changes.Put(0, 3);
    changes.Put(1, 2);
    changes.Put(2, 1);
    Store.BeginUpdate();
    Store.SetAnchorOffset(0);
    Store.SetCaretOffset(6); // column 0 of the unchanged "d"
    // The replacement goes through ReplaceSelection and not the raw deletion, because the lists
    // checked below are read from the undo record.
    Store.ReplaceSelection(u"", false);
    Store.WrapDirty();
    Store.EndUpdate();
    EXPECT_EQ(Store.GetBufferText(), u"d");
    EXPECT_EQ(Store.PeekUndo().ChangesLowered, (std::vector<int32_t>{0, 0, 0, 1, 1, 2}));
    EXPECT_EQ(Store.PeekUndo().ChangesRaised, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Store.ChangedLines().Get(0), 2);
    EXPECT_EQ(Store.ChangedLines().GetCount(), 1) << "trimmed";
}

TEST_F(RawEditTest, EmptyInsertAndEmptyDeleteDoNothing)
{
    Store.SetText(u"abc");
    // The modified flag and the counters are reset, and recording starts, only after SetText, so
    // anything the checks find must come from the two empty edits. The one event expected is that
    // of EndUpdate itself.
    Store.ResetModified();
    Store.ClearChanges();
    RecordEvents();
    Store.BeginUpdate();
    Store.SetAnchorOffset(1);
    Store.InsertAtAnchor(u"", false, 0);
    Store.SetCaretOffset(1);
    Store.DeleteSelection(false, 0, false);
    Store.EndUpdate();
    EXPECT_EQ(Events, (std::vector<std::string>{"EndUpdate"}));
    EXPECT_FALSE(Store.Modified());
    EXPECT_EQ(Store.ChangedLines().GetCount(), 0);
}

TEST_F(RawEditTest, SecondPaneAdjustment)
{
    // How an edit moves one selection S..E = 4..8, case by case.
    const struct { const char* name; int32_t pos, count, s, e; } inserts[] = {
        {"before", 2, 3, 7, 11}, {"at an empty selection", 4, 3, 7, 7}, {"at S of a non-empty one", 4, 3, 4, 11},
        {"inside", 6, 3, 4, 11}, {"at E", 8, 3, 4, 11}, {"after", 9, 3, 4, 8},
    };
    for (const auto& c : inserts) {
        // The empty case is picked by its name, so this string must stay equal to the one in the
        // table; if they differ, that row runs with the selection 4..8 and fails.
        const bool empty = std::string(c.name) == "at an empty selection";
        // The anchor is placed at 8 and the caret at 4, a backward selection, so the orientation
        // check below would notice an adjustment that swapped the two ends.
        TSelection sel = TSelection::Create({0, 0, 8}, {0, 0, empty ? 8 : 4}, -1, 0);
        if (empty)
            sel.Anchor.Offset = sel.Caret.Offset = 4;
        TNotePadStrings::AdjustForInsert(c.pos, c.count, sel);
        EXPECT_EQ(std::min(sel.Anchor.Offset, sel.Caret.Offset), c.s) << c.name;
        EXPECT_EQ(std::max(sel.Anchor.Offset, sel.Caret.Offset), c.e) << c.name;
        if (!empty) {
            EXPECT_GT(sel.Anchor.Offset, sel.Caret.Offset) << c.name << ": orientation kept";
        }
    }
    const struct { const char* name; int32_t ds, de, s, e; } deletes[] = {
        {"all before", 0, 2, 2, 6}, {"all after", 9, 12, 4, 8}, {"over the end", 6, 10, 4, 6},
        {"around", 2, 10, 2, 2}, {"inside", 5, 7, 4, 6}, {"over the start", 2, 6, 2, 4},
    };
    for (const auto& c : deletes) {
        // Here the selection runs forward, so the anchor can be compared with the expected start
        // and the caret with the expected end directly.
        TSelection sel = TSelection::Create({0, 0, 4}, {0, 0, 8}, -1, 0);
        TNotePadStrings::AdjustForDelete(c.ds, c.de, sel);
        EXPECT_EQ(sel.Anchor.Offset, c.s) << c.name;
        EXPECT_EQ(sel.Caret.Offset, c.e) << c.name;
    }

    Store.SetText(u"hello world");
    Store.BeginUpdate();
    Store.SetAnchorOffset(0);
    Store.InsertAtAnchor(u"__", false, 0);
    Store.EndUpdate();
    EXPECT_TRUE(Store.FSavedAnchor.IsZero()) << "a second pane wholly at the text start is not adjusted";
    // The text is now "__hello world". Removing its first two units must shift the second pane
    // from 3..5 to 1..3 and the saved selection's anchor from 8 to 6. X starts at 0, which does
    // not fit offset 5, so finding 3 there shows that the column was worked out anew.
    Store.FSavedAnchor = {0, 0, 3};
    Store.FSavedCaret = {0, 0, 5};
    Store.SavedSelections().AddSelection(TSelection::Create({0, 0, 8}, {0, 0, 9}, -1, 0));
    Edit([&] {
        Select(0, 2);
        Store.DeleteSelection(false, 0, false);
    });
    EXPECT_EQ(Store.FSavedAnchor.Offset, 1);
    EXPECT_EQ(Store.FSavedCaret.Offset, 3);
    EXPECT_EQ(Store.FSavedCaret.X, 3) << "positions re-derived by the re-wrap";
    EXPECT_EQ(Store.SavedSelections()[0].Anchor.Offset, 6);
}

// Every segment must start at column 4. "ab" is two units long, so it gets two spaces before X; Y
// and Z have no line to go into, so each gets a new line with four spaces.
TEST_F(RawEditTest, BoxInsertionPastTheLastLineAppendsAndPads)
{
    Store.SetText(u"abcdef\nab");
    Store.FBoxMode = true;
    Edit([&] {
        Store.SetAnchorPoint({4, 1}); // column 4 of "ab": a virtual column
        Store.InsertAtAnchor(u"X\nY\nZ", true, 0);
    });
    EXPECT_EQ(Store.GetBufferText(), u"abcdef\nab  X\n    Y\n    Z");
    EXPECT_EQ(Store.GetCaretOffset(), Store.GetTextLength()) << "the caret stands after the last segment";
    EXPECT_TRUE(Store.FBoxMode) << "box mode restored";
}

// The box covers columns 1 to 4 of three rows. "abcdef" loses "bcd", while "ab" ends inside the
// box and loses only its "b". Both corners end in column 1 but keep their rows, so the box still
// spans rows 0 to 2.
TEST_F(RawEditTest, BoxDeletionLeavesAZeroWidthBox)
{
    Store.SetText(u"abcdef\nab\nabcdef");
    Store.FBoxMode = true;
    Edit([&] {
        Store.SetAnchorPoint({1, 0});
        Store.SetCaretPoint({4, 2});
        Store.DeleteSelection(true, 0, false);
    });
    EXPECT_EQ(Store.GetBufferText(), u"aef\na\naef");
    EXPECT_EQ(Store.GetAnchorPoint(), (TPoint{1, 0}));
    EXPECT_EQ(Store.GetCaretPoint(), (TPoint{1, 2}));
}

// At offset 3 the caret stands before the line feed, so X is inserted and the lines stay apart;
// elsewhere it takes the place of one character.
TEST_F(RawEditTest, OverwriteReplacesTheCharacterUnderTheCaretButNotTheLineBreak)
{
    const struct { const char* name; int32_t caret; String expected; } cases[] = {
        {"in the middle", 1, u"aXc\nd"}, {"before the LF it inserts", 3, u"abcX\nd"},
        {"over a base and its mark", 0, u"Xbc\nd"},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        s.SetText(u"abc\nd");
        s.BeginUpdate();
        s.SetAnchorOffset(c.caret);
        s.SetCaretOffset(c.caret);
        s.ReplaceSelection(u"X", true);
        s.WrapDirty();
        s.EndUpdate();
        EXPECT_EQ(s.GetBufferText(), c.expected) << c.name;
        EXPECT_EQ(s.PeekUndo().Kind, 1) << c.name;
    }
    // The letter and its combining mark are two units but one character to overwrite. Removing
    // only the letter would leave the mark to attach itself to the Y, so both must go, and both
    // must be in OldText.
    Store.SetText(u"e\u0301x");
    Store.BeginUpdate();
    Store.SetAnchorOffset(0);
    Store.SetCaretOffset(0);
    Store.ReplaceSelection(u"Y", true);
    Store.EndUpdate();
    EXPECT_EQ(Store.GetBufferText(), u"Yx") << "the combining mark goes with its base";
    EXPECT_EQ(Store.PeekUndo().OldText, u"e\u0301");
}

// The new selection is empty and stands after the two inserted units, hence 2 for both offsets,
// while OldCaret keeps the 5 from before the edit.
TEST_F(RawEditTest, ReplaceSelectionRecordsOneUndoStep)
{
    Store.SetText(u"hello world");
    Store.SetBookmark(0);
    Replace(0, 5, u"HI");
    const TUndoData r = Store.PeekUndo();
    EXPECT_EQ(r.Offset, 0);
    EXPECT_EQ(r.OldText, u"hello");
    EXPECT_EQ(r.NewText, u"HI");
    EXPECT_EQ(r.NewAnchorOffset, 2);
    EXPECT_EQ(r.NewCaretOffset, 2);
    EXPECT_EQ(r.OldCaret.Offset, 5);
    EXPECT_EQ(r.OldBookmarks, std::vector<int32_t>{0});
    EXPECT_EQ(r.NewBookmarks, std::vector<int32_t>{0});
    EXPECT_EQ(r.Kind, 1);
    // Undo is not cleared after the setup, so this size is the total for the store and not just
    // what the replacement added.
    EXPECT_EQ(Store.UndoList().UndoRecords().size(), 2u);
}

// The record starts at offset 3, the beginning of the first row the box touches, and not at the
// box's corner at offset 4. It holds whole lines up to the end of the text: "bc" leaves both rows,
// so "abcd" becomes "ad" twice.
TEST_F(RawEditTest, BoxReplaceRecordsTheTailOfTheText)
{
    Store.SetText(u"zz\nabcd\nabcd");
    Store.FBoxMode = true;
    Store.BeginUpdate();
    Store.SetAnchorPoint({1, 1});
    Store.SetCaretPoint({3, 2});
    Store.ReplaceSelection(u"", false);
    Store.WrapDirty();
    Store.EndUpdate();
    const TUndoData r = Store.PeekUndo();
    EXPECT_EQ(r.Kind, 2);
    EXPECT_EQ(r.Offset, 3);
    EXPECT_EQ(r.OldText, u"abcd\nabcd");
    EXPECT_EQ(r.NewText, u"ad\nad");
}

TEST_F(RawEditTest, InsertingPastTheLimitRaisesWithNothingChanged)
{
    // The text is 5 units long and the insertion claims MaxBufferLength - 4, so the total would be
    // MaxBufferLength + 1, the smallest length over the limit.
    Store.SetText(u"ab\ncd");
    const std::vector<LineShape> before = Shapes(Store);
    static const char16_t small[4] = u"xyz";
    // The buffer checks the length before it reads a character, so a view that claims more characters
    // than exist is never read here: the error comes before any copy.
    const StringView huge(small, static_cast<size_t>(MaxBufferLength) - 4);
    Store.BeginUpdate();
    Store.SetAnchorOffset(1);
    EXPECT_THROW(Store.InsertAtAnchor(huge, false, 0), EOutOfMemory);
    // The update was opened before the failed insertion, so it still has to be closed here to keep
    // the calls paired.
    Store.EndUpdate();
    EXPECT_EQ(Store.GetBufferText(), u"ab\ncd");
    EXPECT_EQ(Shapes(Store), before);
    EXPECT_NO_THROW(Store.InsertAtAnchor(StringView(small, 1), false, 0)) << "the store still works";
}

} // namespace
