#include "CrashHandler.h"

#include "app/common/FileHelpers.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/CodePage.h"
#include "base/DateTime.h"
#include "base/FileSystem.h"
#include "base/Numbers.h"
#include "framework/Application.h"
#include "framework/Component.h"
#include "base/SystemHandles_win.h"
#include "framework/RegistryKey.h"

#include <windows.h>

#include <psapi.h>

#include <cxxabi.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace {

// GCC raises every C++ throw as this system exception; its first parameter is the unwinder's record,
// which sits right before the thrown object and stays the same when the exception is rethrown.
constexpr DWORD GccThrowCode = 0x20474343;

struct TThrowStack {
    const void* Record = nullptr;
    TCrashStack Stack{};
};
// The last throws of this thread; a handful is enough for an error on its way to the message loop.
constexpr int ThrowRingSize = 8;
thread_local TThrowStack ThrowRing[ThrowRingSize];
thread_local int ThrowRingNext = 0;

const void* ThrownObject(const std::exception_ptr& error)
{
    // libstdc++ keeps exactly the thrown object's address in an exception_ptr.
    static_assert(sizeof(std::exception_ptr) == sizeof(void*));
    const void* object = nullptr;
    std::memcpy(&object, &error, sizeof object);
    return object;
}

LONG CALLBACK CaptureThrowStack(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != GccThrowCode || record->NumberParameters < 1)
        return EXCEPTION_CONTINUE_SEARCH;
    const void* unwind = reinterpret_cast<const void*>(record->ExceptionInformation[0]);
    // A rethrow ("throw;") raises the exception being handled again; its first stack stays. Records
    // are not compared with the ring's: a freed exception's place is soon taken by the next one.
    if (ThrownObject(std::current_exception()) == static_cast<const char*>(unwind) + sizeof(_Unwind_Exception))
        return EXCEPTION_CONTINUE_SEARCH;
    TThrowStack& entry = ThrowRing[ThrowRingNext];
    ThrowRingNext = (ThrowRingNext + 1) % ThrowRingSize;
    entry.Record = unwind;
    entry.Stack.fill(0);
    void* frames[CrashStackSize] = {};
    const USHORT count = ::RtlCaptureStackBackTrace(1, CrashStackSize, frames, nullptr);
    // The frames up to the raising point are the system's dispatch of this very handler; they differ
    // between the first error of a run and later ones and would make one error look like two.
    USHORT first = 0;
    for (USHORT i = 0; i < count; ++i)
        if (frames[i] == record->ExceptionAddress) {
            first = static_cast<USHORT>(i + 1);
            break;
        }
    entry.Stack[0] = reinterpret_cast<uint64_t>(record->ExceptionAddress);
    for (USHORT i = first; i < count && i - first + 1 < CrashStackSize; ++i)
        entry.Stack[i - first + 1] = reinterpret_cast<uint64_t>(frames[i]);
    return EXCEPTION_CONTINUE_SEARCH;
}

TCrashReporter* InstalledReporter = nullptr;
std::atomic<bool> InFilter{false};

String SystemErrorClass(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return u"EAccessViolation";
    case EXCEPTION_STACK_OVERFLOW:
        return u"EStackOverflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return u"EDivByZero";
    case EXCEPTION_PRIV_INSTRUCTION:
        return u"EPrivilege";
    default:
        return u"EExternalException";
    }
}

// The faulting thread's stack, walked from the context of the fault: the filter itself runs far below
// it, under the system's dispatch.
TCrashStack UnwindFrom(CONTEXT context, void* address)
{
    TCrashStack stack{};
    stack[0] = reinterpret_cast<uint64_t>(address);
    for (int i = 1; i < CrashStackSize; ++i) {
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (function) {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                               &establisher, nullptr);
        } else {
            // A leaf function: its return address is on top of the stack.
            if (context.Rsp == 0)
                break;
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += 8;
        }
        if (context.Rip == 0)
            break;
        stack[static_cast<size_t>(i)] = context.Rip;
    }
    return stack;
}

TCrashError DescribeSystemError(const EXCEPTION_POINTERS& info)
{
    const EXCEPTION_RECORD* record = info.ExceptionRecord;
    TCrashError error;
    error.SystemError = true;
    error.Code = record->ExceptionCode;
    error.Flags = record->ExceptionFlags;
    error.ClassName = SystemErrorClass(record->ExceptionCode);
    error.Message = u"External exception " + IntToHex(record->ExceptionCode, 8) + u" at address " +
                    IntToHex(reinterpret_cast<uint64_t>(record->ExceptionAddress), 16);
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2)
        error.Message = u"Access violation at address " +
                        IntToHex(reinterpret_cast<uint64_t>(record->ExceptionAddress), 16) +
                        (record->ExceptionInformation[0] == 8   ? u". Execution of address "
                         : record->ExceptionInformation[0] == 1 ? u". Write of address "
                                                                : u". Read of address ") +
                        IntToHex(record->ExceptionInformation[1], 16);
    error.StackText = FormatCrashStack(UnwindFrom(*info.ContextRecord, record->ExceptionAddress));
    return error;
}

// Faults of the code that ran, after which the thread's state is sound enough to unwind. A stack
// overflow is not among them (the stack has no room left to unwind on), nor anything raised on purpose.
bool ResumableFault(const EXCEPTION_RECORD& record)
{
    if (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE)
        return false;
    switch (record.ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
        return true;
    default:
        return false;
    }
}

// The last fault thrown on this thread, from the filter to the throw; the terminate handler reads it.
thread_local TCrashError PendingFault;

[[noreturn]] __attribute__((noinline)) void ThrowPendingFault() { throw ESystemError(PendingFault); }

// Resumes the faulting thread in ThrowPendingFault as if the code had called it, so that the unwinder
// walks from there up through every frame and the C++ handlers on the way run. The stack pointer at the
// thrower's entry is 8 past a multiple of 16, as after any call.
void ResumeInThrow(CONTEXT& context)
{
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (function && context.Rsp % 16 == 0) {
        // In the body of a function with its frame set up: the faulting place becomes the return
        // address, written just below the stack pointer, where nothing of the function lives (x64 has
        // no red zone).
        context.Rsp -= 8;
        *reinterpret_cast<DWORD64*>(context.Rsp) = context.Rip;
    } else if (function) {
        // A function without a frame of its own (a leaf): it is left as it returns to its caller, and
        // the thrower looks called from there.
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                           nullptr);
        context.Rsp -= 8;
        *reinterpret_cast<DWORD64*>(context.Rsp) = context.Rip;
    }
    // Else a call through a bad pointer (execution of a bad address): the return address already sits
    // on top of the stack, as for a tail call.
    context.Rip = reinterpret_cast<DWORD64>(&ThrowPendingFault);
}

LONG WINAPI ReportSystemError(EXCEPTION_POINTERS* info)
{
    // A second system error while the first one is reported ends the program at once.
    if (!InstalledReporter || InFilter.load())
        return EXCEPTION_EXECUTE_HANDLER;
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // Inside a message handler the message loop goes on after the error, as after any other: the
    // unsaved text of every document stays. The error is thrown where it happened and reported by
    // the loop's handler.
    if (TComponent::THandlingScope::Depth() > 0 && ResumableFault(*record)) {
        PendingFault = DescribeSystemError(*info);
        ResumeInThrow(*info->ContextRecord);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (InFilter.exchange(true))
        return EXCEPTION_EXECUTE_HANDLER;
    InstalledReporter->Report(DescribeSystemError(*info));
    return EXCEPTION_EXECUTE_HANDLER;
}

// A thrown fault that could not unwind (a frame that allows no exception) ends the program as any
// system error outside a message does: reported first.
std::terminate_handler PreviousTerminate = nullptr;

[[noreturn]] void TerminateAfterFault()
{
    if (InstalledReporter && abi::__cxa_current_exception_type() == &typeid(ESystemError) &&
        !InFilter.exchange(true))
        InstalledReporter->Report(PendingFault);
    if (PreviousTerminate)
        PreviousTerminate();
    std::abort();
}

class TSystemOSVersion final : public IOSVersionSource {
public:
    TOSVersionData VersionData() const override
    {
        TOSVersionData data;
        OSVERSIONINFOEXW info{};
        info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
#pragma GCC diagnostic pop
            data.Major = info.dwMajorVersion;
            data.Minor = info.dwMinorVersion;
            data.Build = info.dwBuildNumber;
            data.ServicePackMajor = info.wServicePackMajor;
            data.Workstation = info.wProductType == VER_NT_WORKSTATION;
        }
        SYSTEM_INFO system{};
        ::GetNativeSystemInfo(&system);
        data.Amd64 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
        data.ServerR2 = ::GetSystemMetrics(SM_SERVERR2) != 0;
        return data;
    }
    bool IsWindowsServer() const override { return ::IsWindowsServer(); }
    std::optional<uint32_t> RegistryNumber(const String& name) const override
    {
        DWORD value = 0, size = sizeof value, type = 0;
        if (!Open() || ::RegQueryValueExW(FKey.Get(), WStr(name), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                           ERROR_SUCCESS ||
            type != REG_DWORD)
            return std::nullopt;
        return value;
    }
    std::optional<String> RegistryText(const String& name) const override
    {
        DWORD size = 0, type = 0;
        if (!Open() || ::RegQueryValueExW(FKey.Get(), WStr(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        String text(size / sizeof(wchar_t) + 1, u'\0');
        if (::RegQueryValueExW(FKey.Get(), WStr(name), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        text.resize(size / sizeof(wchar_t));
        while (!text.empty() && text.back() == u'\0')
            text.pop_back();
        return text;
    }

private:
    bool Open() const
    {
        HKEY key = nullptr;
        if (!FKey && ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                                     KEY_READ, &key) == ERROR_SUCCESS)
            FKey.Reset(key);
        return static_cast<bool>(FKey);
    }
    mutable TRegistryKey FKey;
};

} // namespace

TMemoryStatus GetMemoryStatus()
{
    TMemoryStatus status;
    MEMORYSTATUSEX ex{};
    ex.dwLength = sizeof ex;
    if (::GlobalMemoryStatusEx(&ex)) {
        status.MemoryLoad = ex.dwMemoryLoad;
        status.PhysicalMB = ex.ullTotalPhys >> 20;
        status.PageFileMB = ex.ullTotalPageFile >> 20;
    } else {
        MEMORYSTATUS old{};
        old.dwLength = sizeof old;
        ::GlobalMemoryStatus(&old);
        status.MemoryLoad = old.dwMemoryLoad;
        status.PhysicalMB = old.dwTotalPhys >> 20;
        status.PageFileMB = old.dwTotalPageFile >> 20;
    }
    return status;
}

String GetProcessorName()
{
    static const String name = [] {
        HKEY opened = nullptr;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Hardware\\Description\\System\\CentralProcessor\\0", 0, KEY_READ,
                            &opened) != ERROR_SUCCESS)
            return String(u"(CPU Unidentified)");
        const TRegistryKey key(opened);
        wchar_t buffer[256] = {};
        DWORD size = sizeof buffer - sizeof(wchar_t), type = 0;
        String text;
        if (::RegQueryValueExW(key.Get(), L"ProcessorNameString", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                               &size) == ERROR_SUCCESS &&
            type == REG_SZ)
            text = reinterpret_cast<const char16_t*>(buffer);
        return text;
    }();
    return name;
}

std::vector<TCrashModule> GetLoadedModules()
{
    std::vector<TCrashModule> modules;
    TKernelHandle opened(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ::GetCurrentProcessId()));
    if (!opened)
        opened.Reset(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, ::GetCurrentProcessId()));
    // The pseudo handle of the process is never closed.
    const HANDLE process = opened ? opened.Get() : ::GetCurrentProcess();
    DWORD needed = 0;
    if (::EnumProcessModules(process, nullptr, 0, &needed)) {
        std::vector<HMODULE> handles(needed / sizeof(HMODULE) + 100);
        if (::EnumProcessModules(process, handles.data(), static_cast<DWORD>(handles.size() * sizeof(HMODULE)),
                                 &needed)) {
            handles.resize(std::min<size_t>(handles.size(), needed / sizeof(HMODULE)));
            for (HMODULE module : handles) {
                wchar_t path[MAX_PATH + 1] = {};
                // A module's handle is the address its image is loaded at.
                if (::GetModuleFileNameExW(process, module, path, MAX_PATH) > 0)
                    modules.push_back({reinterpret_cast<const char16_t*>(path), reinterpret_cast<uint64_t>(module)});
            }
        }
    }
    return modules;
}

bool IsWindowsServer()
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    info.wProductType = VER_NT_WORKSTATION;
    const DWORDLONG mask = ::VerSetConditionMask(0, VER_PRODUCT_TYPE, VER_EQUAL);
    return !::VerifyVersionInfoW(&info, VER_PRODUCT_TYPE, mask);
}

String GetOSVersionText()
{
    static const String text = FormatOSVersionText(TSystemOSVersion());
    return text;
}

String ExceptionStackText(std::exception_ptr error)
{
    const void* object = ThrownObject(error);
    if (!object)
        return {};
    // Newest first: an older entry with the same place belongs to an exception freed since.
    for (int i = 1; i <= ThrowRingSize; ++i) {
        const TThrowStack& entry = ThrowRing[(ThrowRingNext - i + ThrowRingSize) % ThrowRingSize];
        if (entry.Record && static_cast<const char*>(entry.Record) + sizeof(_Unwind_Exception) == object)
            return FormatCrashStack(entry.Stack);
    }
    return {};
}

String ExceptionClassName(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (...) {
        // Raised again only to ask its type: any type is answered by name.
        const std::type_info* type = abi::__cxa_current_exception_type();
        if (!type)
            return u"Exception";
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                         &std::free);
        return Utf8ToString(status == 0 && name ? name.get() : type->name());
    }
    return u"Exception";
}

String TSystemCrashEnvironment::IniPath() { return SettingsFilePath(); }

bool TSystemCrashEnvironment::ForceFolder(const String& folder) { return ForceDirectories(folder); }

String TSystemCrashEnvironment::TimeText() { return FormatDateTime(u"yyyy-mm-dd-hhnnss", Now()); }

const IShellPaths& TSystemCrashEnvironment::Paths() { return SystemShellPaths(); }

TCrashFacts TSystemCrashEnvironment::MachineFacts()
{
    TCrashFacts facts;
    facts.Version = GetProgramVersion();
    facts.Platform = GetPlatformName() + GetPortableSuffix();
    wchar_t module[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    facts.ModulePath = reinterpret_cast<const char16_t*>(module);
    ULARGE_INTEGER freeBytes{};
    if (::GetDiskFreeSpaceExW(nullptr, &freeBytes, nullptr, nullptr))
        facts.DiskFreeMB = static_cast<int64_t>(freeBytes.QuadPart >> 20);
    const TMemoryStatus memory = GetMemoryStatus();
    facts.PhysicalMB = static_cast<int64_t>(memory.PhysicalMB);
    facts.PageFileMB = static_cast<int64_t>(memory.PageFileMB);
    facts.MemoryLoad = memory.MemoryLoad;
    facts.DirectWrite = DirectWriteInUse && DirectWriteInUse();
    facts.DarkMode = DarkModeInUse && DarkModeInUse();
    facts.ProcessorName = GetProcessorName();
    facts.OSVersion = GetOSVersionText();
    facts.Modules = GetLoadedModules();
    return facts;
}

void TSystemCrashEnvironment::WriteReport(const String& path, const String& text)
{
    // UTF-8, not the ANSI code page: the message and the paths keep every character whatever the
    // system's code page (a Japanese message on an English system, a path outside code page 932).
    std::string bytes = StringToUtf8(text);
    BOOL ok = FALSE;
    DWORD written = 0;
    {
        const TKernelHandle file(::CreateFileW(WStr(path), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            throw EInOutError(u"Cannot create " + path);
        LARGE_INTEGER size{};
        if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart == 0)
            bytes.insert(0, "\xEF\xBB\xBF");
        ok = ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    if (!ok || written != bytes.size())
        throw EInOutError(u"Cannot write " + path);
}

void TSystemCrashEnvironment::CopySettings(const String& from, const String& to)
{
    if (!::CopyFileW(WStr(from), WStr(to), TRUE))
        throw EInOutError(u"Cannot copy " + from);
}

void TSystemCrashEnvironment::ShowStandardError(const String& message) { Application().ShowException(message); }

void TSystemCrashEnvironment::ShowReportError(const String& text)
{
    Application().MessageBox(text, u"Vesk", MB_OK | MB_ICONERROR);
}

void InstallCrashReporter(TCrashReporter* reporter)
{
    static std::once_flag capture;
    std::call_once(capture, [] { ::AddVectoredExceptionHandler(1, CaptureThrowStack); });
    // The filter that was there before (the runtime's) comes back when the reporter goes.
    static LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;
    if (reporter && !InstalledReporter) {
        previous = ::SetUnhandledExceptionFilter(ReportSystemError);
        PreviousTerminate = std::set_terminate(TerminateAfterFault);
    } else if (!reporter && InstalledReporter) {
        ::SetUnhandledExceptionFilter(previous);
        std::set_terminate(PreviousTerminate);
    }
    InstalledReporter = reporter;
}

void ReportException(TCrashReporter& reporter, std::exception_ptr error, const String& message)
{
    // A fault of the system thrown where it happened is reported as the system raised it.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ESystemError& fault) {
        reporter.Report(fault.Error());
        return;
    } catch (...) {
        // Any other error: reported below, with its class and stack.
    }
    TCrashError report;
    report.Message = message;
    report.ClassName = ExceptionClassName(error);
    report.StackText = ExceptionStackText(error);
    reporter.Report(report);
}
