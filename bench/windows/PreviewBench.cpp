// PreviewBench: the preview side bar's first render in Vesk.exe under Wine, on warm starts. A copy of
// the ready-to-run folder in the temporary folder (portable settings, the preview set to open with
// the first window) opens a Markdown file, run after run; each run ends when the preview has drawn
// the document's rendered page, and the program is then closed as a user closes it, so that the file
// cache is warm for the next run (the browser's data folder goes with the unloaded plug-in: each run
// says whether one was left). The first run warms the cache and is reported apart. The loader's trace (VESK_WEBVIEW_TRACE) gives the steps, timed from the plug-in's
// load (the loader's first environment):
//
//   browser answers       the browser's first answer over the pipe
//   page attached         the window's page attached
//   page answers          the page's set-up answered (its renderer runs)
//   page written          the string page handed to the browser
//   load event            the page's resources and scripts loaded
//   content script        the document's text handed to the page
//   drawn                 the first frame the browser sent after that, painted
//
//   PreviewBench [runs=5] [Vesk folder]
#include "base/SystemHandles_win.h"
#include "bench/windows/BuiltPaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

std::wstring ToWindowsPath(const char* path)
{
    std::wstring result = L"Z:";
    for (const char* p = path; *p; ++p)
        result += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return result;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The Linux machine's load average and core count, through Wine's Z: drive.
std::string MachineLoad()
{
    std::string load = ReadFile(L"Z:\\proc\\loadavg");
    load = load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return "load average " + load + " on " + std::to_string(info.dwNumberOfProcessors) + " processors";
}

std::string Document()
{
    std::string text = "# Preview benchmark\r\n\r\nA document of the size people write: headings, lists, code, a table.\r\n\r\n";
    for (int i = 1; i <= 20; ++i) {
        text += "## Section " + std::to_string(i) + "\r\n\r\nSome *emphasis*, some **strong text**, `inline code` and a "
                "[link](https://example.org/" + std::to_string(i) + "). 日本語の文も少し入れておく。\r\n\r\n";
        text += "- first item\r\n- second item\r\n  - nested item\r\n\r\n";
        if (i % 4 == 0)
            text += "```cpp\r\nint main() { return " + std::to_string(i) + "; }\r\n```\r\n\r\n";
        if (i % 5 == 0)
            text += "| a | b |\r\n|---|---|\r\n| 1 | 2 |\r\n\r\n";
    }
    return text;
}

// The trace's lines as (tick, text).
std::vector<std::pair<double, std::string>> TraceLines(const fs::path& file)
{
    std::vector<std::pair<double, std::string>> lines;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            lines.emplace_back(std::atof(line.substr(0, space).c_str()), line.substr(space + 1));
    }
    return lines;
}

constexpr const char* kSteps[] = {"browser answers", "page attached", "page answers", "page written",
                                  "load event",      "content script", "drawn"};

// Each step's time from the plug-in's load; empty until the page has been drawn.
std::map<std::string, double> Steps(const std::vector<std::pair<double, std::string>>& lines)
{
    std::map<std::string, double> steps;
    double start = -1;
    bool framed = false;
    for (const auto& [tick, text] : lines) {
        const auto first = [&](const char* step, bool when) {
            if (when && !steps.contains(step))
                steps[step] = tick - start;
        };
        if (start < 0) {
            if (text == "create environment")
                start = tick;
            continue;
        }
        first("browser answers", text.starts_with("SystemInfo.getProcessInfo answered"));
        first("page attached", text == "page attached");
        first("page answers", text.starts_with("Page.getFrameTree answered"));
        first("page written", text.starts_with("write string page"));
        first("load event", text == "load event" && steps.contains("page written"));
        first("content script", text.starts_with("script setContent") && steps.contains("load event"));
        // A frame the browser sent after the text was handed over, then painted.
        framed = framed || (text == "frame" && steps.contains("content script"));
        first("drawn", text == "frame drawn" && framed);
    }
    if (!steps.contains("drawn"))
        steps.clear();
    return steps;
}

struct TFind {
    DWORD ProcessId;
    std::vector<HWND> Windows;
};

BOOL CALLBACK CollectTop(HWND window, LPARAM lParam)
{
    auto* find = reinterpret_cast<TFind*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == find->ProcessId && ::IsWindowVisible(window) && !::GetWindow(window, GW_OWNER))
        find->Windows.push_back(window);
    return TRUE;
}

// One start of the program to the drawn preview; the program is then closed. Empty on failure.
std::map<std::string, double> Run(const fs::path& folder, const fs::path& trace, const fs::path& document)
{
    fs::remove(trace);
    std::wstring line = L"\"" + (folder / L"Vesk.exe").wstring() + L"\" \"" + document.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process))
        return {};
    const TKernelHandle child(process.hProcess), thread(process.hThread);
    std::map<std::string, double> steps;
    for (int waited = 0; waited < 60000 && steps.empty(); waited += 50) {
        if (::WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
            break;
        steps = Steps(TraceLines(trace));
    }
    // Closed as a user closes it: the browser ends as it does then, and its data folder stays sound.
    TFind find{process.dwProcessId, {}};
    ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&find));
    for (const HWND window : find.Windows)
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        std::printf("the program did not end after WM_CLOSE\n");
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, 10000);
    }
    return steps;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    const fs::path source = argc > 2 ? fs::path(argv[2]) : fs::path(ToWindowsPath(BuiltVeskDist()));
    wchar_t temp[MAX_PATH]{};
    ::GetTempPathW(MAX_PATH, temp);
    const fs::path root = fs::path(temp) / L"vesk-preview-bench";
    const fs::path folder = root / L"Vesk";
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(root);
    fs::copy(source, folder, fs::copy_options::recursive, error);
    if (error || !fs::exists(folder / L"Vesk.exe")) {
        std::printf("could not copy the program's folder\n");
        return 1;
    }
    // Portable settings beside the program; the preview opens with the first window.
    WriteFile(folder / L"Vesk.ini", "");
    WriteFile(folder / L"Plugins" / L"Vistel" / L"Vistel.ini", "[Vistel]\r\nOpenStartup=1\r\n");
    const fs::path document = root / L"bench.md";
    WriteFile(document, Document());
    const fs::path trace = root / L"trace.txt";
    ::SetEnvironmentVariableW(L"VESK_WEBVIEW_TRACE", trace.c_str());

    std::printf("%s at the start\n", MachineLoad().c_str());
    std::map<std::string, std::vector<double>> warm;
    std::map<std::string, double> first;
    for (int run = 0; run <= runs; ++run) {
        const auto steps = Run(folder, trace, document);
        if (steps.empty()) {
            std::printf("run %d: the preview was not drawn\n", run);
            continue;
        }
        std::printf("run %d:", run);
        for (const char* step : kSteps)
            std::printf(" %s %.0f;", step, steps.at(step));
        std::printf(" browser data %s\n",
                    fs::exists(folder / L"Plugins" / L"Vistel" / L"WebView2") ? "left" : "removed");
        if (run == 0)
            first = steps;
        else
            for (const auto& [step, value] : steps)
                warm[step].push_back(value);
    }
    std::printf("%s at the end\n", MachineLoad().c_str());
    if (warm.empty())
        return 1;
    std::printf("preview's first render on a warm start, ms from the plug-in's load (median of %zu):\n",
                warm["drawn"].size());
    double previous = 0;
    for (const char* step : kSteps) {
        const double at = Median(warm[step]);
        std::printf("  %-16s %6.0f  (+%.0f)\n", step, at, at - previous);
        previous = at;
    }
    return 0;
}
