// The editor's UI Automation provider and its caret range; uiautomationcore.dll bound at first use.
#include "editor/input/UIAutomation.h"

#include "editor/view/NotePadShared.h"

#include <oleauto.h>

namespace {

// Identifiers of the platform's UI Automation headers.
constexpr PATTERNID TextPatternId = 10014;
constexpr int FocusChangedEventId = 20005;
constexpr int TextSelectionChangedEventId = 20014;
constexpr int IsReadOnlyAttributeId = 40015;
constexpr int AppendRuntimeId = 3;

// The static keeps the first answer, a failed load included: when the library is missing, later
// calls get null at once and do not try again.
HMODULE UiaLibrary() noexcept
{
    // A system library: from the system folder only, never from the program's folder or the path.
    static const HMODULE library = ::LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return library;
}

// Answers null when either the library or the function is missing. Each wrapper below keeps the
// result in its own static, so the lookup by name runs once per function and the wrapper tests the
// pointer before calling through it.
template <class Proc> Proc UiaProc(const char* name) noexcept
{
    HMODULE library = UiaLibrary();
    // The cast goes through void* because compilers warn about a direct cast between unrelated
    // function pointer types. Proc has to match the real signature and calling convention, since
    // nothing checks it here.
    return library ? reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(library, name))) : nullptr;
}

// SysAllocString makes a copy that the variant then owns; whoever receives the variant frees it
// with VariantClear. When the allocation fails, out is left untouched, so the caller must have run
// VariantInit first and the value then stays VT_EMPTY.
void PutString(VARIANT* out, const wchar_t* text)
{
    if (BSTR value = ::SysAllocString(text)) {
        out->vt = VT_BSTR;
        out->bstrVal = value;
    }
}

void PutBool(VARIANT* out, bool value)
{
    // A VARIANT boolean is 16 bits wide with -1 for true, so a C++ bool must be translated and not
    // assigned directly.
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The record can still hold a handle after its window was destroyed, so a non-null handle alone is
// not enough and IsWindow is asked too.
bool CaretWindowAlive() noexcept { return UiaCaretRecord.Window && ::IsWindow(UiaCaretRecord.Window); }

} // namespace

LRESULT UiaReturnRawElementProvider(HWND wnd, WPARAM wParam, LPARAM lParam, IRawElementProviderSimple* provider)
{
    using Proc = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*);
    static const Proc proc = UiaProc<Proc>("UiaReturnRawElementProvider");
    // Zero is also what a window procedure returns for a WM_GETOBJECT it does not serve, so
    // without the library the editor simply shows no provider.
    return proc ? proc(wnd, wParam, lParam, provider) : 0;
}

HRESULT UiaHostProviderFromHwnd(HWND wnd, IRawElementProviderSimple** out)
{
    using Proc = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
    static const Proc proc = UiaProc<Proc>("UiaHostProviderFromHwnd");
    return proc ? proc(wnd, out) : E_NOTIMPL;
}

HRESULT UiaGetReservedNotSupportedValue(IUnknown** out)
{
    using Proc = HRESULT(WINAPI*)(IUnknown**);
    static const Proc proc = UiaProc<Proc>("UiaGetReservedNotSupportedValue");
    return proc ? proc(out) : E_NOTIMPL;
}

// A variable and not a function, so that it can be replaced while the program runs. The static in
// the lambda puts off loading the library until the first event is raised.
std::function<HRESULT(IRawElementProviderSimple* provider, int eventId)> UiaRaiseAutomationEvent =
    [](IRawElementProviderSimple* provider, int eventId) -> HRESULT {
    using Proc = HRESULT(WINAPI*)(IRawElementProviderSimple*, EVENTID);
    static const Proc proc = UiaProc<Proc>("UiaRaiseAutomationEvent");
    return proc ? proc(provider, eventId) : E_NOTIMPL;
};

TUiaProvider& GetUiaProvider()
{
    // Lives until the program ends: UI Automation may still hold references at exit.
    static auto* provider = new TUiaProvider;
    return *provider;
}

HRESULT TUiaProvider::get_ProviderOptions(ProviderOptions* out)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<ProviderOptions>(Options);
    return S_OK;
}

HRESULT TUiaProvider::GetPatternProvider(PATTERNID patternId, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A pattern other than Text gets S_OK with a null pointer, which is how a provider says that
    // it does not support the pattern; an error code would report a failed call instead.
    if (patternId == TextPatternId)
        return QueryInterface(__uuidof(ITextProvider), reinterpret_cast<void**>(out));
    return S_OK;
}

HRESULT TUiaProvider::GetPropertyValue(PROPERTYID propertyId, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    ::VariantInit(out);
    // Property ids without a case leave the variant VT_EMPTY from VariantInit. UI Automation takes
    // that as no answer from this provider and falls back to the host window's provider or to the
    // default value.
    switch (propertyId) {
    case 30003: // control type
        out->vt = VT_I4;
        out->lVal = 50004; // Edit
        break;
    case 30005: PutString(out, L"Text Editor"); break;
    case 30008: // has keyboard focus
    case 30009: // keyboard focusable
    case 30010: // enabled
    case 30016: // control element
    case 30017: // content element
        PutBool(out, true);
        break;
    case 30011: PutString(out, L"TNotePadEx"); break;
    case 30107: PutString(out, L"Vesk: Text Editor"); break;
    default: break;
    }
    return S_OK;
}

HRESULT TUiaProvider::get_HostRawElementProvider(IRawElementProviderSimple** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!CaretWindowAlive())
        return S_OK;
    try {
        return UiaHostProviderFromHwnd(UiaCaretRecord.Window, out);
    } catch (...) {
        // A call from UI Automation: nothing unwinds into it, and no host element is a valid answer.
        return S_OK;
    }
}

HRESULT TUiaProvider::Navigate(NavigateDirection, IRawElementProviderFragment** out)
{
    if (out)
        *out = nullptr;
    return S_OK;
}

// Gives the element an id of two integers. The leading AppendRuntimeId tells UI Automation to put
// the id of the host window in front, so the second number has to be distinct only within that
// window.
HRESULT TUiaProvider::GetRuntimeId(SAFEARRAY** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!CaretWindowAlive())
        return S_OK;
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, 2);
    if (!array)
        return E_OUTOFMEMORY;
    const LONG values[2] = {AppendRuntimeId, -1};
    for (LONG i = 0; i < 2; ++i) {
        // SafeArrayPutElement takes a non-const pointer, so the constant is copied into a local
        // first.
        LONG value = values[i];
        const HRESULT hr = ::SafeArrayPutElement(array, &i, &value);
        // The array belongs to this method until it is stored in out. On failure it is destroyed
        // here and out stays null; on success the caller destroys it.
        if (FAILED(hr)) {
            ::SafeArrayDestroy(array);
            return hr;
        }
    }
    *out = array;
    return S_OK;
}

HRESULT TUiaProvider::get_FragmentRoot(IRawElementProviderFragmentRoot** out)
{
    if (out)
        *out = nullptr;
    return S_OK;
}

HRESULT TUiaProvider::GetSelection(SAFEARRAY** out)
{
    // Cleared before any check, so that even a call that ends in an error or an empty answer lets
    // RaiseTextSelectionChanged raise its next event.
    SelectionRaised = false;
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!CaretWindowAlive() || !UiaCaretRecord.Valid)
        return S_OK;
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    if (!array)
        return E_OUTOFMEMORY;
    LONG index = 0;
    // For VT_UNKNOWN the interface pointer itself is passed, not its address as for the numbers in
    // the other arrays. The array adds a reference and releases it when destroyed; TextRange does
    // not count them, so it can be a plain member.
    const HRESULT hr = ::SafeArrayPutElement(array, &index, static_cast<IUnknown*>(&TextRange));
    if (FAILED(hr)) {
        ::SafeArrayDestroy(array);
        return hr;
    }
    *out = array;
    return S_OK;
}

HRESULT TUiaProvider::RangeFromChild(IRawElementProviderSimple*, ITextRangeProvider** out)
{
    // COM callers expect an out pointer to be null after a failure, so it is cleared even though
    // the method is not implemented. The other stubs that hand out an object do the same.
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TUiaProvider::RangeFromPoint(TUiaPoint, ITextRangeProvider** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TUiaProvider::get_DocumentRange(ITextRangeProvider** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

void TUiaProvider::RaiseFocusChanged()
{
    // Raising the event can lead to calls back into the editor; a focus change reported from
    // within the call is dropped here and does not recurse.
    if (RaisingFocus)
        return;
    RaisingFocus = true;
    if (UiaRaiseAutomationEvent)
        UiaRaiseAutomationEvent(static_cast<IRawElementProviderSimple*>(this), FocusChangedEventId);
    RaisingFocus = false;
    // After a focus change the next caret move is reported even if no client has asked for the
    // selection since the last event.
    SelectionRaised = false;
}

// Merges events: if the caret moves 100 times and no client calls GetSelection in between, only
// the first move raises one. GetSelection or a focus change opens the way for the next.
void TUiaProvider::RaiseTextSelectionChanged()
{
    if (SelectionRaised)
        return;
    // Set before the event is raised, because a client may call GetSelection during the call. Set
    // afterwards, the flag would overwrite that reset and hold back the following events.
    SelectionRaised = true;
    if (UiaRaiseAutomationEvent)
        UiaRaiseAutomationEvent(static_cast<IRawElementProviderSimple*>(this), TextSelectionChangedEventId);
}

HRESULT TUiaTextRange::Clone(ITextRangeProvider** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TUiaTextRange::Compare(ITextRangeProvider*, BOOL*) { return E_NOTIMPL; }

HRESULT TUiaTextRange::CompareEndpoints(int, ITextRangeProvider*, int, int* out)
{
    // The range is empty: every endpoint equals every other.
    if (out)
        *out = 0;
    return S_OK;
}

HRESULT TUiaTextRange::ExpandToEnclosingUnit(int) { return E_NOTIMPL; }

HRESULT TUiaTextRange::FindAttribute(int, VARIANT, BOOL, ITextRangeProvider** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TUiaTextRange::FindText(BSTR, BOOL, BOOL, ITextRangeProvider** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TUiaTextRange::GetAttributeValue(int attributeId, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    ::VariantInit(out);
    // The only attribute with a real answer: the text is reported as editable. Others get the
    // reserved not-supported object, or VT_EMPTY if that cannot be had.
    if (attributeId == IsReadOnlyAttributeId) {
        PutBool(out, false);
        return S_OK;
    }
    IUnknown* notSupported = nullptr;
    if (SUCCEEDED(UiaGetReservedNotSupportedValue(&notSupported)) && notSupported) {
        out->vt = VT_UNKNOWN;
        // The reference received goes over to the variant, whose VariantClear releases it, so
        // there is no Release here.
        out->punkVal = notSupported;
    }
    return S_OK;
}

HRESULT TUiaTextRange::GetBoundingRectangles(SAFEARRAY** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        POINT p{UiaCaretRecord.X, UiaCaretRecord.Y};
        ::ClientToScreen(UiaCaretRecord.Window, &p);
        SAFEARRAY* array = ::SafeArrayCreateVector(VT_R8, 0, 4);
        if (!array)
            return E_OUTOFMEMORY;
        // One rectangle as left, top, width, height in screen coordinates. It has no width and
        // stands at the middle of the caret: a caret 2 wide and 16 high at screen (100, 200) gives
        // 101, 200, 0, 16. Dividing by 2.0 keeps the half pixel, so a width of 1 gives 100.5.
        const double values[4] = {p.x + UiaCaretRecord.Width / 2.0, static_cast<double>(p.y), 0.0,
                                  static_cast<double>(UiaCaretRecord.Height)};
        for (LONG i = 0; i < 4; ++i) {
            double value = values[i];
            const HRESULT hr = ::SafeArrayPutElement(array, &i, &value);
            if (FAILED(hr)) {
                ::SafeArrayDestroy(array);
                return hr;
            }
        }
        *out = array;
    } catch (...) {
        // A call from UI Automation: nothing unwinds into it, and no rectangles is a valid answer.
        return S_OK;
    }
    return S_OK;
}

HRESULT TUiaTextRange::GetEnclosingElement(IRawElementProviderSimple** out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TUiaTextRange::GetText(int, BSTR* out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TUiaTextRange::Move(int, int, int*) { return E_NOTIMPL; }

HRESULT TUiaTextRange::MoveEndpointByUnit(int, int, int, int*) { return E_NOTIMPL; }

HRESULT TUiaTextRange::MoveEndpointByRange(int, ITextRangeProvider*, int) { return E_NOTIMPL; }
