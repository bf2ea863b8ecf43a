// TComRef: the program's one counted reference to a COM interface, released when the holder goes.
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
    ~TComRef() { Reset(); }
    // Takes over a reference the caller holds (a new object's first one, an out parameter's).
    static TComRef Attach(T* p) noexcept
    {
        TComRef result;
        result.FPtr = p;
        return result;
    }
    TComRef(const TComRef& other) noexcept : TComRef(other.FPtr) {}
    TComRef& operator=(const TComRef& other) noexcept
    {
        TComRef(other).Swap(*this);
        return *this;
    }
    TComRef(TComRef&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    TComRef& operator=(TComRef&& other) noexcept
    {
        TComRef(std::move(other)).Swap(*this);
        return *this;
    }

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
    void Swap(TComRef& other) noexcept { std::swap(FPtr, other.FPtr); }
    // The same object's interface U, empty when it has none.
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
