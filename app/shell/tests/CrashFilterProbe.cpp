// A program that installs the crash reporter for the settings file named by its argument and then
// reads through a null pointer; its boxes are only written to the standard error stream.
#include "app/shell/CrashHandler.h"

#include <cstdio>
#include <cwchar>

#include <windows.h>

namespace {

class ProbeEnvironment final : public TSystemCrashEnvironment {
public:
    String Ini;
    String IniPath() override { return Ini; }
    void ShowStandardError(const String& message) override { std::fprintf(stderr, "%s\n", StringToUtf8(message).c_str()); }
    void ShowReportError(const String& text) override { std::fprintf(stderr, "%s\n", StringToUtf8(text).c_str()); }
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    ProbeEnvironment env;
    env.Ini = FromWStr(argv[1]);
    TCrashReporter reporter(env);
    InstallCrashReporter(&reporter);
    volatile int* nowhere = nullptr;
    const int value = *nowhere;
    return value == 0 ? 3 : 4;
}
