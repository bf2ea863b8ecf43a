// The window-free rules of saving: folders, backup rotation, proposed names, the save dialog's
// choices, the auto-save timer's arming, auto-save names, the change test and lost characters.
#include "app/document/DocumentFiles.h"

#include "app/document/DocumentRules.h"
#include "base/FileAccess.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/SaveTextFile.h"
#include "base/Path.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules that decide where a saved document, its backups and its auto-save copies go,
// what the save dialog starts on, and whether a text survives an encoding. Tables of inputs and
// expected results drive the rules that work on plain values. The backup cases share a fixture
// with a real folder, because their names depend on which files exist, so the order of writes and
// calls in them matters. The last case saves and loads a real file to hold the loss check to what
// those two functions do.
TEST(DocumentFilesTest, FoldersResolveAgainstTheDocumentOrTheProgram)
{
    // A bare name goes under the document's folder, a relative option with a separator goes under
    // the program's folder, and an absolute one stands as it is. So bak beside the document folder
    // /docs/notes gives /docs/notes/bak, while ./bak and sub/bak give /Program/bak and
    // /Program/sub/bak.
    struct Case {
        const char16_t* option;
        const char16_t* document;
        const char16_t* expected;
    } cases[] = {
#ifdef _WIN32
        {u"bak", u"C:\\docs\\notes", u"C:\\docs\\notes\\bak"},
        {u".\\bak", u"C:\\docs", u"C:\\Program\\bak"},
        {u"..\\bak", u"C:\\docs", u"C:\\bak"},
        {u"sub\\bak", u"C:\\docs", u"C:\\Program\\sub\\bak"},
        {u"D:\\backups", u"C:\\docs", u"D:\\backups"},
        {u"\\\\server\\share", u"C:\\docs", u"\\\\server\\share"},
#else
        {u"bak", u"/docs/notes", u"/docs/notes/bak"},
        {u"./bak", u"/docs", u"/Program/bak"},
        {u"../bak", u"/docs", u"/bak"},
        {u"sub/bak", u"/docs", u"/Program/sub/bak"},
        {u"/backups", u"/docs", u"/backups"},
#endif
        {u"bak", u"", u"bak"}, // untitled: stays relative to the current folder
        {u"", u"/docs", u""},
    };
#ifdef _WIN32
    const String program = u"C:\\Program";
#else
    const String program = u"/Program";
#endif
    // The current folder belongs to the whole process, so it is noted before the loop. A resolver
    // that switched to another folder to expand a relative option would show up in the comparison
    // after it.
    const String before = GetCurrentDir();
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDocumentFolder(c.option, c.document, program), c.expected)
            << std::string(String(c.option).begin(), String(c.option).end());
    EXPECT_EQ(GetCurrentDir(), before) << "the current folder is never changed";
}

// GoogleTest builds a new fixture object for each case, and the folder is a member of it, so
// copies written by one case do not count in the numbering of the next. Path gives the full name
// in the string type the naming functions take, and the other helpers look at the disk directly.
class BackupFolder : public ::testing::Test {
protected:
    String Path(const char* name) const { return (Folder.Path() / name).u16string(); }
    bool Exists(const char* name) const { return std::filesystem::exists(Folder.Path() / name); }
    std::string Read(const char* name) const { return ReadAll(Folder.Path() / name); }
    TestFolder Folder;
};

TEST_F(BackupFolder, NumberedBackupsRotateAtTheConfiguredCount)
{
    // This file is not created. With a limit the first call still returns number 1 and not the
    // free plain name, unlike the calls without a limit further down.
    const String base = Path("a.txt");
    // Six saves against a limit of three push out the oldest copies. After save 3 the numbers 1 to
    // 3 hold v3, v2 and v1; save 4 drops v1 and leaves v4, v3 and v2; save 6 ends with v6, v5 and
    // v4.
    for (int save = 1; save <= 6; ++save) {
        const String name = RotateNumberedBackups(base, 3);
        EXPECT_EQ(name, base + u".~1~") << "the newest copy is always number 1";
        // The rotation moves older copies and returns a name, and this write plays the part of the
        // backup itself. Without it the next round would find no number 1 to move up.
        Folder.Write(std::filesystem::path(name), std::string("v").append(std::to_string(save)));
    }
    EXPECT_EQ(Read("a.txt.~1~"), "v6");
    EXPECT_EQ(Read("a.txt.~2~"), "v5");
    EXPECT_EQ(Read("a.txt.~3~"), "v4");
    EXPECT_FALSE(Exists("a.txt.~4~"));
}

TEST_F(BackupFolder, ACopyThatCannotMoveUpStopsTheRotation)
{
    // Number 2's name is held by a folder with something in it: copy 1 cannot move there.
    const String base = Path("c.txt");
    Folder.Write("c.txt.~1~", "newer");
    Folder.Write("c.txt.~2~/inside", "x");
    // With a limit of 2 the blocked name is the last one allowed, and with 5 there are free
    // numbers above it. Both must return an empty string, and the second round needs the first to
    // have left the copy in place.
    for (const int32_t maxCount : {2, 5}) {
        EXPECT_EQ(RotateNumberedBackups(base, maxCount), String()) << maxCount;
        EXPECT_EQ(Read("c.txt.~1~"), "newer") << maxCount << ": number 1 keeps its copy and is not handed out";
    }
}

TEST_F(BackupFolder, WithoutALimitEveryBackupTakesTheFirstFreeName)
{
    const String base = Path("b.txt");
    // A count of 0 means no limit. The plain name is offered first while it is free, then the
    // numbers from 1 up, so each write below uses up one name before the next call.
    EXPECT_EQ(RotateNumberedBackups(base, 0), base);
    Folder.Write("b.txt", "0");
    EXPECT_EQ(RotateNumberedBackups(base, 0), base + u".~1~");
    Folder.Write("b.txt.~1~", "1");
    // A negative count is also no limit. With b.txt and number 1 on disk, number 2 is the first
    // free name.
    EXPECT_EQ(RotateNumberedBackups(base, -1), base + u".~2~");
    EXPECT_EQ(Read("b.txt.~1~"), "1") << "nothing moves";
}

TEST_F(BackupFolder, BackupNamesInTheFolderAndBesideTheFile)
{
    TBackupOptions options;
    const String folder = Folder.Name();
    // The case writes nothing at this path. The naming functions take the file name from it, and
    // SameFolderBackupName also takes its docs folder.
    const String file = (Folder.Path() / "docs" / "c.txt").u16string();
    EXPECT_EQ(FolderBackupName(folder, file, options), Path("c.txt"));
    Folder.Write("c.txt", "old");
    EXPECT_EQ(FolderBackupName(folder, file, options), Path("Backup-c.txt")) << "the plain name is taken";
    // Beside the document the plain name would be the document itself, so the prefix is used at
    // once, without a c.txt having been written there.
    EXPECT_EQ(SameFolderBackupName(file, options), (Folder.Path() / "docs" / "Backup-c.txt").u16string());
    // With this option the numbered rotation takes the place of the prefix. The c.txt written
    // above stays taken, and since there is no numbered copy yet, number 1 is returned without a
    // move.
    options.RenameIfSameNameExists = true;
    options.MaxCount = 2;
    EXPECT_EQ(FolderBackupName(folder, file, options), Path("c.txt") + u".~1~");
}

TEST(DocumentFilesTest, SuggestedNamesComeFromTheFirstLine)
{
    // The outer spaces go, and so do the slash and the colon, which leaves abc before the
    // extension is added.
    EXPECT_EQ(SuggestFileName(true, u"  a/b:c  ", u"無題-1", u"txt"), u"abc.txt");
    // Sixty characters are cut to fifty, and an empty extension adds no dot.
    EXPECT_EQ(SuggestFileName(true, String(60, u'x'), u"無題-1", u""), String(50, u'x'));
    // Nothing is left of this line once blanks and forbidden characters are gone, so the untitled
    // name is used, still with the extension.
    EXPECT_EQ(SuggestFileName(true, u" \t<>|?* ", u"無題-1", u"md"), u"無題-1.md");
    EXPECT_EQ(SuggestFileName(false, u"title", u"無題", u"txt"), u"無題.txt");
}

TEST(DocumentFilesTest, EveryEncodingPreselectsAnEntryOfTheSaveDialog)
{
    const std::vector<TFileEncoding> list = SaveDialogEncodings();
    for (int e = 0; e < FileEncodingCount; ++e) {
        const int index = SaveDialogEncodingIndex(static_cast<TFileEncoding>(e));
        // These are asserts because the checks after the loop use the indexes as subscripts. A
        // failed assert ends the case before an index outside the list can be used.
        ASSERT_GE(index, 0) << e;
        ASSERT_LT(index, static_cast<int>(list.size())) << e;
    }
    // The encodings without an entry take the one that writes the same bytes.
    EXPECT_EQ(list[static_cast<size_t>(SaveDialogEncodingIndex(feUTF8))], feUTF8BOM);
    EXPECT_EQ(list[static_cast<size_t>(SaveDialogEncodingIndex(feUTF16LE))], feUTF16LEBOM);
    EXPECT_EQ(list[static_cast<size_t>(SaveDialogEncodingIndex(feUTF16BE))], feUTF16BEBOM);
    EXPECT_EQ(list[static_cast<size_t>(SaveDialogEncodingIndex(feNone))], feShiftJIS);
    EXPECT_EQ(list[static_cast<size_t>(SaveDialogEncodingIndex(feEUC))], feEUC);
}

TEST(DocumentFilesTest, FilterPreselectionAndTheRememberedIndex)
{
    // Ten entries: eight modes, the custom filter, all files; the document's mode is entry 3.
    EXPECT_EQ(PreselectedFilter(0, true, 3, 10), 3);
    // Entries count from 1. A remembered 1 stands for the custom filter, the last but one of ten,
    // and 2 for all files, the last.
    EXPECT_EQ(PreselectedFilter(1, true, 3, 10), 9);
    EXPECT_EQ(PreselectedFilter(1, false, 3, 9), 3) << "no custom filter: the mode's entry";
    EXPECT_EQ(PreselectedFilter(2, true, 3, 10), 10);
    // A remembered value outside 0 to 2 selects 0, which is below the first entry.
    EXPECT_EQ(PreselectedFilter(7, true, 3, 10), 0);
    // This is the way back from the dialog. The mode entries 1 to 8 are all remembered as 0, so
    // the next dialog follows the document's mode, while 9 and 10 become the 1 and 2 used above.
    EXPECT_EQ(FilterIndexAfterSave(1, 10), 0);
    EXPECT_EQ(FilterIndexAfterSave(8, 10), 0);
    EXPECT_EQ(FilterIndexAfterSave(9, 10), 1);
    EXPECT_EQ(FilterIndexAfterSave(10, 10), 2);
}

TEST(DocumentFilesTest, AFileWithin250msOfTheRememberedTimeIsUnchanged)
{
    // The times are counted in days, so one second is 1/86400.
    const double second = 1.0 / 86400.0;
    const double t = 46000.5;
    EXPECT_TRUE(FileDateUnchanged(t, t));
    EXPECT_TRUE(FileDateUnchanged(t, t + 0.2 * second));
    // The limit itself still counts as unchanged, and an earlier time is treated like a later one.
    EXPECT_TRUE(FileDateUnchanged(t, t - 0.25 * second));
    EXPECT_FALSE(FileDateUnchanged(t, t + 0.3 * second));
    EXPECT_FALSE(FileDateUnchanged(t, t - 2 * second));
    EXPECT_TRUE(FileDateUnchanged(t, 0)) << "a time that cannot be read is no change";
}

TEST(DocumentFilesTest, AutoSaveArming)
{
    // Five minutes become 5 * 60 * 1000 = 300000 ms. That timer is not stopped first, so further
    // typing does not put the save off; the short delay is stopped and started again at each
    // change. A pending save uses the delay even when minutes are set, which is why the 5 and 700
    // row gives 700.
    struct Case {
        const char* name;
        bool enabled, composing, pending;
        int32_t minutes, delay;
        bool arm, stopFirst;
        uint32_t interval;
    } cases[] = {
        {"off", false, false, false, 5, 1000, false, false, 0},
        {"composing", true, true, false, 5, 1000, false, false, 0},
        {"minutes from the first change", true, false, false, 5, 1000, true, false, 300000},
        {"no interval: the delay after the last change", true, false, false, 0, 1000, true, true, 1000},
        {"pending: the delay, restarted", true, false, true, 5, 700, true, true, 700},
        {"delay 0 counts as 1", true, false, false, 0, 0, true, true, 1},
    };
    for (const Case& c : cases) {
        const TAutoSaveArming a = AutoSaveArming(c.enabled, c.composing, c.pending, c.minutes, c.delay);
        EXPECT_EQ(a.Arm, c.arm) << c.name;
        EXPECT_EQ(a.StopFirst, c.stopFirst) << c.name;
        EXPECT_EQ(a.Interval, c.interval) << c.name;
    }
}

TEST(DocumentFilesTest, AnAutoSaveCopyNeverTakesADocumentsFile)
{
    const String own = u"C:\\docs\\a.txt";
    EXPECT_EQ(DistinctAutoSaveName(u"C:\\auto\\a.txt", own, {}), u"C:\\auto\\a.txt");
    // The comparison ignores case, and the number is added to the name as it was given, capitals
    // included.
    EXPECT_EQ(DistinctAutoSaveName(u"C:\\DOCS\\A.TXT", own, {}), u"C:\\DOCS\\A.TXT.~1~") << "its own file";
    // The plain name and number 1 are both in the list of taken names, so the search goes on to
    // number 2.
    EXPECT_EQ(DistinctAutoSaveName(u"C:\\auto\\b.txt", own, {u"C:\\auto\\b.txt", u"C:\\auto\\b.txt.~1~"}),
              u"C:\\auto\\b.txt.~2~")
        << "another document's file and its copy";
}

TEST(DocumentFilesTest, LostCharactersPerEncoding)
{
    // A character counts as lost when it would come back as a different one, not just when it has
    // no code. The yen sign is such a case, since it returns as a backslash. The question marks in
    // the EUC-JP and ISO-2022-JP rows are part of the text and must not be mistaken for a
    // substitute character.
    struct Case {
        const char* name;
        String text;
        TFileEncoding encoding;
        bool loses;
    } cases[] = {
        {"kana in Shift_JIS", u"あいう", feShiftJIS, false},
        {"e acute in Shift_JIS", u"caf\u00e9", feShiftJIS, true},
        {"yen sign in Shift_JIS, written as a backslash", u"\u00a5100", feShiftJIS, true},
        {"wave dash in the default encoding", u"\u301c", feNone, true},
        {"IBM Roman numeral in Shift_JIS", u"\u2170", feShiftJIS, false},
        {"e acute in Western European", u"caf\u00e9", feWesternEuropean, false},
        {"kana in Western European", u"あ", feWesternEuropean, true},
        {"emoji in UTF-8", u"😀", feUTF8NoBOM, false},
        {"emoji in UTF-16", u"😀", feUTF16BEBOM, false},
        {"kana in EUC-JP", u"あ?", feEUC, false},
        {"emoji in EUC-JP", u"😀", feEUC, true},
        {"a character beyond the BMP in Shift_JIS", u"𠮷", feShiftJIS, true},
        {"kanji in ISO-2022-JP", u"漢字?\nabc", feJIS, false},
        {"half-width katakana in ISO-2022-JP", u"ｱｲｳ", feJIS, true},
        {"emoji in ISO-2022-JP", u"😀", feJIS, true},
        {"Hangul in Korean", u"한국", feKorean, false},
        {"Hangul in Cyrillic", u"한", feCyrillic, true},
        {"empty", u"", feShiftJIS, false},
        {"a lone high surrogate in UTF-8", u"a\xD800" u"b", feUTF8, true},
        {"a lone low surrogate at the end in UTF-8", u"ab\xDC00", feUTF8NoBOM, true},
        {"a pair the wrong way round in UTF-8", u"\xDE00\xD83D", feUTF8BOM, true},
        {"a high surrogate ending the text in UTF-8", u"x\xD83D", feUTF8, true},
        {"a lone surrogate in UTF-16", u"a\xD800" u"b", feUTF16LE, false},
        {"a lone surrogate in Shift_JIS", u"a\xD800" u"b", feShiftJIS, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LosesCharacters(c.text, c.encoding), c.loses) << c.name;
}

// The check must agree with what a save and a new open do: a text it passes comes back whole, and a
// text it stops would not. Lone surrogates are where the UTF writers differ (UTF-16 keeps them, UTF-8
// cannot, UTF-7 as its converter does).
TEST(DocumentFilesTest, TheLostCharacterCheckAgreesWithWritingAndReadingBack)
{
    const TestFolder folder;
    const String file = PathText(folder.Path() / "s.txt");
    // The first text is written as two literals because b is a hex digit and would otherwise be
    // read as part of the escape. The last text holds a proper surrogate pair, which shows that
    // the check does not object to surrogates as such.
    const String texts[] = {u"a\xD800" u"b", u"\xDC00", u"x\xD83D", u"\xDE00\xD83D\n", u"\xD83D\xDE00 ok"};
    const TFileEncoding encodings[] = {feUTF8, feUTF8BOM, feUTF8NoBOM, feUTF7, feUTF16LE,
                                       feUTF16LENoBOM, feUTF16BE, feUTF16BENoBOM};
    for (const TFileEncoding encoding : encodings)
        for (const String& text : texts) {
            // Every round reuses the same file, so a failed save must stop the case. The load
            // would otherwise read the text of the round before.
            ASSERT_TRUE(SaveTextFile(file, text, encoding));
            TFileEncoding read = encoding;
            bool failed = false, nul = false;
            const String back = LoadTextFile(file, read, false, failed, nul, feNone);
            ASSERT_FALSE(failed);
            // Comparing the two results catches a check that is too strict as well as one that is
            // too lax. A lone surrogate saved as UTF-8 comes back different, so the check must
            // report a loss; saved as UTF-16 it comes back equal, so it must not.
            EXPECT_EQ(LosesCharacters(text, encoding), back != text)
                << "encoding " << static_cast<int>(encoding) << ", text of " << text.size() << " units";
        }
}

} // namespace
