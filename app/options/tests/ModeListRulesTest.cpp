// The mode list's operations on a mode list and a settings file of the test's own: names of new and
// copied modes, renaming (refusals, one write, a failed write), the in-use test, the reset, and the
// default extension's cleaning.
#include "app/options/ModeListRules.h"
#include "app/settings/ModeItems.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "base/FileSystem.h"
#include "base/Numbers.h"

namespace {

// The tests here change a copy of the built-in mode list and then compare two things: what the
// list now holds and what reached the settings file. SetUp refills Items from DefaultModeItems()
// each time, so one test's renames, additions and deletions do not reach the next. HasSection
// opens the file anew on every call, so it answers from what has been written and not from a
// mode's state in memory.
struct ModeListTest : SettingsFixture {
    TModeItems Items;
    void SetUp() override
    {
        SettingsFixture::SetUp();
        Items.Assign(&DefaultModeItems());
    }
    bool HasSection(const String& caption)
    {
        return TMemIniFile(IniPath).SectionExists(TMode::SectionName(caption));
    }
};

TEST_F(ModeListTest, NewModesGetNumberedNamesAndTheirSectionAtOnce)
{
    // The first name is bare and the numbering starts at 1. No mode is deleted between rounds, so
    // each call finds the earlier names taken.
    const char16_t* expected[] = {u"新しい編集モード", u"新しい編集モード1", u"新しい編集モード2"};
    for (const char16_t* name : expected) {
        TModeItem* item = AddNewMode(Items);
        EXPECT_EQ(item->Mode().Caption(), name);
        EXPECT_TRUE(HasSection(name));
        EXPECT_EQ(item->Mode().WordList().Count(), 0);
        EXPECT_EQ(item->Mode().Extensions().Count(), 0);
    }
    // 32 built-in modes plus the three added above.
    EXPECT_EQ(Items.Count(), 35);
    // "html" collides with the built-in "HTML", and the result keeps the case that was asked for.
    EXPECT_EQ(UniqueModeName(Items, u"html"), u"html1") << "names compare without case";
}

TEST_F(ModeListTest, CopiesTakeTheSourcesDefinitionAndExtensions)
{
    TModeItem* html = Items.Find(u"HTML");
    ASSERT_NE(html, nullptr);
    // The source has not been read yet, so copying has to fetch its definition first; a copy of
    // the unread state would have no keywords.
    ASSERT_FALSE(html->Mode().Loaded());
    TModeItem* first = AddModeCopy(Items, *html);
    TModeItem* second = AddModeCopy(Items, *Items.Find(u"HTML"));
    EXPECT_EQ(first->Mode().Caption(), u"HTML1");
    EXPECT_EQ(second->Mode().Caption(), u"HTML2");
    for (TModeItem* copy : {first, second}) {
        EXPECT_GT(copy->Mode().WordList().Count(), 10) << "the built-in keywords";
        EXPECT_EQ(copy->Mode().Delimiters().TagBegin, u"<");
        EXPECT_EQ(copy->Mode().Extensions().CommaText(), html->Mode().Extensions().CommaText());
        EXPECT_TRUE(HasSection(copy->Mode().Caption()));
    }
    // Both copies carry the same extensions as HTML, so the lookup has three candidates.
    EXPECT_EQ(Items.FindByExt(u".htm"), html) << "the source still wins its extensions";
}

TEST_F(ModeListTest, RenameRefusalsAndTheRenameItself)
{
    TMode& perl = Items.Find(u"Perl")->Mode();
    EXPECT_EQ(RenameMode(Items, perl, u"Perl"), TModeRename::Unchanged);
    // Unchanged needs the exact same text. "perl" is another text, and without case it collides
    // with the mode's own name.
    EXPECT_EQ(RenameMode(Items, perl, u"perl"), TModeRename::Duplicate) << "a change of case alone";
    EXPECT_EQ(RenameMode(Items, perl, u"ruby"), TModeRename::Duplicate);
    // In order: empty, a leading blank, a trailing blank, a line break inside, a control
    // character.
    for (const char16_t* bad : {u"", u" Perl5", u"Perl5 ", u"Pe\r\nrl", u"P\x01"})
        EXPECT_EQ(RenameMode(Items, perl, bad), TModeRename::Invalid) << StringToUtf8(bad);
    EXPECT_EQ(perl.Caption(), u"Perl");
    EXPECT_FALSE(HasSection(u"Perl")) << "a refused rename writes nothing";

    // Read first, then saved, so that a full section stands under the old name and the rename has
    // something to move.
    perl.LoadFromIni();
    perl.SaveToIni();
    ASSERT_TRUE(HasSection(u"Perl"));
    EXPECT_EQ(RenameMode(Items, perl, u"Pearl"), TModeRename::Renamed);
    EXPECT_EQ(perl.Caption(), u"Pearl");
    EXPECT_FALSE(HasSection(u"Perl"));
    // A separate mode that knows nothing but the caption, so its words can come only from what the
    // rename wrote under "Pearl".
    TMode reread;
    reread.SetCaption(u"Pearl");
    reread.LoadFromIni();
    EXPECT_EQ(reread.WordList().Count(), perl.WordList().Count());
    EXPECT_GT(reread.WordList().Count(), 0) << "the definition moved under the new name";
    EXPECT_EQ(reread.Delimiters().LineComment1, perl.Delimiters().LineComment1);
}

TEST_F(ModeListTest, RenamingAModeNotYetReadTakesItsBuiltInDefinitionAlong)
{
    TMode& ruby = Items.Find(u"Ruby")->Mode();
    ASSERT_FALSE(ruby.Loaded());
    EXPECT_EQ(RenameMode(Items, ruby, u"MyRuby"), TModeRename::Renamed);
    // Nothing was saved for Ruby before the rename, so words found under the new name show that
    // the rename read the definition and wrote it.
    TMode reread;
    reread.SetCaption(u"MyRuby");
    reread.LoadFromIni();
    EXPECT_GT(reread.WordList().Count(), 0);
}

TEST_F(ModeListTest, AFailedRenameKeepsTheOldNameInTheListAndOnDisk)
{
    TMode& mode = AddNewMode(Items)->Mode();
    // A word that no built-in mode supplies. The mode is marked as loaded before it is saved, so
    // this hand-made definition counts as its current one.
    mode.WordList().Add(std::make_unique<TWord>(u"kept", 2, 0));
    mode.SetLoaded(true);
    mode.SaveToIni();
    const std::string before = IniText();
    // The read-only attribute makes the write fail while the file can still be read for the
    // comparison below.
    ASSERT_EQ(FileSetAttr(IniPath, faReadOnly), 0);
    EXPECT_EQ(RenameMode(Items, mode, u"Renamed"), TModeRename::WriteFailed);
    ASSERT_EQ(FileSetAttr(IniPath, 0), 0);
    EXPECT_EQ(mode.Caption(), u"新しい編集モード");
    EXPECT_EQ(IniText(), before);
    EXPECT_TRUE(HasSection(u"新しい編集モード"));
}

TEST_F(ModeListTest, InUseComparesTheNameExactly)
{
    const std::vector<String> documents = {u"Text", u"Perl"};
    EXPECT_TRUE(IsModeInUse(documents, u"Perl"));
    // Unlike the duplicate check of a rename, case matters here.
    EXPECT_FALSE(IsModeInUse(documents, u"perl"));
    EXPECT_FALSE(IsModeInUse({}, u"Text"));
}

TEST_F(ModeListTest, ResetGivesTheBuiltInModesAndErasesEverySection)
{
    // Four kinds of change for the reset to undo: an added mode, a saved section, a changed order
    // and a deleted mode.
    AddNewMode(Items);
    Items.Find(u"Ruby")->Mode().SaveToIni();
    Items.GetItem(3)->SetIndex(10);
    Items.Delete(0);
    ResetModeList(Items);
    // The loop below indexes 32 entries, so a wrong count has to end the test here.
    ASSERT_EQ(Items.Count(), 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(Items.GetItem(i)->Mode().Caption(), DefaultModeItems().GetItem(i)->Mode().Caption()) << i;
        EXPECT_FALSE(Items.GetItem(i)->Mode().Loaded()) << i;
    }
    EXPECT_FALSE(HasSection(u"新しい編集モード"));
    EXPECT_FALSE(HasSection(u"Ruby"));
}

TEST(DefaultExtension, CleaningAndTypedKeys)
{
    String letters;
    for (int i = 0; i < 60; ++i)
        letters += static_cast<char16_t>(u'a' + i % 26);
    // The forbidden characters go before the cut: "t*x/t" shrinks to the three of "txt", which
    // leaves room for 47 letters up to the limit of 50. Cutting first would leave only 45 letters.
    EXPECT_EQ(CleanDefaultExt(u"t*x/t" + letters), u"txt" + letters.substr(0, 47));
    EXPECT_EQ(CleanDefaultExt(u"a\"b:c<d>e?f\\g|h\ti"), u"abcdefghi");
    for (char16_t c : StringView(u"\"*/:<>?\\|"))
        EXPECT_FALSE(IsDefaultExtKeyAllowed(c)) << char(c);
    // Backspace is a control character, yet it has to pass, or typed text could not be deleted.
    for (char16_t c : {u'a', u'.', u'\b', u'_'})
        EXPECT_TRUE(IsDefaultExtKeyAllowed(c));
}

} // namespace
