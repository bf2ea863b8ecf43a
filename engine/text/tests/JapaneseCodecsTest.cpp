// The EUC-JP and ISO-2022-JP codecs: fixed byte cases, the escape and shift rules, and round trips over
// every code of their tables.
#include "engine/text/JapaneseCodecs.h"

#include "base/CodePage.h"

#include "test/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The bytes are written as hex text and turned into raw bytes by Hex in the test loop. The
// expected text is a StringView so that a row can give its length, which a text starting with NUL
// needs: {u"\0A\x1B\x7F", 4} is four units, where a plain literal would end at the NUL.
struct DecodeCase {
    const char* name;
    const char* hex;
    StringView expected;
};

TEST(JapaneseCodecsTest, EucJpDecoding)
{
    // A two-byte EUC-JP code is the JIS code with 0x80 added to both bytes: 24 22 becomes a4 a2.
    // After a dropped byte, decoding resumes at the very next one: in a9a1a2 the cell a9a1 is
    // empty, so a9 goes and a1a2 is read as a pair, giving U+3001. The rows of eight bytes put a
    // pair right after and inside a stretch of ASCII, so that reading ASCII in groups must give
    // the same text.
    const DecodeCase cases[] = {
        {"hiragana a", "a4a2", u"\u3042"},
        {"half-width katakana", "8eb1", u"\uFF71"},
        {"JIS X 0212 row 16 cell 1", "8fb0a1", u"\u4E02"},
        {"lone lead byte at the end", "41a4", u"A\u00A4"},
        {"0x8E without katakana is dropped", "8e41", u"A"},
        {"0x8F without a JIS X 0212 character is dropped", "8fa1a1", u"\u3000"},
        {"empty row 9: the first byte is dropped", "a9a1a2", u"\u3001"},
        {"bytes that start nothing pass as Latin-1", "80ff0a", u"\u0080\u00FF\n"},
        {"ASCII and controls pass", "00411b7f", {u"\0A\x1B\x7F", 4}},
        {"JIS X 0212 tilde is the full-width tilde", "8fa2b7", u"\uFF5E"},
        {"eight ASCII bytes, then a pair", "4142434445464748a4a2", u"ABCDEFGH\u3042"},
        {"a pair inside eight bytes", "4142a4a2454647484950", u"AB\u3042EFGHIP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EucJpToUnicode(Hex(c.hex)), String(c.expected)) << c.name;
}

TEST(JapaneseCodecsTest, JisDecoding)
{
    // The designation in force decides what a byte means, so most rows start with an escape: 24 22
    // is U+3042 after 1b2442 but would be "$" and a quotation mark in ASCII mode. Shift-out
    // katakana are the 8-bit codes less 0x80: 31 after 0e is the same character as b1.
    const DecodeCase cases[] = {
        {"JIS X 0208 between escapes", "1b244224221b2842", u"\u3042"},
        {"old JIS X 0208 designation", "1b2440242241", u"\u3042A"},
        {"shift-out katakana", "0e310f41", u"\uFF71A"},
        {"escape katakana", "1b284931", u"\uFF71"},
        {"8-bit katakana without any shift", "b1", u"\uFF71"},
        {"four-byte JIS X 0208 designation is not recognised", "1b242842", u"\x1B$(B"},
        {"JIS X 0212", "1b2428443021", u"\u4E02"},
        {"SO outside ASCII mode is a character", "1b24420e", u"\x0E"},
        {"SI outside shift-out is a character", "0f", u"\x0F"},
        {"JIS Roman designation returns to single bytes", "1b244224221b284a41", u"\u3042A"},
        {"empty row drops the first byte", "1b2442292122", u"\u3001"},
        {"lone byte at the end of a kanji run", "1b244224", u"$"},
        {"user-defined area, row 95", "1b24427f21", u"\uE000"},
        {"IBM extension, row 115", "1b24429321", u"\u2170"},
        {"escape at the very end", "411b", u"A\x1B"},
        {"eight ASCII bytes, then an escape", "41424344454647481b244224221b2842", u"ABCDEFGH\u3042"},
        {"shift-out inside eight ASCII bytes", "41420e31324142430f4445", u"AB\uFF71\uFF72\uFF81\uFF82\uFF83DE"},
        {"kanji pairs are not read as ASCII", "1b24422422242224222422242241", u"\u3042\u3042\u3042\u3042\u3042A"},
        {"a run of pairs ended by a byte that starts none", "1b2442242224220a24221b2842", u"\u3042\u3042\n\u3042"},
        {"a run of pairs ended by an escape", "1b244224221b2442242241", u"\u3042\u3042A"},
        {"an empty cell inside a run of pairs", "1b244224222921222422", u"\u3042\u3001\u3042"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JisToUnicode(Hex(c.hex)), String(c.expected)) << c.name;
}

// A character without a code is expected as 3f, a question mark, one for each UTF-16 unit: U+1F600
// is a surrogate pair and gives 3f3f.
struct EncodeCase {
    const char* name;
    StringView text;
    const char* hex;
};

TEST(JapaneseCodecsTest, EucJpEncoding)
{
    const EncodeCase cases[] = {
        {"wave dash has no code", u"\u301C", "3f"},
        {"full-width tilde takes its JIS X 0208 code", u"\uFF5E", "a1c1"},
        {"character beyond U+FFFF", u"\U0001F600", "3f3f"},
        {"half-width katakana", u"\uFF71", "8eb1"},
        {"JIS X 0212 only", u"\u4E02", "8fb0a1"},
        {"user-defined character", u"\uE000", "3f"},
        {"approximately equal prefers its first code", u"\u2252", "a2e2"},
        {"NUL and ASCII", {u"\0A", 2}, "0041"},
        {"private mapping of 0xA0", u"\uF8F0", "a0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeToEucJp(c.text), Hex(c.hex)) << c.name;
}

TEST(JapaneseCodecsTest, JisEncoding)
{
    // Each kanji run opens with 1b2442 and must be closed with 1b2842 before ASCII or the end of
    // the text, so "日a本" takes four escapes around 467c, 61 and 4b5c. A half-width katakana and
    // its sound mark are two units in but one code out: U+FF76 U+FF9E gives 252c.
    const EncodeCase cases[] = {
        {"ASCII needs no escape", u"A", "41"},
        {"voiced half-width katakana joins", u"\uFF76\uFF9E", "1b2442252c1b2842"},
        {"semi-voiced half-width katakana joins", u"\uFF8A\uFF9F", "1b244225511b2842"},
        {"vu", u"\uFF73\uFF9E", "1b244225741b2842"},
        {"a lone sound mark widens", u"\uFF9E", "1b2442212b1b2842"},
        {"kanji then ASCII then kanji", u"日a本", "1b2442467c1b2842611b24424b5c1b2842"},
        {"IBM extension is written with its NEC code", u"\u7E8A", "1b244279211b2842"},
        {"user-defined character", u"\uE000", "1b24427f211b2842"},
        {"private 0xA0 mapping has no place", u"\uF8F0", "3f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnicodeToJis(c.text), Hex(c.hex)) << c.name;
}

// The character at a JIS code, read in ISO-2022-JP; 0 where the table has none (the lead byte is
// dropped and the second byte, an ASCII character, comes out alone).
char16_t JisCharacter(const char* designation, int j1, int j2)
{
    const String text = JisToUnicode(std::string(designation) + static_cast<char>(j1) + static_cast<char>(j2));
    // A dropped lead byte leaves j2, at most 0x7E, so the bound of 0x80 tells that leftover from a
    // character of the table.
    return text.size() == 1 && text[0] >= 0x80 ? text[0] : 0;
}

// Every code of the tables decodes to the character code page 932 gives for it, EUC-JP and ISO-2022-JP
// agree, and every character comes back unchanged through the encoders.
TEST(JapaneseCodecsTest, EveryJisX0208CodeAgreesWithCodePage932AndRoundTrips)
{
    int characters = 0;
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            const char16_t c = JisCharacter("\x1B$B", j1, j2);
            const String euc = EucJpToUnicode(std::string{static_cast<char>(j1 + 0x80), static_cast<char>(j2 + 0x80)});
            if (!c) {
                // In EUC-JP the leftover byte has its high bit set and passes as Latin-1: the
                // empty cell 29 21 is sent as a9 a1 and gives U+00A1.
                EXPECT_EQ(euc, String(1, static_cast<char16_t>(j2 + 0x80))) << std::hex << j1 << j2; // lead dropped
                continue;
            }
            ++characters;
            const String text(1, c);
            EXPECT_EQ(euc, text) << std::hex << j1 << j2;
            // Shift JIS packs two rows into one lead byte. The offset grows from 0x70 to 0xB0
            // after row 0x5E so that leads go from 0x9F to 0xE0, past the single-byte katakana.
            // For 24 22: 0x25 / 2 + 0x70 = 0x82.
            const int s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
            // Odd rows take the lower half of the second byte and even rows the upper: 24 22 ends
            // in 0x22 + 0x7E = 0xA0, so the code is 82 A0. In odd rows the offset steps up at 0x60
            // to skip 0x7F: 0x5F gives 0x7E and 0x60 gives 0x80.
            const int s2 = j2 + (j1 % 2 ? (j2 < 0x60 ? 0x1F : 0x20) : 0x7E);
            EXPECT_EQ(CodePageToString(932, std::string{static_cast<char>(s1), static_cast<char>(s2)}), text)
                << std::hex << j1 << j2;
            // Characters are compared, not bytes: some characters have more than one code, and an
            // encoder can write back only one of them.
            EXPECT_EQ(EucJpToUnicode(UnicodeToEucJp(text)), text) << std::hex << j1 << j2;
            EXPECT_EQ(JisToUnicode(UnicodeToJis(text)), text) << std::hex << j1 << j2;
        }
    }
    // Empty cells are skipped above, so only this total would show a table that had lost codes.
    EXPECT_EQ(characters, 7336); // rows 1-92; rows 93 and 94 are empty
}

TEST(JapaneseCodecsTest, EveryJisX0212CodeRoundTrips)
{
    int characters = 0;
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            const char16_t c = JisCharacter("\x1B$(D", j1, j2);
            if (!c)
                continue;
            ++characters;
            const String text(1, c);
            // The same cell in EUC-JP is 8F and then both bytes with 0x80 added: 30 21 becomes
            // 8fb0a1.
            EXPECT_EQ(EucJpToUnicode(std::string{'\x8F', static_cast<char>(j1 + 0x80), static_cast<char>(j2 + 0x80)}), text);
            EXPECT_EQ(EucJpToUnicode(UnicodeToEucJp(text)), text) << std::hex << j1 << j2;
        }
    }
    EXPECT_EQ(characters, 6067);
}

TEST(JapaneseCodecsTest, UserDefinedAndIbmRowsReadInIso2022Jp)
{
    int userDefined = 0, ibm = 0;
    // Lead bytes 0x7F to 0x98 are rows 95 to 120, beyond the 94 rows that EUC-JP's two-byte form
    // can address, hence ISO-2022-JP alone here.
    for (int j1 = 0x7F; j1 <= 0x98; ++j1)
        for (int j2 = 0x21; j2 <= 0x7E; ++j2)
            if (const char16_t c = JisCharacter("\x1B$B", j1, j2)) {
                // Rows up to 114 (lead byte 0x92) count as user-defined, later ones as IBM's.
                ++(j1 - 0x20 <= 114 ? userDefined : ibm);
                EXPECT_EQ(JisToUnicode(UnicodeToJis(String(1, c))), String(1, c)) << std::hex << j1 << j2;
            }
    // Every cell of the 20 rows is filled: 20 * 94 = 1880.
    EXPECT_EQ(userDefined, 1880); // U+E000-U+E757
    // That is 388, so part of the 6 * 94 = 564 cells are empty.
    EXPECT_EQ(ibm, 9604 - 7336 - 1880);
}

// The count tells that EUC-JP bytes are written back as they are only when they are: over real text
// (where it must tell) and random bytes (where the text, encoded again, is compared with them).
TEST(JapaneseCodecsTest, EucJpCountTellsWhenTheTextGivesItsBytesBack)
{
    const std::string real = UnicodeToEucJp(U("吾輩は猫である。\r\n①㈱ 髙﨑 ｱｲｳ 纊 ABC ~\\ \0\t"));
    // The fixed seed and the plain remainders below give the same inputs on every run, which keeps
    // the two totals at the end repeatable.
    std::mt19937 random(5);
    int told = 0, notTold = 0;
    for (int k = 0; k < 20000; ++k) {
        std::string bytes = k == 0 ? real : std::string();
        // The first round takes the real text alone; the others build 0 to 11 bytes, about two in
        // three drawn singly from the real text, so that lead and second bytes meet in valid and
        // broken orders.
        for (size_t i = k == 0 ? 0 : random() % 12; i > 0; --i)
            bytes += random() % 3 ? real[random() % real.size()] : static_cast<char>(random() % 256);
        bool givesBack = false;
        // The count must equal the decoded length for broken input too, whatever the flag says.
        const size_t units = CountEucJpUnits(bytes, givesBack);
        const String text = EucJpToUnicode(bytes);
        ASSERT_EQ(units, text.size()) << k;
        if (givesBack) {
            // Only a true answer is checked against the bytes. A false one for bytes that would
            // come back unchanged passes here, except for the real text, which must be told true.
            ASSERT_EQ(UnicodeToEucJp(text), bytes) << k;
        }
        if (k == 0) {
            EXPECT_TRUE(givesBack);
        }
        (givesBack ? told : notTold)++;
    }
    // Both answers came up often enough for the comparison to mean something.
    EXPECT_GT(told, 1000);
    EXPECT_GT(notTold, 1000);
}

TEST(JapaneseCodecsTest, RealTextRoundTripsThroughBothCodecs)
{
    const String text = U("吾輩は猫である。名前はまだ無い。\r\n①②Ⅹ㈱ ∑∮ 髙﨑 纊褜 ｱｲｳ, ABC ~\\ \t\r\n");
    // EUC-JP has codes of its own for half-width katakana (8e and a byte), so this text comes back
    // exactly.
    EXPECT_EQ(EucJpToUnicode(UnicodeToEucJp(text)), text);
    // ISO-2022-JP has no half-width katakana: they come back full-width.
    const String jisText = U("吾輩は猫である。名前はまだ無い。\r\n①②Ⅹ㈱ ∑∮ 髙﨑 纊褜 アイウ, ABC ~\\ \t\r\n");
    EXPECT_EQ(JisToUnicode(UnicodeToJis(text)), jisText);
}

} // namespace
