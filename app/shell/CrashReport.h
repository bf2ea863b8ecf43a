// The last-resort error path: the plain-text crash report an unhandled error leaves beside the settings
// file, the names it gets, the rule that the same error is reported once, and the OS text the report and
// the About box show. Everything the rules need from the system comes through the interfaces here, so
// they run natively against tables.
#pragma once

#include "app/common/ShellPaths.h"
#include "base/String.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Entry 0 is where the error was raised; entries 1 to 60 are return addresses; unfilled entries stay 0.
constexpr int CrashStackSize = 61;
using TCrashStack = std::array<uint64_t, CrashStackSize>;

// One line per non-zero address, 16 upper-case hexadecimal digits each, every line ended by CR LF.
String FormatCrashStack(const TCrashStack& stack);

// A module loaded in the process: where its image starts, so that the stack's addresses can be mapped
// to it.
struct TCrashModule {
    String Path;
    uint64_t Base = 0;
};

// What the report lists about the error and the machine.
struct TCrashFacts {
    String Message;
    String ClassName;
    // Only errors raised by the system carry a code and flags.
    bool SystemError = false;
    uint32_t Code = 0;
    uint32_t Flags = 0;
    String Version;  // "major.minor.release"
    String Platform; // platform name with the portable suffix
    String ModulePath;
    int64_t DiskFreeMB = 0, PhysicalMB = 0, PageFileMB = 0;
    uint32_t MemoryLoad = 0;
    bool DirectWrite = false, DarkMode = false;
    String ProcessorName;
    String OSVersion;
    String StackText; // as FormatCrashStack gives it
    std::vector<TCrashModule> Modules;
};

// The whole report: lines joined by CR LF, one more line break at the end. The message stays on one
// line whatever line breaks it holds, so the report's layout cannot be broken by the error's text.
// Each module is listed as its base address (16 upper-case hexadecimal digits, as the stack's
// addresses), a blank and its path.
String FormatCrashReport(const TCrashFacts& facts);

// Where a report and the copy of the settings file go: the folder "Error\" beside the settings file,
// "Crash-" + time + ".txt" and "Vesk-" + time + ".ini", each made unique as backup names are.
struct TCrashReportNames {
    String Folder;
    String Report;
    String SettingsCopy;
};
TCrashReportNames MakeCrashReportNames(const String& iniPath, const String& timeText, const IShellPaths& paths);

// The system's version facts as the version functions give them, and the registry values of
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion" under HKEY_LOCAL_MACHINE.
struct TOSVersionData {
    uint32_t Major = 0, Minor = 0, Build = 0, ServicePackMajor = 0;
    bool Amd64 = false;
    bool Workstation = true; // the product type of the version data
    bool ServerR2 = false;   // the system reports Windows Server 2003 R2
};
class IOSVersionSource {
public:
    virtual ~IOSVersionSource() = default;
    virtual TOSVersionData VersionData() const = 0;
    // The product type as the version check answers it (not a workstation).
    virtual bool IsWindowsServer() const = 0;
    virtual std::optional<uint32_t> RegistryNumber(const String& name) const = 0;
    virtual std::optional<String> RegistryText(const String& name) const = 0;
};
String FormatOSVersionText(const IOSVersionSource& source);

// What the error handler needs from the program and the system.
class ICrashEnvironment {
public:
    virtual ~ICrashEnvironment() = default;
    // The settings file's path; empty when none is known.
    virtual String IniPath() = 0;
    // True when the folder exists or could be made with its missing parents.
    virtual bool ForceFolder(const String& folder) = 0;
    // The local time as "yyyy-mm-dd-hhnnss".
    virtual String TimeText() = 0;
    virtual const IShellPaths& Paths() = 0;
    // The machine facts of the report (the error's own fields are filled by the handler).
    virtual TCrashFacts MachineFacts() = 0;
    // Appends to the file or creates it, in UTF-8 (a new file starts with the byte-order mark, so that
    // editors take it for UTF-8); throws on failure.
    virtual void WriteReport(const String& path, const String& text) = 0;
    // Copies without overwriting; throws on failure.
    virtual void CopySettings(const String& from, const String& to) = 0;
    // The platform's standard error box with the error's message.
    virtual void ShowStandardError(const String& message) = 0;
    // The box that tells where the report is.
    virtual void ShowReportError(const String& text) = 0;
};

// The error as the handler sees it.
struct TCrashError {
    String Message;
    String ClassName;
    String StackText;
    bool SystemError = false;
    uint32_t Code = 0;
    uint32_t Flags = 0;
};

// Writes one report per distinct error class and stack. The first time an error is seen it gets a report
// and a copy of the settings file, and the user is told where they are; a repeat, or an error that cannot
// be reported (no settings folder, a report that cannot be written), still shows the standard box: an
// error is never dropped silently. An error raised while reporting is shown, not reported again.
class TCrashReporter {
public:
    explicit TCrashReporter(ICrashEnvironment& environment) : FEnvironment(environment) {}
    void Report(const TCrashError& error) noexcept;

    const String& LastExceptionClass() const noexcept { return FLastClass; }
    const String& LastExceptionStack() const noexcept { return FLastStack; }

private:
    bool TryWriteReport(const TCrashError& error);

    ICrashEnvironment& FEnvironment;
    String FLastClass;
    String FLastStack;
    bool FReporting = false;
};

// The text of the box that points to a new report.
String CrashReportBoxText(const String& reportPath, const String& message);
