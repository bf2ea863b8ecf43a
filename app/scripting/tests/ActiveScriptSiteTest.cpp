// The engine host against a recording engine: the versioning loop, named items, the site's answers,
// the parts handed to the engine, interrupting and closing.
#include "ScriptTestFixture.h"

#include "framework/Form.h"

#include <activscp.h>

namespace {

// An engine that records what the host does; it accepts object-model versions up to MaxVersion.
class RecordingEngine final : public IActiveScript, public IActiveScriptParse64, public IActiveScriptProperty {
public:
    // Set by a test before the engine is created; with 0 each version from 1 up is refused.
    int MaxVersion = 0;
    std::vector<int> VersionsOffered;
    IActiveScriptSite* Site = nullptr;
    std::vector<std::pair<String, DWORD>> Items;
    std::vector<std::pair<String, ULONG>> Parsed;
    std::vector<SCRIPTSTATE> States;
    int Interrupts = 0;
    EXCEPINFO InterruptInfo{};
    SCRIPTTHREADID InterruptThread = 0;
    bool Closed = false;
    // Starts at 1 for the test's own hold on the object. The count is kept but has no effect, as
    // Release does not delete.
    ULONG Count = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        // Each interface is cast to its own base, because the bases lie at different addresses in
        // the object. IUnknown goes through IActiveScript, so asking for identity gives the same
        // pointer each time.
        if (riid == IID_IUnknown || riid == __uuidof(IActiveScript))
            *object = static_cast<IActiveScript*>(this);
        else if (riid == __uuidof(IActiveScriptParse64))
            *object = static_cast<IActiveScriptParse64*>(this);
        else if (riid == __uuidof(IActiveScriptProperty))
            *object = static_cast<IActiveScriptProperty*>(this);
        else
            return E_NOINTERFACE;
        ++Count;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Count; }
    ULONG STDMETHODCALLTYPE Release() override { return --Count; } // the test owns it

    // IActiveScript
    HRESULT STDMETHODCALLTYPE SetScriptSite(IActiveScriptSite* site) override
    {
        // The engine holds a counted reference to the site until Close, as a real one does, so the
        // tests can query the site through it.
        Site = site;
        site->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetScriptSite(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetScriptState(SCRIPTSTATE state) override
    {
        States.push_back(state);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetScriptState(SCRIPTSTATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Close() override
    {
        // Close adds nothing to States, so a closed state recorded there must come from a
        // SetScriptState call of the host.
        Closed = true;
        // Site is cleared before the release, so a second Close finds null and does not release
        // twice.
        if (Site)
            std::exchange(Site, nullptr)->Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddNamedItem(LPCOLESTR name, DWORD flags) override
    {
        Items.emplace_back(FromWStr(name), flags);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddTypeLib(REFGUID, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScriptDispatch(LPCOLESTR, IDispatch** dispatch) override
    {
        *dispatch = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentScriptThreadID(SCRIPTTHREADID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScriptThreadID(DWORD, SCRIPTTHREADID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScriptThreadState(SCRIPTTHREADID, SCRIPTTHREADSTATE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InterruptScriptThread(SCRIPTTHREADID thread, const EXCEPINFO* info, DWORD) override
    {
        ++Interrupts;
        InterruptThread = thread;
        // Copied, because the caller's structure need not outlive the call.
        InterruptInfo = *info;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IActiveScript**) override { return E_NOTIMPL; }

    // IActiveScriptParse64
    HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddScriptlet(LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, LPCOLESTR, DWORDLONG,
                                           ULONG, DWORD, BSTR*, EXCEPINFO*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORDLONG, ULONG line,
                                              DWORD, VARIANT*, EXCEPINFO*) override
    {
        Parsed.emplace_back(FromWStr(code), line);
        return S_OK;
    }

    // IActiveScriptProperty
    HRESULT STDMETHODCALLTYPE GetProperty(DWORD, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProperty(DWORD property, VARIANT*, VARIANT* value) override
    {
        // Other properties and value types are refused without being recorded, so VersionsOffered
        // holds versioning attempts alone.
        if (property != SCRIPTPROP_INVOKEVERSIONING || value->vt != VT_I4)
            return E_INVALIDARG;
        // Recorded before the verdict, so the refused value that ends the host's loop is counted
        // too.
        VersionsOffered.push_back(value->lVal);
        return value->lVal <= MaxVersion ? S_OK : E_INVALIDARG;
    }
};

class ActiveScriptSiteTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Stands in for the creation of real engines: each request is logged in Classes, and those
        // that succeed share the one Engine. A test thus sees which classes the host tried and in
        // what order.
        CreateEngineObject = [this](REFCLSID clsid, DWORD, IActiveScript** engine) {
            Classes.push_back(clsid);
            if (IsEqualCLSID(clsid, CLSID_ChakraJScript) && !ChakraPresent)
                return REGDB_E_CLASSNOTREG;
            // The reference belongs to the caller, as with a real creation call.
            Engine.AddRef();
            *engine = &Engine;
            return S_OK;
        };
    }
    RecordingEngine Engine;
    bool ChakraPresent = false;
};

TEST_F(ActiveScriptSiteTest, VersioningLoopKeepsTheLastAcceptedValue)
{
    // The three cases are nothing accepted, a refusal part way, and an engine that accepts more
    // than the host offers.
    for (int max : {0, 2, 300}) {
        RecordingEngine engine;
        engine.MaxVersion = max;
        // Replaces the fixture's factory, so each round has a fresh engine with empty records.
        CreateEngineObject = [&engine](REFCLSID, DWORD, IActiveScript** out) {
            engine.AddRef();
            *out = &engine;
            return S_OK;
        };
        TActiveScriptSite host(nullptr);
        host.CreateScriptEngine(u"JScript");
        EXPECT_EQ(host.InvokeVersioning(), std::min(max, 255)) << max;
        // The offers start at 1 and include the refused one: a maximum of 0 gives one offer, 2
        // gives three (1, 2 and 3), and 300 gives 255, where the host stops by itself.
        EXPECT_EQ(engine.VersionsOffered.size(), static_cast<size_t>(std::min(max + 1, 255))) << max;
        // Closing makes the engine give back the site while host and engine both still exist.
        host.CloseScriptEngine();
        EXPECT_TRUE(engine.Closed);
    }
}

TEST_F(ActiveScriptSiteTest, NamedItemsAndTheSiteAnswers)
{
    TActiveScriptWindow host(nullptr);
    auto* root = new TestRootObject;
    // Registered before there is an engine; the checks below show that creating one passes the
    // item on.
    host.AddNamedItem(u"window", root);
    // The host's reference now keeps the object alive, and root is used further on only for
    // comparison.
    root->Release();
    host.CreateScriptEngine(u"JScript");
    ASSERT_EQ(Engine.Items.size(), 1u);
    EXPECT_EQ(Engine.Items[0].first, u"window");
    EXPECT_EQ(Engine.Items[0].second, static_cast<DWORD>(SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS));
    ASSERT_NE(Engine.Site, nullptr);

    IUnknown* item = nullptr;
    // Starts as a non-null marker, so the later check proves that the call wrote null. The item
    // and window handle below are prepared the same way.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    // The name was registered in lower case, so this also shows that case is ignored in the
    // lookup.
    EXPECT_EQ(Engine.Site->GetItemInfo(L"WINDOW", SCRIPTINFO_IUNKNOWN, &item, &info), S_OK);
    EXPECT_EQ(item, static_cast<IUnknown*>(root));
    EXPECT_EQ(info, nullptr);
    // GetItemInfo hands out a counted reference, which the test has to give back.
    item->Release();
    // A name never registered: S_OK with no object.
    item = reinterpret_cast<IUnknown*>(1);
    // The type information pointer may be null when only the object is asked for.
    EXPECT_EQ(Engine.Site->GetItemInfo(L"document", SCRIPTINFO_IUNKNOWN, &item, nullptr), S_OK);
    EXPECT_EQ(item, nullptr);
    BSTR version = nullptr;
    EXPECT_EQ(Engine.Site->GetDocVersionString(&version), E_NOTIMPL);

    // A host whose owner has no form: no window.
    IActiveScriptSiteWindow* siteWindow = nullptr;
    ASSERT_EQ(Engine.Site->QueryInterface(IID_IActiveScriptSiteWindow, reinterpret_cast<void**>(&siteWindow)), S_OK);
    HWND handle = reinterpret_cast<HWND>(1);
    EXPECT_EQ(siteWindow->GetWindow(&handle), S_FALSE);
    EXPECT_EQ(handle, nullptr);
    siteWindow->Release();
}

TEST_F(ActiveScriptSiteTest, TheSiteWindowIsTheFormThatOwnsTheRunner)
{
    TForm window(nullptr);
    const HWND expected = window.Handle();
    // The ownership chain is form, runner, host; the host has to get from itself to the form's
    // handle through its owners.
    TScript* runner = window.Make<TScript>();
    TActiveScript* host = runner->Make<TActiveScript>();
    HWND handle = nullptr;
    EXPECT_TRUE(host->SiteWindow(handle));
    EXPECT_EQ(handle, expected);
    // The plain site has no window interface at all.
    TActiveScriptSite plain(nullptr);
    plain.CreateScriptEngine(u"JScript");
    IActiveScriptSiteWindow* siteWindow = nullptr;
    EXPECT_EQ(Engine.Site->QueryInterface(IID_IActiveScriptSiteWindow, reinterpret_cast<void**>(&siteWindow)),
              E_NOINTERFACE);
}

TEST_F(ActiveScriptSiteTest, PartsInterruptAndAbortState)
{
    TActiveScriptSite host(nullptr);
    // No engine was created beforehand: ExecuteParts makes one, runs the parts in order and closes
    // it. The line numbers 7 and 0 must arrive unchanged.
    host.ExecuteParts({{u"one", 7}, {u"two", 0}});
    ASSERT_EQ(Engine.Parsed.size(), 2u);
    EXPECT_EQ(Engine.Parsed[0], std::make_pair(String(u"one"), 7ul));
    EXPECT_EQ(Engine.Parsed[1], std::make_pair(String(u"two"), 0ul));
    // Only the first and last states are pinned down, so the host is free to pass through others
    // in between.
    ASSERT_GE(Engine.States.size(), 2u);
    EXPECT_EQ(Engine.States[0], SCRIPTSTATE_CONNECTED);
    EXPECT_EQ(Engine.States.back(), SCRIPTSTATE_CLOSED); // closed after the run
    EXPECT_TRUE(Engine.Closed);
    // Running is still set although the engine is closed; it is the interrupt below that clears
    // it.
    EXPECT_TRUE(host.Running);
    // Without the Chakra engine an interrupt does not make the run aborted...
    host.Interrupt();
    EXPECT_FALSE(host.Running);
    EXPECT_FALSE(host.IsAborted());
    // ...but a stopped run is.
    host.MarkStopped();
    EXPECT_TRUE(host.IsAborted());

    // With the Chakra engine present, an interrupt reaches it with the abort code and aborts the run.
    ChakraPresent = true;
    TActiveScriptSite chakra(nullptr);
    chakra.UseChakra = true;
    chakra.CreateScriptEngine(u"JavaScript");
    EXPECT_TRUE(chakra.UseChakra);
    // Set by hand, as no script is executed on this host.
    chakra.Running = true;
    EXPECT_FALSE(chakra.IsAborted());
    IActiveScriptSiteInterruptPoll* poll = nullptr;
    // Engine.Site is now the site of the second host, since creating its engine replaced the first
    // one.
    ASSERT_EQ(Engine.Site->QueryInterface(IID_IActiveScriptSiteInterruptPoll, reinterpret_cast<void**>(&poll)), S_OK);
    EXPECT_EQ(poll->QueryContinue(), S_OK);
    chakra.Interrupt();
    // One, not two: the first host was interrupted after its engine had been closed, so that call
    // never reached the engine.
    EXPECT_EQ(Engine.Interrupts, 1);
    EXPECT_EQ(Engine.InterruptThread, SCRIPTTHREADID_ALL);
    EXPECT_EQ(Engine.InterruptInfo.scode, ScriptAbortCode);
    EXPECT_TRUE(chakra.IsAborted());
    // The poll changes from S_OK, which lets the engine go on, to E_ABORT, which tells it to stop.
    EXPECT_EQ(poll->QueryContinue(), E_ABORT);
    poll->Release();
    // Without Chakra present the classic engine takes over and the preference is dropped.
    ChakraPresent = false;
    // Emptied so that the count at the end covers this creation alone: the Chakra class that is
    // refused, then the classic one.
    Classes.clear();
    chakra.UseChakra = true;
    chakra.CreateScriptEngine(u"JScript");
    EXPECT_FALSE(chakra.UseChakra);
    EXPECT_EQ(Classes.size(), 2u);
}

} // namespace
