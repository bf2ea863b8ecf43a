// The Active Scripting engine host: engine start, named items, the site callbacks, errors, interrupt.
// This is the one file that defines the interface identifiers of the Active Scripting headers.
#include <windows.h>

#include <ocidl.h>
#include <ole2.h>

#include <initguid.h>

#include <activscp.h>
#include <objsafe.h>

#include "ActiveScriptSite.h"

#include "app/scripting/ScriptTexts.h"
#include "base/FileMask.h"
#include "base/Format.h"
#include "framework/ComObj.h"
#include "framework/ComObject.h"
#include "framework/Form.h"
#include "framework/RegistryKey.h"
#include "framework/SystemMemory.h"

#include <mutex>

// {16D51579-A30B-4C8B-A276-0FF4DC41E755}
const CLSID CLSID_ChakraJScript = {0x16d51579, 0xa30b, 0x4c8b, {0xa2, 0x76, 0x0f, 0xf4, 0xdc, 0x41, 0xe7, 0x55}};

namespace {

// Looks for the class's key under HKEY_CLASSES_ROOT. Only the key's presence counts; what kind of
// server it names is not examined.
bool ClassRegistered(REFCLSID clsid)
{
    wchar_t text[64] = {};
    // The braced text of a GUID takes 38 characters and a terminator, so 64 is ample; a return of
    // 0 would mean the buffer was too small.
    if (::StringFromGUID2(clsid, text, 64) == 0)
        return false;
    const String key = u"CLSID\\" + FromWStr(text);
    TRegistryKey handle;
    return ::RegOpenKeyExW(HKEY_CLASSES_ROOT, WStr(key), 0, KEY_READ, handle.Put()) == ERROR_SUCCESS;
}

[[noreturn]] void RaiseOle(HRESULT hr, const String& what)
{
    // HRESULT is signed and failure codes are negative, so the cast makes REGDB_E_CLASSNOTREG
    // appear as 0x80040154. The code also travels in the exception itself.
    throw EOleException(Format(u"%s (0x%.8x)", {what, static_cast<uint32_t>(hr)}), hr);
}

void OleCheck(HRESULT hr, const char16_t* what)
{
    if (FAILED(hr))
        RaiseOle(hr, what);
}

} // namespace

HRESULT CreateRegisteredEngineObject(REFCLSID clsid, DWORD context, IActiveScript** engine)
{
    *engine = nullptr;
    // A class that is not registered cannot have a local server: asking the system for one waits
    // for seconds (under Wine about ten) before it says so.
    if ((context & CLSCTX_LOCAL_SERVER) && !ClassRegistered(clsid))
        return REGDB_E_CLASSNOTREG;
    // Reached for registered classes and for requests that do not include a local server; the
    // latter skip the registry check.
    return ::CoCreateInstance(clsid, nullptr, context, __uuidof(IActiveScript), reinterpret_cast<void**>(engine));
}

TCreateEngineObject CreateEngineObject = CreateRegisteredEngineObject;
std::function<void(TActiveScriptSite& host, const String& text)> RunBrowserScript;

void TScriptGlobalObjects::AddNamedItem(const String& name, IDispatch* object)
{
    FObjects.emplace_back(object);
    FNames.push_back(name);
}

// Searches from the front, so of two items added under one name the first is found. The pointer is
// borrowed: a caller that hands it on must add a reference itself.
IDispatch* TScriptGlobalObjects::GetNamedItem(const String& name) const
{
    // The ordinal comparison ignores case without using the user's locale, so "Editor" finds
    // "editor" on every system.
    for (size_t i = 0; i < FNames.size(); ++i)
        if (::CompareStringOrdinal(WStr(FNames[i]), -1, WStr(name), -1, TRUE) == CSTR_EQUAL)
            return FObjects[i].Get();
    return nullptr;
}

// The site object the engine holds. It lives as long as the host, which closes the engine (and so
// ends every reference the engine has) before it goes, so its references are not counted.
class TActiveScriptSite::TSite final
    : public TComUncounted<IActiveScriptSite, IActiveScriptSiteInterruptPoll, IActiveScriptSiteWindow> {
public:
    explicit TSite(TActiveScriptSite& host) : FHost(host) {}

    // IUnknown: the window part only while the host has a window site.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        // The base class lists IActiveScriptSiteWindow among its interfaces, so the refusal has to
        // come before the call to it.
        if (riid == IID_IActiveScriptSiteWindow && !FHost.FWindowSite) {
            if (object)
                *object = nullptr;
            return E_NOINTERFACE;
        }
        return TComUncounted::QueryInterface(riid, object);
    }

    // IActiveScriptSite
    HRESULT STDMETHODCALLTYPE GetLCID(LCID* lcid) override
    {
        if (!lcid)
            return E_POINTER;
        *lcid = ::GetSystemDefaultLCID();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override
    {
        // Both results are cleared first, so a name that is not found or a mask without
        // SCRIPTINFO_IUNKNOWN leaves null rather than an undefined pointer. Type information is
        // not supplied at all.
        if (item)
            *item = nullptr;
        if (typeInfo)
            *typeInfo = nullptr;
        if ((mask & SCRIPTINFO_IUNKNOWN) && item && name)
            if (IDispatch* object = FHost.FGlobalObjects.GetNamedItem(FromWStr(name))) {
                // GetNamedItem adds no reference, while COM lets the engine release what it
                // receives here. Without this call the engine's release would use up the reference
                // held by the host.
                object->AddRef();
                *item = object;
            }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override
    {
        if (version)
            *version = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override
    {
        // No exception may reach the engine.
        try {
            if (error)
                FHost.ScriptError(error);
        } catch (...) {
            // A callback of the engine: nothing may unwind into it. The error goes unrecorded; the
            // script stops all the same.
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

    // IActiveScriptSiteInterruptPoll
    HRESULT STDMETHODCALLTYPE QueryContinue() override { return FHost.IsAborted() ? E_ABORT : S_OK; }

    // IActiveScriptSiteWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = nullptr;
        return FHost.SiteWindow(*window) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

private:
    TActiveScriptSite& FHost;
};

TActiveScriptSite::TActiveScriptSite(TComponent* owner) : TComponent(owner), FSite(std::make_unique<TSite>(*this)) {}

// Members are destroyed in reverse order, so FSite would go before FEngine. Closing here makes the
// engine drop its pointers to the site while the site still exists.
TActiveScriptSite::~TActiveScriptSite() { CloseScriptEngine(); }

// Goes up two levels, from the host to its owner and on to that component's owner, which must be a
// form. A missing owner, another type or a form without a window handle gives false and a null
// window.
bool TActiveScriptSite::SiteWindow(HWND& window) const
{
    window = nullptr;
    TComponent* owner = Owner();
    auto* form = owner ? dynamic_cast<TForm*>(owner->Owner()) : nullptr;
    if (!form || !form->HandleAllocated())
        return false;
    window = form->Handle();
    return true;
}

// The engine polls this through QueryContinue. A cleared Running counts only with Chakra; FStopped
// counts with every engine and is not reset by a new run.
bool TActiveScriptSite::IsAborted() const noexcept { return FStopped || (UseChakra && !Running); }

// Leaves the host with a started engine that knows its site and named items, or throws with
// nothing left open. With UseV8 set it only closes the previous engine.
void TActiveScriptSite::CreateScriptEngine(const String& language)
{
    CloseScriptEngine();
    if (UseV8)
        return; // the browser engine starts in its own run
    // The mask accepts both "JScript" and "JavaScript" but not "VBScript", which goes straight to
    // the lookup by name below.
    if (UseChakra && MatchesFileSpec(language, u"J*Script", PMSF_NORMAL | PMSF_DONT_STRIP_SPACES)) {
        IActiveScript* engine = nullptr;
        if (SUCCEEDED(CreateEngineObject(CLSID_ChakraJScript, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &engine)) &&
            engine) {
            // The reference obtained from the creation moves into FEngine without another AddRef.
            // The lock is needed because Interrupt may read FEngine from another thread at this
            // moment.
            std::lock_guard<std::mutex> guard(FEngineLock);
            *FEngine.Put() = engine;
        }
    }
    // Also the fallback when Chakra was wanted but could not be created: the language name then
    // decides the engine.
    if (!FEngine) {
        CLSID clsid = CLSID_NULL;
        // A name without a class is not reported here; the creation below is left to fail, so both
        // cases raise the same message with the language in it.
        if (FAILED(::CLSIDFromProgID(WStr(language), &clsid)))
            clsid = CLSID_NULL;
        IActiveScript* engine = nullptr;
        const HRESULT hr = CreateEngineObject(clsid, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &engine);
        if (FAILED(hr) || !engine)
            RaiseOle(FAILED(hr) ? hr : E_NOINTERFACE, Format(SEngineNotAvailable, {language}));
        std::lock_guard<std::mutex> guard(FEngineLock);
        *FEngine.Put() = engine;
        // Another engine than Chakra is in use now. If the flag stayed set, IsAborted would take a
        // cleared Running as an abort for this engine too.
        UseChakra = false;
    }
    {
        // The engine's code is where its first method points: its library, whichever class made it.
        const void* code = (*reinterpret_cast<void* const* const*>(FEngine.Get()))[0];
        // UNCHANGED_REFCOUNT means the handle only identifies the library and does not keep it
        // loaded, so there is nothing to free later.
        HMODULE module = nullptr;
        if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCWSTR>(code), &module))
            FEngineModule = module;
    }
    try {
        // The newest object-model behaviour the engine accepts.
        FInvokeVersioning = 0;
        // Tries the versions upwards until one is refused. An engine that accepts 1, 2 and 3 but
        // not 4 ends with FInvokeVersioning at 3; one without the property interface stays at 0.
        if (auto property = FEngine.As<IActiveScriptProperty>())
            for (int version = 1; version <= 255; ++version) {
                VARIANT value;
                ::VariantInit(&value);
                value.vt = VT_I4;
                value.lVal = version;
                if (property->SetProperty(SCRIPTPROP_INVOKEVERSIONING, nullptr, &value) != S_OK)
                    break;
                FInvokeVersioning = version;
            }
        if (UseSafeSubset) {
            TComRef<IObjectSafety> safety;
            if (SUCCEEDED(FEngine->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(safety.Put()))) &&
                safety) {
                DWORD supported = 0, enabled = 0;
                if (SUCCEEDED(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled))) {
                    // The security manager bit is requested only if the engine reports that it
                    // supports it; otherwise the value read as enabled goes back unchanged.
                    if (supported & INTERFACE_USES_SECURITY_MANAGER)
                        enabled |= INTERFACE_USES_SECURITY_MANAGER;
                    safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACE_USES_SECURITY_MANAGER, enabled);
                }
            }
        }
        // The parse interface comes first because InitNew is called on it. A failure in any of
        // these checked steps throws into the handler below, which closes the engine.
        OleCheck(FEngine->QueryInterface(__uuidof(IActiveScriptParse64), reinterpret_cast<void**>(FEngineParse.Put())),
                 u"IActiveScriptParse");
        OleCheck(FEngine->SetScriptSite(static_cast<IActiveScriptSite*>(FSite.get())), u"SetScriptSite");
        OleCheck(FEngineParse->InitNew(), u"InitNew");
        // Only names are registered here; the engine asks for the objects through GetItemInfo.
        // GLOBALMEMBERS lets scripts call an item's members without naming the item.
        for (int i = 0; i < FGlobalObjects.GetNamedItemCount(); ++i)
            FEngine->AddNamedItem(WStr(FGlobalObjects.GetNamedItemName(i)), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
        FEngine->GetScriptDispatch(nullptr, FScriptDispatch.Put());
    } catch (...) {
        // The engine is already stored in FEngine, so a failed start must take it down before the
        // error goes on to the caller.
        CloseScriptEngine();
        throw;
    }
}

// May be called repeatedly or with no engine: the references are then empty and nothing happens.
// CreateScriptEngine relies on this when it calls it first.
void TActiveScriptSite::CloseScriptEngine() noexcept
{
    FEngineParse.Reset();
    TComRef<IActiveScript> engine;
    {
        // The lock covers only the swap. Closing can call back into the site and take time, so it
        // happens outside the lock, where Interrupt is not held up and already finds FEngine
        // empty.
        std::lock_guard<std::mutex> guard(FEngineLock);
        engine.Swap(FEngine);
    }
    if (engine) {
        engine->SetScriptState(SCRIPTSTATE_CLOSED);
        engine->Close();
    }
    FScriptDispatch.Reset();
}

void TActiveScriptSite::Execute(const String& text) { ExecuteParts({TScriptPart{text, 0}}); }

void TActiveScriptSite::ExecuteParts(const std::vector<TScriptPart>& parts)
{
    // A host serves its runs one after another; a run given up is never followed by another.
    int closed = RunClosing;
    // On a first run the claim is already RunLive and nothing changes. After a finished run it
    // goes from RunClosing back to RunLive; RunAbandoned does not match and stays, so the next
    // line returns.
    FRunClaim.compare_exchange_strong(closed, RunLive);
    if (Abandoned())
        return;
    // Declared before the engine starts, so it also acts when the start throws or the browser
    // branch returns early.
    struct Closer {
        TActiveScriptSite& Host;
        ~Closer()
        {
            // Given up meanwhile: the engine stays as it is, with everything it holds.
            int live = RunLive;
            // This exchange and the one in Abandon both start from RunLive, so just one of them
            // succeeds. If the UI thread was first, the engine is not closed here.
            if (Host.FRunClaim.compare_exchange_strong(live, RunClosing))
                Host.CloseScriptEngine();
        }
    } closer{*this};
    CreateScriptEngine(ScriptLanguage);
    if (UseV8) {
        if (!RunBrowserScript)
            throw EScriptEngineMissing(Format(SEngineNotAvailable, {u"V8"}));
        // The browser takes one text, so the parts are joined without separators and StartingLine
        // is not used; lines count through the whole text.
        String text;
        for (const TScriptPart& part : parts)
            text += part.Text;
        RunBrowserScript(*this, text);
        return;
    }
    // Must be set before the engine gets any text: with Chakra, IsAborted is true while Running is
    // false, and QueryContinue would answer E_ABORT.
    Running = true;
    for (const TScriptPart& part : parts) {
        if (!FEngineParse)
            break;
        VARIANT result;
        ::VariantInit(&result);
        EXCEPINFO info{};
        FEngineParse->ParseScriptText(WStr(part.Text), nullptr, nullptr, nullptr, 0, part.StartingLine, 0, &result, &info);
        // By COM rules the strings of an EXCEPINFO belong to the caller, hence the wrappers,
        // although nothing reads them. Errors are reported through OnScriptError instead.
        const TBstr source(info.bstrSource), description(info.bstrDescription), helpFile(info.bstrHelpFile);
        ::VariantClear(&result);
    }
    // Until now the engine was only initialized and the parsed texts were queued. This change of
    // state runs their global code, in the order of parsing.
    if (FEngine)
        FEngine->SetScriptState(SCRIPTSTATE_CONNECTED);
}

// Takes its own reference under the lock and interrupts outside it, so the engine object stays
// alive even if the run's thread closes it meanwhile.
void TActiveScriptSite::Interrupt()
{
    TComRef<IActiveScript> engine;
    {
        std::lock_guard<std::mutex> guard(FEngineLock);
        engine = FEngine;
    }
    if (engine) {
        EXCEPINFO info{};
        // The engine ends the script with this code, which lets receivers of the error tell an
        // interrupt from a real fault.
        info.scode = ScriptAbortCode;
        engine->InterruptScriptThread(SCRIPTTHREADID_ALL, &info, 0);
    }
    // Clearing the flags is what ends a browser run, which has no FEngine: its wait lasts while
    // either one is set.
    Running = false;
    KeepRunning = false;
}

void TActiveScriptSite::ScriptError(IActiveScriptError* error)
{
    EXCEPINFO info{};
    String description;
    // If the engine gives no exception record, the error is still reported, with S_OK and an empty
    // description.
    HRESULT code = S_OK;
    if (SUCCEEDED(error->GetExceptionInfo(&info))) {
        // Deferred filling: the engine fills the record on request.
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        const TBstr source(info.bstrSource), text(info.bstrDescription), helpFile(info.bstrHelpFile);
        if (text)
            description = FromWStr(text.Get());
        code = info.scode;
    }
    DWORD context = 0;
    ULONG line = 0;
    LONG pos = 0;
    error->GetSourcePosition(&context, &line, &pos);
    String src;
    TBstr lineText;
    // Engines may have no source text for an error; src then stays empty and the position alone
    // locates it.
    if (SUCCEEDED(error->GetSourceLineText(lineText.Put())) && lineText)
        src = FromWStr(lineText.Get());
    if (OnError)
        OnError(*this, static_cast<int>(line), static_cast<int>(pos), src, description, code);
}
