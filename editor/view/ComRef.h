// TComRef: one counted reference to a COM interface, released when the holder goes.
#pragma once

#include <unknwn.h>

#include <utility>

template <class T> class TComRef {
public:
    TComRef() noexcept = default;
    // Takes a reference of its own.
    explicit TComRef(T* p) noexcept : FPtr(p)
    {
        if (FPtr)
            FPtr->AddRef();
    }
    TComRef(const TComRef& other) noexcept : TComRef(other.FPtr) {}
    TComRef(TComRef&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    TComRef& operator=(TComRef other) noexcept
    {
        std::swap(FPtr, other.FPtr);
        return *this;
    }
    ~TComRef() { Reset(); }

    T* Get() const noexcept { return FPtr; }
    T* operator->() const noexcept { return FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }
    void Reset() noexcept
    {
        if (FPtr)
            std::exchange(FPtr, nullptr)->Release();
    }
    // Releases what is held and answers the slot for an out parameter (the callee's reference is adopted).
    T** Put() noexcept
    {
        Reset();
        return &FPtr;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }
    // Another interface of the same object, or an empty reference.
    template <class U> TComRef<U> As() const noexcept
    {
        TComRef<U> result;
        if (FPtr)
            FPtr->QueryInterface(__uuidof(U), result.PutVoid());
        return result;
    }

private:
    T* FPtr = nullptr;
};
