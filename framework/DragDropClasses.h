// The COM objects of the editor's drag source: the text data object TDropString with its format list
// TFormatEtcList and format enumerator TEnumFormatEtc, and the drop source TDropSource; TComRef holds
// an interface reference.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <ole2.h>

#include <vector>

// One reference to a COM interface, released on scope exit.
template <class T> class TComRef {
public:
    TComRef() = default;
    // Takes a reference of its own.
    explicit TComRef(T* p) noexcept : FPtr(p) { if (FPtr) FPtr->AddRef(); }
    ~TComRef() { Reset(); }
    TComRef(const TComRef& other) noexcept : TComRef(other.FPtr) {}
    TComRef& operator=(const TComRef& other) noexcept
    {
        TComRef(other).Swap(*this);
        return *this;
    }
    // Adopts a reference the caller already holds.
    static TComRef Attach(T* p) noexcept
    {
        TComRef ref;
        ref.FPtr = p;
        return ref;
    }
    void Reset() noexcept
    {
        if (FPtr)
            FPtr->Release();
        FPtr = nullptr;
    }
    void Swap(TComRef& other) noexcept { std::swap(FPtr, other.FPtr); }
    T* Get() const noexcept { return FPtr; }
    T* operator->() const noexcept { return FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }

private:
    T* FPtr = nullptr;
};

// QueryInterface of an object that offers one interface besides IUnknown.
template <class I> HRESULT QueryOneInterface(I* self, REFIID iid, REFIID own, void** object) noexcept
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == own) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// FORMATETC records, each kept as a copy of its own.
class TFormatEtcList {
public:
    void Add(const FORMATETC& format) { FItems.push_back(format); }
    void Assign(const TFormatEtcList& other) { FItems = other.FItems; }
    void Clear() noexcept { FItems.clear(); }
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    FORMATETC GetFormat(int32_t index) const { return FItems[static_cast<size_t>(index)]; }

private:
    std::vector<FORMATETC> FItems;
};

// A HGLOBAL text format record: no target device, the content aspect, all of the data.
FORMATETC TextFormatEtc(CLIPFORMAT format) noexcept;

// The reference count and the format list that the data object and the enumerator share. Objects
// start with one reference, which the creator holds.
class TFormatEtcListObject {
public:
    TFormatEtcListObject();
    virtual ~TFormatEtcListObject();
    TFormatEtcListObject(const TFormatEtcListObject&) = delete;
    TFormatEtcListObject& operator=(const TFormatEtcListObject&) = delete;
    TFormatEtcList& Formats() noexcept { return FFormats; }
    // Objects of this unit alive in the process (the drag start's objects go when it ends).
    static int32_t LiveObjects() noexcept;

protected:
    ULONG AddRefObject() noexcept { return ++FRefCount; }
    ULONG ReleaseObject() noexcept;

private:
    ULONG FRefCount = 1;
    TFormatEtcList FFormats;
};

// The dragged text: CF_TEXT and CF_UNICODETEXT, in this order.
class TDropString final : public TFormatEtcListObject, public IDataObject {
public:
    explicit TDropString(const String& text);
    const String& Text() const noexcept { return FText; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefObject(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseObject(); }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** enumerator) override;

private:
    String FText;
};

// A copy of a format list and a current index.
class TEnumFormatEtc final : public TFormatEtcListObject, public IEnumFORMATETC {
public:
    explicit TEnumFormatEtc(const TFormatEtcList& formats);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefObject(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseObject(); }
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** enumerator) override;

private:
    ULONG FIndex = 0;
};

// Escape or the right button cancels, releasing the left button drops.
class TDropSource final : public IDropSource {
public:
    TDropSource();
    virtual ~TDropSource();
    TDropSource(const TDropSource&) = delete;
    TDropSource& operator=(const TDropSource&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefCount; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    ULONG FRefCount = 1;
};
