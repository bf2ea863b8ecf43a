// The store model and its update cycle: construction, SetText, clamps, nesting, events, caches.
#include "engine/text/tests/StoreTestSupport.h"

#include "engine/text/WorkArrays.h"

#include <functional>

namespace {

// Drives a text store through loading, editing, undo, nested updates and cache use, then compares
// its buffer, display lines, records and events with expected values. The tests share the
// fixture's Store and Events list, while tables that need an untouched history build a store per
// case. Set-up calls come before RecordEvents, so that their events stay out of the expected
// lists. An edit reports Changing first, then Modified if it is the first change, then the wrap
// events, and EndUpdate last. The fixture's Replace takes start, end and text, whereas
// Store.Replace takes text, start and length.
class NotePadStringsTest : public testing::Test, protected StoreFixture {};

TEST_F(NotePadStringsTest, NewStoreHasOneEmptyLine)
{
    ASSERT_EQ(Store.GetCount(), 1);
    EXPECT_EQ(Shapes(Store), (std::vector<LineShape>{{0, 0, 0, leNoBreak}}));
    EXPECT_EQ(Store.GetTextLength(), 0);
    EXPECT_EQ(Store.TabWidth(), 4);
    EXPECT_EQ(Store.WrapColumn(), 8000);
    EXPECT_EQ(Store.LineEnding(), leCRLF);
    EXPECT_FALSE(Store.Modified());
    EXPECT_EQ(Store.FTopLine, -1);
    EXPECT_EQ(Store.FPartnerTopLine, -1);
    EXPECT_EQ(Store.FFocusedView, &Measurer);
    EXPECT_EQ(Store.GetScrollBarMarkerCount(), 512);
    EXPECT_FALSE(Store.CanUndo());
}

// The buffer holds only LF, whatever came in, and the kind of the last break in the text becomes
// the store's line ending. In "a\r\r\nb" the first CR stands alone and the second pairs with the
// LF, so there are two breaks, three lines, a mixed text and CR+LF as the result. Text without a
// break leaves the earlier setting as it was.
TEST_F(NotePadStringsTest, SetTextNormalisesBreaksAndChoosesTheLineEnding)
{
    const struct {
        const char* name;
        String text;
        TLineEnding before;
        String buffer;
        TLineEnding after;
        int32_t logicalLines;
        bool mixed; // breaks of more than one kind: a save will rewrite some of them
    } cases[] = {
        {"CR+LF then LF: the last break wins", u"a\r\nb\nc", leCRLF, u"a\nb\nc", leLF, 3, true},
        {"a lone CR at the end", u"x\r", leLF, u"x\n", leCR, 2, false},
        {"CR+LF only", u"a\r\nb", leLF, u"a\nb", leCRLF, 2, false},
        {"LF then CR+LF", u"a\nb\r\n", leLF, u"a\nb\n", leCRLF, 3, true},
        {"CR CR LF", u"a\r\r\nb", leLF, u"a\n\nb", leCRLF, 3, true},
        {"LF then a lone CR", u"a\nb\rc", leCRLF, u"a\nb\nc", leCR, 3, true},
        {"all three kinds", u"a\r\nb\nc\rd", leCRLF, u"a\nb\nc\nd", leCR, 4, true},
        {"lone CRs only", u"a\rb\r", leCRLF, u"a\nb\n", leCR, 3, false},
        {"LFs only", u"a\nb\n", leCRLF, u"a\nb\n", leLF, 3, false},
        {"no break keeps CR+LF", u"abc", leCRLF, u"abc", leCRLF, 1, false},
        {"no break keeps CR", u"abc", leCR, u"abc", leCR, 1, false},
        {"empty text keeps LF", u"", leLF, u"", leLF, 1, false},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        // Set before the text, because a case without breaks must keep this value, and the record
        // must report it as the old ending.
        s.SetLineEnding(c.before);
        s.SetText(c.text);
        EXPECT_EQ(s.GetBufferText(), c.buffer) << c.name;
        EXPECT_EQ(s.LineEnding(), c.after) << c.name;
        EXPECT_EQ(s.MixedLineEndings(), c.mixed) << c.name;
        // LogicalLine counts from zero, so the last display line's number plus one gives the count
        // of logical lines.
        EXPECT_EQ(s.GetItem(s.GetCount() - 1)->LogicalLine + 1, c.logicalLines) << c.name;
        EXPECT_EQ(s.GetCaretOffset(), 0) << c.name;
        EXPECT_EQ(s.GetAnchorOffset(), 0) << c.name;
        // A new store per case makes this the only record. ASSERT stops here on a wrong size,
        // before the index below reads an element that may not exist.
        ASSERT_EQ(s.UndoList().UndoRecords().size(), 1u) << c.name;
        const TUndoData& r = s.UndoList().UndoRecords()[0];
        EXPECT_EQ(r.Kind, 1) << c.name;
        EXPECT_EQ(r.NewText, c.buffer) << c.name;
        EXPECT_EQ(r.OldLineEnding, c.before) << c.name;
        EXPECT_EQ(r.NewLineEnding, c.after) << c.name;
    }
}

TEST_F(NotePadStringsTest, SetTextRecordsTheOldTextAndTheRaisedCounters)
{
    Store.SetText(u"one\ntwo");
    // Set between the two calls, so the second record has a bookmark to save and the first does
    // not.
    Store.SetBookmark(1);
    Store.SetText(u"x\ny\nz");
    ASSERT_EQ(Store.UndoList().UndoRecords().size(), 2u);
    const TUndoData& r = Store.UndoList().UndoRecords()[1];
    EXPECT_EQ(r.OldText, u"one\ntwo");
    EXPECT_EQ(r.OldBookmarks, std::vector<int32_t>{1});
    EXPECT_EQ(r.ChangesRaised, (std::vector<int32_t>{0, 1, 2, 2})) << "lines that were 2 already are raised once";
    EXPECT_TRUE(Store.IsUnsavedChange(2));
    // Each break takes one character, so x, y and z start at offsets 0, 2 and 4. The lengths leave
    // the break out, and the last line has none.
    EXPECT_EQ(Shapes(Store), (std::vector<LineShape>{{0, 0, 1, leHardBreak}, {1, 2, 1, leHardBreak}, {2, 4, 1, leNoBreak}}));
}

TEST_F(NotePadStringsTest, LoadTextLaysOutAsSetTextButRecordsNothingAndMarksNoLine)
{
    // This text and the edit after it leave undo records and marked lines behind, so that the
    // checks below can show LoadText dropping both.
    Store.SetText(u"one\ntwo\nthree\nfour");
    Store.Replace(u"X", 0, 1);
    String text = u"x\r\ny\r\nz";
    // A short string may live inside the string object, where a move copies its characters to a
    // new address. Reserving 64 forces heap storage, whose pointer survives the move. The pointer
    // is read after this call because reserve can reallocate.
    text.reserve(64);
    const char16_t* storage = text.data();
    TTextBlock block;
    block.Str = std::move(text);
    Store.LoadText(std::move(block));
    EXPECT_EQ(Store.TextPtr(0), storage) << "the loaded string is the buffer";
    EXPECT_EQ(Store.GetBufferText(), u"x\ny\nz");
    EXPECT_EQ(Store.LineEnding(), leCRLF);
    EXPECT_FALSE(Store.CanUndo());
    EXPECT_FALSE(Store.CanRedo());
    for (int32_t line = 0; line < 4; ++line)
        EXPECT_FALSE(Store.IsUnsavedChange(line)) << line;
    // The offsets count in the normalised buffer: y starts at 2, although it was at 3 in the CR+LF
    // input.
    EXPECT_EQ(Shapes(Store), (std::vector<LineShape>{{0, 0, 1, leHardBreak}, {1, 2, 1, leHardBreak}, {2, 4, 1, leNoBreak}}));
    // The next edit is the first step of the history, and undoing it gives the loaded text back.
    Store.Replace(u"Q", 2, 1);
    EXPECT_TRUE(Store.IsUnsavedChange(1));
    Store.Undo();
    EXPECT_EQ(Store.GetBufferText(), u"x\ny\nz");
    EXPECT_FALSE(Store.CanUndo());
}

TEST_F(NotePadStringsTest, ALoadedTextIsHeldOnceAndItsRecordStillUndoesRedoesAndSaves)
{
    // The text moves into the buffer; the record's copy is taken only when the record is read, undone
    // or written, or just before the text first changes. Each way must give what a copy would have.
    const auto load = [&](TNotePadStrings& store) {
        // Gives the store an earlier text, so undoing the second SetText has something other than
        // an empty buffer to return to.
        store.SetText(u"one\ntwo");
        String text = u"loaded\ntext";
        text.reserve(64);
        const char16_t* storage = text.data();
        store.SetText(std::move(text));
        EXPECT_EQ(store.TextPtr(0), storage) << "the loaded string is the buffer";
    };
    // Where a case undoes twice, the first Undo takes back the edit and the second takes back the
    // load. The edit comes first because it changes the buffer that the load's record still relies
    // on for its new text.
    const struct { const char* name; std::function<void(TNotePadStrings&)> then; String text; } cases[] = {
        {"undone at once", [](TNotePadStrings& s) { s.Undo(); }, u"one\ntwo"},
        {"undone after an edit", [](TNotePadStrings& s) { s.Replace(u"X", 0, 1); s.Undo(); s.Undo(); }, u"one\ntwo"},
        {"undone and redone after an edit",
         [](TNotePadStrings& s) { s.Replace(u"X", 0, 1); s.Undo(); s.Undo(); s.Redo(); }, u"loaded\ntext"},
        {"replaced whole, then both undone", [](TNotePadStrings& s) { s.Replace(u"new", 0, s.GetTextLength()); s.Undo(); s.Undo(); }, u"one\ntwo"},
        {"cleared", [](TNotePadStrings& s) { s.Clear(); EXPECT_FALSE(s.CanUndo()); }, u""},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        load(s);
        c.then(s);
        EXPECT_EQ(s.GetBufferText(), c.text) << c.name;
    }

    // The records as the history file and the tests read them, after the text changed under them.
    FixedWidthMeasurer m;
    TNotePadStrings s(&m);
    load(s);
    s.Replace(u"X", 0, 1);
    s.Replace(u"Y", 3, 2);
    // Two SetText calls and two edits make four records; index 1 is the load, whose text must
    // still read as it did before X and Y went in.
    ASSERT_EQ(s.UndoList().UndoRecords().size(), 4u);
    EXPECT_EQ(s.UndoList().UndoRecords()[1].NewText, u"loaded\ntext");
    EXPECT_EQ(s.UndoList().UndoRecords()[1].OldText, u"one\ntwo");
    TNotePadStrings fresh(&m);
    load(fresh);
    EXPECT_EQ(fresh.PeekUndo().NewText, u"loaded\ntext") << "read before any change";
    std::vector<uint8_t> deferred, read;
    TNotePadStrings other(&m);
    load(other);
    // Written once before the records have been read and once after. The read between them makes
    // the record take its copy, so equal bytes show that the file does not depend on whether that
    // has happened.
    other.UndoList().SaveToStream(deferred);
    (void)other.UndoList().UndoRecords();
    other.UndoList().SaveToStream(read);
    EXPECT_EQ(deferred, read) << "the history file holds the loaded text";

    // Dropped without a copy: the hook into the buffer goes with the record.
    TNotePadStrings cleared(&m);
    load(cleared);
    cleared.ClearUndo();
    // The hook runs before a buffer change so that the record can take its copy in time. Once the
    // record is gone there is nothing to fill, and the edit below must work without it.
    EXPECT_FALSE(cleared.TextBuffer().OnBeforeChange);
    cleared.Replace(u"Z", 0, 0);
    EXPECT_EQ(cleared.GetBufferText(), u"Zloaded\ntext");
}

TEST_F(NotePadStringsTest, TabWidthClamps)
{
    const struct { const char* name; int32_t wrapColumn, value, stored; } cases[] = {
        {"0 becomes 1", 8000, 0, 1},
        {"300 becomes 255", 8000, 300, 255},
        {"300 becomes the smaller wrap column", 100, 300, 100},
        {"8 stays", 8000, 8, 8},
    };
    for (const auto& c : cases) {
        FixedWidthMeasurer m;
        TNotePadStrings s(&m);
        // Must come before SetTabWidth, whose upper limit is the smaller of 255 and the current
        // wrap column: 300 is stored as 100 when the column is 100, but as 255 when it is 8000.
        s.SetWrapColumn(c.wrapColumn);
        s.SetTabWidth(c.value);
        EXPECT_EQ(s.TabWidth(), c.stored) << c.name;
    }
    RecordEvents();
    Store.SetTabWidth(4);
    EXPECT_TRUE(Events.empty()) << "setting the same tab width again fires nothing";
    Store.SetTabWidth(8);
    EXPECT_EQ(Events, (std::vector<std::string>{"Changing", "BeforeWrap", "EndUpdate"}))
        << "a one-line full re-wrap does not fire OnWrapped";
}

TEST_F(NotePadStringsTest, WrapColumnClampsAndAlwaysRewraps)
{
    const struct { const char* name; int32_t value, stored; } cases[] = {
        {"5 becomes 10", 5, 10}, {"100000 becomes 8000", 100000, 8000}, {"80 stays", 80, 80},
    };
    for (const auto& c : cases) {
        Store.SetWrapColumn(c.value);
        EXPECT_EQ(Store.WrapColumn(), c.stored) << c.name;
    }
    // Two lines are needed here, since a full re-wrap of a single line does not fire OnWrapped.
    Store.SetText(u"a\nb");
    RecordEvents();
    // The last case of the table left the column at 80, so this call changes no value. SetTabWidth
    // differs: it does nothing when given its current value.
    Store.SetWrapColumn(80);
    EXPECT_EQ(Events, (std::vector<std::string>{"Changing", "BeforeWrap", "Wrapped", "EndUpdate"}))
        << "the same value still re-wraps everything";
}

TEST_F(NotePadStringsTest, OnlyTheOutermostUpdateTakesTheSnapshotAndEnds)
{
    Store.SetText(u"a\nb\nc\nd");
    RecordEvents();
    Store.SetCaretOffset(2);
    Store.BeginUpdate();
    EXPECT_EQ(Store.DirtyFirst(), 0);
    EXPECT_EQ(Store.DirtyLast(), 1);
    EXPECT_EQ(Store.StartLineCount(), 4);
    EXPECT_EQ(Store.StartSelLength(), 2);
    Store.SetCaretOffset(6);
    Store.BeginUpdate();
    EXPECT_EQ(Store.DirtyLast(), 1) << "an inner BeginUpdate takes no snapshot";
    Store.SetTabWidth(2); // asks for a full re-wrap
    Store.EndUpdate();
    EXPECT_TRUE(Events.size() == 1 && Events[0] == "Changing") << "no re-wrap and no OnEndUpdate inside";
    EXPECT_TRUE(Store.IsUpdating());
    Store.EndUpdate();
    EXPECT_EQ(Events, (std::vector<std::string>{"Changing", "BeforeWrap", "Wrapped", "EndUpdate"}));
    EXPECT_EQ(Store.DirtyFirst(), 0);
    EXPECT_EQ(Store.DirtyLast(), 3);
    EXPECT_TRUE(Store.Rewrapped());
    EXPECT_FALSE(Store.IsUpdating());
}

TEST_F(NotePadStringsTest, ClearFiresModifiedButLeavesTheFlagFalse)
{
    RecordEvents();
    Store.Clear();
    EXPECT_EQ(Events, (std::vector<std::string>{"Changing", "Modified", "EndUpdate"}));
    EXPECT_FALSE(Store.Modified());
    // Text, bookmark, selection and undo record are put in place so that the second Clear has each
    // of them to remove; the first ran on an empty store.
    Store.SetText(u"abc\ndef");
    Store.SetBookmark(1);
    Store.AddSelection(TSelection::Create({0, 0, 0}, {1, 0, 1}, -1, 0));
    Store.Clear();
    EXPECT_EQ(Store.GetTextLength(), 0);
    EXPECT_EQ(Store.GetCount(), 1);
    EXPECT_FALSE(Store.IsBookmarked(1));
    EXPECT_FALSE(Store.IsUnsavedChange(0));
    EXPECT_FALSE(Store.HasSelections());
    EXPECT_FALSE(Store.CanUndo());
}

TEST_F(NotePadStringsTest, EventsOfOneEditComeInTheOverviewsOrder)
{
    Store.SetText(u"hello\nworld");
    // Puts the flag back to false, so that the next edit counts as the first change and fires
    // OnModified again.
    Store.ResetModified();
    RecordEvents();
    // The range is 2 up to but not including 3, so one l is replaced: "hello" becomes "heLlo".
    Replace(2, 3, u"L");
    EXPECT_EQ(Events, (std::vector<std::string>{"Changing", "Modified", "BeforeWrap", "Wrapped", "EndUpdate"}));
    Events.clear();
    Replace(0, 0, u"x");
    EXPECT_EQ(Events, (std::vector<std::string>{"Changing", "BeforeWrap", "Wrapped", "EndUpdate"}))
        << "OnModified only for the first change";
    EXPECT_EQ(Store.GetBufferText(), u"xheLlo\nworld");
}

TEST_F(NotePadStringsTest, BatchSkipsTheIncrementalRewrapUntilItCloses)
{
    Store.SetText(u"ab");
    Store.BeginUpdate();
    Store.BeginBatch();
    EXPECT_TRUE(Store.IsInBatch());
    // The two edits turn "ab" into "a\nb" and then "xa\nb", which is why there is a second line to
    // check at the end.
    Replace(1, 1, u"\n");
    Replace(0, 0, u"x");
    EXPECT_EQ(Store.GetItem(0)->NeedsLayout, 1) << "no re-wrap inside a batch";
    Store.EndBatch();
    Store.WrapDirty(); // once, as the per-selection runner does after its batch
    Store.EndUpdate();
    EXPECT_EQ(Store.GetItem(0)->NeedsLayout, 0);
    EXPECT_EQ(Store.GetItem(1)->NeedsLayout, 0);
}

TEST_F(NotePadStringsTest, SelectionsAndSmallDelegations)
{
    Store.SetText(u"0123456789");
    // Added out of order, offset 5 before offset 1, so the check on the first element fails if the
    // store merely appends.
    Store.AddSelection(TSelection::Create({5, 0, 5}, {6, 0, 6}, -1, 0));
    Store.AddSelection(TSelection::Create({1, 0, 1}, {2, 0, 2}, -1, 0));
    ASSERT_TRUE(Store.HasSelections());
    EXPECT_EQ(Store.Selections()[0].Anchor.Offset, 1) << "AddSelection inserts at the sorted place";
    EXPECT_FALSE(Store.HasSavedSelections());
    // Puts an entry in the selection history, so the check after ClearSelections shows that it
    // empties the history as well as the selections.
    Store.SelectionUndo().Push({}, false);
    Store.ClearSelections();
    EXPECT_FALSE(Store.HasSelections());
    EXPECT_FALSE(Store.SelectionUndo().CanUndo());
    Store.Abort();
    EXPECT_TRUE(Store.Aborted());
    // With 512 markers, 511 is the last valid index.
    Store.SetScrollBarMarker(511, 9);
    EXPECT_EQ(Store.GetScrollBarMarker(511), 9);
    Store.ClearScrollBarMarkers();
    EXPECT_EQ(Store.GetScrollBarMarker(511), 0);
    Store.SetUndoSavePoint();
    EXPECT_TRUE(Store.UndoList().IsSavedState());
    EXPECT_EQ(Store.PeekUndo().Kind, 0) << "the save point drops kind 1's lists";
    Store.SetBookmark(3);
    Store.ClearBookmark(3);
    Store.ClearBookmark(50);
    EXPECT_EQ(Store.Bookmarks().GetCount(), 4) << "clearing an unmarked line beyond the list does not grow it";
}

TEST_F(NotePadStringsTest, MatchCachesKeepAtMostOneHundredKeys)
{
    auto& cache = Store.KeywordMatches();
    // Fills the cache exactly to its limit with keys 0 to 99, so the next new key has to push one
    // out.
    for (int32_t line = 0; line < 100; ++line)
        cache.Add(line).push_back(TWordMatch{nullptr, line, {TMatch::Create(1, 2)}});
    EXPECT_EQ(cache.Count(), 100u);
    cache.Add(5);
    EXPECT_EQ(cache.Count(), 100u) << "an existing key evicts nothing";
    EXPECT_EQ(cache.Find(5)->size(), 1u) << "and keeps its list";
    // Key 100 is new and the cache is full, so key 0, the first one added, leaves together with
    // its list. The new key starts with an empty list and goes to the back of the queue.
    cache.Add(100);
    EXPECT_EQ(cache.Count(), 100u);
    EXPECT_EQ(cache.Find(0), nullptr) << "the oldest key went";
    EXPECT_TRUE(cache.Find(100)->empty());
    EXPECT_EQ(cache.Queue().back(), 100);
    Store.SearchMatches().Add(1).push_back(TMatch::Create(3, 4));
    Store.MarkerMatches().Add(2);
    Store.ClearMarkerCache();
    EXPECT_EQ(Store.MarkerMatches().Count(), 0u);
    EXPECT_EQ(Store.SearchMatches().Count(), 1u);
    Store.ClearMatchCache();
    EXPECT_EQ(Store.KeywordMatches().Count(), 0u);
    EXPECT_EQ(Store.SearchMatches().Count(), 0u);
    // The queue decides which key leaves next, so it has to be emptied with the lists; a leftover
    // key would later be chosen with nothing stored under it.
    EXPECT_TRUE(Store.KeywordMatches().Queue().empty());
}

TEST_F(NotePadStringsTest, DisplayLineRecordsComeBackThroughThePool)
{
    Store.SetText(u"a\nb\nc\nd");
    TLineList& lines = TNotePadStringsInspector::Lines(Store);
    const int32_t pool = lines.PoolCount();
    // Removes "a\nb\n", offsets 0 to 4, which takes the text from four lines to two.
    Replace(0, 4, u""); // two lines fewer: their records go to the pool
    EXPECT_EQ(lines.PoolCount(), pool + 2);
    // Remembers the record of the line holding c. Two lines are then inserted above it, so the
    // same pointer must turn up at index 2.
    std::vector<PLine> spare = {lines.Get(0)};
    Replace(0, 0, u"x\ny\n"); // two lines more: taken from the pool, nothing allocated
    EXPECT_EQ(lines.PoolCount(), pool);
    EXPECT_EQ(Store.GetBufferText(), u"x\ny\nc\nd");
    EXPECT_EQ(lines.Get(2), spare[0]) << "the edited line keeps its record";
}

TEST_F(NotePadStringsTest, LineEndingNames)
{
    // The table is indexed by the enumerator, so each name must stay at its enumerator's position.
    // Wrapping the entry in String compares characters, not pointers.
    EXPECT_EQ(String(LineEndingNames[leCRLF]), u"CR+LF (Windows)");
    EXPECT_EQ(String(LineEndingNames[leCR]), u"CR (Macintosh)");
    EXPECT_EQ(String(LineEndingNames[leLF]), u"LF (UNIX)");
    // These match the limits the wrap column is clamped to: 5 is stored as 10 and 100000 as 8000.
    EXPECT_EQ(MinLineLength, 10);
    EXPECT_EQ(MaxLineLength, 8000);
}

} // namespace
