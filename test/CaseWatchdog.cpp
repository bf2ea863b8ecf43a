// The test programs' watchdog: a thread that times each case and, for one that never ends, says what
// the screen and the main thread show before it ends the program.
#include "CaseWatchdog.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A length of -1 means NUL-terminated text, and the byte count then includes the NUL: L"ab" gives
// 3 bytes, cut back to "ab". An explicit length counts no NUL, so nothing is cut. A failed
// conversion gives an empty string.
std::string Utf8(const wchar_t* text, int length = -1)
{
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back(); // the NUL
    return out;
}

std::string WindowLine(HWND wnd)
{
    // Zeroed buffers, like the zeroed rectangle below, let a window that vanishes in the meantime
    // print as empty text and zeros instead of garbage. Longer captions are cut to 255 characters.
    wchar_t name[64]{}, caption[256]{};
    ::GetClassNameW(wnd, name, 64);
    ::GetWindowTextW(wnd, caption, 256);
    RECT r{};
    ::GetWindowRect(wnd, &r);
    char place[96];
    std::snprintf(place, sizeof place, " at (%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return "[" + Utf8(name) + "] \"" + Utf8(caption) + "\"" + place;
}

// A dialog's visible texts (its message, its buttons) and a popup menu's entries say what waits.
void WriteContents(HWND wnd)
{
    wchar_t name[16]{};
    ::GetClassNameW(wnd, name, 16);
    // The system's class for popup menus. Their entries are not child windows, so they are read
    // from the menu handle, which the window gives for MN_GETHMENU; a null handle skips the loop.
    if (wcscmp(name, L"#32768") == 0) {
        const auto menu = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
        for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[128]{};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            std::fprintf(stderr, "      entry \"%s\"\n", Utf8(text).c_str());
        }
        return;
    }
    ::EnumChildWindows(
        wnd,
        [](HWND child, LPARAM) -> BOOL {
            wchar_t text[256]{};
            // EnumChildWindows also visits children of children, so texts in nested panes are
            // found. Controls without text are left out.
            if (::IsWindowVisible(child) && ::GetWindowTextW(child, text, 256) > 0)
                std::fprintf(stderr, "      %s\n", WindowLine(child).c_str());
            return TRUE;
        },
        0);
}

void WriteWindows()
{
    std::fprintf(stderr, "  visible windows of the program, topmost first:\n");
    ::EnumWindows(
        [](HWND wnd, LPARAM) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(wnd, &process);
            if (process == ::GetCurrentProcessId() && ::IsWindowVisible(wnd)) {
                std::fprintf(stderr, "    %s\n", WindowLine(wnd).c_str());
                WriteContents(wnd);
            }
            return TRUE;
        },
        0);
    // The window in front may belong to another process, which the list above leaves out, so it is
    // written separately with its process id in hexadecimal.
    if (HWND front = ::GetForegroundWindow()) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(front, &process);
        std::fprintf(stderr, "  window in front (process %04lx): %s\n", process, WindowLine(front).c_str());
    }
}

// Each frame as module+offset, and as the address in the module's file that addr2line takes.
void WriteStack(HANDLE thread)
{
    std::fprintf(stderr, "  main thread's stack:\n");
    // A running thread's registers cannot be read reliably, so it is held still first. The value
    // -1 means the suspension failed, and then there is nothing to resume either.
    if (::SuspendThread(thread) == static_cast<DWORD>(-1))
        return;
    CONTEXT context{};
    // The control part holds Rip and Rsp; the integer part holds the saved registers that
    // unwinding needs to find the callers' frames.
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
    if (::GetThreadContext(thread, &context)) {
        // The walk ends when Rip becomes 0, and after 48 frames at the latest, so a damaged stack
        // cannot keep it going.
        for (int i = 0; i < 48 && context.Rip; ++i) {
            HMODULE module = nullptr;
            wchar_t path[MAX_PATH]{};
            // The address inside the module stands in for its name. The reference count stays
            // unchanged, so no FreeLibrary is owed.
            if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                     reinterpret_cast<LPCWSTR>(context.Rip), &module))
                ::GetModuleFileNameW(module, path, MAX_PATH);
            const wchar_t* file = wcsrchr(path, L'\\');
            const auto base = reinterpret_cast<DWORD64>(module);
            DWORD64 preferred = 0;
            if (module) {
                const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
                const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
                preferred = nt->OptionalHeader.ImageBase;
            }
            // With Rip 0x7ff612341234, base 0x7ff612340000 and a preferred base of 0x140000000,
            // this prints +0x1234 and 0x140001234. Outside any module both bases are 0 and both
            // numbers are Rip itself.
            std::fprintf(stderr, "    %s+0x%llx (0x%llx)\n", module ? Utf8(file ? file + 1 : path).c_str() : "?",
                         static_cast<unsigned long long>(context.Rip - base),
                         static_cast<unsigned long long>(context.Rip - base + preferred));
            DWORD64 imageBase = 0;
            RUNTIME_FUNCTION* function = ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
            if (!function) {
                // A leaf function: its return address is on top of the stack.
                MEMORY_BASIC_INFORMATION memory{};
                // A wrong turn in the walk can leave Rsp pointing nowhere; reading uncommitted
                // memory would crash the watchdog before it has finished its report.
                if (!::VirtualQuery(reinterpret_cast<void*>(context.Rsp), &memory, sizeof memory) ||
                    memory.State != MEM_COMMIT)
                    break;
                context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
                // Steps over the 8-byte return address, as the function's own return would.
                context.Rsp += 8;
                continue;
            }
            void* handlerData = nullptr;
            // The unwind rewrites context in place to the caller's registers, which the next round
            // prints. The handler data and frame are outputs the call demands and nothing here
            // uses.
            DWORD64 frame = 0;
            ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &frame,
                               nullptr);
        }
    }
    ::ResumeThread(thread);
}

// When the running case started. It lives to the end of the process: the watchdog thread still reads
// it while the program exits, after GoogleTest has freed its listeners.
class TCaseClock {
public:
    void Start(const testing::TestInfo& info)
    {
        // The main thread writes these fields while the watchdog thread reads them, so the name,
        // start time and flag change together under the lock.
        const std::lock_guard lock(FMutex);
        FName = std::string(info.test_suite_name()) + "." + info.name();
        FStart = std::chrono::steady_clock::now();
        FRunning = true;
    }
    void Stop()
    {
        const std::lock_guard lock(FMutex);
        FRunning = false;
    }
    // The running case's name once it has run longer than limit; empty otherwise.
    std::string Overdue(std::chrono::seconds limit)
    {
        const std::lock_guard lock(FMutex);
        // The name is copied while the lock is held, so the caller's string stays whole even if
        // the next case starts right away.
        return FRunning && std::chrono::steady_clock::now() - FStart > limit ? FName : std::string();
    }

private:
    std::mutex FMutex;
    std::string FName;
    std::chrono::steady_clock::time_point FStart;
    // False before the first case and between cases, so time spent there never counts as overdue.
    bool FRunning = false;
};

// Passes GoogleTest's start and end of each case on to the clock. It holds only a reference, so
// deleting it leaves the clock usable.
class TCaseWatch final : public testing::EmptyTestEventListener {
public:
    explicit TCaseWatch(TCaseClock& clock) : FClock(clock) {}
    void OnTestStart(const testing::TestInfo& info) override { FClock.Start(info); }
    void OnTestEnd(const testing::TestInfo&) override { FClock.Stop(); }

private:
    TCaseClock& FClock;
};

} // namespace

int CaseWatchdogSeconds()
{
    const char* text = std::getenv("VESK_TEST_CASE_SECONDS");
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-5" all fall back to 240,
    // while "30" gives 30.
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 240;
}

void StartCaseWatchdog(std::function<void()> beforeExit, int seconds)
{
    // GetCurrentThread returns a pseudo handle that means whichever thread uses it; in the
    // watchdog it would name the watchdog itself. The duplicate is a real handle to the main
    // thread.
    HANDLE mainThread = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &mainThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    auto* clock = new TCaseClock; // never freed, see TCaseClock
    testing::UnitTest::GetInstance()->listeners().Append(new TCaseWatch(*clock)); // the list owns it
    std::thread([clock, mainThread, beforeExit = std::move(beforeExit), limit = std::chrono::seconds(seconds)] {
        for (;;) {
            // The clock is looked at once a second, so a hung case is noticed up to about a second
            // after its limit.
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const std::string overdue = clock->Overdue(limit);
            if (overdue.empty())
                continue;
            // The cases' own buffered output goes out first, so the report follows it in the log.
            std::fflush(stdout);
            std::fprintf(stderr, "[  HUNG    ] %s: still running after %lld s; the program ends here\n",
                         overdue.c_str(), static_cast<long long>(limit.count()));
            WriteWindows();
            WriteStack(mainThread);
            std::fprintf(stderr, "[  FAILED  ] %s (hung)\n", overdue.c_str());
            std::fflush(stderr);
            // TerminateProcess runs no destructors or exit handlers and flushes no streams, so the
            // report and the run's result must be written before it.
            beforeExit();
            ::TerminateProcess(::GetCurrentProcess(), 1);
        }
    }).detach();
}
