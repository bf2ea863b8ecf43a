// What the process reports under the program's manifest, linked into this test as into Vesk.exe: it is
// per-monitor DPI aware from its start (no call makes it so), and the version functions answer the
// running system's version, not the Windows 8 that unmanifested programs are told.
#include "framework/WindowsVersion.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include <shellscalingapi.h>

namespace {

template <class F> F Proc(const wchar_t* module, const char* name)
{
    HMODULE handle = ::GetModuleHandleW(module);
    if (!handle)
        handle = ::LoadLibraryW(module);
    return handle ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(handle, name))) : nullptr;
}

// A setting of the process's manifest as the system's activation context reads it; empty when absent.
std::wstring ManifestSetting(const wchar_t* space, const wchar_t* name)
{
    wchar_t value[128] = {};
    SIZE_T written = 0;
    if (!::QueryActCtxSettingsW(0, nullptr, space, name, value, 127, &written))
        return {};
    return value;
}

TEST(ProgramManifestTest, TheProcessIsPerMonitorDpiAwareFromItsStart)
{
    // The system reads the awareness from the manifest before the first window: the newer setting
    // (Windows 10 1703 on) asks for the second per-monitor form, then the first; the older one, read
    // by earlier systems, for per-monitor awareness where it exists and system awareness elsewhere.
    // (Wine makes every process per-monitor aware whatever it declares, so the settings are read too.)
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");

    using GetThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using IsValidContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using ContextsEqual = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    using GetProcessAwareness = HRESULT(WINAPI*)(HANDLE, PROCESS_DPI_AWARENESS*);
    const auto threadContext = Proc<GetThreadContext>(L"user32.dll", "GetThreadDpiAwarenessContext");
    const auto awarenessOf = Proc<GetAwareness>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
    const auto isValid = Proc<IsValidContext>(L"user32.dll", "IsValidDpiAwarenessContext");
    const auto equal = Proc<ContextsEqual>(L"user32.dll", "AreDpiAwarenessContextsEqual");
    const auto processAwareness = Proc<GetProcessAwareness>(L"shcore.dll", "GetProcessDpiAwareness");
    ASSERT_TRUE(threadContext && awarenessOf && isValid && equal && processAwareness);

    const DPI_AWARENESS_CONTEXT context = threadContext();
    EXPECT_EQ(awarenessOf(context), DPI_AWARENESS_PER_MONITOR_AWARE);
    PROCESS_DPI_AWARENESS process = PROCESS_DPI_UNAWARE;
    ASSERT_EQ(processAwareness(nullptr, &process), S_OK);
    EXPECT_EQ(process, PROCESS_PER_MONITOR_DPI_AWARE);
    // The second form (child windows and dialogs scaled by the system too) wherever the system has it;
    // a system without it (Windows 10 before 1703, Wine) takes the first form from the same manifest.
    if (isValid(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        EXPECT_TRUE(equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    else
        EXPECT_TRUE(equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE));
}

TEST(ProgramManifestTest, TheVersionFunctionsAnswerTheRunningSystem)
{
    const TWindowsVersion real = RealWindowsVersion();
    ASSERT_GT(real.Major, 0u);
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
#pragma GCC diagnostic pop
    EXPECT_EQ(info.dwMajorVersion, real.Major);
    EXPECT_EQ(info.dwMinorVersion, real.Minor);
    EXPECT_EQ(info.dwBuildNumber, real.Build);
    // What the test prefix is set to, as the program's users have it (cmake/wine-prefix.reg).
    EXPECT_EQ(real.Major, 10u);
}

} // namespace
