// The word and line commands on a real control: what each deletion takes (wrapped lines, line
// breaks, words shared by two cursors), one undo step per command, a cancelled word deletion, line
// selection and duplication.
#include "CommandsFixture.h"

#include <vector>

namespace {

using Offsets = std::vector<int32_t>;

class LineCommandsTest : public CommandsFixture {
protected:
    // GoogleTest calls only the most derived SetUp, so the base one has to be called here, and
    // before anything uses the control.
    void SetUp() override
    {
        CommandsFixture::SetUp();
        Apply();
    }
    // Loads a text and empties the undo history, so that a later Undo can take back only what the
    // command under test did. The check that a cancelled deletion leaves nothing to undo rests on
    // this too.
    void Load(const String& text)
    {
        View->SetText(text);
        View->ClearUndo();
    }
};

// One row of the table below: the text, the selection as two offsets (equal for a bare caret), the
// command as a member pointer, and the text and caret offset expected afterwards.
struct DeletionCase {
    const char* Name;
    const char16_t* Text;
    int32_t Anchor, Caret;
    void (TNotePad::*Command)();
    const char16_t* Expected;
    int32_t CaretAfter;
};

TEST_F(LineCommandsTest, WhatEachDeletionTakes)
{
    // The word and part-line commands work from the caret and ignore the anchor: with anchor 1 and
    // caret 9 in "hello world", DeleteLeftWord removes 6 to 9 ("wor") and leaves "hello ld".
    // DeleteLine alone looks at the whole selection and takes each line it touches.
    const DeletionCase cases[] = {
        {"left line: from the line start", u"one two\nthree", 5, 5, &TNotePad::DeleteLeftLine, u"wo\nthree", 0},
        {"left line at a line start: nothing", u"one\ntwo", 4, 4, &TNotePad::DeleteLeftLine, u"one\ntwo", 4},
        {"left line drops the selection", u"one two\nx", 7, 2, &TNotePad::DeleteLeftLine, u"e two\nx", 0},
        {"right line: to the line end", u"one two\nthree", 3, 3, &TNotePad::DeleteRightLine, u"one\nthree", 3},
        {"right line at a line end keeps the break", u"one\ntwo", 3, 3, &TNotePad::DeleteRightLine, u"one\ntwo", 3},
        {"line: both lines a selection touches", u"one\ntwo\nthree", 1, 5, &TNotePad::DeleteLine, u"three", 0},
        {"line: the last line leaves the break before it", u"one\ntwo", 5, 5, &TNotePad::DeleteLine, u"one\n", 4},
        {"left word: the word's start", u"hello world", 8, 8, &TNotePad::DeleteLeftWord, u"hello rld", 6},
        {"left word at a line start takes the break", u"ab\ncd", 3, 3, &TNotePad::DeleteLeftWord, u"abcd", 2},
        {"left word at the text's start: nothing", u"ab", 0, 0, &TNotePad::DeleteLeftWord, u"ab", 0},
        {"left word from a selection: word start to caret", u"hello world", 1, 9, &TNotePad::DeleteLeftWord,
         u"hello ld", 6},
        {"right word: to the word's end", u"hello world", 7, 7, &TNotePad::DeleteRightWord, u"hello w", 7},
        {"right word at a line end takes the break", u"ab\ncd", 2, 2, &TNotePad::DeleteRightWord, u"abcd", 2},
        {"right word at the text's end: nothing", u"ab", 2, 2, &TNotePad::DeleteRightWord, u"ab", 2},
        {"word: the whole word", u"hello world x", 8, 8, &TNotePad::DeleteWord, u"hello  x", 6},
        {"word on an empty line: nothing", u"a\n\nb", 2, 2, &TNotePad::DeleteWord, u"a\n\nb", 2},
        {"word across scripts: one run", u"ab漢字かな", 3, 3, &TNotePad::DeleteWord, u"abかな", 2},
    };
    for (const DeletionCase& c : cases) {
        Load(c.Text);
        Select(c.Anchor, c.Caret);
        (View->*c.Command)();
        EXPECT_EQ(View->GetText(), c.Expected) << c.Name;
        EXPECT_EQ(CaretOffsets(), (Offsets{c.CaretAfter})) << c.Name;
        EXPECT_EQ(Store().GetSelLength(), 0) << c.Name;
        // Rows that expect no change skip the undo, since the history is empty after Load and
        // there is nothing to take back.
        if (View->GetText() != c.Text) {
            Store().Undo();
            EXPECT_EQ(View->GetText(), c.Text) << c.Name << ": one undo step";
        }
    }
}

TEST_F(LineCommandsTest, LineDeletionsTakeWholeLogicalLinesOfWrappedText)
{
    Load(u"abcdefghijklmnopqrst\nxyz");
    WrapAt(10);
    // Without a soft wrap here rows and logical lines would be the same, and the checks below
    // would prove nothing.
    ASSERT_EQ(Store().GetItem(0)->LineEnd, leSoftWrap);
    Caret(15);
    ASSERT_EQ(Store().Caret().Y, 1);
    // The caret at 15 stands on row 1, yet 0 to 15 goes. A deletion from the row's start would
    // have left the text of row 0 in place.
    View->DeleteLeftLine();
    EXPECT_EQ(View->GetText(), u"pqrst\nxyz") << "from the start of the logical line, not of the row";
    Store().Undo();
    Caret(3);
    View->DeleteRightLine();
    EXPECT_EQ(View->GetText(), u"abc\nxyz") << "to the end of the logical line";
    Store().Undo();
    Caret(15);
    View->SelectLine();
    // Twenty letters and the line break make 21, although the caret was on the second row of the
    // line.
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{0, 21}})) << "the logical line with its break";
}

TEST_F(LineCommandsTest, DeletionsAtEveryCursorAreOneUndoStep)
{
    Load(u"alpha beta\ngamma delta\nepsilon zeta");
    // The words begin at 6, 17 and 31, so 2, 3 and 2 characters go. Each caret lands on its word's
    // start, less what was removed before it: 6, 17 - 2 = 15 and 31 - 5 = 26.
    Cursors({8, 20, 33});
    View->DeleteLeftWord();
    EXPECT_EQ(View->GetText(), u"alpha ta\ngamma ta\nepsilon ta");
    EXPECT_EQ(CaretOffsets(), (Offsets{6, 15, 26}));
    Store().Undo();
    EXPECT_EQ(View->GetText(), u"alpha beta\ngamma delta\nepsilon zeta");

    // The two line ranges, 0 to 11 and 11 to 23, touch without overlapping, and both must go.
    Cursors({2, 13});
    View->DeleteLine();
    EXPECT_EQ(View->GetText(), u"epsilon zeta");
}

TEST_F(LineCommandsTest, TwoCursorsInOneWordDeleteItOnce)
{
    Load(u"hello world x");
    // Both carets lie in "world" (6 to 11) and ask for the same range. Deleting it once per cursor
    // would eat into the text behind it.
    Cursors({7, 9});
    View->DeleteWord();
    EXPECT_EQ(View->GetText(), u"hello  x");
    EXPECT_FALSE(View->IsMultiCursor()) << "the two ranges merged into one";
}

TEST_F(LineCommandsTest, ACancelledWordDeletionDeletesNothing)
{
    Load(u"one two\nthree four\nfive six");
    Cursors({2, 11, 21});
    const auto before = Ranges();
    // Static, so that the lambda below can use it without a capture. It is set to 0 separately
    // because a static is initialised only once, even if the test is repeated in one process.
    static int64_t clock;
    clock = 0;
    // Each reading is 600 later than the last, so the command sees time pass without the test
    // having to sleep.
    Store().TickCount = [] { return clock += 600; };
    // The abort comes only when the position reported is 2; until then the command runs on.
    View->OnMoving = [](TNotePad& v, int32_t pos, int32_t) {
        if (pos == 2)
            v.AbortMove();
    };
    View->DeleteRightWord();
    // The real clock goes back before the checks, so nothing after this point runs on the false
    // one.
    Store().TickCount = TNotePadStrings::SteadyTickCount;
    EXPECT_EQ(View->GetText(), u"one two\nthree four\nfive six");
    EXPECT_EQ(Ranges(), before);
    EXPECT_FALSE(View->GetCanUndo());
}

TEST_F(LineCommandsTest, DuplicateLine)
{
    struct Case {
        const char* Name;
        const char16_t* Text;
        int32_t Anchor, Caret;
        const char16_t* Expected;
        std::pair<int32_t, int32_t> After;
    };
    // The selection moves onto the copy and keeps its columns. With "ab\ncd" and the caret at 4
    // (column 1 of "cd"), the copy starts at 6, so the caret ends at 7.
    const Case cases[] = {
        {"the last line without a final break", u"ab\ncd", 4, 4, u"ab\ncd\ncd", {7, 7}},
        {"a selection ending at a line start: only its line", u"ab\ncd\nef", 0, 3, u"ab\nab\ncd\nef", {3, 6}},
        {"a line in the middle", u"ab\ncd\nef", 4, 4, u"ab\ncd\ncd\nef", {7, 7}},
    };
    for (const Case& c : cases) {
        Load(c.Text);
        Select(c.Anchor, c.Caret);
        View->DuplicateLine();
        EXPECT_EQ(View->GetText(), c.Expected) << c.Name;
        EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{c.After})) << c.Name;
    }

    Load(u"ab\nzz");
    // Cursors on the same line are not merged here as they are in DeleteWord: each adds a copy of
    // "ab", which makes three with the original.
    Cursors({0, 1});
    View->DuplicateLine();
    EXPECT_EQ(View->GetText(), u"ab\nab\nab\nzz") << "two cursors on one line: three copies";
    Store().Undo();
    EXPECT_EQ(View->GetText(), u"ab\nzz") << "one undo step";
}

} // namespace
