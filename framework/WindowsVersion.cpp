// The running system's version as its kernel reports it.
#include "WindowsVersion.h"

#include <windows.h>

// Asks ntdll's RtlGetVersion once, on the first call, and answers later calls and the release
// check from that stored result.
TWindowsVersion RealWindowsVersion() noexcept
{
    using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
    static const TWindowsVersion version = [] {
        HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        auto proc = ntdll ? reinterpret_cast<RtlGetVersionProc>(
                                reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                          : nullptr;
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        // A non-zero status means failure; the zeros are then kept too, so the release check
        // answers false.
        if (!proc || proc(&info) != 0)
            return TWindowsVersion{};
        return TWindowsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
    }();
    return version;
}

bool IsWindows10Version2004OrLater() noexcept
{
    const TWindowsVersion v = RealWindowsVersion();
    // 19040 fails and 19041 passes; Windows 11 also reports major 10, so its build 22000 passes.
    return v.Major == 10 && v.Build > 19040;
}
