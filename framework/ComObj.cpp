// COM helpers: VARIANT ownership and IDispatch::Invoke by name.
#include "ComObj.h"
#include "SystemMemory.h"

#include <oleauto.h>

#include <string>
#include <vector>

namespace {

// Appends the code as eight hex digits, so E_OUTOFMEMORY ends the message with "(0x8007000E)"; the
// exception also carries the code itself.
[[noreturn]] void Fail(const String& what, HRESULT code)
{
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08lX", static_cast<unsigned long>(code));
    throw EOleException(what + u" (0x" + Utf8ToString(hex) + u")", code);
}

// Only failure codes throw; other success codes such as S_FALSE pass.
void Check(HRESULT code, const String& what)
{
    if (FAILED(code))
        Fail(what, code);
}

} // namespace

TOleVariant::TOleVariant(int32_t value) noexcept
{
    ::VariantInit(&FValue);
    FValue.vt = VT_I4;
    FValue.lVal = value;
}

TOleVariant::TOleVariant(bool value) noexcept
{
    ::VariantInit(&FValue);
    FValue.vt = VT_BOOL;
    // Automation's true is -1, not 1, so the C++ value can't be stored as it is.
    FValue.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

TOleVariant::TOleVariant(const String& value)
{
    ::VariantInit(&FValue);
    // The length is passed, so nulls inside the text survive. An empty text still gets a string of
    // its own, so a null result means that memory ran out.
    FValue.bstrVal = ::SysAllocStringLen(WStr(value), static_cast<UINT>(value.size()));
    if (!FValue.bstrVal)
        throw EOleException(u"Out of memory for a string", E_OUTOFMEMORY);
    FValue.vt = VT_BSTR;
}

TOleVariant::TOleVariant(const TDispatch& value) noexcept
{
    ::VariantInit(&FValue);
    FValue.vt = VT_DISPATCH;
    FValue.pdispVal = value.Get();
    // The destructor's VariantClear releases the object, so the variant needs its own reference. A
    // null object is allowed.
    if (FValue.pdispVal)
        FValue.pdispVal->AddRef();
}

TOleVariant TOleVariant::Attach(VARIANT& value) noexcept
{
    TOleVariant v;
    v.FValue = value;
    ::VariantInit(&value);
    return v;
}

// VariantCopy first clears its destination, which must therefore be initialised. It duplicates a
// string and adds a reference to an object.
TOleVariant::TOleVariant(const TOleVariant& other)
{
    ::VariantInit(&FValue);
    Check(::VariantCopy(&FValue, const_cast<VARIANT*>(&other.FValue)), u"VariantCopy failed");
}

TOleVariant& TOleVariant::operator=(const TOleVariant& other)
{
    if (this != &other)
        Check(::VariantCopy(&FValue, const_cast<VARIANT*>(&other.FValue)), u"VariantCopy failed");
    return *this;
}

TOleVariant::TOleVariant(TOleVariant&& other) noexcept
{
    FValue = other.FValue;
    ::VariantInit(&other.FValue);
}

TOleVariant& TOleVariant::operator=(TOleVariant&& other) noexcept
{
    // Without this test a move onto itself would free the value and then keep it.
    if (this != &other) {
        ::VariantClear(&FValue);
        FValue = other.FValue;
        ::VariantInit(&other.FValue);
    }
    return *this;
}

String TOleVariant::AsString() const
{
    VARIANT converted;
    ::VariantInit(&converted);
    Check(::VariantChangeType(&converted, const_cast<VARIANT*>(&FValue), 0, VT_BSTR), u"Not a text");
    // A null BSTR is a valid empty text; the stored length keeps nulls inside the text.
    String text = converted.bstrVal ? FromWStr(converted.bstrVal, ::SysStringLen(converted.bstrVal)) : String();
    ::VariantClear(&converted);
    return text;
}

int32_t TOleVariant::AsInteger() const
{
    VARIANT converted;
    ::VariantInit(&converted);
    Check(::VariantChangeType(&converted, const_cast<VARIANT*>(&FValue), 0, VT_I4), u"Not a number");
    // A number owns no memory, so there is nothing to clear here, unlike in AsString.
    return converted.lVal;
}

bool TOleVariant::AsBool() const
{
    VARIANT converted;
    ::VariantInit(&converted);
    Check(::VariantChangeType(&converted, const_cast<VARIANT*>(&FValue), 0, VT_BOOL), u"Not a Boolean");
    return converted.boolVal != VARIANT_FALSE;
}

// Converts nothing: a variant that holds an object, directly or by reference, is accepted and
// other types throw. A null object gives an empty TDispatch, not an exception.
TDispatch TOleVariant::AsDispatch() const
{
    if (FValue.vt == VT_DISPATCH)
        return TDispatch(FValue.pdispVal);
    if (FValue.vt == (VT_DISPATCH | VT_BYREF) && FValue.ppdispVal)
        return TDispatch(*FValue.ppdispVal);
    throw EOleException(u"Not an object", DISP_E_TYPEMISMATCH);
}

TDispatch::TDispatch(IDispatch* dispatch) noexcept : FDispatch(dispatch)
{
    if (FDispatch)
        FDispatch->AddRef();
}

TDispatch& TDispatch::operator=(const TDispatch& other) noexcept
{
    if (this != &other) {
        // The new object is referenced before the old one is released, since that release could
        // otherwise free the new one too.
        if (other.FDispatch)
            other.FDispatch->AddRef();
        Reset();
        FDispatch = other.FDispatch;
    }
    return *this;
}

TDispatch& TDispatch::operator=(TDispatch&& other) noexcept
{
    if (this != &other) {
        Reset();
        FDispatch = other.FDispatch;
        other.FDispatch = nullptr;
    }
    return *this;
}

void TDispatch::Reset() noexcept
{
    if (FDispatch)
        FDispatch->Release();
    FDispatch = nullptr;
}

// Looks the member's identifier up by name on each call, passes the arguments and turns a failure
// into EOleException. A non-null value marks a property write.
TOleVariant TDispatch::Invoke(const String& name, WORD flags, std::initializer_list<TOleVariant> args,
                              const TOleVariant* value) const
{
    if (!FDispatch)
        throw EOleException(u"No object for '" + name + u"'", E_POINTER);
    DISPID id = 0;
    auto* member = const_cast<LPOLESTR>(WStr(name));
    Check(FDispatch->GetIDsOfNames(IID_NULL, &member, 1, LOCALE_USER_DEFAULT, &id), u"Unknown member '" + name + u"'");
    // Automation takes the arguments last first; a written value comes as the named argument.
    std::vector<VARIANT> list;
    // These are plain copies of the VARIANTs; args and value still own the contents, so the list
    // is never cleared. Put with arguments a, b and value v yields v, b, a.
    if (value)
        list.push_back(value->Value());
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        list.push_back(it->Value());
    // A property write must name its value with this identifier.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{list.empty() ? nullptr : list.data(), value ? &putId : nullptr, static_cast<UINT>(list.size()),
                      value ? 1u : 0u};
    VARIANT result;
    ::VariantInit(&result);
    EXCEPINFO info{};
    const HRESULT hr = FDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, value ? nullptr : &result,
                                         &info, nullptr);
    // The texts a failing call fills in are ours to free.
    const TBstr source(info.bstrSource), description(info.bstrDescription), helpFile(info.bstrHelpFile);
    // A server's own description goes into the message, as in "'Open' failed: No such file
    // (0x80020009)".
    if (FAILED(hr)) {
        String message = u"'" + name + u"' failed";
        if (info.bstrDescription)
            message += u": " + FromWStr(info.bstrDescription, ::SysStringLen(info.bstrDescription));
        Fail(message, hr);
    }
    return TOleVariant::Attach(result);
}

TOleVariant TDispatch::Call(const String& name, std::initializer_list<TOleVariant> args) const
{
    // Both flags are given because a call by name can't tell a method from a property with
    // arguments; the object picks what fits.
    return Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, nullptr);
}

TOleVariant TDispatch::Get(const String& name, std::initializer_list<TOleVariant> args) const
{
    return Invoke(name, DISPATCH_PROPERTYGET, args, nullptr);
}

void TDispatch::Put(const String& name, std::initializer_list<TOleVariant> args, const TOleVariant& value) const
{
    Invoke(name, DISPATCH_PROPERTYPUT, args, &value);
}

TDispatch CreateOleObject(const String& progId)
{
    // Started once per thread and kept for its life, as the platform's COM unit does.
    thread_local const HRESULT started = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)started;
    CLSID clsid{};
    Check(::CLSIDFromProgID(WStr(progId), &clsid), u"Invalid class string '" + progId + u"'");
    IDispatch* dispatch = nullptr;
    Check(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&dispatch)),
          u"Cannot create '" + progId + u"'");
    // The holder adds its own reference, so the one from CoCreateInstance is released: the count
    // goes from 1 to 2 and back to 1.
    TDispatch result(dispatch);
    dispatch->Release();
    return result;
}
