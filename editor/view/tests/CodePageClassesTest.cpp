// The code-page class table: which characters each family cannot store.
#include "editor/view/CodePageClasses.h"

#include <gtest/gtest.h>

namespace {

// Checks the two lookups that decide whether a character survives being saved in a legacy
// encoding. CodePageMaskOf turns a file encoding into a family bit, and CodePageClasses takes such
// bits and returns a table indexed by UTF-16 code unit. A set family bit in an entry means that
// the family cannot store that character, so a zero result after masking means storable. The
// second test walks single characters through the table, then scans every entry for a stray high
// bit.
TEST(CodePageClassesTest, FamiliesOfTheEncodings)
{
    EXPECT_EQ(CodePageMaskOf(feShiftJIS), CodePageFamily::Japanese);
    EXPECT_EQ(CodePageMaskOf(feJIS), CodePageFamily::Japanese);
    // EUC has a family of its own because it stores more than the other two Japanese encodings:
    // the table below accepts u'ǎ' for EucJp and rejects it for Japanese.
    EXPECT_EQ(CodePageMaskOf(feEUC), CodePageFamily::EucJp);
    EXPECT_EQ(CodePageMaskOf(feWesternEuropean), CodePageFamily::WesternEuropean);
    EXPECT_EQ(CodePageMaskOf(feThai), CodePageFamily::Thai);
    // A mask of 0 makes any table entry masked with it zero, so no character counts as unstorable
    // for these encodings.
    for (TFileEncoding unicode : {feNone, feUTF8, feUTF8BOM, feUTF16LE, feUTF16BEBOM, feUTF7})
        EXPECT_EQ(CodePageMaskOf(unicode), 0) << int(unicode);
}

TEST(CodePageClassesTest, StorableCharacters)
{
    struct Case {
        const char* Name;
        uint16_t Family;
        char16_t Char;
        bool Storable;
    };
    const Case cases[] = {
        {"hiragana in 1252", CodePageFamily::WesternEuropean, u'あ', false},
        {"e acute in 1252", CodePageFamily::WesternEuropean, u'é', true},
        {"euro sign in 1252", CodePageFamily::WesternEuropean, u'€', true},
        {"an undefined byte of 1252 reads as its C1 control", CodePageFamily::WesternEuropean, u'\u0081', true},
        {"a best-fit substitute of 1252 (A macron)", CodePageFamily::WesternEuropean, u'Ā', false},
        {"hiragana in 932", CodePageFamily::Japanese, u'あ', true},
        {"half-width katakana in 932", CodePageFamily::Japanese, u'ｱ', true},
        {"e acute in 932", CodePageFamily::Japanese, u'é', false},
        {"a JIS X 0212 letter in EUC-JP", CodePageFamily::EucJp, u'ǎ', true},
        {"the same letter in 932", CodePageFamily::Japanese, u'ǎ', false},
        {"a question mark in EUC-JP", CodePageFamily::EucJp, u'?', true},
        {"hangul in 949", CodePageFamily::Korean, u'한', true},
        {"Thai in 949", CodePageFamily::Korean, u'\u0E01', false},
        {"Thai in 874", CodePageFamily::Thai, u'\u0E01', true},
        {"Cyrillic in 1251", CodePageFamily::Cyrillic, u'Ж', true},
        {"Cyrillic in 1253", CodePageFamily::Greek, u'Ж', false},
        {"a high surrogate in 936", CodePageFamily::ChineseSimplified, u'\xD842', false},
        {"a low surrogate in 1252", CodePageFamily::WesternEuropean, u'\xDFB7', false},
        {"a low surrogate in EUC-JP", CodePageFamily::EucJp, u'\xDC00', false},
        {"ASCII in 950", CodePageFamily::ChineseTraditional, u'A', true},
    };
    for (const Case& c : cases) {
        const uint16_t* table = CodePageClasses(c.Family);
        // The bit has the inverse sense of Storable: u'あ' reads entry 0x3042, where the
        // WesternEuropean bit must be set and the Japanese bit clear. Each half of a surrogate
        // pair is looked up alone, under its own index.
        EXPECT_EQ((table[c.Char] & c.Family) == 0, c.Storable) << c.Name;
    }
    // Bit 15 belongs to no family.
    const uint16_t* table = CodePageClasses(0x7FFF);
    // The counter is an int because a 16-bit one would wrap from 65535 to 0 and never end the
    // loop.
    for (int u = 0; u < 65536; ++u)
        ASSERT_EQ(table[u] & 0x8000, 0) << u;
}

} // namespace
