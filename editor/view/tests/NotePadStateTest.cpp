// The control's setters and state operations, its queries, and the matching-bracket search.
#include "NotePadFixture.h"

#include <vector>

namespace {

using NotePadStateTest = NotePadFixture;

// A match added by hand serves as a probe: it stays in the list for as long as the setter keeps
// the caches.
TEST_F(NotePadStateTest, SearchTextAppliesTheSwitchesAndClearsTheCachesOnChange)
{
    Apply();
    int changed = 0;
    View->OnChanged = [&](TNotePadView&) { ++changed; };
    TNotePadStrings& s = View->Strings();
    View->SetSearchText(u"word");
    s.SearchMatches().Add(1);
    View->SetSearchText(u"word");
    EXPECT_EQ(s.SearchMatches().Count(), 1u) << "the same text and switches keep the caches";
    // Both calls reported a change, although the second one kept the caches.
    EXPECT_EQ(changed, 2);

    View->SetSearchMatchCase(true);
    EXPECT_EQ(changed, 3) << "a switch reports a change of view state";
    EXPECT_EQ(s.SearchMatches().Count(), 1u) << "and waits for the next search text";
    View->SetSearchText(u"word");
    // The text is the same as before, but match case was switched in between, and that alone makes
    // the caches stale.
    EXPECT_EQ(s.SearchMatches().Count(), 0u);

    View->SetSearchText(u"two\nlines");
    EXPECT_EQ(View->SearchText(), u"") << "a line feed clears the highlight";
}

TEST_F(NotePadStateTest, SetModifiedKeepsTheReportForTheStore)
{
    Apply();
    int reports = 0;
    View->OnModifiedChanged = [&](TNotePadView&) { ++reports; };
    // Typing is the one change that reports; the two SetModified calls below must leave the count
    // at 1.
    View->InsertChar(u'a');
    ASSERT_TRUE(View->Modified());
    EXPECT_TRUE(View->Strings().IsUnsavedChange(0));
    View->SetModified(true);
    View->SetModified(false);
    EXPECT_FALSE(View->Modified());
    EXPECT_FALSE(View->Strings().Modified()) << "the store reports the next change again";
    EXPECT_TRUE(View->Strings().IsSavedChange(0)) << "changed lines become saved ones";
    EXPECT_EQ(reports, 1) << "saving raises nothing";
}

TEST_F(NotePadStateTest, SelectionOffsetsAndCaretLines)
{
    Apply();
    View->SetText(u"first\nsecond\nthird");
    TNotePadStrings& s = View->Strings();
    View->SetSelStart(2);
    View->SetSelLength(4);
    EXPECT_EQ(View->GetSelText(), u"rst\n");
    View->SetSelStart(2);
    EXPECT_EQ(View->GetSelLength(), 4) << "the anchor's own offset changes nothing, not even a selection";
    // The anchor stays at 2 and the caret goes to 0, in front of it.
    View->SetSelLength(-2);
    EXPECT_EQ(View->GetSelLength(), -2) << "selected backwards";
    // 2 + 1000 is cut back to 18, the length of the text.
    View->SetSelLength(1000);
    EXPECT_EQ(s.GetCaretOffset(), s.GetTextLength()) << "past the end: the end of the text";

    View->SetCaretLine(1);
    // The fields are column, row and offset: "second" starts at offset 6.
    EXPECT_EQ(s.Caret(), (TTextPosition{0, 1, 6}));
    EXPECT_EQ(s.Anchor(), s.Caret());
    View->SetCaretLine(99);
    EXPECT_EQ(s.Caret().Y, 2);
    EXPECT_EQ(s.Caret().X, 5) << "past the last line: the end of the last line";
    View->SetCaretRow(0);
    EXPECT_EQ(s.Caret(), (TTextPosition{0, 0, 0}));
}

TEST_F(NotePadStateTest, MultiSelectionOnAndOff)
{
    Apply();
    View->SetText(u"one two three");
    TNotePadStrings& s = View->Strings();
    View->SetSelStart(0);
    View->SetSelLength(3);
    // Turning the mode on adds the current selection to the list, so each further selection needs
    // another call.
    View->SetMultiSelect(true);
    View->SetSelStart(8);
    View->SetSelLength(5);
    View->SetMultiSelect(true);
    ASSERT_EQ(s.Selections().Count(), 2);
    EXPECT_TRUE(View->IsMultiCursor());
    EXPECT_TRUE(View->HasMultiSelection());
    // Each selected piece is followed by a line feed, the last one included.
    EXPECT_EQ(View->GetAllSelText(), u"one\nthree\n");
    // This moves only the current caret. Turning the mode off then drops offset 4 and goes back to
    // the last selection added, 8 to 13.
    View->SetSelStart(4);
    View->SetMultiSelect(false);
    EXPECT_FALSE(View->IsMultiCursor());
    EXPECT_EQ(s.GetAnchorOffset(), 8) << "the newest selection becomes the selection";
    EXPECT_EQ(s.GetCaretOffset(), 13);
    ASSERT_TRUE(s.SelectionUndo().CanUndo());
    // The step can be undone, and its before state holds both selections.
    EXPECT_EQ(s.SelectionUndo().PeekUndo().Before.size(), 2u);
    View->SetMultiSelect(false); // nothing to turn off
    EXPECT_FALSE(View->IsMultiCursor());

    // Three cursors without selected text.
    for (int offset : {1, 5, 9}) {
        View->SetSelStart(offset);
        View->SetMultiSelect(true);
    }
    // Empty selections add nothing, not even their line feeds.
    EXPECT_EQ(View->GetAllSelText(), u"");
    EXPECT_FALSE(View->HasMultiSelection());
    View->CancelSelection();
    EXPECT_FALSE(View->IsMultiCursor());
}

// Ending a box once left the caret's column past its row's end, where no stream caret can stand.
TEST_F(NotePadStateTest, EndingABoxBringsItsCornersBackInsideTheirRows)
{
    Apply();
    TNotePadStrings& s = View->Strings();
    // The lambdas capture nothing, so they convert to plain function pointers. The anchor differs
    // by case: CancelSelection collapses it onto the caret, while SetBoxSelection(false) keeps its
    // corner and only pulls it in from column 12 to 10, the length of "long first".
    const struct { const char* name; void (*end)(TNotePadView&); TPoint anchor; } cases[] = {
        {"CancelSelection", [](TNotePadView& v) { v.CancelSelection(); }, {2, 1}},
        {"SetBoxSelection(false)", [](TNotePadView& v) { v.SetBoxSelection(false); }, {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View->SetText(u"long first\nab\nxyz");
        View->SetBoxSelection(true);
        // In box mode a corner may stand past its row's end: column 12 in a row of 10 characters,
        // column 7 in a row of 2.
        s.SetAnchorPoint({12, 0});
        s.SetCaretPoint({7, 1});
        ASSERT_EQ(s.Caret().X, 7) << "a box corner past the row's end";
        c.end(*View);
        EXPECT_FALSE(View->HasBoxSelection());
        // Row 1 starts at offset 11 and holds two characters, so column 7 becomes 2 and the offset
        // 11 + 2 = 13.
        EXPECT_EQ(s.Caret(), TTextPosition::Create(2, 1, 13));
        EXPECT_EQ(s.Anchor().Point(), c.anchor);
    }
}

TEST_F(NotePadStateTest, MirroredSettersReachOnlyTheSecondPane)
{
    Apply();
    TNotePadView second(nullptr);
    second.SetParent(Host.get());
    second.SetBounds(0, 320, 400, 100);
    second.SetPartner(View);
    // Setters on the owner pass their value on to the linked pane; the calls on second further
    // down show that nothing travels back.
    View->SetReadOnly(true);
    View->SetScriptRunning(true);
    View->SetOverwrite(true);
    EXPECT_TRUE(second.ReadOnly());
    EXPECT_TRUE(second.ScriptRunning());
    EXPECT_TRUE(second.Overwrite());
    second.SetReadOnly(false);
    second.SetKeepScrollPos(true);
    EXPECT_TRUE(View->ReadOnly()) << "the second pane does not reach the first";
    EXPECT_FALSE(View->KeepScrollPos());
    EXPECT_TRUE(second.KeepScrollPos());
}

TEST_F(NotePadStateTest, IndentSettingsGoToTheOwnStore)
{
    // The option is a fallback: an explicit size of 2 overrides the 8, and a negative size brings
    // it back.
    Apply([](TNotePadOptions& o) { o.TabColumns = 8; });
    View->SetIndentSize(2);
    EXPECT_EQ(View->Strings().TabWidth(), 2);
    View->SetIndentSize(-1);
    EXPECT_EQ(View->Strings().TabWidth(), 8) << "negative: the option's tab columns";
    View->SetIndentStyle(TIndentStyle::Spaces);
    EXPECT_TRUE(View->Strings().FInsertSpaces);
    View->SetIndentStyle(TIndentStyle::Tabs);
    EXPECT_FALSE(View->Strings().FInsertSpaces);
}

TEST_F(NotePadStateTest, BookmarksInTheSelection)
{
    Apply();
    View->SetText(u"a\nb\nc\nd");
    for (int offset : {0, 4}) {
        View->SetSelStart(offset);
        View->SetMultiSelect(true);
    }
    View->AddBookmarksInSelection();
    EXPECT_EQ(View->Strings().GetMarkedLines(), (std::vector<int32_t>{0, 2}));
    View->ClearBookmarks();
    EXPECT_TRUE(View->Strings().GetMarkedLines().empty());
}

TEST_F(NotePadStateTest, BracketSearch)
{
    Apply();
    // Col and Row say where the search starts. The pair ending in 1 is the expected opening
    // bracket and the pair ending in 2 the closing one; they are zero and not compared when
    // nothing should be found.
    struct Case {
        const char* Name;
        String Text;
        int Col, Row;
        bool Found;
        int Col1, Row1, Col2, Row2;
    } cases[] = {
        {"on an opening bracket", u"a(b)c", 1, 0, true, 1, 0, 3, 0},
        {"just after a closing bracket", u"a(b)c", 4, 0, true, 1, 0, 3, 0},
        {"nested pairs of one kind", u"((x))", 0, 0, true, 0, 0, 4, 0},
        {"other kinds inside do not count", u"(a]b)", 0, 0, true, 0, 0, 4, 0},
        {"Japanese corner brackets", u"「かぎ」", 0, 0, true, 0, 0, 3, 0},
        {"across lines", u"{\nx\n}", 0, 0, true, 0, 0, 0, 2},
        {"no bracket", u"abc", 1, 0, false, 0, 0, 0, 0},
        {"unmatched", u"(abc", 0, 0, false, 0, 0, 0, 0},
        {"after ')' and before '(' the opening one is tried first", u"(a)(b)", 3, 0, true, 3, 0, 5, 0},
        {"a column past the row's end", u"()", 3, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        View->SetText(c.Text);
        // The character at the column is tried before the one in front of it: in "(a)(b)" column 3
        // has '(' at 3 and ')' at 2, and the match is 3 to 5.
        const bool found = View->FindMatchingBracket(c.Col, c.Row);
        EXPECT_EQ(found, c.Found) << c.Name;
        // The bracket fields are compared only after a successful search, so a wrong result is
        // reported once and not again through coordinates that mean nothing.
        if (found && c.Found) {
            EXPECT_EQ((TPoint{View->BracketCol1, View->BracketRow1}), (TPoint{c.Col1, c.Row1})) << c.Name;
            EXPECT_EQ((TPoint{View->BracketCol2, View->BracketRow2}), (TPoint{c.Col2, c.Row2})) << c.Name;
        }
    }
    // A partner more than 200 rows away is not found.
    String distant = u"(";
    for (int i = 0; i < 201; ++i)
        distant += u"\n";
    // The 201 line feeds put the closing bracket on row 201, one row beyond the limit.
    View->SetText(distant + u")");
    EXPECT_FALSE(View->FindMatchingBracket(0, 0));
    // Dropping one line feed moves the bracket to row 200, the farthest distance still searched.
    View->SetText(distant.substr(0, distant.size() - 1) + u")");
    EXPECT_TRUE(View->FindMatchingBracket(0, 0));
}

TEST_F(NotePadStateTest, QueriesOfCaretLinesAndSelections)
{
    Apply([](TNotePadOptions&) {});
    View->SetMaxLineLength(10);
    View->SetWrapMode(TWrapMode::Columns);
    Layout();
    // At 10 columns the first line takes two rows, starting at offsets 0 and 10; "line two" starts
    // at 17 on row 2 and "three" at 26 on row 3. The numbers below rest on this layout.
    View->SetText(u"0123456789abcdef\nline two\nthree");
    TNotePadStrings& s = View->Strings();
    // Checks that the wrap really happened, since the row numbers used next would otherwise point
    // at other lines.
    ASSERT_EQ(s.GetItem(0)->LineEnd, leSoftWrap);
    View->SetCaretRow(1);
    EXPECT_EQ(View->GetCaretLine(), 0) << "the second row of a wrapped first line";
    View->SetCaretRow(2);
    EXPECT_EQ(View->GetCaretLine(), 1) << "the row after a hard break";

    // From column 0 of a line to column 0 of the next: one whole line, not within one line.
    View->SetSelStart(17);
    // 17 + 9 = 26, the start of "three", so the selection includes the line feed of "line two".
    View->SetSelLength(9);
    EXPECT_TRUE(View->SelectionIsOneLine());
    EXPECT_FALSE(View->SelectionWithinLine());
    // Across the soft wrap only.
    View->SetSelStart(2);
    // Offsets 2 to 14 cross the row break at 10 but stay inside the first line's 16 characters.
    View->SetSelLength(12);
    EXPECT_TRUE(View->SelectionWithinLine());
    View->SetSelLength(0);
    EXPECT_FALSE(View->SelectionWithinLine());

    std::vector<int32_t> lines;
    View->OffsetsToLines({}, lines);
    EXPECT_TRUE(lines.empty());
    View->OffsetsToLines({26, 17, 17, 3, 10}, lines);
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 1, 2})) << "row order, rows that start at an offset, once each";
}

TEST_F(NotePadStateTest, LayoutAndCaretQueries)
{
    Apply();
    TNotePadOptions options;
    View->GetOptions(options);
    EXPECT_TRUE(View->IsDefaultCaret());
    // A negative width asks for the block caret.
    Apply([](TNotePadOptions& o) { o.CaretWidth = -1; });
    EXPECT_TRUE(View->IsDefaultCaret()) << "a block caret is still the default look";
    Apply([](TNotePadOptions& o) { o.CaretHeight = 50; });
    EXPECT_FALSE(View->IsDefaultCaret());

    // One or two rows leave no room for a margin.
    for (int height : {View->HeaderHeight() + 4, View->HeaderHeight() + View->LineHeight() + 4}) {
        // The first height leaves only a few pixels below the header, the second one line more.
        View->SetBounds(0, 0, 400, height + 4);
        View->UpdateScrollBars();
        EXPECT_EQ(View->GetScrollMargin(), 0) << View->VisibleRows;
    }
    View->SetBounds(0, 0, 400, 300);
    // At 120 DPI the option is ignored and the ruler is as high as a text line.
    Host->SetPixelsPerInch(120);
    Apply([](TNotePadOptions& o) { o.UseClassicRuler = true; });
    EXPECT_EQ(View->GetRulerHeight(), View->LineHeight()) << "the classic ruler is drawn at 96 DPI only";
}

TEST_F(NotePadStateTest, TheCaretPointLiesJustBelowTheCaret)
{
    Apply();
    View->SetText(u"abc\ndef");
    // "def" starts at offset 4, so offset 6 is column 2 of row 1.
    View->SetSelStart(6);
    const TPoint p = View->GetCaretPoint();
    EXPECT_EQ(p.X, View->TextLeft() + 2 * View->ColumnWidth());
    // Added up from the top: row 0, the header, half the line gap above the text, the text itself,
    // and one pixel to get below the caret.
    EXPECT_EQ(p.Y, View->LineHeight() + View->HeaderHeight() + View->LineGap() / 2 + View->TextHeight() + 1);
}

} // namespace
