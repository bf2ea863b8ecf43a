// Where the settings file lives and the shared file helpers: safe existence tests, preparing a path to
// open, shortcuts, backup and temporary names, the stored letter case of a path, $(Name) expansion.
#pragma once

#include "ShellPaths.h"
#include "base/FileSystem.h"
#include "engine/text/FileEncoding.h"

#include "base/Exception.h"

#include <map>

class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// The settings file's place, decided from the program's path. P is the program's path with ".ini":
// portable when P exists or "VeskPortable.ini" lies beside the program; else P's name in the folder
// "Vesk" ("VeskUWP" when packaged) of the application-data folder (with its trailing backslash). When
// that folder is unknown (empty) the file goes beside the program as in portable mode, never into
// whatever folder happens to be current.
struct TIniLocation {
    String Path;
    bool Portable = false;
};
TIniLocation DecideIniLocation(const String& programPath, const String& appDataFolder, bool packagedApp,
                               const IShellPaths& paths);

// The settings-file path, decided on the first successful call and kept for the run; its folder is
// created when missing. False (path untouched) when the program's own file cannot be found.
bool GetIniFileName(String& path);
// ", Portable" in portable mode, else empty (after GetIniFileName).
String GetPortableSuffix();
// Forgets the decided path (tests only: the decision is once per run).
void ResetIniFileNameForTest();

// The user's roaming application-data and documents folders with a trailing backslash; unchanged on failure.
void GetAppDataFolder(String& folder);
void GetMyDocumentsFolder(String& folder);

// A backslash (no drive letter) is always ready; a letter is ready when its drive reports a size and,
// for network and CD-ROM drives, its root lists an entry. Never shows the system's error box.
bool IsDriveReady(char16_t drive);
bool DirectoryExistsSafe(const String& path);
// The file exists and has the read-only attribute.
inline bool HasReadOnlyAttribute(const String& fileName)
{
    const int attr = FileGetAttr(fileName);
    return attr != -1 && (attr & faReadOnly) != 0;
}

// What PrepareFileToOpen asks of the user.
class IPrepareFileUi {
public:
    virtual ~IPrepareFileUi() = default;
    virtual void Warn(const String& text) = 0;
    virtual bool AskYesNo(const String& text) = 0;
};
// True when path (made absolute, written back) names a file that can be opened now: refuses silently an
// empty path, one over 260 characters and exactly "/sp"; a folder, a pipe or device, or a missing
// folder is reported; a missing file in an existing folder is offered for creation, empty in encoding
// (defaultEncoding for feNone).
bool PrepareFileToOpen(String& path, TFileEncoding encoding, TFileEncoding defaultEncoding, IPrepareFileUi& ui,
                       const IShellPaths& paths);

// The target of a ".lnk" shortcut, or the path unchanged when it cannot be resolved.
String ResolveShortcut(const String& path);
// path itself when no such file exists, else the first free "%s.~%d~".
String MakeBackupName(const String& path, const IShellPaths& paths);
String MakeBackupName(const String& path);
// A new, empty, uniquely named file in folder (the system uses up to three characters of prefix).
// Raises EInOutError with the system's message on failure.
String MakeTempFile(const String& folder, const String& prefix);
// The path in the letter case stored on disk; empty when it names no file.
String GetExactPathName(const String& path);

// While one lives on a thread, a name GetExactPathName gave there is its own answer when asked again,
// without searching the path's folders a second time: a file of the command line is looked up there,
// then again by the document that reads it. A nested one shares the outermost's answer.
class TExactPathMemo {
public:
    TExactPathMemo() noexcept;
    ~TExactPathMemo();
    TExactPathMemo(const TExactPathMemo&) = delete;
    TExactPathMemo& operator=(const TExactPathMemo&) = delete;
};
namespace ExactPathMemo {
// True when a live memo gave path as the exact name last.
bool Knows(const String& path);
// Notes the exact name just found (no memo: nothing).
void Note(const String& exact);
} // namespace ExactPathMemo

// Every $(Name) whose name the dictionary holds replaced by its value (values are not expanded again).
String ExpandVariables(StringView text, const std::map<String, String>* variables);
// Every %NAME% replaced by the system.
String ExpandEnvironmentVariables(const String& text);

// "major.minor.release" of the program file; empty when it has no version block.
String GetProgramVersion();
// "UWP" in the packaged build, "x64" otherwise.
String GetPlatformName();

// Set when the program runs as a packaged app (decided once at start).
bool IsPackagedApp();
// The program's own file (argument 0).
String ProgramFilePath();
