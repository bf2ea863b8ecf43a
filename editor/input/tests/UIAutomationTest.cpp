// The editor's UI Automation provider under Wine: its properties read back through WM_GETOBJECT by
// the system's own client calls from another thread, the text pattern called in-process, and the
// focus and selection-changed events recorded through the event seam (Wine's call does nothing).
#include "editor/input/NotePadEx.h"
#include "framework/WindowsVersion.h"
#include "editor/input/UIAutomation.h"
#include "editor/view/NotePadShared.h"
#include "editor/view/tests/NotePadFixture.h"

#include <windows.h>

#include <oleauto.h>

#include <thread>
#include <vector>

namespace {

// What a UI Automation client reads: a node for the window and a property of it, called from a
// thread of its own while the UI thread serves the WM_GETOBJECT it sends.
struct TUiaClient {
    using NodeFromHandle = HRESULT(WINAPI*)(HWND, void**);
    using GetPropertyValue = HRESULT(WINAPI*)(void*, PROPERTYID, VARIANT*);
    using NodeRelease = BOOL(WINAPI*)(void*);
    HMODULE Library = ::LoadLibraryW(L"uiautomationcore.dll");
    NodeFromHandle FromHandle = Proc<NodeFromHandle>("UiaNodeFromHandle");
    GetPropertyValue Get = Proc<GetPropertyValue>("UiaGetPropertyValue");
    NodeRelease Release = Proc<NodeRelease>("UiaNodeRelease");

    template <class P> P Proc(const char* name)
    {
        return Library ? reinterpret_cast<P>(reinterpret_cast<void*>(::GetProcAddress(Library, name))) : nullptr;
    }
    // The properties of the window's node, each as a VARIANT the caller clears.
    std::vector<VARIANT> Read(HWND wnd, const std::vector<PROPERTYID>& ids)
    {
        std::vector<VARIANT> values(ids.size());
        for (VARIANT& v : values)
            ::VariantInit(&v);
        HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread worker([&] {
            ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            void* node = nullptr;
            if (SUCCEEDED(FromHandle(wnd, &node)) && node) {
                for (size_t i = 0; i < ids.size(); ++i)
                    Get(node, ids[i], &values[i]);
                Release(node);
            }
            ::CoUninitialize();
            ::SetEvent(done);
        });
        // The UI thread serves the messages the client sends until it is done.
        while (::MsgWaitForMultipleObjects(1, &done, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG m;
            while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&m);
        }
        worker.join();
        ::CloseHandle(done);
        return values;
    }
};

} // namespace

class UIAutomationTest : public TNotePadFixture<TNotePadEx> {
protected:
    void SetUp() override
    {
        // The provider is handed over through COM on the UI thread, as in the program.
        ::OleInitialize(nullptr);
        TNotePadFixture::SetUp();
        UiaSystemSupported = [] () noexcept { return true; };
        UiaRaiseAutomationEvent = [this](IRawElementProviderSimple*, int id) {
            Events.push_back(id);
            return S_OK;
        };
        Apply([](TNotePadOptions& o) { o.CursorIndicator = true; });
        View->SetText(u"first line\nsecond line\n");
        Layout();
        GetUiaProvider().SelectionRaised = false;
    }
    void TearDown() override
    {
        UiaRaiseAutomationEvent = nullptr;
        UiaSystemSupported = IsWindows10Version2004OrLater;
        TNotePadFixture::TearDown();
        ::OleUninitialize();
    }
    int Count(int id) const { return static_cast<int>(std::count(Events.begin(), Events.end(), id)); }
    std::vector<int> Events;
};

TEST_F(UIAutomationTest, PropertiesAnswerThroughWmGetObject)
{
    // Wine 8 deadlocks when a provider with COM threading is handed over on the thread that serves
    // WM_GETOBJECT: the read-back uses a plain server-side provider.
    GetUiaProvider().Options = ProviderOptions_ServerSideProvider;
    TUiaClient client;
    ASSERT_TRUE(client.FromHandle && client.Get && client.Release);
    std::vector<VARIANT> v = client.Read(View->Handle(), {30003, 30005, 30011});
    EXPECT_EQ(v[0].vt, VT_I4);
    EXPECT_EQ(v[0].lVal, 50004) << "an Edit element";
    ASSERT_EQ(v[1].vt, VT_BSTR);
    EXPECT_STREQ(v[1].bstrVal, L"Text Editor");
    ASSERT_EQ(v[2].vt, VT_BSTR);
    EXPECT_STREQ(v[2].bstrVal, L"TNotePadEx");
    for (VARIANT& value : v)
        ::VariantClear(&value);
    GetUiaProvider().Options = ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading;

    // Without the cursor indicator, or in vertical writing, the window answers as any other.
    Apply([](TNotePadOptions& o) { o.CursorIndicator = false; });
    EXPECT_EQ(::SendMessageW(View->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(-25)), 0);
    Apply([](TNotePadOptions& o) { o.CursorIndicator = true; });
    View->SetVertical(true);
    EXPECT_EQ(::SendMessageW(View->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(-25)), 0);
}

TEST_F(UIAutomationTest, TextPatternReportsTheCaretAsAnEmptyRange)
{
    View->SetFocus();
    View->SetCaretLine(1);
    View->UpdateCaretPos();
    TUiaProvider& provider = GetUiaProvider();
    ProviderOptions options{};
    ASSERT_EQ(provider.get_ProviderOptions(&options), S_OK);
    EXPECT_EQ(static_cast<int>(options), 0x22);

    IUnknown* pattern = nullptr;
    ASSERT_EQ(provider.GetPatternProvider(10014, &pattern), S_OK);
    ASSERT_NE(pattern, nullptr);
    ITextProvider* text = nullptr;
    ASSERT_EQ(pattern->QueryInterface(__uuidof(ITextProvider), reinterpret_cast<void**>(&text)), S_OK);
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(provider.GetPatternProvider(10002, &none), S_OK);
    EXPECT_EQ(none, nullptr) << "any other pattern: none";

    SAFEARRAY* selection = nullptr;
    ASSERT_EQ(text->GetSelection(&selection), S_OK);
    ASSERT_NE(selection, nullptr);
    LONG index = 0;
    IUnknown* element = nullptr;
    ASSERT_EQ(::SafeArrayGetElement(selection, &index, &element), S_OK);
    ::SafeArrayDestroy(selection);
    ITextRangeProvider* range = nullptr;
    ASSERT_EQ(element->QueryInterface(__uuidof(ITextRangeProvider), reinterpret_cast<void**>(&range)), S_OK);

    SAFEARRAY* rects = nullptr;
    ASSERT_EQ(range->GetBoundingRectangles(&rects), S_OK);
    ASSERT_NE(rects, nullptr);
    double values[4] = {};
    for (LONG i = 0; i < 4; ++i)
        ::SafeArrayGetElement(rects, &i, &values[i]);
    ::SafeArrayDestroy(rects);
    POINT caret{UiaCaretRecord.X, UiaCaretRecord.Y};
    ::ClientToScreen(View->Handle(), &caret);
    EXPECT_DOUBLE_EQ(values[0], caret.x + UiaCaretRecord.Width / 2.0);
    EXPECT_DOUBLE_EQ(values[1], caret.y);
    EXPECT_DOUBLE_EQ(values[2], 0.0);
    EXPECT_DOUBLE_EQ(values[3], UiaCaretRecord.Height);
    EXPECT_GT(values[3], 2.0);
    const TPoint row = View->PosToClient(0, 1);
    EXPECT_GE(UiaCaretRecord.Y, row.Y) << "the caret's row";
    EXPECT_LT(UiaCaretRecord.Y, row.Y + View->LineHeight());

    int same = 5;
    EXPECT_EQ(range->CompareEndpoints(0, range, 1, &same), S_OK);
    EXPECT_EQ(same, 0);
    VARIANT attribute;
    EXPECT_EQ(range->GetAttributeValue(40015, &attribute), S_OK);
    EXPECT_EQ(attribute.vt, VT_BOOL);
    EXPECT_EQ(attribute.boolVal, VARIANT_FALSE);
    EXPECT_EQ(range->GetAttributeValue(40001, &attribute), S_OK) << "not supported is no error";
    EXPECT_EQ(attribute.vt, VT_UNKNOWN);
    ::VariantClear(&attribute);

    // Selected text: no caret range.
    View->Select(0, 5);
    View->UpdateCaretPos();
    ASSERT_EQ(text->GetSelection(&selection), S_OK);
    EXPECT_EQ(selection, nullptr);
}

TEST_F(UIAutomationTest, OneSelectionEventPerRequestAndFocusRearmsIt)
{
    View->SetFocus();
    EXPECT_GE(Count(20005), 1) << "focus gained";
    EXPECT_GE(Count(20014), 1) << "and the caret placed";
    SAFEARRAY* selection = nullptr;
    GetUiaProvider().GetSelection(&selection); // the client answers
    if (selection)
        ::SafeArrayDestroy(selection);
    Events.clear();
    View->SetCaretLine(0);
    View->UpdateCaretPos();
    View->SetCaretLine(1);
    View->UpdateCaretPos();
    EXPECT_EQ(Count(20014), 1) << "two caret moves without a request raise one event";
    selection = nullptr;
    GetUiaProvider().GetSelection(&selection);
    if (selection)
        ::SafeArrayDestroy(selection);
    View->UpdateCaretPos();
    EXPECT_EQ(Count(20014), 2) << "the client's request re-arms it";
    View->UpdateCaretPos();
    EXPECT_EQ(Count(20014), 2);
    // Losing the focus raises focus changed and re-arms the selection event.
    ::SetFocus(nullptr);
    EXPECT_EQ(Count(20005), 1);
    View->UpdateCaretPos();
    EXPECT_EQ(Count(20014), 3);

    // Not active: nothing is raised.
    Apply([](TNotePadOptions& o) { o.CursorIndicator = false; });
    Events.clear();
    View->SetFocus();
    View->UpdateCaretPos();
    EXPECT_TRUE(Events.empty());
}

TEST_F(UIAutomationTest, StaleWindowGivesEmptyAnswers)
{
    View->SetFocus();
    View->UpdateCaretPos();
    const HWND real = UiaCaretRecord.Window;
    UiaCaretRecord.Window = reinterpret_cast<HWND>(0x7FFF0001); // no such window
    TUiaProvider& provider = GetUiaProvider();
    SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(1);
    EXPECT_EQ(provider.GetSelection(&array), S_OK);
    EXPECT_EQ(array, nullptr);
    array = reinterpret_cast<SAFEARRAY*>(1);
    EXPECT_EQ(provider.GetRuntimeId(&array), S_OK);
    EXPECT_EQ(array, nullptr);
    IRawElementProviderSimple* host = reinterpret_cast<IRawElementProviderSimple*>(1);
    EXPECT_EQ(provider.get_HostRawElementProvider(&host), S_OK);
    EXPECT_EQ(host, nullptr);
    UiaCaretRecord.Window = real;
    ASSERT_EQ(provider.GetRuntimeId(&array), S_OK);
    ASSERT_NE(array, nullptr);
    LONG i = 0, first = 0, second = 0;
    ::SafeArrayGetElement(array, &i, &first);
    i = 1;
    ::SafeArrayGetElement(array, &i, &second);
    ::SafeArrayDestroy(array);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, -1);
}
