// The program as a user opens a large file with it, under Wine: Vesk.exe from the ready-to-run folder
// started with the file, to the first paint of its text, beside the same program started with an
// empty document in the same run; the difference is what the open itself costs, from the command to
// the text on the screen.
//
//   ProgramOpenBench <file> [runs=3] [Vesk.exe]
//   ProgramOpenBench many [files=300] [Vesk.exe]
//
// "many" writes that many small files into a fresh temporary folder and starts Vesk.exe with all of
// them on its command line, as a file manager hands a selection over: the time until every tab is
// there and the program idles, the tab count at each second (the window paints as it goes when it
// answers between files), the longest time the window gave no answer to a message, and at the end the
// height of the tab strip beside the height of the editor under it.
//
// Beside the times, the peak working set of each start: the file's less the empty document's is the
// memory the open took, most of it fresh pages, which cost more than the work done in them on a
// virtual machine; document-bench.sh sets vim's peak beside it.
//
// "To the first paint" ends when the program's editor window is visible, its main window's caption
// names the file (the document holds it) and the program waits for input again (it has handled the
// paint, which comes before it idles).
#include "base/SystemHandles_win.h"
#include "bench/windows/BuiltPaths.h"

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
    const wchar_t* Caption; // a part of the top-level window's caption; null for any
    HWND Found = nullptr;
};

BOOL CALLBACK FindEditorProc(HWND wnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<TSearch*>(lParam);
    wchar_t name[64]{};
    ::GetClassNameW(wnd, name, 64);
    if (wcscmp(name, L"TNotePadView") == 0 && ::IsWindowVisible(wnd)) {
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
    if (s->Caption) {
        wchar_t caption[1024]{};
        ::GetWindowTextW(wnd, caption, 1024);
        if (!wcsstr(caption, s->Caption))
            return TRUE;
    }
    ::EnumChildWindows(wnd, FindEditorProc, lParam);
    return s->Found ? FALSE : TRUE;
}

// A visible editor of the process in a top-level window whose caption holds `caption`.
HWND FindEditor(DWORD processId, const wchar_t* caption)
{
    TSearch search{processId, caption};
    ::EnumWindows(FindTopProc, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

struct TStarted {
    PROCESS_INFORMATION Process{};
    TKernelHandle ProcessHandle, ThreadHandle; // own Process's handles
    bool Shown = false;
    double Seconds = 0;
    double PeakMegabytes = 0; // the process's peak working set at the first paint
};

double PeakWorkingSetMegabytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return ::K32GetProcessMemoryInfo(process, &counters, sizeof counters) ? static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0 : 0;
}

// Starts a command line and waits until an editor shows in a window whose caption holds `caption`
// and the program idles.
TStarted Start(std::wstring commandLine, const wchar_t* caption)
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
    const auto limit = begin + std::chrono::seconds(180);
    while (!(started.Shown = FindEditor(started.Process.dwProcessId, caption) != nullptr) && Clock::now() < limit)
        ::Sleep(1);
    ::WaitForInputIdle(started.Process.hProcess, 180000);
    started.Seconds = Seconds(Clock::now() - begin);
    started.PeakMegabytes = PeakWorkingSetMegabytes(started.Process.hProcess);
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

struct TWindows {
    HWND Top = nullptr;
    HWND Tabs = nullptr;
    HWND Editor = nullptr;
};

BOOL CALLBACK FindPartsProc(HWND wnd, LPARAM lParam)
{
    auto* w = reinterpret_cast<TWindows*>(lParam);
    wchar_t name[64]{};
    ::GetClassNameW(wnd, name, 64);
    if (!w->Tabs && wcscmp(name, L"SysTabControl32") == 0 && ::IsWindowVisible(wnd))
        w->Tabs = wnd;
    if (!w->Editor && wcscmp(name, L"TNotePadView") == 0 && ::IsWindowVisible(wnd))
        w->Editor = wnd;
    return TRUE;
}

struct TTopSearch {
    DWORD ProcessId;
    TWindows Found;
};

BOOL CALLBACK FindWindowPartsProc(HWND wnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<TTopSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid != s->ProcessId || !::IsWindowVisible(wnd))
        return TRUE;
    TWindows parts;
    ::EnumChildWindows(wnd, FindPartsProc, reinterpret_cast<LPARAM>(&parts));
    if (!parts.Tabs)
        return TRUE;
    parts.Top = wnd;
    s->Found = parts;
    return FALSE;
}

int Height(HWND wnd)
{
    RECT r{};
    return wnd && ::GetWindowRect(wnd, &r) ? r.bottom - r.top : 0;
}

// Vesk.exe started with `files` small files: to every tab, the tabs over time, the window's answers.
int ManyFiles(int files, const std::wstring& vesk)
{
    wchar_t temp[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"vesk-many-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring commandLine = vesk;
    for (int i = 0; i < files; ++i) {
        const std::wstring name = folder + L"\\file" + std::to_wstring(i) + L".txt";
        const TKernelHandle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        const std::string text = "line of file " + std::to_string(i) + "\r\nsecond line\r\n";
        DWORD written = 0;
        ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        commandLine += L" \"" + name + L"\"";
    }
    // A first start, not counted, warms what the prefix builds once.
    TStarted warm = Start(vesk, nullptr);
    Stop(warm);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto begin = Clock::now();
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    const TKernelHandle child(process.hProcess), thread(process.hThread);
    const auto limit = begin + std::chrono::seconds(900);
    int tabs = 0, lastSecond = -1;
    double longestSilence = 0, firstWindow = -1;
    TWindows parts;
    std::printf("second: tabs\n");
    while (Clock::now() < limit) {
        TTopSearch search{process.dwProcessId, {}};
        ::EnumWindows(FindWindowPartsProc, reinterpret_cast<LPARAM>(&search));
        if (search.Found.Tabs) {
            parts = search.Found;
            if (firstWindow < 0)
                firstWindow = Seconds(Clock::now() - begin);
            // The tab control answers from the program's UI thread: the time it takes is how long the
            // window leaves a message waiting.
            DWORD_PTR count = 0;
            const auto asked = Clock::now();
            if (::SendMessageTimeoutW(parts.Tabs, TCM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 60000, &count))
                tabs = static_cast<int>(count);
            longestSilence = std::max(longestSilence, Seconds(Clock::now() - asked));
        }
        const int second = static_cast<int>(Seconds(Clock::now() - begin));
        if (second != lastSecond) {
            std::printf("%6d: %d\n", second, tabs);
            lastSecond = second;
        }
        if (tabs >= files)
            break;
        ::Sleep(20);
    }
    ::WaitForInputIdle(process.hProcess, 60000);
    const double all = Seconds(Clock::now() - begin);
    TTopSearch search{process.dwProcessId, {}};
    ::EnumWindows(FindWindowPartsProc, reinterpret_cast<LPARAM>(&search));
    if (search.Found.Tabs)
        parts = search.Found;
    RECT client{};
    ::GetClientRect(parts.Top, &client);
    std::printf("Vesk.exe with %d files: %d tabs after %.2f s (first window %.2f s); longest wait for an answer "
                "%.2f s\n",
                files, tabs, all, firstWindow, longestSilence);
    std::printf("window client height %ld px, tab control %d px, editor %d px\n", client.bottom, Height(parts.Tabs),
                Height(parts.Editor));
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 10000);
    for (int i = 0; i < files; ++i)
        ::DeleteFileW((folder + L"\\file" + std::to_wstring(i) + L".txt").c_str());
    ::RemoveDirectoryW(folder.c_str());
    return tabs >= files ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 2 && std::wstring(argv[1]) == L"many") {
        const int files = argc > 2 ? std::max(1, _wtoi(argv[2])) : 300;
        return ManyFiles(files, L"\"" + (argc > 3 ? std::wstring(argv[3]) : ToWindowsPath(BuiltVeskExe())) + L"\"");
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: ProgramOpenBench file [runs=3] [Vesk.exe], or ProgramOpenBench many [files=300] [Vesk.exe]\n");
        return 2;
    }
    const std::wstring file = argv[1];
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 3;
    const std::wstring vesk = L"\"" + (argc > 3 ? std::wstring(argv[3]) : ToWindowsPath(BuiltVeskExe())) + L"\"";
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring leaf = slash == std::wstring::npos ? file : file.substr(slash + 1);

    // A first start, not counted, warms what the prefix builds once (font and registry caches).
    TStarted warm = Start(vesk, nullptr);
    Stop(warm);
    // Alternating, so that neither gains from coming second.
    std::vector<double> empty, opened, emptyPeak, openedPeak;
    for (int i = 0; i < runs; ++i) {
        TStarted e = Start(vesk, nullptr);
        empty.push_back(e.Seconds);
        emptyPeak.push_back(e.PeakMegabytes);
        Stop(e);
        TStarted f = Start(vesk + L" \"" + file + L"\"", leaf.c_str());
        if (!f.Shown) {
            std::printf("Vesk showed no editor for the file within 180 s\n");
            Stop(f);
            return 1;
        }
        opened.push_back(f.Seconds);
        openedPeak.push_back(f.PeakMegabytes);
        Stop(f);
        std::printf("run %d: started with the file %.2f s, with an empty document %.2f s\n", i + 1, opened.back(),
                    empty.back());
    }
    const double open = Median(opened), start = Median(empty);
    std::printf("Vesk.exe started with the file to its first paint %.3f s, with an empty document %.3f s "
                "(medians of %d)\n",
                open, start, runs);
    std::printf("Vesk.exe open to first paint (median): %.3f s\n", open - start);
    std::printf("Vesk.exe peak working set with the file %.1f MB, with an empty document %.1f MB (medians)\n",
                Median(openedPeak), Median(emptyPeak));
    std::printf("Vesk.exe memory taken by the open (median): %.1f MB\n", Median(openedPeak) - Median(emptyPeak));
    return 0;
}
