// The history file: its name, the pruning rules as a table, the write latch on a failed write and
// deleting it at the end.
#include "app/shell/HistoryFile.h"

#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "base/tests/HeapCounter.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class HistoryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        OnSettingsWriteFailed = [this](const String& path) { Failures.push_back(path); };
        Path = (Folder.Path() / "Vesk.his").u16string();
        Use(std::make_unique<TMemIniFile>(Path));
    }
    void TearDown() override
    {
        HistoryIniFile = nullptr;
        OnSettingsWriteFailed = nullptr;
        IniWriteFailed = false;
    }

    // The history file the tests use, as the main form's would be.
    void Use(std::unique_ptr<TMemIniFile> image)
    {
        Image = std::move(image);
        HistoryIniFile = Image.get();
    }

    TestFolder Folder;
    String Path;
    std::vector<String> Failures;
    std::unique_ptr<TMemIniFile> Image;
};

TEST_F(HistoryFileTest, TheSettingsFileGivesTheName)
{
    EXPECT_EQ(HistoryFileName(u"C:\\Users\\u\\AppData\\Roaming\\Vesk\\Vesk.ini"),
              u"C:\\Users\\u\\AppData\\Roaming\\Vesk\\Vesk.his");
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
                     [](const String& path) { return path[0] != u'N'; }, [](const String&) { return true; });

    // What reached the disk is what was kept.
    const TMemIniFile written(Path);
    for (const Case& c : cases)
        EXPECT_EQ(written.SectionExists(c.Section), c.Kept) << StringToUtf8(c.Section);
    EXPECT_TRUE(Failures.empty());
}

// Thousands of entries of folders that are gone cost one question a folder, not one a file; files
// of folders that are there are still asked for one by one, and a drive that cannot be read keeps
// its entries.
TEST_F(HistoryFileTest, PruningAsksEachFolderOnceAndNotTheFilesOfAFolderThatIsGone)
{
    // Paths with the system's separator, which splits a name from its folder.
    const auto p = [](StringView text) {
        String path(text);
        std::replace(path.begin(), path.end(), u'/', PathDelim);
        return path;
    };
    TMemIniFile& ini = *HistoryIniFile;
    for (int i = 0; i < 1000; ++i)
        ini.WriteInteger(p(u"C:/gone/") + IntToStr(i) + u".txt", u"Pos", 5);
    ini.WriteInteger(p(u"c:/GONE/other case.txt"), u"Pos", 5);
    ini.WriteInteger(p(u"C:/here/kept.txt"), u"Pos", 5);
    ini.WriteInteger(p(u"C:/here/deleted.txt"), u"Pos", 5);
    ini.WriteInteger(p(u"N:/offline/kept.txt"), u"Pos", 5);
    std::vector<String> folderQuestions, fileQuestions;
    PruneHistoryFile(
        [&](const String& path) {
            fileQuestions.push_back(path);
            return path == p(u"C:/here/kept.txt");
        },
        [](const String& path) { return path[0] != u'N'; },
        [&](const String& folder) {
            folderQuestions.push_back(folder);
            return folder == p(u"C:/here/");
        });
    EXPECT_EQ(folderQuestions, (std::vector<String>{p(u"C:/gone/"), p(u"C:/here/"), p(u"N:/offline/")}));
    EXPECT_EQ(fileQuestions, (std::vector<String>{p(u"C:/here/kept.txt"), p(u"C:/here/deleted.txt")}));
    TStringList kept;
    TMemIniFile(Path).ReadSections(kept);
    EXPECT_EQ(kept.Text(), p(u"C:/here/kept.txt\r\nN:/offline/kept.txt\r\n"));
}

TEST_F(HistoryFileTest, AFailedWriteIsToldOnceAndTheNextWriteStillTries)
{
    Use(std::make_unique<TMemIniFile>((Folder.Path() / "missing" / "Vesk.his").u16string()));
    HistoryIniFile->WriteInteger(u"C:\\a.txt", u"Pos", 3);
    UpdateHistoryFile();
    EXPECT_TRUE(IniWriteFailed);
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_EQ(Failures[0], HistoryIniFile->FileName());
    UpdateHistoryFile();
    EXPECT_EQ(Failures.size(), 1u) << "told once";

    // A place that can be written again is written, and the state clears.
    Use(std::make_unique<TMemIniFile>(Path));
    HistoryIniFile->WriteInteger(u"C:\\a.txt", u"Pos", 3);
    UpdateHistoryFile();
    EXPECT_TRUE(FileExistsSafe(Path));
    EXPECT_FALSE(IniWriteFailed);
}

TEST_F(HistoryFileTest, AHistoryFileThatCannotBeReadWholeIsLeftAlone)
{
    SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
    // Not our text: the run has no history, and nothing at its end can overwrite the file.
    const std::string bytes = "\xEF\xBB\xBF[C:\\a.txt]\r\nPos=3\r\n[C:\\\xFF\xFE.txt]\r\nPos=1\r\n";
    Folder.Write("Vesk.his", bytes);
    EXPECT_EQ(CreateHistoryFile(), nullptr);
    // Our own text loads whole.
    Folder.Write("Vesk.his", "\xEF\xBB\xBF[C:\\a.txt]\r\nPos=3\r\n");
    const auto image = CreateHistoryFile();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ReadInteger(u"C:\\a.txt", u"Pos", 0), 3);
    EXPECT_EQ(image->FileName(), Path);
    SetSettingsFilePath(String());
}

// What no document reads back is dropped as the file is read, so that a file grown with junk is not
// written whole again with every save: nameless sections, sections that say nothing, and the later
// sections of a name (a read finds the first). What says something stays, whatever its case.
TEST_F(HistoryFileTest, ReadingDropsEntriesNoDocumentReadsBack)
{
    SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
    std::string text = "\xEF\xBB\xBF[]\r\nPos=4\r\n"
                       "[C:\\kept.txt]\r\nPos=3\r\n"
                       "[C:\\marked.txt]\r\nMark0=2\r\n"
                       "[C:\\vertical.txt]\r\nVertical=1\r\n"
                       "[C:\\start.txt]\r\nPos=0\r\n"
                       "[C:\\old-marks-only.txt]\r\n0=120\r\n"
                       "[C:\\KEPT.TXT]\r\nPos=9\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "[C:\\junk\\" + std::to_string(i) + ".txt]\r\nPos=0\r\n";
    Folder.Write("Vesk.his", text);
    auto image = CreateHistoryFile();
    ASSERT_NE(image, nullptr);
    TStringList sections;
    image->ReadSections(sections);
    std::vector<String> names;
    for (int i = 0; i < sections.Count(); ++i)
        names.push_back(sections[i]);
    EXPECT_EQ(names, (std::vector<String>{u"C:\\kept.txt", u"C:\\marked.txt", u"C:\\vertical.txt"}));
    EXPECT_EQ(image->ReadInteger(u"c:\\KEPT.txt", u"Pos", 0), 3) << "the first of a name stays";
    // Written back: only what was kept, in the file's own form.
    Use(std::move(image));
    UpdateHistoryFile();
    EXPECT_EQ(ReadFileBytes(Path), "\xEF\xBB\xBF[C:\\kept.txt]\r\nPos=3\r\n\r\n"
                                   "[C:\\marked.txt]\r\nMark0=2\r\n\r\n"
                                   "[C:\\vertical.txt]\r\nVertical=1\r\n\r\n");
    SetSettingsFilePath(String());
}

// A large history of entries that say something is held once: reading it takes the blocks of its
// sections (each section, its name and its lines) and no copy of every name beside them to tell a
// name that stands twice, which the image itself tells.
TEST_F(HistoryFileTest, ReadingHoldsTheNamesOfAKeptHistoryOnce)
{
    SetSettingsFilePath((Folder.Path() / "Vesk.ini").u16string());
    constexpr long entries = 5000;
    std::string text = "\xEF\xBB\xBF";
    for (long i = 0; i < entries; ++i)
        text += "[C:\\documents\\entry " + std::to_string(i) + ".txt]\r\nPos=7\r\n";
    text += "[c:\\DOCUMENTS\\entry 0.txt]\r\nPos=9\r\n";
    Folder.Write("Vesk.his", text);
    std::unique_ptr<TMemIniFile> image;
    long blocks = 0;
    {
        const THeapCounter counter;
        image = CreateHistoryFile();
        blocks = counter.Blocks();
    }
    ASSERT_NE(image, nullptr);
    EXPECT_LE(blocks, 3 * entries + 64);
    TStringList sections;
    image->ReadSections(sections);
    EXPECT_EQ(sections.Count(), entries) << "the later section of a name is dropped";
    EXPECT_EQ(image->ReadInteger(u"C:\\Documents\\Entry 0.txt", u"Pos", 0), 7);
    SetSettingsFilePath(String());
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
