// Loader.cpp: WebView2Loader.dll's entry: an environment over the browser driven through DevTools.
#include "webview/ChromiumBackend.h"
#include "webview/WebView2Callback.h"

using namespace webview;

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler)
{
    if (!environmentCreatedHandler)
        return E_POINTER;
    try {
        // A browser outlives no caller's FreeLibrary: once one may start, this library stays loaded.
        HMODULE self = nullptr;
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                             reinterpret_cast<LPCWSTR>(&CreateCoreWebView2EnvironmentWithOptions), &self);
        ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> handler(environmentCreatedHandler);
        const HRESULT hr = CreateChromiumEnvironment(
            browserExecutableFolder, userDataFolder, [handler](HRESULT result, std::unique_ptr<EnvironmentBackend> backend) {
                if (FAILED(result) || !backend) {
                    handler->Invoke(FAILED(result) ? result : E_FAIL, nullptr);
                    return;
                }
                ComPtr<ICoreWebView2Environment> environment;
                MakeEnvironment(std::move(backend), environment.GetAddressOf());
                handler->Invoke(S_OK, environment.Get());
            });
        if (FAILED(hr))
            environmentCreatedHandler->Invoke(hr, nullptr); // no browser: reported before this call returns
        return hr;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
