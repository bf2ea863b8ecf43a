// TOwnedHandle: one system handle freed by the call its traits name, for the handle kinds that need
// nothing beyond a freeing call (icons, menus, registry keys, modules, find handles, system memory).
#pragma once

#include <utility>

// Traits: `using Handle = ...;` and `static void Free(Handle) noexcept;`, optionally
// `static bool Owns(Handle) noexcept` when a value other than null also means "no handle".
template <class Traits> class TOwnedHandle {
public:
    using Handle = typename Traits::Handle;

    TOwnedHandle() noexcept = default;
    explicit TOwnedHandle(Handle handle) noexcept : FHandle(handle) {}
    ~TOwnedHandle() { Reset(); }
    TOwnedHandle(TOwnedHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, Handle{})) {}
    TOwnedHandle& operator=(TOwnedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.FHandle, Handle{}));
        return *this;
    }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;

    Handle Get() const noexcept { return FHandle; }
    bool Valid() const noexcept
    {
        if constexpr (requires(Handle h) { Traits::Owns(h); })
            return Traits::Owns(FHandle);
        else
            return FHandle != Handle{};
    }
    explicit operator bool() const noexcept { return Valid(); }
    void Reset(Handle handle = Handle{}) noexcept
    {
        if (Valid())
            Traits::Free(FHandle);
        FHandle = handle;
    }
    // Gives the handle away (to the system, or to an owner that frees it another way).
    Handle Release() noexcept { return std::exchange(FHandle, Handle{}); }
    // Frees what is held and answers the slot for an out parameter that returns a new handle.
    Handle* Put() noexcept
    {
        Reset();
        return &FHandle;
    }

private:
    Handle FHandle{};
};
