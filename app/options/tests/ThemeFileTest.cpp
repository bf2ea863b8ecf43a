// The theme file: export then import through a real file, the reading rules for colours and styles,
// and the names imported themes get.
#include "app/options/ThemeFile.h"
#include "app/settings/Theme.h"
#include "app/settings/ThemeElements.h"
#include "base/GraphicsTypes.h"
#include "base/IniFile.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Checks that themes survive a trip through an ini file on disk and that import copes with odd
// values and section names. Custom() changes a few fields of the default colours; the round-trip
// test writes that block, searches the raw text, then imports it and compares element by element.
// The other tests feed hand-made sections to the import and look at the items it returns. Colours
// are held with red in the low byte, so 0x102030 must appear in the file as #302010. Each test
// builds its own ini and item list, so their order does not matter.
TThemeRec Custom()
{
    TThemeRec block = DefaultThemeColors();
    block.General = {0x102030, 0xF0E0D0, 0, {}};
    block.Comment = {0x008000, clNone, 2, {}};
    block.Keyword8 = {0xFFFFFF, 0x800080, 15, {}};
    block.CaretColor = 0x0000FF;
    block.Selection.ForeColor = clHighlightText; // another system colour: written as its RGB value
    return block;
}

String PathIn(const TestFolder& folder, const char* name) { return (folder.Path() / name).u16string(); }

TEST(ThemeFile, ExportThenImportGivesTheColoursBack)
{
    TestFolder folder;
    const String file = PathIn(folder, "one.vetheme");
    {
        // The writing ini lives only in this scope. The import below opens the file with a new
        // one, so what it sees has really gone through the disk.
        TMemIniFile ini(file);
        ini.Clear();
        WriteThemeSection(ini, u"Windows Classic", Custom());
        ASSERT_TRUE(ini.UpdateFile());
    }
    const std::string text = ReadAll(folder.Path() / "one.vetheme");
    EXPECT_NE(text.find("GeneralForeColor=#302010"), std::string::npos) << "red first, lower-case hex";
    EXPECT_NE(text.find("CommentBackColor=\r\n"), std::string::npos) << "none is written empty";
    EXPECT_NE(text.find("Keyword8Style=15"), std::string::npos);
    EXPECT_LT(text.find("MultiSelectionStyle"), text.find("CaretColor=#ff0000"));
    EXPECT_LT(text.find("ImeCaretColor"), text.find("CurrentLineForeColor"));

    TThemeItems items;
    items.Add()->Theme().SetCaption(u"windows classic");
    TMemIniFile ini(file);
    const std::vector<TThemeItem*> added = ImportThemeFile(ini, items);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Theme().Caption(), u"Windows Classic (1)") << "a taken name, compared without case";
    const TThemeRec& got = added[0]->Theme().Colors();
    const TThemeRec want = Custom();
    for (const ThemeElement& e : ThemeElements) {
        // A Single element is one bare colour; the others carry a style and two colours, which are
        // compared one by one.
        if (e.Single) {
            EXPECT_EQ(ThemeColorAt(got, e), ThemeColorAt(want, e)) << String(e.Name).size();
            continue;
        }
        EXPECT_EQ(ThemeItemAt(got, e).Style, ThemeItemAt(want, e).Style);
        EXPECT_EQ(ThemeItemAt(got, e).BackColor, ThemeItemAt(want, e).BackColor);
        // Compared by address: ThemeItemAt refers into want itself, so this picks out Selection.
        // Its clHighlightText was written as an RGB value and cannot come back equal.
        if (&ThemeItemAt(want, e) != &want.Selection) {
            EXPECT_EQ(ThemeItemAt(got, e).ForeColor, ThemeItemAt(want, e).ForeColor);
        }
    }
    // A system colour other than the three comes back as the RGB value it had.
    EXPECT_EQ(static_cast<uint32_t>(got.Selection.ForeColor) & 0xFF000000u, 0u);
}

TEST(ThemeFile, ReadingKeepsDefaultsForWhatTheFileLacksOrCannotSay)
{
    TestFolder folder;
    folder.Write("two.vetheme",
                 "[First]\r\n"
                 "CommentForeColor=RGB(255, 0, 0)\r\n"
                 "CommentBackColor=#ABC\r\n"
                 "CommentStyle=31\r\n"
                 "StringStyle=-1\r\n"
                 "TagStyle=bold\r\n"
                 "GeneralForeColor=\r\n"
                 "CaretColor=hsl(120, 100%, 50%)\r\n"
                 "ScriptForeColor=nonsense\r\n"
                 "[Second]\r\n");
    TMemIniFile ini(PathIn(folder, "two.vetheme"));
    TThemeItems items;
    const std::vector<TThemeItem*> added = ImportThemeFile(ini, items);
    ASSERT_EQ(added.size(), 2u);
    const TThemeRec defaults = DefaultThemeColors();
    const TThemeRec& first = added[0]->Theme().Colors();
    EXPECT_EQ(first.Comment.ForeColor, 0x0000FF) << "letter case of the form does not matter";
    // Each digit of the short form is doubled: #ABC is #AABBCC, and with red in the low byte that
    // is 0xCCBBAA.
    EXPECT_EQ(first.Comment.BackColor, 0xCCBBAA);
    // 31 is binary 11111; masked with 15 it leaves 1111.
    EXPECT_EQ(first.Comment.Style, 15) << "low four bits";
    EXPECT_EQ(first.String.Style, defaults.String.Style) << "a negative style keeps the default";
    EXPECT_EQ(first.Tag.Style, defaults.Tag.Style);
    EXPECT_EQ(first.General.ForeColor, defaults.General.ForeColor) << "empty keeps the default";
    // Hue 120 at full saturation and half lightness is pure green.
    EXPECT_EQ(first.CaretColor, 0x00FF00);
    EXPECT_EQ(first.Script.ForeColor, 0) << "a colour no reader accepts is black";
    EXPECT_EQ(added[1]->Theme().Caption(), u"Second");
    const TThemeRec& second = added[1]->Theme().Colors();
    // [Second] has no keys at all, yet it still gives a theme, filled with the defaults.
    EXPECT_EQ(second.Hyperlink.Style, defaults.Hyperlink.Style);
    EXPECT_EQ(second.General.BackColor, defaults.General.BackColor);
}

TEST(ThemeFile, ImportedNamesAreMadeUniqueAndSafeForSections)
{
    TestFolder folder;
    folder.Write("names.vetheme", "[Dawn]\r\nX=1\r\n[  Padded  ]\r\n");
    TMemIniFile ini(PathIn(folder, "names.vetheme"));
    TThemeItems items;
    items.Add()->Theme().SetCaption(u"Dawn");
    const std::vector<TThemeItem*> added = ImportThemeFile(ini, items);
    std::vector<String> names;
    for (TThemeItem* item : added)
        names.push_back(item->Theme().Caption());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], u"Dawn (1)");
    for (const String& name : names) {
        EXPECT_EQ(name.find(u']'), String::npos);
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.front(), u' ');
    }
    // Dawn was there first and the import added Dawn (1), so without regard to case the first free
    // number is 2.
    EXPECT_EQ(MakeUniqueThemeName(items, u"DAWN"), u"DAWN (2)");
}

TEST(ThemeFile, SectionNamesAreCleaned)
{
    TMemIniFile ini(u"");
    ini.WriteString(u"bad]name", u"GeneralStyle", u"1");
    ini.WriteString(u"line\nbreak", u"GeneralStyle", u"1");
    std::vector<String> raw;
    const std::vector<String> names = ThemeFileSections(ini, &raw);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], u"badname");
    EXPECT_EQ(names[1], u"line break");
    TThemeItems items;
    const std::vector<TThemeItem*> added = ImportThemeFile(ini, items);
    ASSERT_EQ(added.size(), 2u);
    // The ini holds no section called badname, so a lookup by the cleaned name would find no style
    // to read.
    EXPECT_EQ(added[0]->Theme().Colors().General.Style, 1) << "the colours are read from the raw section";
}

} // namespace
