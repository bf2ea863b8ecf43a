// The drag source's COM objects: the text data object, its format enumerator and the drop source.
#include "framework/DragDropClasses.h"
#include "framework/SystemMemory.h"

#include <cstring>
#include <new>

namespace {

// Shared by TFormatEtcListObject and TDropSource, so LiveObjects reports both kinds together. A
// plain integer without locking, it expects these objects to be created and destroyed on one
// thread.
int32_t LiveCount = 0;

// A zero-filled movable block holding bytes, or null when memory ran out.
HGLOBAL BlockOf(const void* bytes, size_t size, size_t allocated)
{
    // The allocated size must be at least size. Bytes beyond the copied ones stay zero, which is
    // how GetData gets the terminator of its ANSI text.
    TGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, allocated));
    if (!block)
        return nullptr;
    // A movable block's handle is not an address; the block has to be locked before its memory can
    // be written.
    void* p = ::GlobalLock(block.Get());
    if (!p)
        return nullptr;
    std::memcpy(p, bytes, size);
    ::GlobalUnlock(block.Get());
    // Release gives the handle up to the caller, so the block outlives the wrapper.
    return block.Release();
}

} // namespace

FORMATETC TextFormatEtc(CLIPFORMAT format) noexcept
{
    // An index of -1 stands for the whole content, and the null device means the data is not made
    // for a particular printer or screen.
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

TFormatEtcListObject::TFormatEtcListObject() { ++LiveCount; }
TFormatEtcListObject::~TFormatEtcListObject() { --LiveCount; }
int32_t TFormatEtcListObject::LiveObjects() noexcept { return LiveCount; }

// -- TDropString

TDropString::TDropString(const String& text) : FText(text)
{
    // QueryGetData matches against this list and EnumFormatEtc hands it out. GetData treats every
    // accepted format other than CF_UNICODETEXT as ANSI text, so a further format added here needs
    // its own branch there.
    Formats().Add(TextFormatEtc(CF_TEXT));
    Formats().Add(TextFormatEtc(CF_UNICODETEXT));
}

HRESULT TDropString::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    *medium = STGMEDIUM{};
    // Past this check the format is one of the two registered in the constructor, and the medium
    // has already been reset, so a refusal leaves it empty.
    if (QueryGetData(format) != S_OK)
        return DV_E_FORMATETC;
    try {
        HGLOBAL block = nullptr;
        if (format->cfFormat == CF_UNICODETEXT) {
            // The terminator is counted in: "abc" takes (3 + 1) * 2 = 8 bytes.
            const size_t bytes = (FText.size() + 1) * sizeof(char16_t);
            block = BlockOf(FText.c_str(), bytes, bytes);
        } else {
            const auto* wide = reinterpret_cast<const wchar_t*>(FText.c_str());
            const int length = static_cast<int>(FText.size());
            // The first call only measures. Because the length is passed explicitly, the size
            // excludes a terminator: "abc" gives 3, and BlockOf is asked for 4 bytes. An empty
            // text gives 0 and ends up as a block with a single zero byte.
            const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
            std::string ansi(static_cast<size_t>(size), '\0');
            ::WideCharToMultiByte(CP_ACP, 0, wide, length, ansi.data(), size, nullptr, nullptr);
            block = BlockOf(ansi.data(), ansi.size(), ansi.size() + 1);
        }
        if (!block)
            return STG_E_MEDIUMFULL;
        medium->tymed = format->tymed;
        // The reset above left pUnkForRelease null, which makes the receiver the owner of the
        // block, to be freed with ReleaseStgMedium.
        medium->hGlobal = block;
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Exceptions must not cross a COM interface, so they are turned into result codes here.
        return STG_E_MEDIUMFULL;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Writing into a medium of the caller's is not offered: a known format gets E_NOTIMPL, an unknown
// or null one DV_E_FORMATETC.
HRESULT TDropString::GetDataHere(FORMATETC* format, STGMEDIUM* /*medium*/)
{
    try {
        if (!format || QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        return E_NOTIMPL;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT TDropString::QueryGetData(FORMATETC* format)
{
    if (!format)
        return DV_E_FORMATETC;
    for (int32_t i = 0; i < Formats().Count(); ++i) {
        const FORMATETC f = Formats().GetFormat(i);
        // The caller's tymed is a mask of the media it can take, so one common bit is enough. The
        // target device and the index are not compared.
        if (f.cfFormat == format->cfFormat && f.dwAspect == format->dwAspect && (f.tymed & format->tymed) != 0)
            return S_OK;
    }
    return DV_E_FORMATETC;
}

HRESULT TDropString::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out)
{
    if (!in || !out)
        return E_INVALIDARG;
    *out = *in;
    // The data does not depend on a device, so the canonical form is the same format with no
    // device, and the result code tells the caller that both render alike.
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT TDropString::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT TDropString::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    // Only formats to read are listed, in line with SetData, which accepts nothing.
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    try {
        *enumerator = new TEnumFormatEtc(Formats());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TDropString::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TDropString::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TDropString::EnumDAdvise(IEnumSTATDATA** enumerator)
{
    // The caller gets a null pointer with the refusal, not whatever its variable held before.
    if (enumerator)
        *enumerator = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

// -- TEnumFormatEtc

TEnumFormatEtc::TEnumFormatEtc(const TFormatEtcList& formats) { Formats().Assign(formats); }

// Copies from FIndex onwards and moves it along, so successive calls continue where the last one
// ended. With two formats, a first request for five copies two, reports 2 in fetched and returns
// S_FALSE.
HRESULT TEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched)
{
    if (!formats && count > 0)
        return E_POINTER;
    const auto total = static_cast<ULONG>(Formats().Count());
    ULONG copied = 0;
    while (copied < count && FIndex < total)
        formats[copied++] = Formats().GetFormat(static_cast<int32_t>(FIndex++));
    if (fetched)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT TEnumFormatEtc::Skip(ULONG count)
{
    const auto total = static_cast<ULONG>(Formats().Count());
    // Comparing with what is left avoids the overflow that FIndex + count could have, and relies
    // on FIndex never passing total. With two formats and FIndex 1, Skip(1) moves to 2 and returns
    // S_OK, while Skip(2) stops at 2 with S_FALSE.
    if (total - FIndex < count) {
        FIndex = total;
        return S_FALSE;
    }
    FIndex += count;
    return S_OK;
}

HRESULT TEnumFormatEtc::Reset()
{
    FIndex = 0;
    return S_OK;
}

HRESULT TEnumFormatEtc::Clone(IEnumFORMATETC** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    try {
        *enumerator = new TEnumFormatEtc(Formats());
        return S_OK;
    } catch (const std::bad_alloc&) {
        *enumerator = nullptr;
        return E_OUTOFMEMORY;
    }
}

// -- TDropSource

TDropSource::TDropSource() { ++LiveCount; }
TDropSource::~TDropSource() { --LiveCount; }

// Cancelling is tested first, so Escape or the right button ends the drag even while the left
// button is held or just released. Otherwise the drag lasts as long as the left button is down,
// and its release is the drop.
HRESULT TDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed || (keyState & MK_RBUTTON) != 0)
        return DRAGDROP_S_CANCEL;
    if ((keyState & MK_LBUTTON) != 0)
        return S_OK;
    return DRAGDROP_S_DROP;
}

// Leaves the drawing of the drag cursors to OLE for every effect.
HRESULT TDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }
