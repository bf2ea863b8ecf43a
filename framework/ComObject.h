// IUnknown for the COM objects of our own: QueryInterfaces over a list of interfaces, TComObject (counted,
// frees itself at the last Release) and TComUncounted (kept alive by its owner).
#pragma once

#include <unknwn.h>

#include <atomic>

// The identifier of interface I. Interfaces declared without one for __uuidof (the browser control's)
// specialise it.
template <class I> struct TInterfaceId {
    static const IID& Value() noexcept { return __uuidof(I); }
};

// QueryInterface of self answering IUnknown (through First) and each listed interface, which may include
// interfaces that a listed one derives from. A match takes a reference.
template <class First, class... Rest, class T> HRESULT QueryInterfaces(T* self, REFIID iid, void** object) noexcept
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == TInterfaceId<First>::Value())
        *object = static_cast<First*>(self);
    else
        ((!*object && iid == TInterfaceId<Rest>::Value() ? (*object = static_cast<Rest*>(self), true) : false), ...);
    if (!*object)
        return E_NOINTERFACE;
    static_cast<First*>(self)->AddRef();
    return S_OK;
}

// A COM object answering IUnknown and each of its interfaces. It starts with one reference, its maker's,
// and deletes itself at the last Release. A class that answers more (or less, by its state) overrides
// QueryInterface and keeps the count.
template <class First, class... Rest> class TComObject : public First, public Rest... {
public:
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return QueryInterfaces<First, Rest...>(this, iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --FReferences;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    TComObject() = default;
    virtual ~TComObject() = default;

private:
    std::atomic<ULONG> FReferences{1};
};

// A COM object whose owner keeps it alive as long as any caller may use it (a member, a component, an
// object on the stack of the call that hands it out): references are not counted and Release never
// frees it.
template <class First, class... Rest> class TComUncounted : public First, public Rest... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return QueryInterfaces<First, Rest...>(this, iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

protected:
    TComUncounted() = default;
    ~TComUncounted() = default;
};
