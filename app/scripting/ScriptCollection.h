// TScriptCollection: what the documents and editors collections share: Count, Item (as VT_DISPATCH,
// empty out of range) and the enumeration (_NewEnum and IEnumVARIANT) over a list of objects that the
// collection brings up to date itself (Refresh).
#pragma once

#include "app/scripting/ScriptObject.h"

#include <vector>

template <class T> class TScriptCollection : public TScriptObjectOf<T>, public IEnumVARIANT {
public:
    using TScriptObjectOf<T>::TScriptObjectOf;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return TScriptObject::QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return TScriptObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return TScriptObject::Release(); }

    // IEnumVARIANT: one entry per Next.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override
    {
        if (fetched)
            *fetched = 0;
        if (count != 1 || !items)
            return E_NOTIMPL;
        if (FPosition < 0 || static_cast<size_t>(FPosition) >= FItems.size())
            return S_FALSE;
        ::VariantInit(items);
        items->vt = VT_DISPATCH;
        items->pdispVal = FItems[static_cast<size_t>(FPosition++)].Get();
        items->pdispVal->AddRef();
        if (fetched)
            *fetched = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        for (ULONG i = 0; i < count; ++i) {
            if (static_cast<size_t>(FPosition) >= FItems.size())
                return S_FALSE;
            ++FPosition;
        }
        return static_cast<size_t>(FPosition) >= FItems.size() ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        FPosition = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** clone) override
    {
        if (clone)
            *clone = nullptr;
        return E_NOTIMPL;
    }

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    IDispatch* Item(int index) const noexcept
    {
        return index >= 0 && static_cast<size_t>(index) < FItems.size() ? FItems[static_cast<size_t>(index)].Get()
                                                                         : nullptr;
    }

protected:
    void* PrivateInterface(REFIID riid) override
    {
        return riid == IID_IEnumVARIANT ? static_cast<IEnumVARIANT*>(this) : nullptr;
    }
    bool InvokeSpecial(DISPID id, WORD flags, VARIANT* result, HRESULT& code) override
    {
        if (id != DISPID_NEWENUM)
            return false;
        if ((flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) == 0) {
            code = DISP_E_MEMBERNOTFOUND;
            return true;
        }
        // After the run the list is no one's to read.
        if (!this->Run() || this->Run()->Ended()) {
            code = ScriptObjectExpectedCode;
            return true;
        }
        // The list as it stands now, on the UI thread that owns it.
        TActiveScript* host = this->Run()->Host();
        code = S_OK;
        auto body = [&] {
            try {
                Refresh();
            } catch (...) {
                code = DISP_E_EXCEPTION; // the engine raises it as the script's error
            }
        };
        if (host)
            SynchronizeWith(host, body);
        else
            body();
        FPosition = 0;
        if (result) {
            ::VariantClear(result);
            result->vt = VT_UNKNOWN;
            result->punkVal = static_cast<IEnumVARIANT*>(this);
            result->punkVal->AddRef();
        }
        return true;
    }
    virtual void Refresh() = 0;
    void CountMember(TMemberCall& call) { call.ReturnInt(Count()); }
    void ItemMember(TMemberCall& call) { call.ReturnDispatch(Item(call.Args.Int(0))); }

    std::vector<TComRef<IDispatch>> FItems;
    int FPosition = 0;
};
