// The shell's file helpers where there is no Windows shell: the native build of the portable rules.
#include "CssColor.h"
#include "FileHelpers.h"
#include "TextHelpers.h"
#include "base/FileAccess.h"

#include <fnmatch.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Implements the shell's path interface and the free helpers on top of std::filesystem and POSIX
// calls. Paths cross from String to UTF-8 on the way in and back on the way out. PosixShellPaths
// and the free functions share the same existence tests, and where there is no counterpart to a
// Windows feature a fixed answer or the unchanged input is returned.
std::filesystem::path ToPath(const String& path) { return std::filesystem::path(StringToUtf8(path)); }
String FromPath(const std::filesystem::path& path) { return Utf8ToString(path.string()); }

class PosixShellPaths final : public IShellPaths {
public:
    bool FileExists(const String& path) const override { return FileExistsSafe(path); }
    bool DirectoryExists(const String& path) const override { return DirectoryExistsSafe(path); }
    // The status call follows symbolic links, so a link to a pipe counts as special. A missing
    // path or a failed query gives false.
    bool IsSpecialFile(const String& path) const override
    {
        std::error_code error;
        const auto status = std::filesystem::status(ToPath(path), error);
        return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
               !std::filesystem::is_directory(status);
    }
    // The file need not exist: a relative path is only joined to the current folder. On failure
    // the path comes back as given.
    String FullPath(const String& path) const override
    {
        std::error_code error;
        const auto full = std::filesystem::absolute(ToPath(path), error);
        return error ? path : FromPath(full);
    }
    // Returns nullopt when the folder cannot be opened, but an empty list when nothing matches.
    // Names come without the folder, in whatever order the system lists them.
    std::optional<std::vector<String>> MatchingFiles(const String& folder, const String& mask) const override
    {
        std::error_code error;
        std::filesystem::directory_iterator it(ToPath(folder), error);
        if (error)
            return std::nullopt;
        std::vector<String> names;
        const std::string pattern = StringToUtf8(mask);
        // With flags 0 the match is case-sensitive and "*" also covers names that begin with a
        // dot: "*.txt" takes ".txt" but not "A.TXT".
        for (const auto& entry : it)
            if (!entry.is_directory(error) && fnmatch(pattern.c_str(), entry.path().filename().c_str(), 0) == 0)
                names.push_back(FromPath(entry.path().filename()));
        return names;
    }
};

} // namespace

const IShellPaths& SystemShellPaths()
{
    // One stateless object for the whole run, so callers may keep the reference.
    static const PosixShellPaths paths;
    return paths;
}

String ProgramFilePath()
{
    std::error_code error;
    // The link names the running executable. If it cannot be read the path is empty, and
    // GetIniFileName then returns false.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? String() : FromPath(path);
}

// No ANSI code page here: the Japanese systems' one.
int SystemAnsiCodePage() noexcept { return 932; }

// No system colours here.
String ColorToCssString(uint32_t color)
{
    return ColorToCssString(color, [](int) { return 0u; });
}

void GetAppDataFolder(String& folder)
{
    // An unset or empty HOME leaves folder as the caller passed it.
    if (const char* home = std::getenv("HOME"); home && *home)
        folder = Utf8ToString(home) + u"/.config/";
}

void GetMyDocumentsFolder(String& folder)
{
    if (const char* home = std::getenv("HOME"); home && *home)
        folder = Utf8ToString(home) + u"/";
}

bool DirectoryExistsSafe(const String& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(ToPath(path), error);
}

String ResolveShortcut(const String& path) { return path; }

String MakeTempFile(const String& folder, const String& prefix)
{
    std::string pattern = StringToUtf8(folder);
    // An empty folder gets no slash, which would otherwise put the file in the root; it lands in
    // the current folder instead.
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += StringToUtf8(prefix.substr(0, 3)) + "XXXXXX";
    // Creates the file and overwrites the six X in place, so pattern then holds the real name:
    // prefix "report" gives "rep" and six characters.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw EInOutError(LastSystemErrorText());
    // Only the descriptor is closed; the empty file stays, and removing it is up to the caller.
    close(fd);
    return Utf8ToString(pattern);
}

// No search for another letter case: a path that names a file is returned as spelled.
String GetExactPathName(const String& path) { return FileExistsSafe(path) ? path : String(); }

String ExpandEnvironmentVariables(const String& text) { return text; }

String GetProgramVersion() { return {}; }
String GetPlatformName() { return u"x64"; }
// Makes GetIniFileName choose the folder "Vesk" rather than "VeskUWP".
bool IsPackagedApp() { return false; }
