// StartChildProcess: the child's handles passed in a handle list of the extended start-up record.
#include "framework/ChildProcess.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The attribute list with its storage, deleted on every path.
class TAttributeList {
public:
    // The first call only reports the size needed; the second builds the list in FStorage. The
    // division rounds down, so one element is added: 48 bytes give 48 / 8 + 1 = 7 elements.
    TAttributeList()
    {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        FStorage.resize(size / sizeof(uint64_t) + 1);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(FStorage.data());
        // FList is set only on success, so a null Get() tells of the failure and the destructor
        // then deletes nothing.
        if (::InitializeProcThreadAttributeList(list, 1, 0, &size))
            FList = list;
    }
    ~TAttributeList()
    {
        if (FList)
            ::DeleteProcThreadAttributeList(FList);
    }
    TAttributeList(const TAttributeList&) = delete;
    TAttributeList& operator=(const TAttributeList&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST Get() const noexcept { return FList; }

private:
    std::vector<uint64_t> FStorage; // aligned for the pointers the list holds
    LPPROC_THREAD_ATTRIBUTE_LIST FList = nullptr;
};

} // namespace

bool StartChildProcess(const TChildProcessStart& start, PROCESS_INFORMATION& process)
{
    // Declared before the attribute list, which keeps a pointer to this array: the elements must
    // neither move nor go away until that list is deleted.
    std::vector<HANDLE> handles;
    for (HANDLE handle : {start.Input, start.Output, start.Error}) {
        // A handle listed twice would have its flags read again after the first pass made it
        // inheritable, and would then be left inheritable at the end.
        const bool listed = std::find(handles.begin(), handles.end(), handle) != handles.end();
        if (handle && handle != INVALID_HANDLE_VALUE && !listed)
            handles.push_back(handle);
    }

    // The list is the part that keeps out every other handle, whatever another thread makes
    // inheritable meanwhile; a listed handle must itself be inheritable.
    TAttributeList attributes;
    if (!attributes.Get())
        return false;
    if (!handles.empty() &&
        !::UpdateProcThreadAttribute(attributes.Get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                     handles.size() * sizeof(HANDLE), nullptr, nullptr))
        return false;
    std::vector<DWORD> flags(handles.size(), 0);
    for (size_t i = 0; i < handles.size(); ++i) {
        ::GetHandleInformation(handles[i], &flags[i]);
        ::SetHandleInformation(handles[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }

    STARTUPINFOEXW startup{};
    // The size of the whole extended record, as EXTENDED_STARTUPINFO_PRESENT requires.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = start.Show;
    // With no usable handle the child gets no redirected streams and inherits nothing.
    if (!handles.empty()) {
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = start.Input;
        startup.StartupInfo.hStdOutput = start.Output;
        startup.StartupInfo.hStdError = start.Error;
    }
    startup.lpAttributeList = attributes.Get();
    // CreateProcessW may write into the command line, so it gets a copy.
    std::wstring line(WStr(start.CommandLine));
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, !handles.empty(),
                                          start.CreationFlags | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                          start.Folder.empty() ? nullptr : WStr(start.Folder), &startup.StartupInfo,
                                          &process);
    // Kept because restoring the flags may overwrite the error the caller is to read.
    const DWORD error = ::GetLastError();
    for (size_t i = 0; i < handles.size(); ++i)
        ::SetHandleInformation(handles[i], HANDLE_FLAG_INHERIT, flags[i] & HANDLE_FLAG_INHERIT);
    ::SetLastError(error);
    return started != FALSE;
}
