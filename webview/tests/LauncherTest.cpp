// LauncherTest.cpp (Linux): the shell that hands the browser its DevTools pipe, run with a stand-in
// browser that echoes its commands: the private folder, the two ends, the sandbox decision, the
// browser's end once its commands end, and the browser ended with the caller's "life" end even when it
// reads nothing.
#include "webview/WebViewCore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

extern char** environ;

using namespace webview;
namespace fs = std::filesystem;

namespace {

bool WaitFor(const std::function<bool()>& done, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

pid_t Spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The exit status once the process has ended, or -1 when it still runs after the wait.
int WaitExit(pid_t pid, int seconds = 30)
{
    int status = 0;
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file's text, as far as it can be read. A /proc file of a process that ends meanwhile fails to read
// (ESRCH), which a file stream throws as an exception: the process's end is what the test waits for.
std::string ReadText(const fs::path& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

int OpenFlags(pid_t pid, int fd)
{
    const std::string info = ReadText("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
    const size_t at = info.find("flags:");
    return at == std::string::npos ? -1 : static_cast<int>(std::stol(info.substr(at + 6), nullptr, 8));
}

class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/vesk-launcher-XXXXXX";
        ASSERT_TRUE(mkdtemp(name));
        Base = name;
        fs::permissions(Base, fs::perms::all); // the stand-in may run as another user
        WriteBrowser("exec cat <&3 >&4");
    }
    // The stand-in records its process id and arguments, then runs body.
    void WriteBrowser(const std::string& body)
    {
        Browser = Base / "browser.sh";
        std::ofstream(Browser) << "#!/bin/sh\necho $$ > " << (Base / "pid.tmp").string() << "\nmv " << (Base / "pid.tmp").string()
                               << " " << (Base / "pid").string() << "\nprintf '%s\\n' \"$@\" > "
                               << (Base / "arguments.tmp").string() << "\nmv " << (Base / "arguments.tmp").string() << " "
                               << (Base / "arguments").string() << "\n" << body << "\n";
        fs::permissions(Browser, fs::perms::all);
    }
    pid_t BrowserPid() { return static_cast<pid_t>(std::stol(ReadText(Base / "pid"))); }
    static bool Running(pid_t pid)
    {
        // A process that has ended but is not yet reaped counts as ended.
        const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
    }
    void TearDown() override { fs::remove_all(Base); }

    std::vector<std::string> Line(const std::vector<std::string>& prefix = {})
    {
        std::vector<std::string> line = prefix;
        for (auto& argument : PipeLauncherArguments((Base / "p").string(), Browser.string(), {"--user-data-dir=/x"}))
            line.push_back(argument);
        return line;
    }

    // Plays the caller's part: the three ends, then "go".
    void Connect(int& in, int& out, int& life)
    {
        ASSERT_TRUE(WaitFor([&] { return fs::exists(Base / "p" / "ready"); }));
        EXPECT_EQ(fs::status(Base / "p").permissions() & fs::perms::all, fs::perms::owner_all) << "the pipes' folder is private";
        out = open((Base / "p" / "out").c_str(), O_RDONLY | O_CLOEXEC);
        in = open((Base / "p" / "in").c_str(), O_WRONLY | O_CLOEXEC);
        life = open((Base / "p" / "life").c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        ASSERT_GE(out, 0);
        ASSERT_GE(in, 0);
        ASSERT_GE(life, 0) << "the launcher reads the life pipe before it says it is ready";
        ASSERT_EQ(write(in, "go\n", 3), 3);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(Base / "arguments") && fs::exists(Base / "pid") && !fs::exists(Base / "p"); }));
    }

    fs::path Base, Browser;
};

TEST_F(Launcher, TheBrowserGetsOnlyItsEndsAndEndsWithTheCallersEnd)
{
    const pid_t pid = Spawn(Line());
    ASSERT_GT(pid, 0);
    int in = -1, out = -1, life = -1;
    Connect(in, out, life);
    const pid_t browser = BrowserPid();
    const std::string message("{\"id\":1,\"method\":\"Browser.getVersion\"}\0", 40);
    ASSERT_EQ(write(in, message.data(), message.size()), static_cast<ssize_t>(message.size()));
    std::string echoed;
    char buffer[256];
    while (echoed.size() < message.size()) {
        const ssize_t n = read(out, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        echoed.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(echoed, message) << "the commands reach fd 3 and fd 4 reaches us";
    EXPECT_EQ(OpenFlags(browser, 3) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(OpenFlags(browser, 4) & O_ACCMODE, O_WRONLY);
    for (const int extra : {5, 6, 7, 8})
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(browser) + "/fd/" + std::to_string(extra))) << extra;
    for (const int gone : {3, 4})
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(gone)))
            << "the watching shell keeps none of the browser's ends: " << gone;
    EXPECT_EQ(getsid(browser), browser) << "the browser leads a session of its own";
    const std::string arguments = ReadText(Base / "arguments");
    EXPECT_NE(arguments.find("--user-data-dir=/x\n"), std::string::npos);
    EXPECT_EQ(arguments.find("--no-sandbox") != std::string::npos, geteuid() == 0)
        << "without the sandbox only where Chromium refuses it: as root";

    close(in); // as when the caller closes the pipe
    EXPECT_TRUE(WaitFor([&] { return !Running(browser); })) << "the browser read the end of its commands and ended";
    EXPECT_EQ(read(out, buffer, sizeof buffer), 0);
    close(out);
    EXPECT_EQ(WaitExit(pid, 1), -1) << "the shell watches until the caller lets go";
    close(life);
    EXPECT_EQ(WaitExit(pid), 0);
}

// A browser that stopped reading its commands (as Chromium does after a message over its limit) never
// reads their end: it is ended when the caller's ends close, as when the caller is killed, it and its
// own child, asked first and forced when it does not listen.
TEST_F(Launcher, ABrowserThatReadsNothingEndsWithTheCaller)
{
    const struct {
        const char* Name;
        const char* Body;
    } cases[] = {
        {"ends when asked", "sleep 600 & exec sleep 600"},
        {"ignores the request", "trap '' TERM; sleep 600 & exec sleep 600"},
    };
    for (const auto& c : cases) {
        fs::remove(Base / "pid");
        fs::remove(Base / "arguments");
        WriteBrowser(c.Body);
        const pid_t pid = Spawn(Line());
        ASSERT_GT(pid, 0) << c.Name;
        int in = -1, out = -1, life = -1;
        Connect(in, out, life);
        const pid_t browser = BrowserPid();
        std::vector<pid_t> group;
        ASSERT_TRUE(WaitFor([&] {
            group.clear();
            for (const auto& entry : fs::directory_iterator("/proc")) {
                const std::string name = entry.path().filename().string();
                if (name.find_first_not_of("0123456789") == std::string::npos && getpgid(std::stoi(name)) == browser &&
                    ReadText(entry.path() / "comm") == "sleep\n")
                    group.push_back(std::stoi(name));
            }
            return group.size() >= 2;
        })) << c.Name << ": the browser and its child";
        EXPECT_EQ(WaitExit(pid, 1), -1) << c.Name;
        for (const pid_t member : group)
            EXPECT_TRUE(Running(member)) << c.Name;
        close(in);
        close(out);
        close(life);
        EXPECT_EQ(WaitExit(pid), 0) << c.Name;
        for (const pid_t member : group)
            EXPECT_TRUE(WaitFor([&] { return !Running(member) || kill(member, 0) != 0; }, 10)) << c.Name << ": " << member;
    }
}

TEST_F(Launcher, AnotherUsersBrowserKeepsItsSandbox)
{
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root to start the launcher as another user";
    const std::vector<std::string> nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    const pid_t probe = Spawn({nobody[0], nobody[1], nobody[2], nobody[3], "/usr/bin/unshare", "--user", "--pid", "--net",
                               "--fork", "true"});
    if (probe <= 0 || WaitExit(probe) != 0)
        GTEST_SKIP() << "no user namespaces here: the sandbox cannot work";
    const pid_t pid = Spawn(Line(nobody));
    ASSERT_GT(pid, 0);
    int in = -1, out = -1, life = -1;
    Connect(in, out, life);
    EXPECT_EQ(ReadText(Base / "arguments").find("--no-sandbox"), std::string::npos);
    close(in);
    close(life);
    EXPECT_EQ(WaitExit(pid), 0);
    close(out);
}

TEST_F(Launcher, AFolderSomeoneMadeBeforehandStopsTheLaunch)
{
    fs::create_directory(Base / "p");
    fs::permissions(Base / "p", fs::perms::all);
    const pid_t pid = Spawn(Line());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitExit(pid), 1);
    EXPECT_FALSE(fs::exists(Base / "p" / "in"));
    EXPECT_FALSE(fs::exists(Base / "arguments")) << "no browser started";
}

TEST_F(Launcher, AnythingButGoStartsNoBrowser)
{
    const pid_t pid = Spawn(Line());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Base / "p" / "ready"); }));
    const int out = open((Base / "p" / "out").c_str(), O_RDONLY | O_CLOEXEC);
    const int in = open((Base / "p" / "in").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(write(in, "no\n", 3), 3) << "a caller that is not ready";
    EXPECT_EQ(WaitExit(pid), 1);
    EXPECT_FALSE(fs::exists(Base / "arguments"));
    close(in);
    close(out);
}

} // namespace
