// The host's messages as the preview sends them and the caret rule of the range replacement.
#include "plugins/preview/HostEditor.h"

#include "FakeHost.h"
#include "plugins/preview/PreviewHelpers.h"

#include <gtest/gtest.h>

using namespace vistel;
using vistel::test::FakeHost;

namespace {

// Checks what the preview's editor wrapper sends to the host and what it makes of the answers,
// with a FakeHost in place of the window. The wrapper's behaviour depends on the global
// HostVersion, so tests set it through this scope, which puts the old value back when it ends,
// even if an assertion leaves the test early. Scopes have to nest, since each restores what it
// found. The replacement tests compare the text, anchor, caret and scroll position afterwards; the
// others look at the recorded messages or the text returned.
struct VersionScope {
    THostVersion Saved = HostVersion;
    // Saved is initialised before this body runs, so it holds the earlier version.
    explicit VersionScope(THostVersion v) { HostVersion = v; }
    ~VersionScope() { HostVersion = Saved; }
};

} // namespace

TEST(HostEditor, ReplaceRangeKeepsAnchorAndCaretInPlace)
{
    VersionScope version({3, 4, 0});
    struct Case {
        const char* Name;
        std::vector<const char*> Lines;
        Point Anchor, Caret;
        // The end column is not part of the range: {3, 0} to {4, 0} covers just the character
        // between the brackets of "- [ ]".
        TReplaceRange Range;
        const char* Text;
        std::vector<const char*> Expected;
        // A point at the start of a non-empty range stays, but at an empty range it moves behind
        // the inserted text: with "XY" put in at column 2, the caret goes to 4. A point after the
        // range shifts by the change in length, 8 to 9 when one character becomes two.
        Point ExpectedAnchor, ExpectedCaret;
    } cases[] = {
        {"same length left of the caret", {"- [ ] task"}, {8, 0}, {8, 0}, {{3, 0}, {4, 0}}, "x", {"- [x] task"},
         {8, 0}, {8, 0}},
        {"one longer left of the caret", {"- [ ] task"}, {8, 0}, {8, 0}, {{3, 0}, {4, 0}}, "xy", {"- [xy] task"},
         {9, 0}, {9, 0}},
        {"caret right before the range", {"abcdef"}, {2, 0}, {2, 0}, {{2, 0}, {3, 0}}, "XY", {"abXYdef"}, {2, 0}, {2, 0}},
        {"empty range at the caret", {"abcdef"}, {2, 0}, {2, 0}, {{2, 0}, {2, 0}}, "XY", {"abXYcdef"}, {4, 0}, {4, 0}},
        {"selection kept, caret before anchor", {"- [ ] task one"}, {12, 0}, {7, 0}, {{3, 0}, {4, 0}}, "x",
         {"- [x] task one"}, {12, 0}, {7, 0}},
        {"other line untouched", {"- [ ] a", "second"}, {3, 1}, {3, 1}, {{3, 0}, {4, 0}}, "x", {"- [x] a", "second"},
         {3, 1}, {3, 1}},
        {"inside a shrinking one-line range", {"abcdefgh"}, {4, 0}, {4, 0}, {{2, 0}, {6, 0}}, "Z", {"abZgh"}, {2, 0},
         {2, 0}},
        {"whole line replaced by nothing", {"abcdef"}, {1, 0}, {5, 0}, {{0, 0}, {6, 0}}, "", {""}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        FakeHost host;
        // A new FakeHost already has one empty line, which would otherwise stay in front of the
        // case's lines.
        host.Lines.clear();
        for (const char* line : c.Lines)
            host.Lines.push_back(U(line));
        host.Anchor = c.Anchor;
        host.Caret = c.Caret;
        // A value other than zero, so that a scroll position lost during the replacement would
        // show.
        host.Scroll = {0, 7};
        TEditor(THost(host.Sender())).ReplaceRange(c.Range, U(c.Text));
        std::vector<String> expected;
        for (const char* line : c.Expected)
            expected.push_back(U(line));
        EXPECT_EQ(host.Lines, expected) << c.Name;
        EXPECT_EQ(host.Anchor.x, c.ExpectedAnchor.x) << c.Name;
        EXPECT_EQ(host.Anchor.y, c.ExpectedAnchor.y) << c.Name;
        EXPECT_EQ(host.Caret.x, c.ExpectedCaret.x) << c.Name;
        EXPECT_EQ(host.Caret.y, c.ExpectedCaret.y) << c.Name;
        EXPECT_EQ(host.Scroll.y, 7) << c.Name;
    }
}

TEST(HostEditor, CaretRuleOnLinesOfAMultiLineRange)
{
    // Range (2,0)..(3,2): lines of lengths 6 and 5 (lengths + 1: 7 and 6).
    const Point s{2, 0};
    const Point e{3, 2};
    // After S on S's line: scaled over what is left of the line.
    EXPECT_EQ(AdjustColumn({4, 0}, s, e, 7, 6, 5), 3); // 2 + (5 - 2 - 1) / (7 - 2 - 1) * 2
    // On E's line only: scaled by E's column.
    EXPECT_EQ(AdjustColumn({2, 2}, s, e, 7, 6, 8), 3); // (8 + 3 - 6) / 3 * 2 = 3.33
    // Halves go to the even neighbour: (4 + 1 - 0) / 2 * 1 = 2.5 -> 2.
    EXPECT_EQ(AdjustColumn({1, 2}, {0, 0}, {2, 2}, 9, 1, 4), 2);
    // Lines outside the range and points before S stay.
    EXPECT_EQ(AdjustColumn({4, 1}, s, e, 7, 6, 1), 4);
    EXPECT_EQ(AdjustColumn({1, 0}, s, e, 7, 6, 1), 1);
}

TEST(HostEditor, ReadOnlyDocumentGetsNoMessageAfterTheTest)
{
    struct Case {
        THostVersion Version;
        uint32_t Test;
    } cases[] = {{{3, 3, 2}, PluginApi::HM_PROPERTY}, {{3, 3, 1}, PluginApi::HM_QUERYSTATUS}};
    // The way to ask for the read-only state changes between 3.3.1 and 3.3.2, so each side of that
    // step is tried.
    for (const Case& c : cases) {
        VersionScope version(c.Version);
        FakeHost host;
        host.Lines = {u"- [ ] a"};
        host.ReadOnly = true;
        TEditor(THost(host.Sender())).ReplaceRange({{3, 0}, {4, 0}}, u"x");
        EXPECT_EQ(host.Lines[0], u"- [ ] a");
        // The one message is the question itself: no caret, scroll or text message may follow it.
        // ASSERT also guards the index in the next line.
        ASSERT_EQ(host.Messages.size(), 1u);
        EXPECT_EQ(host.Messages[0], c.Test);
    }
}

TEST(HostEditor, TextOfOldAndNewHosts)
{
    FakeHost host;
    host.Lines = {u"# a", u"", u"b"};
    {
        // The last part is compared as a number, 10 being later than 9. From 2.6.10 the text comes
        // without a final line end; for 2.6.9 the result has one after the last line.
        VersionScope version({2, 6, 10});
        EXPECT_EQ(THost(host.Sender()).GetText(), u"# a\n\nb");
    }
    {
        VersionScope version({2, 6, 9});
        EXPECT_EQ(THost(host.Sender()).GetText(), u"# a\n\nb\n");
    }
    host.Lines = {u""};
    VersionScope version({3, 0, 0});
    EXPECT_EQ(THost(host.Sender()).GetText(), u"");
}

TEST(HostEditor, LinesComeWithoutTheirEnds)
{
    FakeHost host;
    host.Lines = {u"first", u"  * [ ] task"};
    const TEditor editor{THost(host.Sender())};
    // The text has 12 characters; the length counts one more, just as the fake host's answer to a
    // size request includes the terminator.
    EXPECT_EQ(editor.GetLineLength(1), 13);
    EXPECT_EQ(editor.GetLine(1), u"  * [ ] task");
    EXPECT_EQ(editor.GetLine(5), u"");
}
