// Making a symbolic link in a test, on Windows, under Wine (a Unix link made by the system's ln) and on
// POSIX systems.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#ifdef _WIN32
inline bool UnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// The Unix name of a path under Wine; empty elsewhere.
inline std::wstring UnixPathOf(const std::filesystem::path& path)
{
    using UnixName = char* (CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    std::wstring out;
    if (unixName)
        if (char* name = unixName(path.c_str())) {
            for (const char* p = name; *p; ++p)
                out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
            ::HeapFree(::GetProcessHeap(), 0, name);
        }
    return out;
}

// Starts a Linux program from Wine. It gives no handle to wait on: the caller waits for its effect.
inline bool StartUnixProgram(const wchar_t* program, std::wstring command)
{
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return false;
    if (process.hProcess)
        ::CloseHandle(process.hProcess);
    if (process.hThread)
        ::CloseHandle(process.hThread);
    return true;
}
#endif

// Waits up to 20 seconds for done().
template <class Done>
bool WaitFor(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A symbolic link, as a user makes one: under Wine a Unix link (Windows' own links are not made there),
// made by the system's ln; on Windows a Windows one (folder: a link to a folder). False when this system
// cannot make one.
inline bool MakeSymbolicLink(const std::filesystem::path& link, const std::string& target, bool folder = false)
{
#ifdef _WIN32
    if (!UnderWine())
        return ::CreateSymbolicLinkW(link.c_str(), std::filesystem::path(target).c_str(),
                                     0x2 /* unprivileged */ | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0)) != FALSE;
    const std::wstring unixLink = UnixPathOf(link);
    const std::wstring unixTarget =
        std::filesystem::path(target).is_absolute() ? UnixPathOf(std::filesystem::path(target)) : std::filesystem::path(target).wstring();
    if (unixLink.empty() || unixTarget.empty() || !StartUnixProgram(L"/bin/ln", L"/bin/ln -s " + unixTarget + L" " + unixLink))
        return false;
    return WaitFor([&] {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(link, ec));
    });
#else
    (void)folder;
    return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

// Removes a link made by MakeSymbolicLink, never what it leads to. Under Wine a link to a folder cannot
// be removed by the Windows calls: the system's rm does it.
inline bool RemoveSymbolicLink(const std::filesystem::path& link)
{
    std::error_code ec;
#ifdef _WIN32
    if (UnderWine()) {
        const std::wstring unixLink = UnixPathOf(link);
        if (unixLink.empty() || !StartUnixProgram(L"/bin/rm", L"/bin/rm -f " + unixLink))
            return false;
        return WaitFor([&] { return !std::filesystem::exists(std::filesystem::symlink_status(link, ec)); });
    }
#endif
    return std::filesystem::remove(link, ec);
}
