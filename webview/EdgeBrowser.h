// TEdgeBrowser: the browser control a window owns, as the "V8" macro engine's run and the preview
// window hold it: the controller that places the browser in its parent window and the web view it
// shows. Close ends the page (and, with the environment's last reference, the browser process).
#pragma once

#include "webview/WebView2Callback.h"

namespace webview {

struct TEdgeBrowser {
    ComPtr<ICoreWebView2Controller> Controller;
    ComPtr<ICoreWebView2> WebView;

    // Closes the control and lets go of both interfaces; nothing when it was never created.
    void Close()
    {
        if (Controller)
            Controller->Close();
        WebView.Reset();
        Controller.Reset();
    }
};

} // namespace webview
