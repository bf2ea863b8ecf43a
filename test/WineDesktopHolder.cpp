// Holds the Wine desktop for a whole test run.
//
// Wine starts its desktop process for the first program that needs a window, and that process keeps
// the program's standard output and error open for as long as it runs. While tests run side by side
// the desktop never goes idle, so it would outlive the program that started it, and the test runner,
// waiting for the end of that program's output, would report it as hung. Started before the tests
// with its output going nowhere, this program is the one that starts the desktop, and it keeps the
// desktop alive until the wineserver is stopped.
//
// Usage: WineDesktopHolder <file>   creates <file> once the desktop exists, then waits for ever.
#include "base/SystemHandles_win.h"

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    const TLocalMemory<wchar_t**> arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    if (!arguments || count < 2)
        return 2;
    // A window of our own connects this program to the desktop, and the desktop process starts.
    if (!::GetDesktopWindow() || !::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                    nullptr, nullptr))
        return 1;
    if (!TKernelHandle(::CreateFileW(arguments.Get()[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)))
        return 1;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    return 0;
}
