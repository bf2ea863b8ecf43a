// The shell object.
#include "ShellObject.h"

#include "app/common/FileHelpers.h"
#include "app/scripting/ProgramPaths.h"
#include "app/scripting/Script.h"
#include "base/FileAccess.h"
#include "base/SystemHandles_win.h"
#include "framework/SystemMemory.h"

// Gives scripts file, folder, environment, keyboard and process access, mostly as thin wrappers
// over the Windows calls. File and folder paths from the script first go through Resolve, which
// bases them on ProgramDir: the folder held here, or the program's own when this is empty.
// Failures take different roads: some throw to the script, DeleteFolder and Run show a message
// box, and the attribute calls return -1 or stay silent. A handler that does not need its result
// checks WantsResult after reading its arguments.
String ShellProgramFolder;

namespace {

String ProgramDir() { return ShellProgramFolder.empty() ? ProgramFolder() : ShellProgramFolder; }

String Resolve(const String& path) { return ResolveProgramPath(path, ProgramDir()); }

String SystemText(DWORD code)
{
    // The system allocates this buffer itself, and the holder releases it when the function
    // returns.
    TLocalMemory<wchar_t*> buffer;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.Put()), 0, nullptr);
    String text = length ? FromWStr(buffer.Get(), length) : String();
    // System messages end in a line break, which would show up in message boxes and exception
    // texts.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    if (text.empty())
        text = u"System Error.  Code: " + Utf8ToString(std::to_string(code)) + u".";
    return text;
}

// Characters no file name may hold (the drive's colon aside).
bool HasInvalidCharacters(const String& path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        const char16_t c = path[i];
        if (c < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'*' || c == u'?')
            return true;
        if (c == u':' && i != 1)
            return true;
    }
    return false;
}

void CheckPath(const String& path)
{
    if (path.empty() || HasInvalidCharacters(path))
        throw Exception(u"Invalid path: " + path);
}

// The entry a link leads to, or the entry itself when it is no link. False: a link whose target cannot
// be reached.
bool LinkTarget(const String& path, DWORD attributes, String& target)
{
    // Set before anything can fail, so an entry that is no link comes back under exactly the
    // spelling it was given. GetFileAttributes relies on that.
    target = path;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return true;
    // Opened through the link: the system follows it (a relative target from the link's folder).
    const TKernelHandle file(::CreateFileW(WStr(path), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return false;
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = ::GetFinalPathNameByHandleW(file.Get(), buffer, static_cast<DWORD>(std::size(buffer)), 0);
    // On success the length leaves out the terminator; if the buffer is too small it is the size
    // needed. A value at or above the buffer size therefore means nothing usable was written.
    if (length == 0 || length >= std::size(buffer))
        return false;
    target = FromWStr(buffer, length);
    return true;
}

void CreateFolderWithParents(const String& path)
{
    CheckPath(path);
    const String full = path;
    // Runs one step past the last character so that the final folder is made too. For C:\a\b the
    // parts are C: at 2, which is skipped, C:\a at 4 and the whole path at 6.
    for (size_t i = 0; i <= full.size(); ++i) {
        if (i < full.size() && full[i] != u'\\' && full[i] != u'/')
            continue;
        const String part = full.substr(0, i);
        // Skips what cannot be created: the empty part before a leading separator, a bare drive,
        // and a part ending in a backslash, which comes from a doubled or trailing separator.
        if (part.empty() || (part.size() == 2 && part[1] == u':') || part.back() == u'\\')
            continue;
        if (DirectoryExistsSafe(part))
            continue;
        if (!::CreateDirectoryW(WStr(part), nullptr)) {
            const DWORD error = ::GetLastError();
            // These errors mean that the path itself is unusable, and they reach the script.
            // Others, such as denied access, end the work without an error, and parents already
            // made remain.
            if (error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME || error == ERROR_INVALID_DRIVE ||
                error == ERROR_BAD_NETPATH)
                throw Exception(SystemText(error));
            return; // cannot be made for another reason: left uncreated
        }
    }
}

void DeleteTree(const String& folder)
{
    WIN32_FIND_DATAW data;
    // Closed before the folder itself goes: an open listing keeps it from being removed.
    if (const TFindHandle find(::FindFirstFileW(WStr(folder + u"\\*"), &data)); find) {
        do {
            const String name = FromWStr(data.cFileName);
            if (name == u"." || name == u"..")
                continue;
            // The attributes are cleared first because Windows refuses to delete a read-only file.
            const String entry = folder + u"\\" + name;
            ::SetFileAttributesW(WStr(entry), FILE_ATTRIBUTE_NORMAL);
            // Tests the attributes from the listing, not the ones just reset, so a folder or link
            // is still recognized. A file that cannot be deleted raises nothing here; its folder
            // then fails to go, and that is reported.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                ::DeleteFileW(WStr(entry));
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                ::RemoveDirectoryW(WStr(entry)); // the link goes, never what it leads to
            else
                DeleteTree(entry);
        } while (::FindNextFileW(find.Get(), &data));
    }
    ::SetFileAttributesW(WStr(folder), FILE_ATTRIBUTE_NORMAL);
    // An error in a subfolder passes up through the outer calls and stops the rest. Whatever was
    // deleted before it stays deleted.
    if (!::RemoveDirectoryW(WStr(folder)))
        throw Exception(SystemText(::GetLastError()));
}

bool SamePath(const String& a, const String& b)
{
    wchar_t fa[MAX_PATH * 2], fb[MAX_PATH * 2];
    if (!::GetFullPathNameW(WStr(a), static_cast<DWORD>(std::size(fa)), fa, nullptr) ||
        !::GetFullPathNameW(WStr(b), static_cast<DWORD>(std::size(fb)), fb, nullptr))
        return false;
    String x = FromWStr(fa), y = FromWStr(fb);
    while (!x.empty() && x.back() == u'\\')
        x.pop_back();
    while (!y.empty() && y.back() == u'\\')
        y.pop_back();
    return ::CompareStringOrdinal(WStr(x), -1, WStr(y), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

TShellObject::TShellObject(std::shared_ptr<TScriptRun> run) : TScriptObjectOf(TScriptObjectKind::Shell, std::move(run))
{
}

std::span<const TMemberRow<TShellObject>> TShellObject::Members()
{
    static const TMemberRow<TShellObject> rows[] = {
        {{u"KeepRunning", TMemberKind::GetPut}, &TShellObject::DoKeepRunning},
        {{u"CreateFolder", TMemberKind::Method, 1, 1}, &TShellObject::CreateFolder},
        {{u"DeleteFile", TMemberKind::Method, 1, 1}, &TShellObject::DeleteFile},
        {{u"DeleteFolder", TMemberKind::Method, 1, 2}, &TShellObject::DeleteFolder},
        {{u"FileExists", TMemberKind::Method, 1, 1}, &TShellObject::FileExists},
        {{u"FolderExists", TMemberKind::Method, 1, 1}, &TShellObject::FolderExists},
        {{u"GetFileAttributes", TMemberKind::Method, 1, 1}, &TShellObject::GetFileAttributes},
        {{u"SetFileAttributes", TMemberKind::Method, 2, 2}, &TShellObject::SetFileAttributes},
        {{u"GetEnv", TMemberKind::Method, 1, 1}, &TShellObject::GetEnv},
        {{u"GetKeyState", TMemberKind::Method, 1, 1}, &TShellObject::GetKeyState},
        {{u"Run", TMemberKind::Method, 1, 5}, &TShellObject::Run},
    };
    return rows;
}

void TShellObject::DoKeepRunning(TMemberCall& call)
{
    // The qualifier is needed because this class has a handler named Run that hides the inherited
    // one.
    TActiveScript* host = TScriptObject::Run()->Host();
    if (!call.Put)
        call.ReturnBool(host && host->KeepRunning);
    else if (const bool value = call.Args.Bool(0); host)
        host->KeepRunning = value;
}

void TShellObject::CreateFolder(TMemberCall& call) { CreateFolderWithParents(Resolve(call.Args.Str(0))); }

void TShellObject::DeleteFile(TMemberCall& call)
{
    const String path = Resolve(call.Args.Str(0));
    CheckPath(path);
    // A file in use is the one failure the script hears of. A missing file or denied access passes
    // silently.
    if (!::DeleteFileW(WStr(path)) && ::GetLastError() == ERROR_SHARING_VIOLATION)
        throw Exception(SystemText(ERROR_SHARING_VIOLATION));
}

void TShellObject::DeleteFolder(TMemberCall& call)
{
    const String given = call.Args.Str(0);
    const bool recursive = call.Args.Count() > 1 && call.Args.Bool(1);
    // Nothing, or a whole drive, is never deleted: the script gets an error, not a box it may not see.
    if (IsRootOrEmptyPath(given))
        throw Exception(u"Invalid folder: " + given);
    const String path = Resolve(given);
    // Checked again because a relative path may turn into a drive root only once it is resolved.
    if (IsRootOrEmptyPath(path))
        throw Exception(u"Invalid folder: " + given);
    // From here on errors go to a message box and the script continues, unlike the two checks
    // above, which throw to it.
    try {
        CheckPath(path);
        if (SamePath(path, ProgramDir()))
            throw Exception(u"Cannot delete the program's folder: " + path);
        if (recursive) {
            DeleteTree(path);
        } else {
            ::SetFileAttributesW(WStr(path), FILE_ATTRIBUTE_NORMAL);
            if (!::RemoveDirectoryW(WStr(path)))
                throw Exception(SystemText(::GetLastError()));
        }
    } catch (const Exception& e) {
        ScriptMessageBox(e.Message(), MB_OK | MB_ICONWARNING);
    }
}

void TShellObject::FileExists(TMemberCall& call)
{
    const String path = Resolve(call.Args.Str(0));
    if (call.WantsResult())
        call.ReturnBool(FileExistsSafe(path));
}

void TShellObject::FolderExists(TMemberCall& call)
{
    const String path = Resolve(call.Args.Str(0));
    if (call.WantsResult())
        call.ReturnBool(DirectoryExistsSafe(path));
}

void TShellObject::GetFileAttributes(TMemberCall& call)
{
    const String path = Resolve(call.Args.Str(0));
    if (!call.WantsResult())
        return;
    const DWORD attributes = ::GetFileAttributesW(WStr(path));
    // A missing entry gives -1, and so does a link whose target cannot be reached.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        call.ReturnInt(-1);
        return;
    }
    String target;
    if (!LinkTarget(path, attributes, target)) {
        call.ReturnInt(-1);
        return;
    }
    // A followed link reports its target's attributes. Target and path are equal when the entry is
    // no link, and the attributes already read are used.
    call.ReturnInt(static_cast<int32_t>(target == path ? attributes : ::GetFileAttributesW(WStr(target))));
}

void TShellObject::SetFileAttributes(TMemberCall& call)
{
    const String path = Resolve(call.Args.Str(0));
    const auto attributes = static_cast<DWORD>(call.Args.Int(1));
    String target = path;
    const DWORD current = ::GetFileAttributesW(WStr(path));
    // If the link cannot be followed, the attributes are set on the link itself.
    if (current != INVALID_FILE_ATTRIBUTES && !LinkTarget(path, current, target))
        target = path;
    ::SetFileAttributesW(WStr(target), attributes);
}

void TShellObject::GetEnv(TMemberCall& call)
{
    const String name = call.Args.Str(0);
    if (!call.WantsResult())
        return;
    // Asked without a buffer, the call returns the size with the terminator, or 0 for an unknown
    // variable, which the script sees as an empty string. The second call returns the length
    // without the terminator.
    const DWORD size = ::GetEnvironmentVariableW(WStr(name), nullptr, 0);
    String value;
    if (size > 0) {
        std::vector<wchar_t> buffer(size + 1, L'\0');
        const DWORD length = ::GetEnvironmentVariableW(WStr(name), buffer.data(), size + 1);
        value = FromWStr(buffer.data(), length);
    }
    call.ReturnString(value);
}

void TShellObject::GetKeyState(TMemberCall& call)
{
    const int32_t key = call.Args.Int(0);
    // The result is a signed 16-bit value whose top bit means that the key is down, so a script
    // sees a pressed key as a negative number. The lowest bit is the toggle state.
    if (call.WantsResult())
        call.ReturnInt(static_cast<int32_t>(::GetKeyState(key)));
}

void TShellObject::Run(TMemberCall& call)
{
    const TDispatchArgs& args = call.Args;
    String file = args.Str(0);
    const int32_t show = args.Count() > 1 ? args.Int(1) : SW_SHOWNORMAL;
    const bool wait = args.Count() > 2 && args.Bool(2);
    const String parameters = args.Count() > 3 ? args.Str(3) : String();
    const String folder = args.Count() > 4 ? args.Str(4) : String();

    // A bare name is searched for as the system searches (the program's folder first); a relative
    // path names a file under the program's folder. The child starts in the program's folder unless
    // a folder is given. The process's current folder stays as it is.
    if (file.find_first_of(u"\\/:") != String::npos) {
        file = Resolve(file);
    } else if (!file.empty()) {
        // The system looks in the program's folder and then in the current one, which for this
        // object is the program's folder again; after them come the system folders and the path.
        const bool hasExtension = file.find(u'.') != String::npos;
        // "tool" is tried as it is and then as "tool.exe"; "tool.txt" only as it is, the blank
        // second candidate being skipped. If neither exists, the bare name stays and
        // CreateProcessW does its own search.
        for (const String& candidate : {file, hasExtension ? String() : file + u".exe"})
            if (!candidate.empty() && FileExistsSafe(Resolve(candidate))) {
                file = Resolve(candidate);
                break;
            }
    }
    // The quotes keep a path with spaces together as the first word. The string must stay
    // writable, since CreateProcessW may change the buffer it is given.
    String commandLine = u"\"" + file + u"\" " + parameters;
    const String workFolder = folder.empty() ? ProgramDir() : Resolve(folder);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the child's startup data would carry the show value but Windows would
    // ignore it.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data() ? reinterpret_cast<wchar_t*>(commandLine.data()) : nullptr,
                          nullptr, nullptr, FALSE, 0, nullptr, WStr(workFolder), &startup, &process)) {
        const DWORD error = ::GetLastError();
        ScriptMessageBox(SystemText(error), MB_OK | MB_ICONWARNING);
        call.ReturnInt(-1);
        return;
    }
    // The holders close both handles on return. This does not end the child, which runs on if the
    // script does not wait.
    const TKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    // Waits without a time limit and blocks the calling thread until the process ends.
    if (wait)
        ::WaitForSingleObject(processHandle.Get(), INFINITE);
    // After a wait this receives the real exit code. Without one the process is usually still
    // running and the script gets 259, the system's STILL_ACTIVE. A failed start returned -1
    // above.
    DWORD exitCode = 0;
    ::GetExitCodeProcess(processHandle.Get(), &exitCode);
    call.ReturnInt(static_cast<int32_t>(exitCode));
}
