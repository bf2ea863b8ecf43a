// Runs one test program on a desktop of its own, so that tests of real input can run side by side.
//
// The foreground window, the focus, the cursor position and the keyboard state are the desktop's:
// a program that presses keys, moves the pointer or waits for its window to be activated is
// disturbed by any other program's window on the same desktop. On a desktop of its own (and, given by
// cmake/wine-run.sh.in, an X display of its own) nothing else reaches it. Programs it starts inherit
// the desktop. The clipboard stays the window station's, shared by every desktop.
//
// Usage: WineDesktopRun <desktop> <program> [arguments...]   exits with the program's exit code; 3 when
// the program could not be started there (said on the error output). The desktop is made as the
// program connects to it: made beforehand by this program, real mouse drags there went nowhere.
#include "base/SystemHandles_win.h"

#include <cstdio>
#include <string>

namespace {

// Wine's answer when the new process ended while Wine was still starting it, before it reported its
// start: a fork, or the loader's set-up of the address space, that failed on a loaded machine. None of
// the program's own code ran, so it is started again; any other error is the program's or the call's.
constexpr DWORD StartedNothing = ERROR_INTERNAL_ERROR;
constexpr int StartAttempts = 4;
constexpr DWORD PauseBetweenAttempts = 500; // milliseconds

// The command line after the first two arguments (this program and the desktop name), as given.
const wchar_t* SkipArguments(const wchar_t* line, int count)
{
    for (int i = 0; i < count; ++i) {
        while (*line == L' ' || *line == L'\t')
            ++line;
        bool quoted = false;
        while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
            if (*line == L'"')
                quoted = !quoted;
            ++line;
        }
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

std::wstring FirstArgument(const wchar_t* line)
{
    std::wstring result;
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"')
            quoted = !quoted;
        else
            result += *line;
    }
    return result;
}

} // namespace

int wmain()
{
    const wchar_t* line = ::GetCommandLineW();
    const std::wstring name = FirstArgument(SkipArguments(line, 1));
    std::wstring desktop = L"WinSta0\\" + name;
    std::wstring command = SkipArguments(line, 2);
    if (name.empty() || command.empty()) {
        std::fputs("WineDesktopRun: usage: WineDesktopRun <desktop> <program> [arguments...]\n", stderr);
        return 2;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    for (int attempt = 1;; ++attempt) {
        // CreateProcessW may change the command line it is given: each attempt gets the original.
        std::wstring commandLine = command;
        if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &process))
            break;
        const DWORD error = ::GetLastError();
        if (error == StartedNothing && attempt < StartAttempts) {
            std::fprintf(stderr,
                         "WineDesktopRun: attempt %d: the program ended while Wine was starting it, before any "
                         "of its code ran (error %lu); starting it again\n",
                         attempt, error);
            ::Sleep(PauseBetweenAttempts);
            continue;
        }
        // Said, so that a run that ends here is not taken for a silent test program.
        std::fprintf(stderr, "WineDesktopRun: the program could not start on %ls (attempt %d): error %lu%s\n",
                     desktop.c_str(), attempt, error,
                     error == StartedNothing ? ", it ended while Wine was starting it" : "");
        return 3;
    }
    const TKernelHandle child(process.hProcess), thread(process.hThread);
    ::WaitForSingleObject(child.Get(), INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(child.Get(), &code);
    return static_cast<int>(code);
}
