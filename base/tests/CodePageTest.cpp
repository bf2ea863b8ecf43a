// Code-page conversion: one table of real text per code page, run in both builds.
#include "base/CodePage.h"
#include "base/CodePageTable.h"

#include "test/TestSupport.h"

#include <algorithm>
#include <iterator>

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

struct Cp932Row {
    const char* name;
    const char* bytesHex;
    char16_t unit;
    const char* writtenHex;
};

// Code page 932 beyond JIS X 0208: NEC's row 13, NEC's selection of IBM's extensions, IBM's extensions
// (the three share characters, each written back as one preferred code), the user-defined area and the
// single bytes Microsoft added; and pairs that read as the replacement character.
const Cp932Row kCp932Rows[] = {
    {"NEC row 13 circled digit", "8740", 0x2460, "8740"},
    {"NEC row 13 Roman numeral", "8754", 0x2160, "8754"},
    {"IBM Roman numeral is written as NEC's", "fa4a", 0x2160, "8754"},
    {"IBM small Roman numeral", "fa40", 0x2170, "fa40"},
    {"NEC-selected small Roman numeral is written as IBM's", "eeef", 0x2170, "fa40"},
    {"NEC-selected IBM kanji is written as IBM's", "ed40", 0x7E8A, "fa5c"},
    {"NEC-selected not sign is written as JIS X 0208's", "eef9", 0xFFE2, "81ca"},
    {"IBM not sign is written as JIS X 0208's", "fa54", 0xFFE2, "81ca"},
    {"NEC approximately-equal is written as JIS X 0208's", "8790", 0x2252, "81e0"},
    {"IBM numero sign is written as NEC's", "fa59", 0x2116, "8782"},
    {"IBM broken bar", "fa55", 0xFFE4, "fa55"},
    {"first user-defined code", "f040", 0xE000, "f040"},
    {"last user-defined code", "f9fc", 0xE757, "f9fc"},
    {"byte 0x80", "80", 0x0080, "80"},
    {"byte 0xA0", "a0", 0xF8F0, "a0"},
    {"byte 0xFF", "ff", 0xF8F3, "ff"},
    {"last half-width katakana", "df", 0xFF9F, "df"},
    {"undefined pair reads as the middle dot", "8540", 0x30FB, "8145"},
    {"pair with an undefined trail byte", "81ad", 0x30FB, "8145"},
};

TEST(CodePageTest, Cp932ExtensionRowsReadAndWriteAsWindowsHasThem)
{
    for (const auto& r : kCp932Rows) {
        const String text(1, r.unit);
        const std::string bytes = Hex(r.bytesHex);
        EXPECT_EQ(CodePageToString(932, bytes), text) << r.name;
        bool used = true;
        EXPECT_EQ(StringToCodePage(932, text, &used), Hex(r.writtenHex)) << r.name;
        EXPECT_FALSE(used) << r.name;
        EXPECT_FALSE(TableCodePageLosesCharacters(932, text)) << r.name;
        // The loader's test of whether a file's bytes come back when its text is saved.
        int givesBack = -1;
        EXPECT_EQ(CountCodePageUnits(932, bytes, givesBack), 1u) << r.name;
        EXPECT_EQ(givesBack, std::string_view(r.bytesHex) == r.writtenHex ? 1 : 0) << r.name;
    }
}

struct LossCase {
    const char* name;
    int codePage;
    const char* utf8;
    bool lost;
};

// Lost: written as another character (a best fit) or as the default character. Not lost: the question
// mark itself, and characters whose code is one of several that read as them.
const LossCase kLoss[] = {
    {"932 e acute is written as e", 932, "caf\xC3\xA9", true},
    {"932 yen sign is written as the backslash byte", 932, "\xC2\xA5", true},
    {"932 wave dash has no code", 932, "\xE3\x80\x9C", true},
    {"932 full-width tilde", 932, "\xEF\xBD\x9E", false},
    {"932 question mark", 932, "a?b", false},
    {"932 IBM small Roman numeral", 932, "\xE2\x85\xB0", false},
    {"932 user-defined character", 932, "\xEE\x80\x80", false},
    {"932 character beyond the BMP", 932, "\xF0\x9F\x98\x80", true},
    {"932 kana and kanji", 932, "\xE3\x81\x82\xE6\xBC\xA2", false},
    {"1252 A macron is written as A", 1252, "\xC4\x80", true},
    {"1252 euro sign", 1252, "\xE2\x82\xAC", false},
    {"1251 kanji", 1251, "\xE4\xB8\xAD", true},
    {"936 kanji", 936, "\xE4\xB8\xAD", false},
    {"949 Hangul", 949, "\xED\x95\x9C", false},
};

TEST(CodePageTest, LostCharactersAreBestFitsAndDefaults)
{
    for (const auto& c : kLoss)
        EXPECT_EQ(TableCodePageLosesCharacters(c.codePage, U(c.utf8)), c.lost) << c.name;
    EXPECT_FALSE(TableCodePageLosesCharacters(932, StringView())) << "empty";
    EXPECT_TRUE(TableCodePageLosesCharacters(932, String(u"a\xD800" u"b"))) << "lone surrogate";
    // The check passes over ASCII eight units at a time: a lost character anywhere among them, at the
    // end or just after a run, is still seen, and one that is not lost is not taken for one.
    for (size_t at = 0; at < 24; ++at) {
        String text(24, u'a');
        text[at] = u'\u00E9';
        EXPECT_TRUE(TableCodePageLosesCharacters(932, text)) << "e acute at " << at;
        text[at] = u'\u3042';
        EXPECT_FALSE(TableCodePageLosesCharacters(932, text)) << "kana at " << at;
    }
}

// The check asks of each unit whether its bytes read back as it: exactly what writing the text and
// reading it back tells, for every unit of every code page.
TEST(CodePageTest, TheLossCheckIsTheRoundTripOfEachUnit)
{
    for (int cp : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        int mismatches = 0;
        for (unsigned u = 0; u < 0x10000; ++u) {
            const String text(1, static_cast<char16_t>(u));
            bool used = false;
            const bool lost = CodePageToString(cp, StringToCodePage(cp, text, &used)) != text || used;
            if (TableCodePageLosesCharacters(cp, text) != lost && ++mismatches <= 5)
                ADD_FAILURE() << cp << " unit U+" << std::hex << u;
        }
        EXPECT_EQ(mismatches, 0) << cp;
    }
}

} // namespace

#ifndef _WIN32
#include <iconv.h>

namespace {

// One conversion by glibc's iconv; false when it refuses the input.
bool Iconv(const char* to, const char* from, std::string_view in, std::string& out)
{
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char* inp = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buf[32];
    char* outp = buf;
    size_t outLeft = sizeof buf;
    const bool ok = ::iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    ::iconv_close(cd);
    out.assign(buf, sizeof buf - outLeft);
    return ok;
}

// The reference on this system is iconv's CP932, which reads and writes every code page 932 code as
// Windows does; it refuses what Windows reads as replacement characters or writes as best fits, and
// writes five characters by mappings of its own that Windows does not have.
TEST(CodePageTest, Cp932AgreesWithIconvWhereverItConverts)
{
    int decoded = 0, encoded = 0;
    const auto readsAsIconv = [&](const std::string& bytes) {
        std::string utf16;
        if (!Iconv("UTF-16LE", "CP932", bytes, utf16))
            return;
        ++decoded;
        const String text = CodePageToString(932, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2), utf16)
            << "bytes " << std::hex << (static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes.back()));
    };
    for (int b = 0; b < 256; ++b) {
        readsAsIconv(std::string(1, static_cast<char>(b)));
        for (int t = 0; t < 256 && b >= 0x80; ++t)
            readsAsIconv(std::string{static_cast<char>(b), static_cast<char>(t)});
    }
    const char16_t ownMappings[] = {0x2014, 0x2016, 0x203E, 0x2212, 0x301C};
    for (unsigned u = 0; u < 0x10000; ++u) {
        const char16_t c = static_cast<char16_t>(u);
        std::string bytes;
        if (!Iconv("CP932", "UTF-16LE", std::string_view(reinterpret_cast<const char*>(&c), 2), bytes))
            continue;
        ++encoded;
        bool used = false;
        const std::string ours = StringToCodePage(932, StringView(&c, 1), &used);
        if (std::find(std::begin(ownMappings), std::end(ownMappings), c) != std::end(ownMappings)) {
            EXPECT_TRUE(ours == "?" && used) << "U+" << std::hex << u << " has no code in Windows";
            continue;
        }
        EXPECT_EQ(ours, bytes) << "U+" << std::hex << u;
        // iconv writes no best fits: what it writes reads back as the character unless the code is
        // shared, which the loss check must agree with.
        std::string back;
        ASSERT_TRUE(Iconv("UTF-16LE", "CP932", bytes, back));
        EXPECT_EQ(TableCodePageLosesCharacters(932, StringView(&c, 1)),
                  back != std::string_view(reinterpret_cast<const char*>(&c), 2))
            << "U+" << std::hex << u;
    }
    // Every JIS X 0208 code, NEC's and IBM's rows and the user-defined area.
    EXPECT_GT(decoded, 20000);
    EXPECT_GT(encoded, 9000);
}

} // namespace
#endif

#ifdef _WIN32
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

String SystemToText(int codePage, std::string_view bytes)
{
    const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    String text(static_cast<size_t>(std::max(n, 0)), u'\0');
    if (n > 0)
        ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                              reinterpret_cast<wchar_t*>(text.data()), n);
    return text;
}

std::string SystemToBytes(int codePage, StringView text, DWORD flags, BOOL& used)
{
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    used = FALSE;
    const int n = ::WideCharToMultiByte(codePage, flags, w, size, nullptr, 0, nullptr, &used);
    std::string bytes(static_cast<size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        ::WideCharToMultiByte(codePage, flags, w, size, bytes.data(), n, nullptr, &used);
    return bytes;
}

// This build converts the code pages by the tables too: through the functions the loader and the saver
// call, a text of every byte and every pair of code page 932 converts as the system converts it; the
// loader's test of whether bytes come back is the system's round trip, and the save's lost-character
// test is the system's conversion without best fits, for every byte, pair and unit of every code page.
TEST(CodePageTest, TheCodePageFunctionsAreTheSystemsConversions)
{
    std::string every;
    for (int b = 0; b < 256; ++b) {
        every.push_back(static_cast<char>(b));
        for (int t = 0; t < 256 && b >= 0x80; ++t)
            every += std::string{static_cast<char>(b), static_cast<char>(t), 'A'};
    }
    const String system = SystemToText(932, every);
    EXPECT_EQ(CodePageToString(932, every, 100), system);
    String units(system.size(), u'\0');
    EXPECT_EQ(CodePageToUnits(932, every, units.data(), units.size()), system.size());
    EXPECT_EQ(units, system);
    EXPECT_EQ(CodePageToUnits(932, every, units.data(), units.size() - 1), 0u) << "a block too small";
    int givesBack = -1;
    EXPECT_EQ(CountCodePageUnits(932, every, givesBack), system.size());
    EXPECT_EQ(givesBack, 0) << "invalid pairs do not come back";
    BOOL systemUsed = FALSE;
    bool used = false;
    EXPECT_EQ(StringToCodePage(932, system, &used), SystemToBytes(932, system, 0, systemUsed));
    EXPECT_EQ(used, systemUsed != FALSE);

    for (int cp : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        int mismatches = 0;
        const auto comesBack = [&](const std::string& bytes) {
            BOOL unused = FALSE;
            const bool back = SystemToBytes(cp, SystemToText(cp, bytes), 0, unused) == bytes;
            int told = -1;
            (void)CountCodePageUnits(cp, bytes, told);
            if (told != (back ? 1 : 0) && ++mismatches <= 5)
                ADD_FAILURE() << cp << " bytes " << std::hex
                              << (static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes.back()));
        };
        for (int b = 0; b < 256; ++b) {
            comesBack(std::string{static_cast<char>(b), 'A'});
            for (int t = 0; t < 256 && b >= 0x80; ++t)
                comesBack(std::string{static_cast<char>(b), static_cast<char>(t)});
        }
        for (unsigned u = 0; u < 0x10000; ++u) {
            const char16_t c = static_cast<char16_t>(u);
            BOOL lost = FALSE;
            (void)SystemToBytes(cp, StringView(&c, 1), WC_NO_BEST_FIT_CHARS, lost);
            if (TableCodePageLosesCharacters(cp, StringView(&c, 1)) != (lost != FALSE) && ++mismatches <= 10)
                ADD_FAILURE() << cp << " unit U+" << std::hex << u;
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
