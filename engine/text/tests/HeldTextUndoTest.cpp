// The undo step of a replacement that keeps marks: the removed text traded into the string handed in,
// the new text held by the buffer alone, and both given back whole whenever they are read, undone,
// redone or written to the history file, whatever edits came after.
#include "engine/text/tests/StoreTestSupport.h"
#include "base/tests/HeapCounter.h"

#include <algorithm>
#include <memory>
#include <random>

namespace {

class HeldTextUndoTest : public testing::Test, protected EditFixture {};

TEST_F(HeldTextUndoTest, TheRemovedTextLandsInTheStringHandedIn)
{
    // A copy of the removed text is what a replace-all through a large document cannot afford: the
    // record must take it in the storage of the new text given, whose room holds either length.
    for (const String& with : {String(u"XY"), String(u"X\nYZW\nV")}) {
        Load(u"ab\ncd\nef");
        String text = ReservedText(16);
        text = with;
        const char16_t* storage = text.data();
        Store.ReplaceKeepMarks(std::move(text), 1, 5, {0}, {}, 2);
        const String expected = u"a" + with + u"ef";
        EXPECT_EQ(Text(), expected);
        ExpectConsistentLines(Store, "after the replacement");
        const TUndoData& r = Store.UndoList().UndoRecords().back();
        EXPECT_EQ(r.OldText, u"b\ncd\n");
        EXPECT_EQ(r.OldText.data(), storage) << "the removed text was copied";
        EXPECT_EQ(r.NewText, with);
        Store.Undo();
        EXPECT_EQ(Text(), u"ab\ncd\nef");
        Store.Redo();
        EXPECT_EQ(Text(), expected);
    }
}

TEST_F(HeldTextUndoTest, EditsAfterItLeaveItsNewTextWhole)
{
    // Each record above the held one changes the buffer; reading the held record must see the text as
    // it stood right after the replacement, wherever the later edits fell.
    const String start = u"one\ntwo\nthree\nfour\nfive";
    const struct {
        const char* name;
        std::function<void(TNotePadStrings&)> edit;
    } cases[] = {
        {"typing before the range", [](TNotePadStrings& s) { s.Replace(u"AB", 1, 0); }},
        {"typing inside it", [](TNotePadStrings& s) { s.Replace(u"x\ny", 7, 0); }},
        {"typing after it", [](TNotePadStrings& s) { s.Replace(u"z", 22, 0); }},
        {"a deletion across its start", [](TNotePadStrings& s) { s.Replace(u"", 2, 4); }},
        {"a deletion across its end", [](TNotePadStrings& s) { s.Replace(u"Q", 12, 6); }},
        {"a deletion over all of it", [](TNotePadStrings& s) { s.Replace(u"", 0, s.GetTextLength()); }},
        {"several edits",
         [](TNotePadStrings& s) {
             s.Replace(u"1", 0, 0);
             s.Replace(u"", 5, 3);
             s.Replace(u"22\n", 9, 1);
             s.Replace(u"3", s.GetTextLength(), 0);
         }},
        {"a new text", [](TNotePadStrings& s) { s.SetText(u"other\ntext"); }},
        {"a box insertion",
         [](TNotePadStrings& s) {
             s.FBoxMode = true;
             s.SetAnchorPoint({1, 1});
             s.SetCaretPoint({1, 3});
             s.InsertBoxText(u"#");
             s.FBoxMode = false;
         }},
    };
    for (const auto& c : cases) {
        Load(start);
        Store.ReplaceKeepMarks(u"TWO\nTHREE!\nFOUR", 4, 15, {1, 2, 3}, {}, 2);
        const String replaced = Text();
        c.edit(Store);
        const String edited = Text();
        ASSERT_GE(UndoCount(), 2u) << c.name;
        EXPECT_EQ(Store.UndoList().UndoRecords()[0].NewText, u"TWO\nTHREE!\nFOUR") << c.name;
        while (Store.CanUndo())
            Store.Undo();
        EXPECT_EQ(Text(), start) << c.name;
        Store.Redo();
        EXPECT_EQ(Text(), replaced) << c.name;
        while (Store.CanRedo())
            Store.Redo();
        EXPECT_EQ(Text(), edited) << c.name;
        ExpectConsistentLines(Store, c.name);
    }
}

TEST_F(HeldTextUndoTest, AChangeWithoutARecordFirstGivesTheHeldRecordItsText)
{
    // The text an input method shows while composing goes in without a record: no record says how to
    // get back over it, so the held text is taken before it.
    Load(u"abc\ndef");
    Store.ReplaceKeepMarks(u"BC\nDE", 1, 5, {0, 1}, {}, 2);
    Store.ReplaceNoUndo(u"composing", 0, 0);
    EXPECT_EQ(Store.UndoList().UndoRecords()[0].NewText, u"BC\nDE");
    Store.ReplaceNoUndo(u"", 0, 9);
    Store.Undo();
    EXPECT_EQ(Text(), u"abc\ndef");
}

// A new text set as an edit (a reload that keeps the history, a script's text) is held by the buffer
// alone: the first edit after it copies no whole text, and undo and redo still give every state back.
TEST_F(HeldTextUndoTest, ANewTextIsHeldOnceAndTheFirstEditAfterItCopiesNothing)
{
    String line(63, u'a');
    line += u'\n';
    String before, after;
    for (int i = 0; i < 40000; ++i) {
        before += line;
        after += u"b\n";
    }
    after += before; // over two and a half million units
    Load(before);
    // A block with room to spare, as the loader makes it, so that the edit need not grow the buffer.
    TTextBlock block;
    block.Capacity = static_cast<int32_t>(after.size()) + 4096;
    block.Block = std::make_unique<char16_t[]>(static_cast<size_t>(block.Capacity) + 1); // and its NUL
    block.Text = block.Block.get();
    block.Length = static_cast<int32_t>(after.size());
    std::copy(after.begin(), after.end(), block.Text);
    Store.SetText(std::move(block));
    {
        const THeapCounter heap;
        Store.Replace(u"typed", 2, 1);
        EXPECT_LT(heap.LargestBlock(), size_t(1) << 20) << "no copy of the new text";
    }
    const String edited = after.substr(0, 2) + u"typed" + after.substr(3);
    EXPECT_EQ(Text(), edited);
    Store.Undo();
    EXPECT_EQ(Text(), after);
    Store.Undo();
    EXPECT_EQ(Text(), before);
    ExpectConsistentLines(Store, "after undoing the new text");
    Store.Redo();
    EXPECT_EQ(Text(), after);
    Store.Redo();
    EXPECT_EQ(Text(), edited);
    EXPECT_EQ(Store.UndoList().UndoRecords()[0].NewText, after) << "the record gives its text when read";
}

// What a replacement leaves behind, as far as anything outside the store can see it.
struct StoreState {
    String Text;
    std::vector<LineShape> Rows;
    std::vector<int32_t> Bookmarks;
    std::vector<std::pair<bool, bool>> Changes; // unsaved, saved; per logical line
    bool Modified;
    std::pair<int32_t, int32_t> Selection;
    size_t Undos;
    bool Redo;
    friend bool operator==(const StoreState&, const StoreState&) = default;
};

StoreState StateOf(TNotePadStrings& s)
{
    StoreState state{s.GetBufferText(), Shapes(s), s.GetMarkedLines(), {}, s.Modified(),
                     {s.GetAnchorOffset(), s.GetCaretOffset()}, s.UndoList().UndoCount(), s.CanRedo()};
    for (int32_t line = 0; line <= s.GetItem(s.GetCount() - 1)->LogicalLine + 2; ++line)
        state.Changes.emplace_back(s.IsUnsavedChange(line), s.IsSavedChange(line));
    return state;
}

TEST(ReplaceTakingTest, LeavesTextRowsMarksCountersAndHistoryAsReplaceDoes)
{
    // The text is traded into the buffer instead of copied in, but the step must be the same one:
    // same text, rows, bookmarks, change counters and selection, and the same states after undo and
    // redo, also through the history file.
    struct Case {
        const char* name;
        String text;
        int32_t wrap; // columns, 0 none
        int32_t offset, length;
        String with;
        bool heldBefore; // a held replacement is the step before
    };
    const String lines = u"one  \ntwo\n\nthree four five six\nseven\neight";
    const auto all = static_cast<int32_t>(lines.size());
    const Case cases[] = {
        {"the whole text joined", lines, 0, 0, all, u"one two\n\nthree four five six seven eight", false},
        {"the whole text, wrapped rows", lines, 10, 0, all, u"one two\n\nthree four five six seven eight", false},
        {"lines added in the middle, CR LF converted", lines, 0, 6, 4, u"T\r\nW\rO\nX", false},
        {"lines removed across the range", lines, 0, 2, 20, u"-", false},
        {"a range ending before a combining mark takes it", u"ab\u0301c\nd", 0, 0, 2, u"X\nY", false},
        {"an insertion", lines, 0, 4, 0, u"\n\n", false},
        {"a deletion", lines, 0, 4, 8, u"", false},
        {"after a held replacement", lines, 0, 0, 9, u"a\nb", true},
    };
    for (const Case& c : cases) {
        SetUndoGrouping(false);
        FixedWidthMeasurer measurer;
        TNotePadStrings copied(&measurer), taken(&measurer);
        for (TNotePadStrings* s : {&copied, &taken}) {
            s->SetWrapColumn(c.wrap ? c.wrap : 8000);
            s->SetText(c.text);
            s->ClearUndo();
            s->ClearChanges();
            s->ResetModified();
            s->SetBookmark(1);
            s->SetBookmark(4);
            s->Replace(u"z", 0, 0); // counters on line 0 and a step before
            if (c.heldBefore)
                s->ReplaceKeepMarks(u"Q", 1, 1, {0}, {}, 2);
        }
        copied.Replace(c.with, c.offset, c.length);
        taken.ReplaceTaking(c.with, c.offset, c.length);
        ASSERT_EQ(StateOf(taken), StateOf(copied)) << c.name;
        ExpectConsistentLines(taken, c.name);
        for (const char* step : {"undo", "redo", "undo again", "redo again"}) {
            for (TNotePadStrings* s : {&copied, &taken})
                step[0] == 'r' ? s->Redo() : s->Undo();
            ASSERT_EQ(StateOf(taken), StateOf(copied)) << c.name << ", " << step;
        }
        // Read last: reading a record takes its text out of the buffer.
        const TUndoData& a = copied.UndoList().UndoRecords().back();
        const TUndoData& b = taken.UndoList().UndoRecords().back();
        EXPECT_EQ(b.OldText, a.OldText) << c.name;
        EXPECT_EQ(b.NewText, a.NewText) << c.name;
        EXPECT_EQ(b.Kind, a.Kind) << c.name;
        EXPECT_EQ(b.ChangesRaised, a.ChangesRaised) << c.name;
        EXPECT_EQ(b.ChangesLowered, a.ChangesLowered) << c.name;
        // The history file of the taken step replays the same states in another store.
        std::vector<uint8_t> stream;
        taken.UndoList().SaveToStream(stream);
        TNotePadStrings replayed(&measurer);
        replayed.SetWrapColumn(c.wrap ? c.wrap : 8000);
        replayed.SetText(taken.GetBufferText());
        replayed.UndoList().LoadFromStream(stream);
        replayed.Undo();
        copied.Undo();
        EXPECT_EQ(replayed.GetBufferText(), copied.GetBufferText()) << c.name << ", replayed undo";
        replayed.Redo();
        copied.Redo();
        EXPECT_EQ(replayed.GetBufferText(), copied.GetBufferText()) << c.name << ", replayed redo";
    }
}

TEST(ReplaceTakingTest, AWholeTextResultGoesInWithoutACopy)
{
    // A command's result for a whole document (lines joined) is traded into the buffer: no block of
    // the size of the result or of the text it replaces is taken, where a copy would take both.
    SetUndoGrouping(false);
    String text;
    for (int i = 0; i < 20000; ++i)
        text += u"a line of the text\n";
    String joined = text;
    std::replace(joined.begin(), joined.end(), u'\n', u' ');
    const size_t bytes = joined.size() * sizeof(char16_t);
    FixedWidthMeasurer measurer;
    TNotePadStrings s(&measurer);
    s.SetText(text);
    s.ClearUndo();
    std::size_t largest = 0;
    {
        const THeapCounter heap;
        s.ReplaceTaking(std::move(joined), 0, s.GetTextLength());
        largest = heap.LargestBlock();
    }
    EXPECT_LT(largest, bytes / 2) << "the rows released take a block, of a pointer per row";
    EXPECT_EQ(s.GetItem(s.GetCount() - 1)->LogicalLine, 0);
    s.Undo();
    EXPECT_EQ(s.GetBufferText(), text);
}

// Replacements of large ranges among small edits, undos and redos, against the texts they must give:
// the states of a linear history, and the same history written to a file and replayed in another store.
TEST(HeldTextUndoScript, UndoRedoAndTheHistoryFileGiveEveryStateBack)
{
    SetUndoGrouping(false);
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const auto randomText = [&](int most) {
            String t;
            for (int n = pick(0, most); n > 0; --n)
                t += static_cast<char16_t>(pick(0, 5) == 0 ? u'\n' : u'a' + pick(0, 25));
            return t;
        };
        const std::string where = "seed " + std::to_string(seed);
        FixedWidthMeasurer measurer;
        TNotePadStrings s(&measurer);
        s.SetText(randomText(60));
        s.ClearUndo();
        std::vector<String> states{s.GetBufferText()};
        size_t at = 0; // the state the text is in
        for (int step = 0; step < 40; ++step) {
            const int op = pick(0, 9);
            if (op <= 1 && s.CanUndo()) {
                s.Undo();
                --at;
            } else if (op == 2 && s.CanRedo()) {
                s.Redo();
                ++at;
            } else {
                const int32_t n = s.GetTextLength();
                const int32_t offset = pick(0, n);
                if (op <= 4) {
                    s.ReplaceKeepMarks(randomText(80), pick(0, n / 4), pick(n / 2, n), {}, {}, 2);
                } else if (op == 5) {
                    // One step of two changes, the second of them a held one too or a key.
                    BeginUndoGroup();
                    s.ReplaceKeepMarks(randomText(80), pick(0, n / 4), pick(n / 2, n), {}, {}, 2);
                    if (pick(0, 1) == 0)
                        s.ReplaceKeepMarks(randomText(20), 0, pick(0, s.GetTextLength()), {}, {}, 2);
                    else
                        s.Replace(randomText(4), pick(0, s.GetTextLength()), 0);
                    EndUndoGroup();
                } else {
                    s.Replace(randomText(4), offset, pick(0, 3));
                }
                states.resize(++at);
                states.push_back(s.GetBufferText());
            }
            ASSERT_EQ(s.GetBufferText(), states[at]) << where << " step " << step;
            ExpectConsistentLines(s, where);
        }
        // The history as a file gives every state back in another store holding the same text.
        std::vector<uint8_t> stream;
        s.UndoList().SaveToStream(stream);
        TNotePadStrings t(&measurer);
        t.SetText(s.GetBufferText());
        t.UndoList().LoadFromStream(stream);
        for (size_t i = at; i > 0; --i) {
            t.Undo();
            ASSERT_EQ(t.GetBufferText(), states[i - 1]) << where << " replayed undo to state " << i - 1;
        }
        for (size_t i = 1; i < states.size(); ++i) {
            t.Redo();
            ASSERT_EQ(t.GetBufferText(), states[i]) << where << " replayed redo to state " << i;
        }
        // And in the store itself, after the file took every text.
        while (s.CanUndo())
            s.Undo();
        EXPECT_EQ(s.GetBufferText(), states[0]) << where;
    }
}

} // namespace
