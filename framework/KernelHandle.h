// RAII for kernel handles (events, files, folders): closed exactly once, whichever way the owner goes.
#pragma once

#include "framework/OwnedHandle.h"

#include <windows.h>

#include <utility>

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
// A listing from FindFirstFile (closed with FindClose, not CloseHandle); INVALID_HANDLE_VALUE is none.
using TFindHandle = TOwnedHandle<TFindHandleTraits>;
