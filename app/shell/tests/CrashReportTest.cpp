// The crash report's rules: its layout, its names, the OS text, and the one report per distinct error.
#include "app/shell/CrashReport.h"
#include "app/common/tests/FakeShellPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

namespace {

// Facts shared by the layout test and FakeEnvironment::MachineFacts(). The expected report in the
// layout test spells out these values one by one, so a change here must be made there too. They
// describe a system error; a test of a program error has to clear SystemError itself.
TCrashFacts SampleFacts()
{
    TCrashFacts f;
    // Holds a CR LF on purpose: a report gives the message one line, so the expected text has a
    // single space in its place.
    f.Message = u"Access violation at address 0000000000401000.\r\nRead of address 0000000000000000";
    f.ClassName = u"EAccessViolation";
    f.SystemError = true;
    f.Code = 0xC0000005;
    f.Flags = 0;
    f.Version = u"1.2.3";
    f.Platform = u"x64, Portable";
    f.ModulePath = u"C:\\Vesk\\Vesk.exe";
    f.DiskFreeMB = 1024;
    f.PhysicalMB = 16384;
    f.PageFileMB = 20480;
    f.MemoryLoad = 42;
    f.DirectWrite = true;
    f.DarkMode = false;
    f.ProcessorName = u"Test CPU @ 3.00GHz";
    f.OSVersion = u"Windows 10 (Version 1903, OS Build 18362.0, 64-bit Edition)";
    // Value-initialised, so entry 2 and the entries after 3 are zero, and the three addresses set
    // below come out as three lines.
    TCrashStack stack{};
    stack[0] = 0x401000;
    stack[1] = 0x7FF612345678;
    stack[3] = 0xABCDEF; // a gap: only non-zero entries are listed
    f.StackText = FormatCrashStack(stack);
    // Each module is its path and then its image base; the report prints them the other way round,
    // the base first as 16 hex digits: 0x140000000 becomes 0000000140000000.
    f.Modules = {{u"C:\\Vesk\\Vesk.exe", 0x140000000}, {u"C:\\windows\\system32\\kernel32.dll", 0x7FFB12340000}};
    return f;
}

TEST(CrashReportTest, LayoutOfASystemErrorAndOfAProgramError)
{
    TCrashFacts f = SampleFacts();
    // Compares the whole text, so the order of the lines, the CR LF after each one, the zero
    // padding and True/False are all fixed here. A new line in the report must be added to this
    // text.
    EXPECT_EQ(FormatCrashReport(f),
              u"*** Vesk Crash Report ***\r\n"
              u"Message: Access violation at address 0000000000401000. Read of address 0000000000000000\r\n"
              u"ExceptionCode: 0xC0000005 (EAccessViolation)\r\n"
              u"ExceptionFlags: 0x00000000\r\n"
              u"Version: 1.2.3 (x64, Portable)\r\n"
              u"ModulePath: C:\\Vesk\\Vesk.exe\r\n"
              u"DiskSpace: 1024 MB, PhysicalMemory: 16384 MB, PageFile: 20480 MB, MemoryLoad: 42%\r\n"
              u"DirectWrite: True, DarkMode: False\r\n"
              u"Test CPU @ 3.00GHz\r\n"
              u"OSVersion: Windows 10 (Version 1903, OS Build 18362.0, 64-bit Edition)\r\n"
              u"=== Stack ===\r\n"
              u"0000000000401000\r\n"
              u"00007FF612345678\r\n"
              u"0000000000ABCDEF\r\n"
              u"=== End of Stack ===\r\n"
              u"=== Modules ===\r\n"
              u"0000000140000000 C:\\Vesk\\Vesk.exe\r\n"
              u"00007FFB12340000 C:\\windows\\system32\\kernel32.dll\r\n"
              u"=== End of Modules ===\r\n");

    // A program error has no code lines; an error without a stack leaves the section empty; lone CR and
    // LF in the message would break the layout just as CR LF does.
    f.SystemError = false;
    // FormatCrashReport() takes the stack as ready text, so an error without a stack is simply an
    // empty string; both section markers must still appear.
    f.StackText.clear();
    f.Modules.clear();
    // Each break becomes one space, with CR LF counted as one break: the pair of CR LF before
    // "four" gives two spaces, the lone CR and the lone LF one each.
    f.Message = u"one\rtwo\nthree\r\n\r\nfour";
    const String text = FormatCrashReport(f);
    // Version directly after Message shows that the two code lines are gone, not merely empty.
    EXPECT_NE(text.find(u"\r\nMessage: one two three  four\r\nVersion: 1.2.3"), String::npos) << StringToUtf8(text);
    // One search covers both ExceptionCode and ExceptionFlags. Code and ClassName still hold the
    // system error's values, so it is SystemError alone that decides whether the lines are
    // printed.
    EXPECT_EQ(text.find(u"Exception"), String::npos);
    EXPECT_NE(text.find(u"=== Stack ===\r\n=== End of Stack ===\r\n=== Modules ===\r\n=== End of Modules ===\r\n"),
              String::npos);
}

TEST(CrashReportTest, NamesBesideTheSettingsFileMadeUnique)
{
    FakeShellPaths paths;
    // The fake holds no files yet, so both names come back without a suffix.
    TCrashReportNames names = MakeCrashReportNames(u"C:\\Users\\u\\Vesk\\Vesk.ini", u"2026-12-14-230501", paths);
    EXPECT_EQ(names.Folder, u"C:\\Users\\u\\Vesk\\Error\\");
    EXPECT_EQ(names.Report, u"C:\\Users\\u\\Vesk\\Error\\Crash-2026-12-14-230501.txt");
    EXPECT_EQ(names.SettingsCopy, u"C:\\Users\\u\\Vesk\\Error\\Vesk-2026-12-14-230501.ini");

    // Two reports within one second.
    paths.Files = {names.Report, names.SettingsCopy, names.SettingsCopy + u".~1~"};
    names = MakeCrashReportNames(u"C:\\Users\\u\\Vesk\\Vesk.ini", u"2026-12-14-230501", paths);
    // The suffix goes after the extension and counts up until the name is free. The report and the
    // copy are numbered separately: with one report name taken and two copy names taken, they get
    // .~1~ and .~2~, so the numbers of a pair need not match.
    EXPECT_EQ(names.Report, u"C:\\Users\\u\\Vesk\\Error\\Crash-2026-12-14-230501.txt.~1~");
    EXPECT_EQ(names.SettingsCopy, u"C:\\Users\\u\\Vesk\\Error\\Vesk-2026-12-14-230501.ini.~2~");
}

// Version functions and registry as tables, so that any Windows can be described on any machine. A
// name that is not in a table gives nullopt, which differs from a value that is present but empty;
// the case with the empty DisplayVersion depends on that difference.
class TableVersion final : public IOSVersionSource {
public:
    TOSVersionData Data;
    bool Server = false;
    std::map<String, uint32_t> Numbers;
    std::map<String, String> Texts;

    TOSVersionData VersionData() const override { return Data; }
    bool IsWindowsServer() const override { return Server; }
    std::optional<uint32_t> RegistryNumber(const String& name) const override
    {
        const auto found = Numbers.find(name);
        return found == Numbers.end() ? std::nullopt : std::optional<uint32_t>(found->second);
    }
    std::optional<String> RegistryText(const String& name) const override
    {
        const auto found = Texts.find(name);
        return found == Texts.end() ? std::nullopt : std::optional<String>(found->second);
    }
};

TEST(CrashReportTest, OSTextOverVersionsAndProductTypes)
{
    // Data lists major, minor, build, service pack, then flags for 64-bit, workstation and Server
    // 2003 R2, as the expected texts show. Server is the separate answer of IsWindowsServer().
    struct Case {
        TOSVersionData Data;
        // Set against the workstation flag in several rows to show which of the two counts.
        // Windows 7 keeps its name although Server is true, and Server 2012 is named from the flag
        // although Server is false; from 6.3 on Server decides and the flag is ignored.
        bool Server;
        std::map<String, uint32_t> Numbers;
        // The build may come from CurrentBuildNumber or CurrentBuild; the two 6.3 rows use one
        // each. DisplayVersion wins over ReleaseId: 23H2 is shown, not 2009.
        std::map<String, String> Texts;
        const char16_t* Expected;
    };
    // Windows 8 and later: what the version functions say is replaced by the registry's numbers.
    const std::map<String, uint32_t> win11 = {{u"CurrentMajorVersionNumber", 10}, {u"CurrentMinorVersionNumber", 0},
                                              {u"UBR", 2861}};
    // Version 5.2 with the workstation flag is XP when 64-bit but Server 2003 when 32-bit. For
    // 10.0 the build picks the name: 21999 is still Windows 10, 22631 is Windows 11; on servers
    // 17762 gives 2016, 17763 gives 2019 and 20348 gives 2022. With a release name the text has
    // "OS Build" and the update revision, 0 when UBR is absent; without one it falls back to
    // "Version 10.0, Build 19045". An unlisted version such as 4.0 is plain "Windows".
    const Case cases[] = {
        {{5, 0, 2195, 4, false, true, false}, false, {}, {}, u"Windows 2000 Service Pack 4 (Version 5.0, Build 2195, 32-bit Edition)"},
        {{5, 1, 2600, 3, false, true, false}, false, {}, {}, u"Windows XP Service Pack 3 (Version 5.1, Build 2600, 32-bit Edition)"},
        {{5, 2, 3790, 2, true, true, false}, false, {}, {}, u"Windows XP Service Pack 2 (Version 5.2, Build 3790, 64-bit Edition)"},
        {{5, 2, 3790, 0, false, true, false}, false, {}, {}, u"Windows Server 2003 (Version 5.2, Build 3790, 32-bit Edition)"},
        {{5, 2, 3790, 0, true, false, true}, false, {}, {}, u"Windows Server 2003 R2 (Version 5.2, Build 3790, 64-bit Edition)"},
        {{6, 0, 6002, 2, true, true, false}, false, {}, {}, u"Windows Vista Service Pack 2 (Version 6.0, Build 6002, 64-bit Edition)"},
        {{6, 0, 6002, 0, true, false, false}, false, {}, {}, u"Windows Server 2008 (Version 6.0, Build 6002, 64-bit Edition)"},
        {{6, 1, 7601, 1, true, true, false}, true, {}, {}, u"Windows 7 Service Pack 1 (Version 6.1, Build 7601, 64-bit Edition)"},
        {{6, 1, 7601, 0, true, false, false}, false, {}, {}, u"Windows Server 2008 R2 (Version 6.1, Build 7601, 64-bit Edition)"},
        {{6, 2, 9200, 0, true, false, false}, false, {}, {}, u"Windows Server 2012 (Version 6.2, Build 9200, 64-bit Edition)"},
        // 8.1: the product type comes from the version check, and "CurrentVersion" gives the numbers.
        {{6, 2, 9200, 0, true, false, false}, false, {}, {{u"CurrentVersion", u"6.3"}, {u"CurrentBuildNumber", u"9600"}},
         u"Windows 8.1 (Version 6.3, Build 9600, 64-bit Edition)"},
        {{6, 2, 9200, 0, true, true, false}, true, {}, {{u"CurrentVersion", u"6.3"}, {u"CurrentBuild", u"9600"}},
         u"Windows Server 2012 R2 (Version 6.3, Build 9600, 64-bit Edition)"},
        // A "CurrentVersion" that is not two parts is ignored.
        {{6, 2, 9200, 0, false, true, false}, false, {}, {{u"CurrentVersion", u"6.3.1"}},
         u"Windows 8 (Version 6.2, Build 9200, 32-bit Edition)"},
        // Wine: 10.0.18362, a release id and no update revision.
        {{6, 2, 9200, 0, true, true, false}, false, {{u"CurrentMajorVersionNumber", 10}, {u"CurrentMinorVersionNumber", 0}},
         {{u"CurrentBuild", u"18362"}, {u"ReleaseId", u"1903"}}, u"Windows 10 (Version 1903, OS Build 18362.0, 64-bit Edition)"},
        {{6, 2, 9200, 0, true, true, false}, false, {{u"CurrentMajorVersionNumber", 10}, {u"CurrentMinorVersionNumber", 0}},
         {{u"CurrentBuild", u"19045"}}, u"Windows 10 (Version 10.0, Build 19045, 64-bit Edition)"},
        {{6, 2, 9200, 0, true, true, false}, false, win11,
         {{u"CurrentBuild", u"22631"}, {u"DisplayVersion", u"23H2"}, {u"ReleaseId", u"2009"}},
         u"Windows 11 (Version 23H2, OS Build 22631.2861, 64-bit Edition)"},
        // An empty display version falls back to the release id.
        {{6, 2, 9200, 0, false, true, false}, false, win11, {{u"CurrentBuild", u"21999"}, {u"DisplayVersion", u""}, {u"ReleaseId", u"2009"}},
         u"Windows 10 (Version 2009, OS Build 21999.2861, 32-bit Edition)"},
        {{6, 2, 9200, 0, true, false, false}, true, win11, {{u"CurrentBuild", u"17762"}, {u"DisplayVersion", u"1607"}},
         u"Windows Server 2016 (Version 1607, OS Build 17762.2861, 64-bit Edition)"},
        {{6, 2, 9200, 0, true, false, false}, true, win11, {{u"CurrentBuild", u"17763"}, {u"DisplayVersion", u"1809"}},
         u"Windows Server 2019 (Version 1809, OS Build 17763.2861, 64-bit Edition)"},
        {{6, 2, 9200, 0, true, false, false}, true, win11, {{u"CurrentBuild", u"20348"}, {u"DisplayVersion", u"21H2"}},
         u"Windows Server 2022 (Version 21H2, OS Build 20348.2861, 64-bit Edition)"},
        {{4, 0, 1381, 6, false, true, false}, false, {}, {}, u"Windows Service Pack 6 (Version 4.0, Build 1381, 32-bit Edition)"},
    };
    for (const Case& c : cases) {
        // A new source for each row, so no registry value is left over from the row before.
        TableVersion source;
        source.Data = c.Data;
        source.Server = c.Server;
        source.Numbers = c.Numbers;
        source.Texts = c.Texts;
        EXPECT_EQ(FormatOSVersionText(source), c.Expected) << StringToUtf8(c.Expected);
    }
}

// Files in memory; every box the handler shows is recorded.
class FakeEnvironment final : public ICrashEnvironment {
public:
    FakeShellPaths Files;
    String Ini = u"C:\\s\\Vesk.ini";
    // The clock stands still, so all reports of one test fall in the same second and their names
    // must be told apart by suffix.
    String Time = u"2026-12-14-230501";
    bool FolderMade = true;
    bool WriteFails = false;
    // Report text by path; its size is the number of different report files.
    std::map<String, String> Written;
    std::vector<std::pair<String, String>> Copies;
    std::vector<String> StandardBoxes, ReportBoxes;
    // Runs while the report box is open, as other code can while a modal box pumps messages.
    std::function<void()> DuringReportBox;

    String IniPath() override { return Ini; }
    bool ForceFolder(const String&) override { return FolderMade; }
    String TimeText() override { return Time; }
    const IShellPaths& Paths() override { return Files; }
    // These facts carry a system error with a message of its own. The reporter has to put the
    // reported error's message, class, code and stack over them, or a program error would show
    // ExceptionCode lines.
    TCrashFacts MachineFacts() override { return SampleFacts(); }
    void WriteReport(const String& path, const String& text) override
    {
        // Throws before anything is recorded, so a failed write leaves neither text nor a taken
        // name.
        if (WriteFails)
            throw std::runtime_error("disk full");
        // Appends, so two reports sent to one path would show as one longer text and a count that
        // is too low.
        Written[path] += text;
        // Marks the name as taken; without this the next report in the same second would be given
        // the same name.
        Files.Files.insert(path);
    }
    void CopySettings(const String& from, const String& to) override
    {
        Copies.emplace_back(from, to);
        Files.Files.insert(to);
    }
    void ShowStandardError(const String& message) override { StandardBoxes.push_back(message); }
    void ShowReportError(const String& text) override
    {
        // Recorded before the callback, so boxes appear in the order in which they open, even when
        // the callback reports an error itself.
        ReportBoxes.push_back(text);
        if (DuringReportBox)
            DuringReportBox();
    }
};

TEST(CrashReportTest, OneReportPerDistinctErrorAndABoxForEveryError)
{
    FakeEnvironment env;
    // The settings file must exist in the fake for a copy to be made.
    env.Files.Files.insert(env.Ini);
    TCrashReporter reporter(env);
    // A program error: the system flag is false and the two numbers after it are zero.
    const TCrashError first{u"boom\r\nagain", u"EConvertError", u"0000000000401000\r\n", false, 0, 0};

    reporter.Report(first);
    ASSERT_EQ(env.Written.size(), 1u);
    const String report = u"C:\\s\\Error\\Crash-2026-12-14-230501.txt";
    // Checked before the text is read, because operator[] on the map would add an empty entry for
    // a missing path.
    ASSERT_EQ(env.Written.count(report), 1u);
    EXPECT_NE(env.Written[report].find(u"Message: boom again\r\n"), String::npos);
    EXPECT_EQ(env.Written[report].find(u"ExceptionCode"), String::npos);
    ASSERT_EQ(env.Copies.size(), 1u);
    EXPECT_EQ(env.Copies[0].first, env.Ini);
    EXPECT_EQ(env.Copies[0].second, u"C:\\s\\Error\\Vesk-2026-12-14-230501.ini");
    ASSERT_EQ(env.ReportBoxes.size(), 1u);
    // The box keeps the message's line break, while the report file above has "boom again" on one
    // line.
    EXPECT_EQ(env.ReportBoxes[0], u"予期しないエラーが発生しました。詳細については、クラッシュ レポートを参照してください。\r\n\r\n" +
                                      report + u"\r\n\r\nboom\r\nagain");
    EXPECT_TRUE(env.StandardBoxes.empty());
    EXPECT_EQ(reporter.LastExceptionClass(), u"EConvertError");

    // The same error again: only the standard box.
    reporter.Report(first);
    EXPECT_EQ(env.Written.size(), 1u);
    EXPECT_EQ(env.Copies.size(), 1u);
    EXPECT_EQ(env.StandardBoxes, std::vector<String>{u"boom\r\nagain"});

    // The same class from another place, and another class from the same place: reports of their own,
    // in the same second.
    TCrashError elsewhere = first;
    elsewhere.StackText = u"0000000000402000\r\n";
    reporter.Report(elsewhere);
    // Copied from elsewhere, so the stack equals that of the error just reported and the class
    // alone makes it distinct.
    TCrashError otherClass = elsewhere;
    otherClass.ClassName = u"EAccessViolation";
    otherClass.SystemError = true;
    otherClass.Code = 0xC0000005;
    reporter.Report(otherClass);
    EXPECT_EQ(env.Written.size(), 3u);
    EXPECT_EQ(env.Written.count(report + u".~1~"), 1u);
    EXPECT_NE(env.Written[report + u".~2~"].find(u"ExceptionCode: 0xC0000005 (EAccessViolation)\r\n"), String::npos);
    EXPECT_EQ(env.ReportBoxes.size(), 3u);
    // Still the single box from the repeat: a distinct error shows the report box instead of the
    // standard one, not both.
    EXPECT_EQ(env.StandardBoxes.size(), 1u);
}

TEST(CrashReportTest, AnErrorThatCannotBeReportedIsStillShown)
{
    const TCrashError error{u"boom", u"EConvertError", u"", false, 0, 0};
    struct Case {
        const char* Name;
        std::function<void(FakeEnvironment&)> Setup;
        size_t Copies;
    };
    // Each row stops the reporter one step later: no path to derive names from, no folder to write
    // in, then an exception from the write itself, which must not leave Report().
    const Case cases[] = {
        {"no settings path", [](FakeEnvironment& e) { e.Ini.clear(); }, 0},
        {"no report folder", [](FakeEnvironment& e) { e.FolderMade = false; }, 0},
        {"report not written", [](FakeEnvironment& e) { e.WriteFails = true; }, 0},
    };
    for (const Case& c : cases) {
        FakeEnvironment env;
        c.Setup(env);
        TCrashReporter reporter(env);
        reporter.Report(error);
        // The user sees the message itself; a report box would name a file that was never written.
        EXPECT_EQ(env.StandardBoxes, std::vector<String>{u"boom"}) << c.Name;
        EXPECT_TRUE(env.ReportBoxes.empty()) << c.Name;
        EXPECT_EQ(env.Copies.size(), c.Copies) << c.Name;
        // Not remembered: the next occurrence tries to report again.
        EXPECT_TRUE(reporter.LastExceptionClass().empty()) << c.Name;
    }

    // No settings file yet: a report, no copy.
    FakeEnvironment env;
    // Ini has a path here but the fake holds no such file, and that must not stop the report. The
    // error's empty stack does not stop it either.
    TCrashReporter reporter(env);
    reporter.Report(error);
    EXPECT_EQ(env.Written.size(), 1u);
    EXPECT_TRUE(env.Copies.empty());
}

TEST(CrashReportTest, AnErrorWhileReportingIsShownNotReportedAgain)
{
    FakeEnvironment env;
    TCrashReporter reporter(env);
    const TCrashError inner{u"inner", u"EInner", u"1\r\n", false, 0, 0};
    int depth = 0;
    // The reporter is entered again from inside its own box. The limit of 5 ends the recursion if
    // that entry should ever open another report box, so the test fails instead of overflowing the
    // stack. As expected here, the inner call shows a standard box, the callback is not run again
    // and depth stays at 1.
    env.DuringReportBox = [&] {
        if (++depth < 5)
            reporter.Report(inner);
    };
    reporter.Report({u"outer", u"EOuter", u"2\r\n", false, 0, 0});
    EXPECT_EQ(env.Written.size(), 1u);
    EXPECT_EQ(env.ReportBoxes.size(), 1u);
    EXPECT_EQ(env.StandardBoxes, std::vector<String>{u"inner"});
    // Once the box is closed the handler reports again.
    reporter.Report(inner);
    // The nested inner error was shown but not remembered, otherwise this call would count as a
    // repeat and write nothing. Its own report box runs the callback once more, which again adds a
    // standard box but no report, so the count is 2: outer and inner.
    EXPECT_EQ(env.Written.size(), 2u);
}

} // namespace
