// The in-files dialogs' window-free rules: the encoding list, "追加..." and drops, taking a dialog's
// state and the recorded statements.
#include "app/window/InFilesRules.h"

#include "app/settings/ProgramSettings.h"
#include "base/Path.h"

#include <gtest/gtest.h>

namespace {

// Runs the rules behind the in-files dialogs on plain values, with no form created. A dialog state
// is compared with the search settings and stored where it differs, and statements are then built
// from settings alone. Each test makes its own settings, but inside a test the calls share one
// settings object, so every step starts from what the earlier ones left and their order matters.
TEST(InFilesRulesTest, EncodingListEntriesAndAnEncodingItDoesNotOffer)
{
    EXPECT_EQ(FindInFilesEncodings.front(), feNone) << "automatic detection first";
    EXPECT_EQ(FindInFilesEncodingIndex(feUTF8), 3);
    EXPECT_EQ(FindInFilesEncodingIndex(feWesternEuropean), 20);
    EXPECT_EQ(FindInFilesEncodingIndex(feUTF8BOM), -1) << "BOM variants are not offered";
    EXPECT_EQ(FindInFilesEncodingAt(-1), feNone) << "no selection reads as automatic detection";
    // The last valid index is 20, so 21 is one past the end and must read as automatic detection,
    // as -1 does.
    EXPECT_EQ(FindInFilesEncodingAt(21), feNone);
    EXPECT_EQ(FindInFilesEncodingAt(15), feShiftJIS);
}

TEST(InFilesRulesTest, AddedFoldersAndDroppedFiles)
{
    const String d = String(1, PathDelim);
    EXPECT_EQ(AddFindFolder(u"", u"x"), u"|x" + d) << "an empty box gives a bar and the folder";
    EXPECT_EQ(AddFindFolder(u"a|", u"x"), u"a|x" + d) << "a trailing bar is not doubled";
    // Both trailing bars shrink to one separator, and a folder that already ends in the delimiter
    // gets no second one.
    EXPECT_EQ(AddFindFolder(u"a||", u"x" + d), u"a|x" + d);
    EXPECT_EQ(DroppedFileMask(u"notes.txt"), u"*.txt");
    // A name without an extension gives the mask for every file.
    EXPECT_EQ(DroppedFileMask(u"Makefile"), u"*");
}

TEST(InFilesRulesTest, TakingTheStateStoresEqualsNothingAndClosingKeepsTexts)
{
    TSearchSettings s;
    uint8_t encoding = 0;
    TInFilesDialogState d;
    d.FindText = u"cat";
    d.FindMaskText = u"*.txt";
    d.FindDirText = u"C:\\a\\";
    d.Recursive = true;
    d.Close = s.FindClose2;
    d.Encoding = feUTF8;
    EXPECT_TRUE(TakeInFilesDialogState(d, false, s, encoding));
    EXPECT_EQ(s.FindText, u"cat");
    EXPECT_TRUE(s.FindRecursive);
    EXPECT_EQ(encoding, feUTF8);
    EXPECT_EQ(s.FindMaskList.Count(), 1);
    EXPECT_EQ(s.FindDirList[0], u"C:\\a\\");
    // Depends on the call above: settings and encoding now hold just what the state holds, so the
    // result is false.
    EXPECT_FALSE(TakeInFilesDialogState(d, false, s, encoding)) << "equal: nothing stored";
    // Closing with empty boxes keeps the texts but stores the options.
    TInFilesDialogState empty = d;
    empty.FindText.clear();
    empty.FindMaskText.clear();
    empty.MatchCase = true;
    // The second argument marks closing. The changed case option alone makes the result true,
    // while the emptied boxes leave "cat" and "*.txt" from the first call.
    EXPECT_TRUE(TakeInFilesDialogState(empty, true, s, encoding));
    EXPECT_EQ(s.FindText, u"cat");
    EXPECT_EQ(s.FindMaskText, u"*.txt");
    EXPECT_TRUE(s.FindMatchCase);
    // The replace dialog's state: its replacement (empty too) and the backup option.
    TInFilesDialogState r = d;
    r.HasReplaceBox = true;
    r.ReplaceText = u"";
    // Negating the current setting makes the backup option differ whatever its default is.
    r.Backup = !s.ReplaceBackup;
    // A non-empty old value shows that an empty replacement overwrites it even on closing, unlike
    // an empty find text.
    s.ReplaceText = u"old";
    EXPECT_TRUE(TakeInFilesDialogState(r, true, s, encoding));
    EXPECT_EQ(s.ReplaceText, u"");
    EXPECT_EQ(s.ReplaceBackup, r.Backup);
}

TEST(InFilesRulesTest, RecordedStatements)
{
    TSearchSettings s;
    s.FindText = u"a\"b";
    s.FindDirText = u"C:\\x|D:\\y";
    s.FindMaskText = u"*.txt";
    s.FindMatchCase = false;
    s.FindRecursive = false;
    s.ReplaceBackup = false;
    // Quotes and backslashes are escaped after folder and mask are joined: C:\x|D:\y gains one
    // backslash, then *.txt, and each backslash is written twice.
    EXPECT_EQ(FindInFilesStatement(s, false),
              u"editor.NewFile();\r\neditor.FindInFiles(\"a\\\"b\", \"C:\\\\x|D:\\\\y\\\\*.txt\", 0);")
        << "no flag writes 0; the folders get a backslash and the types follow directly";
    s.FindMatchCase = s.FindWholeWord = s.FindRecursive = s.FindFileNamesOnly = s.FindFuzzy = true;
    s.FindMigemo = true;
    const String statement = FindInFilesStatement(s, true);
    // The 8 skips the searched text itself (five characters of mask, quote, comma, blank), so only
    // the flags are compared.
    EXPECT_EQ(statement.substr(statement.find(u"*.txt\", ") + 8),
              u"veFindReplaceCase | veFindReplaceOnlyWord | veFindMigemo | veFindRecursive | veFindFileNamesOnly);")
        << "romaji wins over fuzzy";
    // Whole word, fuzzy and names-only are still set from above, yet the replace statement below
    // must leave all three out.
    s.FindRegEx = true;
    s.FindMigemo = false;
    s.ReplaceText = u"z";
    s.ReplaceBackup = true;
    EXPECT_EQ(ReplaceInFilesStatement(s, true),
              u"editor.ReplaceInFiles(\"a\\\"b\", \"z\", \"C:\\\\x|D:\\\\y\\\\*.txt\", "
              u"veFindReplaceCase | veFindReplaceRegExp | veFindRecursive | veReplaceBackup);");
}

} // namespace
