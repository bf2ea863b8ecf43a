// The selection object from real macros in a real document: signed selection lengths, view and
// logical points on wrapped text, selections added from JScript and VBScript arrays (and refused from
// malformed ones), the count rules of moves and deletions, overtyping, opening lines, bookmark jumps,
// the clipboard, and searches mapped onto the program's find settings.
#include "ObjectRunFixture.h"

#include "app/scripting/MacroCommands.h"
#include "app/scripting/SelectionObject.h"
#include "editor/input/Clipboard.h"

#undef FindText
#undef ReplaceText

using SelectionObjectTest = ObjectRunFixture;

namespace {

// Leaves one selection from anchor to caret. The length is signed, so a caret before the anchor
// selects backwards: anchor 10 and caret 4 give -6. The start is set first because the length is
// counted from it.
void Select(TNotePadEx& pad, int32_t anchor, int32_t caret)
{
    pad.ClearSelections();
    pad.SetSelStart(anchor);
    pad.SetSelLength(caret - anchor);
}

} // namespace

TEST_F(SelectionObjectTest, LengthsAreSignedAndTopAndBottomFollowTheOffsets)
{
    Pad->LoadText(u"0123456789abcdef");
    struct Case {
        int32_t Anchor, Caret;
        const char16_t* Expected; // TextLength, top x, bottom x, active x, anchor x
    };
    // Columns count from 1, so offsets 4 and 10 read as 5 and 11. Turning the selection round
    // flips the sign of the length and swaps active and anchor, while top and bottom stay. With an
    // empty selection all four columns agree.
    for (const Case& c : {Case{4, 10, u"6,5,11,11,5"}, Case{10, 4, u"-6,5,11,5,11"}, Case{7, 7, u"0,8,8,8,8"}}) {
        Select(*Pad, c.Anchor, c.Caret);
        const TMacroRunResult result = Run(
            u"var s = document.Selection; Status = [s.TextLength, s.GetTopPointX(vePosView), s.GetBottomPointX(vePosView),"
            u" s.GetActivePointX(vePosLogical), s.GetAnchorPointX(vePosLogical)].join(\",\");");
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Status(), c.Expected) << c.Anchor << "->" << c.Caret;
    }
    // An unknown point type is answered with -1 as an ordinary result.
    Run(u"Status = document.Selection.GetActivePointX(3);");
    EXPECT_EQ(Status(), u"-1") << "an unknown point type";
}

TEST_F(SelectionObjectTest, PointsAreSetAndReadInViewAndLogicalForm)
{
    Pad->LoadText(u"first\nsecond line\nlast");
    const TMacroRunResult result = Run(
        u"var s = document.Selection, out = [];\n"
        u"s.SetActivePos(9); out.push(s.GetActivePointY(vePosView) + \"/\" + s.GetActivePointX(vePosLogical));\n"
        u"s.SetActivePoint(vePosLogical, 3, 2); out.push(s.GetActivePos());\n"
        u"s.SetActivePoint(vePosView, 2, 3, true); out.push(s.GetAnchorPos() + \"-\" + s.GetActivePos());\n"
        u"s.SetActivePoint(vePosView, 0, 0); out.push(s.GetActivePos() + \"/\" + s.IsEmpty);\n"
        u"Status = out.join(\",\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"2/4,8,8-19,0/true");
}

TEST_F(SelectionObjectTest, ViewAndLogicalPointsPartOnAWrappedLine)
{
    Window->Show();
    // Digits: every one as wide as the column the wrap width counts in, whatever the font.
    Pad->LoadText(u"012345678901234\nxyz");
    Pad->SetWrapMode(TWrapMode::Columns);
    Pad->SetMaxLineLength(10);
    Pad->UpdateWordWrap();
    // The offsets below hold only for this layout, so the test stops here if the text wrapped
    // differently.
    ASSERT_EQ(Pad->Strings().GetCount(), 3); // 0123456789 | 01234 | xyz
    ASSERT_EQ(Pad->Strings().GetItem(0)->Length, 10);
    struct Case {
        int32_t Offset;
        const char16_t* Expected; // view y/x, logical y/x
    };
    for (const Case& c : {Case{13, u"2/4,1/14"}, Case{17, u"3/2,2/2"}, Case{15, u"2/6,1/16"}, Case{3, u"1/4,1/4"}}) {
        Select(*Pad, c.Offset, c.Offset);
        const TMacroRunResult result =
            Run(u"var s = document.Selection; Status = s.GetActivePointY(vePosView) + \"/\" + s.GetActivePointX(vePosView)"
                u" + \",\" + s.GetActivePointY(vePosLogical) + \"/\" + s.GetActivePointX(vePosLogical);");
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Status(), c.Expected) << c.Offset;
    }
    // The same numbers lead to different places in the two forms: 4, 2 is offset 13 in the view
    // (10 + 3) but 19 logically (16 + 3), at the end of xyz. Logical 12, 1 gives 11, inside the
    // second piece, and view 1, 3 gives 16, the start of xyz.
    const TMacroRunResult result = Run(
        u"var s = document.Selection, out = [];\n"
        u"s.SetActivePoint(vePosView, 4, 2); out.push(s.GetActivePos());\n"
        u"s.SetActivePoint(vePosLogical, 4, 2); out.push(s.GetActivePos());\n"
        u"s.SetActivePoint(vePosLogical, 12, 1); out.push(s.GetActivePos());\n"
        u"s.SetActivePoint(vePosView, 1, 3); out.push(s.GetActivePos());\n"
        u"Status = out.join(\",\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"13,19,11,16");
}

TEST_F(SelectionObjectTest, SelectionsComeFromJScriptAndVBScriptArraysAndMalformedOnesAreRefused)
{
    Pad->LoadText(u"alpha beta gamma\nsecond line\n");
    Select(*Pad, 0, 0);
    // An inner array of two offsets is anchor and caret, one of a single offset is a cursor. Index
    // 1 reads the 6-10 selection, since the kept cursor at 0 comes before it.
    TMacroRunResult result = Run(u"var s = document.Selection; s.AddPos([[6, 10], [11]]);"
                                 u" Status = s.Count + \":\" + s.GetAnchorPos(1) + \"-\" + s.GetActivePos(1);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"3:6-10") << "the first cursor kept, a selection and a cursor added";

    Select(*Pad, 0, 0);
    result = Run(u"Set s = document.Selection\r\ns.AddPoint vePosLogical, Array(Array(1, 2), Array(1, 1, 6, 1))\r\n"
                 u"Status = s.Count & \":\" & s.Text\r\n",
                 ecVBScript);
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"2:alpha\n") << "the old cursor at the start merged into the selection over it";

    // A point entry needs two or four numbers and an offset entry one or two, so three fit
    // neither. A string in place of an offset is refused with the same code.
    for (const char16_t* bad : {u"document.Selection.AddPoint(vePosView, [[1, 2, 3]]);",
                                u"document.Selection.AddPos([\"x\"]);", u"document.Selection.AddPos([[1, 2, 3]]);"}) {
        Select(*Pad, 0, 0);
        result = Run(bad);
        EXPECT_TRUE(result.HasError) << StringToUtf8(bad);
        EXPECT_EQ(static_cast<uint32_t>(result.ErrorCode), static_cast<uint32_t>(DISP_E_TYPEMISMATCH)) << StringToUtf8(bad);
    }
    // A lone number lacks its y, which is reported as a wrong parameter count and not as a wrong
    // type.
    result = Run(u"document.Selection.AddPoint(vePosView, 5);");
    EXPECT_EQ(static_cast<uint32_t>(result.ErrorCode), static_cast<uint32_t>(DISP_E_BADPARAMCOUNT));
    Select(*Pad, 0, 0);
    result = Run(u"var s = document.Selection; s.AddPos(3); Status = s.Count;");
    EXPECT_EQ(Status(), u"2") << "one offset adds a cursor";
}

TEST_F(SelectionObjectTest, CountsRepeatTheCommandAndNegativeDeletionsTurnAround)
{
    struct Case {
        const char16_t* Script;
        const char16_t* Text; // after
        int32_t Caret;
    };
    // All cases start with the caret at 5. For a move, only the size of the count matters:
    // CharRight with -3 still goes right, to 8. For a deletion the sign picks the side: Delete(-3)
    // removes 2, 3 and 4 and leaves the caret at 2, while DeleteLeft(-2) removes 5 and 6.
    // Delete(0) acts like a count of one. EndOfLine with no flags does not move.
    const Case cases[] = {
        {u"document.Selection.CharRight(false, -3);", u"0123456789", 8},
        {u"document.Selection.CharRight(true, 2);", u"0123456789", 7},
        {u"document.Selection.Delete();", u"012346789", 5},
        {u"document.Selection.Delete(0);", u"012346789", 5},
        {u"document.Selection.Delete(-3);", u"0156789", 2},
        {u"document.Selection.DeleteLeft();", u"012356789", 4},
        {u"document.Selection.DeleteLeft(-2);", u"01234789", 5},
        {u"document.Selection.EndOfLine(false, 0);", u"0123456789", 5},
        {u"document.Selection.EndOfLine(false, veLineView | veLineLogical);", u"0123456789", 10},
        {u"document.Selection.StartOfDocument(true);", u"0123456789", 0},
    };
    for (const Case& c : cases) {
        // Loaded again for each case because the deletions change the text.
        Pad->LoadText(u"0123456789");
        Select(*Pad, 5, 5);
        const TMacroRunResult result = Run(c.Script);
        EXPECT_FALSE(result.HasError) << StringToUtf8(c.Script) << Describe(result);
        EXPECT_EQ(Pad->GetText(), c.Text) << StringToUtf8(c.Script);
        EXPECT_EQ(Pad->Strings().GetCaretOffset(), c.Caret) << StringToUtf8(c.Script);
    }
}

// Typed characters replace those after the caret, but never the line break. With the caret before
// "ef", XYZ replaces both letters and its third character is added before the break. Q replaces
// only the e and leaves the f.
TEST_F(SelectionObjectTest, OvertypingCoversItsCountOnTheLineOnly)
{
    struct Case {
        const char16_t* Literal; // as the script writes it
        const char16_t* Expected;
    };
    // The doubled backslash in the second case reaches the script as an escape, so it is the
    // script engine that makes the line break.
    for (const Case& c : {Case{u"XYZ", u"abcdXYZ\nghi"}, Case{u"X\\nY", u"abcdX\nY\nghi"}, Case{u"Q", u"abcdQf\nghi"}}) {
        Pad->LoadText(u"abcdef\nghi");
        Select(*Pad, 4, 4);
        Run(u"document.Selection.DestructiveInsert(\"" + String(c.Literal) + u"\");");
        EXPECT_EQ(Pad->GetText(), c.Expected) << StringToUtf8(c.Literal);
    }
}

TEST_F(SelectionObjectTest, LineOpenAboveAndBelowOfAWrappedLine)
{
    Window->Show();
    Pad->LoadText(String(25, u'x') + u"\nnext");
    Pad->SetWrapMode(TWrapMode::Columns);
    Pad->SetMaxLineLength(10);
    Pad->UpdateWordWrap();
    Select(*Pad, 12, 12); // second row of the wrapped line
    // The new line goes above the whole logical line, at offset 0, and not above the wrapped row
    // at offset 10 that holds the caret.
    Run(u"document.Selection.LineOpen(true);");
    EXPECT_EQ(Pad->GetText(), u"\n" + String(25, u'x') + u"\nnext");
    EXPECT_EQ(Pad->Strings().GetCaretOffset(), 0) << "the caret on the new line above";
    // The line now starts at 1, so 13 is again in its second row. The new line must come after all
    // 25 characters: they end at 26, and the caret lands behind the added break at 27.
    Select(*Pad, 13, 13);
    Run(u"document.Selection.LineOpen();");
    EXPECT_EQ(Pad->GetText(), u"\n" + String(25, u'x') + u"\n\nnext");
    EXPECT_EQ(Pad->Strings().GetCaretOffset(), 27) << "the caret on the new line below";
}

TEST_F(SelectionObjectTest, BookmarkJumpsSkipTheirOwnLineAndStopAtTheEnds)
{
    Pad->LoadText(u"l0\nl1\nl2\nl3\nl4\n");
    // SetBookmark counts lines from 0 while scripts read them from 1, so the marks on 1 and 3 show
    // up as 2 and 4 in the expected text.
    Pad->Strings().SetBookmark(1);
    Pad->Strings().SetBookmark(3);
    Select(*Pad, 4, 4); // inside line 1, which is bookmarked
    // The first jump skips the mark on the caret's own line and reaches 4. With no mark further
    // on, the next call returns false and leaves the caret there, without wrapping round. The way
    // back does the same at 2.
    const TMacroRunResult result = Run(
        u"var s = document.Selection, out = [];\n"
        u"out.push(s.NextBookmark(), s.GetActivePointY(vePosLogical));\n"
        u"out.push(s.NextBookmark(), s.GetActivePointY(vePosLogical));\n"
        u"out.push(s.PreviousBookmark(), s.GetActivePointY(vePosLogical));\n"
        u"out.push(s.PreviousBookmark(), s.GetActivePointY(vePosLogical));\n"
        u"Status = out.join(\",\");");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"true,4,false,4,true,2,false,2");
}

TEST_F(SelectionObjectTest, ClipboardMembersUseTheRealClipboard)
{
    Pad->LoadText(u"copy this");
    Select(*Pad, 0, 4);
    Run(u"document.Selection.Copy();");
    RegisterClipboardFormats();
    EXPECT_EQ(GetClipboardText(), u"copy");
    // Offset 9 is the end of the text, so the paste appends and gives "copy thiscopy", which Cut
    // then moves to the clipboard as a whole.
    Select(*Pad, 9, 9);
    Run(u"document.Selection.Paste(); document.Selection.SelectAll(); document.Selection.Cut();");
    EXPECT_EQ(Pad->GetText(), u"");
    EXPECT_EQ(GetClipboardText(), u"copy thiscopy");
}

TEST_F(SelectionObjectTest, FindMapsEveryFlagAndKeepOptionsRestoresThem)
{
    Pad->LoadText(u"Alpha beta alpha");
    Select(*Pad, 0, 0);
    TSearchSettings& o = State.Settings.Search;
    o.FindText = u"before";
    // Known values before the run, so that a changed setting can only come from the script's call.
    o.FindMatchCase = o.FindWholeWord = o.FindAround = o.FindRegEx = o.FindFuzzy = false;
    o.OnigOptionNotBOL = o.OnigOptionNotEOL = false;
    State.FindDirection = 0;
    State.MigemoAvailable = false;
    TMacroRunResult result = Run(u"Status = document.Selection.Find(\"alpha\", veFindNext | veFindReplaceCase | veFindKeepOptions);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Status(), u"1");
    // Matching case passes over the capitalised word at 0 and finds the one at 11. The smaller of
    // the two offsets is its start, whichever end holds the caret.
    EXPECT_EQ(std::min(Pad->Strings().GetAnchorOffset(), Pad->Strings().GetCaretOffset()), 11) << "the case was matched";
    EXPECT_EQ(o.FindText, u"before") << "kept";
    EXPECT_FALSE(o.FindMatchCase);
    EXPECT_EQ(State.FindDirection, 0);

    // Without veFindKeepOptions the flags of the call stay behind in the settings, and the text
    // and direction are replaced too. The search result is not checked, since only the mapping
    // matters here.
    result = Run(u"Status = document.Selection.Find(\"a.p\", veFindNext | veFindReplaceOnlyWord | veFindAround |"
                 u" veFindReplaceRegExp | veFindMigemo | veFindNotBOL | veFindNotEOL | veFindReplaceSelOnly);");
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(o.FindText, u"a.p");
    EXPECT_EQ(State.FindDirection, 1);
    EXPECT_FALSE(o.FindMatchCase);
    EXPECT_TRUE(o.FindWholeWord);
    EXPECT_TRUE(o.FindAround);
    EXPECT_TRUE(o.FindRegEx);
    EXPECT_FALSE(o.FindMigemo) << "no romaji search without its library";
    EXPECT_TRUE(o.OnigOptionNotBOL);
    EXPECT_TRUE(o.OnigOptionNotEOL);
    EXPECT_TRUE(State.FindReplaceSelOnly);
    EXPECT_FALSE(o.FindFuzzy);

    Pad->LoadText(u"one two one");
    // The return value is the number of replacements. Both words are replaced although the search
    // before it left the selection-only setting on, and the replacement text is stored in the
    // settings.
    result = Run(u"Status = document.Selection.Replace(\"one\", \"1\", veReplaceAll);");
    EXPECT_EQ(Status(), u"2");
    EXPECT_EQ(Pad->GetText(), u"1 two 1");
    EXPECT_EQ(o.ReplaceText, u"1");
}

TEST_F(SelectionObjectTest, AFailedFindEndsAStopOnFailureRunWithoutAnError)
{
    Pad->LoadText(u"nothing here");
    Select(*Pad, 0, 0);
    // This switch makes a failed search end the run. It is turned off right after that run because
    // the second one repeats the same search and has to get past it.
    FindStopMacro() = true;
    TMacroRunResult result = Run(u"Status = \"before\"; document.Selection.Find(\"absent\", veFindNext); Status = \"after\";");
    FindStopMacro() = false;
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_NE(Status(), u"after") << "the run ended at the failed search";
    // With the switch off, a failed search just returns 0 and the rest of the expression is
    // evaluated.
    result = Run(u"Status = document.Selection.Find(\"absent\", veFindNext) + \"/after\";");
    EXPECT_EQ(Status(), u"0/after") << "otherwise the script goes on";
}
