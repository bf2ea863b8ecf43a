// The status-bar texts of a document for a table of carets and selections, and the 50 ms throttle.
#include "app/document/StatusTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the status-bar text functions and TStatusThrottle against literal expected values. Two
// tests walk tables of named cases, printing the name when one fails, and the first goes on to try
// the short formatting functions once or twice each. The last test hands the throttle tick counts
// itself and stands in for the timer, so it needs neither a clock nor a window.
TEST(StatusTextsTest, TheCharacterAtTheCaret)
{
    struct Case {
        const char* Name;
        // Next matters only in the Unicode cases, where it completes a surrogate pair: 0xD83D with
        // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Without a low surrogate after it,
        // the high one is shown alone.
        char16_t C, Next;
        // Selects the notation: U+ with at least four digits for the Unicode encodings, 0x for the
        // others. The 0x form shows the UTF-16 unit, not the encoded bytes, so あ in Shift_JIS is
        // 0x3042.
        TFileEncoding Encoding;
        // Counts only when C is a line break: 0 is CR+LF, 1 is CR, 2 is LF.
        uint8_t LineEnding;
        const char16_t* Text;
    } cases[] = {
        {"end of the text", 0, 0, feUTF8, 0, u"EOF"},
        {"line break, CR+LF", u'\n', u'x', feShiftJIS, 0, u"CR + LF"},
        {"line break, CR", u'\n', 0, feUTF8, 1, u"CR"},
        {"line break, LF", u'\n', 0, feUTF8, 2, u"LF"},
        {"あ in UTF-8", u'あ', 0, feUTF8NoBOM, 0, u"U+3042"},
        {"A in UTF-16", u'A', 0, feUTF16LEBOM, 0, u"U+0041"},
        {"a surrogate pair in UTF-7", 0xD83D, 0xDE00, feUTF7, 0, u"U+1F600"},
        {"a lone high surrogate", 0xD83D, u'a', feUTF8, 0, u"U+D83D"},
        {"あ in Shift_JIS", u'あ', 0, feShiftJIS, 0, u"0x3042"},
        {"A in Shift_JIS", u'A', 0, feShiftJIS, 0, u"0x41"},
        {"an undecodable byte (the replacement character) in UTF-8", 0xFFFD, 0, feUTF8, 0, u"U+FFFD"},
        {"an undecodable byte in Shift_JIS", 0xFFFD, 0, feShiftJIS, 0, u"0xFFFD"},
        {"no encoding yet", u'A', 0, feNone, 0, u"0x41"},
        {"é in Western European", 0xE9, 0, feWesternEuropean, 0, u"0xE9"},
        {"a surrogate pair in Shift_JIS is shown unit by unit", 0xD83D, 0xDE00, feShiftJIS, 0, u"0xD83D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaretCharacterText(c.C, c.Next, c.Encoding, c.LineEnding), c.Text) << c.Name;
    EXPECT_EQ(LineColumnText(12, 3), u"12 行, 3 列");
    EXPECT_EQ(BoxSelectionText(5, 3), u"5 列 (3 行) 選択");
    EXPECT_EQ(StreamSelectionText(42, 2), u"42 文字 (2 行) 選択");
    EXPECT_EQ(LineEndingText(2), u"LF (UNIX)");
    EXPECT_EQ(OverwriteText(true), u"上書");
    EXPECT_EQ(ReadOnlyText(false), u"");
    // The flag adds the first number in front of the total; without it that number is left out.
    EXPECT_EQ(CharacterCountText(false, 0, 3), u"3");
    EXPECT_EQ(CharacterCountText(true, 2, 3), u"2 / 3");
}

TEST(StatusTextsTest, LinesOfAStreamSelection)
{
    struct Case {
        const char* Name;
        // Without wrapping, the count is last minus first plus one, less one when the selection
        // ends at column 0. Rows 0 to 2 ending at column 0 give 2, ending at column 1 give 3. The
        // final flag marks an end at a wrapped row, where column 0 lies inside a line and nothing
        // is taken off.
        TSelectionRows Rows;
        // True counts screen rows, false counts the lines of the text.
        bool LineColumnView;
        int Lines;
    } cases[] = {
        {"start of line 1 to start of line 3", {0, 2, 0, true, 0, 2, false}, false, 2},
        {"to column 1 of line 3", {0, 2, 1, true, 0, 2, false}, false, 3},
        {"inside one line", {4, 4, 7, true, 4, 4, false}, false, 1},
        {"to the start of a wrapped row of the same line", {0, 1, 0, true, 0, 0, true}, false, 1},
        {"to the start of a wrapped row of line 2", {0, 3, 0, true, 0, 1, true}, false, 2},
        {"a row that does not exist", {0, 3, 0, false, 0, 0, false}, false, 4},
        {"rows: start of row 0 to start of row 2", {0, 2, 0, true, 0, 0, false}, true, 2},
        {"rows: into row 2", {0, 2, 4, true, 0, 0, false}, true, 3},
        {"rows: inside one row", {5, 5, 9, true, 0, 0, false}, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionLineCount(c.Rows, c.LineColumnView), c.Lines) << c.Name;
}

TEST(StatusTextsTest, ABurstRefreshesAtOnceAndOnceMoreAfter50ms)
{
    TStatusThrottle throttle;
    int refreshes = 0;
    uint32_t timerDue = 0; // 0: not running
    const auto request = [&](uint32_t now) {
        switch (throttle.Request(now, false)) {
        case TStatusThrottle::TAction::Refresh:
            ++refreshes;
            break;
        case TStatusThrottle::TAction::RestartTimer:
            timerDue = now + TStatusThrottle::Interval;
            break;
        case TStatusThrottle::TAction::Nothing:
            break;
        }
    };
    // Twenty caret moves within 40 ms.
    for (uint32_t t = 1000; t < 1040; t += 2)
        request(t);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(timerDue, 1038u + 50u) << "the timer runs from the last request";
    throttle.TimerFired(timerDue);
    // The timer's own refresh does not pass through request, so it is counted by hand.
    ++refreshes;
    EXPECT_EQ(refreshes, 2);
    // This is 60 ms after the timer fired, more than the interval, so no timer is needed.
    request(timerDue + 60);
    EXPECT_EQ(refreshes, 3) << "a request long after refreshes at once";

    // While a macro runs only the timer refreshes; the tick count may wrap.
    TStatusThrottle macro;
    EXPECT_EQ(macro.Request(0xFFFFFFF0u, true), TStatusThrottle::TAction::Nothing);
    // The same tick as the macro request still refreshes, so a request answered with Nothing does
    // not count as a refresh.
    EXPECT_EQ(macro.Request(0xFFFFFFF0u, false), TStatusThrottle::TAction::Refresh);
    EXPECT_EQ(macro.Request(0x10u, false), TStatusThrottle::TAction::RestartTimer) << "32 ms later, across the wrap";
    // 64 ms after the last refresh but only 32 ms after the last request: the interval is measured
    // from the refresh.
    EXPECT_EQ(macro.Request(0x30u, false), TStatusThrottle::TAction::Refresh);
}

} // namespace
