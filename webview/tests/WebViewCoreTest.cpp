// WebViewCoreTest.cpp: the browser back end's window-free rules: WebSocket frames, address patterns,
// Base64 and UTF-8, the DevTools port file, the browser's command line.
#include "webview/WebViewCore.h"

#include <gtest/gtest.h>

using namespace webview;

namespace {

std::string ServerFrame(uint8_t first, std::string_view payload)
{
    std::string frame(1, static_cast<char>(first));
    if (payload.size() < 126) {
        frame.push_back(static_cast<char>(payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        frame.push_back(126);
        frame.push_back(static_cast<char>(payload.size() >> 8));
        frame.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
        frame.push_back(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<char>((uint64_t{payload.size()} >> shift) & 0xFF));
    }
    return frame + std::string(payload);
}

} // namespace

TEST(WebSocketFrames, ClientFramesAreMaskedWithEachLengthForm)
{
    for (const size_t length : {size_t{0}, size_t{125}, size_t{126}, size_t{65535}, size_t{65536}}) {
        const std::string payload(length, 'x');
        const std::string frame = EncodeClientFrame(WsOpcode::Text, payload, 0x01020304);
        ASSERT_EQ(static_cast<uint8_t>(frame[0]), 0x81) << length;
        ASSERT_TRUE(static_cast<uint8_t>(frame[1]) & 0x80) << "a client frame must be masked";
        const size_t header = length < 126 ? 2 : length <= 0xFFFF ? 4 : 10;
        ASSERT_EQ(frame.size(), header + 4 + length) << length;
        // Unmasking with the key gives the payload back.
        const uint8_t key[4] = {1, 2, 3, 4};
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ(static_cast<char>(static_cast<uint8_t>(frame[header + 4 + i]) ^ key[i % 4]), 'x');
    }
}

TEST(WebSocketFrames, ServerFramesAreTakenWholeAndOnlyWhenComplete)
{
    const std::string big(70000, 'b');
    std::string buffer = ServerFrame(0x81, "hello") + ServerFrame(0x82, big) + ServerFrame(0x89, "p");
    bool malformed = true;
    auto frame = TakeServerFrame(buffer, malformed);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Payload, "hello");
    EXPECT_EQ(frame->Opcode, WsOpcode::Text);
    frame = TakeServerFrame(buffer, malformed);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Payload, big);
    frame = TakeServerFrame(buffer, malformed);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Opcode, WsOpcode::Ping);
    EXPECT_TRUE(buffer.empty());

    // Every cut of a frame waits for the rest without consuming anything.
    const std::string whole = ServerFrame(0x81, std::string(300, 'z'));
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        std::string part = whole.substr(0, cut);
        ASSERT_FALSE(TakeServerFrame(part, malformed)) << cut;
        ASSERT_FALSE(malformed) << cut;
        ASSERT_EQ(part.size(), cut);
    }
}

TEST(WebSocketFrames, FramesAServerMayNotSendAreMalformed)
{
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"masked", std::string("\x81\x85", 2) + "abcdhello"},
        {"reserved bit", ServerFrame(0xC1, "x")},
        {"unknown opcode", ServerFrame(0x83, "x")},
        {"long control frame", ServerFrame(0x89, std::string(126, 'p'))},
        {"fragmented control frame", ServerFrame(0x09, "p")},
    };
    for (const auto& c : cases) {
        std::string buffer = c.Bytes;
        bool malformed = false;
        EXPECT_FALSE(TakeServerFrame(buffer, malformed)) << c.Name;
        EXPECT_TRUE(malformed) << c.Name;
    }
    std::string huge = ServerFrame(0x82, std::string(2000, 'h'));
    bool malformed = false;
    EXPECT_FALSE(TakeServerFrame(huge, malformed, 1000));
    EXPECT_TRUE(malformed) << "a length over the limit";
}

TEST(WebSocketFrames, FragmentsJoinIntoOneMessage)
{
    WsMessageJoiner joiner;
    std::string message;
    bool malformed = false;
    EXPECT_FALSE(joiner.Feed({false, WsOpcode::Text, "{\"a\":"}, message, malformed));
    EXPECT_FALSE(joiner.Feed({false, WsOpcode::Continuation, "1"}, message, malformed));
    EXPECT_TRUE(joiner.Feed({true, WsOpcode::Continuation, "}"}, message, malformed));
    EXPECT_EQ(message, "{\"a\":1}");
    EXPECT_TRUE(joiner.Feed({true, WsOpcode::Text, "next"}, message, malformed));
    EXPECT_EQ(message, "next");

    WsMessageJoiner stray;
    EXPECT_FALSE(stray.Feed({true, WsOpcode::Continuation, "x"}, message, malformed));
    EXPECT_TRUE(malformed) << "a continuation without a start";
    WsMessageJoiner interleaved;
    EXPECT_FALSE(interleaved.Feed({false, WsOpcode::Text, "a"}, message, malformed));
    EXPECT_FALSE(interleaved.Feed({true, WsOpcode::Text, "b"}, message, malformed));
    EXPECT_TRUE(malformed) << "a new message inside a fragmented one";
}

TEST(WebSocketFrames, AcceptValueOfTheStandardsExample)
{
    EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(UriPatterns, StarAndQuestionMark)
{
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
            << Utf16ToUtf8(c.Pattern) << " ~ " << Utf16ToUtf8(c.Uri);
}

TEST(Encodings, Base64RoundTripsAndRejectsForeignText)
{
    const std::string samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)};
    for (const auto& s : samples) {
        const auto back = Base64Decode(Base64Encode(s));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, s);
    }
    EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Base64Encode("fo"), "Zm8=");
    EXPECT_FALSE(Base64Decode("Zm9v!mFy"));
    EXPECT_FALSE(Base64Decode("Z"));
    EXPECT_FALSE(Base64Decode(std::string_view("Zm\0v", 4)));
}

TEST(Encodings, Utf8AndUtf16)
{
    const std::u16string text = u"a\u00e9\u65e5\U0001F600";
    EXPECT_EQ(Utf16ToUtf8(text), "a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd") << "a lone surrogate";
    EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\uFFFD\uFFFD") << "an overlong form";
    EXPECT_EQ(Utf8ToUtf16("\xe6\x97"), u"\uFFFD\uFFFD") << "a cut sequence";
    EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD") << "an encoded surrogate";
}

TEST(DevToolsPortFile, PortAndPathOrNothing)
{
    const auto endpoint = ParseDevToolsActivePort("37495\n/devtools/browser/6bb9dd0a-7411\n");
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->Port, 37495);
    EXPECT_EQ(endpoint->Path, "/devtools/browser/6bb9dd0a-7411");
    EXPECT_TRUE(ParseDevToolsActivePort("9222\r\n/devtools/browser/x\r\n"));
    for (const char* bad : {"", "37495", "0\n/devtools/browser/x", "70000\n/devtools/browser/x", "12a\n/devtools/browser/x",
                            "9222\n/json/version", "9222\n/devtools/browser/x y", "9222\n/devtools/browser/x\r\nHost: evil"})
        EXPECT_FALSE(ParseDevToolsActivePort(bad)) << bad;
}

TEST(BrowserCommandLine, ArgumentsAndQuoting)
{
    const auto arguments = BrowserArguments("/tmp/a b", true);
    EXPECT_EQ(arguments.front(), "--no-sandbox");
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--headless"), arguments.end());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--remote-debugging-address=127.0.0.1"), arguments.end());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--user-data-dir=/tmp/a b"), arguments.end());
    const auto sandboxed = BrowserArguments("/p", false);
    EXPECT_EQ(std::find(sandboxed.begin(), sandboxed.end(), "--no-sandbox"), sandboxed.end());

    EXPECT_EQ(QuoteCommandLine({u"/usr/bin/chromium", u"--user-data-dir=/tmp/a b", u""}),
              u"/usr/bin/chromium \"--user-data-dir=/tmp/a b\" \"\"");
    EXPECT_EQ(QuoteCommandLine({u"C:\\Program Files\\x\\", u"say \"hi\""}),
              u"\"C:\\Program Files\\x\\\\\" \"say \\\"hi\\\"\"");
    EXPECT_EQ(QuoteCommandLine({u"a\\b"}), u"a\\b");
}

TEST(StringPages, DataAddressHoldsTheUtf8Text)
{
    const std::u16string address = StringPageAddress(u"<p>\u65e5</p>");
    const std::u16string prefix = u"data:text/html;charset=utf-8;base64,";
    ASSERT_EQ(address.substr(0, prefix.size()), prefix);
    const std::string base64(address.begin() + static_cast<std::ptrdiff_t>(prefix.size()), address.end());
    EXPECT_EQ(Base64Decode(base64).value_or(""), "<p>\xe6\x97\xa5</p>");
}

TEST(ResourceContexts, MapBothWays)
{
    for (int context = 1; context <= 16; ++context) {
        const auto type = ResourceTypeForContext(context);
        if (!type.empty()) {
            EXPECT_EQ(ContextForResourceType(type), context) << type;
        }
    }
    EXPECT_EQ(ResourceTypeForContext(2), "Stylesheet");
    EXPECT_EQ(ResourceTypeForContext(5), "Font");
    EXPECT_EQ(ResourceTypeForContext(0), "");
    EXPECT_EQ(ContextForResourceType("Prefetch"), 16);
}

TEST(HeaderLines, SplitAtColonsAndLineEnds)
{
    const auto headers = ParseHeaderLines("Access-Control-Allow-Origin: *\r\nContent-Type: font/woff2\r\nbogus\r\n: x\n");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0], (std::pair<std::string, std::string>{"Access-Control-Allow-Origin", "*"}));
    EXPECT_EQ(headers[1], (std::pair<std::string, std::string>{"Content-Type", "font/woff2"}));
}
