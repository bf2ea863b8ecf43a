// The COM objects of the editor's drag source: the text data object TDropString with its format list
// TFormatEtcList and format enumerator TEnumFormatEtc, and the drop source TDropSource.
#pragma once

#include "base/String.h"
#include "framework/ComObject.h"
#include "framework/ComRef.h"

#include <windows.h>

#include <ole2.h>

#include <vector>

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

// The format list that the data object and the enumerator share, and the count of them alive.
class TFormatEtcListObject {
public:
    TFormatEtcListObject();
    virtual ~TFormatEtcListObject();
    TFormatEtcListObject(const TFormatEtcListObject&) = delete;
    TFormatEtcListObject& operator=(const TFormatEtcListObject&) = delete;
    TFormatEtcList& Formats() noexcept { return FFormats; }
    // Objects of this unit alive in the process (the drag start's objects go when it ends).
    static int32_t LiveObjects() noexcept;

private:
    TFormatEtcList FFormats;
};

// The dragged text: CF_TEXT and CF_UNICODETEXT, in this order.
// Objects start with one reference, which the creator holds.
class TDropString final : public TFormatEtcListObject, public TComObject<IDataObject> {
public:
    explicit TDropString(const String& text);
    const String& Text() const noexcept { return FText; }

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
class TEnumFormatEtc final : public TFormatEtcListObject, public TComObject<IEnumFORMATETC> {
public:
    explicit TEnumFormatEtc(const TFormatEtcList& formats);

    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* formats, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** enumerator) override;

private:
    ULONG FIndex = 0;
};

// Escape or the right button cancels, releasing the left button drops.
class TDropSource final : public TComObject<IDropSource> {
public:
    TDropSource();
    ~TDropSource() override;

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;
};
