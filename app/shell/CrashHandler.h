// The program's last-resort error path on Windows: the system's side of the crash report (memory,
// processor, modules, OS text, the stack of every C++ exception taken where it was thrown), the
// handler for C++ errors that reach the message loop, and the process-wide filter for errors the system
// raises (access violations and the like). Such an error inside a message handler becomes an exception
// there, reported as any other and survived; anywhere else the program ends after its report.
#pragma once

#include "CrashReport.h"
#include "base/Exception.h"

#include <exception>
#include <functional>

struct TMemoryStatus {
    uint32_t MemoryLoad = 0;
    uint64_t PhysicalMB = 0;
    uint64_t PageFileMB = 0;
};
TMemoryStatus GetMemoryStatus();
// "(CPU Unidentified)" when the system does not name it; kept for the run.
String GetProcessorName();
// Every module of the process with its base address, in the system's order (the program first).
std::vector<TCrashModule> GetLoadedModules();
bool IsWindowsServer();
// The OS text of the crash report and the About box; kept for the run.
String GetOSVersionText();

// The stack of the exception as captured where it was thrown, as text (empty when it was not raised by
// a throw, e.g. made with std::make_exception_ptr). Rethrowing keeps the stack of the first throw.
String ExceptionStackText(std::exception_ptr error);
// The exception's class name, demangled.
String ExceptionClassName(std::exception_ptr error);

// An error the system raised (an access violation, a division by zero) while a message was being
// handled, thrown where it happened: the handler's frames unwind as for any exception, the message
// loop's handler reports it with the system's code and the stack of the fault, and the program goes on.
class ESystemError : public Exception {
public:
    explicit ESystemError(const TCrashError& error) : Exception(error.Message), FError(error) {}
    const TCrashError& Error() const noexcept { return FError; }

private:
    TCrashError FError;
};

// The running program's answers. The boxes go through the application; tests override them.
class TSystemCrashEnvironment : public ICrashEnvironment {
public:
    // The settings file's path as the program decided it.
    // The two switches the report names; both read False when not given.
    std::function<bool()> DirectWriteInUse;
    std::function<bool()> DarkModeInUse;

    String IniPath() override;
    bool ForceFolder(const String& folder) override;
    String TimeText() override;
    const IShellPaths& Paths() override;
    TCrashFacts MachineFacts() override;
    void WriteReport(const String& path, const String& text) override;
    void CopySettings(const String& from, const String& to) override;
    void ShowStandardError(const String& message) override;
    void ShowReportError(const String& text) override;
};

// Installs the throw-site capture (once per process) and hands every error to reporter from now on:
// C++ errors reaching the application's handler (the message loop goes on) and, through the process-wide
// filter, errors the system raises: inside a message handler they are thrown as ESystemError and go the
// way of C++ errors; elsewhere (or where the unwinding cannot pass) they are reported and the program
// ends. Null uninstalls the hand-over.
void InstallCrashReporter(TCrashReporter* reporter);
// What the application's exception handler does with an error once the reporter is installed.
void ReportException(TCrashReporter& reporter, std::exception_ptr error, const String& message);
