// The history file's keys of one document: bookmarks in both formats, the caret and vertical writing.
#include "app/document/DocumentHistory.h"

#include "base/IniFile.h"

#include <gtest/gtest.h>

namespace {

// A document large enough for every value the cases below write.
constexpr int32_t Lines = 1000, Length = 100000;

TEST(DocumentHistoryTest, BookmarksCaretAndVertical)
{
    TMemIniFile ini(u"");
    const String file = u"C:\\docs\\a.txt";
    const std::vector<int> lines{2, 9};
    WriteHistoryMarks(ini, file, 120, true, &lines);
    EXPECT_EQ(ini.ReadInteger(file, u"Mark0", -5), 2);
    EXPECT_EQ(ini.ReadInteger(file, u"Mark1", -5), 9);
    THistoryMarks read = ReadHistoryMarks(ini, file, Lines, Length);
    EXPECT_EQ(read.MarkLines, lines);
    EXPECT_TRUE(read.LegacyOffsets.empty());
    EXPECT_EQ(read.Pos, 120);
    EXPECT_TRUE(ReadHistoryVertical(ini, file, false));

    // Without marks (a reload of a modified document) the bookmark keys stay.
    WriteHistoryMarks(ini, file, 7, false, nullptr);
    EXPECT_EQ(ReadHistoryMarks(ini, file, Lines, Length).MarkLines, lines);
    EXPECT_FALSE(ReadHistoryVertical(ini, file, true));
    // Saving with no bookmarks erases the older keys too.
    ini.WriteInteger(file, u"0", 5);
    const std::vector<int> none;
    WriteHistoryMarks(ini, file, 7, false, &none);
    EXPECT_FALSE(ini.ValueExists(file, u"Mark0"));
    EXPECT_FALSE(ini.ValueExists(file, u"0"));
}

TEST(DocumentHistoryTest, TheOlderFormatAndBadValues)
{
    TMemIniFile ini(u"");
    ini.WriteInteger(u"old", u"0", 120);
    ini.WriteInteger(u"old", u"1", 450);
    ini.WriteInteger(u"old", u"3", 900); // after a gap: not read
    THistoryMarks old = ReadHistoryMarks(ini, u"old", Lines, Length);
    EXPECT_EQ(old.LegacyOffsets, (std::vector<int>{120, 450}));
    EXPECT_TRUE(old.MarkLines.empty());
    EXPECT_EQ(old.Pos, 0);

    ini.WriteString(u"bad", u"Mark0", u"x");
    ini.WriteInteger(u"bad", u"Mark1", 4);
    ini.WriteInteger(u"bad", u"0", 10);
    THistoryMarks bad = ReadHistoryMarks(ini, u"bad", Lines, Length);
    EXPECT_EQ(bad.MarkLines, (std::vector<int>{4})) << "a value that does not parse sets nothing";
    EXPECT_TRUE(bad.LegacyOffsets.empty()) << "Mark0 exists: the older keys are not read";
    EXPECT_TRUE(ReadHistoryMarks(ini, u"missing", Lines, Length).MarkLines.empty());
}

// The history file is plain text: whatever number stands in any of its keys, what is read lies inside
// the document (10 lines, 55 units). A bookmark line of 2147483647 used to grow the bookmark list to
// that many entries, which failed, and the file never opened.
TEST(DocumentHistoryTest, EveryNumberIsHeldToTheDocument)
{
    constexpr int32_t lines = 10, length = 55;
    const char16_t* values[] = {u"2147483647", u"2147483646", u"2147483648", u"-2147483648", u"-2147483649", u"-1",
                                u"0", u"9", u"10", u"55", u"56", u"99999999999999999999", u"$7FFFFFFF", u"0x80000000"};
    // Keys in the order the reader meets them; the older offsets are read only without "Mark0".
    const char16_t* keys[] = {u"Pos", u"Mark0", u"Mark1", u"0", u"1"};
    for (const char16_t* key : keys)
        for (const char16_t* value : values) {
            SCOPED_TRACE(StringToUtf8(String(key) + u"=" + value));
            TMemIniFile ini(u"");
            const String file = u"C:\\docs\\hostile.txt";
            ini.WriteInteger(file, u"Pos", 3);
            if (String(key) == u"Mark1")
                ini.WriteInteger(file, u"Mark0", 2);
            if (String(key) == u"1")
                ini.WriteInteger(file, u"0", 4);
            ini.WriteString(file, key, value);
            const THistoryMarks marks = ReadHistoryMarks(ini, file, lines, length);
            EXPECT_GE(marks.Pos, 0);
            EXPECT_LE(marks.Pos, length);
            for (const int line : marks.MarkLines) {
                EXPECT_GE(line, 0);
                EXPECT_LT(line, lines);
            }
            for (const int offset : marks.LegacyOffsets) {
                EXPECT_GE(offset, 0);
                EXPECT_LE(offset, length);
            }
        }

    // Values inside the document come through as they are; an empty document takes the caret at 0.
    TMemIniFile ini(u"");
    ini.WriteInteger(u"f", u"Pos", 55);
    ini.WriteInteger(u"f", u"Mark0", 9);
    ini.WriteInteger(u"f", u"Mark1", 0);
    const THistoryMarks inside = ReadHistoryMarks(ini, u"f", lines, length);
    EXPECT_EQ(inside.Pos, 55);
    EXPECT_EQ(inside.MarkLines, (std::vector<int>{9, 0}));
    const THistoryMarks empty = ReadHistoryMarks(ini, u"f", 1, 0);
    EXPECT_EQ(empty.Pos, 0);
    EXPECT_EQ(empty.MarkLines, (std::vector<int>{0}));
}

} // namespace
