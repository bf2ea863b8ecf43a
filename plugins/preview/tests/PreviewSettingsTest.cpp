// Where the settings files are in the three modes, and the keys read and written.
#include "plugins/preview/PreviewSettings.h"

#include "base/Path.h"
#include "base/tests/TempFolder.h"
#include "plugins/preview/PreviewEnvironment.h"
#include "plugins/preview/UserScripts.h"

#include <gtest/gtest.h>

#include <set>

using namespace vistel;

namespace {

// Joins the parts with PathDelim. A delimiter is put in once the path has some text, so a leading
// empty part adds nothing, while a trailing empty part leaves the path ending in a delimiter, as
// in AppData below.
String P(std::initializer_list<const char*> parts)
{
    String path;
    for (const char* part : parts) {
        if (!path.empty())
            path += PathDelim;
        path += U(part);
    }
    return path;
}

// Answers from its fields and leaves the disk alone. A file exists when its exact path is in
// Files, so a test must build its paths with the same P calls.
class FakeEnvironment : public IPreviewEnvironment {
public:
    String Program = P({"", "Apps", "Vesk", "Vesk.exe"});
    String Module = P({"", "Apps", "Vesk", "Plugins", "Vistel.dll"});
    std::set<String> Files;
    String AppData = P({"", "Users", "u", "AppData", "Roaming", ""});
    bool Packaged = false;
    bool CanCreate = true;
    // Mutable because ForceDirectories is const in the interface and still has to record its
    // calls.
    mutable std::vector<String> Created;

    String HostProgramFile() const override { return Program; }
    String PluginModuleFile() const override { return Module; }
    bool FileExists(const String& path) const override { return Files.count(path) > 0; }
    String AppDataFolder() const override { return AppData; }
    bool IsPackagedApp() const override { return Packaged; }
    bool ForceDirectories(const String& folder) const override
    {
        // The request is recorded even when CanCreate makes it fail.
        Created.push_back(folder);
        return CanCreate;
    }
};

// Real files, with the host program placed in a test's folder.
class FolderEnvironment : public FakeEnvironment {
public:
    // Replaces the program's path and the existence test. Files is no longer consulted, and
    // ForceDirectories still creates nothing.
    explicit FolderEnvironment(const TempFolder& folder) { Program = folder / "Vesk.exe"; }
    bool FileExists(const String& path) const override { return std::filesystem::is_regular_file(std::filesystem::path(path)); }
};

// Installs an environment by address and takes it out again at the end of the scope. Declare it
// after the environment: locals are destroyed in reverse order, so the global pointer is cleared
// while the object still lives.
struct EnvironmentScope {
    explicit EnvironmentScope(const IPreviewEnvironment& env) { SetPreviewEnvironment(&env); }
    ~EnvironmentScope() { SetPreviewEnvironment(nullptr); }
};

} // namespace

TEST(PreviewSettings, SettingsFilesInTheThreeModes)
{
    // Either Vesk.ini or VeskPortable.ini beside the program keeps both settings files under the
    // program's folder. With neither, they go under AppData, in Vesk, or in VeskUWP for the
    // packaged program.
    struct Case {
        const char* Name;
        bool IniBeside, Portable, Packaged;
        String Host;
        String Plugin;
    } cases[] = {
        {"settings beside the program", true, false, false, P({"", "Apps", "Vesk", "Vesk.ini"}),
         P({"", "Apps", "Vesk", "Plugins", "Vistel", "Vistel.ini"})},
        {"portable before the first write", false, true, false, P({"", "Apps", "Vesk", "Vesk.ini"}),
         P({"", "Apps", "Vesk", "Plugins", "Vistel", "Vistel.ini"})},
        {"per user", false, false, false, P({"", "Users", "u", "AppData", "Roaming", "Vesk", "Vesk.ini"}),
         P({"", "Users", "u", "AppData", "Roaming", "Vesk", "Plugins", "Vistel", "Vistel.ini"})},
        {"packaged", false, false, true, P({"", "Users", "u", "AppData", "Roaming", "VeskUWP", "Vesk.ini"}),
         P({"", "Users", "u", "AppData", "Roaming", "VeskUWP", "Plugins", "Vistel", "Vistel.ini"})},
    };
    for (const Case& c : cases) {
        // A new environment per row, so Files and Created start empty and no row sees the files of
        // the one before.
        FakeEnvironment env;
        EnvironmentScope scope(env);
        // Without the program file neither path is given, as the next test shows.
        env.Files.insert(env.Program);
        if (c.IniBeside)
            env.Files.insert(P({"", "Apps", "Vesk", "Vesk.ini"}));
        if (c.Portable)
            env.Files.insert(P({"", "Apps", "Vesk", "VeskPortable.ini"}));
        env.Packaged = c.Packaged;
        String host;
        ASSERT_TRUE(GetHostIniFileName(host)) << c.Name;
        EXPECT_EQ(host, c.Host) << c.Name;
        String plugin;
        ASSERT_TRUE(GetPluginIniFileName(plugin)) << c.Name;
        EXPECT_EQ(plugin, c.Plugin) << c.Name;
        // Must hold before back() is called, which is undefined on an empty vector.
        ASSERT_FALSE(env.Created.empty());
        // The plug-in's folder has to be asked for, without its trailing delimiter, by the time
        // its file name is returned.
        EXPECT_EQ(env.Created.back(), ExcludeTrailingPathDelimiter(ExtractFilePath(c.Plugin))) << c.Name;
    }
}

TEST(PreviewSettings, NoPathsWithoutTheProgramFileOrTheFolder)
{
    FakeEnvironment env;
    EnvironmentScope scope(env);
    String path = u"unchanged";
    // The two functions fail differently: the host's leaves the caller's string as it was, the
    // plug-in's empties it.
    EXPECT_FALSE(GetHostIniFileName(path));
    EXPECT_EQ(path, u"unchanged");
    EXPECT_FALSE(GetPluginIniFileName(path));
    EXPECT_EQ(path, u"");

    env.Files.insert(env.Program);
    // The program file is there now, so the failure comes from the folder that cannot be made.
    env.CanCreate = false;
    EXPECT_FALSE(GetPluginIniFileName(path));
}

TEST(PreviewSettings, FirstRunKeepsTheDefaults)
{
    TempFolder folder;
    // The file does not exist, so the readers find no keys and what they give are the defaults.
    const TMemIniFile ini(folder / "none.ini");
    TOptions options;
    TPluginItems scripts;
    ReadPreviewSettings(ini, options, scripts, folder.Path().u16string());
    EXPECT_EQ(options.FontFamily,
              u"\"Helvetica\", \"Arial\", \"BIZ UDGothic\", \"Hiragino Kaku Gothic ProN\", \"Hiragino Sans\", "
              u"\"メイリオ\", Meiryo, sans-serif");
    EXPECT_EQ(options.PrintFontFamily, u"\"游明朝\", \"Yu Mincho\", \"游明朝体\", \"YuMincho\", \"ヒラギノ明朝 Pro W3\", "
                                       u"\"Hiragino Mincho Pro\", \"ＭＳ Ｐ明朝\", \"MS PMincho\", serif");
    EXPECT_EQ(options.FontSize, u"16px");
    EXPECT_EQ(options.PrintFontSize, u"10.5pt");
    EXPECT_EQ(options.TextSize, 2);
    EXPECT_TRUE(options.Katex && options.Mermaid && options.Breaks && options.Linkify && options.AbsoluteImgPath);
    EXPECT_FALSE(options.Mark || options.Budoux || options.Typographer || options.ImgToBase64 || options.Debug);
    EXPECT_EQ(scripts.Count(), 0);

    TFrameSettings frame;
    // Set to the opposite of the default, so that the false below must come from
    // ReadFrameSettings.
    AutoDisplay = true;
    ReadFrameSettings(ini, frame);
    EXPECT_FALSE(frame.OpenStartup);
    EXPECT_EQ(frame.BarPos, 2);
    EXPECT_FALSE(AutoDisplay);
    ASSERT_EQ(ModeList.Count(), 1);
    EXPECT_EQ(ModeList[0], u"Markdown");
}

TEST(PreviewSettings, WrittenSettingsReadBack)
{
    TempFolder folder;
    FolderEnvironment env(folder);
    EnvironmentScope scope(env);
    const String host = folder.Path().u16string();
    // a.js holds a markdown-it name that SetFileName can pick up as its Use text; b.js holds none,
    // so its Use is set by hand below.
    folder.Write("a.js", "window.markdownitAbbr=function(){}");
    folder.Write("b.js", "// nothing to use");

    TOptions written;
    written.Theme = 1;
    written.FontSize = u"14pt";
    written.Mark = true;
    written.Katex = false;
    written.MermaidTheme = u"forest";
    // The largest value a byte holds; it comes back whole, unlike the 257 in the last test.
    written.PrintTheme = 255;
    written.PandocPath = u"C:\\pandoc\\pandoc.exe";
    written.Debug = true; // read only: never written
    TPluginItems scripts;
    scripts.Add().SetFileName(folder / "a.js");
    scripts.Add().SetFileName(folder / "b.js");
    scripts.Items(1).SetUse(u"markdownitFoo, {level: 2}");
    AutoDisplay = true;
    // The quotes keep the space inside one entry, so the list has two modes and not three.
    ModeList.SetCommaText(u"Markdown,\"Plain Text\"");

    TMemIniFile ini(folder / "Vistel.ini");
    // A section from a longer, earlier list: two scripts are written, so number 7 has to be gone
    // after the write.
    ini.WriteString(u"Plugins\\Plugin7", u"FileName", u"left-over.js");
    WritePreviewSettings(ini, written, 3, scripts);
    // Puts the values on disk. The second TMemIniFile then loads them from the file, so the checks
    // cover the text form and not just what is in memory.
    ASSERT_TRUE(ini.UpdateFile());

    const TMemIniFile reread(folder / "Vistel.ini");
    EXPECT_FALSE(reread.SectionExists(u"Plugins\\Plugin7"));
    EXPECT_FALSE(reread.ValueExists(u"Vistel", u"Debug"));
    TOptions read;
    TPluginItems readScripts;
    ReadPreviewSettings(reread, read, readScripts, host);
    EXPECT_EQ(read.Theme, 1);
    EXPECT_EQ(read.FontSize, u"14pt");
    EXPECT_TRUE(read.Mark);
    EXPECT_FALSE(read.Katex);
    EXPECT_EQ(read.MermaidTheme, u"forest");
    EXPECT_EQ(read.PrintTheme, 255);
    EXPECT_EQ(read.PandocPath, u"C:\\pandoc\\pandoc.exe");
    EXPECT_FALSE(read.Debug);
    ASSERT_EQ(readScripts.Count(), 2);
    EXPECT_EQ(readScripts.Items(0).Use(), u"markdownitAbbr");
    EXPECT_EQ(readScripts.Items(1).Use(), u"markdownitFoo, {level: 2}");
    // The script's name is a hash of its relative path, so equal names show that the stored path
    // led back to the same script.
    EXPECT_EQ(readScripts.Items(0).ScriptFileName(), scripts.Items(0).ScriptFileName());

    TFrameSettings frame;
    // Both globals still hold what was written; they are cleared so that the checks below see what
    // was read.
    AutoDisplay = false;
    ModeList.Clear();
    ReadFrameSettings(reread, frame);
    EXPECT_EQ(frame.BarPos, 3);
    EXPECT_TRUE(AutoDisplay);
    ASSERT_EQ(ModeList.Count(), 2);
    EXPECT_EQ(ModeList[1], u"Plain Text");
    // These globals outlive the test, so they are put back for the tests that follow.
    ModeList.SetCommaText(u"Markdown");
    AutoDisplay = false;
}

TEST(PreviewSettings, StoredScriptListRules)
{
    TempFolder folder;
    FolderEnvironment env(folder);
    EnvironmentScope scope(env);
    const String host = folder.Path().u16string();
    folder.Write("s.js", "markdownitSub");
    TMemIniFile ini(folder / "Vistel.ini");
    TPluginItems scripts;
    scripts.Add().SetFileName(folder / "s.js");

    // No count: the list stays.
    ReadPreviewSettings(ini, PreviewOptions, scripts, host);
    EXPECT_EQ(scripts.Count(), 1);

    // A count of 0 empties it.
    ini.WriteInteger(u"Plugins", u"Count", 0);
    ReadPreviewSettings(ini, PreviewOptions, scripts, host);
    EXPECT_EQ(scripts.Count(), 0);

    // The same script twice and a missing one give one script.
    ini.WriteInteger(u"Plugins", u"Count", 3);
    ini.WriteString(u"Plugins\\Plugin0", u"FileName", u"s.js");
    ini.WriteString(u"Plugins\\Plugin1", u"FileName", u"s.js");
    ini.WriteString(u"Plugins\\Plugin2", u"FileName", u"gone.js");
    ReadPreviewSettings(ini, PreviewOptions, scripts, host);
    // Of the three sections, the second repeats s.js and the third names a file that does not
    // exist, which leaves the first.
    ASSERT_EQ(scripts.Count(), 1);
    EXPECT_EQ(scripts.Items(0).RelativePath(), u"s.js");
    // The section has no Use key, and reading does not fall back on the name in the script,
    // although s.js holds markdownitSub.
    EXPECT_EQ(scripts.Items(0).Use(), u"");

    // A count far beyond the sections held reads the sections there are, in their numbers' order,
    // at once (a lookup per number would take minutes); numbers spelt otherwise are not the writer's.
    folder.Write("t.js", "markdownitSup");
    ini.EraseSection(u"Plugins\\Plugin1");
    ini.EraseSection(u"Plugins\\Plugin2");
    ini.WriteString(u"Plugins\\Plugin2000000000", u"FileName", u"s.js");
    ini.WriteString(u"Plugins\\Plugin07", u"FileName", u"t.js");
    // Section 0 now names t.js in place of s.js, so the s.js found below can only come from
    // section 2000000000, whose number is still under the count.
    ini.WriteString(u"Plugins\\Plugin0", u"FileName", u"t.js");
    ini.WriteInteger(u"Plugins", u"Count", 2147483647);
    ReadPreviewSettings(ini, PreviewOptions, scripts, host);
    ASSERT_EQ(scripts.Count(), 2);
    EXPECT_EQ(scripts.Items(0).RelativePath(), u"t.js");
    EXPECT_EQ(scripts.Items(1).RelativePath(), u"s.js");

    // Byte fields keep their low 8 bits.
    ini.WriteInteger(u"Preview", u"Theme", 257);
    TOptions options;
    ReadPreviewSettings(ini, options, scripts, host);
    EXPECT_EQ(options.Theme, 1);
}
