// The settings file as a whole: every written key survives a write and a read, read-only keys stay as
// the user typed them, each group keeps to its own keys, and a failed write keeps the old file.
#include "SettingsFileSupport.h"

#include "app/settings/SettingsFileAccess.h"
#include "base/FileSystem.h"
#include "base/Numbers.h"

#include <climits>

namespace {

using SettingsFileTest = SettingsFileFixture;

// Keys whose values are not independent of the rest (list counts, paths that must exist, values the
// system gives, a history read as full paths): left as written.
bool KeptAsWritten(const String& section, const String& key)
{
    if (key == u"Count" || key == u"FileName" || key == u"QuickMacro")
        return true;
    if (section == u"MainForm" || section == u"PinnedFile" || (section == u"History" && key == u"MaxRecentFile"))
        return true;
    return section == u"Search" && key.rfind(u"FindDirList", 0) == 0;
}

// Another value of the same kind for every key: integers move by one (0 and 1 swap, so Booleans
// flip), floats become 2.5, texts grow by "x".
String OtherValue(const String& value)
{
    int n = 0;
    if (TryStrToInt(value, n)) {
        if (n == 0 || n == 1)
            return IntToStr(1 - n);
        return IntToStr(n == INT_MAX ? n - 1 : n + 1);
    }
    double f = 0;
    if (TryStrToFloat(value, f))
        return u"2.5";
    return value + u"x";
}

void ChangeEveryValue(TMemIniFile& ini)
{
    TStringList sections, names;
    ini.ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
        ini.ReadSection(sections[i], names);
        for (int k = 0; k < names.Count(); ++k)
            if (!KeptAsWritten(sections[i], names[k]))
                ini.WriteString(sections[i], names[k], OtherValue(ini.ReadString(sections[i], names[k], String())));
    }
}

void AddOneOfEach(TestSettings& s, SettingsFileFixture& f)
{
    f.Folder.Write("Macros/Tidy.js", "");
    f.Folder.Write("Plugins/Preview.dll", "");
    s.MacroItems.Items.push_back({f.PathOf("Macros/Tidy.js"), u"Macros\\Tidy.js", false, 0x40});
    s.PluginItems.Items.push_back(f.PathOf("Plugins/Preview.dll"));
    TToolEntry tool;
    tool.Caption = u"grep";
    tool.DosStr.SetCommaText(u"\"a b\",c");
    s.ToolItems.Items.push_back(tool);
    s.PinnedFileList.Add(u"pinned.txt");
}

TEST_F(SettingsFileTest, EveryWrittenKeySurvivesAWriteAndARead)
{
    TestSettings first;
    AddOneOfEach(first, *this);
    WriteSettings(first, sgAll, Env);
    ASSERT_FALSE(IniWriteFailed);

    // A file in which every value differs from what the program would write by default.
    {
        TMemIniFile ini(IniPath);
        ChangeEveryValue(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const std::string changed = IniText();

    TestSettings second;
    ReadSettings(second, sgAll, String(), Env);
    Folder.Write("Vesk.ini", "");
    WriteSettings(second, sgAll, Env);
    // A key that does not read back is written with its old value.
    TStringList expected, actual;
    expected.SetText(Utf8ToString(changed));
    actual.SetText(Utf8ToString(IniText()));
    ASSERT_EQ(actual.Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i;

    // And the values did change in memory.
    EXPECT_EQ(second.Options.LineMargin, 81);
    EXPECT_TRUE(second.NotePadOptions.InvertColor);
    EXPECT_FLOAT_EQ(second.Options.Gamma, 2.5f);
    EXPECT_EQ(second.HTMLOptions.NewEmptyTags, u"x");
    EXPECT_EQ(second.Search.FindList.Count(), HistorySlots);
    EXPECT_EQ(second.ToolItems.Items.at(0).Caption, u"grepx");
}

TEST_F(SettingsFileTest, ReadOnlyKeysAreReadAndNeverWritten)
{
    struct Case {
        const char* Section;
        const char* Key;
    };
    const Case readOnly[] = {
        {"View", "HideLineNumbers"}, {"View", "HideRuler"}, {"View", "HideMarks"}, {"View", "HideWordCount"},
        {"General", "SyncWrap"}, {"File", "UseFileWatcher"}, {"General", "Untitled"}, {"General", "UntitledSeqNum"},
        {"General", "LineNumbersCountBy"}, {"General", "UseClassicRuler"}, {"General", "UseSystemCursor"},
        {"General", "ImeCandidatePos"}, {"General", "AltTabFix"}, {"General", "WheelFont"},
        {"General", "UndoCharByChar"}, {"General", "MaxThreads"}, {"General", "UseLegacyTabWidth"},
        {"Display", "RegExMode"}, {"Display", "TopMargin"}, {"Display", "LeftMargin"}, {"Display", "RightMargin"},
        {"Display", "CaretWidth"}, {"Display", "CaretHeight"}, {"Display", "ImeCaretWidth"},
        {"Display", "ImeCaretHeight"}, {"Display", "CursorIndicator"}, {"Scroll", "UseSystemScrollBar"},
        {"Scroll", "TypewriterScrollOffset"}, {"File", "ShowFullPath"}, {"File", "NoFullPathIfNotActive"},
        {"Spelling", "IgnoreUpperCase"}, {"AutoSave", "AutoSaveDelay"}, {"AutoSave", "AutoSaveKeepUnsavedChanges"},
        {"Backup", "BackupMaxCount"}, {"History", "ClipbrdDelay"}, {"History", "ClipbrdMaxLength"},
        {"Search", "FindStrict"}, {"Search", "ReplaceStrict"}, {"MainForm", "FontName"}, {"MainForm", "FontSize"},
    };
    // A file holding only the read-only keys, each with a value the program would never write.
    {
        TMemIniFile ini(IniPath);
        for (const Case& c : readOnly)
            ini.WriteString(Utf8ToString(c.Section), Utf8ToString(c.Key), u"7");
        ASSERT_TRUE(ini.UpdateFile());
    }

    TestSettings s;
    ReadSettings(s, sgAll, String(), Env);
    EXPECT_EQ(s.Options.SyncWrap, 7);
    EXPECT_EQ(s.MaxThreads, 7);
    EXPECT_EQ(s.NotePadOptions.RightMargin, 7);
    EXPECT_EQ(s.Options.ClipbrdDelay, 7);
    EXPECT_EQ(s.Options.Untitled, u"7");
    EXPECT_EQ(s.DialogFontName, u"7");

    WriteSettings(s, sgAll, Env);
    const TMemIniFile after(IniPath);
    for (const Case& c : readOnly) {
        const String section = Utf8ToString(c.Section), key = Utf8ToString(c.Key);
        EXPECT_EQ(after.ReadString(section, key, String()), u"7") << c.Section << "/" << c.Key;
    }
    // Neither the sync rule nor the dialog's one-shot flag is ever stored.
    EXPECT_FALSE(after.ValueExists(u"Display", u"VerticalChanged"));
}

TEST_F(SettingsFileTest, EachGroupWritesAndReadsOnlyItsOwnKeys)
{
    TestSettings defaults;
    AddOneOfEach(defaults, *this);
    TMemIniFile all(PathOf("all.ini"));
    WriteSettingsTo(all, defaults, sgAll, Env);
    const std::set<String> allKeys = KeysOf(all);

    std::set<String> groupKeys[7];
    for (int g = sgFontList; g <= sgOptions; ++g) {
        TMemIniFile ini(PathOf("group.ini"));
        WriteSettingsTo(ini, defaults, static_cast<TSettingsGroup>(g), Env);
        groupKeys[g] = KeysOf(ini);
        EXPECT_FALSE(groupKeys[g].empty()) << g;
        for (const String& key : groupKeys[g])
            EXPECT_TRUE(allKeys.count(key)) << g << ": " << StringToUtf8(key);
        for (int h = sgFontList; h < g; ++h)
            for (const String& key : groupKeys[g])
                EXPECT_FALSE(groupKeys[h].count(key)) << g << " and " << h << " share " << StringToUtf8(key);
    }
    EXPECT_TRUE(groupKeys[sgFontList].count(u"View/DefaultFontHeight"));
    EXPECT_TRUE(groupKeys[sgModes].count(u"Modes\\Mode31/Caption"));
    EXPECT_TRUE(groupKeys[sgMacros].count(u"Macros/CharDelay"));
    EXPECT_FALSE(groupKeys[sgMacros].count(u"Macros/MacroText")) << "the macro dialog's text is a general key";
    EXPECT_TRUE(groupKeys[sgPlugins].count(u"Plugins\\Plugin0/FileName"));
    EXPECT_TRUE(groupKeys[sgTools].count(u"Tools\\Tool0/DosEncoding"));
    EXPECT_TRUE(groupKeys[sgOptions].count(u"Themes/ThemeName"));
    EXPECT_TRUE(groupKeys[sgOptions].count(u"SQLOptions/LineBreakByte"));

    // Values above 6 select nothing.
    TMemIniFile none(PathOf("none.ini"));
    WriteSettingsTo(none, defaults, static_cast<TSettingsGroup>(7), Env);
    EXPECT_TRUE(KeysOf(none).empty());

    // Reading one group from a file where every value changed moves only that group's values.
    ChangeEveryValue(all);
    TestSettings untouched;
    AddOneOfEach(untouched, *this);
    TMemIniFile reference(PathOf("reference.ini"));
    WriteSettingsTo(reference, untouched, sgAll, Env);
    for (int g = sgFontList; g <= sgOptions; ++g) {
        TestSettings s;
        AddOneOfEach(s, *this);
        ReadSettingsFrom(all, s, static_cast<TSettingsGroup>(g), Env);
        TMemIniFile out(PathOf("out.ini"));
        WriteSettingsTo(out, s, sgAll, Env);
        int changed = 0;
        for (const String& key : KeysOf(out)) {
            const size_t slash = key.find(u'/');
            const String section = key.substr(0, slash), name = key.substr(slash + 1);
            if (out.ReadString(section, name, String()) == reference.ReadString(section, name, String()))
                continue;
            ++changed;
            EXPECT_TRUE(groupKeys[g].count(key)) << "reading group " << g << " changed " << StringToUtf8(key);
        }
        EXPECT_GT(changed, 0) << g;
    }
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileReportsOnceAndLatches)
{
    WriteIni("[General]\r\nLineMargin=100\r\n");
    const std::string old = IniText();
    std::vector<String> reports;
    OnSettingsWriteFailed = [&](const String& path) { reports.push_back(path); };
    ASSERT_EQ(FileSetAttr(IniPath, faReadOnly), 0);

    TestSettings s;
    s.Options.LineMargin = 60;
    WriteSettings(s, sgOptions, Env);
    EXPECT_TRUE(IniWriteFailed);
    EXPECT_EQ(IniText(), old);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], IniPath);

    // Later writes are skipped, even once the file could be written again, and are not reported.
    ASSERT_EQ(FileSetAttr(IniPath, 0), 0);
    WriteSettings(s, sgAll, Env);
    TTheme theme;
    theme.SetCaption(u"Mine");
    theme.SaveToIni();
    EXPECT_EQ(IniText(), old);
    EXPECT_EQ(reports.size(), 1u);
    OnSettingsWriteFailed = nullptr;

    // No settings path: nothing is read or written, and nothing fails.
    IniWriteFailed = false;
    SetSettingsFilePath(String());
    s.Options.LineMargin = 1;
    ReadSettings(s, sgAll, String(), Env);
    WriteSettings(s, sgAll, Env);
    EXPECT_EQ(s.Options.LineMargin, 1);
    EXPECT_FALSE(IniWriteFailed);
}

TEST_F(SettingsFileTest, APathReadsFromTheProgramFolderAndAMissingFileReadsNothing)
{
    Folder.Write("script.ini", "[History]\r\nMaxFindHistory=5\r\n");
    TestSettings s;
    s.NotePadOptions.InvertColor = true;
    s.Options.UseMica = 2;
    ReadSettings(s, sgOptions, u"script.ini", Env); // relative: beside the program
    EXPECT_EQ(s.Options.MaxFindHistory, 5);
    EXPECT_FALSE(s.NotePadOptions.InvertColor) << "a file without the key turns inversion off";
    EXPECT_EQ(s.Options.UseMica, 2) << "a file without the key keeps the value in memory";
    EXPECT_TRUE(s.Options.UntitledSeqNum);
    EXPECT_EQ(s.Options.LineMargin, 80);

    s.Options.MaxFindHistory = 9;
    s.NotePadOptions.InvertColor = true;
    ReadSettings(s, sgOptions, u"missing.ini", Env);
    EXPECT_EQ(s.Options.MaxFindHistory, 9);
    EXPECT_TRUE(s.NotePadOptions.InvertColor);
}

TEST_F(SettingsFileTest, ThePortableMarkerSeedsTheFirstReadOnly)
{
    Folder.Write("VeskPortable.ini", "[General]\r\nLineMargin=72\r\n");
    WriteIni("[General]\r\nLineMargin=90\r\n");
    TestSettings s;
    s.PortableSeedPending = true;
    ReadSettings(s, sgAll, String(), Env);
    EXPECT_EQ(s.Options.LineMargin, 72);
    EXPECT_FALSE(s.PortableSeedPending);
    EXPECT_EQ(s.WebView2DataFolder, (Folder.Path() / "Vesk.WebView2").u16string());
    ReadSettings(s, sgAll, String(), Env);
    EXPECT_EQ(s.Options.LineMargin, 90);
}

} // namespace
