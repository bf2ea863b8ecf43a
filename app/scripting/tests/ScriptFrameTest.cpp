// The dispatch frame through real IDispatch calls: the name lookup on every object against the one
// numbering, and the failure codes of Invoke (kind of call, argument count, conversions, a run that
// ended or was stopped).
#include "app/scripting/DocumentObject.h"
#include "app/scripting/EditorObject.h"
#include "app/scripting/SelectionObject.h"
#include "app/scripting/Script.h"
#include "app/scripting/ServiceObjects.h"
#include "app/scripting/ShellObject.h"
#include "app/scripting/WindowObject.h"
#include "app/shell/MainState.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>

#include <cmath>
#include <thread>

namespace {

// A variant that frees itself.
struct TVar {
    // Public so that its address can be passed as the result of Invoke. Pass it only while it
    // holds nothing that needs freeing, because by COM convention the called object overwrites a
    // result without clearing it.
    VARIANT V;
    TVar() { ::VariantInit(&V); }
    explicit TVar(int32_t i) : TVar()
    {
        V.vt = VT_I4;
        V.lVal = i;
    }
    explicit TVar(double d) : TVar()
    {
        V.vt = VT_R8;
        V.dblVal = d;
    }
    explicit TVar(const wchar_t* s) : TVar()
    {
        V.vt = VT_BSTR;
        // SysAllocString makes a copy owned by this variant, which VariantClear frees in the
        // destructor.
        V.bstrVal = ::SysAllocString(s);
    }
    // VariantCopy duplicates a string and adds a reference to an object, so each copy can clear
    // its own value. The argument vectors depend on this, since building them from braces copies
    // the elements.
    TVar(const TVar& other) : TVar() { ::VariantCopy(&V, const_cast<VARIANT*>(&other.V)); }
    // A generated assignment would copy the raw variant: the old value would leak and two
    // destructors would free the same string.
    TVar& operator=(const TVar&) = delete;
    ~TVar() { ::VariantClear(&V); }
};

// The result code is dropped; a name that is not found shows as DISPID_UNKNOWN, which the object
// writes to the id itself.
DISPID IdOf(IDispatch* object, const wchar_t* name)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return id;
}

// Invoke with arguments in script order.
HRESULT Call(IDispatch* object, DISPID id, WORD flags, std::vector<TVar> args = {}, VARIANT* result = nullptr)
{
    // DISPPARAMS wants the last argument first, so (A, B) is passed as B, A. For a property write
    // this puts the new value at index 0, where Invoke expects it. The entries are plain copies
    // without ownership: args keeps the strings alive during the call and frees them afterwards.
    std::vector<VARIANT> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed.push_back(it->V);
    // A property write must name its value argument with this id. The variable has to outlive
    // Invoke, as params only points to it.
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{reversed.data(), put ? &named : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    return object->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
}

// Gives each test a COM apartment, fresh settings behind the global MainState and a live run that
// has neither a host nor a window.
class ScriptFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        MainState = &State;
        Run = std::make_shared<TScriptRun>(nullptr, nullptr);
    }
    void TearDown() override
    {
        // The global must not keep pointing at State, which is destroyed with the fixture.
        MainState = nullptr;
        ::CoUninitialize();
    }
    TMainState State;
    std::shared_ptr<TScriptRun> Run;
};

TEST_F(ScriptFrameTest, EachObjectAnswersExactlyItsOwnNamesWithTheirNumbers)
{
    struct Object {
        TScriptObjectKind Kind;
        TComRef<IDispatch> Dispatch;
    };
    // Null documents and windows are enough here, because only names are looked up and no member
    // is called.
    const Object objects[] = {
        {TScriptObjectKind::Window, TComRef<IDispatch>::Attach(new TWindowObject(nullptr, nullptr))},
        {TScriptObjectKind::OutputBar, TComRef<IDispatch>::Attach(new TOutputBarObject(Run))},
        {TScriptObjectKind::ClipboardData, TComRef<IDispatch>::Attach(new TClipboardDataObject(Run))},
        {TScriptObjectKind::PopupMenu, TComRef<IDispatch>::Attach(new TPopupMenuObject(Run, nullptr))},
        {TScriptObjectKind::Shell, TComRef<IDispatch>::Attach(new TShellObject(Run))},
        {TScriptObjectKind::FuzzyOptions, TComRef<IDispatch>::Attach(new TFuzzyOptionsObject(Run))},
        {TScriptObjectKind::Document, TComRef<IDispatch>::Attach(new TDocumentObject(Run, nullptr))},
        {TScriptObjectKind::Selection, TComRef<IDispatch>::Attach(new TSelectionObject(Run, nullptr))},
        {TScriptObjectKind::Documents, TComRef<IDispatch>::Attach(new TDocumentsObject(Run, nullptr, nullptr))},
        {TScriptObjectKind::Editor, TComRef<IDispatch>::Attach(new TEditorObject(Run, nullptr, nullptr, nullptr))},
        {TScriptObjectKind::Editors, TComRef<IDispatch>::Attach(new TEditorsObject(Run, nullptr, nullptr, nullptr))},
    };
    for (const Object& object : objects)
        for (const TScriptMemberName& member : ScriptMemberNames()) {
            // Owners is a bit mask indexed by object kind: for a kind with the value 3, bit 3
            // tells whether it has the member. A name may belong to several kinds and has the same
            // number on each.
            const bool owned = (member.Owners >> static_cast<unsigned>(object.Kind)) & 1;
            for (const String& spelling : {String(member.Name), AsciiUpper(member.Name)}) {
                LPOLESTR names[] = {const_cast<LPOLESTR>(WStr(spelling))};
                // The start value differs from DISPID_UNKNOWN, so a failed lookup that leaves the
                // id untouched is noticed.
                DISPID id = 12345;
                const HRESULT hr = object.Dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
                EXPECT_EQ(hr, owned ? S_OK : DISP_E_UNKNOWNNAME)
                    << StringToUtf8(spelling) << " on object " << static_cast<int>(object.Kind);
                EXPECT_EQ(id, owned ? member.Number : DISPID_UNKNOWN) << StringToUtf8(spelling);
            }
        }
}

TEST_F(ScriptFrameTest, DocumentBoundObjectsWithoutADocumentExpectOne)
{
    auto document = TComRef<IDispatch>::Attach(new TDocumentObject(Run, nullptr));
    auto selection = TComRef<IDispatch>::Attach(new TSelectionObject(Run, nullptr));
    TVar value;
    // The run is still alive here, so the code comes from the missing document and not from an
    // ended run.
    EXPECT_EQ(Call(selection.Get(), IdOf(selection.Get(), L"Count"), DISPATCH_PROPERTYGET, {}, &value.V),
              static_cast<HRESULT>(0x800A138F));
    EXPECT_EQ(Call(document.Get(), IdOf(document.Get(), L"Text"), DISPATCH_PROPERTYGET, {}, &value.V),
              static_cast<HRESULT>(0x800A138F));
}

TEST_F(ScriptFrameTest, SeveralNamesOrNoneAreNeverResolved)
{
    auto shell = TComRef<IDispatch>::Attach(new TShellObject(Run));
    LPOLESTR two[] = {const_cast<LPOLESTR>(L"Run"), const_cast<LPOLESTR>(L"FileExists")};
    // Both ids start at 7 to show that the failure resets the whole array, including the entry for
    // Run, which would be found alone.
    DISPID ids[2] = {7, 7};
    EXPECT_EQ(shell->GetIDsOfNames(IID_NULL, two, 2, 0, ids), DISP_E_UNKNOWNNAME) << "even when the first exists";
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    EXPECT_EQ(shell->GetIDsOfNames(IID_NULL, two, 0, 0, ids), E_INVALIDARG);
    EXPECT_EQ(IdOf(shell.Get(), L"ｒun"), DISPID_UNKNOWN) << "a full-width letter is not folded";
    // Pins the number itself: changing the numbering of the members breaks this line.
    EXPECT_EQ(IdOf(shell.Get(), L"rUN"), 113);
}

TEST_F(ScriptFrameTest, InvokeMapsEveryFailureToItsCode)
{
    auto fuzzy = TComRef<IDispatch>::Attach(new TFuzzyOptionsObject(Run));
    auto window = TComRef<IDispatch>::Attach(new TWindowObject(nullptr, nullptr));
    auto shell = TComRef<IDispatch>::Attach(new TShellObject(Run));
    const DISPID percent = IdOf(fuzzy.Get(), L"Percent");
    const DISPID shellMember = IdOf(window.Get(), L"Shell");
    // Looked up on the window but also used on the fuzzy options below, where a number known to
    // another object must still be refused.
    const DISPID alert = IdOf(window.Get(), L"Alert");
    // Tag takes an argument of its own besides the value, which is why a write with the value
    // alone has too few.
    const DISPID tag = IdOf(window.Get(), L"Tag");
    const DISPID getEnv = IdOf(shell.Get(), L"GetEnv");
    const DISPID deleteFolder = IdOf(shell.Get(), L"DeleteFolder");
    const DISPID createFolder = IdOf(shell.Get(), L"CreateFolder");
    // 70 is the value each failing case must leave in place; the writes below try other values, so
    // a write that slips through is seen.
    State.Settings.Search.FindFuzzyOptions.Percent = 70;
    struct Case {
        const char* Name;
        IDispatch* Object;
        DISPID Id;
        WORD Flags;
        std::vector<TVar> Args;
        HRESULT Expected;
    };
    // The calls go to the real shell object, so add only deletion paths that must be refused, like
    // the empty name and the drive root here.
    const Case cases[] = {
        {"unknown number", fuzzy.Get(), 999, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"no default member", fuzzy.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {"another object's number", fuzzy.Get(), alert, DISPATCH_METHOD, {TVar(L"x")}, DISP_E_MEMBERNOTFOUND},
        {"read-only property called as a method", window.Get(), shellMember, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"read-only property written", window.Get(), shellMember, DISPATCH_PROPERTYPUT, {TVar(1)}, DISP_E_MEMBERNOTFOUND},
        {"method read as a property", window.Get(), alert, DISPATCH_PROPERTYGET, {TVar(L"x")}, DISP_E_MEMBERNOTFOUND},
        {"put by reference alone", fuzzy.Get(), percent, DISPATCH_PROPERTYPUTREF, {TVar(60)}, DISP_E_MEMBERNOTFOUND},
        {"method with too many arguments", shell.Get(), getEnv, DISPATCH_METHOD, {TVar(L"A"), TVar(L"B")},
         DISP_E_BADPARAMCOUNT},
        {"method with too few", shell.Get(), getEnv, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
        {"property read with an argument", fuzzy.Get(), percent, DISPATCH_PROPERTYGET, {TVar(1)}, DISP_E_BADPARAMCOUNT},
        {"tag read with two", window.Get(), tag, DISPATCH_PROPERTYGET, {TVar(1), TVar(2)}, DISP_E_BADPARAMCOUNT},
        {"tag written with a value alone", window.Get(), tag, DISPATCH_PROPERTYPUT, {TVar(1)}, DISP_E_BADPARAMCOUNT},
        {"text for a number", fuzzy.Get(), percent, DISPATCH_PROPERTYPUT, {TVar(L"abc")}, DISP_E_TYPEMISMATCH},
        {"2^40 for a 32-bit number", fuzzy.Get(), percent, DISPATCH_PROPERTYPUT, {TVar(std::ldexp(1.0, 40))},
         DISP_E_OVERFLOW},
        {"out of range", fuzzy.Get(), percent, DISPATCH_PROPERTYPUT, {TVar(49)}, E_INVALIDARG},
        {"an exception of a member", shell.Get(), createFolder, DISPATCH_METHOD, {TVar(L"bad|name")}, DISP_E_EXCEPTION},
        {"deleting no folder at all", shell.Get(), deleteFolder, DISPATCH_METHOD, {TVar(L""), TVar(1)}, DISP_E_EXCEPTION},
        {"deleting a drive", shell.Get(), deleteFolder, DISPATCH_METHOD, {TVar(L"C:\\"), TVar(1)}, DISP_E_EXCEPTION},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(c.Object, c.Id, c.Flags, c.Args), c.Expected) << c.Name;
        EXPECT_EQ(State.Settings.Search.FindFuzzyOptions.Percent, 70) << c.Name << ": nothing changed";
    }
    // A method call with the get flag as well is a method call; a read accepts both forms.
    TVar value;
    // Script engines set both flags when the syntax does not tell a call from a read. Percent is a
    // property and is read, while the same flags on a method would call it.
    EXPECT_EQ(Call(fuzzy.Get(), percent, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &value.V), S_OK);
    EXPECT_EQ(value.V.vt, VT_I4);
    EXPECT_EQ(value.V.lVal, 70);
    // PROPERTYPUTREF was refused alone above but passes together with PROPERTYPUT. The double 55.0
    // is converted to the whole number 55.
    EXPECT_EQ(Call(fuzzy.Get(), percent, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, {TVar(55.0)}), S_OK);
    EXPECT_EQ(State.Settings.Search.FindFuzzyOptions.Percent, 55);
}

TEST_F(ScriptFrameTest, ObjectsAreReturnedAsUnknownAndAnEndedRunExpectsAnObject)
{
    // The plain pointer is kept for RunEnded, which is not part of IDispatch. It stays valid
    // because window holds the reference.
    auto* root = new TWindowObject(nullptr, nullptr);
    auto window = TComRef<IDispatch>::Attach(root);
    TVar shell;
    ASSERT_EQ(Call(window.Get(), IdOf(window.Get(), L"Shell"), DISPATCH_PROPERTYGET, {}, &shell.V), S_OK);
    EXPECT_EQ(shell.V.vt, VT_UNKNOWN);
    // The variant holds an IUnknown, so the dispatch interface has to be obtained from it before a
    // member can be called.
    TComRef<IDispatch> shellDispatch = DispatchOf(shell.V);
    ASSERT_TRUE(shellDispatch);
    // A read without a result variant does nothing and succeeds.
    EXPECT_EQ(Call(shellDispatch.Get(), IdOf(shellDispatch.Get(), L"GetEnv"), DISPATCH_METHOD, {TVar(L"PATH")}), S_OK);

    // The run ends: objects a script still holds answer object-expected, and touch nothing.
    root->RunEnded();
    TVar env;
    EXPECT_EQ(Call(shellDispatch.Get(), IdOf(shellDispatch.Get(), L"GetEnv"), DISPATCH_METHOD, {TVar(L"PATH")}, &env.V),
              static_cast<HRESULT>(0x800A138F));
    EXPECT_EQ(Call(window.Get(), IdOf(window.Get(), L"Status"), DISPATCH_PROPERTYGET, {}, &env.V),
              static_cast<HRESULT>(0x800A138F));
}

TEST_F(ScriptFrameTest, AStoppedRunAnswersTheAbortCodeBeforeAnythingElse)
{
    TScript runner(nullptr);
    TActiveScript host(&runner);
    // The run gets the address of the host, so the host is declared first and outlives it.
    auto run = std::make_shared<TScriptRun>(&host, nullptr);
    auto fuzzy = TComRef<IDispatch>::Attach(new TFuzzyOptionsObject(run));
    State.Settings.Search.FindFuzzyOptions.Percent = 70;
    host.MarkStopped();
    EXPECT_EQ(Call(fuzzy.Get(), IdOf(fuzzy.Get(), L"Percent"), DISPATCH_PROPERTYPUT, {TVar(60)}), ScriptAbortCode);
    // In a live run the number 999 gives DISP_E_MEMBERNOTFOUND; the abort code here shows that the
    // stop is tested first.
    EXPECT_EQ(Call(fuzzy.Get(), 999, DISPATCH_METHOD), ScriptAbortCode) << "before the member is looked for";
    EXPECT_EQ(State.Settings.Search.FindFuzzyOptions.Percent, 70);
    // Ends the run while the host it points to still exists.
    run->End();
}

TEST_F(ScriptFrameTest, WaitWithMessagesKeepsQuitBackUntilTheHandleIsSignalled)
{
    // Manual reset and not yet signalled, so the wait cannot finish before the thread below sets
    // the event.
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::PostQuitMessage(3);
    // Quit is already pending when the wait starts, and the event follows 100 ms later. The wait
    // therefore meets the quit message first and has to go on waiting. Another thread must signal,
    // since this one is blocked.
    std::thread signaller([event] {
        ::Sleep(100);
        ::SetEvent(event);
    });
    EXPECT_EQ(WaitWithMessages(1, &event, INFINITE), WAIT_OBJECT_0);
    // The thread must be done with the event before the handle is closed.
    signaller.join();
    MSG msg;
    // Removing the message also keeps it from reaching later tests on this thread; the exit code 3
    // must have survived being held back.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted again";
    EXPECT_EQ(msg.wParam, 3u);
    ::CloseHandle(event);
}

} // namespace
