// Base64: known vectors, round trips, the letters the decoder takes and the texts it refuses.
#include "base/Base64.h"

#include <gtest/gtest.h>

#include <string>

TEST(Base64, KnownVectors)
{
    const std::pair<std::string, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(EncodeBase64(bytes), expected);
        EXPECT_EQ(DecodeBase64(expected).value_or("(none)"), bytes) << expected;
    }
}

TEST(Base64, RoundTripsAndRejectsForeignText)
{
    const std::string samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)};
    for (const auto& s : samples) {
        const auto back = DecodeBase64(EncodeBase64(s));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, s);
    }
    EXPECT_EQ(DecodeBase64("Zm8").value_or("(none)"), "fo") << "padding is optional";
    EXPECT_FALSE(DecodeBase64("Zm9v!mFy"));
    EXPECT_FALSE(DecodeBase64("Z"));
    EXPECT_FALSE(DecodeBase64(std::string_view("Zm\0v", 4)));
}

// Every byte value against the alphabet: the table gives each letter its place and every other byte
// (the neighbours of the letter ranges, "=", bytes above 0x7F) nothing.
TEST(Base64, TableHoldsExactlyTheAlphabet)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const size_t place = alphabet.find(c);
        EXPECT_EQ(Base64Value(c), place == std::string::npos || b == 0 ? -1 : static_cast<int>(place)) << b;
    }
    // Each letter decodes to its own six bits: "xA==" holds the letter's value in the top of one byte.
    for (size_t i = 0; i < alphabet.size(); ++i) {
        const auto decoded = DecodeBase64(std::string(1, alphabet[i]) + "A==");
        ASSERT_TRUE(decoded) << alphabet[i];
        EXPECT_EQ(static_cast<uint8_t>((*decoded)[0]), i << 2) << alphabet[i];
    }
    EXPECT_FALSE(DecodeBase64(std::string("Zm9\xC3\xA9", 5))) << "a byte above 0x7F";
}
