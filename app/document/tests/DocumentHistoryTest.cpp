// The history file's keys of one document: bookmarks in both formats, the caret and vertical writing.
#include "app/document/DocumentHistory.h"

#include "base/IniFile.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentHistoryTest, BookmarksCaretAndVertical)
{
    TMemIniFile ini(u"");
    const String file = u"C:\\docs\\a.txt";
    const std::vector<int> lines{2, 9};
    WriteHistoryMarks(ini, file, 120, true, &lines);
    EXPECT_EQ(ini.ReadInteger(file, u"Mark0", -5), 2);
    EXPECT_EQ(ini.ReadInteger(file, u"Mark1", -5), 9);
    THistoryMarks read = ReadHistoryMarks(ini, file);
    EXPECT_EQ(read.MarkLines, lines);
    EXPECT_TRUE(read.LegacyOffsets.empty());
    EXPECT_EQ(read.Pos, 120);
    EXPECT_TRUE(ReadHistoryVertical(ini, file, false));

    // Without marks (a reload of a modified document) the bookmark keys stay.
    WriteHistoryMarks(ini, file, 7, false, nullptr);
    EXPECT_EQ(ReadHistoryMarks(ini, file).MarkLines, lines);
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
    THistoryMarks old = ReadHistoryMarks(ini, u"old");
    EXPECT_EQ(old.LegacyOffsets, (std::vector<int>{120, 450}));
    EXPECT_TRUE(old.MarkLines.empty());
    EXPECT_EQ(old.Pos, 0);

    ini.WriteString(u"bad", u"Mark0", u"x");
    ini.WriteInteger(u"bad", u"Mark1", 4);
    ini.WriteInteger(u"bad", u"0", 10);
    THistoryMarks bad = ReadHistoryMarks(ini, u"bad");
    EXPECT_EQ(bad.MarkLines, (std::vector<int>{4})) << "a value that does not parse sets nothing";
    EXPECT_TRUE(bad.LegacyOffsets.empty()) << "Mark0 exists: the older keys are not read";
    EXPECT_TRUE(ReadHistoryMarks(ini, u"missing").MarkLines.empty());
}

} // namespace
