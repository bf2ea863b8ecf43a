// The settings file as a whole: every written key survives a write and a read, read-only keys stay as
// the user typed them, each group keeps to its own keys, and a failed write keeps the old file.
#include "SettingsFileSupport.h"

#include "app/settings/SettingsFileAccess.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "base/tests/HeapCounter.h"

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
        // The plug-in group holds only the list, whose Count and FileName stay as written: it reads back
        // the same plug-in, found beside the program.
        if (g == sgPlugins)
            EXPECT_EQ(changed, 0);
        else
            EXPECT_GT(changed, 0) << g;
    }
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileIsReportedOnceAndLaterWritesTryAgain)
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

    // While the fault lasts, each write still tries, keeps the old file and is not told again.
    TTheme theme;
    theme.SetCaption(u"Mine");
    theme.SaveToIni();
    WriteSettings(s, sgOptions, Env);
    EXPECT_EQ(IniText(), old);
    EXPECT_EQ(reports.size(), 1u);

    // Once the file can be written again, the next write (the one at exit above all) goes through and
    // clears the state; a new fault after that is told again.
    ASSERT_EQ(FileSetAttr(IniPath, 0), 0);
    WriteSettings(s, sgAll, Env);
    EXPECT_FALSE(IniWriteFailed);
    EXPECT_EQ(TMemIniFile(IniPath).ReadInteger(u"General", u"LineMargin", 0), 60);
    EXPECT_EQ(reports.size(), 1u);
    ASSERT_EQ(FileSetAttr(IniPath, faReadOnly), 0);
    WriteSettings(s, sgAll, Env);
    EXPECT_TRUE(IniWriteFailed);
    EXPECT_EQ(reports.size(), 2u);
    ASSERT_EQ(FileSetAttr(IniPath, 0), 0);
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

// Values a hand-edited or hostile file may hold for a count, a length or a limit: each is out of the
// range of every option below and of every list count the file can mean.
const char* const HostileValues[] = {"100000", "100000000", "2147483647", "-2147483648", "-100000",
                                     "99999999999", "abc", "", "1.5", "0x7FFFFFFF"};

TEST_F(SettingsFileTest, LimitsOutsideTheRangeTheOptionAdmitsLeaveTheValueAsItWas)
{
    const std::pair<const char*, const char*> limits[] = {
        {"History", "MaxRecentFile"}, {"History", "MaxFindHistory"}, {"AutoSave", "AutoSaveInterval"},
        {"General", "TabWidth"},      {"General", "LineMargin"},     {"Display", "HorzMargin"},
        {"Display", "VertMargin"},    {"Scroll", "ScrollMargin"},    {"Display", "AlphaBlend"},
    };
    const auto valueOf = [](TestSettings& s, const std::string& key) -> int32_t& {
        if (key == "MaxRecentFile") return s.Options.MaxRecentFile;
        if (key == "MaxFindHistory") return s.Options.MaxFindHistory;
        if (key == "AutoSaveInterval") return s.Options.AutoSaveInterval;
        if (key == "TabWidth") return s.Options.TabWidth;
        if (key == "LineMargin") return s.Options.LineMargin;
        if (key == "HorzMargin") return s.NotePadOptions.HorzMargin;
        if (key == "VertMargin") return s.NotePadOptions.VertMargin;
        if (key == "ScrollMargin") return s.NotePadOptions.ScrollMargin;
        return s.NotePadOptions.AlphaBlend;
    };
    for (const auto& [section, key] : limits)
        for (const char* value : HostileValues) {
            WriteIni((std::string("[") + section + "]\r\n" + key + "=" + value + "\r\n").c_str());
            TestSettings s;
            const int32_t before = valueOf(s, key);
            ReadSettings(s, sgAll, String(), Env);
            EXPECT_EQ(valueOf(s, key), before) << section << "/" << key << "=" << value;
        }

    // The ends of a range are taken; the recent-file slots written follow the value read.
    WriteIni("[History]\r\nMaxRecentFile=256\r\nMaxFindHistory=0\r\n[General]\r\nTabWidth=50\r\n");
    TestSettings s;
    ReadSettings(s, sgAll, String(), Env);
    EXPECT_EQ(s.Options.MaxRecentFile, 256);
    EXPECT_EQ(s.Options.MaxFindHistory, 0);
    EXPECT_EQ(s.Options.TabWidth, 50);
    WriteSettings(s, sgAll, Env);
    const TMemIniFile after(IniPath);
    EXPECT_TRUE(after.ValueExists(u"History", u"FileList255"));
    EXPECT_FALSE(after.ValueExists(u"History", u"FileList256"));
}

TEST_F(SettingsFileTest, AListCountReadsNoMoreItemsThanTheFileHolds)
{
    Folder.Write("Macros/Tidy.js", "");
    Folder.Write("Plugins/Preview.dll", "");
    struct List {
        const char* Section;
        const char* Item; // the first item's section
        std::string Entry;
    };
    const std::string delimiter = StringToUtf8(String(1, PathDelim));
    const List lists[] = {
        {"Modes", "Modes\\Mode0", "Caption=Mine"},
        {"Themes", "Themes\\Theme0", "Caption=Mine"},
        {"Macros", "Macros\\Macro0", "FileName=Macros" + delimiter + "Tidy.js"},
        {"Plugins", "Plugins\\Plugin0", "FileName=Plugins" + delimiter + "Preview.dll"},
        {"Tools", "Tools\\Tool0", "Caption=grep"},
    };
    const auto countOf = [](TestSettings& s, const std::string& list) {
        if (list == "Modes") return s.ModeList.Count();
        if (list == "Themes") return s.ThemeList.Count();
        if (list == "Macros") return s.MacroItems.Count();
        if (list == "Plugins") return s.PluginItems.Count();
        return s.ToolItems.Count();
    };
    for (const List& list : lists)
        for (const char* value : HostileValues) {
            // One item, and a section of another list's numbering that must not count.
            WriteIni((std::string("[") + list.Section + "]\r\nCount=" + value + "\r\n[" + list.Item + "]\r\n" +
                      list.Entry + "\r\n[" + list.Item + "x]\r\nCaption=No\r\n[Other\\Item99]\r\nCaption=No\r\n")
                         .c_str());
            TestSettings s;
            const int before = countOf(s, list.Section);
            ReadSettings(s, sgAll, String(), Env);
            int n = 0;
            // A number the file cannot mean as a count reads as no count: the list stays as it was.
            const bool count = TryStrToInt(Utf8ToString(value), n) && n >= 0;
            EXPECT_EQ(countOf(s, list.Section), count ? 1 : before) << list.Section << " Count=" << value;
        }

    // Only the sections present make items: a gap makes none, and neither does one section numbered
    // just below 2^31 beside a Count that admits it.
    WriteIni("[Themes]\r\nCount=2147483647\r\n[Themes\\Theme0]\r\nCaption=A\r\n[themes\\theme3]\r\nCaption=D\r\n"
             "[Themes\\Theme2147483646]\r\nCaption=Z\r\n[Themes\\Theme03]\r\nCaption=No\r\n");
    TestSettings s;
    ReadSettings(s, sgAll, String(), Env);
    ASSERT_EQ(s.ThemeList.Count(), 3);
    EXPECT_EQ(s.ThemeList.GetItem(0)->Theme().Caption(), u"A");
    EXPECT_EQ(s.ThemeList.GetItem(1)->Theme().Caption(), u"D");
    EXPECT_EQ(s.ThemeList.GetItem(2)->Theme().Caption(), u"Z");
}

TEST_F(SettingsFileTest, ReadingLeavesTheCurrentFolderAloneAndTakesPathsFromTheProgramFolder)
{
    // Worker threads may be running while the settings are read: the current folder never moves.
    struct WatchingEnvironment : FakeEnvironment {
        mutable std::vector<String> Seen;
        bool FileExists(const String& path) const override
        {
            Seen.push_back(GetCurrentDir());
            return FakeEnvironment::FileExists(path);
        }
    } env;
    env.Program = Env.Program;
    Folder.Write("Tidy.js", "");
    Folder.Write("script.ini", "[Macros]\r\nCount=1\r\n[Macros\\Macro0]\r\nFileName=Tidy.js\r\n"
                               "[Display]\r\nGraphicPath=back.png\r\n");
    const String current = GetCurrentDir();
    TestSettings s;
    ReadSettings(s, sgAll, u"script.ini", env);
    ASSERT_FALSE(env.Seen.empty());
    for (const String& seen : env.Seen)
        EXPECT_EQ(seen, current);
    EXPECT_EQ(GetCurrentDir(), current);
    ASSERT_EQ(s.MacroItems.Count(), 1);
    EXPECT_EQ(s.MacroItems.Items[0].FileName, PathOf("Tidy.js"));
    EXPECT_EQ(s.Options.GraphicPath, PathOf("back.png"));
}

TEST_F(SettingsFileTest, AFileThatIsNotOurTextReadsAsTheDefaultsAndIsWrittenOnlyAfterAUserChange)
{
    const struct {
        const char* Name;
        std::string Bytes;
        bool Ours;
    } texts[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF[A]\r\nK=\xE6\x97\xA5\xF0\x9F\x98\x80\r\n", true},
        {"UTF-8 without it", "[A]\r\nK=v\r\n", true},
        {"empty", "", true},
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0A\0]\0", 8), true},
        {"Shift_JIS", "[A]\r\nK=\x93\xFA\x96\x7B\r\n", false},
        {"cut off inside a character", "[A]\r\nK=\xE6\x97", false},
        {"an overlong form", "[A]\r\nK=\xC0\xAF\r\n", false},
        {"a surrogate", "[A]\r\nK=\xED\xA0\x80\r\n", false},
        {"past U+10FFFF", "[A]\r\nK=\xF4\x90\x80\x80\r\n", false},
        {"UTF-16 of odd length", std::string("\xFF\xFE[\0A\0]\0\r", 9), false},
    };
    for (const auto& t : texts)
        EXPECT_EQ(IsSettingsText(t.Bytes), t.Ours) << t.Name;

    const std::string bytes = "[History]\r\nMaxRecentFile=3\r\n[Search]\r\nFind=\x93\xFA\r\n";
    WriteIni(bytes.c_str());
    std::vector<String> told;
    OnSettingsReadFailed = [&](const String& path) { told.push_back(path); };
    TestSettings s;
    ReadSettings(s, sgAll, String(), Env);
    EXPECT_EQ(s.Options.MaxRecentFile, 16);
    EXPECT_TRUE(SettingsFileUnreadable);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], IniPath);
    // The writes of the run leave the file as it was, and nothing is told twice.
    WriteSettings(s, sgAll, Env);
    EXPECT_EQ(IniText(), bytes);
    EXPECT_FALSE(IniWriteFailed);
    // Once the user changed a setting they go through, and the file is ours again.
    AllowSettingsOverwrite();
    WriteSettings(s, sgAll, Env);
    EXPECT_FALSE(SettingsFileUnreadable);
    EXPECT_EQ(TMemIniFile(IniPath).ReadInteger(u"History", u"MaxRecentFile", 0), 16);
    EXPECT_EQ(told.size(), 1u);
    OnSettingsReadFailed = nullptr;
}

// Writes gathered into one: a batch writes the file once at its end, readers meanwhile see its changes;
// the end of a run keeps them for the exit write only while there is an exit writer, and a settings
// replacement drops them.
// The start's readers share one image of the file: a reader's own change stays its own, a written
// change reaches the readers after it.
TEST_F(SettingsFileTest, TheStartsReadersShareTheImageButNotTheirChanges)
{
    WriteIni("[General]\r\nLineMargin=100\r\n");
    const TSharedSettingsImage start;
    const auto first = OpenSettingsFile();
    first->WriteInteger(u"General", u"LineMargin", 1);
    first->EraseSection(u"General");
    const auto second = OpenSettingsFile();
    EXPECT_EQ(second->ReadInteger(u"General", u"LineMargin", 0), 100);
    second->WriteInteger(u"General", u"LineMargin", 2);
    EXPECT_EQ(OpenSettingsFile()->ReadInteger(u"General", u"LineMargin", 0), 100);
    EXPECT_FALSE(first->SectionExists(u"General")) << "nor does a later change reach an earlier reader";
    ChangeSettingsFile([](TMemIniFile& ini) { ini.WriteInteger(u"General", u"LineMargin", 3); });
    EXPECT_EQ(OpenSettingsFile()->ReadInteger(u"General", u"LineMargin", 0), 3);
    EXPECT_EQ(second->ReadInteger(u"General", u"LineMargin", 0), 2);
}

// A change while the image is shared takes the image over instead of a copy of it: a window's write
// into a large file does not copy it section by section, and what it wrote is what readers see next.
TEST_F(SettingsFileTest, AChangeTakesTheSharedImageOverWithoutCopyingIt)
{
    constexpr int sections = 20000;
    std::string text = "[General]\r\nLineMargin=100\r\n";
    for (int i = 0; i < sections; ++i)
        text += "[Junk section " + std::to_string(i) + "]\r\nSome key=some value " + std::to_string(i) + "\r\n";
    WriteIni(text.c_str());
    const TSharedSettingsImage start;
    ASSERT_EQ(OpenSettingsFile()->ReadInteger(u"General", u"LineMargin", 0), 100);
    long blocks = 0;
    {
        const TSettingsWriteBatch batch;
        const THeapCounter counter;
        ChangeSettingsFile([](TMemIniFile& ini) { ini.WriteInteger(u"General", u"LineMargin", 3); });
        blocks = counter.Blocks();
        EXPECT_EQ(OpenSettingsFile()->ReadInteger(u"General", u"LineMargin", 0), 3) << "the gathered change is read";
    }
    EXPECT_LT(blocks, sections / 10);
    const TMemIniFile onDisk(IniPath);
    EXPECT_EQ(onDisk.ReadInteger(u"General", u"LineMargin", 0), 3);
    EXPECT_EQ(onDisk.ReadString(u"Junk section 19999", u"Some key", u""), u"some value 19999");
    EXPECT_EQ(OpenSettingsFile()->ReadInteger(u"General", u"LineMargin", 0), 3);
}

TEST_F(SettingsFileTest, GatheredWritesReachTheFileOnceAndOnlyWhenTheyShould)
{
    WriteIni("[General]\r\nLineMargin=100\r\n");
    int writes = 0;
    OnReplacementWritten = [&](const String& path, const String&) { writes += path == IniPath; };
    const auto change = [](const char16_t* key, int value) {
        ChangeSettingsFile([&](TMemIniFile& ini) { ini.WriteInteger(u"Parts", key, value); });
    };
    const auto onDisk = [&](const char16_t* key) { return TMemIniFile(IniPath).ReadInteger(u"Parts", key, 0); };
    {
        const TSettingsWriteBatch outer;
        change(u"A", 1);
        {
            const TSettingsWriteBatch inner;
            change(u"B", 2);
        }
        change(u"C", 3);
        EXPECT_EQ(writes, 0) << "nothing before the outermost batch ends";
        EXPECT_EQ(OpenSettingsFile()->ReadInteger(u"Parts", u"B", 0), 2) << "readers see the gathered changes";
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(onDisk(u"A") + onDisk(u"B") + onDisk(u"C"), 6);
    EXPECT_EQ(TMemIniFile(IniPath).ReadInteger(u"General", u"LineMargin", 0), 100) << "the rest of the file stays";

    // Without an exit writer nothing is kept for an exit that no one would write.
    writes = 0;
    {
        const TSettingsWriteBatch batch;
        KeepSettingsWritesForExit();
        change(u"A", 4);
    }
    EXPECT_EQ(writes, 1);

    // With one, the end of a run is one write: the batch's and the exit's.
    SetSettingsExitWriter(true);
    writes = 0;
    {
        const TSettingsWriteBatch batch;
        KeepSettingsWritesForExit();
        change(u"A", 5);
    }
    change(u"B", 6);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(FinishSettingsWrites(true));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(onDisk(u"A") * 10 + onDisk(u"B"), 56);

    // A settings replacement: what was kept is dropped.
    writes = 0;
    KeepSettingsWritesForExit();
    change(u"A", 7);
    EXPECT_TRUE(FinishSettingsWrites(false));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(onDisk(u"A"), 5);

    // The exit writer leaving writes what is still kept.
    KeepSettingsWritesForExit();
    change(u"A", 8);
    SetSettingsExitWriter(false);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(onDisk(u"A"), 8);
    OnReplacementWritten = nullptr;
}

} // namespace
