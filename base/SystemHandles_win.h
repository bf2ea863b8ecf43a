// Owners of the kernel's handles and blocks for the Windows implementations (*_win.cpp) and the Windows
// layers above: each is closed or freed exactly once, whichever way its owner goes. The only base header
// with <windows.h>; the portable headers never include it.
#pragma once

#include "base/OwnedHandle.h"

#include <windows.h>

#include <utility>

// Events, files, folders, processes, threads, pipes, jobs, mutexes, tokens, mappings.
class TKernelHandle {
public:
    TKernelHandle() noexcept = default;
    // Both null and INVALID_HANDLE_VALUE count as no handle.
    explicit TKernelHandle(HANDLE handle) noexcept : FHandle(handle) {}
    ~TKernelHandle() { Reset(); }
    TKernelHandle(TKernelHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, nullptr)) {}
    TKernelHandle& operator=(TKernelHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.FHandle, nullptr));
        return *this;
    }
    TKernelHandle(const TKernelHandle&) = delete;
    TKernelHandle& operator=(const TKernelHandle&) = delete;

    HANDLE Get() const noexcept { return FHandle; }
    bool Valid() const noexcept { return FHandle != nullptr && FHandle != INVALID_HANDLE_VALUE; }
    explicit operator bool() const noexcept { return Valid(); }
    void Reset(HANDLE handle = nullptr) noexcept
    {
        if (Valid())
            ::CloseHandle(FHandle);
        FHandle = handle;
    }
    // Closes now and says whether the system could: closing a file is where its last write can fail.
    // Holding nothing counts as closed.
    [[nodiscard]] bool Close() noexcept
    {
        const bool ok = !Valid() || ::CloseHandle(FHandle) != FALSE;
        FHandle = nullptr;
        return ok;
    }
    // Gives the handle away (to a child process's start, to an owner that closes it another way).
    HANDLE Release() noexcept { return std::exchange(FHandle, nullptr); }
    // Closes what is held and answers the slot for an out parameter (CreatePipe, DuplicateHandle).
    HANDLE* Put() noexcept
    {
        Reset();
        return &FHandle;
    }

private:
    HANDLE FHandle = nullptr;
};

struct TFindHandleTraits {
    using Handle = HANDLE;
    static bool Owns(HANDLE find) noexcept { return find != nullptr && find != INVALID_HANDLE_VALUE; }
    static void Free(HANDLE find) noexcept { ::FindClose(find); }
};
// A listing from FindFirstFile or FindFirstStream (closed with FindClose, not CloseHandle);
// INVALID_HANDLE_VALUE is none.
using TFindHandle = TOwnedHandle<TFindHandleTraits>;

struct TModuleTraits {
    using Handle = HMODULE;
    static void Free(HMODULE module) noexcept { ::FreeLibrary(module); }
};
// A library this program loaded (LoadLibrary); never one from GetModuleHandle.
using TModuleHandle = TOwnedHandle<TModuleTraits>;

template <class P> struct TLocalMemoryTraits {
    using Handle = P;
    static void Free(P block) noexcept { ::LocalFree(reinterpret_cast<HLOCAL>(block)); }
};
// A LocalAlloc block, or one the system returns that way (FormatMessage, CommandLineToArgvW, security
// descriptors).
template <class P> using TLocalMemory = TOwnedHandle<TLocalMemoryTraits<P>>;

struct TMappedViewTraits {
    using Handle = const void*;
    static void Free(const void* view) noexcept { ::UnmapViewOfFile(view); }
};
// A view of a file mapping (MapViewOfFile).
using TMappedView = TOwnedHandle<TMappedViewTraits>;
