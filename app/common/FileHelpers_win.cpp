// The shell's file helpers over Win32 and the shell.
#include "CssColor.h"
#include "FileHelpers.h"
#include "TextHelpers.h"
#include "base/Drives.h"
#include "base/FileAccess.h"
#include "base/LongPath.h"
#include "base/Path.h"
#include "framework/ComRef.h"
#include "base/SystemHandles_win.h"
#include "framework/SystemMemory.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <iterator>

namespace {

// The full path in its usual form, also for a path given in the extended-length form ("\\?\") and
// one longer than MAX_PATH; file calls put it into the form the system needs (SystemPathName).
String FullPathOf(const String& path)
{
    // An empty path stays empty, which DriveOfPathReady then answers with false.
    if (path.empty())
        return path;
    const String usual = UsualPathForm(path);
    return UsualPathForm(ExpandFileName(usual));
}

// Expects a path from FullPathOf, whose first character is either a backslash or a drive letter. A
// path that starts with a backslash, such as a UNC path, has no drive letter to ask about and
// counts as ready. The empty test must come first because the others read fullPath[0].
bool DriveOfPathReady(const String& fullPath)
{
    return !fullPath.empty() && (fullPath[0] == u'\\' || IsDriveReady(fullPath[0]));
}

class WinShellPaths final : public IShellPaths {
public:
    bool FileExists(const String& path) const override { return FileExistsSafe(path); }
    bool DirectoryExists(const String& path) const override { return DirectoryExistsSafe(path); }
    bool IsSpecialFile(const String& path) const override
    {
        // Ordinary files and folders are ruled out first, so the steps below only have to tell
        // something special from something missing.
        if (FileExistsSafe(path) || DirectoryExistsSafe(path))
            return false;
        const String full = FullPathOf(path);
        if (!DriveOfPathReady(full))
            return false;
        const TNoCriticalErrorBoxes noBoxes;
        const String name = SystemPathName(full);
        // Under Wine a pipe or a device file of the host is listed, but has no attributes of its own.
        WIN32_FIND_DATAW data;
        const bool listed = TFindHandle(::FindFirstFileW(WStr(name), &data)).Valid();
        if (listed && ::GetFileAttributesW(WStr(name)) == INVALID_FILE_ATTRIBUTES)
            return true;
        // A device name (NUL, COM1, \\.\...) opens, as something other than a disk file. No access
        // is asked for and the open does not wait, so nothing is read from the device.
        const TKernelHandle h(::CreateFileW(WStr(name), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_FLAG_BACKUP_SEMANTICS,
                                            nullptr));
        // A name that cannot be opened counts as missing, not as special.
        if (!h)
            return false;
        // GetFileType also returns FILE_TYPE_UNKNOWN when it fails, so that value is no proof of a
        // device. Character devices and pipes remain.
        const DWORD type = ::GetFileType(h.Get());
        return type != FILE_TYPE_DISK && type != FILE_TYPE_UNKNOWN;
    }
    String FullPath(const String& path) const override { return FullPathOf(path); }
    std::optional<std::vector<String>> MatchingFiles(const String& folder, const String& mask) const override
    {
        WIN32_FIND_DATAW data;
        // The two parts are joined as they are, so folder must bring its trailing backslash, as
        // FolderPart leaves it: "C:\a\" and "*.txt" search "C:\a\*.txt".
        const TFindHandle find(::FindFirstFileW(WStr(SystemPathName(folder + mask)), &data));
        if (!find) {
            // A mask that matches nothing in an existing folder is a valid, empty answer. Other
            // failures, such as a missing folder or denied access, give nullopt, so callers can
            // tell the two apart.
            if (::GetLastError() == ERROR_FILE_NOT_FOUND && DirectoryExistsSafe(folder))
                return std::vector<String>();
            return std::nullopt;
        }
        std::vector<String> names;
        // FindFirstFileW has already filled data with the first entry, so it is handled before
        // FindNextFileW overwrites it.
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(FromWStr(data.cFileName));
        } while (::FindNextFileW(find.Get(), &data));
        return names;
    }
};

// COM for the calling thread while the object lives, when it was not there already.
class ComScope {
public:
    // CoInitializeEx also succeeds (S_FALSE) when the thread already has COM in this mode, and
    // that call needs its own CoUninitialize too. It fails when the thread uses another mode; COM
    // is then usable as it stands and must not be uninitialised here.
    ComScope() noexcept : FInitialized(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (FInitialized)
            ::CoUninitialize();
    }
    // A copy would call CoUninitialize a second time for one initialisation.
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool FInitialized;
};

// Returns the folder with a trailing backslash, so a file name can be appended directly, or an
// empty string when the shell cannot supply it.
String KnownFolder(REFKNOWNFOLDERID id)
{
    TCoTaskMem<PWSTR> path;
    String result;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, path.Put())) && path) {
        result = FromWStr(path.Get());
        if (!result.empty() && result.back() != u'\\')
            result += u'\\';
    }
    return result;
}

} // namespace

const IShellPaths& SystemShellPaths()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The object has no state to share.
    static const WinShellPaths paths;
    return paths;
}

String ProgramFilePath()
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    // GetModuleFileNameW returns the buffer size when the path did not fit. With 4 * 260 = 1040
    // characters, a result of 1040 therefore means a cut path, and an empty string is returned
    // instead.
    return n == 0 || n >= std::size(buffer) ? String() : FromWStr(buffer, n);
}

int SystemAnsiCodePage() noexcept { return static_cast<int>(::GetACP()); }

String ColorToCssString(uint32_t color)
{
    return ColorToCssString(color, [](int index) { return static_cast<uint32_t>(::GetSysColor(index)); });
}

void GetAppDataFolder(String& folder)
{
    // On failure folder is left untouched, so whatever the caller put there beforehand serves as
    // the fallback. GetMyDocumentsFolder keeps the same rule.
    if (String found = KnownFolder(FOLDERID_RoamingAppData); !found.empty())
        folder = std::move(found);
}

void GetMyDocumentsFolder(String& folder)
{
    if (String found = KnownFolder(FOLDERID_Documents); !found.empty())
        folder = std::move(found);
}

bool DirectoryExistsSafe(const String& path)
{
    if (path.empty())
        return false;
    // Must be in place before the drive is asked, and stays in force until the function returns.
    const TNoCriticalErrorBoxes noBoxes;
    const String full = FullPathOf(path);
    if (!DriveOfPathReady(full))
        return false;
    const DWORD attributes = ::GetFileAttributesW(WStr(SystemPathName(full)));
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

String ResolveShortcut(const String& path)
{
    // Declared before link and file so that it is destroyed after them: the interfaces must be
    // released before COM is shut down for the thread. Every failure below returns the path as it
    // was passed in.
    ComScope com;
    TComRef<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.PutVoid())))
        return path;
    TComRef<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) ||
        FAILED(file->Load(WStr(path), STGM_READ)) ||
        FAILED(link->Resolve(nullptr, SLR_ANY_MATCH | SLR_NO_UI)))
        return path;
    wchar_t target[MAX_PATH + 1] = {};
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY)))
        return path;
    String trimmed = FromWStr(target);
    // Both ends lose spaces and control characters, which is everything up to U+0020. A blank
    // target becomes empty here, and the size test in the next loop then keeps it from reading
    // past the end.
    while (!trimmed.empty() && trimmed.back() <= u' ')
        trimmed.pop_back();
    size_t start = 0;
    while (start < trimmed.size() && trimmed[start] <= u' ')
        ++start;
    return trimmed.substr(start);
}

String MakeTempFile(const String& folder, const String& prefix)
{
    wchar_t name[MAX_PATH + 1];
    // With 0 as the number the system picks a free name and also creates the empty file, which
    // reserves the name. The file is left for the caller to delete. Windows uses at most the first
    // three characters of prefix.
    if (!::GetTempFileNameW(WStr(folder), WStr(prefix), 0, name))
        throw EInOutError(LastSystemErrorText());
    return FromWStr(name);
}

String GetExactPathName(const String& path)
{
    // Rebuilds the path with the spelling stored on disk by looking up one component at a time
    // below the root. The memo spares paths already known to be exact those lookups.
    if (ExactPathMemo::Knows(path))
        return path;
    if (!FileExistsSafe(path))
        return {};
    const String full = FullPathOf(path);
    size_t rootLength = 0;
    const bool unc = full.size() >= 2 && full[0] == u'\\' && full[1] == u'\\';
    if (unc) {
        // \\server\share is the root of a UNC path.
        const size_t server = full.find(u'\\', 2);
        const size_t share = server == String::npos ? String::npos : full.find(u'\\', server + 1);
        // For "\\srv\share\dir\f.txt" server is 5 and share is 11, so the root is the 11
        // characters "\\srv\share". Without a backslash after the share name the whole path is
        // root and the loop below does not run.
        rootLength = share == String::npos ? full.size() : share;
    } else {
        rootLength = std::min<size_t>(3, full.size());
    }
    String result = full.substr(0, rootLength);
    // The lookups only return names below the root, so the drive letter is upper-cased by hand. A
    // UNC root keeps the spelling it was given.
    if (!unc)
        for (char16_t& c : result)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
    size_t pos = rootLength;
    while (pos < full.size()) {
        if (full[pos] == u'\\') {
            ++pos;
            continue;
        }
        size_t end = full.find(u'\\', pos);
        if (end == String::npos)
            end = full.size();
        const String written = full.substr(pos, end - pos);
        String base = result;
        if (!base.empty() && base.back() != u'\\')
            base += u'\\';
        WIN32_FIND_DATAW data;
        // Searching for a name without wildcards returns its directory entry, and cFileName holds
        // the stored spelling: "c:\TEMP" becomes "C:\Temp" if the folder was created as "Temp".
        if (TFindHandle(::FindFirstFileW(WStr(SystemPathName(base + written)), &data)).Valid()) {
            result = base + FromWStr(data.cFileName);
        } else if (unc) {
            result = base + written;
        }
        pos = end;
    }
    // The rebuilt path is trusted only if it names an existing file; otherwise the caller gets its
    // own path back. Only a confirmed result enters the memo.
    if (!FileExistsSafe(result))
        return path;
    ExactPathMemo::Note(result);
    return result;
}

String ExpandEnvironmentVariables(const String& text)
{
    // Asked without a buffer, the call returns the size needed in characters, terminator included.
    const DWORD needed = ::ExpandEnvironmentStringsW(WStr(text), nullptr, 0);
    if (needed == 0)
        return text;
    std::wstring buffer(needed, L'\0');
    const DWORD n = ::ExpandEnvironmentStringsW(WStr(text), buffer.data(), needed);
    // A larger n means the environment grew between the two calls and the buffer is too small, so
    // the text is returned unexpanded.
    if (n == 0 || n > needed)
        return text;
    return FromWStr(buffer.c_str());
}

String GetProgramVersion()
{
    const String program = ProgramFilePath();
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(WStr(program), &handle);
    if (size == 0)
        return {};
    // info will point into this block, so the block must live until the version numbers have been
    // read.
    std::string block(size, '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!::GetFileVersionInfoW(WStr(program), 0, size, block.data()) ||
        !::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return {};
    const auto number = [](DWORD value) {
        String text;
        for (char c : std::to_string(value))
            text += static_cast<char16_t>(c);
        return text;
    };
    // Each DWORD packs two 16-bit numbers: 0x00020005 and 0x00010000 give "2.5.1". The fourth
    // number, the low word of dwFileVersionLS, is left out.
    return number(HIWORD(info->dwFileVersionMS)) + u"." + number(LOWORD(info->dwFileVersionMS)) + u"." +
           number(HIWORD(info->dwFileVersionLS));
}

String GetPlatformName() { return IsPackagedApp() ? u"UWP" : u"x64"; }

bool IsPackagedApp()
{
    // Worked out once, on the first call; a process does not gain or lose its package identity
    // while it runs.
    static const bool packaged = [] {
        // Bound at run time: systems before Windows 8 lack the function.
        using Function = LONG(WINAPI*)(UINT32*, PWSTR);
        const auto getName = reinterpret_cast<Function>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetCurrentPackageFullName")));
        if (!getName)
            return false;
        UINT32 length = 0;
        // With a length of 0 a packaged process gets a buffer-size error and the needed length, so
        // only APPMODEL_ERROR_NO_PACKAGE means unpackaged.
        if (getName(&length, nullptr) == APPMODEL_ERROR_NO_PACKAGE)
            return false;
        std::wstring name(length + 1, L'\0');
        return getName(&length, name.data()) != APPMODEL_ERROR_NO_PACKAGE;
    }();
    return packaged;
}
