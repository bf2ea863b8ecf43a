// pandoc.exe for the tests only (never shipped): passes its run on to Debian's pandoc, a Linux program.
// Under Wine a Windows program can start a Linux one but gets no handle, pipes or exit code from it, so
// the bridge writes its standard input to a file, runs a shell script that starts /usr/bin/pandoc with
// the arguments (Windows paths turned into the Linux ones) and files for the three streams, waits for
// the script's completion file, then copies the output and error files to its own streams and exits
// with pandoc's code.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using UnixFileName = char*(CDECL*)(LPCWSTR);

std::string UnixPath(const std::wstring& path)
{
    static const auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return {};
    char* unix = convert(path.c_str());
    if (!unix)
        return {};
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

std::string Utf8(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

bool IsWindowsPath(const std::wstring& text)
{
    return text.size() >= 3 && iswalpha(text[0]) && text[1] == L':' && (text[2] == L'\\' || text[2] == L'/');
}

// An argument for the Linux side: a Windows path (alone or after "--name=") as its Linux path.
std::string Argument(const std::wstring& argument)
{
    const size_t equals = argument.find(L'=');
    if (argument.rfind(L"--", 0) == 0 && equals != std::wstring::npos && IsWindowsPath(argument.substr(equals + 1)))
        return Utf8(argument.substr(0, equals + 1)) + UnixPath(argument.substr(equals + 1));
    if (IsWindowsPath(argument))
        return UnixPath(argument);
    return Utf8(argument);
}

std::string Quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::filesystem::path folder =
        std::filesystem::path(temp) / (L"pandoc-bridge-" + std::to_wstring(::GetCurrentProcessId()));
    // Wine hands out process ids again soon: a bridge of that id that was ended before it cleaned up
    // left its completion file here, which would pass for this run's.
    std::error_code stale;
    std::filesystem::remove_all(folder, stale);
    std::filesystem::create_directories(folder);
    const std::string input((std::istreambuf_iterator<char>(std::cin)), {});
    std::ofstream(folder / "in", std::ios::binary) << input;

    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    std::string command = "cd " + Quoted(UnixPath(current)) + " && /usr/bin/pandoc";
    for (int i = 1; i < argc; ++i)
        command += " " + Quoted(Argument(argv[i]));
    const std::string unixFolder = UnixPath(folder.wstring());
    // The script lets go of the streams it inherited (the test runner's), so nothing holds them after
    // the bridge has ended; the completion file appears whole, by a rename.
    const std::string script = "exec </dev/null >/dev/null 2>&1\n" + command + " <" + Quoted(unixFolder + "/in") + " >" +
                               Quoted(unixFolder + "/out") + " 2>" + Quoted(unixFolder + "/err") + "\necho $? >" +
                               Quoted(unixFolder + "/done.tmp") + "\nmv " + Quoted(unixFolder + "/done.tmp") + " " +
                               Quoted(unixFolder + "/done") + "\n";
    std::ofstream(folder / "run.sh", std::ios::binary) << script;

    std::wstring line = L"/bin/sh " + std::filesystem::path(unixFolder + "/run.sh").wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::cerr << "pandoc bridge: /bin/sh could not be started\n";
        return 127;
    }
    if (process.hProcess)
        ::CloseHandle(process.hProcess);
    if (process.hThread)
        ::CloseHandle(process.hThread);
    // pandoc's own time, at most five minutes.
    for (int i = 0; i < 30000 && !std::filesystem::exists(folder / "done"); ++i)
        ::Sleep(10);
    if (!std::filesystem::exists(folder / "done")) {
        std::cerr << "pandoc bridge: pandoc did not finish\n";
        return 124;
    }
    const std::string output = ReadAll(folder / "out");
    const std::string error = ReadAll(folder / "err");
    const int code = std::atoi(ReadAll(folder / "done").c_str());
    std::cout.write(output.data(), static_cast<std::streamsize>(output.size()));
    std::cout.flush();
    std::cerr.write(error.data(), static_cast<std::streamsize>(error.size()));
    std::cerr.flush();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}
