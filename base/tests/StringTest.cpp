// UTF-8 <-> UTF-16 conversions, including the malformed input files bring.
#include "base/CodePage.h"
#include "base/String.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    String utf16;
};

TEST(StringTest, Utf8DecodesValidAndReplacesMaximalInvalidSubsequences)
{
    const Utf8Case cases[] = {
        {"ASCII", "abc", u"abc"},
        {"two three four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", u"\u00E9\u65E5\U0001F600"},
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"truncated three-byte at end", "x\xE6\x97", u"x\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated four-byte then ASCII", "\xF0\x9F\x98" "A", u"\uFFFDA"},
        {"embedded NUL", std::string("a\0b", 3), String(u"a\0b", 3)},
        {"three-byte form ending the input", "ab\xE6\x97\xA5", u"ab\u65E5"},
        {"two-byte form ending the input", "\xC3\xA9", u"\u00E9"},
        {"three-byte lead with a bad second continuation", "\xE6\x97" "A\xE6", u"\uFFFDA\uFFFD"},
        {"ASCII run longer than a word, then a mark", "abcdefghij\xC3\xA9klmnopqrst", u"abcdefghij\u00E9klmnopqrst"},
        {"ASCII runs of sixteen around a mark", std::string(16, 'a') + "\xC3\xA9" + std::string(33, 'b'),
         String(16, u'a') + u"\u00E9" + String(33, u'b')},
        // The result is sized from the bytes that start characters; stray continuation bytes decode
        // to more units than that, and must still come out whole.
        {"more units than character starts", std::string(40, '\x80') + "ok\xF0\x9F\x98\x80",
         String(40, u'\uFFFD') + u"ok\U0001F600"},
        // The decoder reads long texts in chunks of 8,192 bytes: a form across that boundary.
        {"a four-byte form across a chunk boundary", std::string(8190, 'a') + "\xF0\x9F\x98\x80" + "z",
         String(8190, u'a') + u"\U0001F600z"},
        {"a three-byte form across a chunk boundary after strays",
         std::string(8180, '\x80') + std::string(11, 'a') + "\xE6\x97\xA5", String(8180, u'\uFFFD') + String(11, u'a') + u"\u65E5"},
        {"a four-byte form across a chunk boundary among strays",
         std::string(8191, '\x80') + "\xF0\x9F\x98\x80", String(8191, u'\uFFFD') + u"\U0001F600"},
        {"a four-byte form as the last units", std::string(15, 'x') + "\xF0\x9F\x98\x80",
         String(15, u'x') + u"\U0001F600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToString(c.utf8), c.utf16) << c.name;
    // Room to spare changes nothing but the capacity (on Windows the system converts, and may replace
    // ill-formed input its own way).
    for (const auto& c : cases) {
        const String spared = CodePageToString(65001, c.utf8, 100);
        EXPECT_EQ(spared, CodePageToString(65001, c.utf8)) << c.name << " with spare room";
        EXPECT_GE(spared.capacity(), spared.size() + 100) << c.name << ": the spare room is kept";
    }
}

TEST(StringTest, Utf16ToUtf8RoundTripsAndReplacesLoneSurrogates)
{
    const String text = u"Vesk \u3042\u3044 \U0001F600 end";
    EXPECT_EQ(Utf8ToString(StringToUtf8(text)), text);
    EXPECT_EQ(StringToUtf8(String(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(StringToUtf8(String(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(StringToUtf8(String(1, char16_t(0xD83D))), "\xEF\xBF\xBD") << "high surrogate at the very end";
}

} // namespace
