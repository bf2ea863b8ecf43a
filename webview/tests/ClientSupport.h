// ClientSupport.h: what the programs that load WebView2Loader.dll by name share: loading it, waiting
// with messages dispatched, creating an environment and a controller docked in a window.
#pragma once

#include "webview/WebView2Callback.h"

#include <chrono>
#include <functional>
#include <string>

namespace client {

using webview::Adopt;
using webview::Callback;
using webview::ComPtr;

// The condition is tested before the clock, so one that already holds returns true without
// dispatching anything. Messages are dispatched on the calling thread, which lets handlers that
// arrive through its queue run during the wait. The clock is read between rounds, so a slow
// condition can stretch the wait past the limit.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The queue is emptied before the next look at the condition; the wait below then sleeps 1
        // ms at most.
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

// Takes over a string allocated with CoTaskMemAlloc: copies it, frees it and reads null as empty.
// The caller must not use the pointer afterwards.
inline std::wstring Take(LPWSTR text)
{
    std::wstring value = text ? text : L"";
    ::CoTaskMemFree(text);
    return value;
}

// The loader beside this program, loaded by name as the editor and its preview plug-in load it.
inline CreateCoreWebView2EnvironmentWithOptionsProc LoaderEntry()
{
    static HMODULE loader = ::LoadLibraryW(L"WebView2Loader.dll");
    // Null when the DLL or its export is missing. The module stays loaded, so the pointer stays
    // valid for later calls.
    return loader ? reinterpret_cast<CreateCoreWebView2EnvironmentWithOptionsProc>(
                        reinterpret_cast<void*>(::GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")))
                  : nullptr;
}

// A fresh user-data folder under the temporary folder.
inline std::wstring FreshFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name is joined directly; process id and
    // tick count keep runs apart, as in name1234-567890.
    const std::wstring folder = std::wstring(temp) + name + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                std::to_wstring(::GetTickCount64());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// E_PENDING stands for "not answered yet" until the handler stores its code. A failure of the call
// itself is returned without waiting, silence becomes ERROR_TIMEOUT, and otherwise the handler's
// code is the result.
inline HRESULT CreateEnvironment(const std::wstring& userData, ComPtr<ICoreWebView2Environment>& environment, int timeout = 30000)
{
    HRESULT result = E_PENDING;
    const auto entry = LoaderEntry();
    if (!entry)
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    const HRESULT called = entry(nullptr, userData.c_str(), nullptr,
                                 Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                                     [&](HRESULT hr, ICoreWebView2Environment* created) {
                                         result = hr;
                                         environment = created;
                                         return S_OK;
                                     })
                                     .Get());
    if (FAILED(called))
        return called;
    if (!PumpUntil([&] { return result != E_PENDING; }, timeout))
        return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    return result;
}

// Follows the same protocol as CreateEnvironment, with PumpUntil's default limit of 20 seconds.
inline HRESULT CreateController(ICoreWebView2Environment* environment, HWND parent, ComPtr<ICoreWebView2Controller>& controller)
{
    HRESULT result = E_PENDING;
    const HRESULT called = environment->CreateCoreWebView2Controller(
        parent, Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>([&](HRESULT hr, ICoreWebView2Controller* made) {
                    result = hr;
                    controller = made;
                    return S_OK;
                }).Get());
    if (FAILED(called))
        return called;
    if (!PumpUntil([&] { return result != E_PENDING; }))
        return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    return result;
}

// Runs a script and waits for its JSON result.
inline std::wstring Run(ICoreWebView2* webView, const std::wstring& script, HRESULT* code = nullptr)
{
    std::wstring result;
    HRESULT done = E_PENDING;
    webView->ExecuteScript(script.c_str(), Callback<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT hr, LPCWSTR json) {
                                               done = hr;
                                               result = json ? json : L"";
                                               return S_OK;
                                           }).Get());
    // Without an answer in 40 seconds the text stays empty and code receives E_PENDING, which
    // tells silence from a script that answered null.
    PumpUntil([&] { return done != E_PENDING; }, 40000);
    if (code)
        *code = done;
    return result;
}

} // namespace client
