// WebView2Callback.h: reference-counted COM objects of our own over the browser-control interfaces,
// and Callback<Handler>(lambda), which makes a completion or event handler from a lambda.
#pragma once

#include "framework/ComObject.h"
#include "webview/WebView2.h"

#include <utility>
#include <wrl/client.h>

namespace webview {

using Microsoft::WRL::ComPtr;

} // namespace webview

#define VESK_WEBVIEW2_ID(I) \
    template <> struct TInterfaceId<I> { static const IID& Value() noexcept { return IID_##I; } }
VESK_WEBVIEW2_ID(ICoreWebView2EnvironmentOptions);
VESK_WEBVIEW2_ID(ICoreWebView2Environment);
VESK_WEBVIEW2_ID(ICoreWebView2Controller);
VESK_WEBVIEW2_ID(ICoreWebView2);
VESK_WEBVIEW2_ID(ICoreWebView2Settings);
VESK_WEBVIEW2_ID(ICoreWebView2Profile);
VESK_WEBVIEW2_ID(ICoreWebView2PrintSettings);
VESK_WEBVIEW2_ID(ICoreWebView2WebResourceRequest);
VESK_WEBVIEW2_ID(ICoreWebView2WebResourceResponse);
VESK_WEBVIEW2_ID(ICoreWebView2NavigationStartingEventArgs);
VESK_WEBVIEW2_ID(ICoreWebView2ContentLoadingEventArgs);
VESK_WEBVIEW2_ID(ICoreWebView2NavigationCompletedEventArgs);
VESK_WEBVIEW2_ID(ICoreWebView2WebMessageReceivedEventArgs);
VESK_WEBVIEW2_ID(ICoreWebView2NewWindowRequestedEventArgs);
VESK_WEBVIEW2_ID(ICoreWebView2WebResourceRequestedEventArgs);
VESK_WEBVIEW2_ID(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler);
VESK_WEBVIEW2_ID(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler);
VESK_WEBVIEW2_ID(ICoreWebView2ExecuteScriptCompletedHandler);
VESK_WEBVIEW2_ID(ICoreWebView2PrintToPdfCompletedHandler);
VESK_WEBVIEW2_ID(ICoreWebView2NavigationStartingEventHandler);
VESK_WEBVIEW2_ID(ICoreWebView2ContentLoadingEventHandler);
VESK_WEBVIEW2_ID(ICoreWebView2NavigationCompletedEventHandler);
VESK_WEBVIEW2_ID(ICoreWebView2WebMessageReceivedEventHandler);
VESK_WEBVIEW2_ID(ICoreWebView2NewWindowRequestedEventHandler);
VESK_WEBVIEW2_ID(ICoreWebView2WebResourceRequestedEventHandler);
#undef VESK_WEBVIEW2_ID

namespace webview {

// A COM object of ours answering IUnknown and each of its interfaces; starts with one reference.
template <class First, class... Rest> using ComObject = TComObject<First, Rest...>;

// Takes over a reference the caller already owns. (mingw-w64's ComPtr::Attach adds a reference of its
// own, unlike the platform's, and would leak the object.)
template <class T> ComPtr<T> Adopt(T* object)
{
    ComPtr<T> pointer;
    *pointer.GetAddressOf() = object;
    return pointer;
}

template <class Handler, class F, class Signature = decltype(&Handler::Invoke)> class LambdaHandler;

template <class Handler, class F, class... Args>
class LambdaHandler<Handler, F, HRESULT (STDMETHODCALLTYPE Handler::*)(Args...)> : public ComObject<Handler> {
public:
    explicit LambdaHandler(F function) : FFunction(std::move(function)) {}
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return FFunction(args...); }

private:
    F FFunction;
};

// The handler holds the lambda (and what it captured) until its last reference goes.
template <class Handler, class F> ComPtr<Handler> Callback(F function)
{
    return Adopt<Handler>(new LambdaHandler<Handler, F>(std::move(function)));
}

} // namespace webview
