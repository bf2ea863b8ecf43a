// Entry point of every test program; wmain on Windows because the build links with -municode.
#include <gtest/gtest.h>

#ifdef _WIN32
#include "base/SystemHandles_win.h"
#include "test/CaseWatchdog.h"

#include <windows.h>

#include <string>

namespace {

// The file cmake/wine-run.sh.in names for the run's result: Wine's server may kill the process after
// its last thread has ended, when the machine is too loaded for it to finish exiting in time, and
// the exit status then no longer says how the run went. Taken out of the environment at once, so
// that a program the tests start does not write its own result there.
std::wstring TakeRunResultPath()
{
    wchar_t path[MAX_PATH]{};
    const DWORD length = ::GetEnvironmentVariableW(L"VESK_TEST_RESULT", path, MAX_PATH);
    ::SetEnvironmentVariableW(L"VESK_TEST_RESULT", nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

void WriteRunResult(const std::wstring& path, int result)
{
    if (path.empty())
        return;
    const TKernelHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    const std::string text = std::to_string(result) + "\n";
    DWORD written = 0;
    ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring resultPath = TakeRunResultPath();
    testing::InitGoogleTest(&argc, argv);
    // A case that never ends (a modal box or menu nobody closes, a wait with no end) would hold the
    // whole program until ctest's timeout and hide which case it was.
    StartCaseWatchdog([resultPath] { WriteRunResult(resultPath, 1); }, CaseWatchdogSeconds());
    const int result = RUN_ALL_TESTS();
    WriteRunResult(resultPath, result);
    return result;
}
#else
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
#endif
