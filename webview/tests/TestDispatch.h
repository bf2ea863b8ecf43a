// TestDispatch.h: a scriptable object for the host-object tests, built like the editor's script objects:
// no type information, one number per name, kind checks in Invoke (a method read as a property answers
// DISP_E_MEMBERNOTFOUND). Records each name lookup and the thread of each call.
#pragma once

#include "webview/WebView2Callback.h"

#include <string>
#include <vector>

// A caller first turns a name into a number with GetIDsOfNames, then hands that number to Invoke,
// whose switch checks the call flags before it does the member's work. Values leave through the
// result VARIANT and failures as HRESULTs, so one object can show a caller text, numbers, objects,
// null and several kinds of error. The public fields keep what the calls left behind for a test to
// read.
class TestDispatch : public webview::ComObject<IDispatch> {
public:
    // Numbers run from Name = 1 to Length = 9. Length can be looked up but has no case in Invoke,
    // so using it answers DISP_E_MEMBERNOTFOUND.
    enum : DISPID { Name = 1, Count, Add, Child, Fail, Find, Nothing, Echo, Length };
    std::wstring NameValue = L"start";
    std::vector<std::wstring> Lookups;
    DWORD CallThread = 0;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        // Rejected before anything is recorded, so Lookups holds single-name requests only, failed
        // and repeated ones included.
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        const std::wstring name = names[0];
        Lookups.push_back(name);
        ids[0] = DISPID_UNKNOWN;
        // A lookup failure with a code other than DISP_E_UNKNOWNNAME; by now the name is recorded
        // and the id is DISPID_UNKNOWN.
        if (name == L"Quit")
            return static_cast<HRESULT>(0xA00A01BD);
        static const std::pair<const wchar_t*, DISPID> table[] = {
            {L"Name", Name}, {L"Count", Count}, {L"Add", Add}, {L"Child", Child}, {L"Fail", Fail},
            {L"Find", Find}, {L"Nothing", Nothing}, {L"Echo", Echo}, {L"Length", Length}};
        for (const auto& [text, id] : table)
            if (name == text) {
                ids[0] = id;
                return S_OK;
            }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* p, VARIANT* result,
                                     EXCEPINFO* exception, UINT*) override
    {
        CallThread = ::GetCurrentThreadId();
        // When the get and method flags come combined, both booleans are true, so properties and
        // methods alike accept the call; DISPATCH_METHOD alone leaves get false.
        const bool get = flags == DISPATCH_PROPERTYGET || flags == (DISPATCH_PROPERTYGET | DISPATCH_METHOD);
        const bool method = (flags & DISPATCH_METHOD) != 0;
        // VariantInit sets VT_EMPTY without freeing old contents, so failing paths and a property
        // put leave an empty result.
        if (result)
            ::VariantInit(result);
        switch (id) {
        case Name:
            if (flags == DISPATCH_PROPERTYPUT) {
                if (p->cArgs != 1 || p->rgvarg[0].vt != VT_BSTR)
                    return DISP_E_TYPEMISMATCH;
                NameValue = p->rgvarg[0].bstrVal;
                return S_OK;
            }
            if (!get)
                return DISP_E_MEMBERNOTFOUND;
            result->vt = VT_BSTR;
            result->bstrVal = ::SysAllocString(NameValue.c_str());
            return S_OK;
        case Count:
            if (!get)
                return DISP_E_MEMBERNOTFOUND;
            result->vt = VT_I4;
            result->lVal = 7;
            return S_OK;
        case Child:
            if (!get)
                return DISP_E_MEMBERNOTFOUND;
            result->vt = VT_UNKNOWN; // objects come back as IUnknown, as the script objects return them
            // Each read makes a new object with its own NameValue and Lookups.
            result->punkVal = new TestDispatch;
            return S_OK;
        case Nothing:
            if (!get)
                return DISP_E_MEMBERNOTFOUND;
            result->vt = VT_NULL;
            return S_OK;
        case Add: {
            if (!method)
                return DISP_E_MEMBERNOTFOUND;
            if (p->cArgs != 2)
                return DISP_E_BADPARAMCOUNT;
            VARIANT a, b; // rgvarg holds the last argument first
            ::VariantInit(&a);
            ::VariantInit(&b);
            // For Add(2, 3), rgvarg[1] is 2 and rgvarg[0] is 3. The conversion also accepts a
            // string such as "2"; VT_I4 values own no memory, so a and b need no clearing.
            if (FAILED(::VariantChangeType(&a, &p->rgvarg[1], 0, VT_I4)) ||
                FAILED(::VariantChangeType(&b, &p->rgvarg[0], 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            if (result) {
                result->vt = VT_I4;
                result->lVal = a.lVal + b.lVal;
            }
            return S_OK;
        }
        case Echo: // the argument's type and value, as text
            if (!method)
                return DISP_E_MEMBERNOTFOUND;
            // With no result or another argument count, the call still succeeds and the result
            // stays empty.
            if (result && p->cArgs == 1) {
                VARIANT text;
                ::VariantInit(&text);
                // A VT_I4 of 5 gives "vt3:5" and the string x gives "vt8:x".
                std::wstring shown = L"vt" + std::to_wstring(p->rgvarg[0].vt) + L":";
                if (p->rgvarg[0].vt == VT_DISPATCH) {
                    // A script array: read its length through IDispatch, as the editor's objects do.
                    IDispatch* array = p->rgvarg[0].pdispVal;
                    LPOLESTR name = const_cast<LPOLESTR>(L"length");
                    DISPID lengthId = 0;
                    DISPPARAMS none{};
                    VARIANT length;
                    ::VariantInit(&length);
                    // If either call fails, the text stays "vt9:"; a TestDispatch passed here ends
                    // that way, since its exact name comparison does not find lowercase "length".
                    if (SUCCEEDED(array->GetIDsOfNames(IID_NULL, &name, 1, 0, &lengthId)) &&
                        SUCCEEDED(array->Invoke(lengthId, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &length, nullptr, nullptr)))
                        shown += L"length=" + std::to_wstring(length.lVal);
                } else if (SUCCEEDED(::VariantChangeType(&text, &p->rgvarg[0], 0, VT_BSTR))) {
                    shown += text.bstrVal;
                }
                ::VariantClear(&text);
                result->vt = VT_BSTR;
                result->bstrVal = ::SysAllocString(shown.c_str());
            }
            return S_OK;
        case Fail:
            return method ? DISP_E_TYPEMISMATCH : DISP_E_MEMBERNOTFOUND;
        case Find:
            if (!method)
                return DISP_E_MEMBERNOTFOUND;
            // DISP_E_EXCEPTION sends the caller to this structure for details; the caller must
            // free the description.
            if (exception) {
                exception->scode = static_cast<SCODE>(0xE0000001);
                exception->bstrDescription = ::SysAllocString(L"not found");
            }
            return DISP_E_EXCEPTION;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
};
