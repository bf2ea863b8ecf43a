// The program as a user starts it, under Wine: Vesk.exe from the ready-to-run folder started to the
// first paint of its empty document beside Wine's notepad.exe started the same way; one character
// typed into a 10,000-line C++ file (highlighting, line numbers and status bar on) from the key to
// the end of its paint, beside notepad typing into the same file; the working set of Vesk with that
// file beside notepad's with an empty one.
//
//   WindowBench [runs] [keys] [Vesk.exe]
//
// "Started to the first paint" ends when the program's editor window is visible and the program
// waits for input again (it has handled its first WM_PAINT, which comes before it idles). A key's
// time ends when the editor's caret has moved (the key was handled) and the program waits for input
// again (the paint it caused is done).
#include "base/SystemHandles_win.h"
#include "bench/windows/BuiltPaths.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::wstring ToWindowsPath(const char* path)
{
    std::wstring result = L"Z:";
    for (const char* p = path; *p; ++p)
        result += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return result;
}

struct TSearch {
    DWORD ProcessId;
    const wchar_t* ClassName;
    HWND Found = nullptr;
};

BOOL CALLBACK FindChildProc(HWND wnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<TSearch*>(lParam);
    wchar_t name[64]{};
    ::GetClassNameW(wnd, name, 64);
    if (wcscmp(name, s->ClassName) == 0 && ::IsWindowVisible(wnd)) {
        s->Found = wnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindTopProc(HWND wnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<TSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid != s->ProcessId || !::IsWindowVisible(wnd))
        return TRUE;
    FindChildProc(wnd, lParam);
    if (!s->Found)
        ::EnumChildWindows(wnd, FindChildProc, lParam);
    return s->Found ? FALSE : TRUE;
}

// A visible window of the class (top-level or child) of the process.
HWND FindWindowOf(DWORD processId, const wchar_t* className)
{
    TSearch search{processId, className};
    ::EnumWindows(FindTopProc, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

struct TStarted {
    PROCESS_INFORMATION Process{};
    TKernelHandle ProcessHandle, ThreadHandle; // own Process's handles
    HWND Editor = nullptr;
    double Milliseconds = 0;
};

// Starts a command line and waits until a window of editorClass shows and the program idles.
TStarted Start(std::wstring commandLine, const wchar_t* editorClass)
{
    TStarted started;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const auto begin = Clock::now();
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started.Process))
        return started;
    started.ProcessHandle.Reset(started.Process.hProcess);
    started.ThreadHandle.Reset(started.Process.hThread);
    const auto limit = begin + std::chrono::seconds(60);
    while (!(started.Editor = FindWindowOf(started.Process.dwProcessId, editorClass)) && Clock::now() < limit)
        ::Sleep(1);
    ::WaitForInputIdle(started.Process.hProcess, 60000);
    started.Milliseconds = Milliseconds(Clock::now() - begin);
    return started;
}

void Stop(TStarted& started)
{
    if (!started.Process.hProcess)
        return;
    ::TerminateProcess(started.Process.hProcess, 0);
    ::WaitForSingleObject(started.Process.hProcess, 10000);
    started.ProcessHandle.Reset();
    started.ThreadHandle.Reset();
    started.Process = {};
}

double WorkingSetMegabytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(process, &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

std::wstring WriteCppFile(int lines)
{
    wchar_t folder[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"WindowBench.cpp";
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "    for (int i" + std::to_string(i) + " = 0; i" + std::to_string(i) +
                " < 10; ++i) { total += values[i] * 2; } // line " + std::to_string(i) + "\r\n";
    const TKernelHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return path;
}

// Types keys at a typist's pace into the started program's editor; the median time of one key from
// SendInput to the end of the paint it caused.
double TypeKeys(TStarted& started, int keys)
{
    ::SetForegroundWindow(::GetAncestor(started.Editor, GA_ROOT));
    ::WaitForInputIdle(started.Process.hProcess, 10000);
    // The system caret of the editor shows that a key has been handled: it moves one column.
    const DWORD thread = started.Process.dwThreadId;
    const auto caretX = [thread] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return ::GetGUIThreadInfo(thread, &info) ? info.rcCaret.left : -1;
    };
    std::vector<double> keyTimes;
    for (int i = 0; i < keys; ++i) {
        // Keys a typist's pace apart: the document's 50 ms status throttle has run out before each.
        ::Sleep(120);
        ::WaitForInputIdle(started.Process.hProcess, 10000);
        const LONG before = caretX();
        INPUT in[2]{};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(i % 2 ? 'b' : 'a');
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        const auto begin = Clock::now();
        ::SendInput(2, in, sizeof in[0]);
        const auto limit = begin + std::chrono::seconds(10);
        while (caretX() == before && Clock::now() < limit)
            ::Sleep(0);
        // Then the paint the edit asked for: done when the program waits for input again.
        ::WaitForInputIdle(started.Process.hProcess, 10000);
        keyTimes.push_back(Milliseconds(Clock::now() - begin));
    }
    return Median(keyTimes);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    const int keys = argc > 2 ? std::max(1, _wtoi(argv[2])) : 50;
    const std::wstring vesk = L"\"" + (argc > 3 ? std::wstring(argv[3]) : ToWindowsPath(BuiltVeskExe())) + L"\"";

    // Start to the first paint of an empty document.
    std::vector<double> veskStarts, notepadStarts;
    double notepadMemory = 0;
    for (int i = 0; i < runs; ++i) {
        TStarted v = Start(vesk, L"TNotePadView");
        veskStarts.push_back(v.Milliseconds);
        Stop(v);
        TStarted n = Start(L"notepad.exe", L"Edit");
        notepadStarts.push_back(n.Milliseconds);
        if (n.Process.hProcess)
            notepadMemory = WorkingSetMegabytes(n.Process.hProcess);
        Stop(n);
    }
    const double veskStart = Median(veskStarts), notepadStart = Median(notepadStarts);
    std::printf("start to first paint (median of %d): Vesk %.0f ms, notepad %.0f ms, ratio %.2f (goal <= 1.5)\n", runs,
                veskStart, notepadStart, notepadStart > 0 ? veskStart / notepadStart : 0.0);

    // One character typed into a 10,000-line C++ file, in Vesk and in notepad.
    const std::wstring file = WriteCppFile(10000);
    TStarted v = Start(vesk + L" \"" + file + L"\"", L"TNotePadView");
    if (!v.Editor) {
        std::printf("Vesk showed no editor\n");
        Stop(v);
        return 1;
    }
    const double veskKey = TypeKeys(v, keys);
    const double veskMemory = WorkingSetMegabytes(v.Process.hProcess);
    Stop(v);
    TStarted n = Start(L"notepad.exe \"" + file + L"\"", L"Edit");
    const double notepadKey = n.Editor ? TypeKeys(n, keys) : 0;
    Stop(n);
    std::printf("one character into 10,000 lines of C++ (median of %d): Vesk %.1f ms (goal < 16 ms), notepad %.1f ms\n",
                keys, veskKey, notepadKey);
    std::printf("working set: Vesk with that file %.1f MB, notepad with an empty document %.1f MB\n", veskMemory,
                notepadMemory);
    ::DeleteFileW(file.c_str());
    return 0;
}
