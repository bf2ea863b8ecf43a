// Browser.cpp: finding, starting and ending the browser.
#include "webview/Browser.h"

#include "base/String.h"

#include <bcrypt.h>
#include <shellapi.h>
#include <winternl.h>

#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace webview {

namespace {

using WineGetUnixFileName = char*(CDECL*)(const wchar_t*);
using WineGetDosFileName = wchar_t*(CDECL*)(const char*);

std::wstring Wide(const std::string& text)
{
    const std::u16string w = Utf8ToString(text);
    return std::wstring(w.begin(), w.end());
}
std::string Narrow(const std::wstring& text) { return StringToUtf8(std::u16string(text.begin(), text.end())); }

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadSmallFile(const std::wstring& path)
{
    const TKernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (text.size() < 65536 && ::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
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

// The command line another Windows process was started with, split as its C runtime split it: asked
// of the system where it answers that (Windows 8.1 and later), else read from the process's own
// parameters. Empty when neither works.
std::vector<std::string> ProcessArguments(HANDLE process)
{
    using Query = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (!query)
        return {};
    std::wstring line;
    constexpr ULONG kCommandLineInformation = 60;
    alignas(8) unsigned char buffer[32768 * sizeof(wchar_t) + sizeof(UNICODE_STRING)];
    ULONG length = 0;
    if (query(process, kCommandLineInformation, buffer, sizeof buffer, &length) >= 0) {
        const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer);
        line.assign(text->Buffer, text->Length / sizeof(wchar_t));
    } else {
        PROCESS_BASIC_INFORMATION basic{};
        PVOID parameters = nullptr;
        UNICODE_STRING text{};
        SIZE_T read = 0;
        // PEB.ProcessParameters and its CommandLine, at their offsets in a 64-bit process.
        if (query(process, ProcessBasicInformation, &basic, sizeof basic, &length) < 0 || !basic.PebBaseAddress ||
            !::ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + 0x20, &parameters,
                                 sizeof parameters, &read) ||
            !::ReadProcessMemory(process, reinterpret_cast<const char*>(parameters) + 0x70, &text, sizeof text, &read) ||
            text.Length == 0)
            return {};
        line.resize(text.Length / sizeof(wchar_t));
        if (!::ReadProcessMemory(process, text.Buffer, line.data(), line.size() * sizeof(wchar_t), &read) ||
            read != line.size() * sizeof(wchar_t))
            return {};
    }
    std::vector<std::string> arguments;
    int count = 0;
    if (const TLocalMemory<wchar_t**> split(::CommandLineToArgvW(line.c_str(), &count)); split)
        for (int i = 0; i < count; ++i)
            arguments.push_back(Narrow(split.Get()[i]));
    return arguments;
}

// A name no one can guess, for the folder of the pipes.
std::wstring RandomName()
{
    unsigned char bytes[16] = {};
    if (::BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0)
        return {};
    std::wstring name;
    for (const unsigned char byte : bytes) {
        name += L"0123456789abcdef"[byte >> 4];
        name += L"0123456789abcdef"[byte & 15];
    }
    return name;
}

// A started program's process and first thread.
struct StartedProcess {
    TKernelHandle Process;
    TKernelHandle Thread;
};

// Starts a program without a console window; a Linux program under Wine gives no usable handle.
bool StartProcess(const std::wstring& commandLine, StartedProcess& started, HANDLE job)
{
    // The browser's own output (it logs freely) goes nowhere rather than into the caller's console.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const TKernelHandle nul(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (nul) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.Get();
    }
    std::wstring line = commandLine;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, nul.Valid(),
                          CREATE_NO_WINDOW | (job ? CREATE_SUSPENDED : 0), nullptr, nullptr, &startup, &info))
        return false;
    started.Process.Reset(info.hProcess);
    started.Thread.Reset(info.hThread);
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
    const TKernelHandle handle(::CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return;
    const std::string text = std::to_string(::GetTickCount64()) + " " + line + "\n";
    DWORD written = 0;
    ::WriteFile(handle.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool RunningUnderWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

HRESULT FindBrowser(const wchar_t* browserFolder, BrowserLocation& location)
{
    constexpr HRESULT kNoBrowser = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (RunningUnderWine()) {
        // Debian's chromium, started on its Linux path: the setting, else the browser itself, else the
        // standard command. That command is a shell script for the desktop (a dozen programs run
        // before the browser, and flags for a window), which only delays a headless start.
        wchar_t setting[1024];
        std::vector<std::string> candidates;
        const DWORD length = ::GetEnvironmentVariableW(L"VESK_CHROMIUM", setting, 1024);
        if (length > 0 && length < 1024)
            candidates.push_back(Narrow(setting));
        else
            candidates = {"/usr/lib/chromium/chromium", "/usr/bin/chromium"};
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

SharedBrowser::~SharedBrowser() = default;

std::wstring SharedBrowser::PidFile() const { return FProfile + L"\\VeskBrowser.pid"; }

bool SharedBrowser::Alive(uint32_t processId) const
{
    if (processId == 0)
        return false;
    if (FLocation.Wine) {
        // A Linux process of ours: launched with our pipe on our profile (a process that has ended, or a
        // number now used by another program, is not).
        const std::wstring path = DosPath("/proc/" + std::to_string(processId) + "/cmdline");
        return !path.empty() && IsOurBrowserCommandLine(SplitNulSeparated(ReadSmallFile(path)), FUnixProfile);
    }
    if (FProcess && ::GetProcessId(FProcess.Get()) == processId)
        return ::WaitForSingleObject(FProcess.Get(), 0) == WAIT_TIMEOUT;
    // Another process: ours only when it is the same program and its command line holds our pipe switch
    // and our profile; the same browser of the user's own, run by hand, is left alone.
    const TKernelHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process)
        return false;
    wchar_t image[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    return ::QueryFullProcessImageNameW(process.Get(), 0, image, &size) &&
           ::lstrcmpiW(image, FLocation.Program.c_str()) == 0 && ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT &&
           IsOurBrowserCommandLine(ProcessArguments(process.Get()), Narrow(FProfile));
}

void SharedBrowser::Kill(uint32_t processId) const
{
    if (FLocation.Wine) {
        StartedProcess killer;
        StartProcess(L"/bin/kill -KILL " + std::to_wstring(processId), killer, nullptr);
        return;
    }
    if (FProcess && ::GetProcessId(FProcess.Get()) == processId) {
        ::TerminateProcess(FProcess.Get(), 1);
        return;
    }
    if (const TKernelHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, processId)); process)
        ::TerminateProcess(process.Get(), 1);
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
    // A browser of ours a crash left on this profile is ended first: it would hold the profile.
    const std::string recorded = ReadSmallFile(PidFile());
    const uint32_t stale = static_cast<uint32_t>(std::strtoul(recorded.c_str(), nullptr, 10));
    if (Alive(stale)) {
        Trace("end the browser a crash left: " + std::to_string(stale));
        Kill(stale);
        for (int i = 0; i < 40 && Alive(stale); ++i)
            ::Sleep(50);
    }
    ::DeleteFileW(PidFile().c_str());

    // Under Wine the launcher decides about the sandbox (it knows the Linux user); on Windows it stays on.
    const std::string dataDir = FLocation.Wine ? FUnixProfile : Narrow(FProfile);
    const auto arguments = BrowserArguments(dataDir, false);
    return FStartResult = FLocation.Wine ? StartUnderWine(arguments, cancel) : StartOnWindows(arguments);
}

HRESULT SharedBrowser::StartUnderWine(const std::vector<std::string>& arguments, const std::atomic<bool>& cancel)
{
    const std::wstring name = RandomName();
    if (name.empty())
        return HRESULT_FROM_WIN32(ERROR_GEN_FAILURE);
    const std::wstring folder = FProfile + L"\\pipe-" + name;
    std::vector<std::u16string> line;
    for (const auto& argument : PipeLauncherArguments(FUnixProfile + "/pipe-" + Narrow(name), Narrow(FLocation.Program), arguments))
        line.push_back(Utf8ToString(argument));
    const std::u16string text = QuoteCommandLine(line);
    {
        StartedProcess launcher;
        if (!StartProcess(std::wstring(text.begin(), text.end()), launcher, nullptr))
            return HRESULT_FROM_WIN32(::GetLastError());
    }

    // The launcher says when both pipes are open on its side; opening ours then waits for no one.
    const std::wstring ready = folder + L"\\ready";
    for (int waited = 0; ::GetFileAttributesW(ready.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20) {
        if (cancel)
            return E_ABORT;
        if (waited >= 20000)
            return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
        ::Sleep(20);
    }
    TKernelHandle answers(::CreateFileW((folder + L"\\out").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    TKernelHandle commands(::CreateFileW((folder + L"\\in").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
    // Held, never written, until the browser has been stopped: the launcher ends the browser when it
    // closes, also when this process is killed or Wine ends.
    TKernelHandle life(::CreateFileW((folder + L"\\life").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD written = 0;
    const bool go = answers && commands && life && ::WriteFile(commands.Get(), "go\n", 3, &written, nullptr) && written == 3;
    if (!go) {
        const HRESULT failed = HRESULT_FROM_WIN32(::GetLastError());
        return FAILED(failed) ? failed : E_FAIL;
    }
    FLife = std::move(life);
    FPipe = std::make_shared<DevToolsPipe>(answers.Release(), commands.Release());
    return S_OK;
}

HRESULT SharedBrowser::StartOnWindows(const std::vector<std::string>& arguments)
{
    std::vector<std::u16string> line = {std::u16string(FLocation.Program.begin(), FLocation.Program.end())};
    for (const auto& argument : arguments)
        line.push_back(Utf8ToString(argument));
    const std::u16string text = QuoteCommandLine(line);
    std::wstring commandLine(text.begin(), text.end());

    // The browser reads commands from its C runtime's fd 3 and writes to fd 4: the two pipe ends go in
    // the runtime's block of inherited descriptors, and only they (and NUL for 0 to 2) are inherited.
    TKernelHandle commandsRead, commandsWrite, answersRead, answersWrite;
    if (!::CreatePipe(commandsRead.Put(), commandsWrite.Put(), nullptr, 1 << 20))
        return HRESULT_FROM_WIN32(::GetLastError());
    if (!::CreatePipe(answersRead.Put(), answersWrite.Put(), nullptr, 1 << 20))
        return HRESULT_FROM_WIN32(::GetLastError());
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    TKernelHandle nulFile(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                        OPEN_EXISTING, 0, nullptr));
    const HANDLE nul = nulFile ? nulFile.Get() : nullptr;
    ::SetHandleInformation(commandsRead.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    ::SetHandleInformation(answersWrite.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    constexpr unsigned char kOpen = 0x01, kPipe = 0x08, kDevice = 0x40;
    constexpr int kDescriptors = 5;
    const unsigned char standard = nul ? kOpen | kDevice : 0;
    const HANDLE handles[kDescriptors] = {nul ? nul : INVALID_HANDLE_VALUE, nul ? nul : INVALID_HANDLE_VALUE,
                                          nul ? nul : INVALID_HANDLE_VALUE, commandsRead.Get(), answersWrite.Get()};
    const unsigned char flags[kDescriptors] = {standard, standard, standard, kOpen | kPipe, kOpen | kPipe};
    std::vector<unsigned char> block(sizeof(int) + kDescriptors + kDescriptors * sizeof(HANDLE));
    const int count = kDescriptors;
    std::memcpy(block.data(), &count, sizeof count);
    std::memcpy(block.data() + sizeof count, flags, kDescriptors);
    std::memcpy(block.data() + sizeof count + kDescriptors, handles, sizeof handles);

    std::vector<HANDLE> inherited = {commandsRead.Get(), answersWrite.Get()};
    if (nul)
        inherited.push_back(nul);
    SIZE_T listSize = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> list(listSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    const bool listed = ::InitializeProcThreadAttributeList(attributes, 1, 0, &listSize);
    const bool limited = listed && ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                                               inherited.size() * sizeof(HANDLE), nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    if (nul) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = startup.StartupInfo.hStdError = nul;
    }
    startup.StartupInfo.cbReserved2 = static_cast<WORD>(block.size());
    startup.StartupInfo.lpReserved2 = block.data();
    startup.lpAttributeList = limited ? attributes : nullptr;

    FJob.Reset(::CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (FJob)
        ::SetInformationJobObject(FJob.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    PROCESS_INFORMATION info{};
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW | CREATE_SUSPENDED | (limited ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                          nullptr, nullptr, &startup.StartupInfo, &info);
    const HRESULT failed = started ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
    if (listed)
        ::DeleteProcThreadAttributeList(attributes);
    // Our copies of the browser's ends go: the browser then holds the only ones.
    commandsRead.Reset();
    answersWrite.Reset();
    nulFile.Reset();
    if (!started)
        return failed;
    const TKernelHandle thread(info.hThread);
    FProcess.Reset(info.hProcess);
    if (FJob)
        ::AssignProcessToJobObject(FJob.Get(), FProcess.Get());
    ::ResumeThread(thread.Get());
    FProcessId = info.dwProcessId;
    FPipe = std::make_shared<DevToolsPipe>(answersRead.Release(), commandsWrite.Release());
    return S_OK;
}

std::shared_ptr<DevToolsPipe> SharedBrowser::Pipe() const
{
    std::lock_guard lock(FLock);
    return FPipe;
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
    const TKernelHandle file(
        ::CreateFileW(PidFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        DWORD written = 0;
        ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

void SharedBrowser::Stop()
{
    const uint32_t processId = ProcessId();
    auto pipe = Pipe();
    Trace("stop " + std::to_string(processId) + " alive " + std::to_string(Alive(processId)));
    // The end of its commands makes the browser quit too, should Browser.close not have reached it; it
    // has ended when it closes its end of the pipe.
    bool ended = true;
    if (pipe) {
        pipe->CloseWriting();
        ended = pipe->WaitEnded(2000);
    }
    for (int waited = 0; ended && Alive(processId) && waited < 2000; waited += 20)
        ::Sleep(20);
    if (!ended || Alive(processId)) {
        Trace("kill " + std::to_string(processId));
        Kill(processId);
        for (int i = 0; i < 50 && Alive(processId); ++i)
            ::Sleep(20);
    }
    FJob.Reset(); // the browser's helper processes go with the job
    {
        std::lock_guard lock(FLock);
        FPipe.reset();
    }
    pipe.reset(); // waits a bounded time for the pipe's threads
    FLife.Reset(); // the launcher ends whatever of the browser is left, and itself
    ::DeleteFileW(PidFile().c_str());
}

} // namespace webview
