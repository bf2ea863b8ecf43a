// The SQL formatter's options record, the ANSI conversion that refuses lost characters, and the
// re-casing pass over quotes and comments.
#include "app/extensions/SqlFormatCore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

// Pins the record's layout byte by byte: the indent text in bytes 0 to 35, a 32-bit column at 36,
// a 32-bit byte limit at 40, and zeros from 44 to 51.
TEST(SqlFormatCoreTest, OptionsRecordBytes)
{
    const auto record = MakeSqlOptionsRecord(u"\t", 16, 80, 932);
    ASSERT_EQ(record.size(), 52u);
    EXPECT_EQ(record[0], '\t');
    for (size_t i = 1; i < 36; ++i)
        EXPECT_EQ(record[i], 0) << i;
    // The numbers are copied out with memcpy because the record is plain bytes, with no typed
    // field to read.
    int32_t column = 0, byte = 0;
    std::memcpy(&column, record.data() + 36, 4);
    std::memcpy(&byte, record.data() + 40, 4);
    EXPECT_EQ(column, 16);
    EXPECT_EQ(byte, 80);
    for (size_t i = 44; i < 52; ++i)
        EXPECT_EQ(record[i], 0) << i;

    // 50 spaces must shrink to 35, so that byte 35 stays the terminator; byte 36 is then the low
    // byte of the column, 1.
    const auto spaces = MakeSqlOptionsRecord(String(50, u' '), 1, 2, 932);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(spaces.data())), std::string(35, ' ')) << "cut to fit, terminated";
    EXPECT_EQ(spaces[35], 0);
    EXPECT_EQ(spaces[36], 1) << "the field after the indent is intact";

    // 18 double-byte characters are 36 bytes: the 18th does not fit and is not split.
    const auto wide = MakeSqlOptionsRecord(String(18, u'　'), 1, 2, 932);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(wide.data())), 34u);
}

TEST(SqlFormatCoreTest, AnsiConversionRefusesLostCharacters)
{
    std::string bytes;
    EXPECT_TRUE(SqlTextToCodePage(u"select 'あ'", 932, bytes));
    EXPECT_EQ(bytes, "select '\x82\xa0'");
    // bytes still holds the previous result here, so the empty check below shows that a refusal
    // clears the output.
    EXPECT_FALSE(SqlTextToCodePage(u"select '😀'", 932, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(SqlTextToCodePage(u"select 'あ'", 1252, bytes));
    EXPECT_FALSE(SqlTextToCodePage(u"select 'é'", 932, bytes)) << "no best-fit look-alike either";
}

TEST(SqlFormatCoreTest, Recasing)
{
    const std::set<String> keywords = {u"SELECT", u"FROM", u"WHERE"};
    // The lookup is exact and the set is upper case, so "select" counts as a keyword only if
    // RecaseSql passes its words in upper case.
    const auto isKeyword = [&keywords](const String& w) { return keywords.count(w) != 0; };
    // By these rows, mode 0 changes nothing, 1 and 2 turn keywords to upper and lower case, and 3
    // and 4 do so to every word outside quotes and comments.
    const struct {
        int Mode;
        const char16_t* Text;
        const char16_t* Expected;
    } cases[] = {
        {0, u"select x", u"select x"},
        {1, u"select 'select' from t", u"SELECT 'select' FROM t"},
        {2, u"SELECT Name FROM T", u"select Name from T"},
        {3, u"select a -- keep Me\nfrom b", u"SELECT A -- keep Me\nFROM B"},
        {3, u"x /* keep Me */ y", u"X /* keep Me */ Y"},
        {4, u"SELECT \"Quoted Id\" FROM T", u"select \"Quoted Id\" from t"},
        {1, u"x from", u"x FROM"},              // the last word without a separator after it
        {3, u"abc日本語def", u"ABC日本語DEF"},   // non-ASCII letters separate words
        {3, u"é_1x", u"é_1X"},
        {1, u"selected", u"selected"},          // only whole words
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecaseSql(c.Text, c.Mode, isKeyword), c.Expected) << c.Mode << " " << String(c.Text).size();
}
