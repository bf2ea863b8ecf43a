// A small root object for runs in tests and benchmarks: named methods with handlers, no type
// information. It asks the run's host for the abort state as the object model does, so a stopped run
// ends at its next call.
#pragma once

#include "app/scripting/Script.h"
#include "framework/ComObject.h"

#include <oaidl.h>

#include <functional>
#include <vector>

class TestRootObject final : public TComObject<IDispatch> {
public:
    // args in script order; the handler gives the result (VT_EMPTY for none) or a failure code.
    using THandler = std::function<HRESULT(const std::vector<VARIANT*>& args, VARIANT& result)>;

    TActiveScript* Host = nullptr; // not owned

    // The handler runs on the UI thread, as the object model's members do, unless anyThread: then on
    // the script's own thread. A methodOnly member answers a property read with "not found" (which
    // makes it a method for the browser engine's proxies).
    void Add(const String& name, THandler handler, bool anyThread = false, bool methodOnly = false)
    {
        FNames.push_back(name);
        FHandlers.push_back(std::move(handler));
        FAnyThread.push_back(anyThread);
        FMethodOnly.push_back(methodOnly);
    }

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
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        for (size_t i = 0; i < FNames.size(); ++i)
            if (::CompareStringOrdinal(WStr(FNames[i]), -1, names[0], -1, TRUE) == CSTR_EQUAL) {
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override
    {
        if (Host && Host->IsAborted())
            return ScriptAbortCode;
        if (id < 1 || static_cast<size_t>(id) > FHandlers.size())
            return DISP_E_MEMBERNOTFOUND;
        if (FMethodOnly[static_cast<size_t>(id - 1)] && !(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        std::vector<VARIANT*> args;
        for (UINT i = params ? params->cArgs : 0; i > 0; --i)
            args.push_back(&params->rgvarg[i - 1]);
        VARIANT value;
        ::VariantInit(&value);
        const size_t index = static_cast<size_t>(id - 1);
        HRESULT hr = S_OK;
        if (Host && !FAnyThread[index])
            Host->Synchronize([&] { hr = FHandlers[index](args, value); });
        else
            hr = FHandlers[index](args, value);
        if (result)
            *result = value;
        else
            ::VariantClear(&value);
        return hr;
    }

private:
    std::vector<String> FNames;
    std::vector<THandler> FHandlers;
    std::vector<bool> FAnyThread;
    std::vector<bool> FMethodOnly;
};

// A variant's integer value (0 when it cannot be read as one).
inline int VariantInt(const VARIANT* v)
{
    VARIANT copy;
    ::VariantInit(&copy);
    if (FAILED(::VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_I4)))
        return 0;
    return copy.lVal;
}

inline String VariantText(const VARIANT* v)
{
    VARIANT copy;
    ::VariantInit(&copy);
    if (FAILED(::VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_BSTR)))
        return {};
    String text = FromWStr(copy.bstrVal);
    ::VariantClear(&copy);
    return text;
}
