// WebView2.h: the browser-control interfaces Vesk and its preview plug-in use, under the names of the
// platform's WebView2 and limited to what they call. Implemented by our own WebView2Loader.dll (a
// Chromium-family browser driven over the DevTools protocol) and by the recording fake of the tests.
// The interface identifiers and the order of the methods are our own: a caller compiles against this
// header and loads the WebView2Loader.dll shipped beside Vesk.exe, never the platform's.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <oaidl.h>

#include <cstdint>

// Every string a getter returns is allocated with CoTaskMemAlloc; the caller frees it with CoTaskMemFree.

struct ICoreWebView2;
// Declared ahead because the controller's completion handler takes a pointer to it, while the full
// definition stands near the end. A pointer parameter needs no more than the name.
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2PrintSettings;
struct ICoreWebView2WebResourceResponse;

// The argument of MoveFocus. NEXT and PREVIOUS stand for focus entering the page by Tab and by
// Shift+Tab, PROGRAMMATIC for a move made by code.
typedef enum COREWEBVIEW2_MOVE_FOCUS_REASON {
    COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
    COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
    COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
} COREWEBVIEW2_MOVE_FOCUS_REASON;

// The numbers are those of kContexts in WebViewCore.cpp, which pairs them with DevTools type
// names: 3 is "Image", 7 is "XHR". ALL has no row there, so ResourceTypeForContext(0) returns an
// empty name and has to be handled before the lookup. The table also knows 9 to 15, which have no
// enumerator here: ContextForResourceType("Ping") gives 14. Change a value in both places or not
// at all.
typedef enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT {
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET = 2,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE = 3,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA = 4,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT = 5,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT = 6,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST = 7,
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH = 8,
    // Keeps its distance from FETCH because 9 to 15 are taken in kContexts. It is also what
    // ContextForResourceType returns for a type name the table does not hold.
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER = 16,
} COREWEBVIEW2_WEB_RESOURCE_CONTEXT;

// A subset of the platform's values under their usual numbers, hence the gaps. There is no value
// for success: 0 means an unknown error, so the status alone cannot tell whether a navigation
// worked.
typedef enum COREWEBVIEW2_WEB_ERROR_STATUS {
    COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
    COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED = 9,
    COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT = 12,
    COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED = 13,
    COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
} COREWEBVIEW2_WEB_ERROR_STATUS;

typedef enum COREWEBVIEW2_PREFERRED_COLOR_SCHEME {
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO = 0,
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT = 1,
    COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK = 2,
} COREWEBVIEW2_PREFERRED_COLOR_SCHEME;

typedef enum COREWEBVIEW2_PRINT_ORIENTATION {
    COREWEBVIEW2_PRINT_ORIENTATION_PORTRAIT = 0,
    COREWEBVIEW2_PRINT_ORIENTATION_LANDSCAPE = 1,
} COREWEBVIEW2_PRINT_ORIENTATION;

typedef enum COREWEBVIEW2_PRINT_DIALOG_KIND {
    COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER = 0,
    COREWEBVIEW2_PRINT_DIALOG_KIND_SYSTEM = 1,
} COREWEBVIEW2_PRINT_DIALOG_KIND;

// Names one added event handler, for its removal.
typedef struct EventRegistrationToken {
    // Holds nothing that says which event it belongs to, and the remove methods take the same type
    // for every event. The caller has to keep it with the event it was added to: passing a
    // NavigationStarting token to remove_ContentLoading compiles without a warning.
    __int64 value;
} EventRegistrationToken;

// Alpha comes first, so opaque red is {255, 255, 0, 0}. The layout is not that of a COLORREF,
// which keeps red in its lowest byte and has no alpha: the same four bytes read as one would give
// 0x0000FFFF, which is yellow. Convert field by field instead of casting.
typedef struct COREWEBVIEW2_COLOR {
    BYTE A;
    BYTE R;
    BYTE G;
    BYTE B;
} COREWEBVIEW2_COLOR;

// Our interface identifiers: {5645534B-5756-xxxx-...}, one per interface.
#define VESK_WEBVIEW2_IID(name, n) \
    inline constexpr IID IID_##name = {0x5645534B, 0x5756, n, {0x8A, 0x31, 0x4C, 0x6F, 0x61, 0x64, 0x65, 0x72}}

// The second argument becomes the third group of the identifier: 0x0006 makes
// IID_ICoreWebView2Profile {5645534B-5756-0006-8A31-4C6F61646572}. As only this group differs, a
// number used twice would make two interfaces indistinguishable to QueryInterface.
// WebView2Callback.h picks up the constants by name in its TInterfaceId list, so a renamed
// interface has to be renamed there too.
VESK_WEBVIEW2_IID(ICoreWebView2EnvironmentOptions, 0x0001);
VESK_WEBVIEW2_IID(ICoreWebView2Environment, 0x0002);
VESK_WEBVIEW2_IID(ICoreWebView2Controller, 0x0003);
VESK_WEBVIEW2_IID(ICoreWebView2, 0x0004);
VESK_WEBVIEW2_IID(ICoreWebView2Settings, 0x0005);
VESK_WEBVIEW2_IID(ICoreWebView2Profile, 0x0006);
VESK_WEBVIEW2_IID(ICoreWebView2PrintSettings, 0x0007);
VESK_WEBVIEW2_IID(ICoreWebView2WebResourceRequest, 0x0008);
VESK_WEBVIEW2_IID(ICoreWebView2WebResourceResponse, 0x0009);
// Event arguments start at 0x0010 and handlers at 0x0020. The numbers are hexadecimal, so 0x000A
// to 0x000F are still free for the group above.
VESK_WEBVIEW2_IID(ICoreWebView2NavigationStartingEventArgs, 0x0010);
VESK_WEBVIEW2_IID(ICoreWebView2ContentLoadingEventArgs, 0x0011);
VESK_WEBVIEW2_IID(ICoreWebView2NavigationCompletedEventArgs, 0x0012);
VESK_WEBVIEW2_IID(ICoreWebView2WebMessageReceivedEventArgs, 0x0013);
VESK_WEBVIEW2_IID(ICoreWebView2NewWindowRequestedEventArgs, 0x0014);
VESK_WEBVIEW2_IID(ICoreWebView2WebResourceRequestedEventArgs, 0x0015);
VESK_WEBVIEW2_IID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x0020);
VESK_WEBVIEW2_IID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x0021);
VESK_WEBVIEW2_IID(ICoreWebView2ExecuteScriptCompletedHandler, 0x0022);
VESK_WEBVIEW2_IID(ICoreWebView2PrintToPdfCompletedHandler, 0x0023);
VESK_WEBVIEW2_IID(ICoreWebView2NavigationStartingEventHandler, 0x0024);
VESK_WEBVIEW2_IID(ICoreWebView2ContentLoadingEventHandler, 0x0025);
VESK_WEBVIEW2_IID(ICoreWebView2NavigationCompletedEventHandler, 0x0026);
VESK_WEBVIEW2_IID(ICoreWebView2WebMessageReceivedEventHandler, 0x0027);
VESK_WEBVIEW2_IID(ICoreWebView2NewWindowRequestedEventHandler, 0x0028);
VESK_WEBVIEW2_IID(ICoreWebView2WebResourceRequestedEventHandler, 0x0029);
#undef VESK_WEBVIEW2_IID

// Environment options: accepted for the creation call's shape; no option is read.
struct ICoreWebView2EnvironmentOptions : public IUnknown {};

// A call through a COM interface carries just a position in the method table. IUnknown fills
// positions 0 to 2, so get_IsBuiltInErrorPageEnabled is 3 and put_IsStatusBarEnabled is 10.
// Inserting or reordering a method shifts those after it, and a caller built against the old order
// would reach the wrong method without any error. After such a change the loader and its callers
// have to be rebuilt together. The same holds for the other interfaces here.
struct ICoreWebView2Settings : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
};

struct ICoreWebView2Profile : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) = 0;
};

// Page sizes and margins in inches.
struct ICoreWebView2PrintSettings : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Orientation(COREWEBVIEW2_PRINT_ORIENTATION* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Orientation(COREWEBVIEW2_PRINT_ORIENTATION value) = 0;
    // Metric sizes have to be divided by 25.4 first: A4, 210 by 297 mm, is about 8.27 by 11.69.
    virtual HRESULT STDMETHODCALLTYPE get_PageWidth(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageWidth(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PageHeight(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PageHeight(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MarginTop(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MarginTop(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MarginBottom(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MarginBottom(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MarginLeft(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MarginLeft(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MarginRight(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MarginRight(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldPrintBackgrounds(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShouldPrintBackgrounds(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldPrintSelectionOnly(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShouldPrintSelectionOnly(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShouldPrintHeaderAndFooter(BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShouldPrintHeaderAndFooter(BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HeaderTitle(LPWSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_HeaderTitle(LPCWSTR value) = 0;
};

// Getters only: a handler can look at the request but has no means here to alter it. What it can
// change is the answer, through put_Response of the event arguments.
struct ICoreWebView2WebResourceRequest : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;
};

// Has no setters, so status, reason and headers are fixed when CreateWebResourceResponse makes the
// object; a different answer needs a new one. The header text has the form ParseHeaderLines in
// WebViewCore.cpp takes apart: "A: 1" CR LF "B: 2" is cut at LF, the CR is trimmed, and the pairs
// (A, 1) and (B, 2) remain. A line without a colon, or starting with one, is skipped there.
struct ICoreWebView2WebResourceResponse : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int* statusCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reasonPhrase) = 0;
    // The header lines as given, "Name: value" joined by CR LF.
    virtual HRESULT STDMETHODCALLTYPE get_Headers(LPWSTR* headers) = 0;
};

// put_Cancel is the handler's one way to answer; the rest is read-only. The navigation id is also
// offered by the ContentLoading and NavigationCompleted arguments, so a listener can tell which
// events belong to one navigation when a new one starts before the last has ended.
struct ICoreWebView2NavigationStartingEventArgs : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* isRedirected) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};

struct ICoreWebView2ContentLoadingEventArgs : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* isErrorPage) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};

// Read IsSuccess before WebErrorStatus, since the status type has no value that means success.
struct ICoreWebView2NavigationCompletedEventArgs : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* isSuccess) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
};

// Gives one message in two forms. If the page posts the string hi, the JSON form is "hi" with its
// quotes and the string form is hi without them. If it posts an object such as {x: 1}, only the
// JSON form, {"x":1}, is available.
struct ICoreWebView2WebMessageReceivedEventArgs : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;
    // E_INVALIDARG when the message is not a string.
    virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) = 0;
};

// Offers no way to hand back a window. A handler that wants the address shown somewhere has to
// read get_Uri, open it itself and set Handled.
struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

// A handler answers a request by building a response with CreateWebResourceResponse of the
// environment and passing it to put_Response. There is no deferral method, so it cannot announce
// that the response will follow later.
struct ICoreWebView2WebResourceRequestedEventArgs : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) = 0;
};

// Test errorCode before using result. The pointer is lent for the duration of the call, by COM's
// rule for arguments; keeping the environment takes a reference of one's own, for instance by
// assigning it to a ComPtr. As a missing browser is reported before the creating call returns, the
// state this handler uses has to be ready before that call is made, and a non-recursive lock it
// takes must not be held across it.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* result) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller* result) = 0;
};

// resultObjectAsJson: the script's value as JSON ("null" for undefined and for a thrown exception).
struct ICoreWebView2ExecuteScriptCompletedHandler : public IUnknown {
    // The string belongs to the caller, so copy it to keep it after Invoke. A text result arrives
    // quoted: 1 + 1 gives 2, but 'a' gives "a" including the quotes. Because a thrown exception
    // and undefined both arrive as "null", a script whose failure matters should catch it and
    // return a value that says so.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR resultObjectAsJson) = 0;
};

struct ICoreWebView2PrintToPdfCompletedHandler : public IUnknown {
    // Two separate results: a succeeded errorCode does not by itself mean the file was written, so
    // check isSuccessful as well.
    virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, BOOL isSuccessful) = 0;
};

// Builds the handler's and the arguments' type names from the event's name: ContentLoading gives
// ICoreWebView2ContentLoadingEventHandler, whose Invoke takes
// ICoreWebView2ContentLoadingEventArgs. The arguments struct must therefore be declared above the
// use, and the identifier list must hold the same handler name. Keep Invoke free of overloads:
// LambdaHandler in WebView2Callback.h deduces the parameters from &Handler::Invoke, which would
// become ambiguous.
#define VESK_WEBVIEW2_EVENT_HANDLER(name)                                                              \
    struct ICoreWebView2##name##EventHandler : public IUnknown {                                       \
        virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2##name##EventArgs* args) = 0; \
    }
VESK_WEBVIEW2_EVENT_HANDLER(NavigationStarting);
VESK_WEBVIEW2_EVENT_HANDLER(ContentLoading);
VESK_WEBVIEW2_EVENT_HANDLER(NavigationCompleted);
VESK_WEBVIEW2_EVENT_HANDLER(WebMessageReceived);
VESK_WEBVIEW2_EVENT_HANDLER(NewWindowRequested);
VESK_WEBVIEW2_EVENT_HANDLER(WebResourceRequested);
#undef VESK_WEBVIEW2_EVENT_HANDLER

struct ICoreWebView2 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
    // The address of the page shown; "about:blank" for a page loaded from a string.
    virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
    // Returns no navigation id. A caller that wants to follow this navigation has to take the id
    // from the NavigationStarting arguments.
    virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    // StringPageAddress in WebViewCore.cpp makes a data: address from such HTML by encoding its
    // UTF-8 bytes as Base64: <p> becomes PHA+. The address names the charset, so text outside
    // ASCII is read correctly.
    virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
    // The handler is reference-counted, and one made by Callback keeps its lambda's captures until
    // the last reference goes. A lambda that captures a ComPtr to this same view thus forms a
    // cycle for as long as it is registered, and neither object is freed. Capture a plain pointer
    // or remove the handler by its token.
    virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                         EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                              EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                               EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
    // uri: a pattern where "*" matches any run of characters and "?" one character.
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                                    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) = 0;
    // Filters have no token, so pattern and context together are what identifies the one to
    // remove; pass both as they were added.
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) = 0;
    // The script's value comes through the handler, not the return value. Do not block the UI
    // thread waiting for it: a script that uses a host object stops until that thread has
    // answered, and the two would wait for each other.
    virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
    // The object (VT_DISPATCH or VT_UNKNOWN answering IDispatch) is reached from the page's main frame
    // as chrome.webview.hostObjects.sync.<name>: every get, put and call blocks the page until the
    // object has answered on the UI thread.
    virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Profile(struct ICoreWebView2Profile** profile) = 0;
    virtual HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR resultFilePath, ICoreWebView2PrintSettings* printSettings,
                                                 ICoreWebView2PrintToPdfCompletedHandler* handler) = 0;
    // Shows the system's print dialog for either kind, then prints the page laid out for print on the
    // chosen paper (PagePrinter.h); answers once the dialog is closed, before the sheets are printed.
    virtual HRESULT STDMETHODCALLTYPE ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND printDialogKind) = 0;
};

// The window side of a view: place, visibility, zoom, focus and closing. The page itself is driven
// through the ICoreWebView2 that get_CoreWebView2 returns.
struct ICoreWebView2Controller : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
    // Takes edges, not a size: width is right minus left, so {10, 20, 810, 620} is 800 by 600.
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) = 0;
    // A factor and not a percentage: 1.0 is the normal size, 1.5 is 150%.
    virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
    // Separate from Release because releasing one reference ends nothing while another holder
    // remains, such as a ComPtr captured by a handler's lambda.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // The caller receives a reference of its own and has to release it. Passing a ComPtr's address
    // does this without Adopt, which is meant for raw pointers that already own a reference.
    virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) = 0;
};

struct ICoreWebView2Environment : public IUnknown {
    // The controller's window is a child of parentWindow; the handler runs on this thread.
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
    // headers: "Name: value" lines joined by CR LF. The response holds a reference to content.
    virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase,
                                                                LPCWSTR headers,
                                                                ICoreWebView2WebResourceResponse** response) = 0;
    // The settings object is meant for PrintToPdf; ShowPrintUI has no parameter for it.
    virtual HRESULT STDMETHODCALLTYPE CreatePrintSettings(ICoreWebView2PrintSettings** printSettings) = 0;
};

// The loader's entry. browserExecutableFolder: a folder holding a Chromium-family browser, or null for
// the installed one. The handler runs on the calling thread, which must dispatch window messages;
// when no browser can be found it runs before this call returns, with a failure code.
extern "C" typedef HRESULT(STDAPICALLTYPE* CreateCoreWebView2EnvironmentWithOptionsProc)(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
