// The browser ("V8") engine of macro runs: a hidden browser control made for each run, the run's
// named items as the page's host objects, the macro as one script and its result read back.
#pragma once

#include "base/String.h"
#include "webview/WebView2.h"

#include <functional>

// What the engine asks of the system; tests give the fake browser and record the boxes.
struct TBrowserEngineSeams {
    // The loader's entry (unset: WebView2Loader.dll beside the program, loaded by name).
    CreateCoreWebView2EnvironmentWithOptionsProc CreateEnvironment = nullptr;
    std::function<int(const String& text, UINT flags)> MessageBox;
    std::function<void(const String& address)> OpenAddress;
    // The browser's user-data folder (unset: the settings' one).
    std::function<String()> UserDataFolder;
};
TBrowserEngineSeams& BrowserEngineSeams();

// Fills the host's browser-engine hook; the program calls it once at start.
void ConnectBrowserEngine();
