// WebViewObjects.cpp: the environment, controller and web view objects callers see, with their event
// lists, settings and event arguments, over a back end (Backend.h).
#include "webview/Backend.h"

#include "base/String.h"
#include "webview/HostObjects.h"
#include "webview/PagePrinter.h"
#include "webview/WebView2Callback.h"
#include "webview/WebViewCore.h"

#include "base/FileAccess.h"
#include "framework/SystemMemory.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace webview {

namespace {

// Copies a caller's zero-ended text into a std::u16string. A null pointer becomes an empty string,
// so callers that must tell null from empty test the pointer first. The cast relies on wchar_t
// being 16 bits wide, as it is on Windows.
std::u16string FromWide(LPCWSTR text) { return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string(); }

// Hands a string out by the COM convention: a fresh CoTaskMemAlloc block that the caller frees
// with CoTaskMemFree. Empty text still gives a block holding just the terminator, not a null
// pointer.
HRESULT ReturnString(const std::u16string& text, LPWSTR* out)
{
    if (!out)
        return E_POINTER;
    // One extra character makes room for the terminator, which c_str() supplies to the copy below.
    // For "abc" that is (3 + 1) * 2 = 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
    if (!*out)
        return E_OUTOFMEMORY;
    std::memcpy(*out, text.c_str(), bytes);
    return S_OK;
}

// T is deduced from both arguments, so they must agree. Getters that expose a bool field as a BOOL
// name the type themselves, as in ReturnValue<BOOL>, because deduction would otherwise find bool
// and BOOL and fail to compile.
template <class T> HRESULT ReturnValue(T value, T* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

// What calls that need a live page return once the page is gone; the value is 0x8007139F. FPage
// being null is the test for it throughout WebViewHost.
constexpr HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// Handlers of one event, in the order they were added.
template <class Handler> class EventList {
public:
    HRESULT Add(Handler* handler, EventRegistrationToken* token)
    {
        if (!handler || !token)
            return E_POINTER;
        // Tokens count up from 1 and the counter survives Clear, so a token is not handed out
        // twice by the same list and a zeroed token matches no handler. Each event has its own
        // list and its own count, so a token means something only to the event that issued it.
        token->value = ++FLastToken;
        FHandlers.emplace_back(token->value, handler);
        return S_OK;
    }
    // Removing an unknown or already removed token changes nothing and still succeeds.
    HRESULT Remove(EventRegistrationToken token)
    {
        std::erase_if(FHandlers, [&](const auto& entry) { return entry.first == token.value; });
        return S_OK;
    }
    void Clear() { FHandlers.clear(); }
    // Calls the handlers in order, passing each the same args object, so a later handler sees what
    // an earlier one set (a cancel flag or a response, for example) and may overwrite it. The
    // HRESULT a handler returns is ignored and does not stop the others.
    template <class Args> void Fire(ICoreWebView2* sender, Args* args)
    {
        // The copy holds its own references, so a handler that removes itself, or closes the view
        // and so clears the list, is not destroyed while it runs. A handler removed during the
        // round is still called in that round, and one added during it waits for the next event.
        const auto handlers = FHandlers; // a handler may add or remove handlers
        for (const auto& entry : handlers)
            entry.second->Invoke(sender, args);
    }

private:
    std::vector<std::pair<int64_t, ComPtr<Handler>>> FHandlers;
    int64_t FLastToken = 0;
};

// Print options behind the COM interface: each property reads or writes a field of Options
// directly. Numbers are stored as given, without a range check. WebViewHost::PrintToPdf does not
// reach into Options but reads the values back through the getters, so a property must work both
// ways to have an effect.
class PrintSettings : public ComObject<ICoreWebView2PrintSettings> {
public:
    PdfOptions Options;
// Defines a getter and setter pair for a field whose type is the same as the property's.
// Properties that need a conversion, such as BOOL to bool or orientation to Landscape, are written
// out by hand.
#define VESK_PROPERTY(name, type, field)                                                            \
    HRESULT STDMETHODCALLTYPE get_##name(type* value) override { return ReturnValue<type>(field, value); } \
    HRESULT STDMETHODCALLTYPE put_##name(type value) override                                        \
    {                                                                                                \
        field = value;                                                                               \
        return S_OK;                                                                                 \
    }
    HRESULT STDMETHODCALLTYPE get_Orientation(COREWEBVIEW2_PRINT_ORIENTATION* value) override
    {
        return ReturnValue(Options.Landscape ? COREWEBVIEW2_PRINT_ORIENTATION_LANDSCAPE
                                             : COREWEBVIEW2_PRINT_ORIENTATION_PORTRAIT, value);
    }
    // Only the landscape value sets the flag; every other value, known or not, is kept as
    // portrait.
    HRESULT STDMETHODCALLTYPE put_Orientation(COREWEBVIEW2_PRINT_ORIENTATION value) override
    {
        Options.Landscape = value == COREWEBVIEW2_PRINT_ORIENTATION_LANDSCAPE;
        return S_OK;
    }
    VESK_PROPERTY(PageWidth, double, Options.PageWidth)
    VESK_PROPERTY(PageHeight, double, Options.PageHeight)
    VESK_PROPERTY(MarginTop, double, Options.MarginTop)
    VESK_PROPERTY(MarginBottom, double, Options.MarginBottom)
    VESK_PROPERTY(MarginLeft, double, Options.MarginLeft)
    VESK_PROPERTY(MarginRight, double, Options.MarginRight)
    HRESULT STDMETHODCALLTYPE get_ShouldPrintBackgrounds(BOOL* value) override { return ReturnValue<BOOL>(Options.Backgrounds, value); }
    HRESULT STDMETHODCALLTYPE put_ShouldPrintBackgrounds(BOOL value) override { Options.Backgrounds = value != FALSE; return S_OK; }
    HRESULT STDMETHODCALLTYPE get_ShouldPrintSelectionOnly(BOOL* value) override { return ReturnValue<BOOL>(Options.SelectionOnly, value); }
    HRESULT STDMETHODCALLTYPE put_ShouldPrintSelectionOnly(BOOL value) override { Options.SelectionOnly = value != FALSE; return S_OK; }
    HRESULT STDMETHODCALLTYPE get_ShouldPrintHeaderAndFooter(BOOL* value) override { return ReturnValue<BOOL>(Options.HeaderAndFooter, value); }
    HRESULT STDMETHODCALLTYPE put_ShouldPrintHeaderAndFooter(BOOL value) override { Options.HeaderAndFooter = value != FALSE; return S_OK; }
    HRESULT STDMETHODCALLTYPE get_HeaderTitle(LPWSTR* value) override { return ReturnString(Options.HeaderTitle, value); }
    HRESULT STDMETHODCALLTYPE put_HeaderTitle(LPCWSTR value) override { Options.HeaderTitle = FromWide(value); return S_OK; }
#undef VESK_PROPERTY
};

// The answer an application gives to a requested resource. It holds a reference to the content
// stream instead of a copy of its bytes, so the stream's read position is shared with whoever else
// holds it.
class ResourceResponse : public ComObject<ICoreWebView2WebResourceResponse> {
public:
    ResourceResponse(IStream* content, int status, std::u16string reason, std::u16string headers)
        : FContent(content), FStatus(status), FReason(std::move(reason)), FHeaders(std::move(headers)) {}
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override
    {
        if (!content)
            return E_POINTER;
        *content = FContent.Get();
        // A response may have no content, in which case the caller gets null with S_OK. Otherwise
        // the pointer handed out carries its own reference, which the caller releases.
        if (*content)
            (*content)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override { return ReturnValue(FStatus, status); }
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override { return ReturnString(FReason, reason); }
    HRESULT STDMETHODCALLTYPE get_Headers(LPWSTR* headers) override { return ReturnString(FHeaders, headers); }

private:
    ComPtr<IStream> FContent;
    int FStatus;
    std::u16string FReason, FHeaders;
};

class NavigationStartingArgs : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
public:
    NavigationStartingArgs(std::u16string uri, bool user, bool redirected, uint64_t id)
        : FUri(std::move(uri)), FUser(user), FRedirected(redirected), FId(id) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return ReturnString(FUri, uri); }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return ReturnValue<BOOL>(FUser, value); }
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override { return ReturnValue<BOOL>(FRedirected, value); }
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { return ReturnValue<BOOL>(Cancel, value); }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override { Cancel = value != FALSE; return S_OK; }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override { return ReturnValue<UINT64>(FId, value); }
    // Public so that WebViewHost::NavigationStarting can read the handlers' decision once they
    // have all run.
    bool Cancel = false;

private:
    std::u16string FUri;
    bool FUser, FRedirected;
    uint64_t FId;
};

class ContentLoadingArgs : public ComObject<ICoreWebView2ContentLoadingEventArgs> {
public:
    ContentLoadingArgs(uint64_t id, bool errorPage) : FId(id), FErrorPage(errorPage) {}
    HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override { return ReturnValue<BOOL>(FErrorPage, value); }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override { return ReturnValue<UINT64>(FId, value); }

private:
    uint64_t FId;
    bool FErrorPage;
};

class NavigationCompletedArgs : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {
public:
    NavigationCompletedArgs(uint64_t id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status)
        : FId(id), FSuccess(success), FStatus(status) {}
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override { return ReturnValue<BOOL>(FSuccess, value); }
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override { return ReturnValue(FStatus, value); }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override { return ReturnValue<UINT64>(FId, value); }

private:
    uint64_t FId;
    bool FSuccess;
    COREWEBVIEW2_WEB_ERROR_STATUS FStatus;
};

// Carries one message from the page in two forms, both worked out once in the constructor: the
// JSON text as received and, where that JSON is a string, its plain value.
class WebMessageArgs : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
public:
    WebMessageArgs(std::u16string source, const std::string& json) : FSource(std::move(source)), FJson(Utf8ToString(json))
    {
        // A message that is a JSON string also reads as that string.
        const auto parsed = nlohmann::json::parse(json, nullptr, false);
        // The parse runs with exceptions off, so malformed JSON gives a discarded value that is
        // not a string and ends up with the JSON form alone. The message "hi", sent with its
        // quotes, keeps them in FJson while FText is the bare hi; {"a":1} leaves FIsString false.
        if (parsed.is_string()) {
            FIsString = true;
            FText = Utf8ToString(parsed.get<std::string>());
        }
    }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return ReturnString(FSource, source); }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override { return ReturnString(FJson, json); }
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override
    {
        if (!text)
            return E_POINTER;
        *text = nullptr;
        // E_INVALIDARG here tells the handler that the message is not a string, and the output is
        // already null by then. An empty JSON string is still a string and succeeds with empty
        // text.
        return FIsString ? ReturnString(FText, text) : E_INVALIDARG;
    }

private:
    std::u16string FSource, FJson, FText;
    bool FIsString = false;
};

class NewWindowArgs : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
public:
    NewWindowArgs(std::u16string uri, bool user) : FUri(std::move(uri)), FUser(user) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return ReturnString(FUri, uri); }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return ReturnValue<BOOL>(FUser, value); }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override { return ReturnValue<BOOL>(Handled, value); }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override { Handled = value != FALSE; return S_OK; }
    bool Handled = false;

private:
    std::u16string FUri;
    bool FUser;
};

class ResourceRequest : public ComObject<ICoreWebView2WebResourceRequest> {
public:
    ResourceRequest(std::u16string uri, std::u16string method) : FUri(std::move(uri)), FMethod(std::move(method)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return ReturnString(FUri, uri); }
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return ReturnString(FMethod, method); }

private:
    std::u16string FUri, FMethod;
};

// Joins a request to the answer a handler may give. Response starts out null and stays so unless a
// handler sets it, which is how WebViewHost::WebResourceRequested knows whether the application
// wants to answer at all.
class ResourceRequestedArgs : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
public:
    ResourceRequestedArgs(ComPtr<ResourceRequest> request, int context) : FRequest(std::move(request)), FContext(context) {}
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override
    {
        if (!request)
            return E_POINTER;
        *request = FRequest.Get();
        (*request)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override
    {
        if (!response)
            return E_POINTER;
        *response = Response.Get();
        if (*response)
            (*response)->AddRef();
        return S_OK;
    }
    // Takes a reference to the response, replacing one set by an earlier handler. Passing null
    // withdraws the answer, so the request counts as unanswered again.
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override
    {
        Response = response;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override
    {
        return ReturnValue(static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(FContext), context);
    }
    ComPtr<ICoreWebView2WebResourceResponse> Response;

private:
    ComPtr<ResourceRequest> FRequest;
    int FContext;
};

class Environment;

// The controller, its web view, the web view's settings and its profile: one object, one page.
class WebViewHost : public ComObject<ICoreWebView2Controller, ICoreWebView2, ICoreWebView2Settings, ICoreWebView2Profile>,
                    public PageSink {
public:
    // Takes sole ownership of the page and registers itself as its sink by plain pointer. That
    // pointer holds no reference on this object, so CloseNow has to take it back before the object
    // goes away.
    WebViewHost(ComPtr<ICoreWebView2Environment> environment, std::unique_ptr<PageBackend> page, HWND parent)
        : FEnvironment(std::move(environment)), FPage(std::move(page)), FParent(parent)
    {
        FPage->SetSink(this);
    }
    ~WebViewHost() override { CloseNow(); }
    // ICoreWebView2Controller
    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* value) override { return ReturnValue<BOOL>(FVisible, value); }
    // The pattern of the controller's setters: refuse once closed, check the value, remember it,
    // then pass it to the page. The getters answer from the remembered field and so keep working
    // after Close, reporting the last value accepted.
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override
    {
        if (!FPage)
            return kClosed;
        FVisible = value != FALSE;
        FPage->SetVisible(FVisible);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* value) override { return ReturnValue(FBounds, value); }
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override
    {
        if (!FPage)
            return kClosed;
        FBounds = value;
        FPage->SetBounds(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* value) override { return ReturnValue(FZoom, value); }
    HRESULT STDMETHODCALLTYPE put_ZoomFactor(double value) override
    {
        if (!FPage)
            return kClosed;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // rejected as well. The limits 0.25 and 5.0 themselves are allowed.
        if (!(value >= 0.25 && value <= 5.0))
            return E_INVALIDARG;
        FZoom = value;
        FPage->SetZoom(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* value) override { return ReturnValue(FParent, value); }
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND value) override
    {
        if (!FPage)
            return kClosed;
        if (!::IsWindow(value))
            return E_INVALIDARG;
        FParent = value;
        FPage->SetParent(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override { return ReturnValue(FBackground, value); }
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override
    {
        if (!FPage)
            return kClosed;
        if (value.A != 0 && value.A != 255)
            return E_INVALIDARG; // only opaque or fully transparent, as the platform allows
        FBackground = value;
        FPage->SetBackground(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override
    {
        if (!FPage)
            return kClosed;
        FPage->Focus(reason);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override
    {
        CloseNow();
        return S_OK;
    }
    // The web view is this same object seen through another interface, so the reference added here
    // counts on the one shared counter: holding the web view, its settings or its profile keeps
    // the controller alive too. After Close this returns null and kClosed, unlike get_Settings and
    // get_Profile, which still succeed.
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** value) override
    {
        if (!value)
            return E_POINTER;
        *value = nullptr;
        if (!FPage)
            return kClosed;
        *value = static_cast<ICoreWebView2*>(this);
        AddRef();
        return S_OK;
    }

    // ICoreWebView2
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** value) override
    {
        if (!value)
            return E_POINTER;
        *value = static_cast<ICoreWebView2Settings*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return ReturnString(FPage ? FPage->Source() : u"", uri); }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override
    {
        if (!FPage)
            return kClosed;
        // An empty address is refused as well as a null one. NavigateToString differs: it refuses
        // only null, since an empty document is a valid page.
        if (!uri || !*uri)
            return E_INVALIDARG;
        FPage->Navigate(FromWide(uri));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override
    {
        if (!FPage)
            return kClosed;
        if (!html)
            return E_INVALIDARG;
        FPage->NavigateToString(FromWide(html));
        return S_OK;
    }
// Defines the add and remove methods of one event over its handler list. The name is pasted into
// the handler's interface name too, so NavigationStarting requires
// ICoreWebView2NavigationStartingEventHandler and a list of that same type.
#define VESK_EVENT(name, list)                                                                                  \
    HRESULT STDMETHODCALLTYPE add_##name(ICoreWebView2##name##EventHandler* handler, EventRegistrationToken* token) override \
    {                                                                                                           \
        return list.Add(handler, token);                                                                        \
    }                                                                                                           \
    HRESULT STDMETHODCALLTYPE remove_##name(EventRegistrationToken token) override { return list.Remove(token); }
    VESK_EVENT(NavigationStarting, FNavigationStarting)
    VESK_EVENT(ContentLoading, FContentLoading)
    VESK_EVENT(NavigationCompleted, FNavigationCompleted)
    VESK_EVENT(WebMessageReceived, FWebMessageReceived)
    VESK_EVENT(NewWindowRequested, FNewWindowRequested)
    VESK_EVENT(WebResourceRequested, FWebResourceRequested)
#undef VESK_EVENT
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override
    {
        if (!FPage)
            return kClosed;
        // An empty resource type is accepted only when the context is the one meaning all; for any
        // other context it means there is nothing to filter on, and the call fails.
        if (!uri || (ResourceTypeForContext(context).empty() && context != COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL))
            return E_INVALIDARG;
        const ResourceFilter filter{FromWide(uri), context};
        // A filter is the pair of pattern and context, and each pair is kept once. Adding the same
        // pair twice therefore needs only one removal. The page is given the whole list after each
        // change, not the difference.
        if (std::find(FFilters.begin(), FFilters.end(), filter) == FFilters.end()) {
            FFilters.push_back(filter);
            FPage->SetResourceFilters(FFilters);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override
    {
        if (!FPage)
            return kClosed;
        const ResourceFilter filter{FromWide(uri), context};
        // Both parts must equal those given to the add call. The pattern is compared as text, not
        // matched, so removing "*" does not remove a filter for a narrower address.
        const auto it = std::find(FFilters.begin(), FFilters.end(), filter);
        if (it == FFilters.end())
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        FFilters.erase(it);
        FPage->SetResourceFilters(FFilters);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override
    {
        if (!FPage)
            return kClosed;
        if (!script)
            return E_INVALIDARG;
        // The reference is captured by value in the callback, so the handler lives until the
        // result arrives, however long after this call returns. A null handler is allowed and
        // means that the caller does not want the result.
        ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> done(handler);
        FPage->ExecuteScript(FromWide(script), [done](HRESULT hr, const std::u16string& json) {
            // The text belongs to the back end and is passed without a copy, so a handler that
            // wants it after Invoke returns has to copy it.
            if (done)
                done->Invoke(hr, reinterpret_cast<LPCWSTR>(json.c_str()));
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) override
    {
        if (!FPage)
            return kClosed;
        if (!name || !*name || !object)
            return E_INVALIDARG;
        ComPtr<IDispatch> dispatch;
        // VT_DISPATCH and VT_UNKNOWN both hold an interface pointer in the same union slot, and
        // IDispatch derives from IUnknown, so one read through punkVal serves both. The type must
        // match exactly: a by-reference variant is refused, as is an object without IDispatch,
        // because dispatch then stays null.
        if ((object->vt == VT_DISPATCH || object->vt == VT_UNKNOWN) && object->punkVal)
            object->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf()));
        if (!dispatch)
            return E_INVALIDARG;
        // The object goes into the table before its name is given to the page, so a request made
        // under that name finds it.
        FHostObjects.Add(FromWide(name), dispatch.Get());
        // Adding under a name already in use must not list the name twice, so the old entry is
        // dropped and the name goes to the end. With a, b in the list, adding a again gives b, a.
        FHostNames.erase(std::remove(FHostNames.begin(), FHostNames.end(), FromWide(name)), FHostNames.end());
        FHostNames.push_back(FromWide(name));
        FPage->SetHostObjectNames(FHostNames);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) override
    {
        if (!FPage)
            return kClosed;
        // The table decides whether the name exists. FHostNames is changed only after the table
        // has let the object go, which keeps the two in step.
        if (!name || !FHostObjects.Remove(FromWide(name)))
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        FHostNames.erase(std::remove(FHostNames.begin(), FHostNames.end(), FromWide(name)), FHostNames.end());
        FPage->SetHostObjectNames(FHostNames);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) override;
    HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** value) override
    {
        if (!value)
            return E_POINTER;
        *value = static_cast<ICoreWebView2Profile*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR path, ICoreWebView2PrintSettings* settings,
                                         ICoreWebView2PrintToPdfCompletedHandler* handler) override
    {
        if (!FPage)
            return kClosed;
        if (!path || !*path)
            return E_INVALIDARG;
        // Without a settings object the defaults of PdfOptions apply as they are.
        PdfOptions options;
        if (settings) {
            // Read through the interface: the settings may come from another implementation.
            COREWEBVIEW2_PRINT_ORIENTATION orientation = COREWEBVIEW2_PRINT_ORIENTATION_PORTRAIT;
            settings->get_Orientation(&orientation);
            options.Landscape = orientation == COREWEBVIEW2_PRINT_ORIENTATION_LANDSCAPE;
            settings->get_PageWidth(&options.PageWidth);
            settings->get_PageHeight(&options.PageHeight);
            settings->get_MarginTop(&options.MarginTop);
            settings->get_MarginBottom(&options.MarginBottom);
            settings->get_MarginLeft(&options.MarginLeft);
            settings->get_MarginRight(&options.MarginRight);
            BOOL flag = FALSE;
            settings->get_ShouldPrintBackgrounds(&flag);
            options.Backgrounds = flag != FALSE;
            settings->get_ShouldPrintSelectionOnly(&flag);
            options.SelectionOnly = flag != FALSE;
            settings->get_ShouldPrintHeaderAndFooter(&flag);
            options.HeaderAndFooter = flag != FALSE;
            TCoTaskMem<LPWSTR> title;
            if (SUCCEEDED(settings->get_HeaderTitle(title.Put())) && title)
                options.HeaderTitle = FromWide(title.Get());
        }
        // The callback holds only the completion handler and the path, not this view, so it does
        // not depend on the view's fields when the PDF arrives.
        ComPtr<ICoreWebView2PrintToPdfCompletedHandler> done(handler);
        const std::u16string file = FromWide(path);
        FPage->PrintToPdf(file, options, [done, file](HRESULT hr, std::optional<std::string> pdf) {
            // Written beside the old file and put in its place only when complete: a failed save keeps
            // the PDF that was there.
            const bool ok = pdf && ReplaceFileContents(file, *pdf);
            // The two results are separate: hr is what the back end reported for the making of the
            // PDF, while the flag is true only if there were bytes and they were also written to
            // the file. A PDF that was made but could not be saved therefore arrives with the back
            // end's hr and FALSE.
            if (done)
                done->Invoke(hr, ok ? TRUE : FALSE);
        });
        return S_OK;
    }
    // Both kinds show the system's print dialog (a headless browser has none of its own); the page is
    // then laid out for print on the chosen paper and its sheets drawn on the printer.
    HRESULT STDMETHODCALLTYPE ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND kind) override
    {
        if (!FPage)
            return kClosed;
        if (kind != COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER && kind != COREWEBVIEW2_PRINT_DIALOG_KIND_SYSTEM)
            return E_INVALIDARG;
        if (FPrinting)
            return HRESULT_FROM_WIN32(ERROR_BUSY);
        // The dialog belongs to the top-level window above the parent, since the parent itself may
        // be a child control.
        const HWND owner = FParent ? ::GetAncestor(FParent, GA_ROOT) : nullptr;
        // Shared ownership, because the printer chosen in the dialog is still needed in the
        // callback below, after this method may have returned.
        std::shared_ptr<Printer> printer(MakePrinter());
        PrintChoices choices;
        PrinterSheet sheet;
        FPrinting = true; // the dialog runs messages: no second print meanwhile
        const bool chosen = printer->Choose(owner, choices, sheet);
        // A cancelled dialog is not an error, so S_OK is returned. FPage is tested again because
        // the dialog runs messages, and the application may have closed the view in the meantime;
        // the flag is reset on this path so that printing can be tried again.
        if (!chosen || !FPage) {
            FPrinting = false;
            return S_OK;
        }
        const PdfOptions layout = PrintLayoutFor(sheet);
        // The callback writes to FPrinting, so it carries a reference that keeps this object alive
        // until the pages have been rendered.
        ComPtr<WebViewHost> keep(this);
        FPage->RenderPrintPages(layout, [keep, printer, choices, sheet, layout, owner](HRESULT hr, PrintPictures pages) {
            keep->FPrinting = false;
            // The job is named after the page's title, else the window it prints from.
            std::u16string name = pages.Title;
            // The owner window may have been destroyed while the pages were being rendered, so it
            // is checked before its caption is read.
            if (name.empty() && ::IsWindow(owner)) {
                // The buffer has one character more than the reported length for the terminator,
                // then shrinks to what was really copied. For the caption "Report" it is 7
                // characters long and then 6. The reported length may exceed the real one, which
                // is why the second call's result decides.
                std::wstring caption(static_cast<size_t>(::GetWindowTextLengthW(owner)) + 1, L'\0');
                caption.resize(static_cast<size_t>(::GetWindowTextW(owner, caption.data(), static_cast<int>(caption.size()))));
                name = FromWide(caption.c_str());
            }
            // The tests run from left to right, so sheets are sent to the printer only when
            // rendering succeeded and gave at least one picture. A failure at any of the three
            // steps is reported to the user in the same way.
            if (FAILED(hr) || pages.Pictures.empty() ||
                !PrintSheets(*printer, name, pages.Pictures, choices, sheet, layout))
                printer->Failed(owner);
        });
        return S_OK;
    }

    // ICoreWebView2Settings
#define VESK_SETTING(name, field)                                                              \
    HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override { return ReturnValue<BOOL>(field, value); } \
    HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override                                  \
    {                                                                                          \
        field = value != FALSE;                                                                \
        if (FPage)                                                                             \
            FPage->SetSettings(FErrorPage, FContextMenus, FDevTools, FStatusBar);              \
        return S_OK;                                                                           \
    }
    // Each setter stores its flag and then sends all four together, as the back end takes them in
    // one call. Unlike the controller's setters these succeed after Close too; the value is then
    // only remembered.
    VESK_SETTING(IsBuiltInErrorPageEnabled, FErrorPage)
    VESK_SETTING(AreDefaultContextMenusEnabled, FContextMenus)
    VESK_SETTING(AreDevToolsEnabled, FDevTools)
    VESK_SETTING(IsStatusBarEnabled, FStatusBar)
#undef VESK_SETTING

    // ICoreWebView2Profile
    HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) override
    {
        return ReturnValue(FScheme, value);
    }
    HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) override
    {
        // The range test relies on the enum running without gaps from AUTO through LIGHT to DARK.
        if (value < COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO || value > COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK)
            return E_INVALIDARG;
        FScheme = value;
        if (FPage)
            FPage->SetColorScheme(value);
        return S_OK;
    }

    // PageSink: the back end's reports, each fired to the handlers with this object kept alive.
    bool NavigationStarting(const std::u16string& uri, bool userInitiated, bool redirected, uint64_t id) override
    {
        // A handler may release the application's last reference to the controller. This extra one
        // delays destruction until the method is done with its fields; the other sink methods hold
        // one for the same reason.
        ComPtr<WebViewHost> keep(this);
        ComPtr<NavigationStartingArgs> args;
        // A new object starts with one reference, and Adopt takes that one over instead of adding
        // a second, which would leak the args. The args are counted because a handler may keep
        // them after the event.
        args = Adopt(new NavigationStartingArgs(uri, userInitiated, redirected, id));
        FNavigationStarting.Fire(this, args.Get());
        // True tells the back end to drop the navigation. The decision is read right after the
        // handlers return, so setting Cancel later on has no effect.
        return args->Cancel;
    }
    void ContentLoading(uint64_t id, bool errorPage) override
    {
        ComPtr<WebViewHost> keep(this);
        ComPtr<ContentLoadingArgs> args;
        args = Adopt(new ContentLoadingArgs(id, errorPage));
        FContentLoading.Fire(this, args.Get());
    }
    void NavigationCompleted(uint64_t id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status) override
    {
        ComPtr<WebViewHost> keep(this);
        ComPtr<NavigationCompletedArgs> args;
        args = Adopt(new NavigationCompletedArgs(id, success, status));
        FNavigationCompleted.Fire(this, args.Get());
    }
    void WebMessage(const std::u16string& source, const std::string& json) override
    {
        ComPtr<WebViewHost> keep(this);
        ComPtr<WebMessageArgs> args;
        args = Adopt(new WebMessageArgs(source, json));
        FWebMessageReceived.Fire(this, args.Get());
    }
    // Offers a request to the handlers and turns their response into plain data for the back end.
    // The whole body is read before returning, so the back end needs neither the response object
    // nor its stream afterwards.
    std::optional<ResourceAnswer> WebResourceRequested(const std::u16string& uri, const std::string& method,
                                                       int context) override
    {
        ComPtr<WebViewHost> keep(this);
        ComPtr<ResourceRequest> request;
        request = Adopt(new ResourceRequest(uri, Utf8ToString(method)));
        ComPtr<ResourceRequestedArgs> args;
        args = Adopt(new ResourceRequestedArgs(request, context));
        FWebResourceRequested.Fire(this, args.Get());
        // No response means that the application leaves the request alone. That differs from a
        // response with an empty body, which is a real answer.
        if (!args->Response)
            return std::nullopt;
        // A response made by another implementation is read through the interface.
        ResourceAnswer answer;
        // Stands if the getter fails without writing a value.
        int status = 200;
        args->Response->get_StatusCode(&status);
        answer.Status = status;
        if (TCoTaskMem<LPWSTR> reason; SUCCEEDED(args->Response->get_ReasonPhrase(reason.Put())) && reason)
            answer.Reason = StringToUtf8(FromWide(reason.Get()));
        if (TCoTaskMem<LPWSTR> headers; SUCCEEDED(args->Response->get_Headers(headers.Put())) && headers)
            answer.Headers = ParseHeaderLines(StringToUtf8(FromWide(headers.Get())));
        ComPtr<IStream> content;
        if (SUCCEEDED(args->Response->get_Content(content.GetAddressOf())) && content) {
            LARGE_INTEGER start{};
            // The stream may have been read or written before, for instance when the application
            // gives the same response to several requests. Without the rewind the body would begin
            // wherever the position was left.
            content->Seek(start, STREAM_SEEK_SET, nullptr);
            char buffer[65536];
            ULONG read = 0;
            // IStream::Read may report success at the end of the stream, so a count of zero is
            // what ends the loop. A body of 150000 bytes comes in pieces of 65536, 65536 and
            // 18928, followed by an empty read.
            while (SUCCEEDED(content->Read(buffer, sizeof buffer, &read)) && read > 0)
                answer.Body.append(buffer, read);
        }
        return answer;
    }
    bool NewWindowRequested(const std::u16string& uri, bool userInitiated) override
    {
        ComPtr<WebViewHost> keep(this);
        ComPtr<NewWindowArgs> args;
        args = Adopt(new NewWindowArgs(uri, userInitiated));
        FNewWindowRequested.Fire(this, args.Get());
        // True tells the back end that the application has dealt with the new window itself.
        return args->Handled;
    }
    std::string HostObjectRequest(const std::string& request) override
    {
        ComPtr<WebViewHost> keep(this);
        return FHostObjects.Handle(request);
    }

private:
    // Ends the page and lets go of all that the application registered. Close and the destructor
    // both come here, and the null test makes a second call do nothing.
    void CloseNow()
    {
        if (!FPage)
            return;
        // Detached first, so that reports the page makes while closing do not come back to this
        // object, which may already be in its destructor.
        FPage->SetSink(nullptr);
        FPage->Close();
        FPage.reset();
        // Handlers and host objects often hold references back to the view. Releasing them here
        // breaks such cycles, which would otherwise keep the view and its environment alive after
        // Close.
        FHostObjects.Clear();
        FNavigationStarting.Clear();
        FContentLoading.Clear();
        FNavigationCompleted.Clear();
        FWebMessageReceived.Clear();
        FNewWindowRequested.Clear();
        FWebResourceRequested.Clear();
    }

    // Declared first and therefore destroyed last: in the destructor the page is closed and
    // deleted before the reference to the environment is released, which may be the one that shuts
    // the browser down.
    ComPtr<ICoreWebView2Environment> FEnvironment; // the browser lives while a page of it does
    std::unique_ptr<PageBackend> FPage;            // null once closed
    HWND FParent;
    bool FVisible = true;
    bool FPrinting = false; // from the print dialog until the page's sheets are printed
    RECT FBounds{};
    double FZoom = 1.0;
    // The order is alpha, red, green, blue: opaque white.
    COREWEBVIEW2_COLOR FBackground{255, 255, 255, 255};
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME FScheme = COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO;
    bool FErrorPage = true, FContextMenus = true, FDevTools = true, FStatusBar = true;
    std::vector<ResourceFilter> FFilters;
    // The names of the objects in FHostObjects, in the order they were added; the page is sent
    // this whole list after each change.
    std::vector<std::u16string> FHostNames;
    HostObjectTable FHostObjects;
    EventList<ICoreWebView2NavigationStartingEventHandler> FNavigationStarting;
    EventList<ICoreWebView2ContentLoadingEventHandler> FContentLoading;
    EventList<ICoreWebView2NavigationCompletedEventHandler> FNavigationCompleted;
    EventList<ICoreWebView2WebMessageReceivedEventHandler> FWebMessageReceived;
    EventList<ICoreWebView2NewWindowRequestedEventHandler> FNewWindowRequested;
    EventList<ICoreWebView2WebResourceRequestedEventHandler> FWebResourceRequested;
};

// Owns the connection to the browser and creates the pages on it. Each WebViewHost holds a
// reference to its Environment, so the back end is closed only after the last view and the last
// outside reference are gone.
class Environment : public ComObject<ICoreWebView2Environment> {
public:
    explicit Environment(std::unique_ptr<EnvironmentBackend> backend) : FBackend(std::move(backend)) {}
    ~Environment() override { FBackend->Close(); }
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override
    {
        if (!handler)
            return E_POINTER;
        if (!::IsWindow(parent))
            return E_INVALIDARG;
        // Creation may finish after this method returns, so the callback keeps the environment
        // alive until then, even if the application has already released it. The same reference is
        // then passed on to the new view.
        ComPtr<ICoreWebView2Environment> self(this);
        ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> done(handler);
        FBackend->CreatePage(parent, [self, done, parent](HRESULT hr, std::unique_ptr<PageBackend> page) {
            if (FAILED(hr) || !page) {
                // The handler must not see success without a controller, so a missing page with a
                // successful hr is reported as E_FAIL.
                done->Invoke(FAILED(hr) ? hr : E_FAIL, nullptr);
                return;
            }
            ComPtr<WebViewHost> host;
            host = Adopt(new WebViewHost(self, std::move(page), parent));
            // The handler has to add its own reference to keep the controller. The local one ends
            // with this callback, and if it is the last, the view is destroyed and its page
            // closed.
            done->Invoke(S_OK, static_cast<ICoreWebView2Controller*>(host.Get()));
        });
        return S_OK;
    }
    // The new object's first reference goes straight to the caller. A null reason or header text
    // becomes an empty string; the status is stored without a check.
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                        ICoreWebView2WebResourceResponse** response) override
    {
        if (!response)
            return E_POINTER;
        *response = new ResourceResponse(content, status, FromWide(reason), FromWide(headers));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreatePrintSettings(ICoreWebView2PrintSettings** settings) override
    {
        if (!settings)
            return E_POINTER;
        *settings = new PrintSettings;
        return S_OK;
    }

    uint32_t BrowserProcessId() const { return FBackend->BrowserProcessId(); }

private:
    std::unique_ptr<EnvironmentBackend> FBackend;
};

// Defined down here because it needs the complete Environment class. The cast down from the
// interface is valid because Environment creates the views and passes itself in, so a WebViewHost
// must not be given another implementation of the interface. It does not test FPage and so works
// after Close as well.
HRESULT STDMETHODCALLTYPE WebViewHost::get_BrowserProcessId(UINT32* value)
{
    if (!value)
        return E_POINTER;
    *value = static_cast<Environment*>(FEnvironment.Get())->BrowserProcessId();
    return S_OK;
}

} // namespace

// The way in from outside the unnamed namespace: wraps a back end that is already made, takes
// ownership of it and gives the caller the only reference to the result.
HRESULT MakeEnvironment(std::unique_ptr<EnvironmentBackend> backend, ICoreWebView2Environment** environment)
{
    if (!environment)
        return E_POINTER;
    *environment = new Environment(std::move(backend));
    return S_OK;
}

} // namespace webview
