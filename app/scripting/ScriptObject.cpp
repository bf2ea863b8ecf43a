// The dispatch frame of the script objects, the run state they share and the two helpers.
#include "ScriptObject.h"

#include "app/scripting/Script.h"
#include "app/window/ChildForm.h"
#include "framework/Form.h"

#include <algorithm>

#include <oleauto.h>

// Carries a script engine's IDispatch calls to the members of a script object and turns results
// and failures back into VARIANTs and HRESULTs. GetIDsOfNames maps a name to its program-wide
// number; Invoke looks that number up in the object's table, checks the kind of call and the
// argument count, and runs the handler through CallGuarded, by way of the host's Synchronize
// unless the member may run on any thread. Handlers read arguments through TDispatchArgs and
// answer through TMemberCall. The objects of a run share one TScriptRun, whose End cuts them off
// from host and window.
std::function<void(TScriptObjectKind kind, int32_t number)> ScriptMemberCalled;

EObjectExpected::EObjectExpected() : Exception(u"オブジェクトを指定してください。") {}

TScriptRun::TScriptRun(TActiveScript* host, TChildForm* window) : TComponent(nullptr), FHost(host), FWindow(window)
{
    // Registers for the window's destruction notice, which lets Notification clear FWindow before
    // the pointer dangles.
    if (FWindow)
        FWindow->FreeNotification(this);
}

TScriptRun::~TScriptRun()
{
    if (FWindow)
        FWindow->RemoveFreeNotification(this);
}

void TScriptRun::End() noexcept
{
    // Set before the pointers are dropped: Invoke tests Ended before it runs a member, so an
    // object a script still holds answers object-expected.
    FEnded = true;
    FHost = nullptr;
    // The documents the script closed go now that nothing of the run uses them.
    for (TComponent* form : std::exchange(FClosedForms, {})) {
        // The exchange has already emptied FClosedForms, so a Notification arriving during this
        // loop cannot change the vector being walked.
        form->RemoveFreeNotification(this);
        if (auto* closed = dynamic_cast<TForm*>(form))
            closed->Release();
    }
    // Objects a script keeps may be released later, on any thread: none of them reaches the window.
    if (FWindow)
        FWindow->RemoveFreeNotification(this);
    FWindow = nullptr;
}

void TScriptRun::Notification(TComponent* component)
{
    if (component == FWindow)
        FWindow = nullptr;
    // A form destroyed before the run ends has to leave the list, or End would release a dead
    // pointer.
    std::erase(FClosedForms, component);
}

void TScriptRun::DocumentClosed(TComponent* form)
{
    // Null and repeated forms are ignored, so End releases a form once.
    if (!form || IsClosed(form))
        return;
    FClosedForms.push_back(form);
    form->FreeNotification(this);
}

bool TScriptRun::IsClosed(const TComponent* form) const
{
    return std::find(FClosedForms.begin(), FClosedForms.end(), form) != FClosedForms.end();
}

namespace {

bool MatchesVBScript(const String& language)
{
    // An ordinal comparison that ignores case, independent of the user's locale.
    return ::CompareStringOrdinal(WStr(language), -1, L"VBScript", -1, TRUE) == CSTR_EQUAL;
}

} // namespace

// Arguments -------------------------------------------------------------------------------------------

namespace {

// A converted copy of an argument; failures raise as the frame maps them.
struct TConverted {
    VARIANT Value;
    TConverted(const VARIANT& source, VARTYPE type)
    {
        ::VariantInit(&Value);
        const HRESULT hr = ::VariantChangeType(&Value, const_cast<VARIANT*>(&source), 0, type);
        // Overflow is told apart from the other failures because CallGuarded answers it with its
        // own code.
        if (hr == DISP_E_OVERFLOW)
            throw EVariantOverflowError(u"overflow");
        if (FAILED(hr))
            throw EVariantTypeCastError(u"type mismatch");
    }
    ~TConverted() { ::VariantClear(&Value); }
    // Value may own a string or an object reference, which a copied TConverted would free a second
    // time.
    TConverted(const TConverted&) = delete;
    TConverted& operator=(const TConverted&) = delete;
};

} // namespace

const VARIANT& TDispatchArgs::At(int index) const
{
    // Also catches a handler that reads an optional argument the script left out.
    if (index < 0 || index >= Count())
        throw EScriptResult(DISP_E_BADPARAMCOUNT);
    // With three arguments, index 0 reads rgvarg[2] and index 2 reads rgvarg[0].
    const VARIANT& v = FParams->rgvarg[FParams->cArgs - 1 - static_cast<UINT>(index)];
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal)
        return *v.pvarVal;
    return v;
}

String TDispatchArgs::Str(int index) const
{
    const VARIANT& v = At(index);
    // Null counts as empty text here; the conversion below would refuse it as a type mismatch.
    if (v.vt == VT_NULL)
        return {};
    // Handled apart because VariantChangeType with flags 0 writes a Boolean as -1 or 0.
    if (v.vt == VT_BOOL)
        return v.boolVal != VARIANT_FALSE ? u"True" : u"False";
    TConverted c(v, VT_BSTR);
    // A null BSTR is by convention an empty string.
    return c.Value.bstrVal ? FromWStr(c.Value.bstrVal) : String();
}

int32_t TDispatchArgs::Int(int index) const
{
    // The conversion rounds a fraction instead of cutting it, and a value outside 32 bits raises
    // the overflow error.
    TConverted c(At(index), VT_I4);
    return c.Value.lVal;
}

int32_t TDispatchArgs::Int64Cut(int index) const
{
    TConverted c(At(index), VT_I8);
    // 4294967295 comes out as -1 here, where Int would raise an overflow. The unsigned casts do
    // the cutting.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(c.Value.llVal)));
}

bool TDispatchArgs::Bool(int index) const
{
    TConverted c(At(index), VT_BOOL);
    return c.Value.boolVal != VARIANT_FALSE;
}

// Results ---------------------------------------------------------------------------------------------

VARIANT* TMemberCall::Reset()
{
    // Frees what the VARIANT held and leaves it VT_EMPTY for the Return methods to fill. A null
    // FResult means the caller wants no result, and they then do nothing.
    if (FResult)
        ::VariantClear(FResult);
    return FResult;
}

void TMemberCall::ReturnInt(int32_t value)
{
    if (VARIANT* r = Reset()) {
        r->vt = VT_I4;
        r->lVal = value;
    }
}

void TMemberCall::ReturnBool(bool value)
{
    if (VARIANT* r = Reset()) {
        r->vt = VT_BOOL;
        r->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
}

void TMemberCall::ReturnString(const String& value)
{
    if (VARIANT* r = Reset()) {
        r->vt = VT_BSTR;
        // The length is passed explicitly, so null characters inside the text survive. The caller
        // of Invoke owns the string.
        r->bstrVal = ::SysAllocStringLen(WStr(value), static_cast<UINT>(value.size()));
    }
}

void TMemberCall::ReturnNull()
{
    if (VARIANT* r = Reset())
        r->vt = VT_NULL;
}

void TMemberCall::ReturnObject(IDispatch* object)
{
    if (ObjectsAsDispatch) {
        ReturnDispatch(object);
        return;
    }
    if (VARIANT* r = Reset()) {
        r->vt = VT_UNKNOWN;
        r->punkVal = object;
        // The VARIANT holds a reference of its own, which the caller gives back by clearing it.
        if (object)
            object->AddRef();
    }
}

void TMemberCall::ReturnDispatch(IDispatch* object)
{
    if (VARIANT* r = Reset()) {
        r->vt = VT_DISPATCH;
        r->pdispVal = object;
        if (object)
            object->AddRef();
    }
}

void TMemberCall::ReturnVariant(const VARIANT& value)
{
    // VariantCopyInd follows a by-reference value, so the result does not point into storage that
    // may be gone after the call.
    if (VARIANT* r = Reset())
        ::VariantCopyInd(r, const_cast<VARIANT*>(&value));
}

// The frame -------------------------------------------------------------------------------------------

TScriptObject::TScriptObject(TScriptObjectKind kind, std::shared_ptr<TScriptRun> run)
    : FKind(kind), FRun(std::move(run))
{
}

TScriptObject::~TScriptObject() = default;

HRESULT STDMETHODCALLTYPE TScriptObject::QueryInterface(REFIID riid, void** object)
{
    const HRESULT result = TComObject::QueryInterface(riid, object);
    if (result != E_NOINTERFACE)
        return result;
    // PrivateInterface hands out a bare pointer without counting it; the AddRef below supplies the
    // reference the caller will release.
    if (!(*object = PrivateInterface(riid)))
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TScriptObject::GetTypeInfoCount(UINT* count)
{
    // Zero says there is no type information, so callers have to bind by name through
    // GetIDsOfNames.
    if (count)
        *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TScriptObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

const TMemberInfo* TScriptObject::Member(int32_t number) const
{
    // Rows carry no number of their own; each name is resolved for this object's kind and compared
    // with the one asked for.
    for (const TMemberInfo* info : MemberInfos())
        if (ScriptMemberNumber(FKind, info->Name) == number)
            return info;
    return nullptr;
}

HRESULT STDMETHODCALLTYPE TScriptObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    // One name per call is supported. Further names would be named arguments, which no member
    // takes, so two or more are answered as unknown.
    HRESULT result = count >= 2 ? DISP_E_UNKNOWNNAME : count == 1 ? S_OK : E_INVALIDARG;
    if (!ids)
        return E_POINTER;
    // Every slot is filled before a failure can return, so the caller never reads a leftover id.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (count != 1 || !names || !names[0])
        return count == 1 ? DISP_E_UNKNOWNNAME : result;
    const String name = FromWStr(names[0]);
    const int32_t number = ScriptMemberNumber(FKind, name);
    // The numbering table may list a name for this kind that the object's own table does not have;
    // both must know it.
    if (number == 0 || !Member(number))
        return DISP_E_UNKNOWNNAME;
    // Any code but S_OK from the hook replaces the answer, and the id stays DISPID_UNKNOWN.
    if (const HRESULT hook = NameFound(number); hook != S_OK)
        return hook;
    ids[0] = number;
    return result;
}

HRESULT STDMETHODCALLTYPE TScriptObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                                VARIANT* result, EXCEPINFO* exception, UINT*)
{
    TActiveScript* host = FRun ? FRun->Host() : nullptr;
    // Tested before anything else, so a stopped macro gets the abort code from whatever member it
    // calls next.
    if (host && host->IsAborted())
        return ScriptAbortCode;
    // Comes before the table search because these ids, such as DISPID_NEWENUM, have no row there.
    if (HRESULT special = S_OK; InvokeSpecial(id, flags, result, special))
        return special;
    const std::span<const TMemberInfo* const> infos = MemberInfos();
    size_t index = infos.size();
    for (size_t i = 0; i < infos.size(); ++i)
        if (ScriptMemberNumber(FKind, infos[i]->Name) == id) {
            index = i;
            break;
        }
    if (index == infos.size())
        return DISP_E_MEMBERNOTFOUND;
    const TMemberInfo& info = *infos[index];

    bool put = false;
    switch (info.Kind) {
    case TMemberKind::Method:
        if ((flags & DISPATCH_METHOD) == 0)
            return DISP_E_MEMBERNOTFOUND;
        break;
    case TMemberKind::Get:
        // Engines that cannot tell a read from a call without arguments send both flags, so the
        // pair counts as a read.
        if (flags != DISPATCH_PROPERTYGET && flags != (DISPATCH_METHOD | DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        break;
    case TMemberKind::GetPut:
        // PROPERTYPUTREF is accepted together with PROPERTYPUT but not alone.
        if (flags == DISPATCH_PROPERTYPUT || flags == (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
            put = true;
        else if (flags != DISPATCH_PROPERTYGET && flags != (DISPATCH_METHOD | DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        break;
    }
    const int count = params ? static_cast<int>(params->cArgs) : 0;
    // A write needs exactly PutArgs arguments, the new value included; a read or a call may have
    // MinArgs to MaxArgs.
    if (put ? count != info.PutArgs : (count < info.MinArgs || count > info.MaxArgs))
        return DISP_E_BADPARAMCOUNT;
    // Past this point FRun is not null, which CallGuarded and the handlers rely on.
    if (!FRun || FRun->Ended())
        return ScriptObjectExpectedCode;

    // The lambda below holds call and hr by reference, so both must stay alive until Synchronize
    // has run it.
    TMemberCall call(params, put, result, exception);
    call.ObjectsAsDispatch = host && MatchesVBScript(host->ScriptLanguage);
    HRESULT hr = S_OK;
    // In an asynchronous run the member runs on the UI thread, which owns every window and the
    // program's state; the host hands it over (Sleep alone stays on the script's thread).
    if (host && !info.AnyThread)
        host->Synchronize([&] {
            // A call served late, after its run was stopped or given up, acts on nothing.
            hr = FRun->Ended() || host->IsAborted() ? ScriptAbortCode : CallGuarded(index, call);
        });
    else
        hr = CallGuarded(index, call);
    return hr;
}

HRESULT TScriptObject::CallGuarded(size_t index, TMemberCall& call) noexcept
{
    try {
        if (ScriptMemberCalled)
            ScriptMemberCalled(FKind, ScriptMemberNumber(FKind, MemberInfos()[index]->Name));
        // Asked right before the handler on the same thread, so handlers may use their target
        // without testing it again.
        if (TargetGone())
            throw EObjectExpected();
        CallMember(index, call);
        return S_OK;
    } catch (const EScriptResult& e) {
        return e.Code;
    } catch (const EScriptFindFailure& e) {
        if (EXCEPINFO* info = call.Exception) {
            // The engine reads code and description from EXCEPINFO when it gets DISP_E_EXCEPTION,
            // and frees the description.
            info->scode = ScriptFindFailureCode;
            info->bstrDescription = ::SysAllocString(WStr(e.Message()));
        }
        return DISP_E_EXCEPTION;
    } catch (const EVariantTypeCastError&) {
        return DISP_E_TYPEMISMATCH;
    } catch (const EVariantOverflowError&) {
        return DISP_E_OVERFLOW;
    } catch (const EObjectExpected&) {
        return ScriptObjectExpectedCode;
    } catch (const EOSError&) {
        return ScriptObjectExpectedCode;
    } catch (...) {
        // No exception reaches the engine.
        return DISP_E_EXCEPTION;
    }
}

namespace {

// Calls a member of an automation object with arguments in script order.
void CallByName(IDispatch* object, const wchar_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
        throw Exception(u"dictionary member missing");
    // DISPPARAMS wants the last argument first. The elements are shallow copies, so ownership of
    // strings and objects stays with the caller.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (FAILED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr)))
        throw Exception(u"dictionary call failed");
}

} // namespace

void DictionaryMember(TMemberCall& call, IDispatch* dictionary)
{
    if (!dictionary)
        throw Exception(u"no dictionary");
    if (call.Put) {
        VARIANT key, value;
        ::VariantInit(&key);
        ::VariantInit(&value);
        ::VariantCopyInd(&key, const_cast<VARIANT*>(&call.Args.At(0)));
        ::VariantCopyInd(&value, const_cast<VARIANT*>(&call.Args.At(1)));
        // Frees both copies on every way out, including a throw from CallByName.
        struct Clear {
            VARIANT& A;
            VARIANT& B;
            ~Clear()
            {
                ::VariantClear(&A);
                ::VariantClear(&B);
            }
        } clear{key, value};
        VARIANT exists;
        ::VariantInit(&exists);
        // Exists, Remove and Add run in this order because Add on a key that is already there
        // fails in a script dictionary.
        CallByName(dictionary, L"Exists", DISPATCH_METHOD, {key}, &exists);
        const bool found = exists.vt == VT_BOOL && exists.boolVal != VARIANT_FALSE;
        ::VariantClear(&exists);
        if (found)
            CallByName(dictionary, L"Remove", DISPATCH_METHOD, {key}, nullptr);
        CallByName(dictionary, L"Add", DISPATCH_METHOD, {key, value}, nullptr);
        return;
    }
    if (call.Args.Count() == 0) {
        // Without a key the dictionary itself is the result.
        call.ReturnObject(dictionary);
        return;
    }
    VARIANT key;
    ::VariantInit(&key);
    ::VariantCopyInd(&key, const_cast<VARIANT*>(&call.Args.At(0)));
    VARIANT item;
    ::VariantInit(&item);
    try {
        CallByName(dictionary, L"Item", DISPATCH_PROPERTYGET, {key}, &item);
    } catch (...) {
        ::VariantClear(&key);
        // The key copy is released on this path too before the failure goes on to CallGuarded.
        throw;
    }
    ::VariantClear(&key);
    call.ReturnVariant(item);
    ::VariantClear(&item);
}

void SynchronizeWith(TActiveScript* host, const std::function<void()>& call)
{
    if (host)
        host->Synchronize(call);
    else
        call();
}

// Helpers ---------------------------------------------------------------------------------------------

DWORD WaitWithMessages(DWORD count, const HANDLE* handles, DWORD timeout)
{
    bool quit = false;
    WPARAM exitCode = 0;
    DWORD result = 0;
    for (;;) {
        MSG msg;
        // The queue is emptied before waiting because MsgWaitForMultipleObjects wakes for new
        // input, not for messages an earlier look has already seen.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                exitCode = msg.wParam;
                break;
            }
            if (msg.message == WM_MOUSEMOVE)
                continue;
            ::DispatchMessageW(&msg);
        }
        result = ::MsgWaitForMultipleObjects(count, handles, FALSE, timeout, QS_ALLINPUT);
        // This value means that a message arrived and not that a handle was signalled; with 2
        // handles it is WAIT_OBJECT_0 + 2. Anything else ends the wait.
        if (result != WAIT_OBJECT_0 + count)
            break;
    }
    // Posted again for the thread's outer message loop, which would otherwise miss the request to
    // end.
    if (quit)
        ::PostQuitMessage(static_cast<int>(exitCode));
    return result;
}

TComRef<IDispatch> DispatchOf(const VARIANT& value)
{
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    TComRef<IDispatch> dispatch;
    // VT_UNKNOWN is accepted because ReturnObject hands objects out that way. A value that holds
    // no object gives an empty reference.
    if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal)
        v->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put()));
    return dispatch;
}

void GetDispatchProperty(IDispatch* object, const String& name, VARIANT& result)
{
    ::VariantClear(&result);
    if (!object)
        throw EVariantTypeCastError(u"no object");
    // Holds a reference over both calls, since script code behind the property could drop the last
    // other one.
    TComRef<IDispatch> hold(object);
    String copy = name;
    LPOLESTR names[] = {const_cast<LPOLESTR>(WStr(copy))};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
        throw EVariantTypeCastError(u"no such property");
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (FAILED(object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)))
        throw EVariantTypeCastError(u"property not readable");
}
