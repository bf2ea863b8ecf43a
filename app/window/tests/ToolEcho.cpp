// A console program for the console runner's tests. Its first argument picks what it does:
//   echo     reads its whole input, writes "in:<bytes>" and a line end, the input, then "end"
//   big      writes 1 MB of lines first, then reads its whole input and writes "in:<bytes>"
//   partial  writes "50%", "60%" with pauses, then a line end and "done" with a line end; with
//            VESK_ECHO_NEXT set, each pause waits for the event it names
//   cwd      writes its current folder
//   wait     waits 30 seconds
//   args     writes each further argument in brackets on a line of its own (UTF-8)
//   hex      reads its whole input and writes its bytes in hexadecimal
//   me       writes its own full path (UTF-8)
//   exit     writes nothing and ends with the exit code given as the next argument
//   cat      writes each piece of its input back as soon as it has read it; ends itself after 20
//            seconds, so a runner that stops serving it cannot hang a test
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Write(const std::string& text)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string ReadAll()
{
    std::string input;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0)
        input.append(buffer, read);
    return input;
}

std::string Utf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"echo") {
        const std::string input = ReadAll();
        Write("in:" + std::to_string(input.size()) + "\r\n" + input + "end");
    } else if (mode == L"big") {
        const std::string line(99, 'x');
        for (int i = 0; i < 10486; ++i)
            Write(line + "\n");
        Write("in:" + std::to_string(ReadAll().size()) + "\n");
    } else if (mode == L"partial") {
        // A test that must see each piece on its own names an event in VESK_ECHO_NEXT and sets it once
        // it has; on a loaded machine fixed pauses let the reader take two pieces at once.
        wchar_t name[128]{};
        HANDLE next = ::GetEnvironmentVariableW(L"VESK_ECHO_NEXT", name, 128) ? ::OpenEventW(SYNCHRONIZE, FALSE, name)
                                                                              : nullptr;
        const auto pause = [next] {
            if (next)
                ::WaitForSingleObject(next, 20000);
            else
                ::Sleep(300);
        };
        Write("50%");
        pause();
        Write("60%");
        pause();
        Write("\r\ndone\r\n");
        if (next)
            ::CloseHandle(next);
    } else if (mode == L"cwd") {
        wchar_t folder[MAX_PATH]{};
        ::GetCurrentDirectoryW(MAX_PATH, folder);
        char bytes[MAX_PATH * 3]{};
        ::WideCharToMultiByte(CP_UTF8, 0, folder, -1, bytes, sizeof bytes, nullptr, nullptr);
        Write(std::string(bytes) + "\n");
    } else if (mode == L"wait") {
        ::Sleep(30000);
    } else if (mode == L"args") {
        for (int i = 2; i < argc; ++i)
            Write("[" + Utf8(argv[i]) + "]\r\n");
    } else if (mode == L"hex") {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : ReadAll()) {
            out += digits[(static_cast<unsigned char>(c) >> 4) & 15];
            out += digits[static_cast<unsigned char>(c) & 15];
        }
        Write(out);
    } else if (mode == L"cat") {
        ::CreateThread(
            nullptr, 0,
            [](LPVOID) -> DWORD {
                ::Sleep(20000);
                ::ExitProcess(3);
            },
            nullptr, 0, nullptr);
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0)
            Write(std::string(buffer, read));
    } else if (mode == L"exit") {
        return argc > 2 ? _wtoi(argv[2]) : 0;
    } else if (mode == L"me") {
        wchar_t path[MAX_PATH]{};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        Write(Utf8(path));
    }
    return 0;
}
