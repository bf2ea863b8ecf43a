// Vesk.exe itself: one instance, the hand-off of a second start, "/sp", the bitmap-library check and
// the settings file's version, each run as a real process under the system.
#include "app/shell/tests/ShellTestHost.h"
#include "app/program/Entry.h"
#include "app/shell/BitmapLibrary.h"
#include "base/FileAccess.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <fstream>
#include <sstream>

namespace {

String AppFile(const String& name) { return ProgramFolder() + u"\\VeskApp\\" + name; }

// A folder of its own with a copy of the program, and the library and a settings file when asked.
class ProgramFolder_ {
public:
    explicit ProgramFolder_(bool withLibrary)
    {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        static int serial = 0;
        FPath = FromWStr(base) + u"VeskEntryTest" + U(std::to_string(::GetCurrentProcessId())) + u"-" +
                U(std::to_string(++serial)) + u"\\";
        ::CreateDirectoryW(WStr(FPath), nullptr);
        ::CopyFileW(WStr(AppFile(u"Vesk.exe")), WStr(FPath + u"Vesk.exe"), FALSE);
        if (withLibrary)
            ::CopyFileW(WStr(AppFile(u"veskres.dll")), WStr(FPath + u"veskres.dll"), FALSE);
    }
    ~ProgramFolder_()
    {
        std::wstring from(WStr(FPath.substr(0, FPath.size() - 1)));
        from.push_back(L'\0');
        SHFILEOPSTRUCTW op{};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        ::SHFileOperationW(&op);
    }
    const String& Path() const { return FPath; }
    void Write(const String& name, const std::string& bytes) const
    {
        std::ofstream(StringToUtf8(FPath + name).c_str(), std::ios::binary) << bytes;
    }
    std::string Read(const String& name) const
    {
        HANDLE h = ::CreateFileW(WStr(FPath + name), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        std::string bytes(1 << 16, '\0');
        DWORD got = 0;
        ::ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        ::CloseHandle(h);
        bytes.resize(got);
        return bytes;
    }

private:
    String FPath;
};

class Process {
public:
    Process(const String& folder, const String& arguments)
    {
        String commandLine = u"\"" + folder + u"Vesk.exe\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring line(WStr(commandLine));
        EXPECT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, WStr(folder), &startup,
                                     &FInfo));
        ::CloseHandle(FInfo.hThread);
    }
    ~Process()
    {
        if (::WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(FInfo.hProcess, 99);
        ::CloseHandle(FInfo.hProcess);
    }
    // Ends the process at once, as a kill does; returns without waiting for its end.
    void Kill() { ::TerminateProcess(FInfo.hProcess, 9); }
    // Serves this thread's messages meanwhile; -1 on time-out.
    long WaitExit(DWORD milliseconds = 20000)
    {
        const DWORD end = ::GetTickCount() + milliseconds;
        while (::WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT) {
            if (static_cast<LONG>(end - ::GetTickCount()) <= 0)
                return -1;
            PumpMessages(20);
        }
        DWORD code = 0;
        ::GetExitCodeProcess(FInfo.hProcess, &code);
        return static_cast<long>(code);
    }
    // A top-level window of the process with that class, waiting for it to appear; null on time-out.
    HWND WaitWindow(const wchar_t* className, DWORD milliseconds = 20000)
    {
        const DWORD end = ::GetTickCount() + milliseconds;
        for (;;) {
            struct Search {
                DWORD Pid;
                const wchar_t* Class;
                HWND Found;
            } search{FInfo.dwProcessId, className, nullptr};
            ::EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(param);
                    DWORD pid = 0;
                    ::GetWindowThreadProcessId(window, &pid);
                    wchar_t name[64];
                    if (pid == s->Pid && ::GetClassNameW(window, name, 64) && lstrcmpW(name, s->Class) == 0) {
                        s->Found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            if (search.Found || static_cast<LONG>(end - ::GetTickCount()) <= 0)
                return search.Found;
            PumpMessages(50);
        }
    }

private:
    PROCESS_INFORMATION FInfo{};
};

// The text of a message box's message (waiting a little: the box may show before its text is set).
String BoxText(HWND box)
{
    String text;
    for (int tries = 0; tries < 50 && text.empty(); ++tries) {
        if (tries)
            PumpMessages(50);
        ::EnumChildWindows(
            box,
            [](HWND child, LPARAM param) -> BOOL {
                wchar_t name[32], buffer[1024];
                if (::GetClassNameW(child, name, 32) && lstrcmpiW(name, L"Static") == 0 && ::GetWindowTextW(child, buffer, 1024) > 0)
                    *reinterpret_cast<String*>(param) += FromWStr(buffer);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&text));
    }
    return text;
}

const std::string CurrentSettings = "[Common]\r\nIniVersion=2\r\n";

// While it lives, this test is the running instance: it holds the mutex and the main window's class.
class RunningInstance {
public:
    RunningInstance() : FMutex(::CreateMutexW(nullptr, FALSE, WStr(String(DesktopMutexName)))) {}
    ~RunningInstance() { ::CloseHandle(FMutex); }
    RecordingMainWindow Main;

private:
    HANDLE FMutex;
};

TEST(EntryTest, SecondStartHandsItsCommandLineOverAndExits)
{
    ProgramFolder_ folder(true);
    folder.Write(u"a.txt", "text");
    RunningInstance running;
    {
        Process second(folder.Path(), u"/l 10 a.txt");
        EXPECT_EQ(second.WaitExit(), 0);
    }
    PumpMessages(100);
    ASSERT_EQ(running.Main.Opened.size(), 1u);
    EXPECT_EQ(running.Main.Opened[0].FileName, folder.Path() + u"a.txt");
    EXPECT_EQ(running.Main.Opened[0].Line, 10);

    // Without arguments: one new empty document.
    running.Main.Opened.clear();
    {
        Process second(folder.Path(), u"");
        EXPECT_EQ(second.WaitExit(), 0);
    }
    PumpMessages(100);
    ASSERT_EQ(running.Main.Opened.size(), 1u);
    EXPECT_EQ(running.Main.Opened[0].FileName, u"");
}

// The second start gives the running instance the foreground before its blocks, so that the window
// the files open in keeps it. Given after them, it raced the drain that the blocks had asked for and
// often left the hidden main window active, taking the user's next keys.
TEST(EntryTest, SecondStartGivesTheForegroundBeforeItsFiles)
{
    ProgramFolder_ folder(true);
    folder.Write(u"a.txt", "text");
    RunningInstance running;
    {
        Process second(folder.Path(), u"a.txt");
        EXPECT_EQ(second.WaitExit(), 0);
    }
    PumpMessages(100);
    ASSERT_EQ(running.Main.Opened.size(), 1u);
    ASSERT_FALSE(running.Main.Arrivals.empty());
    EXPECT_EQ(running.Main.Arrivals.front(), static_cast<UINT>(WM_ACTIVATE)) << "activated only after the blocks";
    EXPECT_EQ(running.Main.Arrivals.back(), static_cast<UINT>(WM_COPYDATA)) << "activated after the blocks";
}

TEST(EntryTest, SeparateInstanceRunsBesideTheFirst)
{
    ProgramFolder_ folder(true);
    folder.Write(u"Vesk.ini", CurrentSettings);
    RunningInstance running;
    Process separate(folder.Path(), u"/sp");
    HWND main = separate.WaitWindow(L"TVeskForm");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(::IsWindowVisible(main)); // the main form stays hidden
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(separate.WaitExit(), 0);
    EXPECT_TRUE(running.Main.Opened.empty());
}

TEST(EntryTest, AStartRightAfterAKilledInstanceTakesItsPlace)
{
    ProgramFolder_ folder(true);
    folder.Write(u"Vesk.ini", CurrentSettings);
    // Something else holds the mutex too (as a start racing with the kill does): it outlives each
    // killed instance, abandoned, and is there before the first start, owned by nobody.
    HANDLE held = ::CreateMutexW(nullptr, FALSE, WStr(String(DesktopMutexName)));
    ASSERT_NE(held, nullptr);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        Process killed(folder.Path(), u"");
        ASSERT_NE(killed.WaitWindow(L"TVeskForm"), nullptr) << "a start that finds no instance runs";
        killed.Kill();
        Process next(folder.Path(), u"");
        HWND main = next.WaitWindow(L"TVeskForm");
        ASSERT_NE(main, nullptr) << "the start after the kill runs";
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(next.WaitExit(), 0);
        EXPECT_EQ(killed.WaitExit(), 9);
    }
    ::CloseHandle(held);
}

TEST(EntryTest, FirstInstanceTakesTheSecondStartsHandOffAndWritesItsSettingsAtTheEnd)
{
    ProgramFolder_ folder(true);
    folder.Write(u"Vesk.ini", CurrentSettings);
    folder.Write(u"a.txt", "text");
    Process first(folder.Path(), u"");
    HWND main = first.WaitWindow(L"TVeskForm");
    ASSERT_NE(main, nullptr);
    {
        Process second(folder.Path(), u"/l 3 a.txt");
        EXPECT_EQ(second.WaitExit(), 0);
        EXPECT_EQ(second.WaitWindow(L"TVeskForm", 0), nullptr);
    }
    EXPECT_EQ(::FindWindowW(L"TVeskForm", nullptr), main); // still the one main window
    // At the start only the two default layouts a file without them gets; the settings come at the end.
    const std::string started = folder.Read(u"Vesk.ini");
    EXPECT_NE(started.find("IniVersion=2"), std::string::npos) << started;
    EXPECT_NE(started.find("[PopupMenu]"), std::string::npos) << started;
    EXPECT_NE(started.find("[StandardBar]"), std::string::npos) << started;
    EXPECT_EQ(started.find("[Display]"), std::string::npos) << "the settings are written at the end, not before";
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitExit(), 0);
    const std::string settings = folder.Read(u"Vesk.ini");
    EXPECT_NE(settings.find("[Display]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("IniVersion=2"), std::string::npos) << settings;
}

TEST(EntryTest, MissingBitmapLibraryShowsItsPathAndFails)
{
    ProgramFolder_ folder(false);
    Process start(folder.Path(), u"");
    HWND box = start.WaitWindow(L"#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), folder.Path() + u"veskres.dll をロードできません。");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(start.WaitExit(), 1);
}

TEST(EntryTest, OlderSettingsFileIsRewrittenAsVersion2)
{
    ProgramFolder_ folder(true);
    folder.Write(u"Vesk.ini", "[Common]\r\nIniVersion=1\r\nOther=x\r\n[Keep]\r\nA=b\r\n");
    Process start(folder.Path(), u"");
    HWND main = start.WaitWindow(L"TVeskForm");
    ASSERT_NE(main, nullptr);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(start.WaitExit(), 0);
    const std::string settings = folder.Read(u"Vesk.ini");
    EXPECT_NE(settings.find("IniVersion=2"), std::string::npos) << settings;
    EXPECT_NE(settings.find("A=b"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Other=x"), std::string::npos) << settings;
}

TEST(EntryTest, NewerSettingsFileAsksFirst)
{
    ProgramFolder_ folder(true);
    const std::string newer = "[Common]\r\nIniVersion=3\r\n";
    folder.Write(u"Vesk.ini", newer);
    {
        Process declined(folder.Path(), u"");
        HWND box = declined.WaitWindow(L"#32770");
        ASSERT_NE(box, nullptr);
        EXPECT_NE(BoxText(box).find(u"バージョンが新しい設定ファイルは使用できません。"), String::npos);
        ::PostMessageW(box, WM_COMMAND, IDNO, 0);
        EXPECT_EQ(declined.WaitExit(), 0);
    }
    EXPECT_EQ(folder.Read(u"Vesk.ini"), newer);
    {
        Process accepted(folder.Path(), u"");
        HWND box = accepted.WaitWindow(L"#32770");
        ASSERT_NE(box, nullptr);
        ::PostMessageW(box, WM_COMMAND, IDYES, 0);
        HWND main = accepted.WaitWindow(L"TVeskForm");
        ASSERT_NE(main, nullptr);
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(accepted.WaitExit(), 0);
    }
    EXPECT_NE(folder.Read(u"Vesk.ini").find("IniVersion=2"), std::string::npos);
}

TEST(EntryTest, BitmapLibraryHoldsBothSetsInEverySize)
{
    HMODULE library = ::LoadLibraryExW(WStr(AppFile(u"veskres.dll")), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(HasBitmaps(library, {101, 102, 103, 104, 201, 202, 203, 204}));
    EXPECT_FALSE(HasBitmaps(library, {105}));
    int size = 16;
    for (int id : {101, 102, 103, 104}) {
        HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageW(library, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr) << id;
        BITMAP info{};
        ::GetObjectW(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmHeight, size) << id;
        EXPECT_EQ(info.bmWidth, size * 58) << id; // the default pictures 55 to 57 are the last ones
        ::DeleteObject(bitmap);
        size = size == 16 ? 24 : size == 24 ? 32 : 48;
    }
    ::FreeLibrary(library);
}

} // namespace
