// Colour themes: the built-in lists, names to indexes, built-in and stored colours, the copies to
// and from the editor options, and the missing configuration library.
#include "SettingsTestSupport.h"

#include "app/common/TextHelpers.h"
#include "app/settings/Theme.h"
#include "app/settings/ThemeElements.h"
#include "editor/view/NotePadOptions.h"

#include <filesystem>

namespace {

// Exercises colour themes from the built-in tables through the settings file to the editor options
// and back. A caption picks both the section to read and the built-in colours used when that
// section is absent, so tests set it before LoadFromIni or SaveToIni. Colours are compared as
// whole blocks through the element table, against either the defaults of a fresh theme or the
// editor's own default block, and these two differ. The fixture gives each test its own settings
// path and collects library messages in Problems.
constexpr int32_t NoColor = 0x1FFFFFFF;

using ThemeTest = SettingsFixture;

// Walks the ThemeElements table instead of comparing memory. A Single element holds one colour,
// while the others are compared by text colour, background and style. The fourth member of an
// item, set with {} where Keyword3 is assigned below, takes no part.
bool SameColors(const TThemeRec& a, const TThemeRec& b)
{
    for (const ThemeElement& e : ThemeElements) {
        if (e.Single ? ThemeColorAt(a, e) != ThemeColorAt(b, e)
                     : (ThemeItemAt(a, e).ForeColor != ThemeItemAt(b, e).ForeColor ||
                        ThemeItemAt(a, e).BackColor != ThemeItemAt(b, e).BackColor ||
                        ThemeItemAt(a, e).Style != ThemeItemAt(b, e).Style))
            return false;
    }
    return true;
}

// Gets the editor's default block by passing default-constructed options through LoadFromOptions.
// The tests use it as the expected result for an unknown name and for an unusable library.
TThemeRec EditorDefaults()
{
    TTheme theme;
    theme.LoadFromOptions(TNotePadOptions{});
    return theme.Colors();
}

TEST_F(ThemeTest, ListsStartWithTheBuiltInNamesAndDefaultColours)
{
    const char16_t* names[] = {u"All Hallow's Eve", u"Amy", u"Blackboard", u"Cobalt", u"Dawn", u"Espresso Libre",
                               u"IDLE", u"iPlastic", u"LAZY", u"Mac Classic", u"Monokai", u"Monokai Dark",
                               u"Pastels on Dark", u"Sixteen", u"Slush & Poppies", u"SpaceCadet", u"Sunburst",
                               u"Twilight", u"Windows Classic", u"Windows Dark", u"Zen", u"Zen Dark", u"Zenburnesque"};
    // ASSERT rather than EXPECT, because the loop below indexes 23 items and must not run on a
    // shorter list.
    ASSERT_EQ(DefaultThemeItems().Count(), 23);
    for (int i = 0; i < 23; ++i) {
        const TTheme& t = DefaultThemeItems().GetItem(i)->Theme();
        EXPECT_EQ(t.Caption(), names[i]);
        EXPECT_TRUE(SameColors(t.Colors(), DefaultThemeColors())) << i << ": colours are read only when loaded";
    }
    // The defaults are not Windows Classic's colours.
    const TThemeRec d = DefaultThemeColors();
    // Negative values stand for system colours, with the index in the low byte: 0xFF00000D & 0xFF
    // is 13. The cast is needed because the literal is unsigned and the field is signed.
    EXPECT_EQ(d.Selection.BackColor, static_cast<int32_t>(0xFF00000D));
    EXPECT_EQ(d.General.ForeColor, static_cast<int32_t>(0xFF000008));
    EXPECT_EQ(d.Keyword1.ForeColor, NoColor);
    EXPECT_EQ(d.ScrollBarFound.BackColor, static_cast<int32_t>(0xFF000005));
    EXPECT_EQ(d.Spell.Style, 8);
    // The copy is made of its own items.
    EXPECT_NE(&DefaultThemeItems().GetItem(0)->Theme(), &ThemeItems().GetItem(0)->Theme());
}

TEST_F(ThemeTest, NamesMapToBuiltInIndexes)
{
    // Indexes count from 1 in list order, so Monokai, the eleventh name, gives 11. Unknown and
    // empty names give 19, the same as Windows Classic, so the result alone cannot tell a caller
    // that a name was missing. Case is ignored but a trailing space is not trimmed.
    const struct {
        const char16_t* Name;
        int Index;
    } cases[] = {{u"Monokai", 11}, {u"MONOKAI", 11}, {u"monokai", 11}, {u"All Hallow's Eve", 1},
                 {u"zenburnesque", 23}, {u"", 19}, {u"My theme", 19}, {u"Monokai ", 19}, {u"Windows Classic", 19}};
    for (const auto& c : cases)
        EXPECT_EQ(ThemeNameToIndex(c.Name), c.Index) << StringToUtf8(c.Name);
}

TEST_F(ThemeTest, BuiltInColoursComeFromTheLibrary)
{
    TTheme t;
    t.SetCaption(u"keep me");
    t.LoadBuiltIn(u"monokai");
    // The blue byte is the high one, as in a Windows COLORREF: 0xF2F8F8 is red F8, green F8, blue
    // F2.
    EXPECT_EQ(t.Colors().General.ForeColor, 0xF2F8F8);
    EXPECT_EQ(t.Colors().General.BackColor, 0x232928);
    EXPECT_EQ(t.Caption(), u"keep me");
    // A name that is not built in gives Windows Classic, which is the editor's default block.
    t.LoadBuiltIn(u"My theme");
    // A fixed colour here, where the defaults hold system colour 0xFF00000D, so falling back to
    // Windows Classic can be told from keeping the defaults.
    EXPECT_EQ(t.Colors().Selection.BackColor, 0xD77800);
    EXPECT_TRUE(SameColors(t.Colors(), EditorDefaults()));
    // An empty name gives the defaults without the library.
    t.LoadBuiltIn(u"");
    EXPECT_TRUE(SameColors(t.Colors(), DefaultThemeColors()));
    EXPECT_TRUE(Problems.empty());
}

TEST_F(ThemeTest, SavedThemeReadsBackWithAllKeys)
{
    TTheme saved;
    saved.SetCaption(u"Mine");
    saved.LoadBuiltIn(u"Cobalt");
    // Changes one full item and one single colour after loading Cobalt, so the read-back must come
    // from the stored keys and not from a built-in table.
    saved.Colors().Keyword3 = {0x123456, static_cast<int32_t>(0xFF000005), 6, {}};
    saved.Colors().ImeCaretColor = 0x00FF00;
    saved.SaveToIni();
    EXPECT_FALSE(IniWriteFailed);

    // Opened after SaveToIni, to look at the stored keys without going through TTheme.
    const TMemIniFile ini(IniPath);
    TStringList keys;
    ini.ReadSection(u"Theme\\Mine", keys);
    // An ordinary element writes three keys and a Single element one. Three ordinary elements
    // therefore fill keys 0 to 8, and the two caret colours follow at 9 and 10.
    ASSERT_EQ(keys.Count(), 206);
    EXPECT_EQ(keys[0], u"GeneralForeColor");
    EXPECT_EQ(keys[8], u"MultiSelectionStyle");
    EXPECT_EQ(keys[9], u"CaretColor");
    EXPECT_EQ(keys[10], u"ImeCaretColor");
    EXPECT_EQ(keys[205], u"InvalidStyle");
    // Colours are stored as signed decimals: 0xFF000005 is -16777216 + 5 = -16777211.
    EXPECT_EQ(ini.ReadString(u"Theme\\Mine", u"Keyword3BackColor", String()), u"-16777211");
    EXPECT_EQ(ini.ReadString(u"Theme\\Mine", u"CaretColorx", u"absent"), u"absent");
    // This is NoColor, 0x1FFFFFFF in decimal. An unset colour is written out like any other.
    EXPECT_EQ(ini.ReadString(u"Theme\\Mine", u"CaretColor", String()), u"536870911");

    TTheme loaded;
    loaded.SetCaption(u"mine"); // sections are found without case
    loaded.LoadFromIni();
    EXPECT_TRUE(SameColors(loaded.Colors(), saved.Colors()));
}

TEST_F(ThemeTest, MissingKeysKeepTheColoursTheThemeHad)
{
    // Covers the accepted number forms: decimal, $ hex and 0x hex. Style 17 is 10001 in binary,
    // and its low four bits leave 1.
    WriteIni("[Theme\\Mine]\nGeneralForeColor=255\nBracketStyle=17\nCommentForeColor=$FF00\n"
             "StringForeColor=0x0000FF\nTagForeColor=blue\n");
    TTheme t;
    t.SetCaption(u"Mine");
    // "Mine" is not a built-in name, so a fallback by name would give Windows Classic. Starting
    // from Twilight shows that missing keys keep the theme's present colours instead.
    t.LoadBuiltIn(u"Twilight");
    const TThemeRec before = t.Colors();
    t.LoadFromIni();
    EXPECT_EQ(t.Colors().General.ForeColor, 255);
    EXPECT_EQ(t.Colors().General.BackColor, before.General.BackColor);
    EXPECT_EQ(t.Colors().Bracket.Style, 1) << "only the low four bits of a style count";
    EXPECT_EQ(t.Colors().Comment.ForeColor, 0xFF00);
    EXPECT_EQ(t.Colors().String.ForeColor, 0xFF);
    EXPECT_EQ(t.Colors().Tag.ForeColor, before.Tag.ForeColor) << "a value that is no number keeps the colour";
    EXPECT_EQ(t.Colors().Keyword1.ForeColor, before.Keyword1.ForeColor);
    // Without a section the built-in colours of the name are read, every time.
    TTheme builtIn;
    // The file exists but has no section for Zen, so the caption selects the built-in table.
    builtIn.SetCaption(u"Zen");
    builtIn.LoadFromIni();
    EXPECT_EQ(builtIn.Colors().General.ForeColor, 0x261414);
}

TEST_F(ThemeTest, AFailedWriteIsRememberedAndTheNextGoodWriteClearsIt)
{
    TTheme t;
    t.SetCaption(u"Mine");
    t.SaveToIni();
    const std::string written = IniText();
    ASSERT_NE(written.find("[Theme\\Mine]"), std::string::npos);

    // A file that cannot be written sets the state; the next write still tries.
    SetSettingsFilePath((Folder.Path() / "no-such-folder" / "Vesk.ini").u16string());
    // The parent folder does not exist, so the write fails. The earlier file must keep its exact
    // text.
    t.SaveToIni();
    EXPECT_TRUE(IniWriteFailed);
    EXPECT_EQ(IniText(), written);

    IniWriteFailed = false;
    SetSettingsFilePath(IniPath);
    t.EraseFromIni();
    EXPECT_EQ(IniText().find("[Theme\\Mine]"), std::string::npos);
    EXPECT_FALSE(IniWriteFailed);

    // Without a settings path nothing is read either.
    SetSettingsFilePath(String());
    TTheme untouched;
    untouched.SetCaption(u"Monokai");
    // Monokai is a built-in name, yet its colours are not loaded: an empty path ends the read
    // before the fallback by name, and the theme keeps its initial defaults.
    untouched.LoadFromIni();
    EXPECT_TRUE(SameColors(untouched.Colors(), DefaultThemeColors()));
}

TEST_F(ThemeTest, OptionsTakeAndGiveTheWholeBlockOnly)
{
    TTheme t;
    t.SetCaption(u"Mine");
    t.LoadBuiltIn(u"Dawn");
    TNotePadOptions options{};
    // Set before SaveToOptions, so that a copy running past the colour block would show.
    options.TabColumns = 8;
    t.SaveToOptions(options);
    EXPECT_EQ(options.General.ForeColor, t.Colors().General.ForeColor);
    EXPECT_EQ(options.Invalid.BackColor, t.Colors().Invalid.BackColor);
    EXPECT_EQ(options.ImeCaretColor, t.Colors().ImeCaretColor);
    EXPECT_EQ(options.TabColumns, 8);
    EXPECT_EQ(options.QuoteCharacter, u"> ") << "the fields after the block are not touched";

    options.Marker8.BackColor = 0x010203;
    TTheme back;
    back.LoadFromOptions(options);
    EXPECT_EQ(back.Colors().Marker8.BackColor, 0x010203);
    // Options carry no theme name, so the caption stays empty.
    EXPECT_EQ(back.Caption(), u"");
}

TEST_F(ThemeTest, CollectionFindsCopiesAndEnumerates)
{
    TThemeItems items;
    items.Add()->Theme().SetCaption(u"");
    TThemeItem* dark = items.Add();
    dark->Theme().SetCaption(u"Dark");
    dark->Theme().LoadBuiltIn(u"Amy");
    EXPECT_EQ(items.Find(u"DARK"), dark);
    // The first item does have an empty caption, so this is a rule of Find and not merely a failed
    // search.
    EXPECT_EQ(items.Find(u""), nullptr) << "an empty caption is never found";
    EXPECT_EQ(items.IndexOf(dark), 1);
    TThemeItem stranger;
    // A fresh item looks just like the first one, with no caption and default colours, so IndexOf
    // must go by identity and not by content.
    EXPECT_EQ(items.IndexOf(&stranger), -1);

    TThemeItems copy;
    copy.Assign(items);
    ASSERT_EQ(copy.Count(), 2);
    // Assign makes new items with equal content, so the copy does not share the source's items.
    EXPECT_NE(copy.GetItem(1), dark);
    EXPECT_EQ(copy.GetItem(1)->Theme().Caption(), u"Dark");
    EXPECT_TRUE(SameColors(copy.GetItem(1)->Theme().Colors(), dark->Theme().Colors()));

    auto e = items.GetEnumerator();
    int seen = 0;
    // The enumerator starts before the first item, so MoveNext comes before each GetCurrent. Once
    // past the end it goes on returning false.
    while (e->MoveNext())
        EXPECT_EQ(e->GetCurrent(), items.GetItem(seen++));
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(e->MoveNext());
    EXPECT_EQ(dark->DisplayName(), u"Dark");
    // 32 lower-case hex digits of the MD5 of "DARK".
    EXPECT_EQ(dark->Theme().IDString(), u"Themes" + GetMD5IdString(u"DARK"));
    EXPECT_EQ(GetMD5IdString(u""), u"d41d8cd98f00b204e9800998ecf8427e");
}

// A missing or foreign library: the fallback colours, one message, and no call through a null export.
TEST_F(ThemeTest, MissingLibraryGivesWindowsClassicAndOneMessage)
{
    SetConfigLibraryFolder(Folder.Name());
    TTheme t;
    t.LoadBuiltIn(u"Monokai");
    EXPECT_TRUE(SameColors(t.Colors(), EditorDefaults()));
    // A second failing load, to show that the message is not repeated.
    t.LoadBuiltIn(u"Cobalt");
    ASSERT_EQ(Problems.size(), 1u) << "told once per run";
    EXPECT_NE(Problems[0].find(ConfigLibraryFileName), String::npos) << "the message names the file";

    // A library of that name that is not ours: its exports do not bind.
    ResetConfigLibraryProblemReported();
    // Copied under the expected file name, so the file is found and the failure lies in its
    // exports. copy_file fails if the target exists, so the scratch folder must not hold one yet.
    std::filesystem::copy_file(std::filesystem::path(ProgramFolder()) / ForeignLibrary(),
                               Folder.Path() / std::filesystem::path(ConfigLibraryFileName));
    t.LoadBuiltIn(u"");
    t.LoadBuiltIn(u"Monokai");
    EXPECT_TRUE(SameColors(t.Colors(), EditorDefaults()));
    // One message from before the reset and one after it: a foreign library is reported just as a
    // missing one is.
    EXPECT_EQ(Problems.size(), 2u);
}

} // namespace
