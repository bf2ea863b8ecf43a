// Line numbers after edits that add or remove lines: the rows below such an edit owe their new numbers
// until they are read, and every reading must still see what a fresh layout of the text gives.
#include "base/Numbers.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step of a case, at (logical line, column) places of the text as it then stands.
struct Step {
    enum Kind { Type, Back, Undo, Redo } What;
    int32_t Line = 0, Col = 0, EndLine = -1, EndCol = 0;
    const char16_t* Text = u"";
};
Step Typed(int32_t line, int32_t col, const char16_t* text) { return {Step::Type, line, col, -1, 0, text}; }
Step Replaced(int32_t line, int32_t col, int32_t endLine, int32_t endCol, const char16_t* text)
{
    return {Step::Type, line, col, endLine, endCol, text};
}
Step Backspace(int32_t line, int32_t col) { return {Step::Back, line, col}; }
const Step Undone{Step::Undo};
const Step Redone{Step::Redo};

// 40 lines; every fifth runs over the wrap column and takes three rows.
String FixtureText()
{
    String text;
    for (int i = 0; i < 40; ++i) {
        if (i > 0)
            text += u'\n';
        text += u"L" + IntToStr(i);
        if (i % 5 == 0)
            text += u" runs on past the wrap";
    }
    return text;
}

struct LineShiftTest : testing::Test, EditFixture {
    LineShiftTest()
    {
        Store.SetWrapColumn(10);
        Load(FixtureText());
    }
    // The offset of a column of a logical line, from the buffer (reading no row).
    int32_t OffsetOf(int32_t line, int32_t col) const
    {
        const String text = Text();
        size_t at = 0;
        for (int32_t l = 0; l < line; ++l)
            at = text.find(u'\n', at) + 1;
        return static_cast<int32_t>(at) + col;
    }
    void Run(const Step& step)
    {
        switch (step.What) {
        case Step::Type: {
            const int32_t start = OffsetOf(step.Line, step.Col);
            Select(start, step.EndLine < 0 ? start : OffsetOf(step.EndLine, step.EndCol));
            Store.SetSelText(step.Text);
            break;
        }
        case Step::Back:
            Select(OffsetOf(step.Line, step.Col), OffsetOf(step.Line, step.Col));
            Store.DeleteLeft();
            break;
        case Step::Undo:
            Store.Undo();
            break;
        case Step::Redo:
            Store.Redo();
            break;
        }
    }
};

TEST_F(LineShiftTest, RowsAfterEditsMatchAFreshLayout)
{
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
    };
    const std::vector<Case> cases = {
        {"Enter near the top", {Typed(2, 1, u"\n")}},
        {"Enter in a wrapped line", {Typed(5, 14, u"\n")}},
        {"Enter on the last line", {Typed(39, 1, u"\n")}},
        {"Backspace joining two lines", {Backspace(7, 0)}},
        {"Backspace joining onto a wrapped line", {Backspace(11, 0)}},
        {"Backspace joining the last line", {Backspace(39, 0)}},
        {"multi-line paste", {Typed(10, 2, u"a\nbb\nccc dddd eeee ffff\n")}},
        {"multi-line delete", {Replaced(3, 1, 8, 2, u"")}},
        {"multi-line replace by fewer lines", {Replaced(3, 1, 12, 2, u"x\ny")}},
        {"delete within a wrapped line's rows", {Replaced(15, 3, 15, 12, u"")}},
        {"Enter below, then above the pending rows", {Typed(20, 0, u"\n"), Typed(3, 0, u"\n")}},
        {"Enter above, then below the pending rows", {Typed(3, 0, u"\n"), Typed(30, 1, u"\n")}},
        {"Enter, Backspace above it, paste below", {Typed(30, 0, u"\n"), Backspace(5, 0), Typed(35, 1, u"p\nq\n")}},
        {"a character typed below a pending Enter", {Typed(3, 0, u"\n"), Typed(25, 1, u"z")}},
        {"a line break replaced by a character", {Replaced(4, 2, 5, 0, u"-"), Typed(30, 0, u"\n")}},
        {"Enter undone and redone", {Typed(4, 1, u"\n\n"), Undone, Redone}},
        {"joining Backspace undone", {Backspace(12, 0), Undone}},
        {"multi-line delete undone and redone", {Replaced(2, 0, 9, 0, u""), Undone, Redone}},
        {"three edits undone", {Typed(20, 0, u"\n"), Backspace(6, 0), Typed(2, 1, u"\n"), Undone, Undone, Undone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(FixtureText());
        for (const Step& step : c.Steps)
            Run(step);

        EditFixture fresh;
        fresh.Store.SetWrapColumn(10);
        fresh.Load(Text());
        const std::vector<LineShape> expected = Shapes(fresh.Store);
        ASSERT_EQ(Store.GetCount(), static_cast<int32_t>(expected.size()));
        // Before any read pays the rows what they owe: the numbers a walk over rows reads.
        for (int32_t i = 0; i < Store.GetCount(); ++i)
            ASSERT_EQ(Store.RowLogicalLine(i), expected[static_cast<size_t>(i)].LogicalLine) << "row " << i;
        EXPECT_EQ(Shapes(Store), expected);
    }
}

TEST_F(LineShiftTest, MarksAndCountersFollowTheirLinesThroughPendingShifts)
{
    Run(Typed(30, 1, u"x")); // line 30 changed since the open
    Store.SetBookmark(35);
    Run(Typed(3, 0, u"\n"));
    Run(Typed(20, 0, u"\n"));
    Run(Backspace(10, 0));
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{36});
    EXPECT_TRUE(Store.IsUnsavedChange(31));
    EXPECT_FALSE(Store.IsUnsavedChange(30));
    for (int i = 0; i < 3; ++i)
        Store.Undo();
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{35});
    EXPECT_TRUE(Store.IsUnsavedChange(30));
    EXPECT_FALSE(Store.IsUnsavedChange(31));
}

// Lines that change apart from each other in a long text, on both sides of the edges of the change
// list's pages (4,096 lines) and at the text's end; an Enter and a joining Backspace above them move
// their marks over a page edge, and undo takes every step back: the changed lines read after each
// step are exactly the edited ones, wherever they moved.
TEST(LineShiftMarks, ChangedLinesAcrossPagesOfALongText)
{
    String text;
    for (int i = 0; i < 20000; ++i)
        text += u"line " + IntToStr(i) + (i + 1 < 20000 ? u"\n" : u"");
    EditFixture f;
    f.Load(text);
    const auto typeAt = [&](int32_t line, const char16_t* typed) {
        const int32_t at = f.Store.GetItem(line)->Offset;
        f.Select(at, at);
        f.Store.SetSelText(typed);
    };
    const auto changed = [&] {
        std::vector<int32_t> lines;
        for (int32_t line = 0; line <= f.Store.GetCount() + 2; ++line) // no row wraps
            if (f.Store.IsUnsavedChange(line))
                lines.push_back(line);
        return lines;
    };
    using Lines = std::vector<int32_t>;
    for (const int32_t line : {8191, 8192, 19999})
        typeAt(line, u"x");
    EXPECT_EQ(changed(), (Lines{8191, 8192, 19999}));
    typeAt(4095, u"\n");
    EXPECT_EQ(changed(), (Lines{4095, 4096, 8192, 8193, 20000}));
    const int32_t at = f.Store.GetItem(4096)->Offset;
    f.Select(at, at);
    f.Store.DeleteLeft();
    EXPECT_EQ(changed(), (Lines{4095, 8191, 8192, 19999}));
    f.Store.Undo();
    EXPECT_EQ(changed(), (Lines{4095, 4096, 8192, 8193, 20000}));
    f.Store.Undo();
    EXPECT_EQ(changed(), (Lines{8191, 8192, 19999}));
    for (int i = 0; i < 3; ++i)
        f.Store.Undo();
    EXPECT_EQ(changed(), Lines{});
    for (int i = 0; i < 4; ++i)
        f.Store.Redo();
    EXPECT_EQ(changed(), (Lines{4095, 4096, 8192, 8193, 20000}));
}

// An Enter or a joining Backspace near the top of a long text writes the records of the rows around it
// and of the rows a view then shows, not those of every row below.
TEST(LineShiftCost, EditNearTheTopTouchesFewRecords)
{
    String text;
    for (int i = 0; i < 10000; ++i)
        text += u"line " + IntToStr(i) + u"\n";
    struct Case {
        const char* Name;
        const char16_t* Typed; // null: a Backspace at the start of line 3
        int32_t RowsAdded;
    };
    for (const Case& c : {Case{"Enter", u"\n", 1}, Case{"joining Backspace", nullptr, -1}}) {
        SCOPED_TRACE(c.Name);
        EditFixture f;
        f.Load(text);
        TLineList& lines = TNotePadStringsInspector::Lines(f.Store);
        const int32_t at = f.Store.GetItem(3)->Offset;
        f.Select(at, at);
        std::vector<TLine> before;
        for (int32_t i = 0; i < lines.Count(); ++i)
            before.push_back(lines.Record(i));
        if (c.Typed)
            f.Store.SetSelText(c.Typed);
        else
            f.Store.DeleteLeft();
        for (int32_t i = 0; i < 40; ++i) // a view paints its rows
            (void)f.Store.GetItem(i);
        ASSERT_EQ(lines.Count(), static_cast<int32_t>(before.size()) + c.RowsAdded);
        int32_t touched = 0;
        for (int32_t i = 5; i < lines.Count(); ++i) {
            const TLine& was = before[static_cast<size_t>(i - c.RowsAdded)];
            const TLine& now = lines.Record(i);
            touched += now.LogicalLine != was.LogicalLine || now.Offset != was.Offset;
        }
        EXPECT_LE(touched, 100) << "of " << lines.Count() << " rows";
        ExpectConsistentLines(f.Store, c.Name);
    }
}

} // namespace
