// WebViewCoreTest.cpp: the browser back end's window-free rules: address patterns,
// the DevTools pipe's messages, the browser's command line, which processes are ours, and (on Linux)
// the launcher that hands the browser its pipe.
#include "webview/WebViewCore.h"

#include "base/String.h"

#include "base/Base64.h"

#include <gtest/gtest.h>

using namespace webview;

// Feeds literal inputs to the library's functions and compares exact results, without starting a
// browser. The tests share no state and can run in any order; only the pipe test depends on the
// order of its own calls, because its splitter keeps unfinished bytes between them. Near misses
// stand beside the matches, so a rule that becomes too loose fails as surely as one that becomes
// too strict.
TEST(UriPatterns, StarAndQuestionMark)
{
    // A pattern must cover the whole address and letter case counts: "*.css" fails once "?x"
    // follows. A star may match nothing, but a question mark needs exactly one character, so "a?c"
    // rejects "ac".
    const struct {
        std::u16string_view Pattern, Uri;
        bool Match;
    } cases[] = {
        {u"https://vistel.example/*", u"https://vistel.example/styles/a.css", true},
        {u"https://vistel.example/*", u"https://vistel.example/", true},
        {u"https://vistel.example/*", u"https://other.example/x", false},
        {u"https://vistel.example/*", u"HTTPS://VISTEL.EXAMPLE/x", false},
        {u"*", u"", true},
        {u"*.css", u"https://a/b.css", true},
        {u"*.css", u"https://a/b.css?x", false},
        {u"a?c", u"abc", true},
        {u"a?c", u"ac", false},
        {u"*a*b*c", u"xxaxxbxxbxc", true},
        {u"*a*b*c", u"xxaxxbxxbx", false},
        {u"exact", u"exactly", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchUriPattern(c.Pattern, c.Uri), c.Match)
            << StringToUtf8(c.Pattern) << " ~ " << StringToUtf8(c.Uri);
}

TEST(BrowserCommandLine, ArgumentsAndQuoting)
{
    const auto arguments = BrowserArguments("/tmp/a b", true);
    EXPECT_EQ(arguments.front(), "--no-sandbox");
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--headless"), arguments.end());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--remote-debugging-pipe"), arguments.end());
    // Searches for a substring, so a form with a value after the name, such as "=0", is caught
    // too.
    for (const auto& argument : arguments)
        EXPECT_EQ(argument.find("--remote-debugging-port"), std::string::npos) << "DevTools opens no port";
    // The space stays unquoted here; quoting belongs to QuoteCommandLine.
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--user-data-dir=/tmp/a b"), arguments.end());
    const auto sandboxed = BrowserArguments("/p", false);
    EXPECT_EQ(std::find(sandboxed.begin(), sandboxed.end(), "--no-sandbox"), sandboxed.end());

    // The empty argument becomes a pair of quotes, or it would vanish from the line.
    EXPECT_EQ(QuoteCommandLine({u"/usr/bin/chromium", u"--user-data-dir=/tmp/a b", u""}),
              u"/usr/bin/chromium \"--user-data-dir=/tmp/a b\" \"\"");
    // The last backslash is doubled because a single one would escape the closing quote;
    // backslashes before ordinary characters stay single.
    EXPECT_EQ(QuoteCommandLine({u"C:\\Program Files\\x\\", u"say \"hi\""}),
              u"\"C:\\Program Files\\x\\\\\" \"say \\\"hi\\\"\"");
    EXPECT_EQ(QuoteCommandLine({u"a\\b"}), u"a\\b");
}

TEST(StringPages, DataAddressHoldsTheUtf8Text)
{
    const std::u16string address = StringPageAddress(u"<p>\u65e5</p>");
    const std::u16string prefix = u"data:text/html;charset=utf-8;base64,";
    // Must stop the test on failure, since the next step skips prefix.size() characters.
    ASSERT_EQ(address.substr(0, prefix.size()), prefix);
    const std::string base64(address.begin() + static_cast<std::ptrdiff_t>(prefix.size()), address.end());
    EXPECT_EQ(DecodeBase64(base64).value_or(""), "<p>\xe6\x97\xa5</p>");
}

TEST(ResourceContexts, MapBothWays)
{
    // Numbers without a name are skipped; every named one must come back unchanged, so two
    // contexts cannot share a name.
    for (int context = 1; context <= 16; ++context) {
        const auto type = ResourceTypeForContext(context);
        if (!type.empty()) {
            EXPECT_EQ(ContextForResourceType(type), context) << type;
        }
    }
    // Fixed pairs are needed as well: the round trip would still pass if two names were swapped.
    EXPECT_EQ(ResourceTypeForContext(2), "Stylesheet");
    EXPECT_EQ(ResourceTypeForContext(5), "Font");
    EXPECT_EQ(ResourceTypeForContext(0), "");
    EXPECT_EQ(ContextForResourceType("Prefetch"), 16);
}

TEST(HeaderLines, SplitAtColonsAndLineEnds)
{
    // Four lines give two headers: "bogus" has no colon and ": x" has no name. The space after a
    // colon is dropped, and a bare \n also ends a line.
    const auto headers = ParseHeaderLines("Access-Control-Allow-Origin: *\r\nContent-Type: font/woff2\r\nbogus\r\n: x\n");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0], (std::pair<std::string, std::string>{"Access-Control-Allow-Origin", "*"}));
    EXPECT_EQ(headers[1], (std::pair<std::string, std::string>{"Content-Type", "font/woff2"}));
}

TEST(DevToolsPipe, MessagesEndAtNulBytesWhereverTheReadsSplitThem)
{
    PipeMessageSplitter splitter(16);
    std::vector<std::string> messages;
    EXPECT_TRUE(splitter.Feed("{\"id\":1}", messages));
    EXPECT_TRUE(messages.empty()) << "no NUL yet: not a message";
    // Explicit lengths keep the NUL bytes inside the literals. This read ends message 1, holds all
    // of message 2 and starts message 3. With the 8 bytes already waiting it makes 21, over the
    // limit of 16, yet it passes because the limit applies to each message.
    EXPECT_TRUE(splitter.Feed(std::string("\0{\"id\":2}\0{\"i", 13), messages));
    EXPECT_TRUE(splitter.Feed(std::string("d\":3}\0", 6), messages));
    EXPECT_EQ(messages, (std::vector<std::string>{"{\"id\":1}", "{\"id\":2}", "{\"id\":3}"}));
    EXPECT_FALSE(splitter.Feed(std::string(17, 'x'), messages)) << "a message over the limit ends the pipe";
}

TEST(StaleBrowsers, OnlyALaunchOfOursOnThisProfileCounts)
{
    const std::string profile = "/home/u/.vesk/Browser";
    struct Case {
        const char* Why;
        std::vector<std::string> Arguments;
        bool Ours;
    };
    // Both the pipe switch and an argument exactly equal to the profile switch are required; the
    // program's name does not decide.
    const Case cases[] = {
        {"ours", {"/usr/lib/chromium/chromium", "--headless", "--remote-debugging-pipe", "--user-data-dir=" + profile}, true},
        {"the user's own browser, same program", {"/usr/lib/chromium/chromium", "--restore-last-session"}, false},
        {"another profile", {"chromium", "--remote-debugging-pipe", "--user-data-dir=/home/u/other"}, false},
        {"a longer folder name", {"chromium", "--remote-debugging-pipe", "--user-data-dir=" + profile + "2"}, false},
        {"the profile without our pipe", {"chromium", "--user-data-dir=" + profile}, false},
        {"the profile named inside another argument", {"chromium", "--remote-debugging-pipe", "--x=--user-data-dir=" + profile}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOurBrowserCommandLine(c.Arguments, profile), c.Ours) << c.Why;
    // Without a special rule for an empty profile, "--user-data-dir=" would match exactly.
    EXPECT_FALSE(IsOurBrowserCommandLine({"--remote-debugging-pipe", "--user-data-dir="}, "")) << "no profile: nothing is ours";
    // The length of 33 includes the last NUL, which must not add an empty argument.
    EXPECT_EQ(SplitNulSeparated(std::string("chromium\0--remote-debugging-pipe\0", 33)),
              (std::vector<std::string>{"chromium", "--remote-debugging-pipe"}));
}
