// What the plug-in's window tests share: the test program's folder, files read whole, and the message
// loop run until a condition holds.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace vistel::test {

// The folder of the running test program.
inline std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Dispatches this thread's messages until done() holds (true) or the time is up (false), checking every
// pause of pauseMilliseconds.
inline bool PumpMessagesUntil(const std::function<bool()>& done, int milliseconds, int pauseMilliseconds)
{
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    while (!done()) {
        if (static_cast<int>(end - ::GetTickCount()) < 0)
            return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(static_cast<DWORD>(pauseMilliseconds));
    }
    return true;
}

// The same with the patience a real browser needs to load and draw a page.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    return PumpMessagesUntil(done, milliseconds, 20);
}

} // namespace vistel::test
