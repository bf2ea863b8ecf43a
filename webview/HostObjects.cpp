// HostObjects.cpp: host-object requests answered through IDispatch on the UI thread.
#include "webview/HostObjects.h"

#include "base/String.h"

#include "webview/WebView2Callback.h"
#include "webview/WebViewCore.h"

#include "framework/SystemMemory.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>
#include <vector>

namespace webview {

using nlohmann::json;

namespace {

// The code sent to the page when a root name is not registered or when a proxy number is no longer
// in FObjects, whether the request is on that proxy or passes it as an argument.
constexpr HRESULT kDisconnected = RPC_E_DISCONNECTED;

std::u16string ToU16(const std::string& text) { return Utf8ToString(text); }
// The length is explicit so that a BSTR with embedded null characters is converted whole. The cast
// relies on wchar_t being 16 bits wide, as it is on Windows.
std::string ToUtf8(const wchar_t* text, size_t length)
{
    return StringToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// Builds the {"e": text} answer. E_INVALIDARG with "Malformed host object request" becomes
// "Malformed host object request (0x80070057)"; an empty description falls back to a general
// sentence, so the text still ends with a code.
json Error(const std::u16string& description, HRESULT code)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "(0x%08X)", static_cast<unsigned>(code));
    std::string message = description.empty() ? "Host object call failed" : StringToUtf8(description);
    // A description that already holds the same code in this spelling does not get it a second
    // time.
    if (message.find(suffix) == std::string::npos)
        message += std::string(" ") + suffix;
    return json{{"e", message}};
}

// A script array handed to the host: answers "length" and the indexes as properties, as the script
// engines' own arrays do.
class ScriptArray : public ComObject<IDispatch> {
public:
    // Takes over the VARIANTs and what they own. The vector has to be moved in: VARIANT copies are
    // bitwise, so a second vector cleared elsewhere would free the same strings and objects twice.
    explicit ScriptArray(std::vector<VARIANT> items) : FItems(std::move(items)) {}
    ~ScriptArray() override
    {
        for (auto& item : FItems)
            ::VariantClear(&item);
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
        // Named arguments are not supported, so a lookup of more than the member name itself is
        // refused.
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        const std::wstring name = names[0];
        if (name == L"length") {
            ids[0] = 0x10000;
            return S_OK;
        }
        wchar_t* end = nullptr;
        const unsigned long index = std::wcstoul(name.c_str(), &end, 10);
        // The whole name must be a decimal index within the array: with three items "2" gives
        // DISPID 2, while "3" and "2x" are unknown. The empty check matters because wcstoul reads
        // an empty name as 0 and also stops at its terminator.
        if (!name.empty() && end && *end == 0 && index < FItems.size()) {
            ids[0] = static_cast<DISPID>(index);
            return S_OK;
        }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) override
    {
        // The flag is tested as a bit, so a caller that combines method and property-get still
        // reads the element.
        if (!(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        if (!result)
            return S_OK;
        ::VariantInit(result);
        if (id == 0x10000) {
            result->vt = VT_I4;
            result->lVal = static_cast<LONG>(FItems.size());
            return S_OK;
        }
        if (id < 0 || static_cast<size_t>(id) >= FItems.size())
            return DISP_E_MEMBERNOTFOUND;
        // The caller receives its own copy (a new string, or an added reference) and clears it;
        // the array keeps its element until it is destroyed.
        return ::VariantCopy(result, &FItems[static_cast<size_t>(id)]);
    }

private:
    std::vector<VARIANT> FItems;
};

} // namespace

// The thread that constructs the table becomes the one thread Handle accepts.
HostObjectTable::HostObjectTable() : FThread(::GetCurrentThreadId()) {}

void HostObjectTable::Add(const std::u16string& name, IDispatch* object)
{
    // Removing first also drops the proxies reached through a previous object of this name, so
    // their numbers fail instead of mixing with those of the new root.
    Remove(name);
    FRoots[name] = object;
}

bool HostObjectTable::Remove(const std::u16string& name)
{
    if (FRoots.erase(name) == 0)
        return false;
    // erase returns the following iterator, so the loop steps forward on either branch. An object
    // also registered under another root keeps that other entry.
    for (auto it = FObjects.begin(); it != FObjects.end();)
        it = it->second.Root == name ? FObjects.erase(it) : std::next(it);
    return true;
}

// FNextId is deliberately not reset here: a number the page still holds from before must fail, not
// reach a different object registered later.
void HostObjectTable::Clear()
{
    FRoots.clear();
    FObjects.clear();
}

// Gives the same object under the same root its existing number, so repeated reads do not add
// entries. Under two roots it gets two numbers, which lets Remove drop one and leave the other.
// The entry holds a reference until Remove or Clear.
long HostObjectTable::Register(IDispatch* object, const std::u16string& root)
{
    for (const auto& [id, entry] : FObjects)
        if (entry.Object.Get() == object && entry.Root == root)
            return id;
    const long id = FNextId++;
    FObjects[id] = Entry{object, root};
    return id;
}

// The table has no lock and calls the objects directly, hence the thread check before anything is
// read. An exception from parsing, conversion or allocation becomes an error answer instead of
// leaving the method.
std::string HostObjectTable::Handle(const std::string& request)
{
    try {
        if (::GetCurrentThreadId() != FThread)
            return Error(u"Host objects are called on the UI thread only", RPC_E_WRONG_THREAD).dump();
        return Answer(request);
    } catch (...) {
        return Error(u"", E_UNEXPECTED).dump();
    }
}

std::string HostObjectTable::Answer(const std::string& requestText)
{
    // With exceptions turned off, text that is not JSON yields a discarded value, which fails
    // is_object and is answered as malformed.
    const json request = json::parse(requestText, nullptr, false);
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
        return Error(u"Malformed host object request", E_INVALIDARG).dump();
    const std::string op = request["op"];
    const std::u16string name = request.contains("name") && request["name"].is_string()
                                    ? ToU16(request["name"].get<std::string>())
                                    : std::u16string();

    // The object the request is on, and the root it was reached from.
    IDispatch* object = nullptr;
    std::u16string root;
    if (op == "root") {
        const auto it = FRoots.find(name);
        if (it == FRoots.end())
            return Error(u"No host object of that name", kDisconnected).dump();
        // This is how the page gets its first number; "get", "put" and "call" then name that
        // number as "id".
        return json{{"o", Register(it->second.Get(), name)}}.dump();
    }
    if (!request.contains("id") || !request["id"].is_number_integer())
        return Error(u"Malformed host object request", E_INVALIDARG).dump();
    const auto found = FObjects.find(request["id"].get<long>());
    if (found == FObjects.end())
        return Error(u"The host object is no longer available", kDisconnected).dump();
    object = found->second.Object.Get();
    // Copied because the call may remove the entry, and fromVariant still needs the root
    // afterwards to register a returned object.
    root = found->second.Root;
    ComPtr<IDispatch> keep(object); // the call may remove the object from the table

    // Values from the page: {"u":1} undefined, {"v":x} a plain value, {"o":n} a proxy, {"a":[...]} an array.
    std::function<HRESULT(const json&, VARIANT&)> toVariant = [&](const json& value, VARIANT& out) -> HRESULT {
        ::VariantInit(&out);
        // out is already initialised to empty at this point, so callers can clear it after a
        // failure as well as after a success.
        if (!value.is_object())
            return DISP_E_TYPEMISMATCH;
        if (value.contains("o")) {
            const auto it = value["o"].is_number_integer() ? FObjects.find(value["o"].get<long>()) : FObjects.end();
            if (it == FObjects.end())
                return kDisconnected;
            out.vt = VT_DISPATCH;
            out.pdispVal = it->second.Object.Get();
            // VariantClear on the argument releases this reference, so it must be added. It also
            // keeps the argument alive if the call drops its table entry.
            out.pdispVal->AddRef();
            return S_OK;
        }
        if (value.contains("a") && value["a"].is_array()) {
            std::vector<VARIANT> items;
            for (const auto& item : value["a"]) {
                // The element is added before it is converted, so the clean-up on failure covers
                // the failing one too. Nested arrays come back through toVariant itself, which is
                // why it is a std::function and not a plain lambda.
                items.emplace_back();
                const HRESULT hr = toVariant(item, items.back());
                if (FAILED(hr)) {
                    for (auto& v : items)
                        ::VariantClear(&v);
                    return hr;
                }
            }
            out.vt = VT_DISPATCH;
            out.pdispVal = new ScriptArray(std::move(items));
            return S_OK;
        }
        if (!value.contains("v"))
            return S_OK; // undefined stays empty
        const json& v = value["v"];
        if (v.is_null()) {
            out.vt = VT_NULL;
        } else if (v.is_boolean()) {
            out.vt = VT_BOOL;
            // VARIANT_TRUE is -1, not 1, so the bool cannot simply be assigned.
            out.boolVal = v.get<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
        } else if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<LONG>::min() &&
                   v.get<int64_t>() <= std::numeric_limits<LONG>::max()) {
            out.vt = VT_I4;
            out.lVal = static_cast<LONG>(v.get<int64_t>());
        } else if (v.is_number()) {
            // Fractions and integers that do not fit a LONG travel as doubles: 5 goes as VT_I4,
            // but 3000000000 and 1.5 go as VT_R8.
            out.vt = VT_R8;
            out.dblVal = v.get<double>();
        } else if (v.is_string()) {
            const std::u16string text = ToU16(v.get<std::string>());
            out.vt = VT_BSTR;
            out.bstrVal = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
        } else {
            // A bare array or object inside "v" has no VARIANT form here; arrays must come wrapped
            // as "a".
            return DISP_E_TYPEMISMATCH;
        }
        return S_OK;
    };

    // Turns a call's result into the page's form. VariantCopyInd follows a by-reference value into
    // a copy owned here, so the switch sees the value itself; the caller still clears the
    // original.
    const auto fromVariant = [&](VARIANT& value) -> json {
        VARIANT plain;
        ::VariantInit(&plain);
        if (FAILED(::VariantCopyInd(&plain, &value)))
            return json{{"u", 1}};
        json answer;
        switch (plain.vt) {
        case VT_EMPTY: answer = json{{"u", 1}}; break;
        case VT_NULL: answer = json{{"v", nullptr}}; break;
        case VT_BOOL: answer = json{{"v", plain.boolVal != VARIANT_FALSE}}; break;
        // A null BSTR is a valid empty string in COM, so it is answered as "" and not as null.
        case VT_BSTR: answer = json{{"v", plain.bstrVal ? ToUtf8(plain.bstrVal, ::SysStringLen(plain.bstrVal)) : ""}}; break;
        case VT_I1: answer = json{{"v", plain.cVal}}; break;
        case VT_UI1: answer = json{{"v", plain.bVal}}; break;
        case VT_I2: answer = json{{"v", plain.iVal}}; break;
        case VT_UI2: answer = json{{"v", plain.uiVal}}; break;
        case VT_I4: answer = json{{"v", plain.lVal}}; break;
        case VT_UI4: answer = json{{"v", plain.ulVal}}; break;
        case VT_INT: answer = json{{"v", plain.intVal}}; break;
        case VT_UINT: answer = json{{"v", plain.uintVal}}; break;
        case VT_I8: answer = json{{"v", plain.llVal}}; break;
        case VT_UI8: answer = json{{"v", plain.ullVal}}; break;
        // Widening a float shows its real value: 0.1f is answered as about 0.100000001490116. JSON
        // has no NaN or infinity, and the library writes those as null.
        case VT_R4: answer = json{{"v", plain.fltVal}}; break;
        case VT_R8: answer = json{{"v", plain.dblVal}}; break;
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            ComPtr<IDispatch> dispatch;
            if (plain.punkVal)
                plain.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf()));
            // The new proxy belongs to the root of the object that was called, so removing that
            // root drops it as well. An object without IDispatch is answered as null.
            answer = dispatch ? json{{"o", Register(dispatch.Get(), root)}} : json{{"v", nullptr}};
            break;
        }
        // Remaining types, such as dates and currency, go as the text OLE makes of them; what
        // cannot be converted becomes undefined.
        default: {
            VARIANT text;
            ::VariantInit(&text);
            if (SUCCEEDED(::VariantChangeType(&text, &plain, 0, VT_BSTR)) && text.bstrVal)
                answer = json{{"v", ToUtf8(text.bstrVal, ::SysStringLen(text.bstrVal))}};
            else
                answer = json{{"u", 1}};
            ::VariantClear(&text);
        }
        }
        ::VariantClear(&plain);
        return answer;
    };

    // The member's number, looked up with the name exactly as the script wrote it.
    std::wstring memberName(name.begin(), name.end());
    LPOLESTR names[] = {memberName.data()};
    DISPID member = DISPID_UNKNOWN;
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
    // Nothing has been converted yet, so there is nothing to clear. An unknown name typically
    // answers "Host object call failed (0x80020006)".
    if (FAILED(hr))
        return Error(u"", hr).dump();

    std::vector<VARIANT> arguments; // last argument first, as IDispatch takes them
    const auto clearArguments = [&] {
        for (auto& a : arguments)
            ::VariantClear(&a);
    };
    WORD flags = DISPATCH_PROPERTYGET;
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    if (op == "put") {
        flags = DISPATCH_PROPERTYPUT;
        arguments.emplace_back();
        hr = toVariant(request.contains("value") ? request["value"] : json{{"u", 1}}, arguments.back());
        // IDispatch requires the new value of a property put to be passed as an argument named
        // DISPID_PROPERTYPUT.
        parameters.cNamedArgs = 1;
        parameters.rgdispidNamedArgs = &putId;
    } else if (op == "call") {
        // Both flags are given so that a property taking arguments can be read with the same call
        // syntax as a method.
        flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
        const json args = request.contains("args") && request["args"].is_array() ? request["args"] : json::array();
        // Walking backwards gives the order Invoke wants: args [1,2,3] are stored as 3, 2, 1. The
        // loop stops at the first value that cannot be converted.
        for (auto it = args.rbegin(); it != args.rend() && SUCCEEDED(hr); ++it) {
            arguments.emplace_back();
            hr = toVariant(*it, arguments.back());
        }
    } else if (op != "get") {
        return Error(u"Malformed host object request", E_INVALIDARG).dump();
    }
    if (FAILED(hr)) {
        clearArguments();
        return Error(u"", hr).dump();
    }
    parameters.cArgs = static_cast<UINT>(arguments.size());
    // The pointer is taken only once the vector has stopped growing, because growth moves its
    // buffer.
    parameters.rgvarg = arguments.empty() ? nullptr : arguments.data();

    VARIANT result;
    ::VariantInit(&result);
    EXCEPINFO exception{};
    hr = object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, op == "put" ? nullptr : &result,
                        &exception, nullptr);
    // The texts a failing call fills in are ours to free.
    const TBstr source(exception.bstrSource), helpFile(exception.bstrHelpFile), descriptionText(exception.bstrDescription);
    clearArguments();
    std::u16string description;
    if (exception.bstrDescription)
        description.assign(reinterpret_cast<const char16_t*>(exception.bstrDescription),
                           ::SysStringLen(exception.bstrDescription));
    // DISP_E_EXCEPTION only says that details are in EXCEPINFO, so the object's own scode is
    // reported when it set one.
    const HRESULT code = hr == DISP_E_EXCEPTION && exception.scode != 0 ? exception.scode : hr;

    json answer;
    // GetIDsOfNames has already found the name, so here the code means the member exists but
    // refuses to be read. For "put" and "call" the same code is an ordinary error.
    if (op == "get" && hr == DISP_E_MEMBERNOTFOUND)
        answer = json{{"f", 1}}; // not readable as a property: a method, called through a function
    else if (FAILED(hr))
        answer = Error(description, code);
    else if (op == "put")
        answer = json{{"u", 1}};
    else
        answer = fromVariant(result);
    ::VariantClear(&result);
    return answer.dump();
}

} // namespace webview
