// Spell checking against Debian's en_US dictionary: the word rules forwards and backwards, suggestions,
// the user word list (and a failed save), the ignore list, charset names, and a dictionary whose charset
// the system cannot convert with.
#include "TestFolder.h"

#include "engine/language/DictionaryPath.h"
#include "engine/language/HunSpell.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(HunSpell, CharsetToCodePage)
{
    const struct {
        const char* name;
        int codePage;
    } cases[] = {
        {"UTF-8", 65001}, {"ISO8859-1", 28591}, {"ISO8859-15", 28605}, {"ISO-8859-13", 28603},
        {"ISO-8859-8-I", 38598}, {"ISO8859-8", 28598}, {"microsoft-cp1251", 0}, {"KOI8-R", 0}, {"KOI8-U", 21866},
        {"UTF-7", 65000}, {"UTF-16", 1200}, {"UTF-32", 120000}, {"UTF-32BE", 120001}, {"windows-1251", 1251},
        {"Windows 1250", 1250}, {"Shift JIS", 932}, {"Shift_JIS", 0}, {"EUC-JP", 51932}, {"gb2312", 936},
        {"HZ-GB-2312", 52936}, {"ISO-2022-JP", 50220}, {"ISCII-DEVANAGARI", 57002}, {"iscii/pa", 57011},
        {"8859", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharsetToCodePage(U(c.name)), c.codePage) << c.name;
}

class HunSpellTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(THunSpell::LibraryLoaded()) << "the spelling library did not load";
        spell.LoadDictionary(u"en_US");
        ASSERT_TRUE(spell.Opened());
    }
    void TearDown() override { SetDictionaryBaseFolder(String()); }

    // "" when nothing is found, else the misspelt word.
    std::string Next(const char* utf8, int startPos, int limit, bool forward)
    {
        const String text = U(utf8);
        const int n = static_cast<int>(text.size());
        if (!spell.FindMisspelling(text.c_str(), n, startPos < 0 ? n + 1 : startPos, limit < 0 ? n : limit, forward))
            return std::string();
        return StringToUtf8(text.substr(spell.MisspellPos() - 1, spell.MisspellLen()));
    }

    THunSpell spell;
};

TEST_F(HunSpellTest, OpensTheDictionary)
{
    EXPECT_EQ(spell.CodePage(), 65001);
    EXPECT_EQ(spell.Name(), u"en_US");
    spell.LoadDictionary(u"en_US"); // twice: the first one is closed
    EXPECT_TRUE(spell.Opened());
    spell.LoadDictionary(u"xx_NONE"); // missing files change nothing
    EXPECT_TRUE(spell.Opened());
    EXPECT_EQ(spell.Name(), u"en_US");
}

struct SpellCase {
    const char* name;
    const char* text;
    int startPos; // forward 0-based; backward 1-based, -1 = past the end
    int limit;    // -1: the text's length (forward) / 1 (backward uses 1 below)
    bool forward;
    const char* expected;
};

const SpellCase spellCases[] = {
    {"plain misspelling", "This is a tset of spelling", 0, -1, true, "tset"},
    {"correct text", "The cat sat on the mat.", 0, -1, true, ""},
    {"apostrophe inside a word", "don't stop", 0, -1, true, ""},
    {"apostrophe word checked whole", "dno't stop", 0, -1, true, "dno't"},
    {"capitals skipped", "NASA and U.S.A are fine", 0, -1, true, ""},
    {"capitalised word checked", "Nasa is not", 0, -1, true, "Nasa"},
    {"letters before digits", "zzq123 cat", 0, -1, true, "zzq"},
    {"underscore splits", "cat_dgo", 0, -1, true, "dgo"},
    {"word at the end of the text", "the quick brwn", 0, -1, true, "brwn"},
    {"from inside a word", "hello", 2, -1, true, "llo"},
    {"limit ends the scan", "good tset", 0, 4, true, ""},
    {"word cut by the limit is not closed", "good tset", 0, 7, true, ""},
    {"connector at the range edge separates", "'tset", 0, -1, true, "tset"},
    {"backward: rightmost misspelling", "teh cat wrod dog", -1, 1, false, "wrod"},
    {"backward from before a word", "teh cat wrod dog", 8, 1, false, "teh"},
    {"backward cuts the word at the start", "hello", 3, 1, false, "hel"},
    {"backward start after a whole word", "hello", 4, 1, false, ""}, // "hell"
    {"backward limit cuts the first word", "zqx cat", -1, 2, false, "qx"},
    {"backward correct text", "the cat", -1, 1, false, ""},
};

TEST_F(HunSpellTest, FindMisspellingTable)
{
    for (const auto& c : spellCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Next(c.text, c.startPos, c.limit, c.forward), c.expected);
    }
}

// A scan whose limit cuts a word reports it when the part it reads is already longer than any word the
// library accepts (a line of megabytes of letters is checked a row at a time); a shorter cut word is
// not closed.
TEST_F(HunSpellTest, WordCutByTheLimitIsReportedOnceTooLongToAccept)
{
    const String run(2 * LongestCheckedWord, u'a');
    const struct {
        const char* name;
        String text;
        int limit;
        int pos, len; // 0: nothing found
    } cases[] = {
        {"cut past the longest", u"good " + run, 5 + LongestCheckedWord + 1, 6, LongestCheckedWord + 1},
        {"cut at the longest", u"good " + run, 5 + LongestCheckedWord, 0, 0},
        {"ends at the text's end", u"good " + run, 5 + 2 * LongestCheckedWord, 6, 2 * LongestCheckedWord},
        {"capitals", String(2 * LongestCheckedWord, u'A'), LongestCheckedWord + 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool found =
            spell.FindMisspelling(c.text.c_str(), static_cast<int>(c.text.size()), 0, c.limit, true);
        EXPECT_EQ(found, c.len != 0);
        if (found) {
            EXPECT_EQ(spell.MisspellPos(), c.pos);
            EXPECT_EQ(spell.MisspellLen(), c.len);
        }
    }
    // A word the user ignored is still ignored when it is long.
    spell.IgnoreWord(run);
    EXPECT_FALSE(spell.FindMisspelling(run.c_str(), static_cast<int>(run.size()), 0, static_cast<int>(run.size()), true));
}

TEST_F(HunSpellTest, CapitalsCheckedWhenNotIgnored)
{
    spell.IgnoreUpperCase = false;
    EXPECT_EQ(Next("ZZQX is", 0, -1, true), "ZZQX");
    spell.IgnoreUpperCase = true;
    EXPECT_EQ(Next("ZZQX is", 0, -1, true), "");
}

TEST_F(HunSpellTest, IgnoreListIgnoresCase)
{
    spell.IgnoreWord(u"teh");
    EXPECT_EQ(Next("teh Teh wrod", 0, -1, true), "wrod");
    spell.ClearIgnoreList();
    EXPECT_EQ(Next("Teh wrod", 0, -1, true), "Teh");
}

TEST_F(HunSpellTest, Suggestions)
{
    std::vector<String> list;
    spell.Suggest(u"tset", list);
    EXPECT_NE(std::find(list.begin(), list.end(), u"test"), list.end());
    list.clear();
    spell.Suggest(u"test", list); // an accepted word gets none
    EXPECT_TRUE(list.empty());
}

TEST_F(HunSpellTest, UserWordList)
{
    TestFolder folder;
    const auto file = folder.Write("Vesk.dic", "\xEF\xBB\xBF*qxzcomment\r\nqxzword\r\ncolour/color\r\nqa/cat\r\n");
    spell.UserWordFile = file.u16string();
    spell.LoadDictionary(u"en_US");
    EXPECT_EQ(spell.UserWords().size(), 4u);
    EXPECT_EQ(Next("qxzword colours", 0, -1, true), "") << "a listed word and a word with a model's affixes";
    EXPECT_EQ(Next("qxzcomment", 0, -1, true), "qxzcomment") << "a comment line adds nothing";
    EXPECT_EQ(Next("qas", 0, -1, true), "") << "the model's plural";

    EXPECT_TRUE(spell.AddWord(u"zqxnew"));
    EXPECT_EQ(Next("zqxnew", 0, -1, true), "");
    EXPECT_EQ(ReadAll(file), "\xEF\xBB\xBF*qxzcomment\r\nqxzword\r\ncolour/color\r\nqa/cat\r\nzqxnew\r\n");
}

// A word list that cannot be written is reported to the caller; the word still counts in this session
// and later adds say the same.
TEST_F(HunSpellTest, FailedSaveOfTheWordListIsReported)
{
    TestFolder folder;
    spell.UserWordFile = (folder.Path() / "missing-folder" / "Vesk.dic").u16string();
    EXPECT_FALSE(spell.AddWord(u"zqxfirst"));
    EXPECT_TRUE(spell.SaveFailed());
    EXPECT_EQ(Next("zqxfirst", 0, -1, true), "");
    EXPECT_FALSE(spell.AddWord(u"zqxsecond"));
}

// A dictionary whose charset names a code page that cannot convert (UTF-32) still checks words: the
// library reads it byte by byte as ISO-8859-1, and words go to it the same way.
TEST(HunSpellCharset, UnconvertibleCodePageStillChecks)
{
    TestFolder folder;
    folder.Write("Dicts/xx_U32.aff", "SET UTF-32\n");
    folder.Write("Dicts/xx_U32.dic", "2\nhello\ncaf\xE9\n");
    SetDictionaryBaseFolder(folder.Name());
    THunSpell spell;
    spell.LoadDictionary(u"xx_U32");
    SetDictionaryBaseFolder(String());
    ASSERT_TRUE(spell.Opened());
    EXPECT_EQ(spell.CodePage(), 120000);
    const String text = U("hello café wrld");
    ASSERT_TRUE(spell.FindMisspelling(text.c_str(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()), true));
    EXPECT_EQ(spell.MisspellPos(), 12);
    EXPECT_EQ(spell.MisspellLen(), 4);
    std::vector<String> list;
    spell.Suggest(u"cafe", list);
    EXPECT_NE(std::find(list.begin(), list.end(), U("café")), list.end());
}

} // namespace

namespace {

// A dictionary name with a folder part opens nothing, even where its files exist outside Dicts.
TEST(HunSpellNames, NameWithAFolderPartOpensNothing)
{
    TestFolder folder;
    folder.Write("Dicts/xx.aff", "SET UTF-8\n");
    folder.Write("Dicts/xx.dic", "1\nhello\n");
    folder.Write("Other/yy.aff", "SET UTF-8\n");
    folder.Write("Other/yy.dic", "1\nhello\n");
    SetDictionaryBaseFolder(folder.Name());
    for (const char16_t* name : {u"../Other/yy", u"..\\Other\\yy", u"sub/xx"}) {
        THunSpell spell;
        spell.LoadDictionary(name);
        EXPECT_FALSE(spell.Opened()) << StringToUtf8(name);
    }
    THunSpell spell;
    spell.LoadDictionary(u"xx");
    SetDictionaryBaseFolder(String());
    EXPECT_TRUE(spell.Opened()) << "a bare name still opens";
}

} // namespace
