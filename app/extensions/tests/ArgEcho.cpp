// A console program for the tool tests: writes each argument it got (as CommandLineToArgvW splits its
// command line), one per line in UTF-8 with line breaks escaped, to the file named by its first
// argument.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

int wmain()
{
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args || count < 2)
        return 2;
    FILE* out = _wfopen(args[1], L"wb");
    if (!out)
        return 3;
    for (int i = 2; i < count; ++i) {
        std::wstring arg;
        for (const wchar_t* p = args[i]; *p; ++p)
            arg += *p == L'\n' ? std::wstring(L"\\n") : *p == L'\r' ? std::wstring(L"\\r") : std::wstring(1, *p);
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, arg.c_str(), static_cast<int>(arg.size()), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, arg.c_str(), static_cast<int>(arg.size()), bytes.data(), size, nullptr, nullptr);
        bytes += '\n';
        fwrite(bytes.data(), 1, bytes.size(), out);
    }
    fclose(out);
    ::LocalFree(args);
    return 0;
}
