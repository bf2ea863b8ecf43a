// Browser.cpp: finding, starting and ending the browser.
#include "webview/Browser.h"

#include <map>
#include <thread>
#include <vector>

namespace webview {

namespace {

using WineGetUnixFileName = char*(CDECL*)(const wchar_t*);
using WineGetDosFileName = wchar_t*(CDECL*)(const char*);

std::wstring Wide(const std::string& text)
{
    const std::u16string w = Utf8ToUtf16(text);
    return std::wstring(w.begin(), w.end());
}
std::string Narrow(const std::wstring& text) { return Utf16ToUtf8(std::u16string(text.begin(), text.end())); }

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadSmallFile(const std::wstring& path)
{
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (text.size() < 65536 && ::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    ::CloseHandle(file);
    return text;
}

void CreateFolders(const std::wstring& path)
{
    for (size_t at = path.find_first_of(L"\\/", 3); at != std::wstring::npos; at = path.find_first_of(L"\\/", at + 1))
        ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    ::CreateDirectoryW(path.c_str(), nullptr);
}

// Under Wine: the Linux path of a Windows path and the other way round.
std::string UnixPath(const std::wstring& path)
{
    const auto convert = reinterpret_cast<WineGetUnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return {};
    char* unix = convert(path.c_str());
    if (!unix)
        return {};
    std::string result = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

std::wstring DosPath(const std::string& path)
{
    const auto convert = reinterpret_cast<WineGetDosFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!convert)
        return {};
    wchar_t* dos = convert(path.c_str());
    if (!dos)
        return {};
    std::wstring result = dos;
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return result;
}

// Starts a program without a console window; a Linux program under Wine gives no usable handle.
bool StartProcess(const std::wstring& commandLine, PROCESS_INFORMATION& info, HANDLE job)
{
    // The browser's own output (it logs freely) goes nowhere rather than into the caller's console.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                     OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (nul != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    }
    std::wstring line = commandLine;
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, nul != INVALID_HANDLE_VALUE,
                                          CREATE_NO_WINDOW | (job ? CREATE_SUSPENDED : 0), nullptr, nullptr, &startup, &info);
    if (nul != INVALID_HANDLE_VALUE)
        ::CloseHandle(nul);
    if (!started)
        return false;
    if (job) {
        ::AssignProcessToJobObject(job, info.hProcess);
        ::ResumeThread(info.hThread);
    }
    return true;
}

std::mutex gRegistryLock;
std::map<std::wstring, std::weak_ptr<SharedBrowser>>& Registry()
{
    static std::map<std::wstring, std::weak_ptr<SharedBrowser>> registry;
    return registry;
}

std::wstring FolderKey(std::wstring path)
{
    for (auto& c : path)
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(::towlower(c));
    return path;
}

} // namespace

namespace {
const std::wstring& TraceFile()
{
    static const std::wstring file = [] {
        wchar_t path[MAX_PATH];
        const DWORD length = ::GetEnvironmentVariableW(L"VESK_WEBVIEW_TRACE", path, MAX_PATH);
        return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
    }();
    return file;
}
} // namespace

bool Tracing() { return !TraceFile().empty(); }

void Trace(const std::string& line)
{
    const std::wstring& file = TraceFile();
    if (file.empty())
        return;
    const HANDLE handle = ::CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    const std::string text = std::to_string(::GetTickCount64()) + " " + line + "\n";
    DWORD written = 0;
    ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(handle);
}

bool RunningUnderWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

HRESULT FindBrowser(const wchar_t* browserFolder, BrowserLocation& location)
{
    constexpr HRESULT kNoBrowser = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (RunningUnderWine()) {
        // Debian's chromium, started on its Linux path: the setting, else the standard place.
        wchar_t setting[1024];
        std::vector<std::string> candidates;
        const DWORD length = ::GetEnvironmentVariableW(L"VESK_CHROMIUM", setting, 1024);
        if (length > 0 && length < 1024)
            candidates.push_back(Narrow(setting));
        else
            candidates.push_back("/usr/bin/chromium");
        for (const auto& candidate : candidates) {
            if (candidate.empty() || candidate[0] != '/')
                continue;
            const std::wstring dos = DosPath(candidate);
            if (!dos.empty() && FileExists(dos)) {
                location = BrowserLocation{Wide(candidate), true};
                return S_OK;
            }
        }
        return kNoBrowser;
    }
    if (browserFolder && *browserFolder) {
        std::wstring folder = browserFolder;
        if (folder.back() != L'\\' && folder.back() != L'/')
            folder += L'\\';
        for (const wchar_t* name : {L"msedgewebview2.exe", L"msedge.exe", L"chrome.exe", L"chromium.exe"})
            if (FileExists(folder + name)) {
                location = BrowserLocation{folder + name, false};
                return S_OK;
            }
    }
    // The installed Edge, registered under App Paths.
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        wchar_t path[MAX_PATH * 2];
        DWORD size = sizeof path;
        if (::RegGetValueW(root, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe", nullptr,
                           RRF_RT_REG_SZ, nullptr, path, &size) == ERROR_SUCCESS &&
            FileExists(path)) {
            location = BrowserLocation{path, false};
            return S_OK;
        }
    }
    return kNoBrowser;
}

std::wstring UserDataFolder(const wchar_t* userDataFolder)
{
    if (userDataFolder && *userDataFolder)
        return userDataFolder;
    wchar_t program[MAX_PATH * 2];
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH * 2);
    return std::wstring(program, length) + L".WebView2";
}

std::shared_ptr<SharedBrowser> SharedBrowser::Acquire(const BrowserLocation& location, const std::wstring& userDataFolder)
{
    std::wstring profile = userDataFolder;
    while (!profile.empty() && (profile.back() == L'\\' || profile.back() == L'/'))
        profile.pop_back();
    profile += L"\\Browser";
    std::lock_guard lock(gRegistryLock);
    auto& slot = Registry()[FolderKey(profile)];
    if (auto existing = slot.lock())
        return existing;
    auto browser = std::make_shared<SharedBrowser>(location, profile);
    slot = browser;
    return browser;
}

bool SharedBrowser::Release(std::shared_ptr<SharedBrowser>& browser)
{
    std::lock_guard lock(gRegistryLock);
    const bool last = browser.use_count() == 1;
    if (last)
        Registry().erase(FolderKey(browser->FProfile));
    return last;
}

SharedBrowser::SharedBrowser(BrowserLocation location, std::wstring profile)
    : FLocation(std::move(location)), FProfile(std::move(profile))
{
}

SharedBrowser::~SharedBrowser()
{
    if (FProcess)
        ::CloseHandle(FProcess);
    if (FJob)
        ::CloseHandle(FJob); // ends whatever of the browser is still in the job
}

std::wstring SharedBrowser::PidFile() const { return FProfile + L"\\VeskBrowser.pid"; }

bool SharedBrowser::Alive(uint32_t processId) const
{
    if (processId == 0)
        return false;
    if (FLocation.Wine) {
        // A Linux process of ours: its command line names our profile (a process that has ended, or a
        // number now used by another program, does not).
        const std::wstring path = DosPath("/proc/" + std::to_string(processId) + "/cmdline");
        std::string commandLine = path.empty() ? std::string() : ReadSmallFile(path);
        for (auto& c : commandLine)
            if (c == '\0')
                c = ' ';
        return commandLine.find("--user-data-dir=" + FUnixProfile) != std::string::npos;
    }
    if (FProcess && ::GetProcessId(FProcess) == processId)
        return ::WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    wchar_t image[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    const bool ours = ::QueryFullProcessImageNameW(process, 0, image, &size) &&
                      ::lstrcmpiW(image, FLocation.Program.c_str()) == 0 && ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return ours;
}

void SharedBrowser::Kill(uint32_t processId) const
{
    if (FLocation.Wine) {
        PROCESS_INFORMATION info{};
        if (StartProcess(L"/bin/kill -KILL " + std::to_wstring(processId), info, nullptr)) {
            if (info.hThread)
                ::CloseHandle(info.hThread);
            if (info.hProcess)
                ::CloseHandle(info.hProcess);
        }
        return;
    }
    const HANDLE process = FProcess && ::GetProcessId(FProcess) == processId
                               ? FProcess
                               : ::OpenProcess(PROCESS_TERMINATE, FALSE, processId);
    if (process) {
        ::TerminateProcess(process, 1);
        if (process != FProcess)
            ::CloseHandle(process);
    }
}

HRESULT SharedBrowser::EnsureStarted(const std::atomic<bool>& cancel)
{
    std::lock_guard lock(FLock); // a second environment of the profile waits for the first start
    if (FStartTried)
        return FStartResult;
    FStartTried = true;
    FStartResult = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

    CreateFolders(FProfile);
    if (FLocation.Wine) {
        FUnixProfile = UnixPath(FProfile);
        if (FUnixProfile.empty())
            return FStartResult = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    // A browser a crash left on this profile is ended first: it would hold the profile.
    const std::string recorded = ReadSmallFile(PidFile());
    const uint32_t stale = static_cast<uint32_t>(std::strtoul(recorded.c_str(), nullptr, 10));
    if (Alive(stale)) {
        Kill(stale);
        for (int i = 0; i < 40 && Alive(stale); ++i)
            ::Sleep(50);
    }
    ::DeleteFileW(PidFile().c_str());
    const std::wstring portFile = FProfile + L"\\DevToolsActivePort";
    ::DeleteFileW(portFile.c_str()); // an old port file would name a browser that is gone

    std::vector<std::u16string> arguments;
    arguments.push_back(std::u16string(FLocation.Program.begin(), FLocation.Program.end()));
    // As root (as CI runs) Debian's chromium refuses its sandbox; under Wine it runs as the Linux user.
    const std::string dataDir = FLocation.Wine ? FUnixProfile : Narrow(FProfile);
    for (const auto& argument : BrowserArguments(dataDir, FLocation.Wine))
        arguments.push_back(Utf8ToUtf16(argument));
    const std::u16string line = QuoteCommandLine(arguments);

    if (!FLocation.Wine) {
        FJob = ::CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (FJob)
            ::SetInformationJobObject(FJob, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    PROCESS_INFORMATION info{};
    if (!StartProcess(std::wstring(line.begin(), line.end()), info, FJob))
        return FStartResult = HRESULT_FROM_WIN32(::GetLastError());
    if (info.hThread)
        ::CloseHandle(info.hThread);
    if (FLocation.Wine) {
        if (info.hProcess)
            ::CloseHandle(info.hProcess);
    } else {
        FProcess = info.hProcess;
        FProcessId = info.dwProcessId;
    }

    // The browser writes its port once DevTools listens: wait for it, 20 s at most.
    for (int waited = 0; waited < 20000 && !cancel; waited += 20) {
        if (auto endpoint = ParseDevToolsActivePort(ReadSmallFile(portFile))) {
            FEndpoint = *endpoint;
            return FStartResult = S_OK;
        }
        if (FProcess && ::WaitForSingleObject(FProcess, 0) != WAIT_TIMEOUT)
            return FStartResult = HRESULT_FROM_WIN32(ERROR_PROCESS_ABORTED);
        ::Sleep(20);
    }
    if (cancel)
        FStartResult = E_ABORT;
    return FStartResult;
}

DevToolsEndpoint SharedBrowser::Endpoint() const
{
    std::lock_guard lock(FLock);
    return FEndpoint;
}

uint32_t SharedBrowser::ProcessId() const
{
    std::lock_guard lock(FLock);
    return FProcessId;
}

void SharedBrowser::SetProcessId(uint32_t processId)
{
    {
        std::lock_guard lock(FLock);
        FProcessId = processId;
    }
    const std::string text = std::to_string(processId) + "\n";
    const HANDLE file = ::CreateFileW(PidFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::CloseHandle(file);
    }
}

void SharedBrowser::Stop()
{
    const uint32_t processId = ProcessId();
    Trace("stop " + std::to_string(processId) + " alive " + std::to_string(Alive(processId)));
    bool ended = !Alive(processId);
    for (int waited = 0; !ended && waited < 2000; waited += 20) {
        ::Sleep(20);
        ended = !Alive(processId);
    }
    if (!ended) {
        Trace("kill " + std::to_string(processId));
        Kill(processId);
        for (int i = 0; i < 50 && Alive(processId); ++i)
            ::Sleep(20);
    }
    if (FJob) {
        ::CloseHandle(FJob); // the browser's helper processes go with the job
        FJob = nullptr;
    }
    ::DeleteFileW(PidFile().c_str());
}

} // namespace webview
