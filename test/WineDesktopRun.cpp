// Runs one test program on a desktop of its own, so that tests of real input can run side by side.
//
// The foreground window, the focus, the cursor position and the keyboard state are the desktop's:
// a program that presses keys, moves the pointer or waits for its window to be activated is
// disturbed by any other program's window on the same desktop. On a desktop of its own (and, given by
// cmake/wine-run.sh.in, an X display of its own) nothing else reaches it. Programs it starts inherit
// the desktop. The clipboard stays the window station's, shared by every desktop.
//
// Usage: WineDesktopRun <desktop> <program> [arguments...]   exits with the program's exit code.
#include "base/SystemHandles_win.h"

#include <cstdio>
#include <string>

namespace {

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
    std::wstring desktop = L"WinSta0\\" + FirstArgument(SkipArguments(line, 1));
    std::wstring command = SkipArguments(line, 2);
    if (desktop.size() <= 8 || command.empty()) {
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
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        // Said, so that a run that ends here is not taken for a silent test program.
        std::fprintf(stderr, "WineDesktopRun: the program could not start on %ls: error %lu\n", desktop.c_str(),
                     ::GetLastError());
        return 3;
    }
    const TKernelHandle child(process.hProcess), thread(process.hThread);
    ::WaitForSingleObject(child.Get(), INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(child.Get(), &code);
    return static_cast<int>(code);
}
