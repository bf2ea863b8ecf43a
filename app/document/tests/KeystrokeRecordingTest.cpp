// The recorded statements of keystrokes, byte for byte.
#include "app/document/KeystrokeRecording.h"

#include <gtest/gtest.h>

namespace {

// Feeds single keys to TKeystrokeRecorder and compares what it records with the expected text.
// Characters go through Char or ImeChar on a recorder object, because the first half of a
// surrogate pair has to wait there for the second. KeyDown is called without an object and takes
// the modifiers and modes as arguments. A recorded key holds either a script statement or the name
// of an action, and Rec turns both into one string so that a single table can list them side by
// side.
constexpr uint16_t PgUp = 0x21, PgDn = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27,
                   Down = 0x28, Ins = 0x2D, Del = 0x2E;

// An empty Statement means the key is recorded as a command: PgDn with Shift and Alt reads
// "cmd:EditPageDownExtendBoxAction". Keys that must record nothing are tested with Empty()
// instead.
String Rec(TRecordedKey key) { return key.Statement.empty() ? u"cmd:" + key.ActionName : key.Statement; }

TTabSelection NoSelection() { return {}; }

TEST(KeystrokeRecordingTest, TypedCharactersAreEscapedInTheInsertOrOverwriteStatement)
{
    struct Case {
        const char* name;
        // One UTF-16 unit, as a character message delivers it: 13, 8 and 9 are Enter, Backspace
        // and Tab. The first two become calls, while Tab without a selection becomes text.
        char16_t c;
        bool overwrite;
        // The literals are escaped twice, once for C++ and once for the script. The double quote's
        // row stands for a statement with a backslash and a quote between its outer quotes;
        // without that backslash the script's string would end early.
        const char16_t* expected;
    } cases[] = {
        {"letter", u'a', false, u"document.selection.Text = \"a\";"},
        {"double quote", u'"', false, u"document.selection.Text = \"\\\"\";"},
        {"single quote", u'\'', false, u"document.selection.Text = \"\\'\";"},
        {"backslash", u'\\', false, u"document.selection.Text = \"\\\\\";"},
        {"overwrite", u'x', true, u"document.selection.DestructiveInsert(\"x\");"},
        {"kana", u'あ', false, u"document.selection.Text = \"あ\";"},
        {"enter", 13, false, u"document.selection.NewLine(1);"},
        {"backspace", 8, false, u"document.selection.DeleteLeft(1);"},
        {"tab without selection", 9, false, u"document.selection.Text = \"\\t\";"},
    };
    for (const Case& c : cases) {
        TKeystrokeRecorder recorder;
        EXPECT_EQ(Rec(recorder.Char(c.c, c.overwrite, NoSelection(), false)), c.expected) << c.name;
    }
    TKeystrokeRecorder recorder;
    // Control characters other than the three in the table leave no statement, so no raw control
    // character gets into the script.
    for (char16_t control : {u'\x1b', u'\x01', u'\x1f'})
        EXPECT_TRUE(recorder.Char(control, false, NoSelection(), false).Empty()) << int(control);
}

TEST(KeystrokeRecordingTest, ASupplementaryCharacterIsOneStatementNotTwoLoneSurrogates)
{
    TKeystrokeRecorder recorder;
    EXPECT_TRUE(recorder.Char(0xD83D, false, NoSelection(), false).Empty()) << "the high half waits";
    // The low half completes the pair kept from the call before: 0xD83D and 0xDE00 give U+1F600,
    // inserted by one statement.
    EXPECT_EQ(Rec(recorder.Char(0xDE00, false, NoSelection(), false)), u"document.selection.Text = \"😀\";");
    // The same through the input method.
    EXPECT_TRUE(recorder.ImeChar(0xD840, false).Empty());
    // The overwrite flag differs between the two halves, and the one given with the low half
    // decides: the pair is recorded as DestructiveInsert.
    EXPECT_EQ(Rec(recorder.ImeChar(0xDC0B, true)), u"document.selection.DestructiveInsert(\"\U0002000B\");");
    // A lone low half is kept as it came.
    EXPECT_EQ(recorder.ImeChar(0xDC00, false).Statement, u"document.selection.Text = \"" + String(1, 0xDC00) + u"\";");
}

// Within one row the selection has to run from column 0 to the row's length, in either direction,
// to be indented: columns 0 to 3 of "abc" are, 1 to 3 are not. Across two rows a partial selection
// is enough, unless it is a box, where Tab is typed.
TEST(KeystrokeRecordingTest, TabIndentsWholeRowsOrSeveralRowsAndIsTypedOtherwise)
{
    const auto tab = [](int ax, int ay, int alen, int cx, int cy, int clen, bool box = false) {
        TTabSelection s;
        s.BoxMode = box;
        s.AnchorColumn = ax, s.AnchorRow = ay, s.AnchorRowLength = alen;
        s.CaretColumn = cx, s.CaretRow = cy, s.CaretRowLength = clen;
        // Made-up offsets that only have to keep the order of the positions: row 0 column 3 gives
        // 3, row 1 column 1 gives 101. This holds while columns stay below 100.
        s.AnchorOffset = ay * 100 + ax;
        s.CaretOffset = cy * 100 + cx;
        return s;
    };
    const String indent = u"document.selection.Indent(1);", unindent = u"document.selection.Unindent(1);",
                 typed = u"document.selection.Text = \"\\t\";";
    struct Case {
        const char* name;
        TTabSelection selection;
        bool shift;
        String expected;
    } cases[] = {
        {"abc selected from column 0 to its end", tab(0, 0, 3, 3, 0, 3), false, indent},
        {"bc of abc", tab(1, 0, 3, 3, 0, 3), false, typed},
        {"two rows", tab(1, 0, 3, 1, 1, 3), false, indent},
        {"two rows with Shift", tab(1, 0, 3, 1, 1, 3), true, unindent},
        {"backwards to column 0 from the row's end", tab(3, 0, 3, 0, 0, 3), false, indent},
        {"backwards from the middle", tab(2, 0, 3, 0, 0, 3), false, typed},
        {"box over two rows", tab(1, 0, 3, 2, 1, 3, true), false, typed},
    };
    for (const Case& c : cases) {
        TKeystrokeRecorder recorder;
        EXPECT_EQ(Rec(recorder.Char(9, false, c.selection, c.shift)), c.expected) << c.name;
    }
}

TEST(KeystrokeRecordingTest, NavigationAndClipboardKeys)
{
    struct Case {
        uint16_t key;
        // With vertical set the arrows follow the turned text: Down and Up move by character,
        // Right goes to the previous line and Left to the next.
        bool shift, alt, ctrl, vertical;
        // In the movement statements the first argument is Shift, that is, whether the selection
        // is extended. Box selection, adding a cursor and scrolling are expected as commands.
        const char16_t* expected;
    } cases[] = {
        {PgUp, false, false, false, false, u"document.selection.PageUp(false, 1);"},
        {PgUp, true, false, true, false, u"document.selection.PageUp(true, 1);"},
        {PgDn, true, true, false, false, u"cmd:EditPageDownExtendBoxAction"},
        {End, false, false, false, false, u"document.selection.EndOfLine(false);"},
        {End, true, false, true, false, u"document.selection.EndOfDocument(true);"},
        {Home, true, true, false, false, u"cmd:EditLineStartExtendBoxAction"},
        {Home, false, false, true, false, u"document.selection.StartOfDocument(false);"},
        {Del, true, false, false, false, u"document.selection.Cut();"},
        {Del, false, false, true, false, u"document.selection.Delete(1);"},
        {Ins, true, false, false, false, u"document.selection.Paste();"},
        {Ins, false, false, true, false, u"document.selection.Copy();"},
        {Left, false, false, false, false, u"document.selection.CharLeft(false, 1);"},
        {Right, true, false, true, false, u"document.selection.WordRight(true, 1);"},
        {Left, true, true, true, false, u"cmd:EditWordLeftExtendBoxAction"},
        {Up, false, true, true, false, u"cmd:EditAddCursorToPrevLineAction"},
        {Down, false, false, true, false, u"cmd:WindowScrollLineDownAction"},
        {Up, true, true, false, false, u"cmd:EditLineUpExtendBoxAction"},
        {Down, true, false, false, false, u"document.selection.LineDown(true, 1);"},
        {Down, false, false, false, true, u"document.selection.CharRight(false, 1);"},
        {Up, false, false, false, true, u"document.selection.CharLeft(false, 1);"},
        {Right, false, false, false, true, u"document.selection.LineUp(false, 1);"},
        {Left, true, false, false, true, u"document.selection.LineDown(true, 1);"},
    };
    // The last two arguments stay at true and false here, which lets Ctrl+Alt+Up add a cursor. A
    // failure prints the key in decimal, so Left shows as 37.
    for (const Case& c : cases)
        EXPECT_EQ(Rec(TKeystrokeRecorder::KeyDown(c.key, c.shift, c.alt, c.ctrl, c.vertical, true, false)), c.expected)
            << c.key << " shift " << c.shift << " alt " << c.alt << " ctrl " << c.ctrl << " vertical " << c.vertical;
    // Adding a cursor needs multi-selection and no box over rows; otherwise Ctrl scrolls.
    EXPECT_EQ(Rec(TKeystrokeRecorder::KeyDown(Up, false, true, true, false, false, false)), u"cmd:WindowScrollLineUpAction");
    EXPECT_EQ(Rec(TKeystrokeRecorder::KeyDown(Up, false, true, true, false, true, true)), u"cmd:WindowScrollLineUpAction");
    EXPECT_TRUE(TKeystrokeRecorder::KeyDown(Ins, false, false, false, false, true, false).Empty());
    // 0x41 is the A key. Letters are recorded from their character through Char; a statement here
    // as well would record them twice.
    EXPECT_TRUE(TKeystrokeRecorder::KeyDown(0x41, false, false, false, false, true, false).Empty());
}

} // namespace
