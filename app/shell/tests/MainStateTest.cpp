// The main form's program-wide values: their start values, the rules of the recent and history lists,
// the discovery of plug-in DLLs, and the settings import and reset at the end of a run.
#include "app/shell/MainState.h"
#include "app/shell/PluginDiscovery.h"
#include "app/shell/SettingsReplace.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"

#include "base/Path.h"
#include "base/TextServices.h"
#include "base/tests/HeapCounterScope.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Copies the texts in list order so that one EXPECT_EQ compares a whole list, order included.
// Objects stored with the entries are not copied, so the font heights need a check of their own.
std::vector<String> Items(const TStringList& list)
{
    std::vector<String> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list[i]);
    return items;
}

TStringList ListOf(std::initializer_list<const char16_t*> items)
{
    TStringList list;
    for (const char16_t* item : items)
        list.Add(item);
    return list;
}

TEST(MainStateTest, StartValuesBeforeTheFirstSettingsRead)
{
    TMainState state;
    // Values a previous run could have left in a reused record must not survive.
    state.Settings.ThemeName = u"Dark";
    // Each value set here differs from the one expected below (ChangedDelay 5 against 1000,
    // FindDirection 0 against 1), so a field the function skips makes the test fail.
    state.Settings.Search.FindClose2 = false;
    state.Settings.Macro.ChangedDelay = 5;
    state.FindDirection = 0;
    SetMainStartValues(state, u"ＭＳ ゴシック", -13, true, true);

    const TProgramSettings& s = state.Settings;
    EXPECT_EQ(s.ThemeName, u"Windows Classic");
    EXPECT_TRUE(state.LastOpenDir.empty());
    EXPECT_EQ(s.MonitorCount, 1);
    EXPECT_EQ(s.FilterIndex, 2);
    EXPECT_TRUE(state.SpellSearchForward);
    EXPECT_EQ(state.FindDirection, 1);
    EXPECT_TRUE(s.Search.FindClose2);
    EXPECT_TRUE(s.Search.ReplaceBackup);
    EXPECT_TRUE(s.Search.FindStrict);
    EXPECT_EQ(s.Search.FindFuzzyOptions.Flags, 0x403F);
    EXPECT_EQ(s.Search.FindFuzzyOptions.Percent, 66);
    EXPECT_EQ(s.Search.FindFuzzyOptions.MaxEditDistance, 3);
    EXPECT_EQ(s.DefaultFontHeight, -13);
    EXPECT_EQ(s.EditorFontName, u"ＭＳ ゴシック");
    EXPECT_EQ(s.Macro.MacroRepeat, 1);
    for (int32_t delay : {s.Macro.CaretMovedDelay, s.Macro.ScrollDelay, s.Macro.SelChangedDelay, s.Macro.ChangedDelay,
                          s.Macro.CharDelay})
        EXPECT_EQ(delay, 1000);
    EXPECT_TRUE(s.TabsEnabled);
    EXPECT_FALSE(s.Search.OnigOptionNotBOL);
    EXPECT_FALSE(s.Search.OnigOptionNotEOL);
    EXPECT_TRUE(s.Search.FindText.empty());
    // This compares addresses, not contents: Options must point at the list inside this same
    // record, and an equal list elsewhere would fail.
    EXPECT_EQ(s.Options.FallbackFonts, &s.FallbackFonts);
    EXPECT_TRUE(s.Search.FindList.CaseSensitive()) << "the find history compares with case";
    EXPECT_FALSE(state.RecentClosedFileList.CaseSensitive());
}

TEST(MainStateTest, CodePagesOfTheCommandLine)
{
    struct Case {
        int CodePage;
        TFileEncoding Expected;
    };
    // A number without an encoding of its own gives feNone instead of an error, and that includes
    // 0 and negative values.
    const Case cases[] = {
        {932, feShiftJIS}, {65001, feUTF8}, {65000, feUTF7}, {1252, feWesternEuropean},
        {0, feNone},       {12345, feNone}, {-1, feNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileEncodingOfCodePage(c.CodePage), c.Expected) << c.CodePage;
}

TEST(MainStateTest, RecentFiles)
{
    struct Case {
        const char* Name;
        // An initializer_list only refers to its array. The arrays live as long as the table
        // because its rows are brace-initialised in place; building a std::vector from the same
        // braces would leave these members dangling.
        std::initializer_list<const char16_t*> Recent, Pinned, Closed;
        const char16_t* File;
        int Max;
        std::initializer_list<const char16_t*> RecentAfter, ClosedAfter;
        // The expected return value. It is true for a new name even with a limit of 0, where the
        // list ends up empty.
        bool Added;
    };
    // "Cut to the limit" puts 4 above 1, 2, 3 and drops from the end until two are left: 4, 1. In
    // the pinned row the recent list stays as it is, but p.txt still leaves the closed list,
    // matched without regard to case.
    const Case cases[] = {
        {"new file on top", {u"C:\\a.txt"}, {}, {}, u"C:\\b.txt", 16, {u"C:\\b.txt", u"C:\\a.txt"}, {}, true},
        {"other case moves the entry, in the new case",
         {u"C:\\a.txt", u"C:\\B.TXT"}, {}, {}, u"c:\\b.txt", 16, {u"c:\\b.txt", u"C:\\a.txt"}, {}, true},
        {"leaves the recently closed", {}, {}, {u"C:\\x.txt", u"C:\\b.txt"}, u"C:\\B.txt", 16, {u"C:\\B.txt"},
         {u"C:\\x.txt"}, true},
        {"a pinned file changes neither list", {u"C:\\a.txt"}, {u"C:\\p.txt"}, {u"C:\\p.txt"}, u"C:\\P.TXT", 16,
         {u"C:\\a.txt"}, {}, false},
        {"cut to the limit", {u"1", u"2", u"3"}, {}, {}, u"4", 2, {u"4", u"1"}, {}, true},
        {"MaxRecentFile 0 empties the list", {u"1", u"2"}, {}, {}, u"3", 0, {}, {}, true},
        {"an empty name does nothing", {u"1"}, {}, {u"2"}, u"", 16, {u"1"}, {u"2"}, false},
    };
    for (const Case& c : cases) {
        TStringList recent = ListOf(c.Recent), pinned = ListOf(c.Pinned), closed = ListOf(c.Closed);
        EXPECT_EQ(AddRecentFileTo(recent, pinned, closed, c.File, c.Max), c.Added) << c.Name;
        EXPECT_EQ(Items(recent), Items(ListOf(c.RecentAfter))) << c.Name;
        EXPECT_EQ(Items(closed), Items(ListOf(c.ClosedAfter))) << c.Name;
        EXPECT_EQ(Items(pinned), Items(ListOf(c.Pinned))) << c.Name;
    }
}

TEST(MainStateTest, RecentlyClosedFilesAndFonts)
{
    TStringList closed = ListOf({u"C:\\a.txt", u"C:\\b.txt", u"C:\\c.txt"});
    // The equal entry goes, the new spelling stands above a and b, and the limit of 2 drops b.
    AddRecentClosedFileTo(closed, u"c:\\C.TXT", 2);
    EXPECT_EQ(Items(closed), Items(ListOf({u"c:\\C.TXT", u"C:\\a.txt"})));
    AddRecentClosedFileTo(closed, u"", 2);
    EXPECT_EQ(closed.Count(), 2);
    AddRecentClosedFileTo(closed, u"d", 0);
    EXPECT_EQ(closed.Count(), 0) << "MaxRecentFile 0 keeps nothing";

    TStringList fonts;
    AddRecentFontTo(fonts, u"Arial", -12);
    AddRecentFontTo(fonts, u"Consolas", -13);
    // The height travels as the entry's object. Before this call the list is Consolas, Arial; the
    // name matches without regard to case, so Arial with -12 gives way to arial with -20 on top.
    AddRecentFontTo(fonts, u"arial", -20);
    ASSERT_EQ(fonts.Count(), 2);
    EXPECT_EQ(fonts[0], u"arial");
    EXPECT_EQ(fonts.Objects(0), -20) << "a listed font moves to the top with its new height";
    EXPECT_EQ(fonts[1], u"Consolas");
}

TEST(MainStateTest, HistoryListsOfTheDialogs)
{
    TStringList list = ListOf({u"x", u"ABC"});
    AddToRecentList(list, u"abc", false);
    EXPECT_EQ(Items(list), Items(ListOf({u"abc", u"x"}))) << "an equal entry moves to the top in the new case";

    // Both \r\n and a lone \n end a line. Starting from abc, x, the result is as if the lines went
    // in from last to first: x moves up, then b goes on top, then a, which gives a, b, x, abc.
    AddToRecentList(list, u"a\r\nb\nx", true);
    EXPECT_EQ(Items(list), Items(ListOf({u"a", u"b", u"x", u"abc"}))) << "split: the first line ends on top";

    AddToRecentList(list, u"", false);
    AddToRecentList(list, u"\r\n", true);
    EXPECT_EQ(list.Count(), 4) << "empty texts and lines change nothing";

    TStringList caseSensitive = ListOf({u"ABC"});
    caseSensitive.SetCaseSensitive(true);
    AddToRecentList(caseSensitive, u"abc", false);
    EXPECT_EQ(Items(caseSensitive), Items(ListOf({u"abc", u"ABC"}))) << "the list's own rule decides equality";
}

// A plug-in list whose DLLs named "bad" cannot be loaded: the item is added, then the load raises.
class LoadingList final : public IPluginList {
public:
    std::vector<String> Files;
    // With this set, a bad name raises before it enters the list; otherwise it is already the last
    // entry when the error comes. A loader must tell the two apart: removing the last entry after
    // every error would throw out a good plug-in in the first case.
    bool RefuseBeforeAdding = false;
    int Count() const override { return static_cast<int>(Files.size()); }
    String FileName(int index) const override { return Files.at(static_cast<size_t>(index)); }
    // Ignores case, as file names do on Windows, so ONE.dll from the settings counts as the
    // one.dll found on disk.
    bool Contains(const String& fileName) const override
    {
        for (const String& f : Files)
            if (SameText(f, fileName))
                return true;
        return false;
    }
    void Clear() override { Files.clear(); }
    void Add(const String& fileName) override
    {
        const bool bad = LowerCase(fileName).find(u"bad") != String::npos;
        if (bad && RefuseBeforeAdding)
            throw std::runtime_error("refused");
        Files.push_back(fileName);
        if (bad)
            throw std::runtime_error("not a plug-in");
    }
    void Delete(int index) override { Files.erase(Files.begin() + index); }
};

TEST(MainStateTest, PluginDllsBesideTheProgram)
{
    TestFolder folder;
    // Files are found by name here, so two bytes of content will do. The name x.dllx is there
    // because on Windows a search for *.dll can also match a longer extension through the file's
    // short 8.3 name.
    for (const char* name : {"Plugins/one.dll", "Plugins/X.DLL", "Plugins/x.dllx", "Plugins/readme.txt", "Plugins/bad.dll"})
        folder.Write(name, "MZ");
    std::filesystem::create_directories(folder.Path() / "Plugins" / "sub.dll");
    const String plugins = folder.Name() + PathDelim + u"Plugins";
    const String sep(1, PathDelim);

    // The paths come back with their folder. The loop cuts off the folder and one separator, and
    // lower-cases the rest so that X.DLL compares as x.dll.
    std::vector<String> found = PluginFilesIn(plugins);
    for (String& f : found)
        f = LowerCase(f.substr(plugins.size() + 1));
    // The order in which a folder lists its files is not fixed, so the names are sorted before the
    // comparison.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<String>{u"bad.dll", u"one.dll", u"x.dll"})) << "exactly .dll, files only";
    EXPECT_TRUE(PluginFilesIn(folder.Name() + PathDelim + u"Missing").empty());

    LoadingList list;
    list.Files.push_back(plugins + sep + u"ONE.dll"); // listed by the settings already
    // one.dll is skipped because ONE.dll is listed, x.dll is added, and bad.dll is added, raises
    // and is removed again. That leaves two, in whatever order the files are found.
    LoadPluginsFrom(list, plugins);
    EXPECT_EQ(list.Count(), 2) << "the listed one is not added twice; the one that fails to load leaves";
    EXPECT_FALSE(list.Contains(plugins + sep + u"bad.dll"));
    EXPECT_TRUE(list.Contains(plugins + sep + u"x.dll"));

    // A list that refuses before adding keeps every other item.
    LoadingList refusing;
    refusing.RefuseBeforeAdding = true;
    // The list starts empty, so one.dll and x.dll make two. The refused bad.dll leaves nothing to
    // remove, and its error must not end the loop before the remaining files.
    LoadPluginsFrom(refusing, plugins);
    EXPECT_EQ(refusing.Count(), 2);
    EXPECT_TRUE(refusing.Contains(plugins + sep + u"one.dll"));

    TPluginFileList files;
    LoadPluginsFrom(files, plugins);
    LoadPluginsFrom(files, plugins);
    EXPECT_EQ(files.Count(), 3) << "found once, each";
}

} // namespace

namespace {

TEST(SettingsReplaceTest, MergeCopiesEverySectionAndTellsWhetherItIsOurs)
{
    TMemIniFile source(u""), target(u"");
    source.WriteString(u"MainForm", u"Left", u"10");
    source.WriteString(u"Keyboard", u"FileNewAction", u"Ctrl+N");
    target.WriteString(u"Old", u"Key", u"gone");
    EXPECT_TRUE(MergeIniFile(source, target));
    EXPECT_FALSE(target.SectionExists(u"Old")) << "the target's content is replaced";
    EXPECT_EQ(target.ReadString(u"Keyboard", u"FileNewAction", u""), u"Ctrl+N");
    EXPECT_EQ(target.ReadString(u"MainForm", u"Left", u""), u"10");

    TMemIniFile foreign(u""), other(u"");
    foreign.WriteString(u"mainform", u"Left", u"1"); // the name is compared exactly
    EXPECT_FALSE(MergeIniFile(foreign, other));
}

// The merge gives what copying the source key by key into an emptied target gives: a later section
// of a name adds nothing (a read finds the first), a later key of a name replaces the first's value
// in its place, lines without "=" and sections without keys go.
TEST(SettingsReplaceTest, MergeGivesWhatCopyingKeyByKeyGives)
{
    // The plain copy that serves as the model. ReadSectionValues looks a section up by name, so
    // for a later [options] it gives the first one's keys again: X=1 is kept and Y=3 is not
    // copied. Nothing is written for a section without keys, so the target does not get it.
    const auto copyKeyByKey = [](const TMemIniFile& source, TMemIniFile& target) {
        target.Clear();
        TStringList sections, values;
        source.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            source.ReadSectionValues(sections[i], values);
            for (int j = 0; j < values.Count(); ++j)
                target.WriteString(sections[i], values.Names(j), values.ValueFromIndex(j));
        }
    };
    // Used twice: alone, and with k7=again behind the 40 keys. In the second case K7, the eighth
    // key, must take the new value where it stands, without another key at the end.
    std::string large = "[MainForm]\r\n";
    for (int i = 0; i < 40; ++i)
        large += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    struct Case {
        const char* Name;
        std::string Text;
        bool Ours;
    };
    const Case cases[] = {
        {"written by the program", "[MainForm]\r\nLeft=1\r\n[Options]\r\nA=1\r\nB=\r\n", true},
        {"not ours", "[mainform]\r\nLeft=1\r\n", false},
        {"a name twice", "[MainForm]\r\nA=1\r\n[Options]\r\nX=1\r\n[options]\r\nX=2\r\nY=3\r\n", true},
        {"a key twice", "[MainForm]\r\nA=1\r\nB=2\r\na=3\r\n", true},
        {"a line without =", "[MainForm]\r\nA=1\r\nloose line\r\n", true},
        {"a section without keys", "[MainForm]\r\nA=1\r\n[Empty]\r\n[Other]\r\nB=2\r\n", true},
        {"a large section", large, true},
        {"a key twice in a large section", large + "k7=again\r\n", true},
    };
    for (const Case& c : cases) {
        TMemIniFile source(u""), merged(u""), model(u"");
        source.SetBytes(c.Text);
        merged.WriteString(u"Old", u"Key", u"gone");
        EXPECT_EQ(MergeIniFile(source, merged), c.Ours) << c.Name;
        copyKeyByKey(source, model);
        // Comparing the written text checks the order of sections and keys too, which reading
        // single values would not show.
        EXPECT_EQ(merged.Utf8Text(), model.Utf8Text()) << c.Name;
    }
}

// A large settings file this program wrote is taken as it is, not copied name by name and line by
// line (seconds of heap work under Wine for a file grown with junk), and a change of the target
// afterwards leaves the source as it was.
TEST(SettingsReplaceTest, MergingALargeFileOfThisProgramTakesNoBlockForEachSection)
{
    constexpr int sections = 20000;
    std::string text = "[MainForm]\r\nLeft=1\r\n";
    for (int i = 0; i < sections; ++i)
        text += "[Junk section " + std::to_string(i) + "]\r\nSome key=some value " + std::to_string(i) + "\r\n";
    TMemIniFile source(u""), target(u"");
    source.SetBytes(text);
    long blocks = 0;
    {
        // Created after the source is filled, so that work is not part of the count, which is read
        // while the object still lives.
        const THeapCounter counter;
        EXPECT_TRUE(MergeIniFile(source, target));
        blocks = counter.Blocks();
    }
    // One block for each section would make 20000; the limit is a tenth of that, 2000. This leaves
    // room for a fixed cost but not for a copy made section by section.
    EXPECT_LT(blocks, sections / 10);
    EXPECT_EQ(target.ReadString(u"Junk section 19999", u"Some key", u""), u"some value 19999");
    target.WriteString(u"MainForm", u"Left", u"2");
    EXPECT_EQ(source.ReadString(u"MainForm", u"Left", u""), u"1");
    EXPECT_EQ(target.ReadString(u"MainForm", u"Left", u""), u"2");
}

// Fixture for the tests that work on a real file. The settings path and IniWriteFailed are
// program-wide, so each test sets them anew and puts them back, or it would affect the tests after
// it.
class SettingsReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IniWriteFailed = false;
        // [Options] is missing from the files the tests import, so its presence shows whether the
        // old settings are still there.
        Settings = Folder.Write("Vesk.ini", "[MainForm]\nLeft=1\n[Options]\nA=1\n");
        SetSettingsFilePath(Settings.u16string());
    }
    void TearDown() override
    {
        // Runs before the Folder member is destroyed, so the program no longer points into the
        // folder when that goes.
        SetSettingsFilePath({});
        IniWriteFailed = false;
    }
    TestFolder Folder;
    std::filesystem::path Settings;
};

TEST_F(SettingsReplaceFileTest, ImportReplacesTheSettingsOnlyWithASettingsFile)
{
    const auto foreign = Folder.Write("foreign.ini", "[Other]\nX=1\n");
    ImportSettings(foreign.u16string());
    EXPECT_EQ(TMemIniFile(Settings.u16string()).ReadString(u"Options", u"A", u""), u"1") << "no [MainForm]: untouched";

    const auto exported = Folder.Write("export.ini", "[MainForm]\nLeft=7\n[Keyboard]\nK=Ctrl+K\n");
    ImportSettings(exported.u16string());
    const TMemIniFile after(Settings.u16string());
    EXPECT_EQ(after.ReadString(u"MainForm", u"Left", u""), u"7");
    EXPECT_EQ(after.ReadString(u"Keyboard", u"K", u""), u"Ctrl+K");
    EXPECT_FALSE(after.SectionExists(u"Options"));

    // A file that is not there leaves the last import in place and does not count as a failed
    // write.
    ImportSettings((Folder.Path() / "missing.ini").u16string());
    EXPECT_EQ(TMemIniFile(Settings.u16string()).ReadString(u"MainForm", u"Left", u""), u"7");
    EXPECT_FALSE(IniWriteFailed);
}

TEST_F(SettingsReplaceFileTest, ResetEmptiesTheFileEvenAfterAFailedWrite)
{
    // A failed write before (a file held open for a moment) does not cost the user the reset asked for.
    IniWriteFailed = true;
    ResetSettings();
    EXPECT_FALSE(IniWriteFailed);
    ASSERT_TRUE(std::filesystem::exists(Settings)) << "an empty file remains";
    TStringList sections;
    TMemIniFile(Settings.u16string()).ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
}


TEST_F(SettingsReplaceFileTest, ImportAndResetKeepTheOldFileAsANumberedBackup)
{
    const auto exported = Folder.Write("export.ini", "[MainForm]\nLeft=7\n");
    ImportSettings(exported.u16string());
    const auto first = Folder.Path() / "Vesk.ini.~1~";
    ASSERT_TRUE(std::filesystem::exists(first)) << "the old settings are kept beside the file";
    EXPECT_EQ(TMemIniFile(first.u16string()).ReadString(u"Options", u"A", u""), u"1");
    ResetSettings();
    const auto second = Folder.Path() / "Vesk.ini.~2~";
    ASSERT_TRUE(std::filesystem::exists(second)) << "the next backup takes the next number";
    // The second backup holds what the import wrote, Left=7, and the first still holds the
    // original A=1. The numbers rise with each backup, so the lowest is the oldest.
    EXPECT_EQ(TMemIniFile(second.u16string()).ReadString(u"MainForm", u"Left", u""), u"7");
    EXPECT_EQ(TMemIniFile(first.u16string()).ReadString(u"Options", u"A", u""), u"1") << "the first stays";
}

TEST_F(SettingsReplaceFileTest, OnlySettingsFilesOfThisFormatCanBeImported)
{
    // IniVersion 2 passes, a file without one counts as older and passes too, and 3 gives Newer
    // even though [MainForm] is there.
    const struct {
        const char* Name;
        const char* Content; // nullptr: no such file
        TImportFileKind Kind;
    } cases[] = {
        {"a settings file", "[MainForm]\nLeft=1\n[Common]\nIniVersion=2\n", TImportFileKind::Settings},
        {"an older one", "[MainForm]\nLeft=1\n", TImportFileKind::Settings},
        {"a newer format", "[Common]\nIniVersion=3\n[MainForm]\nLeft=1\n", TImportFileKind::Newer},
        {"another program's INI file", "[Other]\nX=1\n", TImportFileKind::NotSettings},
        {"the section's name in other case", "[mainform]\nX=1\n", TImportFileKind::NotSettings},
        {"no such file", nullptr, TImportFileKind::Unreadable},
    };
    for (const auto& c : cases) {
        // The case name becomes the file name, so each case has its own file and its name may hold
        // only characters Windows allows there. With nullptr the path is formed but nothing is
        // written to it.
        const auto path = Folder.Path() / (std::string(c.Name) + ".ini");
        if (c.Content)
            Folder.Write(path.filename(), c.Content);
        EXPECT_EQ(CheckImportFile(path.u16string(), Settings.u16string()).Kind, c.Kind) << c.Name;
    }
}

TEST_F(SettingsReplaceFileTest, ImportNamesTheCodeItWouldRunAndSwitchesNewEventMacrosOff)
{
    // Overwrites the file SetUp made, so that the current settings already know a plug-in, an
    // event macro and a tool.
    Folder.Write("Vesk.ini", "[MainForm]\nLeft=1\n"
                             "[Plugins]\nCount=1\n[Plugins\\Plugin0]\nFileName=Plugins\\Known.dll\n"
                             "[Macros]\nCount=1\n[Macros\\Macro0]\nFileName=Macros\\old.js\nEvents=4\n"
                             "[Tools]\nCount=1\n[Tools\\Tool0]\nCaption=Build\nFileName=make.exe\nParameters=all\n");
    const auto imported = Folder.Write(
        "import.ini", "[MainForm]\nLeft=2\n"
                      "[Plugins]\nCount=2\n[Plugins\\Plugin0]\nFileName=Plugins\\Known.dll\n"
                      "[Plugins\\Plugin1]\nFileName=C:\\Elsewhere\\New.dll\n"
                      "[Macros]\nCount=3\n[Macros\\Macro0]\nFileName=Macros\\old.js\nEvents=4\n"
                      "[Macros\\Macro1]\nFileName=Macros\\hook.js\nEvents=2\n"
                      "[Macros\\Macro2]\nFileName=Macros\\plain.js\nEvents=0\n"
                      "[Tools]\nCount=2\n[Tools\\Tool0]\nCaption=Build\nFileName=make.exe\nParameters=clean\n"
                      "[Tools\\Tool1]\nCaption=Same\nFileName=x.exe\n");
    // Compared with the current settings, New.dll is new, hook.js is new and has events, Build
    // runs with clean instead of all, and Same is a new tool. Known.dll and old.js are unchanged,
    // and plain.js is left out because its Events is 0. Plug-ins and macros are named by file,
    // tools by caption.
    EXPECT_EQ(CheckImportFile(imported.u16string(), Settings.u16string()).CodeItems,
              (std::vector<String>{u"C:\\Elsewhere\\New.dll", u"Macros\\hook.js", u"Build", u"Same"}))
        << "a known plug-in and event macro are not named; a tool with other parameters is";

    ImportSettings(imported.u16string());
    const TMemIniFile after(Settings.u16string());
    // The default of -1 keeps a missing key apart from a stored 0.
    EXPECT_EQ(after.ReadInteger(u"Macros\\Macro1", u"Events", -1), 0) << "a new event macro comes in switched off";
    EXPECT_EQ(after.ReadInteger(u"Macros\\Macro0", u"Events", -1), 4) << "a known one keeps its events";
    // Being named does not keep an item out: the new plug-in is written as it stands in the
    // imported file.
    EXPECT_EQ(after.ReadString(u"Plugins\\Plugin1", u"FileName", u""), u"C:\\Elsewhere\\New.dll");
}

} // namespace
