// Code-page conversion: one table of real text per code page, run in both builds.
#include "base/CodePage.h"

#include "test/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    int codePage;
    const char* utf8;
    const char* bytesHex;
};

// Bytes are the code page's own encoding of the text (Microsoft's tables).
const TextCase kTexts[] = {
    {874, "ภาษาไทย", "c0d2c9d2e4b7c2"},
    {932, "日本語のテキスト、ｶﾀｶﾅ①", "93fa967b8cea82cc8365834c835883678141b6c0b6c58740"},
    {936, "简体中文文本", "bcf2cce5d6d0cec4cec4b1be"},
    {949, "한국어 텍스트", "c7d1b1b9beee20c5d8bdbac6ae"},
    {950, "繁體中文文字", "c163c5e9a4a4a4e5a4e5a672"},
    {1250, "Příliš žluťoučký kůň", "50f8ed6c699a209e6c759d6f75e86bfd206bf9f2"},
    {1251, "Съешь же ещё", "d1fae5f8fc20e6e520e5f9b8"},
    {1252, "Café €5 naïve", "436166e9208035206e61ef7665"},
    {1253, "Καλημέρα κόσμε", "cae1ebe7ecddf1e120eafcf3ece5"},
    {1254, "Günaydın şeker", "47fc6e617964fd6e20fe656b6572"},
    {1255, "שלום עולם", "f9ece5ed20f2e5eced"},
    {1256, "مرحبا بالعالم", "e3d1cdc8c720c8c7e1dac7e1e3"},
    {1257, "Labdien pasaulē", "4c61626469656e2070617361756ce7"},
    {1258, "Đ Ơ Ư ơ ư à ₫", "d020d520dd20f520fd20e020fe"},
    {65001, "naïve 日本 😀", "6e61c3af766520e697a5e69cac20f09f9880"},
};

TEST(CodePageTest, EveryCodePageIsAvailable)
{
    for (int cp : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65000, 65001})
        EXPECT_TRUE(IsCodePageSupported(cp)) << cp;
    EXPECT_FALSE(IsCodePageSupported(12345));
}

TEST(CodePageTest, RealTextConvertsBothWays)
{
    for (const auto& c : kTexts) {
        const String text = Utf8ToString(c.utf8);
        const std::string bytes = Hex(c.bytesHex);
        EXPECT_EQ(CodePageToString(c.codePage, bytes), text) << c.codePage;
        bool used = true;
        EXPECT_EQ(StringToCodePage(c.codePage, text, &used), bytes) << c.codePage;
        EXPECT_FALSE(used) << c.codePage;
    }
}

TEST(CodePageTest, Utf7DecodesShiftedRunsAndRoundTrips)
{
    EXPECT_EQ(CodePageToString(65000, "Hi Mom -+Jjo--!"), U("Hi Mom -☺-!"));
    EXPECT_EQ(CodePageToString(65000, "+ZeVnLIqe-"), U("日本語"));
    const String text = U("A≢Α. 日本語 😀 +1");
    EXPECT_EQ(CodePageToString(65000, StringToCodePage(65000, text)), text);
}

TEST(CodePageTest, UnmappableCharactersBecomeTheDefaultCharacter)
{
    bool used = false;
    EXPECT_EQ(StringToCodePage(932, U("a日\u0E01b"), &used), Hex("6193fa3f62"));
    EXPECT_TRUE(used);
    EXPECT_EQ(StringToCodePage(1251, U("щ中"), &used), Hex("f93f"));
    EXPECT_TRUE(used);
}

struct InvalidCase {
    const char* name;
    int codePage;
    const char* bytesHex;
    StringView expected;
};

// Bytes that no text encodes. Both builds must yield the same characters, never drop the
// valid text around them, and never read past the end.
const InvalidCase kInvalid[] = {
    {"932 lead byte at end", 932, "4193", u"A\u30FB"},
    {"936 lead byte at end", 936, "41b1", u"A?"},
    {"UTF-8 stray continuation", 65001, "41804a", u"A\uFFFDJ"},
    {"932 lead byte takes a trail byte out of range", 932, "81204a", u"\u30FBJ"},
    {"932 lead byte before NUL keeps the NUL", 932, "81004a", {u"\u30FB\0J", 3}},
    {"936 lead byte takes a trail byte out of range", 936, "81204a", u"?J"},
    {"874 unassigned byte reads as private use", 874, "41db", u"A\uF8C1"},
    {"1253 unassigned byte reads as private use", 1253, "aa", u"\uF8F9"},
    {"1252 unassigned byte reads as a C1 control", 1252, "81", u"\u0081"},
    {"1258 combining mark is not composed", 1258, "61ec", u"a\u0301"},
    {"UTF-7 '+' at the end stands for nothing", 65000, "412b", u"A"},
    {"UTF-7 byte of 0x80 or above stands for itself", 65000, "41e92d", u"A\u00E9-"},
    {"UTF-7 unfinished unit at the end is dropped", 65000, "2b4147", u""},
    {"UTF-7 '+' inside a run is a letter", 65000, "2b4147462b2d", u"a"},
    {"UTF-7 run ended by '-' drops its bits", 65000, "2b4147462d2b4147452d", u"aa"},
    {"UTF-7 run ended by another byte drops its bits", 65000, "2b414746202b4147452d", u"a a"},
    // A run broken off by a high byte leaves its last two bits to the next run, across other bytes.
    {"UTF-7 run broken off by a high byte", 65000, "2b41474680207a2b4147452d", u"a\u0080 z\u4018"},
};

TEST(CodePageTest, InvalidBytesYieldReplacementsAndKeepTheRest)
{
    for (const auto& c : kInvalid)
        EXPECT_EQ(CodePageToString(c.codePage, Hex(c.bytesHex)), String(c.expected)) << c.name;
}

struct BestFitCase {
    const char* name;
    int codePage;
    const char* utf8;
    const char* bytesHex;
    bool usedDefault;
};

// Windows writes a near character where the code page has one, and tells of the default character
// only when nothing near was found.
const BestFitCase kBestFit[] = {
    {"1252 A macron becomes A", 1252, "\xC4\x80", "41", false},
    {"1250 A ring becomes A", 1250, "\xC3\x85", "41", false},
    {"932 e acute becomes e", 932, "\xC3\xA9", "65", false},
    {"932 yen sign is the backslash byte", 932, "\xC2\xA5", "5c", false},
    {"932 parallel to is a double-byte code", 932, "\xE2\x88\xA5", "8161", false},
    {"1252 not-equal has no near character", 1252, "\xE2\x89\xA0", "3f", true},
    {"932 question mark itself is no loss", 932, "?", "3f", false},
    {"936 supplementary character, one default per unit", 936, "\xF0\x9F\x98\x80", "3f3f", true},
};

TEST(CodePageTest, Utf8WritesLoneSurrogatesAsReplacementCharacters)
{
    EXPECT_EQ(StringToCodePage(65001, String(u"a\xD800" u"b\xDC00")), Hex("61efbfbd62efbfbd"));
    EXPECT_EQ(StringToCodePage(65001, String(u"\xD83D\xDE00\xD83D")), Hex("f09f9880efbfbd"));
}

TEST(CodePageTest, BestFitMappingsAndTheDefaultCharacter)
{
    for (const auto& c : kBestFit) {
        bool used = !c.usedDefault;
        EXPECT_EQ(StringToCodePage(c.codePage, U(c.utf8), &used), Hex(c.bytesHex)) << c.name;
        EXPECT_EQ(used, c.usedDefault) << c.name;
    }
}

} // namespace

#ifdef _WIN32
#include "base/CodePageTable.h"
#include "base/Utf7Decode.h"

#include <windows.h>

#include <algorithm>
#include <random>

namespace {

String SystemToString(int codePage, std::string_view bytes)
{
    wchar_t buf[8];
    const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), buf, 8);
    return String(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n > 0 ? n : 0));
}

// The native build converts with the tables; here they meet the system for every byte, every
// byte pair after a lead byte and every UTF-16 unit.
TEST(CodePageTest, TablesAgreeWithTheSystemEverywhere)
{
    for (int cp : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        int mismatches = 0;
        auto check = [&](const std::string& bytes) {
            if (TableCodePageToString(cp, bytes) != SystemToString(cp, bytes) && ++mismatches <= 5) {
                std::string hex;
                for (unsigned char b : bytes)
                    hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
                ADD_FAILURE() << cp << " bytes " << hex;
            }
        };
        for (int b = 0; b < 256; ++b) {
            check(std::string(1, static_cast<char>(b)));
            check(std::string{static_cast<char>(b), 'A'});
            for (int t = 0; t < 256; ++t)
                if (b >= 0x80)
                    check(std::string{static_cast<char>(b), static_cast<char>(t)});
        }
        // Long mixed input, with runs of ASCII long enough for the eight-byte path.
        std::string mixed;
        for (int k = 0; k < 6000; ++k)
            mixed.push_back(k % 37 < 20 ? static_cast<char>('A' + k % 26) : static_cast<char>((k * 131 + 7) & 0xFF));
        const int wide = ::MultiByteToWideChar(cp, 0, mixed.data(), static_cast<int>(mixed.size()), nullptr, 0);
        String system(static_cast<size_t>(wide), u'\0');
        ::MultiByteToWideChar(cp, 0, mixed.data(), static_cast<int>(mixed.size()), reinterpret_cast<wchar_t*>(system.data()), wide);
        EXPECT_EQ(TableCodePageToString(cp, mixed), system) << cp << " long mixed input";
        for (unsigned u = 0; u < 0x10000; ++u) {
            const wchar_t w = static_cast<wchar_t>(u);
            char buf[8];
            BOOL used = FALSE;
            const int n = ::WideCharToMultiByte(cp, 0, &w, 1, buf, 8, nullptr, &used);
            bool myUsed = false;
            const char16_t c = static_cast<char16_t>(u);
            if (StringToTableCodePage(cp, StringView(&c, 1), &myUsed) != std::string(buf, n > 0 ? n : 0) ||
                myUsed != (used != FALSE)) {
                if (++mismatches <= 10)
                    ADD_FAILURE() << cp << " unit U+" << std::hex << u;
            }
        }
        EXPECT_EQ(mismatches, 0) << cp;
    }
}

// Our own UTF-7 decoder against the system's over random bytes that are awkward for it: runs opened
// and closed every way, '+' at the end, bytes of 0x80 and above inside and between runs, and NULs.
TEST(CodePageTest, Utf7DecoderAgreesWithTheSystem)
{
    std::mt19937 random(7);
    const char picks[] = "++--AZaz09/. \n\x80\xff\x7f";
    int mismatches = 0;
    for (int k = 0; k < 100000; ++k) {
        std::string bytes;
        for (size_t i = random() % 24; i > 0; --i)
            bytes += random() % 5 ? picks[random() % (sizeof picks - 1)] : static_cast<char>(random() % 256);
        const int n = ::MultiByteToWideChar(65000, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        String system(static_cast<size_t>(std::max(n, 0)), u'\0');
        if (n > 0)
            ::MultiByteToWideChar(65000, 0, bytes.data(), static_cast<int>(bytes.size()),
                                  reinterpret_cast<wchar_t*>(system.data()), n);
        String own(bytes.size(), u'\0');
        TUtf7State state, counted;
        own.resize(Utf7ToUnits(bytes, own.data(), state));
        if ((own != system || Utf7ToUnits(bytes, nullptr, counted) != own.size()) && ++mismatches <= 5) {
            std::string hex;
            for (unsigned char b : bytes)
                hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
            ADD_FAILURE() << "bytes " << hex;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
#endif
