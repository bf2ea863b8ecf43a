// The program as a user opens a large file with it, under Wine: Vesk.exe from the ready-to-run folder
// started with the file, to the first paint of its text, beside the same program started with an
// empty document in the same run; the difference is what the open itself costs, from the command to
// the text on the screen.
//
//   ProgramOpenBench <file> [runs=3] [Vesk.exe]
//
// "To the first paint" ends when the program's editor window is visible, its main window's caption
// names the file (the document holds it) and the program waits for input again (it has handled the
// paint, which comes before it idles).
#include <windows.h>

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
    bool Shown = false;
    double Seconds = 0;
};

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
    const auto limit = begin + std::chrono::seconds(180);
    while (!(started.Shown = FindEditor(started.Process.dwProcessId, caption) != nullptr) && Clock::now() < limit)
        ::Sleep(1);
    ::WaitForInputIdle(started.Process.hProcess, 180000);
    started.Seconds = Seconds(Clock::now() - begin);
    return started;
}

void Stop(TStarted& started)
{
    if (!started.Process.hProcess)
        return;
    ::TerminateProcess(started.Process.hProcess, 0);
    ::WaitForSingleObject(started.Process.hProcess, 10000);
    ::CloseHandle(started.Process.hProcess);
    ::CloseHandle(started.Process.hThread);
    started.Process = {};
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ProgramOpenBench file [runs=3] [Vesk.exe]\n");
        return 2;
    }
    const std::wstring file = argv[1];
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 3;
    const std::wstring vesk = L"\"" + (argc > 3 ? std::wstring(argv[3]) : ToWindowsPath(VESK_EXE)) + L"\"";
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring leaf = slash == std::wstring::npos ? file : file.substr(slash + 1);

    // A first start, not counted, warms what the prefix builds once (font and registry caches).
    TStarted warm = Start(vesk, nullptr);
    Stop(warm);
    // Alternating, so that neither gains from coming second.
    std::vector<double> empty, opened;
    for (int i = 0; i < runs; ++i) {
        TStarted e = Start(vesk, nullptr);
        empty.push_back(e.Seconds);
        Stop(e);
        TStarted f = Start(vesk + L" \"" + file + L"\"", leaf.c_str());
        if (!f.Shown) {
            std::printf("Vesk showed no editor for the file within 180 s\n");
            Stop(f);
            return 1;
        }
        opened.push_back(f.Seconds);
        Stop(f);
        std::printf("run %d: started with the file %.2f s, with an empty document %.2f s\n", i + 1, opened.back(),
                    empty.back());
    }
    const double open = Median(opened), start = Median(empty);
    std::printf("Vesk.exe started with the file to its first paint %.3f s, with an empty document %.3f s "
                "(medians of %d)\n",
                open, start, runs);
    std::printf("Vesk.exe open to first paint (median): %.3f s\n", open - start);
    return 0;
}
