// ChromiumBackend.h: the loader's back end: one browser (shared per profile), one DevTools connection per
// environment, one page target per controller.
#pragma once

#include "webview/Backend.h"

namespace webview {

// Finds the browser at once (a failure code when there is none), then starts it and connects on a
// worker thread; done runs on the calling (UI) thread.
HRESULT CreateChromiumEnvironment(const wchar_t* browserFolder, const wchar_t* userDataFolder,
                                  std::function<void(HRESULT, std::unique_ptr<EnvironmentBackend>)> done);

} // namespace webview
