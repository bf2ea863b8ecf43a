// The folder watcher under Wine: real writes to real files, reported on the UI thread for the watched
// name only, with the folder following the watched file and a clean stop while changes arrive.
#include "app/shell/FileWatcher.h"

#include "engine/language/tests/TestFolder.h"
#include "framework/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Appends a line to the file from another process, as an editor or a build tool would.
void AppendFromOtherProcess(const std::filesystem::path& file)
{
    std::wstring command = L"cmd.exe /c echo changed>>\"" + file.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                 &startup, &process));
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

void Append(const std::filesystem::path& file) { std::ofstream(file, std::ios::app) << "x\n"; }

class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application().Handle(); // the window that wakes the UI thread for synchronised calls
        A = Folder.Write("one/a.txt", "a\n").make_preferred();
        B = Folder.Write("one/b.txt", "b\n").make_preferred();
        C = Folder.Write("two/c.txt", "c\n").make_preferred();
        Watcher.OnChange = [this](TFileWatcher& sender, const String& path) {
            EXPECT_EQ(&sender, &Watcher);
            EXPECT_TRUE(TThread::IsUIThread());
            Reports.push_back(path);
        };
        Watcher.SetPriority(TThreadPriority::tpLower);
        Watcher.Start();
    }
    // Serves the watcher's calls until some report arrived or the time is up.
    bool WaitForReport(DWORD milliseconds = 5000)
    {
        const DWORD until = ::GetTickCount() + milliseconds;
        while (Reports.empty() && static_cast<int32_t>(until - ::GetTickCount()) > 0) {
            CheckSynchronize();
            ::Sleep(10);
        }
        return !Reports.empty();
    }
    // Serves the watcher's calls until its thread reads the folder of the file set last (or none),
    // so that a change made after it is seen.
    bool WaitUntilWatching(DWORD milliseconds = 5000)
    {
        const DWORD until = ::GetTickCount() + milliseconds;
        while (Watcher.WatchedDirectory() != Watcher.Directory()) {
            if (static_cast<int32_t>(until - ::GetTickCount()) <= 0)
                return false;
            CheckSynchronize();
            ::Sleep(5);
        }
        return true;
    }
    static String Name(const std::filesystem::path& p) { return p.u16string(); }

    TestFolder Folder;
    std::filesystem::path A, B, C;
    std::vector<String> Reports;
    // Last, so that it stops before what its reports go to is gone.
    TFileWatcher Watcher;
};

TEST_F(FileWatcherTest, WritesToTheWatchedFileAreReportedOthersAreNot)
{
    Watcher.SetFileName(Name(A));
    EXPECT_EQ(Watcher.Directory(), Name(A.parent_path()) + u"\\");
    ASSERT_TRUE(WaitUntilWatching()) << "the thread never read the folder";

    // Another file of the folder first, then the watched one: only the watched one is reported.
    AppendFromOtherProcess(B);
    AppendFromOtherProcess(A);
    ASSERT_TRUE(WaitForReport()) << "no report for a write to the watched file";
    for (const String& path : Reports)
        EXPECT_EQ(path, Name(A));
}

TEST_F(FileWatcherTest, NamesCompareWithoutCase)
{
    // The watched name in other letters than the file's own: the records carry the file's letters.
    String upper = Name(A.parent_path()) + u"\\A.TXT";
    Watcher.SetFileName(upper);
    ASSERT_TRUE(WaitUntilWatching());
    Append(A);
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(Reports.front(), Name(A)) << "reported with the letters of the record";
}

TEST_F(FileWatcherTest, TheFolderFollowsTheWatchedFile)
{
    Watcher.SetFileName(Name(A));
    ASSERT_TRUE(WaitUntilWatching());
    // Another document of the same folder: its writes now count, those of the first do not.
    Watcher.SetFileName(Name(B));
    Append(A);
    Append(B);
    ASSERT_TRUE(WaitForReport());
    for (const String& path : Reports)
        EXPECT_EQ(path, Name(B));

    // A document of another folder: that folder is watched from now on.
    Reports.clear();
    Watcher.SetFileName(Name(C));
    EXPECT_EQ(Watcher.Directory(), Name(C.parent_path()) + u"\\");
    ASSERT_TRUE(WaitUntilWatching());
    Append(C);
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(Reports.front(), Name(C));

    // An untitled document closes the folder: nothing is reported until a named one returns.
    Reports.clear();
    Watcher.SetFileName(String());
    EXPECT_TRUE(Watcher.Directory().empty());
    ASSERT_TRUE(WaitUntilWatching());
    Append(C);
    EXPECT_FALSE(WaitForReport(700));
    Watcher.SetFileName(Name(C));
    ASSERT_TRUE(WaitUntilWatching());
    Append(C);
    EXPECT_TRUE(WaitForReport());
}

TEST_F(FileWatcherTest, AMissingFolderIdlesUntilAnotherIsSet)
{
    Watcher.SetFileName(Name(B));
    ASSERT_TRUE(WaitUntilWatching());
    // The thread lets go of the folder read so far and reads none, since the new one is missing.
    Watcher.SetFileName(Name((Folder.Path() / "gone" / "x.txt").make_preferred()));
    const DWORD until = ::GetTickCount() + 5000;
    while (!Watcher.WatchedDirectory().empty() && static_cast<int32_t>(until - ::GetTickCount()) > 0)
        ::Sleep(5);
    ASSERT_TRUE(Watcher.WatchedDirectory().empty());
    EXPECT_FALSE(Watcher.Finished());
    Watcher.SetFileName(Name(A));
    ASSERT_TRUE(WaitUntilWatching());
    Append(A);
    EXPECT_TRUE(WaitForReport());
}

// A folder set while the thread is still trying the missing one is not lost: the thread went on to
// wait for a further change and never read the folder set meanwhile. The name is set again as soon as
// the thread lets go of the folder it read, which is when it starts on the missing one. Set that soon,
// it may come after the thread took the folder to open but before it opened it: a write once the
// folder is read is still reported, as the thread does not open the same folder once more and drop
// the records of its read meanwhile.
TEST_F(FileWatcherTest, AFolderSetWhileAMissingOneIsTriedIsRead)
{
    const String missing = Name((Folder.Path() / "gone" / "x.txt").make_preferred());
    for (int round = 0; round < 100; ++round) {
        Watcher.SetFileName(Name(B));
        ASSERT_TRUE(WaitUntilWatching()) << "round " << round;
        Watcher.SetFileName(missing);
        while (!Watcher.WatchedDirectory().empty()) {
        }
        Watcher.SetFileName(Name(A));
        ASSERT_TRUE(WaitUntilWatching()) << "round " << round << ": the folder set meanwhile was never read";
        Append(A);
        ASSERT_TRUE(WaitForReport()) << "round " << round << ": a write to the folder read was not reported";
        Reports.clear();
    }
}

TEST(FileWatcherStopTest, StopsCleanlyWhileChangesArrive)
{
    Application().Handle();
    TestFolder folder;
    const auto file = folder.Write("busy.txt", "").make_preferred();
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        while (writing)
            std::ofstream(file, std::ios::app) << "x\n";
    });
    int reports = 0;
    {
        TFileWatcher watcher;
        watcher.OnChange = [&](TFileWatcher&, const String&) { ++reports; };
        watcher.Start();
        watcher.SetFileName(file.u16string());
        const DWORD until = ::GetTickCount() + 5000;
        while (reports == 0 && static_cast<int32_t>(until - ::GetTickCount()) > 0) {
            CheckSynchronize();
            ::Sleep(5);
        }
        // The destructor stops the thread while records keep coming and it waits in a synchronised call.
    }
    writing = false;
    writer.join();
    EXPECT_GT(reports, 0);
}

} // namespace
