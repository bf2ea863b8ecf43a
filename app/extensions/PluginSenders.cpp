// The recording wrappers of the plug-ins' send functions and the import-table patch.
#include "app/extensions/PluginSenders.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Lets a window find out whether a message reaching it from another thread was sent by a plug-in
// of this process. TrackPluginSends walks a loaded module's import table and puts wrappers in
// place of the user32 send functions. Each wrapper keeps a TSendRecord on its stack while the real
// call runs, and InProcessSendPending searches the entries those records add. The entries share
// one list under one mutex, and a module must be patched before its sends can appear there.
struct TPendingSend {
    DWORD Thread;
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

std::mutex& PendingLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold PendingLock for as long as they use the reference. Equal entries may stand side by
// side, since two sends can carry the same values.
std::vector<TPendingSend>& Pending()
{
    static std::vector<TPendingSend> pending;
    return pending;
}

// Recorded from before the send until it returns, when the window is another thread's.
class TSendRecord {
public:
    TSendRecord(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A send to the thread's own window runs the window procedure directly and needs no entry.
        if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
            return;
        FRecord = TPendingSend{::GetCurrentThreadId(), window, message, wParam, lParam};
        // The guard ends with the constructor. Held during the send, it would block the window's
        // thread in InProcessSendPending while the sender waits for that same thread.
        std::lock_guard guard(PendingLock());
        Pending().push_back(FRecord);
        FRecorded = true;
    }
    ~TSendRecord()
    {
        if (!FRecorded)
            return;
        std::lock_guard guard(PendingLock());
        auto& pending = Pending();
        // Looked up by value, because other threads' additions and removals shift positions in the
        // vector. Equal entries are interchangeable, so removing the first match still leaves one
        // entry for each send in progress.
        const auto found = std::find_if(pending.begin(), pending.end(), [this](const TPendingSend& p) {
            return p.Thread == FRecord.Thread && p.Window == FRecord.Window && p.Message == FRecord.Message &&
                   p.WParam == FRecord.WParam && p.LParam == FRecord.LParam;
        });
        if (found != pending.end())
            pending.erase(found);
    }
    TSendRecord(const TSendRecord&) = delete;
    TSendRecord& operator=(const TSendRecord&) = delete;

private:
    TPendingSend FRecord{};
    bool FRecorded = false;
};

LRESULT WINAPI SendMessageWRecorded(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TSendRecord record(window, message, wParam, lParam);
    // The result is computed before record is destroyed, so the entry covers the whole wait. This
    // call must reach the real function: a module whose own import led back here would recurse
    // without end.
    return ::SendMessageW(window, message, wParam, lParam);
}

LRESULT WINAPI SendMessageARecorded(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TSendRecord record(window, message, wParam, lParam);
    return ::SendMessageA(window, message, wParam, lParam);
}

LRESULT WINAPI SendMessageTimeoutWRecorded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                           UINT timeout, PDWORD_PTR result)
{
    TSendRecord record(window, message, wParam, lParam);
    // A timeout ends the entry as well, so a query made after that no longer matches this send.
    return ::SendMessageTimeoutW(window, message, wParam, lParam, flags, timeout, result);
}

LRESULT WINAPI SendMessageTimeoutARecorded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                           UINT timeout, PDWORD_PTR result)
{
    TSendRecord record(window, message, wParam, lParam);
    return ::SendMessageTimeoutA(window, message, wParam, lParam, flags, timeout, result);
}

// Null means the import is left alone. A wrapper must have the exact signature and calling
// convention of the function it replaces, as the plug-in calls it through the same slot.
void* WrapperOf(const char* name) noexcept
{
    if (std::strcmp(name, "SendMessageW") == 0)
        return reinterpret_cast<void*>(&SendMessageWRecorded);
    if (std::strcmp(name, "SendMessageA") == 0)
        return reinterpret_cast<void*>(&SendMessageARecorded);
    if (std::strcmp(name, "SendMessageTimeoutW") == 0)
        return reinterpret_cast<void*>(&SendMessageTimeoutWRecorded);
    if (std::strcmp(name, "SendMessageTimeoutA") == 0)
        return reinterpret_cast<void*>(&SendMessageTimeoutARecorded);
    return nullptr;
}

void SetImport(ULONG_PTR* slot, void* function) noexcept
{
    // Also receives the output of the second VirtualProtect call, which fails without a valid
    // pointer there. If the first call fails, the slot keeps the original function and its sends
    // go unrecorded.
    DWORD old = 0;
    if (!::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
        return;
    *slot = reinterpret_cast<ULONG_PTR>(function);
    ::VirtualProtect(slot, sizeof *slot, old, &old);
}

} // namespace

void TrackPluginSends(HMODULE module) noexcept
{
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    // The optional header of the other bitness has a different layout, so its data directory could
    // not be read through this structure.
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC)
        return;
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), "user32.dll") != 0)
            continue;
        // The names come from the lookup table; without one (bound in place) the import cannot be named.
        if (entry->OriginalFirstThunk == 0)
            continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        // The two tables run in parallel: names still holds what was imported, while slots holds
        // the addresses filled in by the loader. Both advance on every pass, also after a
        // continue.
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An ordinal import holds a number here, not an offset to a name.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (void* wrapper = WrapperOf(reinterpret_cast<const char*>(byName->Name)))
                SetImport(&slots->u1.Function, wrapper);
        }
    }
}

bool InProcessSendPending(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    std::lock_guard guard(PendingLock());
    const auto& pending = Pending();
    // The sending thread is not compared; window, message and both parameters must all match.
    return std::any_of(pending.begin(), pending.end(), [&](const TPendingSend& p) {
        return p.Window == window && p.Message == message && p.WParam == wParam && p.LParam == lParam;
    });
}
