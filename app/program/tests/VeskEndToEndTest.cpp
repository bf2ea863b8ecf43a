// Vesk.exe from the ready-to-run folder as a user runs it: a Shift_JIS file and a UTF-8 file open as
// two tabs of one window with its menus, tool bar and status bar; keystrokes typed with SendInput go
// into the active document; Ctrl+S writes it back byte for byte in its encoding; closing the window
// with the other document modified asks, and Cancel keeps the window and its documents. A working
// session through keys - type, undo and redo, cut and paste, a second cursor, a bookmark, case
// conversion, reopening in Shift_JIS, with keys the user gave the commands that have none - saves
// exactly the expected bytes, and so does the same session through the menu bar's menus, opened by
// clicks and with Alt+letter. Unsaved text kept by the workspace outlives a killed process. A file on
// the command line that cannot be read is never written over by a later Ctrl+S.
#include "test/BuildPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cwchar>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::wstring ToWindowsPath(std::string path)
{
    // A path of the build machine: drive Z: is its root under Wine.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    std::wstring result = L"Z:";
    for (unsigned char c : path)
        result += static_cast<wchar_t>(c);
    return result;
}

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"VeskEndToEnd";
    ::CreateDirectoryW(path.c_str(), nullptr);
    return path + L"\\";
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

// The size of a file as the file system lists it (the file is not opened); -1 without the file.
long long FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

template <class Condition> bool WaitFor(Condition condition, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ::Sleep(20);
    }
    return true;
}

struct TFound {
    DWORD ProcessId = 0;
    const wchar_t* ClassName = nullptr;
    HWND Window = nullptr;
};

// A visible top-level window of the process with that class.
HWND FindTopWindow(DWORD processId, const wchar_t* className)
{
    TFound found{processId, className, nullptr};
    ::EnumWindows(
        [](HWND wnd, LPARAM lParam) -> BOOL {
            auto* f = reinterpret_cast<TFound*>(lParam);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(wnd, &pid);
            wchar_t name[64]{};
            ::GetClassNameW(wnd, name, 64);
            if (pid == f->ProcessId && ::IsWindowVisible(wnd) && wcscmp(name, f->ClassName) == 0) {
                f->Window = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.Window;
}

// The first descendant of a class.
HWND FindChild(HWND parent, const wchar_t* className)
{
    TFound found{0, className, nullptr};
    ::EnumChildWindows(
        parent,
        [](HWND wnd, LPARAM lParam) -> BOOL {
            auto* f = reinterpret_cast<TFound*>(lParam);
            wchar_t name[64]{};
            ::GetClassNameW(wnd, name, 64);
            if (wcscmp(name, f->ClassName) == 0 && ::IsWindowVisible(wnd)) {
                f->Window = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.Window;
}

void SendKey(WORD key, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
}

void TypeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT in[2]{};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = c;
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof in[0]);
    }
}

// A key with modifiers held, as one batch of input: when the window's X focus settles in the middle of
// a chord, Wine takes the modifiers' state from the X server (which never saw them pressed), and a
// chord sent a key at a time could lose its Ctrl between the two.
void Chord(std::initializer_list<WORD> modifiers, WORD key)
{
    std::vector<INPUT> in;
    const auto add = [&](WORD vk, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    };
    for (WORD m : modifiers)
        add(m, false);
    add(key, false);
    add(key, true);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
        add(*m, true);
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

void PressCtrl(WORD key) { Chord({VK_CONTROL}, key); }
void PressCtrlShift(WORD key) { Chord({VK_SHIFT, VK_CONTROL}, key); }
void PressShift(WORD key) { Chord({VK_SHIFT}, key); }
void PressCtrlAlt(WORD key) { Chord({VK_MENU, VK_CONTROL}, key); }

void Press(WORD key)
{
    SendKey(key, false);
    SendKey(key, true);
}

// The visible popup menus of a process.
int OpenMenus(DWORD processId)
{
    struct TCount {
        DWORD ProcessId;
        int Menus;
    } count{processId, 0};
    ::EnumWindows(
        [](HWND wnd, LPARAM lParam) -> BOOL {
            auto* c = reinterpret_cast<TCount*>(lParam);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(wnd, &pid);
            wchar_t name[16]{};
            ::GetClassNameW(wnd, name, 16);
            if (pid == c->ProcessId && ::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0)
                ++c->Menus;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.Menus;
}

// The tool bar of the window's menu bar: the one with the eight menus.
HWND MenuBarOf(HWND window)
{
    HWND found = nullptr;
    ::EnumChildWindows(
        window,
        [](HWND wnd, LPARAM lParam) -> BOOL {
            wchar_t name[32]{};
            ::GetClassNameW(wnd, name, 32);
            if (wcscmp(name, L"ToolbarWindow32") == 0 && ::SendMessageW(wnd, TB_BUTTONCOUNT, 0, 0) == 8) {
                *reinterpret_cast<HWND*>(lParam) = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The screen centre of a button of another process's tool bar (the bar writes the rectangle into
// memory of its own process).
POINT ButtonCentre(HANDLE process, HWND bar, int index)
{
    RECT r{};
    if (void* remote = ::VirtualAllocEx(process, nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE)) {
        if (::SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote)))
            ::ReadProcessMemory(process, remote, &r, sizeof r, nullptr);
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(bar, &p);
    return p;
}

void ClickAt(POINT screen)
{
    INPUT in[3]{};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    ::SendInput(3, in, sizeof in[0]);
}

std::wstring WindowTitle(HWND window)
{
    wchar_t title[512]{};
    ::GetWindowTextW(window, title, 512);
    return title;
}

// A text of the program's (a message, a caption) for a failure's output.
std::string Utf8(const std::wstring& text)
{
    std::string result(text.size() * 3, '\0');
    result.resize(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                            result.data(), static_cast<int>(result.size()), nullptr,
                                                            nullptr)));
    return result;
}

// The texts of a window's visible controls, for a failure's output.
std::string ChildTexts(HWND window)
{
    std::string texts;
    ::EnumChildWindows(
        window,
        [](HWND wnd, LPARAM lParam) -> BOOL {
            wchar_t text[512]{};
            if (::IsWindowVisible(wnd) && ::SendMessageW(wnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text)) > 0)
                *reinterpret_cast<std::string*>(lParam) += " [" + Utf8(text) + "]";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// The workspace file and its side files of the settings folder removed.
void ClearWorkspace(const std::wstring& settingsFolder)
{
    ::DeleteFileW((settingsFolder + L"\\Workspace.ini").c_str());
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((settingsFolder + L"\\Workspace\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            ::DeleteFileW((settingsFolder + L"\\Workspace\\" + found.cFileName).c_str());
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
}

// An ASCII text of the test's own (a path, a class name) as bytes.
std::string Narrow(const std::wstring& text)
{
    std::string result;
    for (wchar_t c : text)
        result += static_cast<char>(c);
    return result;
}

// The process's top-level windows, each with its class, title and whether it shows: what a stuck
// case was left with.
std::string WindowsOf(DWORD processId)
{
    struct TList {
        DWORD ProcessId;
        std::string Text;
    } list{processId, {}};
    ::EnumWindows(
        [](HWND wnd, LPARAM lParam) -> BOOL {
            auto* l = reinterpret_cast<TList*>(lParam);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(wnd, &pid);
            if (pid != l->ProcessId)
                return TRUE;
            wchar_t name[64]{}, title[256]{};
            ::GetClassNameW(wnd, name, 64);
            ::GetWindowTextW(wnd, title, 256);
            std::string line = "\n  ";
            for (const wchar_t* c = name; *c; ++c)
                line += static_cast<char>(*c);
            line += " \"";
            for (const wchar_t* c = title; *c; ++c)
                line += *c < 0x80 ? static_cast<char>(*c) : '?';
            line += ::IsWindowVisible(wnd) ? "\" shown" : "\" hidden";
            if (!::IsWindowEnabled(wnd))
                line += ", disabled";
            l->Text += line;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list.Text.empty() ? " none" : list.Text;
}

int TabCount(HWND strip) { return static_cast<int>(::SendMessageW(strip, TCM_GETITEMCOUNT, 0, 0)); }
int ActiveTab(HWND strip) { return static_cast<int>(::SendMessageW(strip, TCM_GETCURSEL, 0, 0)); }

class VeskEndToEndTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (Process.hProcess) {
            ::TerminateProcess(Process.hProcess, 0);
            ::WaitForSingleObject(Process.hProcess, 10000);
            ::CloseHandle(Process.hProcess);
            ::CloseHandle(Process.hThread);
        }
    }

    // Starts Vesk.exe on one file (none when empty) with this settings file (empty: a fresh one) and
    // no remembered carets; the window once it shows a document in front, else null.
    HWND StartOn(const std::wstring& file, const std::string& settings)
    {
        if (!Launch(file, settings))
            return nullptr;
        return ShownWindow();
    }
    // The same start without waiting for its window (a message may come first).
    bool Launch(const std::wstring& file, const std::string& settings)
    {
        wchar_t folder[MAX_PATH]{};
        ::ExpandEnvironmentStringsW(L"%APPDATA%\\Vesk", folder, MAX_PATH);
        ::CreateDirectoryW(folder, nullptr);
        const std::wstring ini = std::wstring(folder) + L"\\Vesk.ini";
        if (settings.empty())
            ::DeleteFileW(ini.c_str());
        else
            WriteBytes(ini, settings);
        ::DeleteFileW((std::wstring(folder) + L"\\Vesk.his").c_str());
        std::wstring commandLine = L"\"" + ToWindowsPath(VeskExePath().string()) + L"\"";
        if (!file.empty())
            commandLine += L" \"" + file + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &Process)) {
            ADD_FAILURE() << "Vesk.exe did not start: error " << ::GetLastError();
            return false;
        }
        return true;
    }
    // The started program's window once it shows a document, brought to the front; null when it does not.
    HWND ShownWindow()
    {
        HWND window = nullptr;
        if (!WaitFor([&] {
                window = FindTopWindow(Process.dwProcessId, L"TForm");
                return window && FindChild(window, L"TNotePadView");
            }))
            return nullptr;
        ::SetForegroundWindow(window);
        return Settled(window) ? window : nullptr;
    }

    // The window in front with the keyboard inside it, and the program waiting for input: keys sent now
    // reach it. Sent while the activation still moves, they go to whatever had the focus, or nowhere.
    bool Settled(HWND top)
    {
        return WaitFor([&] {
                   GUITHREADINFO thread{};
                   thread.cbSize = sizeof thread;
                   return ::GetForegroundWindow() == top &&
                          ::GetGUIThreadInfo(::GetWindowThreadProcessId(top, nullptr), &thread) && thread.hwndFocus &&
                          (thread.hwndFocus == top || ::IsChild(top, thread.hwndFocus));
               }) &&
               ::WaitForInputIdle(Process.hProcess, 30000) == 0;
    }

    // The process started last ended (or was ended): its handles go, so that the next start is tracked.
    void Forget()
    {
        ::WaitForSingleObject(Process.hProcess, 30000);
        ::CloseHandle(Process.hProcess);
        ::CloseHandle(Process.hThread);
        Process = {};
    }

    PROCESS_INFORMATION Process{};
};

TEST_F(VeskEndToEndTest, TwoEncodingsTypedSavedAndTheCloseQuestion)
{
    // A fresh settings file: every option at its default.
    wchar_t appData[MAX_PATH]{};
    ::ExpandEnvironmentStringsW(L"%APPDATA%\\Vesk\\Vesk.ini", appData, MAX_PATH);
    ::DeleteFileW(appData);
    ::ExpandEnvironmentStringsW(L"%APPDATA%\\Vesk\\Vesk.his", appData, MAX_PATH);
    ::DeleteFileW(appData); // no remembered caret

    const std::wstring folder = TempFolder();
    const std::wstring sjisFile = folder + L"shiftjis.txt";
    const std::wstring utf8File = folder + L"utf8.cpp";
    // "日本語のテキスト" CR LF "二行目" CR LF in Shift_JIS.
    const std::string sjisText = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\r\n"
                                 "\x93\xf1\x8d\x73\x96\xda\r\n";
    // "// こんにちは" LF "int main() { return 0; }" LF in UTF-8 without a byte-order mark.
    const std::string utf8Text = "// \xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\n"
                                 "int main() { return 0; }\n";
    WriteBytes(utf8File, utf8Text);
    WriteBytes(sjisFile, sjisText);

    std::wstring commandLine = L"\"" + ToWindowsPath(VeskExePath().string()) + L"\" \"" + utf8File + L"\" \"" + sjisFile + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &Process))
        << "error " << ::GetLastError();

    // One window with two tabs, the menu and tool bars in the cool bar and the status bar.
    HWND window = nullptr;
    HWND strip = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        window = FindTopWindow(Process.dwProcessId, L"TForm");
        strip = window ? FindChild(window, L"SysTabControl32") : nullptr;
        return strip && TabCount(strip) == 2;
    })) << "no window with two tabs";
    HWND rebar = FindChild(window, L"ReBarWindow32");
    ASSERT_NE(rebar, nullptr);
    EXPECT_GE(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0), 6);
    // The visible bars: the menu bar's eight menus (File ... Help) and the Standard bar's default
    // layout (29 slots, separators among them).
    std::vector<int> buttonCounts;
    ::EnumChildWindows(
        rebar,
        [](HWND wnd, LPARAM lParam) -> BOOL {
            if (::IsWindowVisible(wnd))
                reinterpret_cast<std::vector<int>*>(lParam)->push_back(
                    static_cast<int>(::SendMessageW(wnd, TB_BUTTONCOUNT, 0, 0)));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttonCounts));
    ASSERT_EQ(buttonCounts.size(), 2u);
    EXPECT_TRUE((buttonCounts == std::vector<int>{8, 29}) || (buttonCounts == std::vector<int>{29, 8}));
    HWND statusBar = FindChild(window, L"msctls_statusbar32");
    ASSERT_NE(statusBar, nullptr);
    EXPECT_EQ(::SendMessageW(statusBar, SB_GETPARTS, 0, 0), 9);
    // The Shift_JIS file, opened last, comes forward. The command line's files open as one batch, and
    // the page it ends on comes forward only once the last file is in: its tab shows before that.
    EXPECT_TRUE(WaitFor([&] { return ActiveTab(strip) == 1; })) << "in front: tab " << ActiveTab(strip);

    // Typing goes into the active document; Ctrl+S writes it in Shift_JIS.
    ::SetForegroundWindow(window);
    ASSERT_TRUE(Settled(window));
    HWND editor = FindChild(window, L"TNotePadView");
    ASSERT_NE(editor, nullptr);
    PressCtrl(VK_HOME);
    TypeText(L"Vesk\x3067\x66f8\x304f"); // "Veskで書く"
    PressCtrl('S');
    // "Veskで書く" in Shift_JIS before the old text.
    const std::string expected = std::string("Vesk\x82\xc5\x8f\x91\x82\xad", 10) + sjisText;
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(sjisFile) == expected; })) << "saved: " << ReadBytes(sjisFile);

    // The other document, changed and not saved: closing the window asks, and Cancel keeps it all.
    PressCtrl(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return ActiveTab(strip) == 0; }));
    TypeText(L"x");
    // Posted messages overtake input: the close goes once the keystroke has been handled.
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (question = FindTopWindow(Process.dwProcessId, L"#32770")) != nullptr; }))
        << "no question when closing with an unsaved document";
    ::SendMessageW(question, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return FindTopWindow(Process.dwProcessId, L"#32770") == nullptr; }));
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window));
    EXPECT_EQ(TabCount(strip), 2);
    EXPECT_EQ(ReadBytes(utf8File), utf8Text);
    EXPECT_EQ(ReadBytes(sjisFile), expected);
}

// Quitting with a typed Markdown document and No to the save question: the program ends with code 0
// after writing its settings and history, and the file stays as it was. The Markdown mode's keywords
// are regular expressions, kept in the program-wide mode list until the process ends.
TEST_F(VeskEndToEndTest, QuittingWithoutSavingEndsCleanly)
{
    wchar_t folder[MAX_PATH]{};
    ::ExpandEnvironmentStringsW(L"%APPDATA%\\Vesk", folder, MAX_PATH);
    const std::wstring settingsFolder = folder;
    const std::wstring file = TempFolder() + L"quit.md";
    const std::string text = "# Title\n\nhello\n";
    WriteBytes(file, text);

    HWND window = StartOn(file, {});
    ASSERT_NE(window, nullptr) << "no window with the document in front";
    TypeText(L"abc");
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (question = FindTopWindow(Process.dwProcessId, L"#32770")) != nullptr; }))
        << "no question when closing with an unsaved document";
    ::SendMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_EQ(::WaitForSingleObject(Process.hProcess, 30000), WAIT_OBJECT_0) << "the program did not end";
    DWORD exitCode = 1;
    ASSERT_TRUE(::GetExitCodeProcess(Process.hProcess, &exitCode));
    EXPECT_EQ(exitCode, 0u) << std::hex << "exit code 0x" << exitCode;
    Forget();
    EXPECT_EQ(ReadBytes(file), text);
    for (const wchar_t* name : {L"\\Vesk.ini", L"\\Vesk.his"})
        EXPECT_NE(::GetFileAttributesW((settingsFolder + name).c_str()), INVALID_FILE_ATTRIBUTES)
            << "not written at exit: " << std::string(name, name + std::wcslen(name));
}

// The replace dialog through the keyboard: Ctrl+R opens it with the word at the caret, typing replaces
// it, Tab reaches the replace box, Alt+A replaces all, Escape closes the dialog and Ctrl+S saves.
TEST_F(VeskEndToEndTest, ReplaceAllThroughTheKeyboard)
{
    const std::wstring file = TempFolder() + L"replace.txt";
    WriteBytes(file, "one two one\r\nthree one\r\n");
    HWND window = StartOn(file, {});
    ASSERT_NE(window, nullptr) << "no window with the document in front";

    PressCtrl('R');
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = ::FindWindowW(nullptr, L"\x7f6e\x63db"); // "置換"
        return dialog && ::GetForegroundWindow() == dialog;
    })) << "no replace dialog in front";
    ASSERT_TRUE(Settled(dialog)) << "no keyboard in the replace dialog";
    TypeText(L"one");
    SendKey(VK_TAB, false);
    SendKey(VK_TAB, true);
    TypeText(L"1");
    Chord({VK_MENU}, 'A');
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    SendKey(VK_ESCAPE, false);
    SendKey(VK_ESCAPE, true);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); })) << "the dialog stayed";
    ASSERT_TRUE(Settled(window));
    PressCtrl('S');
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(file) == "1 two 1\r\nthree 1\r\n"; }))
        << "saved: " << ReadBytes(file) << ", caption " << Utf8(WindowTitle(window));
}

// The context menu of a fresh start: its default layout (two dozen entries and lines) opens over the
// text from the right button, Shift+F10 and the context-menu key.
TEST_F(VeskEndToEndTest, TheContextMenuOpensWithItsDefaultLayout)
{
    const std::wstring file = TempFolder() + L"context.txt";
    WriteBytes(file, "alpha\r\nbeta\r\n");
    HWND window = StartOn(file, {});
    ASSERT_NE(window, nullptr) << "no window with the document in front";
    HWND text = FindChild(window, L"TNotePadView");
    ASSERT_NE(text, nullptr);
    RECT r{};
    ::GetClientRect(text, &r);
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(text, &centre);
    const DWORD pid = Process.dwProcessId;
    // The menu window of the process that shows, null when none does.
    const auto shownMenu = [pid] {
        std::pair<DWORD, HWND> found{pid, nullptr};
        ::EnumWindows(
            [](HWND wnd, LPARAM lParam) -> BOOL {
                auto* f = reinterpret_cast<std::pair<DWORD, HWND>*>(lParam);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(wnd, &owner);
                wchar_t name[16]{};
                ::GetClassNameW(wnd, name, 16);
                if (owner == f->first && ::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0)
                    f->second = wnd;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found.second;
    };
    const struct {
        const char* Name;
        std::function<void()> Open;
    } cases[] = {
        {"right button",
         [&] {
             INPUT in[3]{};
             for (INPUT& i : in) {
                 i.type = INPUT_MOUSE;
                 i.mi.dx = centre.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
                 i.mi.dy = centre.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
                 i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
             }
             in[1].mi.dwFlags |= MOUSEEVENTF_RIGHTDOWN;
             in[2].mi.dwFlags |= MOUSEEVENTF_RIGHTUP;
             ::SendInput(3, in, sizeof in[0]);
         }},
        {"Shift+F10", [] { PressShift(VK_F10); }},
        {"context-menu key", [] { Press(VK_APPS); }},
    };
    for (const auto& c : cases) {
        c.Open();
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (menu = shownMenu()) != nullptr; }, 10)) << "no menu from the " << c.Name;
        // Nineteen entries and eight lines: far taller than a handful of rows.
        RECT box{};
        ::GetWindowRect(menu, &box);
        EXPECT_GT(box.bottom - box.top, 19 * 12) << c.Name;
        Press(VK_ESCAPE);
        ASSERT_TRUE(WaitFor([&] { return shownMenu() == nullptr; }, 10)) << "the menu from the " << c.Name << " stayed";
    }
}

// A session of everyday commands, each step checked by the saved bytes.
TEST_F(VeskEndToEndTest, ASessionThroughKeysSavesTheExpectedBytes)
{
    // The user's key map: the commands without default keys get keys of their own (a key map names
    // every command that has keys).
    const std::wstring file = TempFolder() + L"session.txt";
    WriteBytes(file, "alpha\r\nbeta\r\n"); // plain ASCII: it opens as UTF-8
    HWND window = StartOn(file, "[Common]\r\nIniVersion=2\r\n[Keyboard]\r\nEditUndoAction=Ctrl+Z\r\n"
                                "EditRedoAction=Ctrl+Y\r\nEditCutAction=Ctrl+X\r\nEditPasteAction=Ctrl+V\r\n"
                                "EditAddCursorToNextLineAction=Ctrl+Alt+N\r\nEditToggleBookmarkAction=Ctrl+F2\r\n"
                                "EditNextBookmarkAction=F2\r\nEditUpperCaseAction=Ctrl+Shift+U\r\n"
                                "FileSaveAction=Ctrl+S\r\nFileReloadShiftJISAction=Ctrl+Alt+J\r\n");
    ASSERT_NE(window, nullptr) << "no window with the document in front";
    const auto idle = [&] { ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u); };

    // Type at the end, undo and redo it.
    PressCtrl(VK_END);
    TypeText(L"gamma");
    PressCtrl('Z');
    PressCtrl('Y');
    // Cut the typed line's text and paste it at the start: "gammaalpha" / "beta".
    PressShift(VK_HOME);
    PressCtrl('X');
    PressCtrl(VK_HOME);
    PressCtrl('V');
    idle();
    // A second cursor on the next line; "#" goes in at both.
    Press(VK_HOME);
    PressCtrlAlt('N');
    TypeText(L"#");
    Press(VK_ESCAPE);
    // A bookmark on the second line, found again from the top: "!" goes in there.
    PressCtrl(VK_HOME);
    Press(VK_DOWN);
    PressCtrl(VK_F2);
    PressCtrl(VK_HOME);
    Press(VK_F2);
    TypeText(L"!");
    // That line in upper case, then saved.
    Press(VK_HOME);
    PressShift(VK_END);
    PressCtrlShift('U');
    PressCtrl('S');
    const std::string edited = "#gammaalpha\r\n!#BETA\r\n";
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(file) == edited; })) << "saved: " << ReadBytes(file);
    idle();

    // Read again as Shift_JIS; what is typed now is saved in Shift_JIS.
    PressCtrlAlt('J');
    idle();
    PressCtrl(VK_HOME);
    TypeText(L"\x65e5"); // "日"
    PressCtrl('S');
    const std::string expected = "\x93\xfa" + edited;
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(file) == expected; }))
        << "saved: " << ReadBytes(file) << ", caption " << Utf8(WindowTitle(window));
}

// The same session through the menus: each menu opened by a click on the menu bar or with Alt+letter,
// its command chosen with the arrow keys and Enter (sub-menus with Right), the keys only for typing and
// moving the caret.
TEST_F(VeskEndToEndTest, ASessionThroughMenusSavesTheExpectedBytes)
{
    // Where the commands stand in their menus (counted from 0).
    enum EditMenu { Undo = 0, Redo = 1, Cut = 2, Paste = 7, AddCursorToNextLine = 20, Convert = 35, Bookmarks = 37 };
    enum BookmarksMenu { ToggleBookmark = 0, NextBookmark = 1 };
    enum FileMenu { Save = 3, Reload = 9 };
    constexpr int UpperCase = 4;      // in the Convert sub-menu
    constexpr int ReloadShiftJis = 15; // in the Reload sub-menu
    const std::wstring file = TempFolder() + L"menus.txt";
    WriteBytes(file, "alpha\r\nbeta\r\n");
    HWND window = StartOn(file, {});
    ASSERT_NE(window, nullptr) << "no window with the document in front";
    HWND bar = MenuBarOf(window);
    ASSERT_NE(bar, nullptr);
    const DWORD pid = Process.dwProcessId;
    const auto idle = [&] { ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u); };
    const auto modified = [&] { return WindowTitle(window).find(L" * ") != std::wstring::npos; };
    // A menu-bar button clicked: its menu opens with nothing selected.
    const auto click = [&](int button) {
        ClickAt(ButtonCentre(Process.hProcess, bar, button));
        ASSERT_TRUE(WaitFor([&] { return OpenMenus(pid) == 1; })) << "no menu after a click on button " << button;
    };
    // Alt+letter: the menu opens with its first item selected.
    const auto alt = [&](WORD letter) {
        Chord({VK_MENU}, letter);
        ASSERT_TRUE(WaitFor([&] { return OpenMenus(pid) == 1; })) << "no menu after Alt+" << char(letter);
    };
    const auto down = [](int times) {
        for (int i = 0; i < times; ++i)
            Press(VK_DOWN);
    };
    const auto openSubmenu = [&] {
        Press(VK_RIGHT);
        ASSERT_TRUE(WaitFor([&] { return OpenMenus(pid) == 2; })) << "no sub-menu";
    };
    const auto enter = [&] {
        Press(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return OpenMenus(pid) == 0; })) << "the menu stayed";
        idle();
    };

    // Typed at the end and saved with File > Save (menu clicked); one more letter, Edit > Undo (menu
    // clicked) takes it back to the saved text, Edit > Redo (Alt+E) brings it again.
    PressCtrl(VK_END);
    TypeText(L"gamma");
    click(0);
    down(Save + 1);
    enter();
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(file) == "alpha\r\nbeta\r\ngamma"; })) << "saved: " << ReadBytes(file);
    TypeText(L"x");
    ASSERT_TRUE(WaitFor(modified));
    click(1);
    down(Undo + 1);
    enter();
    EXPECT_TRUE(WaitFor([&] { return !modified(); })) << "Undo did not reach the saved text";
    alt('E');
    down(Redo);
    enter();
    EXPECT_TRUE(WaitFor(modified)) << "Redo did not change the text again";
    // Edit > Cut the typed line's text, Edit > Paste at the start: "gammaxalpha" / "beta".
    PressShift(VK_HOME);
    alt('E');
    down(Cut);
    enter();
    PressCtrl(VK_HOME);
    click(1);
    down(Paste + 1);
    enter();
    // Edit > a cursor on the next line; "#" goes in at both.
    Press(VK_HOME);
    alt('E');
    down(AddCursorToNextLine);
    enter();
    TypeText(L"#");
    Press(VK_ESCAPE);
    // Edit > a bookmark on the second line, Edit > next bookmark from the top: "!" goes in there.
    PressCtrl(VK_HOME);
    Press(VK_DOWN);
    click(1);
    down(Bookmarks + 1);
    openSubmenu();
    down(ToggleBookmark);
    enter();
    PressCtrl(VK_HOME);
    alt('E');
    down(Bookmarks);
    openSubmenu();
    down(NextBookmark);
    enter();
    TypeText(L"!");
    // Edit > Convert > upper case on that line; File > Save (Alt+F).
    Press(VK_HOME);
    PressShift(VK_END);
    alt('E');
    down(Convert);
    openSubmenu();
    down(UpperCase);
    enter();
    alt('F');
    down(Save);
    enter();
    const std::string edited = "#gammaxalpha\r\n!#BETA\r\n";
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(file) == edited; })) << "saved: " << ReadBytes(file);

    // File > Reload > Shift_JIS; what is typed now File > Save (Alt+F) writes in Shift_JIS.
    alt('F');
    down(Reload);
    openSubmenu();
    down(ReloadShiftJis);
    enter();
    PressCtrl(VK_HOME);
    TypeText(L"\x65e5"); // "日"
    ASSERT_TRUE(WaitFor(modified));
    click(0);
    down(Save + 1);
    enter();
    const std::string expected = "\x93\xfa" + edited;
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(file) == expected; })) << "saved: " << ReadBytes(file);
}

// The workspace keeps unsaved text across a restart; a run that restored it and was then killed
// (a crash, a power cut) leaves that text for the next start: Ctrl+S there writes what was typed two
// runs before.
TEST_F(VeskEndToEndTest, ARestoredWorkspaceSurvivesTheProcessBeingKilled)
{
    wchar_t folder[MAX_PATH]{};
    ::ExpandEnvironmentStringsW(L"%APPDATA%\\Vesk", folder, MAX_PATH);
    const std::wstring settingsFolder = folder;
    const auto clearWorkspace = [&] { ClearWorkspace(settingsFolder); };
    clearWorkspace();
    struct Cleanup {
        std::function<void()> Clear;
        ~Cleanup() { Clear(); }
    } cleanup{clearWorkspace};
    const std::string settings =
        "[Workspace]\r\nWorkspaceEnabled=1\r\nWorkspaceKeepUndo=1\r\nWorkspaceNoPromptExit=1\r\n";
    const std::wstring file = TempFolder() + L"workspace.txt";
    WriteBytes(file, "on disk\r\n");

    // Typed and not saved; Close All keeps it in the workspace and the program ends.
    HWND window = StartOn(file, settings);
    ASSERT_NE(window, nullptr) << "no window with the document in front";
    TypeText(L"typed ");
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    Chord({VK_SHIFT, VK_MENU}, 'X');
    ASSERT_EQ(::WaitForSingleObject(Process.hProcess, 30000), WAIT_OBJECT_0)
        << "Close All did not end the program; its windows:" << WindowsOf(Process.dwProcessId);
    Forget();
    EXPECT_EQ(ReadBytes(file), "on disk\r\n");

    // The window comes before the restore has put the document in it: the keys below must wait for
    // the restored text, shown as a modified document of the file.
    const auto restored = [&](HWND shown) {
        return WaitFor([&] {
            const std::wstring title = WindowTitle(shown);
            return title.find(L"workspace.txt") != std::wstring::npos && title.find(L" * ") != std::wstring::npos;
        });
    };
    // The next start restores the text; the process is killed before anything is saved again.
    window = StartOn({}, settings);
    ASSERT_NE(window, nullptr) << "no restored window";
    ASSERT_TRUE(restored(window)) << "the restored window shows " << Narrow(WindowTitle(window));
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    ::TerminateProcess(Process.hProcess, 1);
    Forget();

    // The start after the kill restores it again: saving writes the text typed two runs ago.
    window = StartOn({}, settings);
    ASSERT_NE(window, nullptr) << "no restored window after the kill";
    ASSERT_TRUE(restored(window)) << "the window after the kill shows " << Narrow(WindowTitle(window));
    ASSERT_TRUE(Settled(window)) << "the restored window has no keyboard";
    PressCtrl('S');
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(file) == "typed on disk\r\n"; }))
        << "saved: " << ReadBytes(file) << ", caption " << Utf8(WindowTitle(window));
}

// The text of a message box of the program, once it has one.
std::wstring BoxText(HWND box)
{
    wchar_t text[1024]{};
    WaitFor([&] { return ::GetDlgItemTextW(box, 0xFFFF, text, 1024) > 0; }, 10);
    return text;
}

// The visible top-level windows of the process with that class.
int CountTopWindows(DWORD processId, const wchar_t* className)
{
    struct TCount {
        DWORD ProcessId;
        const wchar_t* ClassName;
        int Windows;
    } count{processId, className, 0};
    ::EnumWindows(
        [](HWND wnd, LPARAM lParam) -> BOOL {
            auto* c = reinterpret_cast<TCount*>(lParam);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(wnd, &pid);
            wchar_t name[64]{};
            ::GetClassNameW(wnd, name, 64);
            if (pid == c->ProcessId && ::IsWindowVisible(wnd) && wcscmp(name, c->ClassName) == 0)
                ++c->Windows;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.Windows;
}

// The captions of another process's tab strip, in tab order (the strip writes them into memory of its
// own process).
std::vector<std::wstring> TabTexts(HANDLE process, HWND strip)
{
    std::vector<std::wstring> texts;
    constexpr int TextUnits = 260;
    const SIZE_T bytes = sizeof(TCITEMW) + TextUnits * sizeof(wchar_t);
    auto* remote = static_cast<char*>(::VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return texts;
    for (int i = 0; i < TabCount(strip); ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TCITEMW));
        item.cchTextMax = TextUnits;
        wchar_t text[TextUnits]{};
        if (::WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
            ::SendMessageW(strip, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote)))
            ::ReadProcessMemory(process, remote + sizeof(TCITEMW), text, sizeof text - sizeof(wchar_t), nullptr);
        texts.push_back(text);
    }
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return texts;
}

// A second start hands its file over while the first one's workspace restore asks whether to create a
// file the workspace names (its message box lets the hand-off in). After the answer there is one
// window with the workspace's document, the start's file and the handed file, each once and in that
// order; the restore asked once.
TEST_F(VeskEndToEndTest, AFileHandedOverDuringTheRestoreQuestionOpensAfterTheStartsFile)
{
    wchar_t appData[MAX_PATH]{};
    ::ExpandEnvironmentStringsW(L"%APPDATA%\\Vesk", appData, MAX_PATH);
    const std::wstring settingsFolder = appData;
    ClearWorkspace(settingsFolder);
    struct Cleanup {
        std::wstring Folder;
        ~Cleanup() { ClearWorkspace(Folder); }
    } cleanup{settingsFolder};
    const std::wstring folder = TempFolder();
    const std::wstring kept = folder + L"kept.txt", started = folder + L"started.txt", handed = folder + L"handed.txt";
    const std::wstring missing = folder + L"gone.txt";
    WriteBytes(kept, "kept\r\n");
    WriteBytes(started, "started\r\n");
    WriteBytes(handed, "handed\r\n");
    ::DeleteFileW(missing.c_str());
    WriteBytes(settingsFolder + L"\\Workspace.ini",
               "[Forms]\r\nCount=1\r\n[Forms\\Form0]\r\nLeft=0\r\nTop=0\r\nWidth=800\r\nHeight=600\r\nCount=2\r\n"
               "[Forms\\Form0\\Editor0]\r\nFileName=" + Narrow(missing) + "\r\nEncoding=9\r\nModeName=Text\r\n"
               "[Forms\\Form0\\Editor1]\r\nFileName=" + Narrow(kept) + "\r\nEncoding=9\r\nModeName=Text\r\nActive=1\r\n");
    ASSERT_TRUE(Launch(started, "[Workspace]\r\nWorkspaceEnabled=1\r\n"));
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindTopWindow(Process.dwProcessId, L"#32770")) != nullptr; }))
        << "the restore asked nothing";
    EXPECT_NE(BoxText(box).find(missing), std::wstring::npos);

    std::wstring commandLine = L"\"" + ToWindowsPath(VeskExePath().string()) + L"\" \"" + handed + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION second{};
    const bool secondStarted = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                                nullptr, &startup, &second) != FALSE;
    const DWORD startError = ::GetLastError();
    ASSERT_TRUE(secondStarted) << "the second Vesk.exe did not start: error " << startError;
    EXPECT_EQ(::WaitForSingleObject(second.hProcess, 30000), WAIT_OBJECT_0) << "the second start did not end";
    ::CloseHandle(second.hProcess);
    ::CloseHandle(second.hThread);
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    ::Sleep(500);
    EXPECT_EQ(CountTopWindows(Process.dwProcessId, L"#32770"), 1) << "the hand-off asked the restore's question again";

    // Every question answered No (a missing file is not created).
    HWND window = nullptr;
    HWND strip = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        if (HWND question = FindTopWindow(Process.dwProcessId, L"#32770"))
            ::SendMessageW(question, WM_COMMAND, IDNO, 0);
        window = FindTopWindow(Process.dwProcessId, L"TForm");
        strip = window ? FindChild(window, L"SysTabControl32") : nullptr;
        return strip && TabCount(strip) >= 3 && !FindTopWindow(Process.dwProcessId, L"#32770");
    })) << "no window with three tabs";
    ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
    EXPECT_EQ(CountTopWindows(Process.dwProcessId, L"TForm"), 1);
    const std::vector<std::wstring> tabs = TabTexts(Process.hProcess, strip);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_NE(tabs[0].find(L"kept.txt"), std::wstring::npos) << Narrow(tabs[0]);
    EXPECT_NE(tabs[1].find(L"started.txt"), std::wstring::npos) << Narrow(tabs[1]);
    EXPECT_NE(tabs[2].find(L"handed.txt"), std::wstring::npos) << Narrow(tabs[2]);
}

// A file named on the command line that cannot be read (held by another program, or larger than the
// program reads) opens as no document of its name: after the message that says why, what is typed goes
// into an untitled document, and Ctrl+S asks for a name instead of writing over the file.
TEST_F(VeskEndToEndTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const std::wstring folder = TempFolder();
    const std::wstring locked = folder + L"locked.txt";
    const std::wstring huge = folder + L"huge.txt";
    const std::string lockedText = "held by another program\r\n";
    const std::string hugeStart = "text at the start of a file too large to read";
    WriteBytes(locked, lockedText);
    WriteBytes(huge, hugeStart);
    {
        // More bytes than the program reads, with no disk taken (sparse).
        HANDLE file = ::CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER size{};
        size.QuadPart = 0x80000010LL;
        ASSERT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file));
        ::CloseHandle(file);
    }
    HANDLE holder = ::CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const struct {
        const char* Name;
        std::wstring File;
        const wchar_t* Says;
    } cases[] = {
        {"held by another program", locked, L"別のプログラムが使用中"},
        {"larger than the program reads", huge, L"大きすぎる"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Launch(c.File, {}));
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindTopWindow(Process.dwProcessId, L"#32770")) != nullptr; }))
            << "no message";
        const std::wstring text = BoxText(box);
        EXPECT_NE(text.find(c.Says), std::wstring::npos);
        EXPECT_NE(text.find(c.File), std::wstring::npos) << "the message names the file";
        ::SendMessageW(box, WM_COMMAND, IDOK, 0);
        HWND window = ShownWindow();
        ASSERT_NE(window, nullptr) << "no window with a document in front";
        const std::wstring name = c.File.substr(c.File.rfind(L'\\') + 1);
        EXPECT_EQ(WindowTitle(window).find(name), std::wstring::npos) << "the window names no document of the file";
        TypeText(L"X");
        PressCtrl('S');
        HWND saveAs = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (saveAs = FindTopWindow(Process.dwProcessId, L"#32770")) != nullptr; }))
            << "Ctrl+S asked for no name";
        ::SendMessageW(saveAs, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitFor([&] { return FindTopWindow(Process.dwProcessId, L"#32770") == nullptr; }));
        ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
        ::TerminateProcess(Process.hProcess, 0);
        Forget();
    }
    ::CloseHandle(holder);
    EXPECT_EQ(ReadBytes(locked), lockedText);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(huge.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.nFileSizeLow, 0x80000010u);
    HANDLE file = ::CreateFileW(huge.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string start(hugeStart.size(), '\0');
    DWORD read = 0;
    EXPECT_TRUE(::ReadFile(file, start.data(), static_cast<DWORD>(start.size()), &read, nullptr));
    ::CloseHandle(file);
    EXPECT_EQ(start, hugeStart);
    ::DeleteFileW(huge.c_str());
}

// "/m" handed over by a second start while the user works in another program's window: the question
// comes to the front over the editor window of the file (which owns it) with the keyboard, Enter
// answers it (Cancel, its default button: the macro does not run), and Tab, Enter runs the macro, which
// edits and saves the file handed over.
TEST_F(VeskEndToEndTest, AMacroHandedOverAsksInFrontOfItsWindowWithTheKeyboard)
{
    const std::wstring folder = TempFolder();
    const std::wstring started = folder + L"m-started.txt", handed = folder + L"m-handed.txt";
    WriteBytes(started, "started\r\n");
    WriteBytes(handed, "handed\r\n");
    ASSERT_NE(StartOn(started, ""), nullptr);
    // Another program's window (this test's) in front, as the user's was.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                                   300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    struct Destroy {
        HWND Window;
        ~Destroy() { ::DestroyWindow(Window); }
    } destroy{other};
    const auto serve = [](auto condition) {
        return WaitFor([&] {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&msg);
            return condition();
        });
    };

    const struct {
        const char* Name;
        std::vector<WORD> Keys;
        bool Runs;
    } cases[] = {{"Enter", {VK_RETURN}, false}, {"Tab, Enter", {VK_TAB, VK_RETURN}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ::SetForegroundWindow(other);
        ASSERT_TRUE(serve([&] { return ::GetForegroundWindow() == other; }));
        std::wstring commandLine = L"\"" + ToWindowsPath(VeskExePath().string()) +
                                   L"\" /m \"js:document.selection.Text = 'QUICK'; document.Save(document.FullName);\" \"" + handed + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION second{};
        ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &second));
        ::WaitForSingleObject(second.hProcess, 30000);
        ::CloseHandle(second.hProcess);
        ::CloseHandle(second.hThread);

        HWND box = nullptr;
        ASSERT_TRUE(serve([&] {
            box = FindTopWindow(Process.dwProcessId, L"#32770");
            return box && ::GetForegroundWindow() == box;
        })) << "the question is not in front:" << WindowsOf(Process.dwProcessId);
        EXPECT_NE(BoxText(box).find(L"別のプロセスから"), std::wstring::npos);
        HWND owner = ::GetWindow(box, GW_OWNER);
        EXPECT_NE(WindowTitle(owner).find(L"m-handed.txt"), std::wstring::npos)
            << "owned by another window than the file's: " << Narrow(WindowTitle(owner));
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(box, nullptr), &thread));
        EXPECT_EQ(thread.hwndActive, box);
        EXPECT_TRUE(thread.hwndFocus == box || ::IsChild(box, thread.hwndFocus)) << "the keyboard is elsewhere";

        for (const WORD key : c.Keys)
            Press(key);
        EXPECT_TRUE(serve([&] { return !::IsWindow(box); })) << "the keys did not answer the question";
        if (!c.Runs) {
            ASSERT_EQ(::WaitForInputIdle(Process.hProcess, 30000), 0u);
            EXPECT_EQ(WindowTitle(owner).find(L" *"), std::wstring::npos) << Narrow(WindowTitle(owner));
            EXPECT_EQ(ReadBytes(handed), "handed\r\n");
        } else {
            // The macro saves its own edit. A Ctrl+S from here would count only once the run is over
            // (a running macro owns the window's keys), and a short run's end shows nowhere outside.
            // The file is watched by its size, without opening it: on a loaded machine the save once
            // failed, access denied, while this case had the file open to read it.
            const std::string expected = "QUICKhanded\r\n";
            EXPECT_TRUE(serve([&] { return FileSize(handed) == static_cast<long long>(expected.size()); })) << FileSize(handed);
            EXPECT_EQ(ReadBytes(handed), expected);
        }
        // The answered question gives the keyboard back to the window that owned it.
        EXPECT_TRUE(serve([&] { return ::GetForegroundWindow() == owner; }))
            << "in front after the answer: " << Utf8(WindowTitle(::GetForegroundWindow())) << ": "
            << ChildTexts(::GetForegroundWindow()) << "; the file's window: " << Utf8(WindowTitle(owner));
    }
}

} // namespace
