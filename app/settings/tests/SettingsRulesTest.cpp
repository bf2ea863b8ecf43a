// The rules of the settings file's parts: option-record defaults, histories, escapes, recent and pinned
// files, placements, the item lists and the option block's special keys.
#include "SettingsFileSupport.h"

#include "app/settings/SettingsFileAccess.h"
#include "app/common/CompressedValue.h"
#include "base/Numbers.h"

#include <climits>

namespace {

using SettingsRulesTest = SettingsFileFixture;

// Reads group from a file holding text.
void ReadFromText(SettingsFileFixture& f, TestSettings& s, const char* text, TSettingsGroup group = sgAll)
{
    // WriteIni replaces the whole file, so nothing from an earlier case in the same test remains.
    // The empty path passed to ReadSettings then selects that same settings file.
    f.WriteIni(text);
    ReadSettings(s, group, String(), f.Env);
}

// Needs no fixture, since these defaults are set in memory without any file. Fields get values
// other than their defaults first, so that a SetDefault that left one alone would be noticed.
TEST(OptionRecordsTest, DefaultsAndSharedLists)
{
    TOptions o;
    o.WrapMode = 2;
    o.SpellDictName = u"de_DE";
    TStringList fonts;
    o.FallbackFonts = &fonts;
    // The first flag decides ColorFontEnabled, the second LigaturesEnabled. With false and true
    // colour fonts are off and ligatures on; the call further down swaps both flags and expects
    // the opposite pair.
    TOptions::SetDefault(o, false, true);
    EXPECT_EQ(o.WrapMode, 0);
    EXPECT_EQ(o.SpellDictName, u"en_US");
    EXPECT_EQ(o.FallbackFonts, nullptr) << "the caller sets the two lists";
    EXPECT_EQ(o.TextAntiAliasMode, 0);
    EXPECT_EQ(o.PixelGeometry, 1);
    EXPECT_EQ(o.DefaultEncoding, 9);
    EXPECT_FLOAT_EQ(o.Gamma, 1.8f);
    EXPECT_EQ(o.ActiveTabColor, 0xFF8000);
    EXPECT_EQ(o.SpellOptions, 0x87);
    const bool* tenFlags = &o.FindList; // FindList .. HideWordCount lie together
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(tenFlags[i]) << i;
    EXPECT_FALSE(o.AltTabFix);
    EXPECT_TRUE(o.WheelFont);
    EXPECT_FALSE(o.ColorFontEnabled) << "before Windows 8.1";
    EXPECT_TRUE(o.LigaturesEnabled) << "with DirectWrite";
    // SetDefault resets the record it is given and also returns it: the result is checked for
    // ligatures here, and o itself for colour fonts on the next line.
    EXPECT_FALSE(TOptions::SetDefault(o, true, false).LigaturesEnabled);
    EXPECT_TRUE(o.ColorFontEnabled);

    THTMLOptions h;
    h.IndentSpaces = 8;
    THTMLOptions::SetDefault(h);
    EXPECT_EQ(h.IndentSpaces, 2);
    EXPECT_EQ(h.IndentBlockLevelTags, -1);
    EXPECT_EQ(h.MarkupDocType, 2);
    EXPECT_TRUE(h.DiscardEmptyParaTags);
    TSQLOptions q;
    q.LineBreakByte = 1;
    EXPECT_EQ(TSQLOptions::SetDefault(q).LineBreakByte, 80);
    EXPECT_EQ(q.LineBreakColumn, 16);

    // A dialog's copy of the record edits the main form's lists.
    TProgramSettings s;
    // Copying the record copies the pointers to the lists, not the lists. An entry added through
    // copy therefore lands in s.FallbackFonts, whose count goes from 0 to 1.
    TOptions copy = s.Options;
    copy.FallbackFonts->Add(u"Segoe UI Emoji|U+1F300-1F6FF");
    EXPECT_EQ(s.FallbackFonts.Count(), 1);
    // The bar parts a font name from its character range, as in the entry above: "Segoe UI Emoji"
    // is the name and "U+1F300-1F6FF" the value. With the usual equals sign the entry would have
    // no name.
    EXPECT_EQ(s.FallbackFonts.NameValueSeparator(), u'|');
    // Sixteen slots, ColorA to ColorP, exist from the start and are all white.
    EXPECT_EQ(s.CustomColors.CommaText(),
              u"ColorA=FFFFFF,ColorB=FFFFFF,ColorC=FFFFFF,ColorD=FFFFFF,ColorE=FFFFFF,ColorF=FFFFFF,ColorG=FFFFFF,"
              u"ColorH=FFFFFF,ColorI=FFFFFF,ColorJ=FFFFFF,ColorK=FFFFFF,ColorL=FFFFFF,ColorM=FFFFFF,ColorN=FFFFFF,"
              u"ColorO=FFFFFF,ColorP=FFFFFF");
}

// Checks that SetProgramDefaults resets the records and the lists together. TOptions::SetDefault
// on its own leaves the two list pointers null, so the order matters: reset the record first, then
// attach the lists again.
TEST(OptionRecordsTest, ProgramDefaultsKeepTheListsAttached)
{
    TProgramSettings s;
    s.Options.LineMargin = 5;
    s.FallbackFonts.Add(u"old");
    s.HTMLOptions.WrapMargin = 1;
    s.SQLOptions.Capitalization = 4;
    s.NotePadOptions.TabColumns = 9;
    // The two flags have the same order as in TOptions::SetDefault: colour fonts on, ligatures
    // off. The last two arguments go unchanged into EditorFontName and DefaultFontHeight.
    SetProgramDefaults(s, true, false, u"BIZ UDゴシック", -13);
    EXPECT_EQ(s.Options.LineMargin, 80);
    EXPECT_EQ(s.Options.FallbackFonts, &s.FallbackFonts) << "SetDefault clears the references; they are set again";
    EXPECT_EQ(s.Options.FontFeatures, &s.FontFeatures);
    // The old entry is gone; Japanese faces stand in for glyphs a Latin font lacks.
    EXPECT_EQ(s.FallbackFonts.Text(), u"BIZ UDGothic\r\nYu Gothic\r\nIPAGothic\r\n");
    EXPECT_TRUE(s.Options.ColorFontEnabled);
    EXPECT_FALSE(s.Options.LigaturesEnabled);
    EXPECT_EQ(s.HTMLOptions.WrapMargin, 80);
    EXPECT_EQ(s.SQLOptions.Capitalization, 0);
    EXPECT_EQ(s.NotePadOptions.TabColumns, 4);
    EXPECT_EQ(s.EditorFontName, u"BIZ UDゴシック");
    EXPECT_EQ(s.DefaultFontHeight, -13);
}

// Writes more entries than there are slots, looks at the raw text in the file, then reads it back.
// The later parts feed hand-written files to the reader to pin down the decoding and the move from
// the old key names.
TEST_F(SettingsRulesTest, HistoriesKeep32SlotsEscapedAndTheOldFormatIsRead)
{
    TestSettings s;
    // Forty entries against 32 slots: f0 goes to Find0 and f31 to Find31, while f32 to f39 are
    // dropped. The key "Find" without a number holds the current search text.
    for (int i = 0; i < 40; ++i)
        s.Search.FindList.Add(String(u"f").append(IntToStr(i)));
    // A backslash is doubled and a line feed becomes a backslash and an n, so this four-character
    // text takes six characters in the file. Without the doubling, a typed backslash followed by n
    // would read back as a line break.
    s.Search.FindText = u"a\\b\n";
    s.Macro.MacroList.Add(u"line1\r\nline2");
    WriteSettings(s, sgAll, Env);
    const TMemIniFile ini(IniPath);
    EXPECT_EQ(ini.ReadString(u"Search", u"Find", String()), u"a\\\\b\\n");
    EXPECT_EQ(ini.ReadString(u"Search", u"Find31", String()), u"f31");
    EXPECT_FALSE(ini.ValueExists(u"Search", u"Find32"));
    EXPECT_TRUE(ini.ValueExists(u"Search", u"Replace31")) << "every slot is written, empty ones too";
    EXPECT_EQ(ini.ReadString(u"Macros", u"MacroList0", String()), u"line1\\r\\nline2");

    TestSettings back;
    ReadSettings(back, sgAll, String(), Env);
    EXPECT_EQ(back.Search.FindList.Count(), 32);
    EXPECT_EQ(back.Search.FindText, u"a\\b\n");
    EXPECT_EQ(back.Macro.MacroList[0], u"line1\r\nline2");

    // Stored text beside what it must decode to. Besides the doubled backslash, \n and \r, two odd
    // inputs are covered: an unknown pair such as \t vanishes whole, giving "xy", and a lone
    // backslash at the end is dropped.
    struct Case {
        const char* Stored;
        const char16_t* Read;
    } escapes[] = {{"a\\\\b\\n", u"a\\b\n"}, {"x\\ty", u"xy"}, {"\\r\\n", u"\r\n"}, {"end\\", u"end"}};
    for (const Case& c : escapes) {
        TestSettings e;
        ReadFromText(*this, e, (std::string("[Search]\r\nFind=") + c.Stored + "\r\n").c_str());
        EXPECT_EQ(e.Search.FindText, c.Read) << c.Stored;
    }

    // The old keys are read while "Find" is absent; a write adds the new ones beside them.
    TestSettings old;
    // FindList1 is empty and is skipped, so the list closes up to "one", "two" instead of holding
    // a blank between them.
    ReadFromText(*this, old, "[Search]\r\nFindText=old\\n\r\nFindList0=one\r\nFindList1=\r\nFindList2=two\r\n"
                             "ReplaceText=r\r\nReplaceList0=r0\r\n");
    EXPECT_EQ(old.Search.FindText, u"old\\n") << "the old format is not escaped";
    ASSERT_EQ(old.Search.FindList.Count(), 2);
    EXPECT_EQ(old.Search.FindList[1], u"two");
    EXPECT_EQ(old.Search.ReplaceList[0], u"r0");
    // The text has a real backslash followed by n, taken literally from the old key. Writing it
    // under the new key doubles the backslash, while the old key keeps its own unescaped form.
    WriteSettings(old, sgAll, Env);
    const TMemIniFile both(IniPath);
    EXPECT_EQ(both.ReadString(u"Search", u"FindText", String()), u"old\\n");
    EXPECT_EQ(both.ReadString(u"Search", u"Find", String()), u"old\\\\n");
    {
        // Makes the old and new keys disagree. Reading "one" afterwards proves the value came from
        // Find0, because FindList0 now says "ignored".
        TMemIniFile edit(IniPath);
        edit.WriteString(u"Search", u"FindList0", u"ignored");
        ASSERT_TRUE(edit.UpdateFile());
    }
    TestSettings now;
    ReadSettings(now, sgAll, String(), Env);
    EXPECT_EQ(now.Search.FindList[0], u"one") << "once Find exists the old keys are ignored";
}

// Searching for a selected document puts the whole selection into the search text and its history.
// The file must not carry it: a 100 MB document written twice made every start take seconds.
TEST_F(SettingsRulesTest, SearchTextsTooLongForADialogAreNotWritten)
{
    // The two sides of the limit: 32767 characters are still stored, 32768 are not.
    const String longest(32767, u'x'), tooLong(32768, u'y');
    struct Case {
        const String* Text;
        bool Written;
    } cases[] = {{&longest, true}, {&tooLong, false}};
    for (const Case& c : cases) {
        // Both cases use the same file, so the second write meets the long texts of the first. A
        // dropped text must therefore also clear the value stored earlier; merely skipping its key
        // would bring the old text back.
        TestSettings s;
        s.Search.FindText = *c.Text;
        s.Search.ReplaceText = *c.Text;
        s.Search.FindList.Add(u"before");
        s.Search.FindList.Add(*c.Text);
        s.Search.FindList.Add(u"after");
        s.Macro.MacroList.Add(*c.Text);
        WriteSettings(s, sgAll, Env);

        TestSettings back;
        ReadSettings(back, sgAll, String(), Env);
        const String expected = c.Written ? *c.Text : String();
        EXPECT_EQ(back.Search.FindText, expected) << c.Text->size();
        EXPECT_EQ(back.Search.ReplaceText, expected) << c.Text->size();
        // With the long entry dropped, "after" moves up from index 2 to index 1.
        const String middle = c.Written ? *c.Text : u"after";
        ASSERT_EQ(back.Search.FindList.Count(), c.Written ? 3 : 2) << c.Text->size();
        EXPECT_EQ(back.Search.FindList[0], u"before");
        EXPECT_EQ(back.Search.FindList[1], middle) << "a dropped entry leaves no gap";
        EXPECT_EQ(back.Macro.MacroList.Count(), c.Written ? 1 : 0) << c.Text->size();
        // In the stored case the text appears four times: search text, replace text, one history
        // entry and one macro entry. That is 4 x 32767 = 131068 bytes, so the bound leaves room
        // for the other keys.
        EXPECT_LT(IniText().size(), 400000u) << c.Text->size();
    }
}

// A relative folder is joined to the program's folder, and the empty slot adds nothing. The test
// creates no "docs" folder, so the entry does not depend on the folder being there.
TEST_F(SettingsRulesTest, FoldersOfTheHistoryAreReadAsFullPaths)
{
    TestSettings s;
    ReadFromText(*this, s, "[Search]\r\nFindDirList0=docs\r\nFindDirList1=\r\n");
    ASSERT_EQ(s.Search.FindDirList.Count(), 1);
    EXPECT_EQ(s.Search.FindDirList[0], (Folder.Path() / "docs").u16string());
}

// The first half reads files with various counts into lists that already hold entries; the second
// writes lists that are longer than their limits. Pinned files are limited to 256 in both
// directions, recent files by MaxRecentFile.
TEST_F(SettingsRulesTest, RecentAndPinnedFiles)
{
    struct Case {
        const char* Name;
        int Stored;  // pinned entries in the file (-1: no Count)
        int Before;  // pinned entries in memory
        int After;
    } cases[] = {{"no Count keeps the list", -1, 3, 3}, {"Count=0 empties it", 0, 3, 0},
                 {"300 are cut to 256", 300, 0, 256}, {"a few", 5, 1, 5}};
    for (const Case& c : cases) {
        // Opening the file loads what the previous case wrote, so it is cleared first. Otherwise a
        // Count left behind would spoil the case that needs none.
        TMemIniFile ini(IniPath);
        ini.Clear();
        if (c.Stored >= 0)
            ini.WriteInteger(u"PinnedFile", u"Count", c.Stored);
        // The -1 that stands for a missing Count must not be used as a number of entries, so it is
        // raised to 0 here.
        for (int i = 0; i < std::max(c.Stored, 0); ++i) {
            const String number = IntToStr(i);
            ini.WriteString(u"PinnedFile", String(u"FileList") + number, String(u"p") + number);
        }
        ASSERT_TRUE(ini.UpdateFile());
        TestSettings s;
        // These entries show whether reading replaces or appends. In the last case one old entry
        // and five stored ones must give five, not six.
        for (int i = 0; i < c.Before; ++i)
            s.PinnedFileList.Add(u"old");
        ReadSettings(s, sgAll, String(), Env);
        EXPECT_EQ(s.PinnedFileList.Count(), c.After) << c.Name;
    }

    TestSettings s;
    for (int i = 0; i < 300; ++i)
        s.PinnedFileList.Add(u"pin" + IntToStr(i));
    for (int i = 0; i < 5; ++i)
        s.RecentFileList.Add(u"recent" + IntToStr(i));
    // Five recent files against three slots: FileList0 to FileList2 are written and the other two
    // are left out.
    s.Options.MaxRecentFile = 3;
    WriteIni("[PinnedFile]\r\nCount=1\r\nFileList0=x\r\nStale=1\r\n");
    WriteSettings(s, sgAll, Env);
    const TMemIniFile ini(IniPath);
    EXPECT_EQ(ini.ReadInteger(u"PinnedFile", u"Count", 0), 256);
    EXPECT_EQ(ini.ReadString(u"PinnedFile", u"FileList255", String()), u"pin255");
    EXPECT_FALSE(ini.ValueExists(u"PinnedFile", u"FileList256"));
    EXPECT_FALSE(ini.ValueExists(u"PinnedFile", u"Stale")) << "the section is erased first";
    EXPECT_EQ(ini.ReadString(u"History", u"FileList2", String()), u"recent2");
    EXPECT_FALSE(ini.ValueExists(u"History", u"FileList3")) << "MaxRecentFile slots";
}

// Checks values that depend on the environment as well as on the file: the monitor count and the
// dialog font come from Env here when the file has no say. Window placements are checked for their
// key order and for what a missing key reads as.
TEST_F(SettingsRulesTest, FontListDialogFontMonitorsAndPlacements)
{
    TestSettings s;
    s.FontList.AddObject(u"Consolas", -15);
    s.FontList.AddObject(u"ＭＳ ゴシック", -12);
    Env.Monitors = 2;
    WriteIni("[MainForm]\r\nMonitorCount=1\r\n");
    WriteSettings(s, sgAll, Env);
    const TMemIniFile ini(IniPath);
    EXPECT_EQ(ini.ReadInteger(u"MainForm", u"MonitorCount", 0), 2) << "the monitors at the time of writing";
    EXPECT_FALSE(ini.ValueExists(u"MainForm", u"FontName"));
    EXPECT_EQ(ini.ReadInteger(u"View", u"FontHeight1", 0), -12);
    // The "?" default tells a slot written empty from a slot that was not written. Getting an
    // empty string back proves that FontName15 exists although the list has two fonts.
    EXPECT_EQ(ini.ReadString(u"View", u"FontName15", u"?"), u"");
    EXPECT_EQ(ini.ReadInteger(u"View", u"DefaultFontHeight", 0), -13);
    // Placements: the extended pair is written height first; the completion popup keeps only its size.
    TStringList keys;
    ini.ReadSection(u"FindForm", keys);
    // The extended pair is written in the reverse of its order in memory: TDialogExtended{144, 0}
    // further down puts the pixels per inch before the height.
    EXPECT_EQ(keys.CommaText(), u"Left,Top,Width,Height,PixelsPerInch,ExtendedHeight,ExtendedPixelsPerInch");
    ini.ReadSection(u"CompletionForm", keys);
    EXPECT_EQ(keys.CommaText(), u"Width,Height,PixelsPerInch");

    TestSettings back;
    // A position set beforehand must not survive: the section read below has no Left, and the
    // result is INT_MAX rather than 5.
    back.Placements.CompletionFormPos.Left = 5;
    Env.IconFont = u"Yu Gothic UI";
    Env.IconFontSize = 9;
    // FontName1 is empty and is skipped, so B becomes the second entry. Its height is looked up
    // under its own slot, 2, and since FontHeight2 is missing it reads as 0.
    ReadFromText(*this, back, "[View]\r\nFontName0=A\r\nFontHeight0=-20\r\nFontName1=\r\nFontName2=B\r\n"
                              "[QueryForm]\r\nLeft=10\r\nWidth=300\r\nExtendedPixelsPerInch=144\r\n"
                              "[CompletionForm]\r\nWidth=200\r\n");
    ASSERT_EQ(back.FontList.Count(), 2);
    EXPECT_EQ(back.FontList.Objects(0), -20);
    EXPECT_EQ(back.FontList[1], u"B");
    EXPECT_EQ(back.FontList.Objects(1), 0);
    EXPECT_EQ(back.DialogFontName, u"Yu Gothic UI") << "no FontName: the icon-title font";
    // This file has no MonitorCount, so the 2 comes from Env.
    EXPECT_EQ(back.MonitorCount, 2);
    const TDialogPos query{10, INT_MAX, 300, 0, 96};
    EXPECT_EQ(back.Placements.QueryFormPos, query);
    EXPECT_EQ(back.Placements.QueryFormExtended, (TDialogExtended{144, 0}));
    EXPECT_EQ(back.Placements.CompletionFormPos.Left, INT_MAX);
    EXPECT_EQ(back.Placements.CompletionFormPos.Width, 200);

    TestSettings named;
    ReadFromText(*this, named, "[MainForm]\r\nFontName=Meiryo UI\r\nFontSize=10\r\n");
    EXPECT_EQ(named.DialogFontName, u"Meiryo UI");
    EXPECT_EQ(named.DialogFontSize, 10);
}

// A missing Count and a Count of 0 differ: the first keeps the built-in list, the second empties
// it. Captions are compared without regard to case, and the first item with a given caption wins.
TEST_F(SettingsRulesTest, ModeAndThemeLists)
{
    struct Case {
        const char* Name;
        const char* Text;
        int Modes;
    } cases[] = {
        {"no Count: the built-ins stay", "[Modes]\r\nOther=1\r\n", 32},
        {"Count=0 empties the list", "[Modes]\r\nCount=0\r\n", 0},
        {"a second caption differing in case is skipped",
         "[Modes]\r\nCount=2\r\n[Modes\\Mode0]\r\nCaption=Notes\r\n[Modes\\Mode1]\r\nCaption=NOTES\r\n", 1},
        {"empty captions never match",
         "[Modes]\r\nCount=2\r\n[Modes\\Mode0]\r\nExtensions=a\r\n[Modes\\Mode1]\r\nExtensions=b\r\n", 2},
    };
    for (const Case& c : cases) {
        TestSettings s;
        ReadFromText(*this, s, c.Text, sgModes);
        EXPECT_EQ(s.ModeList.Count(), c.Modes) << c.Name;
    }

    TestSettings s;
    ReadFromText(*this, s,
                 "[Modes]\r\nCount=2\r\n[Modes\\Mode0]\r\nCaption=Text\r\nExtensions=\"a b\",log\r\n"
                 "[Modes\\Mode1]\r\nCaption=Notes\r\n",
                 sgModes);
    ASSERT_EQ(s.ModeList.Count(), 2);
    const TMode& text = s.ModeList.GetItem(0)->Mode();
    // The file stores no default extension here. "txt" is found through the caption "Text", which
    // a built-in mode also has; "Notes" matches none and gets an empty one.
    EXPECT_EQ(text.DefaultExt(), u"txt") << "the built-in mode's default extension";
    EXPECT_EQ(text.Extensions().Count(), 2);
    EXPECT_EQ(text.Extensions()[0], u"a b");
    // Reading the list does not mark a mode as loaded.
    EXPECT_FALSE(text.Loaded());
    EXPECT_EQ(s.ModeList.GetItem(1)->Mode().DefaultExt(), u"");

    // Five modes written over ten: the item sections 5 to 9 go, the definitions stay.
    std::string ten = "[Modes]\r\nCount=10\r\n";
    for (int i = 0; i < 10; ++i)
        ten += "[Modes\\Mode" + std::to_string(i) + "]\r\nCaption=M" + std::to_string(i) + "\r\n";
    // A definition section starts with "Mode\", an item section with "Modes\Mode" and a number.
    // Clearing out surplus items must not match this name, or a mode's own settings would be lost.
    ten += "[Mode\\M1]\r\nKeep=1\r\n";
    WriteIni(ten.c_str());
    s.ModeList.Clear();
    for (int i = 0; i < 5; ++i)
        s.ModeList.Add()->Mode().SetCaption(u"N" + IntToStr(i));
    WriteSettings(s, sgModes, Env);
    const TMemIniFile ini(IniPath);
    EXPECT_EQ(ini.ReadInteger(u"Modes", u"Count", 0), 5);
    // Slot 4 held M4 and is overwritten, slot 5 is the first surplus one and slot 9 the last, so
    // both ends of the removed range are checked.
    EXPECT_EQ(ini.ReadString(u"Modes\\Mode4", u"Caption", String()), u"N4");
    EXPECT_FALSE(ini.SectionExists(u"Modes\\Mode5"));
    EXPECT_FALSE(ini.SectionExists(u"Modes\\Mode9"));
    EXPECT_TRUE(ini.SectionExists(u"Mode\\M1"));

    // Themes: read inside the option block, with the theme in use.
    TestSettings t;
    ReadFromText(*this, t,
                 "[Themes]\r\nThemeName=Mine\r\nCount=3\r\n[Themes\\Theme0]\r\nCaption=Mine\r\n"
                 "[Themes\\Theme1]\r\nCaption=MINE\r\n[Themes\\Theme2]\r\nCaption=Zen\r\n",
                 sgOptions);
    EXPECT_EQ(t.ThemeName, u"Mine");
    ASSERT_EQ(t.ThemeList.Count(), 2);
    // The skipped "MINE" leaves no hole: Theme2 of the file is item 1 in memory.
    EXPECT_EQ(t.ThemeList.GetItem(1)->Theme().Caption(), u"Zen");
    TestSettings untouched;
    // Naming a theme without giving a Count selects it but leaves the 23 themes of the list in
    // place.
    ReadFromText(*this, untouched, "[Themes]\r\nThemeName=Zen\r\n", sgOptions);
    EXPECT_EQ(untouched.ThemeList.Count(), 23);
}

TEST_F(SettingsRulesTest, AThemeSectionHolds206Keys)
{
    TTheme theme;
    // The caption becomes part of the section name, Theme\Mine, so it has to be set before the
    // theme is saved.
    theme.SetCaption(u"Mine");
    theme.SaveToIni();
    const TMemIniFile ini(IniPath);
    TStringList keys;
    ini.ReadSection(u"Theme\\Mine", keys);
    EXPECT_EQ(keys.Count(), 206); // 68 elements of three keys and two single colours
}

// Five stored entries take four different paths: Here.js loads, HERE.js is its duplicate,
// Missing.js stays as an item, Far.js loads from its full path, and Gone.js goes to KeptMacros
// because its drive is not ready. The write must then put both lists back into one numbered
// sequence.
TEST_F(SettingsRulesTest, MacrosAndTheirSettings)
{
    Folder.Write("Macros/Here.js", "");
    const String other = PathOf("other/Far.js");
    Folder.Write("other/Far.js", "");
    const String unready = PathOf("offline/Gone.js");
    Env.UnreadyDrives.push_back(PathOf("offline"));
    TestSettings s;
    ReadFromText(*this, s,
                 ("[Macros]\r\nCount=5\r\nCaretMovedDelay=250\r\n[Macros\\Macro0]\r\nFileName=Macros/Here.js\r\n"
                  "Visible=0\r\nEvents=64\r\n[Macros\\Macro1]\r\nFileName=Macros/HERE.js\r\n"
                  "[Macros\\Macro2]\r\nFileName=Macros/Missing.js\r\n[Macros\\Macro3]\r\nFileName=" +
                  StringToUtf8(other) + "\r\n[Macros\\Macro4]\r\nFileName=" + StringToUtf8(unready) + "\r\n")
                     .c_str(),
                 sgMacros);
    EXPECT_EQ(s.Macro.CaretMovedDelay, 250);
    // CharDelay is not in the file and keeps the value it had in memory, while CaretMovedDelay
    // above is replaced.
    EXPECT_EQ(s.Macro.CharDelay, 1000);
    ASSERT_EQ(s.MacroItems.Items.size(), 3u) << "duplicates are skipped; a missing file stays until deleted";
    EXPECT_EQ(s.MacroItems.Items[1].RelativePath, u"Macros/Missing.js");
    const TMacroEntry& here = s.MacroItems.Items[0];
    // An entry carries two forms of its path: the full one, resolved from the program's folder,
    // and the text exactly as the file had it. The second is needed to write a missing file back
    // unchanged.
    EXPECT_EQ(here.FileName, PathOf("Macros/Here.js"));
    EXPECT_EQ(here.RelativePath, u"Macros/Here.js");
    EXPECT_FALSE(here.Visible);
    EXPECT_EQ(here.Events, 64);
    ASSERT_EQ(s.KeptMacros.size(), 1u) << "a drive that is not ready keeps its entry";

    s.Macro.QuickMacro = u"editor.InsertText(\"日本語\");";
    s.Macro.MacroFileName = PathOf("Macros/Here.js");
    WriteSettings(s, sgMacros, Env);
    const TMemIniFile ini(IniPath);
    // Three items and one kept entry. The kept one is numbered after the items, as Macro3,
    // although it was Macro4 in the file that was read.
    EXPECT_EQ(ini.ReadInteger(u"Macros", u"Count", 0), 4);
    // An existing file is written with the platform's path separator, whatever the file held
    // before; the missing one below keeps its forward slash.
    EXPECT_EQ(ini.ReadString(u"Macros\\Macro0", u"FileName", String()),
              (std::filesystem::path("Macros") / "Here.js").u16string());
    EXPECT_EQ(ini.ReadString(u"Macros\\Macro1", u"FileName", String()), u"Macros/Missing.js")
        << "a missing file is written as it was stored";
    EXPECT_EQ(ini.ReadString(u"Macros\\Macro2", u"FileName", String()),
              (std::filesystem::path("other") / "Far.js").u16string()) << "on the program's drive: relative";
    EXPECT_EQ(ini.ReadString(u"Macros\\Macro3", u"FileName", String()), unready) << "kept as stored";
    EXPECT_EQ(ini.ReadString(u"Macros", u"MacroFileName", String()), (std::filesystem::path("Macros") / "Here.js").u16string());
    EXPECT_EQ(ReadCompressedIniValue(ini, u"Macros", u"QuickMacro", String()), s.Macro.QuickMacro);

    // A cleared quick macro stays cleared; a damaged one keeps the text in memory.
    s.Macro.QuickMacro.clear();
    WriteSettings(s, sgMacros, Env);
    // Clearing the text removes the key instead of storing an empty value.
    EXPECT_FALSE(TMemIniFile(IniPath).ValueExists(u"Macros", u"QuickMacro"));
    TestSettings damaged;
    damaged.Macro.QuickMacro = u"kept";
    ReadFromText(*this, damaged, "[Macros]\r\nQuickMacro=78DA00FF\r\n", sgMacros);
    EXPECT_EQ(damaged.Macro.QuickMacro, u"kept");
}

// Four entries meet four rules: Own.dll lies in the Plugins folder, Foreign.dll lies elsewhere and
// needs permission, Broken.dll is marked as failing to load, and Missing.dll does not exist. The
// second part checks the separate file that remembers the answers.
TEST_F(SettingsRulesTest, PluginsLoadFromThePluginsFolderOrWhenAllowed)
{
    Folder.Write("Plugins/Own.dll", "");
    Folder.Write("Plugins/Broken.dll", "");
    Folder.Write("elsewhere/Foreign.dll", "");
    const String foreign = PathOf("elsewhere/Foreign.dll");
    const std::string text = "[Plugins]\r\nCount=4\r\n[Plugins\\Plugin0]\r\nFileName=Plugins/Own.dll\r\n"
                             "[Plugins\\Plugin1]\r\nFileName=" +
                             StringToUtf8(foreign) +
                             "\r\n[Plugins\\Plugin2]\r\nFileName=Plugins/Broken.dll\r\n"
                             "[Plugins\\Plugin3]\r\nFileName=Plugins/Missing.dll\r\n";
    TestSettings s;
    s.PluginItems.Broken.insert(PathOf("Plugins/Broken.dll"));
    ReadFromText(*this, s, text.c_str(), sgPlugins);
    ASSERT_EQ(s.PluginItems.Items.size(), 2u) << "the broken DLL's item stays, the declined one is not loaded";
    EXPECT_EQ(s.PluginItems.Items[0], PathOf("Plugins/Own.dll"));
    // One question for four entries: DLLs in the Plugins folder are not asked about.
    ASSERT_EQ(Env.Asked.size(), 1u);
    EXPECT_EQ(Env.Asked[0], foreign);
    // The declined entry is kept in the file; the missing one is dropped.
    WriteSettings(s, sgPlugins, Env);
    const TMemIniFile ini(IniPath);
    // Two items, Own and Broken, plus the declined entry, which is numbered after them as Plugin2.
    EXPECT_EQ(ini.ReadInteger(u"Plugins", u"Count", 0), 3);
    EXPECT_EQ(ini.ReadString(u"Plugins\\Plugin2", u"FileName", String()), foreign);

    Env.AllowAnswer = true;
    // A fresh object has no DLL marked as broken. With permission given, Own, Foreign and Broken
    // all become items, and the missing one is still left out.
    TestSettings allowed;
    ReadFromText(*this, allowed, text.c_str(), sgPlugins);
    EXPECT_EQ(allowed.PluginItems.Items.size(), 3u);

    // The system's answers are kept outside the settings file, asked once per DLL.
    const String trust = PluginTrustFileName(IniPath);
    EXPECT_EQ(trust, PathOf("PluginTrust.ini"));
    int asked = 0;
    // Says yes to the first question and no to later ones, so the results show which calls really
    // asked. The second call for the foreign DLL is answered from the file and leaves the count at
    // 1.
    const auto ask = [&](const String&) { return ++asked == 1; };
    EXPECT_TRUE(AllowPluginWithTrustFile(trust, foreign, ask));
    EXPECT_TRUE(AllowPluginWithTrustFile(trust, foreign, ask));
    EXPECT_EQ(asked, 1);
    // Having nobody to ask is not remembered as a refusal: the next call for the same path does
    // ask, which brings the count to 2. The refusal given then is remembered, so the last call
    // does not ask. The equals sign in the name checks that such a path can still be found again
    // in a file of key=value lines.
    EXPECT_FALSE(AllowPluginWithTrustFile(trust, PathOf("x=y.dll"), nullptr)) << "nobody to ask: not loaded";
    EXPECT_FALSE(AllowPluginWithTrustFile(trust, PathOf("x=y.dll"), ask));
    EXPECT_FALSE(AllowPluginWithTrustFile(trust, PathOf("x=y.dll"), ask));
    EXPECT_EQ(asked, 2);
}

// Writes lines that would be ambiguous in a comma-separated list, checks the exact stored text and
// reads it back. Unlike modes and themes, tools compare captions with regard to case, so "Run" and
// "run" both stay.
TEST_F(SettingsRulesTest, ToolsKeepQuotedItemsAndCaseSensitiveCaptions)
{
    TestSettings s;
    TToolEntry tool;
    tool.Caption = u"Run";
    tool.DosStr.Add(u"a b");
    tool.DosStr.Add(u"c,d");
    tool.DosStr.Add(u"say \"hi\"");
    tool.DosStr.Add(String());
    tool.DosEncoding = 65;
    s.ToolItems.Items.push_back(tool);
    tool.Caption = u"run";
    s.ToolItems.Items.push_back(tool);
    tool.Caption = u"one empty line";
    // A list holding one empty line must differ from an empty list. It is therefore stored as a
    // pair of quotes, while an empty line after other items needs no more than the comma before
    // it.
    tool.DosStr.Clear();
    tool.DosStr.Add(String());
    s.ToolItems.Items.push_back(tool);
    WriteSettings(s, sgTools, Env);
    const TMemIniFile written(IniPath);
    EXPECT_EQ(written.ReadString(u"Tools\\Tool0", u"DosStr", String()), u"a b,\"c,d\",\"say \"\"hi\"\"\",")
        << "blanks need no quotes: only commas separate";
    EXPECT_EQ(written.ReadString(u"Tools\\Tool2", u"DosStr", String()), u"\"\"");

    TestSettings back;
    ReadSettings(back, sgTools, String(), Env);
    ASSERT_EQ(back.ToolItems.Items.size(), 3u) << "captions differing in case are two tools";
    const TToolEntry& t = back.ToolItems.Items[0];
    ASSERT_EQ(t.DosStr.Count(), 4);
    EXPECT_EQ(t.DosStr[0], u"a b");
    EXPECT_EQ(t.DosStr[1], u"c,d");
    EXPECT_EQ(t.DosStr[2], u"say \"hi\"");
    EXPECT_EQ(t.DosStr[3], u"");
    ASSERT_EQ(back.ToolItems.Items[2].DosStr.Count(), 1);
    EXPECT_EQ(back.ToolItems.Items[2].DosStr[0], u"");
    EXPECT_EQ(t.DosEncoding, 65);
    EXPECT_EQ(t.IconIndex, -1);
    EXPECT_TRUE(t.Visible);

    TestSettings dup;
    ReadFromText(*this, dup, "[Tools]\r\nCount=2\r\n[Tools\\Tool0]\r\nCaption=X\r\n[Tools\\Tool1]\r\nCaption=X\r\n", sgTools);
    // Captions that match exactly are duplicates, and the second tool is skipped.
    EXPECT_EQ(dup.ToolItems.Items.size(), 1u);

    TestSettings blanks;
    ReadFromText(*this, blanks, "[Tools]\r\nCount=1\r\n[Tools\\Tool0]\r\nCaption=X\r\nDosStr=a b , c\r\n", sgTools);
    ASSERT_EQ(blanks.ToolItems.Items.size(), 1u);
    ASSERT_EQ(blanks.ToolItems.Items[0].DosStr.Count(), 2) << "a blank does not separate";
    EXPECT_EQ(blanks.ToolItems.Items[0].DosStr[0], u"a b ");
    EXPECT_EQ(blanks.ToolItems.Items[0].DosStr[1], u" c");
}

TEST_F(SettingsRulesTest, OptionBlockSpecialRules)
{
    // UntitledSeqNum follows its own key when that is present. Without it the value is true,
    // unless the file gives an Untitled text, which turns it off.
    struct UntitledCase {
        const char* Text;
        bool SeqNum;
    } untitled[] = {{"[General]\r\nUntitled=Memo\r\n", false},
                    {"[General]\r\nOther=1\r\n", true},
                    {"[General]\r\nUntitled=Memo\r\nUntitledSeqNum=1\r\n", true},
                    {"[General]\r\nUntitledSeqNum=0\r\n", false}};
    for (const UntitledCase& c : untitled) {
        TestSettings s;
        ReadFromText(*this, s, c.Text, sgOptions);
        EXPECT_EQ(s.Options.UntitledSeqNum, c.SeqNum) << c.Text;
    }

    TestSettings s;
    s.NotePadOptions.InvertColor = true;
    // The file asks for 2, but the environment reports no support, so 0 is what gets read and
    // later written.
    Env.Mica = false;
    ReadFromText(*this, s,
                 "[Window]\r\nUseMica=2\r\n[General]\r\nLineSpace=99\r\nWrapMode=258\r\n[Scroll]\r\nScrollBarMarkers=255\r\n"
                 "[Display]\r\nGeneralStyle=255\r\nGamma=1,5\r\nEnhancedContrast=0.25\r\nClearTypeLevel=bad\r\n"
                 "CustomColors=ColorA=FFFFFFFF,ColorB=00FFFFFFFF\r\nFallbackFonts=\"A|U+3000-30FF\",B\r\n"
                 "FontName=Consolas\r\nFontHeight=-16\r\nGraphicPath=back.png\r\n"
                 "[Spelling]\r\nSpellOptions=511\r\n[HTMLOptions]\r\nNewEmtpyTags=wbr\r\n[SQLOptions]\r\nCapitalization=3\r\n",
                 sgOptions);
    EXPECT_FALSE(s.NotePadOptions.InvertColor);
    EXPECT_EQ(s.Options.UseMica, 0) << "no backdrop on this system";
    EXPECT_EQ(s.NotePadOptions.LineSpace, 99) << "bounded only when applied to an editor";
    // 258 is 256 + 2, and the part above the low byte is lost. SpellOptions behaves alike further
    // down: 511 becomes 255.
    EXPECT_EQ(s.Options.WrapMode, 2) << "a byte keeps the low 8 bits";
    EXPECT_EQ(s.NotePadOptions.ScrollBarMarkers, 15);
    EXPECT_EQ(s.NotePadOptions.General.Style, 15);
    EXPECT_FLOAT_EQ(s.Options.Gamma, 1.5f) << "a comma as decimal separator";
    EXPECT_FLOAT_EQ(s.Options.EnhancedContrast, 0.25f);
    // Text that is not a number leaves the value at 1.0.
    EXPECT_FLOAT_EQ(s.Options.ClearTypeLevel, 1.0f);
    // Eight Fs turn into six zeros wherever they stand in the value: FFFFFFFF gives 000000, and
    // 00FFFFFFFF keeps its first two zeros and gives 00000000.
    EXPECT_EQ(s.CustomColors.CommaText(), u"ColorA=000000,ColorB=00000000");
    ASSERT_EQ(s.FallbackFonts.Count(), 2);
    EXPECT_EQ(s.FallbackFonts[0], u"A|U+3000-30FF");
    EXPECT_EQ(s.EditorFontName, u"Consolas");
    EXPECT_EQ(s.EditorFontHeight, -16);
    EXPECT_EQ(s.Options.GraphicPath, PathOf("back.png"));
    EXPECT_EQ(s.Options.SpellOptions, 0xFF);
    // NewEmtpyTags is the key's spelling in the file and differs from the field's name. It is part
    // of the file format: another spelling would no longer find values already stored.
    EXPECT_EQ(s.HTMLOptions.NewEmptyTags, u"wbr");
    EXPECT_EQ(s.SQLOptions.Capitalization, 3);

    // The file is replaced after reading, so s knows nothing of the 8. If the write stored
    // MaxThreads at all, the check below would find the value from memory instead.
    Folder.Write("Vesk.ini", "[General]\r\nMaxThreads=8\r\n");
    WriteSettings(s, sgOptions, Env);
    const TMemIniFile ini(IniPath);
    // The default of -1 separates a stored 0 from a missing key.
    EXPECT_EQ(ini.ReadInteger(u"Window", u"UseMica", -1), 0);
    EXPECT_EQ(ini.ReadInteger(u"General", u"MaxThreads", 0), 8) << "never written";
    // Read with a comma, written with a point, so the stored form does not depend on what the user
    // typed.
    EXPECT_EQ(ini.ReadString(u"Display", u"Gamma", String()), u"1.5");
    EXPECT_EQ(ini.ReadString(u"Display", u"ClearTypeLevel", String()), u"1");
    // The full path held in memory is shortened again to one relative to the program's folder.
    EXPECT_EQ(ini.ReadString(u"Display", u"GraphicPath", String()), u"back.png");
    EXPECT_EQ(ini.ReadInteger(u"Display", u"GeneralStyle", 0), 15);
    EXPECT_EQ(ini.ReadString(u"HTMLOptions", u"NewEmtpyTags", String()), u"wbr");
    EXPECT_FALSE(ini.ValueExists(u"HTMLOptions", u"NewEmptyTags"));

    // Defaults are written as the platform writes them: a Single widened to double.
    TestSettings fresh;
    // Starts from an empty file, so the number checked below can only come from this write.
    Folder.Write("Vesk.ini", "");
    WriteSettings(fresh, sgOptions, Env);
    // 1.8 has no exact form as a Single. Widened to double it is about 1.7999999523162842, and 15
    // significant digits of that give the text expected here.
    EXPECT_EQ(TMemIniFile(IniPath).ReadString(u"Display", u"Gamma", String()), u"1.79999995231628");
}

} // namespace
