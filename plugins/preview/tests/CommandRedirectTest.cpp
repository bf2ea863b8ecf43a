// The pipe runner with a fake pandoc: large streams both ways without waiting on each other, the exit
// code, standard error apart or merged, messages dispatched while it waits, a cancel that ends it, and
// a process that holds only its own pipes and runs in the folder it is given.
#include "plugins/preview/CommandRedirect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vistel;

namespace {

std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

struct EnvScope {
    std::vector<const wchar_t*> Names;
    void Set(const wchar_t* name, const std::wstring& value)
    {
        ::SetEnvironmentVariableW(name, value.c_str());
        Names.push_back(name);
    }
    ~EnvScope()
    {
        for (const wchar_t* name : Names)
            ::SetEnvironmentVariableW(name, nullptr);
    }
};

String Pandoc() { return u"\"" + (ProgramFolder() / "fake-pandoc" / "pandoc.exe").u16string() + u"\""; }

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(CommandRedirect, LargeStreamsBothWays)
{
    EnvScope env;
    env.Set(L"FAKE_PANDOC_LOG", ProgramFolder().wstring());
    env.Set(L"FAKE_PANDOC_OUT", std::wstring(1000, L'o'));
    env.Set(L"FAKE_PANDOC_REPEAT", L"2000");
    env.Set(L"FAKE_PANDOC_ERR", L"warning: something\n");
    const std::string input = InputLines(u"# 見出し\n" + String(500000, u'x') + u"\nlast");
    std::string output;
    std::string error;
    TplCommandRedirect runner;
    const TRunResult result = runner.Execute(Pandoc() + u" -f markdown -t docx", input, output, error);
    ASSERT_TRUE(result.Started);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(output.size(), 2000000u);
    EXPECT_EQ(error, "warning: something\n");
    EXPECT_EQ(ReadFile(ProgramFolder() / "input.txt"), input);
    EXPECT_EQ(input.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(input.substr(input.size() - 6), "last\r\n");
    EXPECT_NE(ReadFile(ProgramFolder() / "command.txt").find("-f markdown -t docx"), std::string::npos);
}

TEST(CommandRedirect, ExitCodeAndMergedStreams)
{
    EnvScope env;
    env.Set(L"FAKE_PANDOC_OUT", L"out ");
    env.Set(L"FAKE_PANDOC_ERR", L"err");
    env.Set(L"FAKE_PANDOC_EXIT", L"3");
    std::string output;
    TplCommandRedirect runner;
    const TRunResult result = runner.Execute(Pandoc() + u" --list-input-formats", output);
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.ExitCode, 3u);
    EXPECT_FALSE(result.Succeeded()) << "a non-zero exit fails even when nothing is said on standard error";
    EXPECT_EQ(output, "out err");
    std::string none;
    EXPECT_FALSE(runner.Execute(u"\"C:\\no\\such\\pandoc.exe\" --version", none).Started);
}

TEST(CommandRedirect, WaitsDispatchingMessagesAndCancels)
{
    EnvScope env;
    env.Set(L"FAKE_PANDOC_SLEEP", L"20000");
    // The timer's callback runs only when its messages are dispatched: the wait does not block them.
    static int ticks = 0;
    ticks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    TplCommandRedirect runner;
    runner.Cancelled = [&] { return ticks >= 3; };
    const DWORD start = ::GetTickCount();
    std::string output;
    std::string error;
    const TRunResult result = runner.Execute(Pandoc(), output, error);
    EXPECT_TRUE(result.Started);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_LT(::GetTickCount() - start, 15000u) << "the cancel ended pandoc";
    ::KillTimer(nullptr, timer);
}

TEST(CommandRedirect, PandocHoldsOnlyItsOwnPipesAndRunsInItsFolder)
{
    // Another run that is handing a pipe to its own child at this moment has made its end inheritable.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    static HANDLE otherRead = nullptr, otherWrite = nullptr;
    ASSERT_TRUE(::CreatePipe(&otherRead, &otherWrite, &inheritable, 0));
    ::SetHandleInformation(otherRead, HANDLE_FLAG_INHERIT, 0);
    EnvScope env;
    env.Set(L"FAKE_PANDOC_LOG", ProgramFolder().wstring());
    env.Set(L"FAKE_PANDOC_OUT", L"converted");
    env.Set(L"FAKE_PANDOC_SLEEP", L"500");
    const std::filesystem::path folder = ProgramFolder() / "fake-pandoc";
    wchar_t before[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, before);
    // Asked while pandoc runs: had it taken the other run's end, that run would not see the end of its
    // stream once the other run closes its own copy.
    static int otherStreamEnded = -1;
    otherStreamEnded = -1;
    TplCommandRedirect runner;
    runner.Folder = folder.u16string();
    runner.Cancelled = [] {
        if (otherStreamEnded < 0) {
            ::CloseHandle(otherWrite);
            DWORD available = 0;
            otherStreamEnded = ::PeekNamedPipe(otherRead, nullptr, 0, nullptr, &available, nullptr) ? 0 : 1;
        }
        return false;
    };
    std::string output;
    std::string error;
    const TRunResult result = runner.Execute(Pandoc() + u" -t html", std::string("text"), output, error);
    ::CloseHandle(otherRead);
    wchar_t after[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(output, "converted");
    EXPECT_EQ(otherStreamEnded, 1) << "pandoc holds a pipe end that is not its own";
    EXPECT_EQ(ReadFile(ProgramFolder() / "folder.txt"), folder.string());
    EXPECT_EQ(std::wstring(after), std::wstring(before)) << "our own folder is untouched";
}

TEST(CommandRedirect, JoinedLinesEndEveryLine)
{
    EXPECT_EQ(JoinedLines("a\nb"), u"a\r\nb\r\n");
    EXPECT_EQ(JoinedLines("\xE3\x81\x82\r\n"), u"あ\r\n");
    EXPECT_EQ(JoinedLines(""), u"");
}
