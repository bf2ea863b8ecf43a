// The calls this test program makes to a few functions of user32.dll, counted while an object lives
// (Windows build): their slots in the program's import table point at counting stand-ins that call
// the real function. Tests use it where the number of calls is the behaviour: under Wine each of
// these is a round trip to the window server.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

namespace user32_calls {

template <int Id, class Function> struct TCounted;
template <int Id, class R, class... A> struct TCounted<Id, R (*)(A...)> {
    static inline R (*Original)(A...) = nullptr;
    static inline int Calls = 0;
    static R Stand(A... a)
    {
        ++Calls;
        return Original(a...);
    }
};

struct TEntry {
    const char* Name;
    void* Stand;
    void** Original;
    int* Calls;
};

template <int Id, class Function> TEntry Entry(const char* name, Function)
{
    using C = TCounted<Id, Function>;
    return {name, reinterpret_cast<void*>(&C::Stand), reinterpret_cast<void**>(&C::Original), &C::Calls};
}

inline const std::vector<TEntry>& Entries()
{
    static const std::vector<TEntry> entries{
        Entry<0>("GetFocus", &::GetFocus),
        Entry<1>("GetActiveWindow", &::GetActiveWindow),
        Entry<2>("GetCapture", &::GetCapture),
        Entry<3>("GetGUIThreadInfo", &::GetGUIThreadInfo),
        Entry<4>("InvalidateRect", &::InvalidateRect),
        Entry<5>("InvalidateRgn", &::InvalidateRgn),
        Entry<6>("GetUpdateRect", &::GetUpdateRect),
        Entry<7>("GetUpdateRgn", &::GetUpdateRgn),
        Entry<8>("SetTimer", &::SetTimer),
        Entry<9>("KillTimer", &::KillTimer),
        Entry<10>("GetKeyState", &::GetKeyState),
        Entry<11>("GetKeyboardState", &::GetKeyboardState),
    };
    return entries;
}

} // namespace user32_calls

class TUser32Calls {
public:
    TUser32Calls() { Patch(true); }
    ~TUser32Calls() { Patch(false); }
    TUser32Calls(const TUser32Calls&) = delete;
    TUser32Calls& operator=(const TUser32Calls&) = delete;

    // Calls of one of the functions above since the start or the last Reset; -1 for another name.
    int Count(const char* name) const
    {
        for (const auto& e : user32_calls::Entries())
            if (std::strcmp(e.Name, name) == 0)
                return *e.Calls;
        return -1;
    }
    // The questions about the thread's input state: focus, activation, capture, caret.
    int ThreadInputQuestions() const
    {
        return Count("GetFocus") + Count("GetActiveWindow") + Count("GetCapture") + Count("GetGUIThreadInfo");
    }
    int Invalidations() const { return Count("InvalidateRect") + Count("InvalidateRgn"); }
    void Reset()
    {
        for (const auto& e : user32_calls::Entries())
            *e.Calls = 0;
    }
    // Whether every function was found in the import table (else its count stays 0).
    bool Complete() const { return FPatched == user32_calls::Entries().size(); }

private:
    size_t FPatched = 0;

    void Patch(bool install)
    {
        auto* base = reinterpret_cast<unsigned char*>(::GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (imports.VirtualAddress == 0)
            return;
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
            if (::lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), "user32.dll") != 0 || !d->OriginalFirstThunk)
                continue;
            const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const char* name = reinterpret_cast<const char*>(
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
                for (const auto& e : user32_calls::Entries()) {
                    if (std::strcmp(e.Name, name) != 0)
                        continue;
                    if (install) {
                        *e.Original = reinterpret_cast<void*>(slots->u1.Function);
                        *e.Calls = 0;
                        ++FPatched;
                    }
                    Write(&slots->u1.Function, install ? e.Stand : *e.Original);
                }
            }
        }
    }
    static void Write(ULONGLONG* slot, void* function)
    {
        DWORD old = 0;
        if (!::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
            return;
        *slot = reinterpret_cast<ULONGLONG>(function);
        ::VirtualProtect(slot, sizeof *slot, old, &old);
    }
};
