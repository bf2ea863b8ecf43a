// The crash report in the running program: C++ errors handed to the application's handler (reports,
// repeats, the settings copy, the stack taken where the error was thrown); a system error inside a
// command, reported and survived; and a system error outside any message in a separate program, which
// the process-wide filter reports before the program ends.
#include "app/shell/CrashHandler.h"
#include "base/Exception.h"
#include "base/Numbers.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Form.h"

#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace {

class TestEnvironment final : public TSystemCrashEnvironment {
public:
    String Ini;
    std::vector<String> StandardBoxes, ReportBoxes;
    String IniPath() override { return Ini; }
    void ShowStandardError(const String& message) override { StandardBoxes.push_back(message); }
    void ShowReportError(const String& text) override { ReportBoxes.push_back(text); }
};

class ProbeError : public Exception {
public:
    using Exception::Exception;
};

// Japanese and Korean: the second is outside the Japanese code page the tests run in.
[[gnu::noinline]] void ThrowHere() { throw ProbeError(u"probe\r\nfailed 失敗 실패"); }
[[gnu::noinline]] void ThrowThere() { throw ProbeError(u"probe\r\nfailed there"); }

// A count the compiler cannot see, so a loop over it keeps one call site.
volatile int Twice = 2;

// What the message loop does with an error that reaches it.
void RunAsTheLoopDoes(void (*step)())
{
    try {
        try {
            step();
        } catch (...) {
            throw; // a rethrow on the way out keeps the stack of the throw
        }
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& prefix)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CrashHandlerTest, ThrownErrorsReportedOncePerClassAndStack)
{
    TestFolder folder;
    const std::filesystem::path ini = folder.Write("Vesk.ini", "[Options]\r\nFontSize=12\r\n");
    TestEnvironment env;
    env.Ini = FromWStr(ini.wstring().c_str());
    TCrashReporter reporter(env);
    InstallCrashReporter(&reporter);
    Application().OnException = [&](std::exception_ptr error, const String& message) {
        ReportException(reporter, error, message);
    };

    // Both times from the same place (a loop the compiler cannot unroll): the whole stack, callers
    // included, is the same.
    for (int repeat = 0; repeat < Twice; ++repeat)
        RunAsTheLoopDoes(ThrowHere);
    const std::filesystem::path errors = folder.Path() / "Error";
    std::vector<std::filesystem::path> reports = FilesIn(errors, "Crash-");
    ASSERT_EQ(reports.size(), 1u) << (reports.empty() ? std::string() : ReadAll(reports.back()));
    const std::string report = ReadAll(reports[0]);
    // UTF-8 with its byte-order mark: the message keeps every character.
    EXPECT_EQ(report.rfind("\xEF\xBB\xBF*** Vesk Crash Report ***\r\nMessage: probe failed 失敗 실패\r\nVersion: ", 0), 0u)
        << report;
    EXPECT_EQ(report.find("ExceptionCode"), std::string::npos);
    // The stack of the throw: entries below the header, then the modules, with this program among them.
    const size_t stack = report.find("=== Stack ===\r\n");
    ASSERT_NE(stack, std::string::npos);
    EXPECT_NE(report.substr(stack + 15, 16).find_first_not_of("0123456789ABCDEF"), 0u) << report;
    // Each module with the address its image starts at, this program among them.
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::string selfLine = StringToUtf8(IntToHex(reinterpret_cast<uint64_t>(::GetModuleHandleW(nullptr)), 16) +
                                              u" " + FromWStr(self) + u"\r\n");
    EXPECT_NE(report.find("\r\n" + selfLine), std::string::npos) << selfLine << report;
    EXPECT_NE(report.find("OSVersion: Windows"), std::string::npos);
    EXPECT_EQ(report.substr(report.size() - 24), "=== End of Modules ===\r\n");
    const std::vector<std::filesystem::path> copies = FilesIn(errors, "Vesk-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadAll(copies[0]), ReadAll(ini));
    ASSERT_EQ(env.ReportBoxes.size(), 1u);
    EXPECT_NE(env.ReportBoxes[0].find(FromWStr(reports[0].wstring().c_str())), String::npos);
    EXPECT_EQ(reporter.LastExceptionClass(), u"(anonymous namespace)::ProbeError");

    // The repeat showed only the standard box.
    EXPECT_EQ(FilesIn(errors, "Crash-").size(), 1u);
    EXPECT_EQ(env.StandardBoxes, std::vector<String>{u"probe\r\nfailed 失敗 실패"});

    // The same class thrown elsewhere is a distinct error with its own report.
    for (int repeat = 0; repeat < Twice; ++repeat)
        RunAsTheLoopDoes(ThrowThere);
    EXPECT_EQ(FilesIn(errors, "Crash-").size(), 2u);
    EXPECT_EQ(env.ReportBoxes.size(), 2u);
    EXPECT_EQ(env.StandardBoxes.size(), 2u);

    Application().OnException = nullptr;
    InstallCrashReporter(nullptr);
}

// The faults a command can make on purpose: a read through a null pointer, and a call through a
// pointer into the first page (a method of a freed object).
volatile int* volatile Nowhere = nullptr;
[[gnu::noinline]] int ReadThroughNull() { return *Nowhere; }
using TProcedure = void (*)();
volatile TProcedure BadProcedure = reinterpret_cast<TProcedure>(8);
[[gnu::noinline]] void CallBadAddress() { BadProcedure(); }

TEST(CrashHandlerTest, AFaultInACommandIsReportedAndTheProgramGoesOn)
{
    TestFolder folder;
    folder.Write("Vesk.ini", "[Options]\r\n");
    TestEnvironment env;
    env.Ini = FromWStr((folder.Path() / "Vesk.ini").wstring().c_str());
    TCrashReporter reporter(env);
    InstallCrashReporter(&reporter);
    Application().OnException = [&](std::exception_ptr error, const String& message) {
        ReportException(reporter, error, message);
    };

    // A window with unsaved text and a button whose command faults, as the test asks it to.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* text = form.Make<TEdit>();
    text->SetParent(&form);
    text->SetBounds(0, 0, 200, 24);
    auto* command = form.Make<TAction>();
    auto* button = form.Make<TButton>();
    button->SetParent(&form);
    button->SetBounds(0, 40, 80, 25);
    button->SetAction(command);
    form.HandleNeeded();
    ::SetWindowTextW(text->Handle(), L"unsaved text");
    void (*fault)() = nullptr;
    int cleanedUp = 0, afterFault = 0;
    command->OnExecute = [&](TAction&) {
        struct CleanUp {
            int& Count;
            ~CleanUp() { ++Count; }
        } cleanUp{cleanedUp};
        fault();
        ++afterFault;
    };

    struct Case {
        const char* Name;
        void (*Fault)();
        const char* Message;
        uint64_t FaultFrom, FaultTo; // where the stack's first entry lies
    };
    const auto readAt = reinterpret_cast<uint64_t>(&ReadThroughNull);
    const Case cases[] = {
        {"read through null", [] { (void)ReadThroughNull(); }, ". Read of address 0000000000000000", readAt,
         readAt + 64},
        {"call to a bad address", CallBadAddress,
         "Access violation at address 0000000000000008. Execution of address 0000000000000008", 8, 9},
    };
    size_t reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fault = c.Fault;
        const int cleanedBefore = cleanedUp;
        // Twice from one place: the second time is the same error, with the standard box only.
        for (int repeat = 0; repeat < Twice; ++repeat)
            ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(cleanedUp, cleanedBefore + 2) << "the command's frames unwound as for any exception";
        EXPECT_EQ(afterFault, 0) << "the command stopped at the fault";
        const std::vector<std::filesystem::path> found = FilesIn(folder.Path() / "Error", "Crash-");
        ASSERT_EQ(found.size(), ++reports);
        const std::string report = ReadAll(found.back());
        EXPECT_NE(report.find(c.Message), std::string::npos) << report;
        EXPECT_NE(report.find("\r\nExceptionCode: 0xC0000005 (EAccessViolation)\r\nExceptionFlags: 0x"), std::string::npos)
            << report;
        // The stack starts at the fault, not in the code that turned it into an exception.
        const size_t stack = report.find("=== Stack ===\r\n");
        ASSERT_NE(stack, std::string::npos);
        const uint64_t first = std::stoull(report.substr(stack + 15, 16), nullptr, 16);
        EXPECT_GE(first, c.FaultFrom) << report;
        EXPECT_LT(first, c.FaultTo) << report;
        EXPECT_EQ(env.ReportBoxes.size(), reports) << "the user is told where the report is";
        EXPECT_EQ(env.StandardBoxes.size(), reports) << "the repeat shows the standard box";
    }

    // Nothing was lost, and the next command runs as usual.
    wchar_t kept[64] = {};
    ::GetWindowTextW(text->Handle(), kept, 64);
    EXPECT_STREQ(kept, L"unsaved text");
    fault = [] {};
    ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(afterFault, 1);

    Application().OnException = nullptr;
    InstallCrashReporter(nullptr);
}

TEST(CrashHandlerTest, AccessViolationReportedWithItsCodeThenTheProgramEnds)
{
    TestFolder folder;
    folder.Write("Vesk.ini", "[Options]\r\n");
    const std::wstring command = L"\"" + (ProgramDirectory() / "CrashFilterProbe.exe").wstring() + L"\" \"" +
                                 (folder.Path() / "Vesk.ini").wstring() + L"\"";
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    ASSERT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_NE(exitCode, 0u) << "the program must not go on after a system error";
    EXPECT_NE(exitCode, 3u) << "the probe went past the access violation";

    const std::vector<std::filesystem::path> reports = FilesIn(folder.Path() / "Error", "Crash-");
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadAll(reports[0]);
    EXPECT_NE(report.find("\r\nMessage: Access violation at address "), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nExceptionCode: 0xC0000005 (EAccessViolation)\r\nExceptionFlags: 0x"), std::string::npos)
        << report;
    // The faulting place and the callers below it, the probe's own entry among them.
    const size_t stack = report.find("=== Stack ===\r\n");
    const size_t end = report.find("=== End of Stack ===");
    ASSERT_LT(stack, end);
    EXPECT_GE(std::count(report.begin() + static_cast<std::ptrdiff_t>(stack) + 15,
                         report.begin() + static_cast<std::ptrdiff_t>(end), '\n'),
              2)
        << report;
    EXPECT_EQ(FilesIn(folder.Path() / "Error", "Vesk-").size(), 1u);
}

} // namespace
