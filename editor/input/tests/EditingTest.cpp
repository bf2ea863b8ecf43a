// The editing commands and typing on a real control under Wine: WM_CHAR and WM_KEYDOWN messages
// at one and at several cursors, overwrite and auto-indent, automatic surrounding, the code toggle,
// tabify with full-width characters, matching brackets and the entry points.
#include "editor/input/CharConversion.h"
#include "editor/input/NotePad.h"
#include "editor/view/tests/NotePadFixture.h"
#include "framework/Menus.h"

#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// Drives a real control through messages and commands and compares its text, selections and undo
// state. Load, then Select, Selections or Cursors set the start state; Char sends WM_CHAR straight
// to the window, while Key takes the longer way through the message queue. Text and
// SelectionOffsets read the result back, and ExpectOneUndo checks that a command was a single
// step. Offsets count UTF-16 units from the start of the text, with a line break as one unit.
class EditingTest : public TNotePadFixture<TNotePad> {
protected:
    TNotePadStrings& S() { return View->Strings(); }
    String Text() { return S().GetBufferText(); }
    // ExpectOneUndo depends on this leaving no undo history, so a test loads its text again before
    // a command whose undo it checks.
    void Load(const String& text)
    {
        View->LoadText(text);
        View->CancelSelection();
    }
    // The length is the caret minus the anchor, so Select(1, 8) sets a length of 7, and equal
    // arguments give a plain caret.
    void Select(int32_t anchor, int32_t caret)
    {
        View->ClearSelections();
        View->SetSelStart(anchor);
        View->SetSelLength(caret - anchor);
    }
    // A multi-selection of (anchor, caret) offset pairs; the main selection ends on the last caret.
    void Selections(const Ranges& ranges)
    {
        View->ClearSelections();
        TNotePadStrings& s = S();
        for (const auto& [anchor, caret] : ranges) {
            s.SetAnchorOffset(anchor);
            s.SetCaretOffset(caret);
            s.AddSelection(TSelection::Create(s.Anchor(), s.Caret(), -1, 0));
        }
        // Anchor and caret both go to the last caret, so the main selection is empty even when the
        // last pair is a range. The range itself lives on in the list.
        s.SetAnchorOffset(ranges.back().second);
        s.SetCaretOffset(ranges.back().second);
    }
    void Cursors(const std::vector<int32_t>& offsets)
    {
        Ranges ranges;
        for (int32_t o : offsets)
            ranges.emplace_back(o, o);
        Selections(ranges);
    }
    // Without a multi-selection the result is the one main pair; otherwise it is the list in its
    // stored order. A caret to the left of its anchor shows as a pair such as {4, 0}.
    Ranges SelectionOffsets()
    {
        Ranges out;
        if (!S().HasSelections()) {
            out.emplace_back(S().GetAnchorOffset(), S().GetCaretOffset());
            return out;
        }
        for (int32_t i = 0; i < S().Selections().Count(); ++i)
            out.emplace_back(S().Selections()[i].Anchor.Offset, S().Selections()[i].Caret.Offset);
        return out;
    }
    // SendMessage returns only after the window has handled the character, so the text can be
    // checked at once, without Pump.
    LRESULT Char(WPARAM ch) { return ::SendMessageW(View->Handle(), WM_CHAR, ch, 1); }
    void Type(const String& text)
    {
        for (char16_t c : text)
            Char(c);
    }
    // A key as the keyboard gives it: WM_KEYDOWN posted, turned into WM_CHAR by TranslateMessage in
    // the message loop, with the given keys held.
    void Key(UINT vk, std::initializer_list<UINT> held = {})
    {
        // The high bit, 0x80, marks a key as down in the thread's key table, which translation and
        // key-state queries read.
        BYTE state[256] = {};
        for (UINT h : held)
            state[h] = 0x80;
        ::SetKeyboardState(state);
        ::PostMessageW(View->Handle(), WM_KEYDOWN, vk, 1);
        ::PostMessageW(View->Handle(), WM_KEYUP, vk, 0xC0000001);
        // The two messages are only posted so far. They have to be served while the held keys are
        // still in the table, so the table is cleared afterwards.
        Pump();
        // The key table outlasts the call; without this reset a held Shift would also apply to the
        // next Key.
        BYTE none[256] = {};
        ::SetKeyboardState(none);
    }
    // Runs until the queue is empty. The WM_CHAR that TranslateMessage posts for a key, and
    // whatever a handler posts, is therefore served in the same call.
    void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Undoes everything one command did in one step.
    void ExpectOneUndo(const String& original, const char* name)
    {
        // Works only if the command was the first edit after Load, because an earlier edit would
        // still be there to undo and fail the last check.
        S().Undo();
        EXPECT_EQ(Text(), original) << name << ": one undo restores the text";
        EXPECT_FALSE(View->GetCanUndo()) << name << ": the command was one step";
    }
};

TEST_F(EditingTest, CharactersAreTypedAtEveryCursorAsOneStep)
{
    Apply();
    Load(u"ab\ncd\nef");
    Cursors({1, 4, 7});
    Char(u'x');
    EXPECT_EQ(Text(), u"axb\ncxd\nexf");
    // Each caret moves by its own x and by those typed before it: 1 becomes 2, 4 becomes 6 and 7
    // becomes 10.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{2, 2}, {6, 6}, {10, 10}}));
    ExpectOneUndo(u"ab\ncd\nef", "typing");
}

TEST_F(EditingTest, CharacterCodesFollowTheMessageRules)
{
    Apply();
    // In 0x004100FF the low word is 0x00FF and the high word 0x0041, so an A is typed. With a high
    // word of 0 the low word stands for itself.
    const struct { const char* name; WPARAM wParam; String typed; } cases[] = {
        {"a plain letter", u'a', u"a"},
        {"$FF with a character in the next word types that character", 0x004100FF, u"A"},
        {"$FF alone types U+00FF", 0x000000FF, u"\u00FF"},
        {"#127 is typed", 127, u"\u007F"},
        {"other control characters are ignored", 0x1B, u""},
        {"a character of 0 types nothing", 0, u""},
    };
    for (const auto& c : cases) {
        Load(u"");
        Char(c.wParam);
        EXPECT_EQ(Text(), c.typed) << c.name;
    }
}

TEST_F(EditingTest, ReadOnlyTypesNothingButOnCharStillFires)
{
    Apply();
    Load(u"abc");
    View->SetReadOnly(true);
    int fired = 0;
    View->OnChar = [&](TNotePad&, TMessage&) { ++fired; };
    // Backspace, Tab and Enter arrive as WM_CHAR 8, 9 and 13, so all four messages reach the
    // handler although none changes the text.
    for (WPARAM c : {WPARAM(u'x'), WPARAM(8), WPARAM(9), WPARAM(13)})
        Char(c);
    EXPECT_EQ(Text(), u"abc");
    EXPECT_EQ(fired, 4);
    View->SetReadOnly(false);
    // The message is passed by reference, so the handler's new WParam is what gets typed. This
    // handler also replaces the one that refers to the local counter.
    View->OnChar = [](TNotePad&, TMessage& m) { m.WParam = u'Z'; };
    Char(u'x');
    EXPECT_EQ(Text(), u"Zabc") << "OnChar may change the character";
}

TEST_F(EditingTest, BackspaceDeletesAtEveryCursor)
{
    Apply();
    Load(u"abc\ndef");
    // Offset 2 is behind the b and offset 6 behind the e, so these two letters go.
    Cursors({2, 6});
    Char(8);
    EXPECT_EQ(Text(), u"ac\ndf");
}

TEST_F(EditingTest, TypedOpenersSurroundSelectionsWhenAutoSurroundIsOn)
{
    Apply([](TNotePadOptions& o) { o.AutoSurround = true; });
    struct Case {
        const char* name;
        String text;
        Ranges selections;
        char16_t typed;
        String after;
    };
    const Case cases[] = {
        {"one selected letter", u"a b", {{0, 1}}, u'(', u"(a) b"},
        {"a selected bracket is replaced", u"[ b", {{0, 1}}, u'(', u"( b"},
        {"a selected quote is replaced", u"' b", {{0, 1}}, u'(', u"( b"},
        {"a quote at an empty selection is one quote", u"ab", {{1, 1}}, u'"', u"a\"b"},
        {"several letters get quotes", u"abc", {{0, 3}}, u'\'', u"'abc'"},
        {"full-width brackets", u"あい", {{0, 2}}, u'「', u"「あい」"},
        {"all cursors empty: typed at each", u"ab\ncd", {{1, 1}, {4, 4}}, u'(', u"a(b\nc(d"},
        {"a non-empty one: surrounded, the empty ones get nothing", u"ab\ncd", {{0, 2}, {4, 4}}, u'(', u"(ab)\ncd"},
        {"a closer is typed, never a pair", u"abc", {{0, 3}}, u')', u")"},
        {"a less-than sign outside HTML replaces", u"abc", {{0, 3}}, u'<', u"<"},
    };
    for (const Case& c : cases) {
        Load(c.text);
        // A single range goes through Select to test the plain main selection. Selections would
        // put it in the list and leave the main selection empty.
        if (c.selections.size() == 1)
            Select(c.selections[0].first, c.selections[0].second);
        else
            Selections(c.selections);
        Char(c.typed);
        EXPECT_EQ(Text(), c.after) << c.name;
    }
    Load(u"abc");
    Select(0, 3);
    Char(u'(');
    // The opener takes offset 0, so abc moves from 0 to 3 to 1 to 4.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{1, 4}})) << "the text stays selected inside the pair";

    // The syntax is switched on the view's current mode, with UpdateBrackets after each switch,
    // and is put back below. The last table row has shown the same key replacing the selection
    // outside HTML.
    View->Mode().SetSpecialSyntax(ssHTML);
    View->UpdateBrackets();
    Load(u"abc");
    Select(0, 3);
    Char(u'<');
    EXPECT_EQ(Text(), u"<abc>") << "an HTML mode pairs the angle brackets";
    View->Mode().SetSpecialSyntax(ssNone);
    View->UpdateBrackets();

    Apply([](TNotePadOptions& o) { o.AutoSurround = false; });
    Load(u"abc");
    Select(0, 3);
    Char(u'(');
    EXPECT_EQ(Text(), u"(") << "without the option a typed opener replaces the selection";
}

TEST_F(EditingTest, EnterAndBackspaceKeysAtEveryCursor)
{
    Apply();
    Load(u"\tab\n\tcd");
    // Offset 2 lies between a and b, offset 6 between c and d. After Enter each caret stands
    // behind the tab it was given, which is what the Backspace then removes.
    Cursors({2, 6});
    Key(VK_RETURN);
    EXPECT_EQ(Text(), u"\ta\n\tb\n\tc\n\td") << "the key's WM_CHAR breaks each line with the indentation";
    Key(VK_BACK);
    EXPECT_EQ(Text(), u"\ta\nb\n\tc\nd") << "each cursor takes back its own tab";
}

TEST_F(EditingTest, CanAutoSurroundFollowsTheSelection)
{
    Apply([](TNotePadOptions& o) { o.AutoSurround = true; });
    Load(u"(a bc");
    Select(0, 1);
    EXPECT_FALSE(View->CanAutoSurround()) << "one selected opening parenthesis";
    Select(1, 2);
    EXPECT_TRUE(View->CanAutoSurround()) << "one selected letter";
    Select(2, 2);
    EXPECT_FALSE(View->CanAutoSurround()) << "an empty selection";
    // The main selection is empty at offset 1, so only the listed range over bc can make the
    // answer true.
    Selections({{3, 5}, {1, 1}});
    EXPECT_TRUE(View->CanAutoSurround()) << "another cursor holds a non-empty selection";
}

TEST_F(EditingTest, EnterCarriesTheIndentationOfTheSelectionStart)
{
    Apply();
    // The full-width space U+3000 counts as indentation like the tabs, so all three characters are
    // carried to the new line.
    const String line = u"\t\t\u3000x";
    Load(line);
    Select(4, 4);
    Char(13);
    EXPECT_EQ(Text(), line + u"\n\t\t\u3000");
    Load(line);
    // Only one tab is left of the caret, so one is carried over. The rest of the run follows the
    // break, which gives two tabs on the new line again.
    Select(1, 1);
    Char(13);
    EXPECT_EQ(Text(), u"\t\n\t\t\u3000x") << "inside the run only the part left of the caret";

    Load(u"  a\nb\nc");
    // Offset 3 is the end of the first line and comes last in the list to make it the main one.
    // The lines of b and c have no indentation, yet their new lines get two spaces.
    Cursors({5, 7, 3}); // the main selection on the indented line
    Char(13);
    EXPECT_EQ(Text(), u"  a\n  \nb\n  \nc\n  ") << "the main selection's indentation at every cursor";

    Apply([](TNotePadOptions& o) { o.AutoIndent = false; });
    Load(u"  a");
    Select(3, 3);
    Char(13);
    EXPECT_EQ(Text(), u"  a\n");
}

TEST_F(EditingTest, OverwriteTypingReplacesButNeverJoinsLines)
{
    Apply();
    View->SetOverwrite(true);
    Load(u"abc\ndef");
    // The x replaces b and y replaces c; z then stands at the line end and is inserted.
    Select(1, 1);
    Type(u"xyz");
    EXPECT_EQ(Text(), u"axyz\ndef") << "at the line end the typing goes on without taking the break";

    Load(u"ab\ncd");
    Cursors({0, 3});
    Char(u'X');
    EXPECT_EQ(Text(), u"Xb\nXd") << "every cursor overwrites";

    // Tab overwrites as a typed character does: one character, never the break.
    const struct { const char* name; String text; int32_t anchor, caret; String after; } tabs[] = {
        {"over a character", u"axb", 1, 1, u"a\tb"},
        {"at a line end", u"ab\ncd", 2, 2, u"ab\t\ncd"},
        {"over a selection only", u"abcd", 1, 3, u"a\td"},
    };
    // In the selection case the tab takes the place of bc only. If it also overwrote the next
    // character, the d would be gone.
    for (const auto& c : tabs) {
        Load(c.text);
        Select(c.anchor, c.caret);
        Char(9);
        EXPECT_EQ(Text(), c.after) << c.name;
    }
    // Overwrite belongs to the view and outlasts Load, as the cases above rely on, so it is
    // switched off by hand.
    View->SetOverwrite(false);
}

TEST_F(EditingTest, OverwriteEnterMovesEveryCaretDownAndBreaksOnlyTheLastRow)
{
    Apply();
    View->SetOverwrite(true);
    Load(u"abcd\nefgh\nijkl");
    Cursors({2, 7});
    Char(13);
    EXPECT_EQ(Text(), u"abcd\nefgh\nijkl") << "no text changes";
    // Offset 2 is column 2 of the first row, and the rows start at 0, 5 and 10. The carets
    // therefore go from 2 to 7 and from 7 to 12.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{7, 7}, {12, 12}})) << "each caret one row down at its column";
    Load(u"ab\ncd");
    Select(4, 4);
    Char(13);
    EXPECT_EQ(Text(), u"ab\nc\nd") << "the last row gets a line break";
    View->SetOverwrite(false);
}

TEST_F(EditingTest, TabKeyTypesSpacesToTheStopAndShiftTabUnindents)
{
    Apply([](TNotePadOptions& o) {
        o.InsertSpaces = true;
        o.TabColumns = 4;
    });
    Load(u"ab\n\u3042a\nabcd");
    // The carets stand at columns 2, 3 and 4, the second behind one full-width and one half-width
    // character. They need 2, 1 and 4 spaces; a caret already on a stop goes on to the next.
    Cursors({2, 5, 10});
    Key(VK_TAB);
    EXPECT_EQ(Text(), u"ab  \n\u3042a \nabcd    ") << "to the next stop, a full-width character counting two";
    ExpectOneUndo(u"ab\n\u3042a\nabcd", "tab");

    Load(u"    x\n    y");
    // The selection starts and ends inside the indentation of two lines, and still both lines lose
    // their full four spaces.
    Select(1, 8);
    Key(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Text(), u"x\ny") << "Shift+Tab unindents the lines of the selection";
    Load(u"  x y");
    // The line has only two spaces, fewer than the tab width of 4, and loses both.
    Select(3, 4);
    Key(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(Text(), u"x y") << "a selection inside one line unindents that line";
}

TEST_F(EditingTest, TabifyCountsFullWidthCharactersAsTwoColumnsAtEverySelection)
{
    Apply([](TNotePadOptions& o) { o.TabColumns = 4; });
    Load(u"\u3042  x\nab      cd\nabc d\n        e");
    // Each selection covers one character, but its whole line is converted. The full-width
    // character fills columns 0 and 1, so two spaces reach column 4 and become one tab; ab with
    // six spaces reaches column 8 and gets two. The single space in abc d stays, although it also
    // ends on a stop.
    Selections({{0, 1}, {6, 7}, {17, 18}, {23, 24}});
    View->Tabify();
    EXPECT_EQ(Text(), u"\u3042\tx\nab\t\tcd\nabc d\n\t\te");
    ExpectOneUndo(u"\u3042  x\nab      cd\nabc d\n        e", "tabify");

    Load(u"\u3042\tx\n\t\te");
    Select(0, 7);
    View->Untabify();
    EXPECT_EQ(Text(), u"\u3042  x\n        e");
    // The text grows from 7 to 14 units: the first tab becomes two spaces and the other two become
    // four each. The selection grows with it.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 14}}));
}

TEST_F(EditingTest, ToggleCharacterCodeAtEveryCaret)
{
    Apply();
    Load(u"\u3042\n1F600\n\\x{41}\nU+0000\nhello\ncafe");
    // Each caret stands at the end of its line, and what is left of it decides the direction. Hex
    // digits, bare or in a code notation, become the character; the o of hello is no hex digit and
    // turns into its code. U+0000 is left as it is.
    Cursors({1, 7, 14, 21, 27, 32});
    View->ToggleCharacterCode();
    EXPECT_EQ(Text(), u"U+3042\n\U0001F600\nU+0041\nU+0000\nhellU+006F\n\uCAFE");
    ExpectOneUndo(u"\u3042\n1F600\n\\x{41}\nU+0000\nhello\ncafe", "toggle");

    Load(u"xD800");
    Select(5, 5);
    View->ToggleCharacterCode();
    // D800 would be a surrogate half, so the shorter run 800 is taken and the D stays as text.
    EXPECT_EQ(Text(), u"xD\u0800") << "digits of a surrogate half are no character";
}

TEST_F(EditingTest, ConversionsAndSurroundAtEverySelection)
{
    Apply();
    Load(u"hello world\nABC\n\uFF76\uFF9E");
    Selections({{0, 11}, {12, 15}});
    View->Capitalize();
    EXPECT_EQ(Text(), u"Hello World\nAbc\n\uFF76\uFF9E");
    Selections({{12, 15}, {16, 18}});
    View->FullWidth();
    EXPECT_EQ(Text(), u"Hello World\n\uFF21\uFF42\uFF43\n\u30AC");
    // The half-width letter and its voiced mark, two units, become the single character U+30AC, so
    // the second selection shrinks from {16, 18} to {16, 17}. HalfWidth then splits it again.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{12, 15}, {16, 17}}));
    View->HalfWidth();
    EXPECT_EQ(Text(), u"Hello World\nAbc\n\uFF76\uFF9E");
    Select(0, 5);
    View->UpperCase();
    View->LowerCase();
    EXPECT_EQ(Text().substr(0, 5), u"hello");

    Load(u"ab cd");
    Selections({{0, 2}, {3, 5}});
    View->SurroundChar(u'[', u']');
    EXPECT_EQ(Text(), u"[ab] [cd]");
    // The second range starts at 3 and moves by the two brackets of the first pair and its own
    // opener, which makes 6.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{1, 3}, {6, 8}}));
}

TEST_F(EditingTest, ABoxSelectionIsConvertedRowByRowAndLeavesBoxMode)
{
    Apply();
    Load(u"abcd\nefgh");
    View->SetBoxSelection(true);
    // Points are column and row, so the box covers columns 1 to 3 of both rows: bc and fg.
    S().SetAnchorPoint({1, 0});
    S().SetCaretPoint({3, 1});
    View->UpperCase();
    EXPECT_EQ(Text(), u"aBCd\neFGh");
    EXPECT_FALSE(View->GetBoxSelection());
}

TEST_F(EditingTest, GoToBracketMovesEveryCaretToItsPartner)
{
    Apply();
    Load(u"(a(b)c)\n[a(b)cd]");
    Cursors({0, 14});
    View->GoToBracket(false);
    // Offset 0 is in front of an opener and goes to its closer at 6, past the inner pair. Offset
    // 14 lies between c and d and goes to the closer of the enclosing pair, at 15.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{6, 6}, {15, 15}}));
    Cursors({0, 14});
    View->GoToBracket(true);
    // A caret at a bracket selects the pair with its brackets, 0 to 7. A caret inside selects only
    // what is between them, 9 to 15.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 7}, {9, 15}}));
    Load(u"(ab)");
    Select(4, 4);
    View->GoToBracket(true);
    // The caret started behind the closer, so the selection runs backwards and ends in front of
    // the opener.
    EXPECT_EQ(SelectionOffsets(), (Ranges{{4, 0}}));
    Load(u"(a)");
    Cursors({0, 1});
    View->GoToBracket(false);
    EXPECT_FALSE(View->IsMultiCursor()) << "cursors that meet merge";
    EXPECT_EQ(SelectionOffsets(), (Ranges{{2, 2}}));
}

TEST_F(EditingTest, BracketsAndLinePastesFarApartInALongText)
{
    // A pair of brackets around thousands of rows, the store's gap before the text's last unit after
    // an edit there: the partners are found from either end and around a middle row.
    Apply();
    String rows;
    // Both kinds of row are four units long, so the rows fill 12,000 units. The six rows with (x)
    // put complete inner pairs in the way of the search.
    for (int i = 0; i < 3000; ++i)
        rows += i % 500 == 7 ? u"(x)\n" : u"abc\n";
    Load(u"{" + rows + u"}.");
    // The last two units are the closing brace and the full stop, so the brace is at 12,001. The
    // exclamation mark goes in behind it and does not move it.
    const int32_t close = S().GetTextLength() - 2;
    Select(S().GetTextLength() - 1, S().GetTextLength() - 1);
    View->SetSelText(u"!");
    Select(0, 0);
    View->GoToBracket(false);
    EXPECT_EQ(SelectionOffsets(), (Ranges{{close, close}})) << "from the first unit to the last row";
    View->GoToBracket(false);
    EXPECT_EQ(SelectionOffsets(), (Ranges{{0, 0}})) << "and back";
    Select(6000, 6000);
    View->GoToBracket(true);
    EXPECT_EQ(SelectionOffsets(), (Ranges{{1, close}})) << "the inside of the pair around a middle row";

    // A line-marked paste goes in front of the caret's line, however far that line is from the start.
    Select(close - 2, close - 2);
    View->PasteText(u"new\n", 1);
    // The last row starts at close - 4, and the copy begins with the break before it. The nine
    // units are that break, the four pasted units and the untouched row.
    EXPECT_EQ(S().TextBuffer().Copy(close - 5, 9), u"\nnew\nabc\n");
    EXPECT_EQ(S().GetCaretOffset(), close + 2) << "the caret stays on its character";
}

TEST_F(EditingTest, ReshapingCommandsAtEverySelection)
{
    Apply();
    Load(u"a\nb\n\nc\nd");
    Selections({{0, 3}, {5, 8}});
    View->JoinLines();
    EXPECT_EQ(Text(), u"a b\n\nc d");
    ExpectOneUndo(u"a\nb\n\nc\nd", "join");
    Select(0, 8);
    View->RemoveNewLines();
    // Offsets 0 to 8 cover the whole restored text. The breaks inside each paragraph go, while the
    // two around the empty line stay and keep the paragraphs apart.
    EXPECT_EQ(Text(), u"ab\n\ncd");
    Load(u"x");
    Select(0, 0);
    for (auto command : {&TNotePad::JoinLines, &TNotePad::RemoveNewLines, &TNotePad::InsertNewLines,
                         &TNotePad::SplitLines})
        (View->*command)();
    EXPECT_EQ(Text(), u"x") << "a cursor without selection: nothing";
    // No command may leave even an empty undo step behind when it has nothing to do.
    EXPECT_FALSE(View->GetCanUndo());
}

TEST_F(EditingTest, IndentAndUnindentWorkOnEachCursorsLine)
{
    Apply([](TNotePadOptions& o) { o.TabColumns = 4; });
    Load(u"a\n\nb");
    Cursors({0, 3});
    View->Indent();
    EXPECT_EQ(Text(), u"\ta\n\n\tb");
    ExpectOneUndo(u"a\n\nb", "indent");
    Load(u"  a\n\tb");
    // The first line has two spaces, less than a tab width, and loses them; the second loses its
    // one tab.
    Cursors({0, 4});
    View->Unindent();
    EXPECT_EQ(Text(), u"a\nb");
}

TEST_F(EditingTest, EntryPointsLoadRedoAndBookmarks)
{
    Apply();
    View->LoadText(u"one\ntwo\nthree");
    EXPECT_FALSE(View->GetCanUndo()) << "a loaded text has nothing to undo";
    EXPECT_FALSE(View->Modified());
    Select(0, 0);
    Char(u'x');
    EXPECT_TRUE(View->Modified());
    // From here the text with the x counts as the saved state. The undo leaves that state and the
    // redo comes back to it, so the modified mark has to clear without another save.
    View->SetModified(false); // saved with the x
    S().Undo();
    EXPECT_TRUE(View->Redo()) << "redo back to the saved state";
    EXPECT_FALSE(View->Modified());
    Char(u'y');
    EXPECT_TRUE(View->Modified()) << "the next edit marks the document again";

    View->LoadText(u"a\nb\nc");
    for (int32_t line : {0, 1, 2})
        View->AddBookmark(line);
    Select(0, 5); // the caret on the third line
    View->RemoveBookmarksInSelection();
    EXPECT_TRUE(S().IsBookmarked(0));
    EXPECT_TRUE(S().IsBookmarked(1));
    EXPECT_FALSE(S().IsBookmarked(2)) << "only the caret's line";
    // Counts the scroll-bar slots whose marker has bit 4 set, the bit that goes away with the
    // bookmarks. No edit and no Pump come between the removals and the second count.
    const auto bookmarkSlots = [&] {
        int slots = 0;
        for (int32_t i = 0; i < S().GetScrollBarMarkerCount(); ++i)
            slots += (S().GetScrollBarMarker(i) & 4) != 0;
        return slots;
    };
    const int before = bookmarkSlots();
    EXPECT_GT(before, 0) << "the bookmarks have scroll-bar markers";
    View->RemoveBookmark(0);
    View->RemoveBookmark(1);
    EXPECT_EQ(bookmarkSlots(), 0) << "removing a bookmark refreshes the markers";

    View->ReplaceText(u"X\r\nY", 0, 1);
    // The inserted CR LF is stored as a single line feed.
    EXPECT_EQ(Text(), u"X\nY\nb\nc");
}

TEST_F(EditingTest, CaretTokenAndLinks)
{
    Apply([](TNotePadOptions& o) {
        o.URL = true;
        o.Links = 1;
    });
    Load(u"see https://example.com/x now");
    Select(10, 10);
    EXPECT_EQ(View->GetCaretToken(), u"https://example.com/x");
    EXPECT_TRUE(View->IsCtrlClickLinks());
    const int32_t col = 8; // pixels of a half-width column of the test font
    EXPECT_TRUE(View->IsLinkAt(10 * col, 0));
    EXPECT_FALSE(View->IsLinkAt(1 * col, 0)) << "a plain word";
    Load(u"see https://example.com/x");
    // The URL starts at column 4 and is 21 characters long, so its last character is in column 24,
    // from pixel 192 to 199. Pixel 194 is still on it.
    EXPECT_TRUE(View->IsLinkAt(24 * col + 2, 0)) << "on the last character of the URL";
    EXPECT_FALSE(View->IsLinkAt(30 * col, 0)) << "past the end of a row that ends with a URL";

    String word(100000, u'a');
    Load(word);
    Select(10, 10);
    // The 10 units left of the caret and the 4,000 right of it make 4,010.
    EXPECT_EQ(View->GetCaretToken(), String(4010, u'a')) << "only 4,000 units past the caret are read";
    word[12] = u' ';
    Load(word);
    Select(5, 5);
    EXPECT_EQ(View->GetCaretToken(), String(12, u'a'));
}

TEST_F(EditingTest, ImeCharactersAreOwnStepsWithUndoCharByChar)
{
    Apply([](TNotePadOptions& o) { o.UndoCharByChar = true; });
    Load(u"");
    ::SendMessageW(View->Handle(), WM_IME_CHAR, 0x3042, 1);
    ::SendMessageW(View->Handle(), WM_IME_CHAR, 0x3044, 1);
    // Characters passed on by the default handling would arrive as posted WM_CHAR messages. The
    // queue is emptied before the check so that a second copy would show up.
    Pump();
    EXPECT_EQ(Text(), u"\u3042\u3044") << "each typed once, the default handling types nothing more";
    S().Undo();
    EXPECT_EQ(Text(), u"\u3042") << "one undo step per character";

    View->SetReadOnly(true);
    ::SendMessageW(View->Handle(), WM_IME_CHAR, 0x3046, 1);
    Pump();
    EXPECT_EQ(Text(), u"\u3042") << "dropped while read-only";
    View->SetReadOnly(false);

    Apply([](TNotePadOptions& o) { o.UndoCharByChar = false; });
    Load(u"");
    ::SendMessageW(View->Handle(), WM_IME_CHAR, 0x3048, 1);
    Pump();
    EXPECT_EQ(Text(), u"\u3048") << "without the option the default handling types it through WM_CHAR";
}

// The width tables were generated from LCMapStringW; here the real function answers beside them.
TEST(WidthConversionTest, EqualsLCMapStringW)
{
    // The first call only asks for the length, as the result can be shorter or longer than the
    // input when voiced marks join or split. The size is passed explicitly, so no terminator is
    // counted.
    const auto map = [](DWORD flags, const String& text) {
        const auto* in = reinterpret_cast<const wchar_t*>(text.c_str());
        const int n = ::LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, in, static_cast<int>(text.size()), nullptr, 0);
        String out(static_cast<size_t>(n), u'\0');
        ::LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, in, static_cast<int>(text.size()),
                       reinterpret_cast<wchar_t*>(out.data()), n);
        return out;
    };
    int differences = 0;
    for (uint32_t c = 1; c < 0x10000; ++c) {
        // Surrogate halves are not characters on their own; the emoji in the mixed string below
        // covers a complete pair.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const String one(1, static_cast<char16_t>(c));
        // A sound mark can merge with the character before it, so each character is also tried
        // with both half-width marks behind it and between two letters.
        for (const String& text : {one, one + u"\uFF9E", one + u"\uFF9F", u"a" + one + u"b"}) {
            // The counter rises only on a mismatch. The first nine are reported one by one and
            // later ones are just counted, which keeps a broken table from flooding the log.
            if (ToFullWidthText(text) != map(LCMAP_FULLWIDTH, text) && ++differences < 10)
                ADD_FAILURE() << "full width of U+" << std::hex << c;
            if (ToHalfWidthText(text) != map(LCMAP_HALFWIDTH, text) && ++differences < 10)
                ADD_FAILURE() << "half width of U+" << std::hex << c;
        }
    }
    EXPECT_EQ(differences, 0);
    const String mixed = u"ｶﾞｷﾞ ﾊﾟ ABC ガギ　\U0001F600ｱﾞ";
    EXPECT_EQ(ToFullWidthText(mixed), map(LCMAP_FULLWIDTH, mixed));
    EXPECT_EQ(ToHalfWidthText(mixed), map(LCMAP_HALFWIDTH, mixed));
}

TEST_F(EditingTest, PrivateMessagesRunAfterTheyArePosted)
{
    Apply();
    int changed = 0;
    View->OnChanged = [&](TNotePadView&) { ++changed; };
    ::PostMessageW(View->Handle(), TNotePad::NPM_CHANGED, 0, 0);
    ::PostMessageW(View->Handle(), TNotePad::NPM_POPUPCLOSED, 0, 0); // without a menu: nothing
    EXPECT_EQ(changed, 0);
    Pump();
    // Pump serves everything in the queue, so the test asks for at least one call and not for an
    // exact number.
    EXPECT_GE(changed, 1);

    TPopupMenu menu(nullptr);
    // The 1 is a marker: serving NPM_POPUPCLOSED sets the menu's Tag back to 0, which shows when
    // the message has run.
    menu.Tag = 1;
    View->PopupMenu = &menu;
    ::PostMessageW(View->Handle(), TNotePad::NPM_POPUPCLOSED, 0, 0);
    EXPECT_EQ(menu.Tag, 1) << "nothing before the message is served";
    Pump();
    EXPECT_EQ(menu.Tag, 0);
    // The menu is a local object and the view outlives it, so the pointer is cleared before the
    // menu is destroyed.
    View->PopupMenu = nullptr;
}

} // namespace
