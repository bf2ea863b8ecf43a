// The console runner with a console program of ours under Wine: input written while much output
// comes, more input while an echoing tool waits for the window, the unterminated line growing, the
// working folder given to the process (ours unchanged), two tools at once that hold only their own
// pipes, a process stopped mid-run, and a program that cannot start.
#include "app/window/ConsoleRunner.h"

#include "framework/Application.h"
#include "framework/Thread.h"

#include <gtest/gtest.h>

namespace {

String TestFolder()
{
    wchar_t path[MAX_PATH]{};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const String file(reinterpret_cast<const char16_t*>(path));
    return file.substr(0, file.find_last_of(u'\\') + 1);
}

String CurrentFolder()
{
    wchar_t folder[MAX_PATH]{};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    return String(reinterpret_cast<const char16_t*>(folder));
}

struct TRun {
    TConsoleRunner Runner;
    std::vector<std::string> Lines;
    std::vector<std::string> Partials;
    bool Ended = false;

    TRun()
    {
        Runner.OnNewText = [this](const std::vector<std::string>& lines, const std::string& partial) {
            Lines.insert(Lines.end(), lines.begin(), lines.end());
            Partials.push_back(partial);
        };
        Runner.OnTerminated = [this] { Ended = true; };
    }
    bool Start(const String& arguments, const String& folder = String())
    {
        String error;
        return Runner.Execute(u"\"" + TestFolder() + u"ToolEcho.exe\" " + arguments, folder, error);
    }
    bool WaitEnd(int milliseconds = 20000)
    {
        const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
        while (!Ended && static_cast<int32_t>(end - ::GetTickCount()) > 0) {
            CheckSynchronize();
            ::Sleep(2);
        }
        return Ended;
    }
};

} // namespace

TEST(ConsoleRunnerTest, InputAndOutputInLines)
{
    TRun run;
    ASSERT_TRUE(run.Start(u"echo"));
    EXPECT_TRUE(run.Runner.Running());
    run.Runner.SendInput("one\r\ntwo\x1a", true);
    ASSERT_TRUE(run.WaitEnd());
    EXPECT_FALSE(run.Runner.Running());
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"in:9", "one"}));
    ASSERT_FALSE(run.Partials.empty());
    EXPECT_EQ(run.Partials.back(), "two\x1a" "end") << "the unterminated last line";
}

TEST(ConsoleRunnerTest, LargeInputWhileLargeOutputNeverBlocks)
{
    TRun run;
    ASSERT_TRUE(run.Start(u"big"));
    run.Runner.SendInput(std::string(1 << 20, 'y'), true);
    ASSERT_TRUE(run.WaitEnd(60000));
    ASSERT_EQ(run.Lines.size(), 10487u);
    EXPECT_EQ(run.Lines.back(), "in:1048576");
}

// A tool that echoes its input as it reads it stops reading while its output waits for the UI thread.
// More input waits for the writer still feeding it: that wait must serve the output, or neither side
// ever moves and the program freezes (here the tool's own watchdog ends it after 20 s, its echo cut).
TEST(ConsoleRunnerTest, MoreInputWhileAnEchoingToolWaitsForTheWindowDoesNotFreeze)
{
    TRun run;
    ASSERT_TRUE(run.Start(u"cat"));
    std::string block;
    for (int i = 0; i < 10486; ++i)
        block += std::string(99, 'y') + "\n";
    run.Runner.SendInput(block, false);
    run.Runner.SendInput("last\n", true);
    ASSERT_TRUE(run.WaitEnd(60000));
    ASSERT_EQ(run.Lines.size(), 10487u) << "the echo was cut short: the runner stopped serving the tool";
    EXPECT_EQ(run.Lines.front(), std::string(99, 'y'));
    EXPECT_EQ(run.Lines.back(), "last");
}

TEST(ConsoleRunnerTest, PartialLineGrowsThenEnds)
{
    TRun run;
    ASSERT_TRUE(run.Start(u"partial"));
    ASSERT_TRUE(run.WaitEnd());
    EXPECT_EQ(run.Lines, (std::vector<std::string>{"50%60%", "done"}));
    ASSERT_GE(run.Partials.size(), 2u);
    EXPECT_EQ(run.Partials.front(), "50%") << "the first piece shows the line so far";
}

TEST(ConsoleRunnerTest, WorkingFolderGoesToTheProcessOnly)
{
    const String before = CurrentFolder();
    wchar_t temp[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, temp);
    String folder(reinterpret_cast<const char16_t*>(temp));
    if (folder.size() > 3 && folder.back() == u'\\')
        folder.pop_back();
    TRun run;
    ASSERT_TRUE(run.Start(u"cwd", folder));
    ASSERT_TRUE(run.WaitEnd());
    ASSERT_EQ(run.Lines.size(), 1u);
    EXPECT_EQ(run.Lines[0], StringToUtf8(folder));
    EXPECT_EQ(CurrentFolder(), before) << "the program's own folder is untouched";
}

TEST(ConsoleRunnerTest, TwoToolsAtOnceHoldOnlyTheirOwnPipes)
{
    // Another run that is handing a pipe to its own child at this moment has made its end inheritable.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE otherRead = nullptr, otherWrite = nullptr;
    ASSERT_TRUE(::CreatePipe(&otherRead, &otherWrite, &inheritable, 0));
    ::SetHandleInformation(otherRead, HANDLE_FLAG_INHERIT, 0);
    TRun first, second;
    ASSERT_TRUE(first.Start(u"echo"));
    ASSERT_TRUE(second.Start(u"echo"));
    // Both tools still wait for the end of their input: had either taken the other run's end, that
    // run's reader would not see the end of its stream now.
    ::CloseHandle(otherWrite);
    DWORD available = 0;
    const BOOL open = ::PeekNamedPipe(otherRead, nullptr, 0, nullptr, &available, nullptr);
    const DWORD error = ::GetLastError();
    EXPECT_FALSE(open) << "a tool's process holds a pipe end that is not its own";
    if (!open) {
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_BROKEN_PIPE));
    }
    ::CloseHandle(otherRead);
    EXPECT_TRUE(first.Runner.Running() && second.Runner.Running());

    second.Runner.SendInput("second", true);
    first.Runner.SendInput("first", true);
    ASSERT_TRUE(second.WaitEnd());
    ASSERT_TRUE(first.WaitEnd());
    EXPECT_EQ(first.Lines, (std::vector<std::string>{"in:5"}));
    EXPECT_EQ(first.Partials.back(), "firstend");
    EXPECT_EQ(second.Lines, (std::vector<std::string>{"in:6"}));
    EXPECT_EQ(second.Partials.back(), "secondend");
}

TEST(ConsoleRunnerTest, StopEndsARunningProcessAndAMissingProgramFails)
{
    TRun run;
    ASSERT_TRUE(run.Start(u"wait"));
    ::Sleep(200);
    EXPECT_TRUE(run.Runner.Running());
    const DWORD start = ::GetTickCount();
    run.Runner.Stop();
    EXPECT_FALSE(run.Runner.Running());
    EXPECT_LT(::GetTickCount() - start, 10000u) << "stopping does not wait for the tool to finish";

    TConsoleRunner missing;
    String error;
    EXPECT_FALSE(missing.Execute(u"\"" + TestFolder() + u"no such tool.exe\"", String(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(missing.Running());
}
