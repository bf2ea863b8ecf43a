// The window-free clipboard text work: the "HTML Format" header read within the block, line cutting
// and quoting.
#include "editor/input/ClipboardText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

String Fragment(const std::string& block) { return HtmlFragmentFromClipboard(reinterpret_cast<const uint8_t*>(block.data()), block.size()); }

// A block in the platform's layout with the offsets computed for the given fragment.
std::string HtmlBlock(const std::string& fragment)
{
    const std::string head = "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000000\r\n"
                             "StartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    std::string block = head + "<html><body><!--StartFragment-->";
    const size_t start = block.size();
    block += fragment;
    const size_t end = block.size();
    block += "<!--EndFragment--></body></html>";
    auto put = [&](const std::string& name, size_t value) {
        const size_t at = block.find(name + ":") + name.size() + 1;
        std::string digits = std::to_string(value);
        block.replace(at + 10 - digits.size(), digits.size(), digits);
    };
    put("StartFragment", start);
    put("EndFragment", end);
    return block;
}

TEST(ClipboardTextTest, HtmlFragmentIsTheBytesBetweenTheOffsetsDecodedFromUtf8)
{
    EXPECT_EQ(Fragment(HtmlBlock("<b>日本</b>")), U("<b>日本</b>"));

    // Offsets that point past the header: the 12 bytes from offset 140.
    std::string block = "StartFragment:0000000140\r\nEndFragment:0000000152\r\n";
    block.resize(140, ' ');
    block += "hello, world";
    block += "tail";
    EXPECT_EQ(Fragment(block), u"hello, world");

    // Names are compared without case; blanks around the value are allowed.
    EXPECT_EQ(Fragment("startfragment: 34\nENDFRAGMENT:37 \nabc"), u"abc");
}

TEST(ClipboardTextTest, MalformedHtmlBlocksYieldNothingAndReadNothingOutside)
{
    struct Case {
        const char* name;
        std::string block;
    };
    const std::vector<Case> cases = {
        {"no header", "<html>text</html>"},
        {"missing end", "StartFragment:0000000030\r\n..........text"},
        {"letters in the value", "StartFragment:00000000x1\r\nEndFragment:0000000040\r\n"},
        {"negative start", "StartFragment:-1\r\nEndFragment:0000000040\r\n"},
        {"end past the block", "StartFragment:0000000040\r\nEndFragment:0000099999\r\nsome text"},
        {"end past the first NUL", std::string("StartFragment:44\r\nEndFragment:0000000060\r\nab\0cdefghijklmnopqrs", 62)},
        {"start after end", "StartFragment:0000000050\r\nEndFragment:0000000045\r\n0123456789"},
        {"value past 32 bits", "StartFragment:99999999999\r\nEndFragment:99999999999\r\n"},
        {"empty", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fragment(c.block), u"") << c.name;

    // The block's real size bounds the read even without a NUL: offsets are checked against it.
    const std::string exact = "StartFragment:42\r\nEndFragment:45\r\n........abc";
    ASSERT_EQ(exact.size(), 45u);
    EXPECT_EQ(Fragment(exact), u"abc");
    EXPECT_EQ(HtmlFragmentFromClipboard(reinterpret_cast<const uint8_t*>(exact.data()), 44), u"");
    EXPECT_EQ(HtmlFragmentFromClipboard(nullptr, 10), u"");
}

TEST(ClipboardTextTest, LinesAreCutAfterEachBreakKindAndAFinalBreakAddsNoLine)
{
    struct Case {
        const char* name;
        String text;
        std::vector<String> pieces;
        std::vector<String> lines;
    };
    const std::vector<Case> cases = {
        {"mixed breaks", u"a\r\nb\rc\nd", {u"a\r\n", u"b\r", u"c\n", u"d"}, {u"a", u"b", u"c", u"d"}},
        {"final break", u"a\nb\n", {u"a\n", u"b\n"}, {u"a", u"b"}},
        {"CR CR is two lines", u"a\r\rb", {u"a\r", u"\r", u"b"}, {u"a", u"", u"b"}},
        {"LF CR is two breaks", u"a\n\rb", {u"a\n", u"\r", u"b"}, {u"a", u"", u"b"}},
        {"no break", u"abc", {u"abc"}, {u"abc"}},
        {"empty", u"", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutAfterLineBreaks(c.text), c.pieces) << c.name;
        EXPECT_EQ(SplitClipboardLines(c.text), c.lines) << c.name;
    }
}

TEST(ClipboardTextTest, QuotingSkipsEmptyLinesOnCopyButNotOnPaste)
{
    // Copy: a line holding only its break stays unquoted.
    EXPECT_EQ(QuoteLines(u"a\rb\r", u"> ", true), u"> a\r> b\r");
    EXPECT_EQ(QuoteLines(u"a\r\n\r\nb", u"> ", true), u"> a\r\n\r\n> b");
    // Paste: every line is quoted, an empty one too; nothing follows a final break.
    EXPECT_EQ(QuoteLines(u"a\r\n\r\nb", u"> ", false), u"> a\r\n> \r\n> b");
    EXPECT_EQ(QuoteLines(u"a\n", u"> ", false), u"> a\n");
}

TEST(ClipboardTextTest, LineEndingTextFollowsTheDocument)
{
    EXPECT_EQ(LineEndingText(leCRLF), u"\r\n");
    EXPECT_EQ(LineEndingText(leCR), u"\r");
    EXPECT_EQ(LineEndingText(leLF), u"\n");
}

} // namespace
