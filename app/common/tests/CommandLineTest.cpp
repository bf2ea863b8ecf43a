// The raw command line: tails, parameters, the second start's blocks and the first start's tokens.
#include "FakeShellPaths.h"
#include "app/common/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Checks how a raw command line is cut into tails and parameters, and how these become hand-off
// blocks for a second start or tokens for a first one. The block and token tests pass the raw line
// together with its split form, since an unquoted name with blanks can only be recovered from the
// raw text. Names are looked up in a fake table of files and folders, so the disk plays no part.
// Expected lists are compared whole, so order, count and the closing block all matter.
TEST(CommandLineTest, TailFromAnArgumentKeepsQuotesAndTheRest)
{
    const String line = u"\"C:\\Program Files\\Vesk.exe\"  \"\" a b  \"c d\" e";
    EXPECT_EQ(GetCommandLineTail(line, 0), line);
    EXPECT_EQ(GetCommandLineTail(line, 1), u"a b  \"c d\" e"); // the empty pair before "a" is skipped
    // Only the front is cut off: the two blanks and the quotes further on stay as typed.
    EXPECT_EQ(GetCommandLineTail(line, 2), u"b  \"c d\" e");
    EXPECT_EQ(GetCommandLineTail(line, 3), u"\"c d\" e");
    EXPECT_EQ(GetCommandLineTail(line, 4), u"e");
    // Argument 4 is the last one, so an index past it gives an empty text, not an error.
    EXPECT_EQ(GetCommandLineTail(line, 5), u"");
    // An unquoted path with a blank survives as one tail, where splitting would break it in two.
    EXPECT_EQ(GetCommandLineTail(u"Vesk.exe C:\\My Files\\a b.txt", 1), u"C:\\My Files\\a b.txt");
    EXPECT_EQ(GetCommandLineTail(u"Vesk.exe\t\tx", 1), u"x");
}

TEST(CommandLineTest, ParametersAndTheSeparateInstanceSwitch)
{
    // Quotes group and are then removed, so "x y"z joins into one parameter. The empty pair gives
    // no parameter, which leaves four entries.
    EXPECT_EQ(SplitParameters(u"\"C:\\a b\\Vesk.exe\" /l \"x y\"z \"\" w"),
              (std::vector<String>{u"C:\\a b\\Vesk.exe", u"/l", u"x yz", u"w"}));
    EXPECT_TRUE(HasSeparateInstanceSwitch({u"Vesk.exe", u"a.txt", u"/sp"}));
    // This switch is matched by exact case, unlike /L, /TI and /MF, which the tests below expect
    // to work in capitals.
    EXPECT_FALSE(HasSeparateInstanceSwitch({u"Vesk.exe", u"/SP"}));
    EXPECT_FALSE(HasSeparateInstanceSwitch({u"/sp"})); // the program itself does not count
    EXPECT_FALSE(HasSeparateInstanceSwitch({u"Vesk.exe", u"/spx"}));
}

class HandOffTest : public testing::Test {
protected:
    HandOffTest()
    {
        // Relative names in the tests resolve against the fake's current folder, so a.txt is found
        // here as C:\cur\a.txt.
        paths.Files = {u"C:\\cur\\a.txt", u"C:\\My Files\\a b.txt", u"C:\\other\\editor.exe"};
        // The trailing backslash is needed: the fake adds one to the name asked for before it
        // looks in this set.
        paths.Folders = {u"C:\\cur\\", u"C:\\docs\\"};
    }
    // Both arguments come from the same line, so the raw and the split form cannot disagree.
    std::vector<THandOffBlock> Blocks(const String& line) { return BuildHandOffBlocks(line, SplitParameters(line), paths); }

    FakeShellPaths paths;
};

// In the expected lists the first number is 0 for a block that others follow and 1 for the last
// block.
THandOffBlock Token(const String& text) { return {0, text, true}; }
// A last block that carries text itself, so no End comes after it.
THandOffBlock Single(const String& text) { return {1, text, true}; }
// A last block without text. Its false flag sets it apart from Single(u""), which stands for a new
// document.
const THandOffBlock End{1, String(), false};

TEST_F(HandOffTest, BlocksOfTheSecondStart)
{
    struct Case {
        const char* name;
        String line;
        std::vector<THandOffBlock> expected;
    } cases[] = {
        {"no arguments: one new document", u"Vesk.exe", {Single(u"")}},
        {"one existing file", u"Vesk.exe a.txt", {Single(u"C:\\cur\\a.txt")}},
        {"an unquoted name with blanks", u"Vesk.exe C:\\My Files\\a b.txt", {Single(u"C:\\My Files\\a b.txt")}},
        {"a line before a file", u"Vesk.exe /l 10 a.txt", {Token(u"/l"), Token(u"10"), Token(u"C:\\cur\\a.txt"), End}},
        {"a line before a missing file", u"Vesk.exe /L 10 x.txt", {Token(u"/L"), Token(u"10"), Token(u"C:\\cur\\x.txt"), End}},
        {"a macro text gets an extra empty block", u"Vesk.exe /m \"alert(1)\"",
         {Token(u"/m"), Token(u"alert(1)"), Token(u""), End}},
        {"a macro file travels as a full path", u"Vesk.exe /mf m.js",
         {Token(u"/mf"), Token(u"C:\\cur\\m.js"), Token(u""), End}},
        {"find values travel unchanged", u"Vesk.exe /ff word C:\\docs\\*.txt /fr",
         {Token(u"/ff"), Token(u"word"), Token(u"C:\\docs\\*.txt"), Token(u"/fr"), End}},
        {"replacement start: editor dropped, a new name gets .txt", u"Vesk.exe /z C:\\other\\editor.exe C:\\docs\\new",
         {Token(u"/z"), Single(u"C:\\docs\\new.txt")}},
        {"replacement start: an existing file ends the list", u"Vesk.exe /z C:\\other\\editor.exe a.txt",
         {Token(u"/z"), Single(u"C:\\cur\\a.txt")}},
        {"replacement start: a name in a missing folder", u"Vesk.exe /z e.exe C:\\none\\n /a",
         {Token(u"/z"), Token(u"C:\\none\\n"), Token(u"/a"), End}},
        {"replacement start with nothing after the editor", u"Vesk.exe /z e.exe",
         {Token(u"/z"), Token(u""), End}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blocks(c.line), c.expected) << c.name;
    // The system's splitting keeps an empty argument; it travels as an empty token.
    EXPECT_EQ(BuildHandOffBlocks(u"Vesk.exe a.txt \"\" b.txt", {u"Vesk.exe", u"a.txt", u"", u"b.txt"}, paths),
              (std::vector<THandOffBlock>{Token(u"C:\\cur\\a.txt"), Token(u""), Token(u"C:\\cur\\b.txt"), End}));
}

// Values longer than a block are cut and long switches left out; a path beyond MAX_PATH travels
// whole, up to the longest path the system takes.
TEST_F(HandOffTest, LongValuesAreCutAndLongPathsTravelWhole)
{
    const String longValue(300, u'x');
    // The 259 letters fill places 0 to 258, so the emoji's two halves fall on 259 and 260. A plain
    // cut at 260 would keep the first half alone, hence the 259 expected below.
    String surrogateAtCut(259, u'y');
    surrogateAtCut += u"\U0001F600zz";
    const String longPath = u"C:\\" + String(300, u'p');
    const String longSwitch = u"/" + String(300, u's');
    // With its 33003 characters this is more than the roughly 32767 Windows takes even in the
    // extended-length form.
    const String beyondAnyPath = u"C:\\" + String(33000, u'q');
    const std::vector<String> arguments = {u"Vesk.exe",  u"/m",          longValue,     u"/ff", surrogateAtCut,
                                           longPath,     longSwitch,     beyondAnyPath, u"a.txt"};
    // The raw line holds the program alone, so the blocks can only come from the argument list.
    const auto blocks = BuildHandOffBlocks(u"Vesk.exe", arguments, paths);
    // Of nine arguments the program, the long switch and the path beyond any limit drop out; six
    // tokens and End remain. The test must stop here on a mismatch, as the indexes below would run
    // past the end.
    ASSERT_EQ(blocks.size(), 7u);
    EXPECT_EQ(blocks[1].Text, longValue.substr(0, 260)); // a value is cut
    EXPECT_EQ(blocks[3].Text, surrogateAtCut.substr(0, 259)); // never inside a pair
    EXPECT_EQ(blocks[4].Text, longPath);                      // the long path whole
    EXPECT_EQ(blocks[5].Text, u"C:\\cur\\a.txt");              // the long switch and the path beyond left out
    EXPECT_EQ(blocks[6], End);
}

// A received block is read no further than its size, whatever another process put into it.
TEST_F(HandOffTest, AReceivedTextStaysInsideItsBlock)
{
    // "ab", a zero, "z": little-endian UTF-16, one byte in front to read it unaligned as well.
    const unsigned char bytes[] = {0xEE, 'a', 0, 'b', 0, 0, 0, 'z', 0};
    const unsigned char* block = bytes + 1;
    struct Case {
        const char* name;
        const void* data;
        // Counted in bytes, two for each character: 6 just takes in the zero after "ab", while 4
        // ends before it.
        size_t size;
        // No value means the block is refused, which differs from an empty text that was read
        // properly.
        std::optional<String> text;
    } cases[] = {
        {"a token", block, 8, u"ab"},
        {"terminator exactly at the end", block, 6, u"ab"},
        {"an empty text", block + 4, 2, u""},
        {"odd size", block, 5, std::nullopt},
        {"terminator just past the block", block, 4, std::nullopt},
        {"no data", nullptr, 8, std::nullopt},
        {"nothing at all", block, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadHandOffText(c.data, c.size), c.text) << c.name;
}

TEST_F(HandOffTest, TokensOfTheFirstStart)
{
    const auto tokens = [&](const String& line) { return BuildStartTokens(line, SplitParameters(line), paths); };
    EXPECT_EQ(tokens(u"Vesk.exe C:\\My Files\\a b.txt").Tokens, std::vector<String>{u"C:\\My Files\\a b.txt"});
    const TStartTokens tray = tokens(u"Vesk.exe /TI /l 3 a.txt");
    // The file name stays relative here, while the blocks of a second start carry the full path.
    EXPECT_EQ(tray.Tokens, (std::vector<String>{u"/TI", u"/l", u"3", u"a.txt"}));
    EXPECT_TRUE(tray.TrayStart);
    const TStartTokens replacement = tokens(u"Vesk.exe /z C:\\other\\editor.exe /a C:\\docs\\new");
    // The editor's path is gone, and the new name gets its .txt even with /a in between.
    EXPECT_EQ(replacement.Tokens, (std::vector<String>{u"/z", u"/a", u"C:\\docs\\new.txt"}));
    EXPECT_TRUE(tokens(u"Vesk.exe /MF m.js").MacroFileOnly);
    // One more file after the macro file is enough to clear the flag.
    EXPECT_FALSE(tokens(u"Vesk.exe /mf m.js a.txt").MacroFileOnly);
}

} // namespace
