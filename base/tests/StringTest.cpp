// UTF-8 <-> UTF-16 conversions, including the malformed input files bring.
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToString(c.utf8), c.utf16) << c.name;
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
