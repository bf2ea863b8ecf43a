// Backspace and Delete: what one key removes, wrapped rows, the ends of the text, every caret of a
// multi-selection and boxes, each as one undo step.
#include "engine/text/tests/StoreTestSupport.h"

namespace {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// The tests drive the fixture's store and read back text, selections and undo records. Positions
// are mostly offsets in UTF-16 units, so a surrogate pair counts as two; wrapped rows and boxes
// are addressed by points, column first and then row.
class DeleteTest : public testing::Test, protected EditFixture {};

TEST_F(DeleteTest, WhatOneKeyRemoves)
{
    // The two keys are not mirror images. Backspace takes a lone accent or selector off the end of
    // a sequence, so a caret at 3 after the heart and its selector goes to 2, while Delete takes a
    // letter together with its marks. Offset 4 in the first case is x, the ideograph and a
    // two-unit selector.
    const struct { const char* name; bool backspace; String text; int32_t caret; String result; int32_t after; } cases[] = {
        {"Backspace: an ideograph with its variation selector, three units", true, u"x\u845B\U000E0100", 4, u"x", 1},
        {"Backspace: only the combining accent after e", true, u"e\u0301", 2, u"e", 1},
        {"Backspace: a surrogate pair whole", true, u"a\U0001F600", 3, u"a", 1},
        {"Backspace: one code point of a selector sequence", true, u"a\u2764\uFE0F", 3, u"a\u2764", 2},
        {"Backspace at column 0 joins the line with the one above", true, u"ab\ncd", 3, u"abcd", 2},
        {"Delete: a letter with two zero-width marks, three units", false, u"e\u0301\u0302x", 0, u"x", 0},
        {"Delete: a surrogate pair whole", false, u"\U0001F600b", 0, u"b", 0},
        {"Delete at a line's end joins the lines", false, u"ab\ncd", 2, u"abcd", 2},
    };
    for (const auto& c : cases) {
        Load(c.text);
        Select(c.caret, c.caret);
        if (c.backspace)
            Store.DeleteLeft();
        else
            Store.DeleteRight();
        EXPECT_EQ(Text(), c.result) << c.name;
        EXPECT_EQ(MainSelection(), std::make_pair(c.after, c.after)) << c.name;
        // The exact count relies on Load emptying the undo list, because the case before ends with
        // its own step redone.
        EXPECT_EQ(UndoCount(), 1u) << c.name;
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_EQ(MainSelection(), std::make_pair(c.caret, c.caret)) << c.name << ": undo puts the caret back";
        Store.Redo();
        EXPECT_EQ(MainSelection(), std::make_pair(c.after, c.after)) << c.name << ": redo leaves it where the text went";
    }
}

TEST_F(DeleteTest, NothingHappensAtTheEndsOfTheText)
{
    Load(u"ab");
    // One real edit goes first, so the list holds a step that a refused key could wrongly add to
    // or drop. The text is then three units long, with its ends at offsets 0 and 3.
    Store.Replace(u"x", 0, 0);
    Select(0, 0);
    Store.DeleteLeft();
    EXPECT_EQ(Text(), u"xab");
    Select(3, 3);
    Store.DeleteRight();
    EXPECT_EQ(Text(), u"xab");
    EXPECT_EQ(UndoCount(), 1u) << "nothing recorded";
    Select(0, 0);
    // Beyond leaving the text alone, the single-character calls must report that they removed
    // nothing.
    EXPECT_FALSE(Store.DeleteCharLeft());
    Select(3, 3);
    EXPECT_FALSE(Store.DeleteCharRight());
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(DeleteTest, WrappedRowsGiveUpTheirNeighboursCharacter)
{
    Store.FLineBreak = false;
    Store.SetWrapColumn(10);
    Load(u"aaaaaaaaaXbbb");
    ASSERT_EQ(Lengths(Store), (std::vector<int32_t>{10, 3}));
    // Offset 10 is both the end of row 0 and the start of row 1. The caret is therefore set as a
    // point, which says which row it stands on; the X to be removed is at offset 9, the last
    // column of row 0.
    Store.SetAnchorPoint({0, 1});
    Store.SetCaretPoint({0, 1});
    Store.DeleteLeft();
    EXPECT_EQ(Text(), u"aaaaaaaaabbb") << "Backspace at the start of a continuation row takes the row above's last";

    Load(u"aaaaaaaaaaXbb");
    // Here the ten letters fill row 0 and the X opens row 1, so the caret sits at the other face
    // of the same offset 10.
    Store.SetAnchorPoint({10, 0});
    Store.SetCaretPoint({10, 0});
    Store.DeleteRight();
    EXPECT_EQ(Text(), u"aaaaaaaaaabb") << "Delete at the end of a wrapped row takes the next row's first";
}

TEST_F(DeleteTest, BackspaceAtEveryCaretIsOneStep)
{
    Load(u"ab\ncd\nef\ngh");
    // The carets stand after d, f and h. Each lands one unit back for its own removal and one more
    // for each removal before it: 5 becomes 4, 8 becomes 6 and 11 becomes 8.
    Carets({5, 8, 11});
    Store.DeleteLeft();
    EXPECT_EQ(Text(), u"ab\nc\ne\ng");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{4, 4}, {6, 6}, {8, 8}}));
    // The caret sets sit at opposite ends of the group because undo finishes with the oldest
    // record and redo with the newest.
    const auto& records = Store.UndoList().UndoRecords();
    ASSERT_EQ(records.size(), 3u) << "one record per character, no header";
    EXPECT_EQ(records.front().Selections.size(), 3u) << "the oldest carries the carets before";
    EXPECT_EQ(records.back().Selections.size(), 3u) << "the newest carries the carets after";

    Store.Undo();
    EXPECT_EQ(Text(), u"ab\ncd\nef\ngh");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{5, 5}, {8, 8}, {11, 11}}));
    // A single Undo has to take back all three records, not just the newest.
    EXPECT_FALSE(Store.CanUndo());
    Store.Redo();
    EXPECT_EQ(SelectionOffsets(), (Ranges{{4, 4}, {6, 6}, {8, 8}}));
}

TEST_F(DeleteTest, CaretsThatMeetMergeAndASingleRemovalStillRestoresBothSets)
{
    Load(u"abc");
    // Removing a puts the first caret at 0; removing b then brings the second there too. Undo must
    // still split them into 1 and 2, which the merged caret alone could not tell it.
    Carets({1, 2});
    Store.DeleteLeft();
    EXPECT_EQ(Text(), u"c");
    EXPECT_FALSE(Store.HasSelections()) << "both carets ended on one offset and merged";
    EXPECT_EQ(MainSelection(), std::make_pair(0, 0));
    Store.Undo();
    EXPECT_EQ(SelectionOffsets(), (Ranges{{1, 1}, {2, 2}}));

    // Only one caret removes something (the other is at the start): a header carries the after.
    Load(u"ab\ncd");
    // Offset 3 is the start of the second line, so its Backspace removes the line break and that
    // caret moves to 2, while the caret at 0 has nothing to take.
    Carets({0, 3});
    Store.DeleteLeft();
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 0}, {2, 2}}));
    // Two records for one removal: the text change and a header whose texts are both empty. One
    // Undo below takes back both.
    ASSERT_EQ(UndoCount(), 2u);
    EXPECT_TRUE(Store.PeekUndo().OldText.empty() && Store.PeekUndo().NewText.empty());
    Store.Undo();
    EXPECT_EQ(Text(), u"ab\ncd");
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 0}, {3, 3}}));
    Store.Redo();
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 0}, {2, 2}}));
}

TEST_F(DeleteTest, CaretsInsideOneClusterStayInsideTheText)
{
    // The first caret's Delete takes the joiner sequence the other carets stand in.
    Load(u"(%\u200D\u2764\uFE0F");
    // These offsets stand before the percent sign, the joiner and the heart in a text of five
    // units. After the first removal the offsets noted for the other two carets lie past the end
    // of what is left.
    Carets({1, 2, 3});
    Store.DeleteRight();
    EXPECT_EQ(Text(), String());
    EXPECT_FALSE(Store.HasSelections());
    EXPECT_EQ(MainSelection(), std::make_pair(0, 0));
    ExpectConsistentLines(Store, "after the run");
    Store.Undo();
    EXPECT_EQ(Text(), u"(%\u200D\u2764\uFE0F");
}

TEST_F(DeleteTest, SelectionsAndBoxesGoFirst)
{
    // A non-empty selection or box uses up the key: removing a and de from abcdef leaves bcf, with
    // no neighbour taken. Only a box of zero width acts as a caret on each of its lines, so at
    // column 1 Backspace takes column 0 and Delete takes column 1.
    const struct {
        const char* name;
        String text;
        Ranges selections; // empty: the box below
        TPoint boxAnchor, boxCaret;
        bool backspace;
        String result;
    } cases[] = {
        {"non-empty selections are removed, nothing more", u"abcdef", {{0, 1}, {3, 5}}, {}, {}, true, u"bcf"},
        {"a box is removed", u"abc\ndef\nghi", {}, {1, 0}, {2, 2}, false, u"ac\ndf\ngi"},
        {"a box of zero width: the character before it on every line", u"ab\ncd\nef\ngh\nij", {}, {1, 0}, {1, 4}, true,
         u"b\nd\nf\nh\nj"},
        {"a box of zero width with Delete: the character after it", u"ab\ncd\nef", {}, {1, 0}, {1, 2}, false, u"a\nc\ne"},
    };
    for (const auto& c : cases) {
        Load(c.text);
        if (c.selections.empty())
            SelectBox(c.boxAnchor, c.boxCaret);
        else
            Selections(c.selections);
        if (c.backspace)
            Store.DeleteLeft();
        else
            Store.DeleteRight();
        EXPECT_EQ(Text(), c.result) << c.name;
        EXPECT_FALSE(Store.FBoxMode) << c.name;
        Store.Undo();
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_FALSE(Store.CanUndo()) << c.name << ": one step";
        // Box mode and both corners are checked as points, since the same text could be restored
        // with the selection coming back as a stream.
        if (c.selections.empty()) {
            EXPECT_TRUE(Store.FBoxMode) << c.name;
            EXPECT_EQ(Store.GetAnchorPoint(), c.boxAnchor) << c.name;
            EXPECT_EQ(Store.GetCaretPoint(), c.boxCaret) << c.name;
        } else {
            EXPECT_EQ(SelectionOffsets(), c.selections) << c.name;
        }
    }
}

} // namespace
