// A 100 MB UTF-8 file opened in a document form until its first paint, and saved by the form, beside
// the engine's own load (the loader, an editor control, its first paint) and save (the saver from the
// store's buffer) of the same file in the same run; the engine without a window (loader, text store)
// as the native benchmarks measure it; where the form's open goes (the loader, the store, the mode's
// parse of every line, the first paint, the rest); and the steps a user waits for in the open
// document (the first key after the open; a typed key, Backspace, Enter, Ctrl+End, Page Down, a wheel
// notch), each to its paint, and the parse of the rows below the screen that the open left for later.
//   usage: DocumentBench [megabytes=100] [file] [rounds=3]: with a file, the text is written there and
//   left for a reference to open (bench/windows/document-bench.sh runs the native engine and vim on
//   it in the same run).
//          DocumentBench keys [megabytes=100] [runs=3] [pause=0]: only the steps in the open document,
//   runs times and once more under a sampler that tells where the slowest of each kind spent its time;
//   the first key after the open, and the first step after each move of the caret to the middle of
//   the text, come after pause milliseconds of the message loop running (a user's first key after a
//   jump comes that much later; with 0 it comes at once, before the program has idled at all).
//          DocumentBench line [megabytes=50] [runs=3] [pause=0]: the same in a text of one line.
//          DocumentBench first [megabytes=100] [opens=5] [pause=0] [key=x]: only the first key after
//   the open and Backspace after it, over opens opens, then once more under the sampler; key "enter"
//   breaks the first line instead of typing x, and Backspace then joins it again.
#include "app/document/tests/DocumentStandIns.h"

#include "app/common/FormLists.h"
#include "bench/Median.h"
#include "bench/TableMeasurer.h"
#include "bench/windows/StepSampler.h"
#include "editor/input/NotePadEx.h"
#include "engine/language/NotePadParser.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/SaveTextFile.h"
#include "framework/Application.h"
#include "framework/Form.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lines of mixed ASCII and Japanese text, about bytes long; with oneLine, the same text without its
// line breaks.
void WriteSample(const std::filesystem::path& path, size_t bytes, bool oneLine = false)
{
    const std::string line = std::string("The quick brown fox jumps over the lazy dog 0123456789 "
                                         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0") +
                             (oneLine ? " " : "\r\n");
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < bytes; written += line.size())
        out << line;
}

// Processor time of this process (user and system), seconds: the machine is shared, so wall times
// swing with its load.
double ProcessSeconds()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto value = [](const FILETIME& t) { return (uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime) / 1e7; };
    return value(kernel) + value(user);
}

struct TEngineOpen {
    double Loader = 0, Store = 0; // medians of wall time: the loader alone, the loader and the store
};

// The engine without a window, as the native LargeFileBench measures it: the loader alone, and the
// loader with the text store taking the text over (SetText); medians of wall and processor time.
TEngineOpen EngineOpen(const String& name, int rounds)
{
    std::vector<double> loadWall, loadCpu, openWall, openCpu;
    for (int round = 0; round < rounds; ++round) {
        for (const bool store : {false, true}) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = ProcessSeconds();
            TFileEncoding encoding = feNone;
            bool failed = false, nulls = false;
            TTextBlock text = LoadTextFileBlock(name, encoding, true, failed, nulls, feUTF8NoBOM);
            if (store) {
                const auto measurer = std::make_unique<TableMeasurer>();
                TNotePadStrings strings(measurer.get());
                strings.SetText(std::move(text));
                strings.ClearUndo();
                openWall.push_back(Seconds(start));
                openCpu.push_back(ProcessSeconds() - cpu);
            } else {
                loadWall.push_back(Seconds(start));
                loadCpu.push_back(ProcessSeconds() - cpu);
            }
        }
    }
    std::printf("engine, loader alone:          wall %.3f s  cpu %.3f s (median of %d)\n", Median(loadWall),
                Median(loadCpu), rounds);
    std::printf("engine, open to a ready store: wall %.3f s  cpu %.3f s (median of %d)\n", Median(openWall),
                Median(openCpu), rounds);
    return {Median(loadWall), Median(openWall)};
}

// The machine's load average over the last minute (the machine may be shared), or -1.
double LoadAverage()
{
    std::ifstream in("Z:\\proc\\loadavg");
    double load = -1;
    in >> load;
    return load;
}

// One kind of step: its times to the end of its last paint (ms), where the slowest spent its time, the
// times until the queue is empty (a timer's tick due meanwhile runs after the paint), and the idle
// work the message loop runs after each step once the queue is empty (ms).
// One message of a step as the message loop handled it: what and for which window, from when (ms
// after the step's start) to the next message or the step's end.
struct StepMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    HWND Window = nullptr;
    double Start = 0, End = 0;
};

// A step slower than SlowStepMs, with the messages that ran in it.
struct SlowStep {
    size_t Index = 0;
    double Ms = 0;
    std::vector<StepMessage> Messages;
};
constexpr double SlowStepMs = 12;

struct StepFigures {
    std::vector<SlowStep> Slow;
    std::vector<double> Ms, Drained, Idle;
    double Cpu = 0; // this process's processor time in the steps, seconds (the server's and X's apart)
    int32_t GapFromCaret = 0; // units between the store's gap and the caret as the first step starts
    size_t Slowest = 0;
    double SlowestHandled = 0; // the slowest step's time until its first paint message
};

// The message loop as it runs while the user looks at the screen, for ms milliseconds: timers tick
// and the program's idle work runs.
void RunMessageLoop(int ms)
{
    const auto start = std::chrono::steady_clock::now();
    while (Seconds(start) * 1000 < ms) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        Application().ProcessMessages();
    }
}

// What a user waits for in the open document, each step from its input to the end of its paint: the
// input posted to the pane and the queue handled as the program's message loop does (posted messages
// first, the paint once the queue is empty), then the loop's idle work, timed apart. The step ends
// when the last paint message it brought is handled; a timer's tick that the queue still runs after it
// (the system hands timers out after paints) is counted apart, to the queue's end. Each kind runs
// count times; with a sampler, each step is its own sample group (kind * count + i).
std::vector<StepFigures> Responsiveness(TNotePadEx& pane, int count, int pauseMs, TStepSampler* sampler = nullptr)
{
    const HWND h = pane.Handle();
    TApplication& app = Application();
    std::chrono::steady_clock::time_point paintStart, paintEnd;
    bool painted = false, inPaint = false;
    const auto savedOnMessage = app.OnMessage;
    std::chrono::steady_clock::time_point stepStart;
    std::vector<StepMessage> messages; // of the step that runs
    const auto sinceStart = [&](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - stepStart).count();
    };
    app.OnMessage = [&](MSG& msg, bool& handled) {
        const auto now = std::chrono::steady_clock::now();
        if (inPaint)
            paintEnd = now; // the paint message before this one is handled
        inPaint = msg.message == WM_PAINT;
        if (inPaint && !painted) {
            painted = true;
            paintStart = now;
        }
        if (!messages.empty())
            messages.back().End = sinceStart(now);
        messages.push_back({msg.message, msg.wParam, msg.hwnd, sinceStart(now), 0});
        if (savedOnMessage)
            savedOnMessage(msg, handled);
    };
    const auto control = [&](bool down) {
        BYTE keys[256]{};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = down ? 0x80 : 0;
        ::SetKeyboardState(keys);
    };
    const auto key = [&](WPARAM vk) {
        ::PostMessageW(h, WM_KEYDOWN, vk, 1);
        ::PostMessageW(h, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    };
    const auto pump = [&] {
        app.ProcessMessages();
        ::UpdateWindow(h);
    };
    // With VESK_STEP_MARKS set, each step is marked by a look-up of an atom named after it: a Wine
    // server started with -d2 then shows in its trace the calls that each step makes.
    const bool marks = ::GetEnvironmentVariableW(L"VESK_STEP_MARKS", nullptr, 0) != 0;
    std::vector<StepFigures> kinds;
    const auto timed = [&](const std::function<void(int)>& step, const std::function<void(int)>& between = nullptr) {
        StepFigures f;
        for (int i = 0; i < count; ++i) {
            if (between) {
                between(i);
                pump();
                app.Idle();
            }
            painted = inPaint = false;
            if (i == 0)
                f.GapFromCaret = std::abs(pane.Strings().TextBuffer().GapStart() - pane.Strings().GetCaretOffset());
            if (marks)
                ::GlobalFindAtomA(("vesk step " + std::to_string(kinds.size()) + " " + std::to_string(i)).c_str());
            if (sampler)
                sampler->SetStep(static_cast<int>(kinds.size()) * count + i);
            messages.clear();
            const double cpu = ProcessSeconds();
            const auto start = std::chrono::steady_clock::now();
            stepStart = start;
            step(i);
            pump();
            const auto end = std::chrono::steady_clock::now();
            if (!messages.empty())
                messages.back().End = sinceStart(end);
            if (inPaint || !painted)
                paintEnd = end;
            inPaint = false;
            f.Cpu += ProcessSeconds() - cpu;
            if (sampler)
                sampler->SetStep(-1);
            if (marks)
                ::GlobalFindAtomA("vesk step end");
            f.Ms.push_back(std::chrono::duration<double, std::milli>(paintEnd - start).count());
            if (f.Ms.back() > SlowStepMs)
                f.Slow.push_back({f.Ms.size() - 1, f.Ms.back(), messages});
            f.Drained.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            if (f.Ms.back() >= f.Ms[f.Slowest]) {
                f.Slowest = f.Ms.size() - 1;
                f.SlowestHandled =
                    std::chrono::duration<double, std::milli>((painted ? paintStart : end) - start).count();
            }
            const auto idleStart = std::chrono::steady_clock::now();
            app.Idle();
            f.Idle.push_back(Seconds(idleStart) * 1000);
        }
        kinds.push_back(std::move(f));
    };
    const auto middle = [&](int) {
        pane.Strings().SetCaretOffset(pane.Strings().GetTextLength() / 2);
        pane.Strings().SetAnchorOffset(pane.Strings().GetTextLength() / 2);
        pane.ScrollCaret(ScrollFlag::Centre);
        pump();
        RunMessageLoop(pauseMs);
    };
    // Typing in the middle of the text moves the store's gap there first.
    TNotePadStrings& s = pane.Strings();
    const int32_t lengthBefore = s.GetTextLength(), lastLineBefore = s.RowLogicalLine(s.GetCount() - 1);
    middle(0);
    timed([&](int) { ::PostMessageW(h, WM_CHAR, 'x', 1); });
    // Backspace takes the typed keys away again; Enter breaks the line (as the keys' WM_CHAR).
    timed([&](int) { ::PostMessageW(h, WM_CHAR, VK_BACK, 1); });
    timed([&](int) { ::PostMessageW(h, WM_CHAR, VK_RETURN, 1); });
    // The breaks are undone, untimed: every run's steps (and the next run's keys) meet the text as
    // opened, not one broken into short lines.
    while (s.GetTextLength() != lengthBefore && s.CanUndo())
        pane.Undo();
    pump();
    if (s.GetTextLength() != lengthBefore || s.RowLogicalLine(s.GetCount() - 1) != lastLineBefore)
        std::printf("  THE TEXT WAS NOT GIVEN BACK: %d units, last line %d, not %d and %d\n", s.GetTextLength(),
                    s.RowLogicalLine(s.GetCount() - 1), lengthBefore, lastLineBefore);
    timed([&](int) { control(true); key(VK_END); pump(); control(false); },
          [&](int) { control(true); key(VK_HOME); pump(); control(false); });
    middle(0);
    timed([&](int) { key(VK_NEXT); });
    middle(0);
    RECT r{};
    ::GetWindowRect(h, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    timed([&](int) { ::PostMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), at); });
    app.OnMessage = savedOnMessage;
    return kinds;
}

const char* const StepNames[] = {"a typed key (middle)",       "Backspace (middle)",
                                 "Enter (middle)",             "Ctrl+End (from Ctrl+Home)",
                                 "Page Down (from the middle)", "a wheel notch (from the middle)"};

// A message's name, and its window's role (the editor pane or another window).
std::string MessageName(const StepMessage& m, HWND pane)
{
    std::string name;
    switch (m.Msg) {
    case WM_PAINT: name = "WM_PAINT"; break;
    case WM_TIMER: name = "WM_TIMER " + std::to_string(m.WParam); break;
    case WM_CHAR: name = "WM_CHAR"; break;
    case WM_KEYDOWN: name = "WM_KEYDOWN"; break;
    case WM_KEYUP: name = "WM_KEYUP"; break;
    case WM_MOUSEWHEEL: name = "WM_MOUSEWHEEL"; break;
    default: {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04X", m.Msg);
        name = hex;
    }
    }
    if (m.Window == pane)
        return name + " (pane)";
    char cls[64] = "";
    if (m.Window)
        ::GetClassNameA(m.Window, cls, sizeof cls);
    return name + " (" + (m.Window ? cls : "thread") + ")";
}

// The slow steps of each kind: when each message of the step started and how long it ran, the
// time before the first (posting the input) and after the last message counted apart.
void PrintSlowSteps(const std::vector<StepFigures>& kinds, HWND pane)
{
    for (size_t k = 0; k < kinds.size(); ++k)
        for (const SlowStep& slow : kinds[k].Slow) {
            std::printf("  slow step: %s, step %zu, %.2f ms:", StepNames[k], slow.Index + 1, slow.Ms);
            for (const StepMessage& m : slow.Messages)
                std::printf(" [%.1f +%.1f %s]", m.Start, m.End - m.Start, MessageName(m, pane).c_str());
            std::printf("\n");
        }
}

void PrintResponsiveness(const std::vector<StepFigures>& kinds, int count)
{
    for (size_t k = 0; k < kinds.size(); ++k) {
        const StepFigures& f = kinds[k];
        std::printf("  %-32s median %6.2f ms, slowest %6.2f ms (step %zu: %.2f ms to its paint message); "
                    "to the queue's end: median %.2f ms, slowest %.2f ms; processor %.2f ms a step; idle after: "
                    "median %.2f ms, slowest %.2f ms (of %d; goal under 16 ms); the first %.2f ms, with the store's "
                    "gap %d units from the caret\n",
                    StepNames[k], Median(f.Ms), f.Ms[f.Slowest], f.Slowest + 1, f.SlowestHandled, Median(f.Drained),
                    *std::max_element(f.Drained.begin(), f.Drained.end()), f.Cpu * 1000 / count, Median(f.Idle),
                    *std::max_element(f.Idle.begin(), f.Idle.end()), count, f.Ms.front(), f.GapFromCaret);
    }
}

// The steps alone, runs times over one open document, then once more under the sampler, which tells
// where the slowest step of each kind and all steps of each kind spent their time.
void Interactions(TEditorForm& doc, int runs, int count, int pauseMs)
{
    TNotePadEx& pane = *doc.NotePad;
    std::printf("responsiveness in the open document, to the paint%s:\n",
                ::IsWindowVisible(pane.Handle()) ? "" : " (THE PANE IS NOT VISIBLE: nothing is painted)");
    for (int run = 1; run <= runs; ++run) {
        const double loadBefore = LoadAverage();
        const auto kinds = Responsiveness(pane, count, pauseMs);
        std::printf(" run %d (load average %.2f before, %.2f after, %u processors):\n", run, loadBefore,
                    LoadAverage(), std::thread::hardware_concurrency());
        PrintResponsiveness(kinds, count);
        PrintSlowSteps(kinds, pane.Handle());
    }
    TStepSampler sampler;
    const auto kinds = Responsiveness(pane, count, pauseMs, &sampler);
    std::printf(" under the sampler (slower by its interruptions):\n");
    PrintResponsiveness(kinds, count);
    for (size_t k = 0; k < kinds.size(); ++k) {
        std::printf("  %s, the slowest (%.2f ms):\n", StepNames[k], kinds[k].Ms[kinds[k].Slowest]);
        const int slowest = static_cast<int>(k * count + kinds[k].Slowest);
        sampler.Report(slowest, slowest, 6, "    ");
        std::printf("  %s, all %d:\n", StepNames[k], count);
        sampler.Report(static_cast<int>(k * count), static_cast<int>((k + 1) * count - 1), 30, "    ");
    }
}

// After the open's first paint and pauseMs of the message loop running as it does while the user
// looks at the text: the first key typed at the caret (the text's start) to its paint, and Backspace
// taking it away, while the rows below the screen may still wait for their parse; then that parse as
// the message loop runs it while the user does nothing, until every row is parsed.
// The first key's time to its paint and this process's processor time meanwhile (ms).
struct FirstKey {
    double Ms = 0, Cpu = 0;
};

// With a sampler, the first key is its step 0 and Backspace its step 1.
FirstKey FirstKeyAndParseAhead(TNotePadEx& pane, int pauseMs, TStepSampler* sampler = nullptr,
                               wchar_t firstChar = 'x')
{
    const HWND h = pane.Handle();
    TNotePadStrings& s = pane.Strings();
    RunMessageLoop(pauseMs);
    const int32_t gapFromCaret = s.TextBuffer().GapStart() - s.GetCaretOffset();
    const int32_t waiting = s.GetCount() - std::min(s.StatesFrom(), s.GetCount());
    const bool recordsWaiting = s.RowsWaiting();
    // Each to the end of its last paint message, and to the queue's end (a tick due meanwhile runs
    // after the paint).
    double keys[2] = {}, drained[2] = {}, cpu[2] = {};
    TApplication& app = Application();
    const auto savedOnMessage = app.OnMessage;
    std::chrono::steady_clock::time_point paintEnd, start;
    bool inPaint = false, painted = false;
    std::vector<StepMessage> messages[2]; // of each key, as PrintSlowSteps shows them
    int key = 0;
    const auto sinceStart = [&](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - start).count();
    };
    app.OnMessage = [&](MSG& msg, bool& handled) {
        const auto now = std::chrono::steady_clock::now();
        if (inPaint)
            paintEnd = now;
        inPaint = msg.message == WM_PAINT;
        painted = painted || inPaint;
        if (!messages[key].empty())
            messages[key].back().End = sinceStart(now);
        messages[key].push_back({msg.message, msg.wParam, msg.hwnd, sinceStart(now), 0});
        if (savedOnMessage)
            savedOnMessage(msg, handled);
    };
    for (int i = 0; i < 2; ++i) {
        inPaint = painted = false;
        key = i;
        if (sampler)
            sampler->SetStep(i);
        const double cpuBefore = ProcessSeconds();
        start = std::chrono::steady_clock::now();
        ::PostMessageW(h, WM_CHAR, i == 0 ? firstChar : VK_BACK, 1);
        app.ProcessMessages();
        ::UpdateWindow(h);
        const auto end = std::chrono::steady_clock::now();
        cpu[i] = (ProcessSeconds() - cpuBefore) * 1000;
        if (sampler)
            sampler->SetStep(-1);
        if (!messages[i].empty())
            messages[i].back().End = sinceStart(end);
        if (inPaint || !painted)
            paintEnd = end;
        keys[i] = std::chrono::duration<double, std::milli>(paintEnd - start).count();
        drained[i] = std::chrono::duration<double, std::milli>(end - start).count();
    }
    app.OnMessage = savedOnMessage;
    const auto parseStart = std::chrono::steady_clock::now();
    while (s.StatesFrom() < s.GetCount() && Seconds(parseStart) < 120) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Application().ProcessMessages();
    }
    std::printf("after the open and a pause of %d ms: the first key %.2f ms and Backspace %.2f ms to their paint "
                "(%.2f ms and %.2f ms to the queue's end; processor %.0f ms and %.0f ms, which Wine counts in 10 ms ticks), with %d of %d rows waiting for their parse, %s and the "
                "store's gap %d units from the caret; the rest parsed while idle in %.3f s\n",
                pauseMs, keys[0], keys[1], drained[0], drained[1], cpu[0], cpu[1], waiting, s.GetCount(),
                recordsWaiting ? "rows waiting for their records" : "every row's record made", gapFromCaret,
                Seconds(parseStart));
    for (int i = 0; i < 2; ++i) {
        std::printf("  %s:", i == 0 ? "the first key" : "Backspace");
        for (const StepMessage& m : messages[i])
            std::printf(" [%.1f +%.1f %s]", m.Start, m.End - m.Start, MessageName(m, h).c_str());
        std::printf("\n");
    }
    return {keys[0], cpu[0]};
}

// The pane painted once, as the window first shows it.
void Paint(TNotePadEx& pane)
{
    ::InvalidateRect(pane.Handle(), nullptr, FALSE);
    ::UpdateWindow(pane.Handle());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // "keys" first: only the steps in the open document, runs times (the form opened once); "line":
    // the same in a text of one line (50 MB by default).
    const bool oneLine = argc > 1 && std::wstring(argv[1]) == L"line";
    // "first": only the first key after the open, over opens opens, the last under the sampler.
    const bool firstOnly = argc > 1 && std::wstring(argv[1]) == L"first";
    const bool keysOnly = oneLine || firstOnly || (argc > 1 && std::wstring(argv[1]) == L"keys");
    const int keyRuns = keysOnly && argc > 3 ? std::stoi(argv[3]) : 3;
    // The first key after the open comes at once, or (keys, line) after this pause.
    int firstKeyPause = keysOnly && argc > 4 ? std::stoi(argv[4]) : 0;
    const wchar_t firstChar = firstOnly && argc > 5 && std::wstring(argv[5]) == L"enter" ? VK_RETURN : 'x';
    if (keysOnly)
        --argc, ++argv;
    const size_t size = argc > 1 ? static_cast<size_t>(std::stoull(argv[1])) * 1000000u
                                 : oneLine ? 50000000u : 100000000u;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vesk-document-bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = argc > 2 && !keysOnly ? std::filesystem::path(argv[2]) : folder / "large.txt";
    const int rounds = argc > 3 && !keysOnly ? std::max(1, std::stoi(argv[3])) : 3;
    WriteSample(file, size, oneLine);
    const String name = file.u16string();
    std::printf("file: %zu bytes, UTF-8, %s\n", static_cast<size_t>(std::filesystem::file_size(file)),
                oneLine ? "one line" : "CR+LF");

    TComponent root(nullptr);
    FakeMain main(&root);
    SetProgramDefaults(main.Program, false, false, u"IPAGothic", -13);
    Main = &main;
    TEditorFormList forms, byActivation;
    EditorForms = &forms;
    EditorFormsByActivation = &byActivation;
    FakeWindow window(&root);
    // Shown, as the program's window is: a hidden one would open its documents without painting them.
    window.Window->Show();
    // The open ends as in the program's window, which paints at once when the new page comes forward:
    // the strip of tabs and the pane's scroll bars paint in the open, not at the first key.
    window.RepaintsOnPageChange = true;
    DocumentUi().MessageBox = [](const String&, unsigned) { return IDOK; };

    // The engine alone: load into an editor control and paint it; save from its store.
    double engineLoad = 0, engineSave = 0, engineCpu = 0;
    const auto engine = [&] {
        ::TForm* host = CreateForm<::TForm>(&root);
        host->SetBounds(0, 0, 800, 600);
        TNotePadEx* pane = host->Make<TNotePadEx>();
        pane->SetParent(host);
        pane->SetAlign(TAlign::alClient);
        host->Show();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessSeconds();
        TFileEncoding encoding = feNone;
        bool failed = false, nulls = false;
        pane->LoadText(LoadTextFileBlock(name, encoding, true, failed, nulls, feUTF8NoBOM));
        Paint(*pane);
        engineLoad = Seconds(start);
        engineCpu = ProcessSeconds() - cpu;
        const auto saveStart = std::chrono::steady_clock::now();
        if (!SaveTextFile((folder / "engine-copy.txt").u16string(), pane->Strings().TextBuffer(), leCRLF, encoding))
            std::printf("engine save failed\n");
        engineSave = Seconds(saveStart);
        root.FreeComponent(host);
    };

    // The document form: opened by the dispatcher in a window's tab, first paint; then saved. After
    // the open, apart from it: a second first paint, and the mode's parse of every line again (what
    // the open's wrap did once), each timed alone.
    double formLoad = 0, formSave = 0, formCpu = 0, formPaint = 0, formParse = 0;
    int64_t linesParsed = 0, rows = 0;
    bool measureKeys = keysOnly;
    std::vector<double> firstKeys, firstKeysCpu;
    TStepSampler* firstKeySampler = nullptr;
    const auto form = [&] {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessSeconds();
        const int64_t parsedBefore = StateLinesParsed.load();
        TEditorForm* doc = main.OpenFile(&window, name, feNone, -1, -1, false, {}, 0, {}, {}, true);
        // The program's dispatcher brings the new page forward once more after the form's open, which
        // paints what the open's end left invalid (the pane's scroll bars after the pane): a paint of the
        // pane alone here left them for the first key.
        ::UpdateWindow(window.Window->Handle());
        formLoad = Seconds(start);
        formCpu = ProcessSeconds() - cpu;
        linesParsed = StateLinesParsed.load() - parsedBefore;
        rows = doc->NotePad->Strings().GetCount();
        const FirstKey first = FirstKeyAndParseAhead(*doc->NotePad, firstKeyPause, firstKeySampler, firstChar);
        firstKeys.push_back(first.Ms);
        firstKeysCpu.push_back(first.Cpu);
        if (firstOnly) {
            doc->BeforeDestruction();
            root.FreeComponent(doc);
            return;
        }
        const auto paintStart = std::chrono::steady_clock::now();
        Paint(*doc->NotePad);
        formPaint = Seconds(paintStart);
        const auto parseStart = std::chrono::steady_clock::now();
        doc->NotePad->ParseAll();
        formParse = Seconds(parseStart);
        if (measureKeys)
            Interactions(*doc, keyRuns, 100, firstKeyPause);
        doc->NotePad->InsertText(u"x");
        doc->NotePad->Strings().ClearUndo();
        const auto saveStart = std::chrono::steady_clock::now();
        if (!doc->Save(false))
            std::printf("form save failed\n");
        formSave = Seconds(saveStart);
        doc->BeforeDestruction();
        root.FreeComponent(doc);
    };
    if (firstOnly) {
        for (int open = 0; open < keyRuns; ++open)
            form();
        const double loadBefore = LoadAverage();
        std::printf("the first key after the open, median %.2f ms, slowest %.2f ms (of %d opens; goal under 16 ms; "
                    "load average %.2f); processor median %.0f ms (in 10 ms ticks under Wine)\n",
                    Median(firstKeys), *std::max_element(firstKeys.begin(), firstKeys.end()), keyRuns, loadBefore,
                    Median(firstKeysCpu));
        TStepSampler sampler;
        firstKeySampler = &sampler;
        form();
        std::printf(" under the sampler (slower by its interruptions): the first key %.2f ms\n", firstKeys.back());
        sampler.Report(0, 0, 14, "    ");
        std::printf(" Backspace after it:\n");
        sampler.Report(1, 1, 8, "    ");
        std::filesystem::remove_all(folder);
        return 0;
    }
    if (keysOnly) {
        form();
        std::filesystem::remove_all(folder);
        return 0;
    }
    const TEngineOpen bare = EngineOpen(name, rounds);
    // Alternating, so that neither gains from coming second; medians of the rounds.
    std::vector<double> engineLoads, engineSaves, engineCpus, formLoads, formSaves, formCpus, formPaints, formParses;
    for (int round = 0; round < rounds; ++round) {
        engine();
        measureKeys = round == rounds - 1; // after every open, so that their figures stay apart
        // The first round's first key comes at once, the others' after the pause a user takes at least.
        firstKeyPause = round == 0 ? 0 : 300;
        form();
        std::printf("round %d: open %.2f s / %.2f s (cpu %.2f s / %.2f s), save %.2f s / %.2f s (form / engine)\n",
                    round + 1, formLoad, engineLoad, formCpu, engineCpu, formSave, engineSave);
        engineLoads.push_back(engineLoad), engineSaves.push_back(engineSave), engineCpus.push_back(engineCpu);
        formLoads.push_back(formLoad), formSaves.push_back(formSave), formCpus.push_back(formCpu);
        formPaints.push_back(formPaint), formParses.push_back(formParse);
    }
    engineLoad = Median(engineLoads), engineSave = Median(engineSaves), formLoad = Median(formLoads);
    formSave = Median(formSaves);

    std::printf("open until first paint: form %.2f s, engine %.2f s (%+.0f%%); cpu form %.2f s, engine %.2f s (%+.0f%%) "
                "(medians of %d)\n",
                formLoad, engineLoad, (formLoad / engineLoad - 1) * 100, Median(formCpus), Median(engineCpus),
                (Median(formCpus) / Median(engineCpus) - 1) * 100, rounds);
    // Where the form's open goes, each part timed alone in this run (apart from the open, so they need
    // not add up to it): the loader and the store as the engine without a window runs them, the
    // mode's parse of every line and a paint after the open.
    std::printf("the form's open in parts: loader %.2f s, store %.2f s, the mode's parse of every line %.2f s, a "
                "paint %.1f ms; lines parsed during the open %lld of %lld rows\n",
                bare.Loader, bare.Store - bare.Loader, Median(formParses), Median(formPaints) * 1000,
                static_cast<long long>(linesParsed), static_cast<long long>(rows));
    std::printf("form open to first paint (median): %.3f s\n", formLoad);
    std::printf("save:                   form %.2f s, engine %.2f s (%+.0f%%)\n", formSave, engineSave,
                (formSave / engineSave - 1) * 100);
    EditorForms = nullptr;
    EditorFormsByActivation = nullptr;
    Main = nullptr;
    std::filesystem::remove_all(folder);
    return 0;
}
