// The history file: entries as documents read and write them (also the older bookmark form), the
// pruning rules as a table, and the write latch on a failed write.
#include "app/shell/HistoryFile.h"

#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class HistoryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        OnSettingsWriteFailed = [this](const String& path) { Failures.push_back(path); };
        Path = (Folder.Path() / "Vesk.his").u16string();
        HistoryIniFile = std::make_unique<TMemIniFile>(Path);
    }
    void TearDown() override
    {
        HistoryIniFile.reset();
        OnSettingsWriteFailed = nullptr;
        IniWriteFailed = false;
    }

    TestFolder Folder;
    String Path;
    std::vector<String> Failures;
};

TEST_F(HistoryFileTest, TheSettingsFileGivesTheName)
{
    EXPECT_EQ(HistoryFileName(u"C:\\Users\\u\\AppData\\Roaming\\Vesk\\Vesk.ini"),
              u"C:\\Users\\u\\AppData\\Roaming\\Vesk\\Vesk.his");
}

TEST_F(HistoryFileTest, EntriesRoundTripAndReplaceTheirSection)
{
    TMemIniFile& ini = *HistoryIniFile;
    const String file = u"C:\\docs\\a.txt";
    WriteHistoryEntry(ini, file, {1234, true, {3, 40, 41}, {}});
    THistoryEntry read = ReadHistoryEntry(ini, file, false);
    EXPECT_EQ(read.Pos, 1234);
    EXPECT_TRUE(read.Vertical);
    EXPECT_EQ(read.MarkLines, (std::vector<int32_t>{3, 40, 41}));

    // Fewer bookmarks later: the old third one does not come back.
    WriteHistoryEntry(ini, file, {7, false, {5}, {}});
    read = ReadHistoryEntry(ini, file, true);
    EXPECT_EQ(read.MarkLines, (std::vector<int32_t>{5}));
    EXPECT_FALSE(read.Vertical);
    EXPECT_FALSE(ini.ValueExists(file, u"Mark1"));

    // No entry: the caret at the start and the document's own writing direction.
    read = ReadHistoryEntry(ini, u"C:\\docs\\new.txt", true);
    EXPECT_EQ(read.Pos, 0);
    EXPECT_TRUE(read.Vertical);
    EXPECT_TRUE(read.MarkLines.empty());
}

TEST_F(HistoryFileTest, TheOlderBookmarkFormIsReadUntilReplaced)
{
    TMemIniFile& ini = *HistoryIniFile;
    const String file = u"C:\\docs\\old.txt";
    ini.WriteInteger(file, u"Pos", 50);
    ini.WriteInteger(file, u"0", 120);
    ini.WriteInteger(file, u"1", 300);
    THistoryEntry read = ReadHistoryEntry(ini, file, false);
    EXPECT_EQ(read.LegacyMarkOffsets, (std::vector<int32_t>{120, 300}));
    EXPECT_TRUE(read.MarkLines.empty());
    EXPECT_EQ(read.Pos, 50);

    // With "Mark0" present the older keys are not read.
    ini.WriteInteger(file, u"Mark0", 2);
    read = ReadHistoryEntry(ini, file, false);
    EXPECT_EQ(read.MarkLines, (std::vector<int32_t>{2}));
    EXPECT_TRUE(read.LegacyMarkOffsets.empty());

    // Storing the entry writes the current form only.
    WriteHistoryEntry(ini, file, read);
    EXPECT_FALSE(ini.ValueExists(file, u"0"));
    EXPECT_FALSE(ini.ValueExists(file, u"1"));
}

TEST_F(HistoryFileTest, PruningKeepsWhatStillSaysSomething)
{
    TMemIniFile& ini = *HistoryIniFile;
    struct Case {
        const char16_t* Section;
        const char16_t* Key;
        const char16_t* Value;
        bool Kept;
    } cases[] = {
        {u"", u"Pos", u"5", false},                          // a nameless section always goes
        {u"C:\\here\\start.txt", u"Pos", u"0", false},       // caret at the start, nothing else
        {u"C:\\here\\moved.txt", u"Pos", u"5", true},
        {u"C:\\here\\marked.txt", u"Mark0", u"3", true},
        {u"C:\\here\\vertical.txt", u"Vertical", u"1", true},
        {u"C:\\here\\deleted.txt", u"Pos", u"5", false},     // the file is gone
        {u"N:\\share\\offline.txt", u"Pos", u"5", true},     // its drive cannot be read now
    };
    for (const Case& c : cases)
        ini.WriteString(c.Section, c.Key, c.Value);
    const std::set<String> existing = {u"C:\\here\\start.txt", u"C:\\here\\moved.txt", u"C:\\here\\marked.txt",
                                       u"C:\\here\\vertical.txt"};
    PruneHistoryFile([&](const String& path) { return existing.count(path) != 0; },
                     [](const String& path) { return path[0] != u'N'; });

    // What reached the disk is what was kept.
    const TMemIniFile written(Path);
    for (const Case& c : cases)
        EXPECT_EQ(written.SectionExists(c.Section), c.Kept) << StringToUtf8(c.Section);
    EXPECT_TRUE(Failures.empty());
}

TEST_F(HistoryFileTest, AFailedWriteLatchesAndIsToldOnce)
{
    HistoryIniFile = std::make_unique<TMemIniFile>((Folder.Path() / "missing" / "Vesk.his").u16string());
    HistoryIniFile->WriteInteger(u"C:\\a.txt", u"Pos", 3);
    UpdateHistoryFile();
    EXPECT_TRUE(IniWriteFailed);
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_EQ(Failures[0], HistoryIniFile->FileName());
    UpdateHistoryFile();
    EXPECT_EQ(Failures.size(), 1u) << "told once";

    // After the latch even a writable place is not written.
    HistoryIniFile = std::make_unique<TMemIniFile>(Path);
    HistoryIniFile->WriteInteger(u"C:\\a.txt", u"Pos", 3);
    UpdateHistoryFile();
    EXPECT_FALSE(FileExistsSafe(Path));
}

TEST_F(HistoryFileTest, DeletingRemovesTheFileButKeepsTheImage)
{
    HistoryIniFile->WriteInteger(u"C:\\a.txt", u"Pos", 3);
    UpdateHistoryFile();
    ASSERT_TRUE(FileExistsSafe(Path));
    DeleteHistoryFile();
    EXPECT_FALSE(FileExistsSafe(Path));
    EXPECT_EQ(HistoryIniFile->ReadInteger(u"C:\\a.txt", u"Pos", 0), 3);
    EXPECT_FALSE(IniWriteFailed);
}

} // namespace
