// The settings-file decision, backup names, $(Name) expansion and preparing a path to open.
#include "FileHelpers.h"

#include "app/common/ShellTexts.h"
#include "base/LongPath.h"
#include "TextHelpers.h"
#include "engine/text/SaveTextFile.h"

#include <filesystem>
#include <mutex>

namespace {

// The live memos of this thread and the name they hold (one is enough: the document asks right
// after the command line did).
thread_local int ExactMemos = 0;
// Points at the string inside ExactPathMemo::Note; null until this thread notes its first name.
thread_local String* ExactLast = nullptr;

} // namespace

TExactPathMemo::TExactPathMemo() noexcept { ++ExactMemos; }

// Only the end of the thread's last memo forgets the name, so a nested memo leaves it for the
// outer one. The string itself stays for later memos.
TExactPathMemo::~TExactPathMemo()
{
    if (--ExactMemos == 0 && ExactLast)
        ExactLast->clear();
}

// The empty path is excluded because the name is cleared, not removed, and would otherwise compare
// equal to it.
bool ExactPathMemo::Knows(const String& path)
{
    return ExactMemos > 0 && ExactLast && !path.empty() && *ExactLast == path;
}

void ExactPathMemo::Note(const String& exact)
{
    if (ExactMemos == 0)
        return;
    static thread_local String last;
    last = exact;
    ExactLast = &last;
}

namespace {

// The decided location, shared by all threads and read or changed only under Lock. An empty Path
// means that nothing is decided yet.
struct IniCache {
    std::mutex Lock;
    TIniLocation Location;
};

IniCache& Cache()
{
    static IniCache cache;
    return cache;
}

// Cuts off as many characters as the current extension has, then appends the new one.
String WithExtension(const String& path, StringView extension)
{
    const String current = ExtensionPart(path);
    return path.substr(0, path.size() - current.size()) + String(extension);
}

} // namespace

TIniLocation DecideIniLocation(const String& programPath, const String& appDataFolder, bool packagedApp,
                               const IShellPaths& paths)
{
    // For "C:\Apps\Vesk.exe" this is "C:\Apps\Vesk.ini". "VeskPortable.ini" serves only as a
    // marker: when it alone exists, the settings still go to this path.
    const String besideProgram = WithExtension(programPath, u".ini");
    if (paths.FileExists(besideProgram) || paths.FileExists(FolderPart(programPath) + u"VeskPortable.ini"))
        return {besideProgram, true};
    if (appDataFolder.empty())
        return {besideProgram, true};
    const StringView folder = packagedApp ? u"VeskUWP" : u"Vesk";
    return {appDataFolder + String(folder) + u"\\" + NamePart(besideProgram), false};
}

bool GetIniFileName(String& path)
{
    const String program = ProgramFilePath();
    if (program.empty() || !SystemShellPaths().FileExists(program))
        return false;
    IniCache& cache = Cache();
    std::lock_guard lock(cache.Lock);
    // The lock is held from this test to the end, so two threads cannot both decide. Later calls
    // keep the first decision even if a portable file appears meanwhile.
    if (cache.Location.Path.empty()) {
        String appData;
        GetAppDataFolder(appData);
        cache.Location = DecideIniLocation(program, appData, IsPackagedApp(), SystemShellPaths());
    }
    // Runs on each call, not just the deciding one, so a folder deleted during the run is made
    // again.
    const String folder = FolderPart(cache.Location.Path);
    if (!folder.empty()) {
        std::error_code error; // a folder that cannot be made shows when the file is written
        std::filesystem::create_directories(std::filesystem::path(folder), error);
    }
    path = cache.Location.Path;
    return !path.empty();
}

// Only reads the cache and decides nothing itself; before the first decision Portable is false and
// the suffix empty.
String GetPortableSuffix()
{
    IniCache& cache = Cache();
    std::lock_guard lock(cache.Lock);
    return cache.Location.Portable ? String(u", Portable") : String();
}

void ResetIniFileNameForTest()
{
    IniCache& cache = Cache();
    std::lock_guard lock(cache.Lock);
    cache.Location = {};
}

// For an existing "a.txt" it tries "a.txt.~1~", then "a.txt.~2~" and so on. The name is only
// looked for; no file is created.
String MakeBackupName(const String& path, const IShellPaths& paths)
{
    if (!paths.FileExists(path))
        return path;
    for (int n = 1;; ++n) {
        String name = path + u".~";
        for (char c : std::to_string(n))
            name += static_cast<char16_t>(c);
        name += u'~';
        if (!paths.FileExists(name))
            return name;
    }
}

String MakeBackupName(const String& path) { return MakeBackupName(path, SystemShellPaths()); }

// Copies the text between dollars unchanged and looks up each "$(Name)" up to the next ")". Names
// must match exactly, including case. Without a dictionary the text comes back as it was.
String ExpandVariables(StringView text, const std::map<String, String>* variables)
{
    String result;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t dollar = text.find(u'$', pos);
        if (dollar == StringView::npos)
            break;
        result.append(text.substr(pos, dollar - pos));
        const size_t close = text.substr(dollar, 2) == u"$(" ? text.find(u')', dollar + 2) : StringView::npos;
        if (close != StringView::npos && variables) {
            const auto found = variables->find(String(text.substr(dollar + 2, close - dollar - 2)));
            if (found != variables->end()) {
                result += found->second;
                // Continues behind the bracket in the source text, so a value that itself contains
                // "$(Name)" is not expanded.
                pos = close + 1;
                continue;
            }
        }
        // Only the dollar is copied when nothing matched, so a variable inside an unknown one is
        // still found: with A = 1, "$(X$(A))" gives "$(X1)".
        result += u'$';
        pos = dollar + 1;
    }
    result.append(text.substr(std::min(pos, text.size())));
    return result;
}

// The checks run from cheap to final, and only a missing file in an existing folder gets as far as
// the question. An empty path, "/sp" and the answer no end without a message; the other refusals
// warn.
bool PrepareFileToOpen(String& path, TFileEncoding encoding, TFileEncoding defaultEncoding, IPrepareFileUi& ui,
                       const IShellPaths& paths)
{
    if (path.empty() || path == u"/sp")
        return false;
    // Paths beyond MAX_PATH open (the file calls take their extended-length form); one the system
    // cannot take in any form is named in the message rather than dropped without a word.
    if (path.size() > LongestSystemPath) {
        ui.Warn(FormatMessageText(ShellTexts::PathNotFoundWithPath, path));
        return false;
    }
    // Written back at once, so the caller has the absolute path even when a later check refuses
    // it.
    path = paths.FullPath(path);
    // A pipe or a device is neither a file to read as a document nor a missing one to create.
    if (paths.IsSpecialFile(path)) {
        ui.Warn(FormatMessageText(ShellTexts::PathIsNotRegularFile, path));
        return false;
    }
    if (paths.FileExists(path))
        return true;
    if (paths.DirectoryExists(path)) {
        ui.Warn(FormatMessageText(ShellTexts::PathIsFolder, path));
        return false;
    }
    if (!paths.DirectoryExists(FolderPart(path))) {
        ui.Warn(FormatMessageText(ShellTexts::PathNotFoundWithPath, path));
        return false;
    }
    if (!ui.AskYesNo(FormatMessageText(ShellTexts::FileMissingCreateNew, path)))
        return false;
    // Creating the file is part of the preparation: true means that it now exists on disk, with no
    // text in it.
    if (SaveTextFile(path, StringView(), encoding != feNone ? encoding : defaultEncoding))
        return true;
    ui.Warn(FormatMessageText(ShellTexts::ProcessCannotAccessFile, path));
    return false;
}
