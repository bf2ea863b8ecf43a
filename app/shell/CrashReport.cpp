/*
 * Turns one error into a report file, a copy of the settings and a message box, and builds the OS
 * text from version data and registry values. TCrashReporter::Report is the entry: it sifts out
 * repeats and nested errors and passes the rest to TryWriteReport, which picks the names, fills in
 * the facts and writes the formatted text. System access goes through ICrashEnvironment and
 * IOSVersionSource, so the formatting depends on its arguments alone. The reporter keeps the class
 * and stack of the last report between calls; they change only after a report has been written.
 */
#include "CrashReport.h"

#include "app/common/FileHelpers.h"
#include "base/Numbers.h"

namespace {

const String CRLF = u"\r\n";

String Bool(bool value) { return value ? u"True" : u"False"; }

// Every line break (CR LF, or a lone CR or LF) becomes one blank.
String OneLine(const String& text)
{
    // A CR LF pair counts as one break, so the LF after a CR is skipped: "a\r\nb" gives "a b",
    // while "a\n\nb" gets two blanks. The result is never longer than the input, so the reserve
    // suffices.
    String line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            line += u' ';
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line += c;
        }
    }
    return line;
}

// Takes 64 bits so that uint32_t values, such as build numbers, widen without turning negative.
String N(int64_t value) { return IntToStr(value); }

} // namespace

String FormatCrashStack(const TCrashStack& stack)
{
    // A zero is skipped, not taken as the end, so an address behind a gap is still listed; a stack
    // of zeros gives an empty text.
    String text;
    for (uint64_t address : stack)
        if (address != 0)
            text += IntToHex(address, 16) + CRLF;
    return text;
}

String FormatCrashReport(const TCrashFacts& f)
{
    String text = u"*** Vesk Crash Report ***" + CRLF;
    text += u"Message: " + OneLine(f.Message) + CRLF;
    if (f.SystemError) {
        text += u"ExceptionCode: 0x" + IntToHex(f.Code, 8) + u" (" + f.ClassName + u")" + CRLF;
        text += u"ExceptionFlags: 0x" + IntToHex(f.Flags, 8) + CRLF;
    }
    text += u"Version: " + f.Version + u" (" + f.Platform + u")" + CRLF;
    text += u"ModulePath: " + f.ModulePath + CRLF;
    text += u"DiskSpace: " + N(f.DiskFreeMB) + u" MB, PhysicalMemory: " + N(f.PhysicalMB) + u" MB, PageFile: " +
            N(f.PageFileMB) + u" MB, MemoryLoad: " + N(f.MemoryLoad) + u"%" + CRLF;
    text += u"DirectWrite: " + Bool(f.DirectWrite) + u", DarkMode: " + Bool(f.DarkMode) + CRLF;
    text += f.ProcessorName + CRLF;
    text += u"OSVersion: " + f.OSVersion + CRLF;
    text += u"=== Stack ===" + CRLF;
    text += f.StackText;
    // The closing marker must start its own line, so a stack text without a final line feed gets a
    // line break here. An empty one leaves the two markers on adjacent lines.
    if (!f.StackText.empty() && f.StackText.back() != u'\n')
        text += CRLF;
    text += u"=== End of Stack ===" + CRLF;
    text += u"=== Modules ===" + CRLF;
    for (const TCrashModule& module : f.Modules)
        text += IntToHex(module.Base, 16) + u" " + module.Path + CRLF;
    text += u"=== End of Modules ===" + CRLF;
    return text;
}

TCrashReportNames MakeCrashReportNames(const String& iniPath, const String& timeText, const IShellPaths& paths)
{
    TCrashReportNames names;
    // Nothing is put between the two parts, so FolderPart has to return the folder with its
    // trailing backslash.
    names.Folder = FolderPart(iniPath) + u"Error\\";
    names.Report = MakeBackupName(names.Folder + u"Crash-" + timeText + u".txt", paths);
    names.SettingsCopy = MakeBackupName(names.Folder + u"Vesk-" + timeText + u".ini", paths);
    return names;
}

namespace {

String OSName(uint32_t major, uint32_t minor, uint32_t build, bool server, bool amd64, bool r2)
{
    // Packs both numbers into one key: 6.1 gives 601 and 10.0 gives 1000.
    const uint32_t version = major * 100 + minor;
    switch (version) {
    case 500:
        return u"Windows 2000";
    case 501:
        return u"Windows XP";
    case 502:
        if (!server && amd64)
            return u"Windows XP";
        return r2 ? u"Windows Server 2003 R2" : u"Windows Server 2003";
    case 600:
        return server ? u"Windows Server 2008" : u"Windows Vista";
    case 601:
        return server ? u"Windows Server 2008 R2" : u"Windows 7";
    case 602:
        return server ? u"Windows Server 2012" : u"Windows 8";
    case 603:
        return server ? u"Windows Server 2012 R2" : u"Windows 8.1";
    case 1000:
        // Windows 11 and the later servers still report 10.0, so the build decides: 19045 is
        // Windows 10, 22631 is Windows 11, and on a server 17763 is already 2019.
        if (server)
            return build < 17763 ? u"Windows Server 2016"
                   : build < 20348 ? u"Windows Server 2019"
                                   : u"Windows Server 2022";
        return build < 22000 ? u"Windows 10" : u"Windows 11";
    default:
        return u"Windows";
    }
}

std::optional<uint32_t> Number(StringView text)
{
    int64_t value = 0;
    // The upper bound keeps the cast lossless; empty, non-numeric, negative or larger text gives
    // no value, and the caller keeps the number it had.
    if (text.empty() || !TryStrToInt64(text, value) || value < 0 || value > 0xFFFFFFFF)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

} // namespace

String FormatOSVersionText(const IOSVersionSource& source)
{
    const TOSVersionData data = source.VersionData();
    uint32_t major = data.Major, minor = data.Minor, build = data.Build;

    // From Windows 8 on the version functions report what the program's manifest claims, not the
    // system; the registry holds the real numbers.
    if (major * 100 + minor >= 602) {
        // Major and minor are replaced only as a pair, since one from the registry and one from
        // the version data could name a system that does not exist.
        const std::optional<uint32_t> regMajor = source.RegistryNumber(u"CurrentMajorVersionNumber");
        const std::optional<uint32_t> regMinor = source.RegistryNumber(u"CurrentMinorVersionNumber");
        if (regMajor && regMinor) {
            major = *regMajor;
            minor = *regMinor;
        } else if (const std::optional<String> current = source.RegistryText(u"CurrentVersion")) {
            const size_t dot = current->find(u'.');
            // Exactly one dot is accepted: "6.3" gives 6 and 3, while "63" or "6.3.1" leaves the
            // version data's numbers standing.
            if (dot != String::npos && current->find(u'.', dot + 1) == String::npos) {
                const std::optional<uint32_t> ma = Number(StringView(*current).substr(0, dot));
                const std::optional<uint32_t> mi = Number(StringView(*current).substr(dot + 1));
                if (ma && mi) {
                    major = *ma;
                    minor = *mi;
                }
            }
        }
        std::optional<uint32_t> regBuild;
        if (const std::optional<String> text = source.RegistryText(u"CurrentBuild"))
            regBuild = Number(*text);
        // Asked only when CurrentBuild is missing or not a number; failing both, the version
        // data's build stays.
        if (!regBuild)
            if (const std::optional<String> text = source.RegistryText(u"CurrentBuildNumber"))
                regBuild = Number(*text);
        if (regBuild)
            build = *regBuild;
    }

    const uint32_t version = major * 100 + minor;
    // Works on the corrected numbers, so it has to follow the registry step.
    const bool server = (version == 603 || version == 1000) ? source.IsWindowsServer() : !data.Workstation;
    const String name = OSName(major, minor, build, server, data.Amd64, data.ServerR2);
    const String edition = data.Amd64 ? u"64-bit Edition" : u"32-bit Edition";

    String displayVersion;
    uint32_t ubr = 0;
    if (major >= 10) {
        if (std::optional<String> text = source.RegistryText(u"DisplayVersion"); text && !text->empty())
            displayVersion = *text;
        else if (std::optional<String> id = source.RegistryText(u"ReleaseId"))
            displayVersion = *id;
        ubr = source.RegistryNumber(u"UBR").value_or(0);
    }
    // With a release name the text reads like "Windows 11 (Version 23H2, OS Build 22631.0, 64-bit
    // Edition)", the 0 standing for a missing UBR. Below major 10 the name is never read, so the
    // form with the service pack follows.
    if (!displayVersion.empty())
        return name + u" (Version " + displayVersion + u", OS Build " + N(build) + u"." + N(ubr) + u", " + edition +
               u")";
    const String numbers = u"(Version " + N(major) + u"." + N(minor) + u", Build " + N(build) + u", " + edition + u")";
    if (data.ServicePackMajor == 0)
        return name + u" " + numbers;
    return name + u" Service Pack " + N(data.ServicePackMajor) + u" " + numbers;
}

String CrashReportBoxText(const String& reportPath, const String& message)
{
    return u"予期しないエラーが発生しました。詳細については、クラッシュ レポートを参照してください。" + CRLF + CRLF +
           reportPath + CRLF + CRLF + message;
}

bool TCrashReporter::TryWriteReport(const TCrashError& error)
{
    const String iniPath = FEnvironment.IniPath();
    if (iniPath.empty())
        return false;
    const TCrashReportNames names = MakeCrashReportNames(iniPath, FEnvironment.TimeText(), FEnvironment.Paths());
    if (!FEnvironment.ForceFolder(names.Folder))
        return false;

    TCrashFacts facts = FEnvironment.MachineFacts();
    facts.Message = error.Message;
    facts.ClassName = error.ClassName;
    facts.SystemError = error.SystemError;
    facts.Code = error.Code;
    facts.Flags = error.Flags;
    facts.StackText = error.StackText;
    FEnvironment.WriteReport(names.Report, FormatCrashReport(facts));

    if (FEnvironment.Paths().FileExists(iniPath)) {
        try {
            FEnvironment.CopySettings(iniPath, names.SettingsCopy);
        } catch (...) {
            // The report is written; a missing copy of the settings does not make it less useful.
        }
    }
    // Set only once the report is written, so after a failed write the same error gets a new try
    // next time. Set before the box, so that a box that throws does not cause a second report.
    FLastClass = error.ClassName;
    FLastStack = error.StackText;
    FEnvironment.ShowReportError(CrashReportBoxText(names.Report, error.Message));
    return true;
}

// Errors count as the same when class and stack match the last written report; the message is not
// compared. A, A gives one report and one standard box, while A, B, A gives three reports.
void TCrashReporter::Report(const TCrashError& error) noexcept
{
    try {
        // An error inside the reporting itself (a box's message loop runs other code) is only shown.
        if (FReporting || (error.ClassName == FLastClass && error.StackText == FLastStack)) {
            FEnvironment.ShowStandardError(error.Message);
            return;
        }
        FReporting = true;
        // Clears the flag on every way out, exceptions included; otherwise one failure would leave
        // all later errors with the standard box only. It lasts until the outer try ends, so the
        // standard box below is covered too.
        struct Done {
            bool& Flag;
            ~Done() { Flag = false; }
        } done{FReporting};
        bool reported = false;
        try {
            reported = TryWriteReport(error);
        } catch (...) {
            reported = false; // the standard box below tells the user instead
        }
        if (!reported)
            FEnvironment.ShowStandardError(error.Message);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}
