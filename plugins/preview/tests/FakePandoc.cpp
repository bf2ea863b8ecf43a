// pandoc.exe for the tests (never shipped): answers "--version" at once; otherwise records its command
// line, its current folder and standard input in the folder FAKE_PANDOC_LOG, writes FAKE_PANDOC_OUT to
// standard output (repeated FAKE_PANDOC_REPEAT times) and FAKE_PANDOC_ERR to standard error, waits
// FAKE_PANDOC_SLEEP milliseconds, writes the file FAKE_PANDOC_DONE when set, and ends with
// FAKE_PANDOC_EXIT.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int wmain()
{
    // The presence test, answered at once as pandoc does.
    if (std::wstring(::GetCommandLineW()).find(L" --version") != std::wstring::npos) {
        std::cout << "pandoc (test)\n";
        return 0;
    }
    // Bytes as they come and go, as pandoc reads and writes them.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const std::string log = Env("FAKE_PANDOC_LOG");
    std::string input((std::istreambuf_iterator<char>(std::cin)), {});
    if (!log.empty()) {
        std::wofstream(log + "\\command.txt") << ::GetCommandLineW();
        wchar_t folder[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, folder);
        std::wofstream(log + "\\folder.txt") << folder;
        std::ofstream(log + "\\input.txt", std::ios::binary) << input;
    }
    const std::string out = Env("FAKE_PANDOC_OUT");
    const int repeat = Env("FAKE_PANDOC_REPEAT").empty() ? 1 : std::atoi(Env("FAKE_PANDOC_REPEAT").c_str());
    for (int i = 0; i < repeat; ++i)
        std::cout << out;
    std::cout.flush();
    std::cerr << Env("FAKE_PANDOC_ERR");
    std::cerr.flush();
    if (!Env("FAKE_PANDOC_SLEEP").empty())
        ::Sleep(static_cast<DWORD>(std::atoi(Env("FAKE_PANDOC_SLEEP").c_str())));
    if (!Env("FAKE_PANDOC_DONE").empty())
        std::ofstream(Env("FAKE_PANDOC_DONE")) << "done";
    return std::atoi(Env("FAKE_PANDOC_EXIT").c_str());
}
