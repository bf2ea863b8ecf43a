// WebSocket.h: a WebSocket client over Winsock for the browser's DevTools endpoint: loopback only,
// every wait of the connection bounded, buffered reads, text messages out and in.
#pragma once

#include "webview/WebViewCore.h"

#include <winsock2.h>

#include <mutex>
#include <string>

namespace webview {

class WebSocketClient {
public:
    WebSocketClient() = default;
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Connects to 127.0.0.1:port and upgrades path; the connection and the handshake each end within
    // timeout milliseconds.
    HRESULT Connect(uint16_t port, const std::string& path, int timeout);
    // Safe from any thread.
    bool SendText(const std::string& message);
    // Blocks for the next text message; false once the connection is closed or broken. Pings are
    // answered here. Called from one thread only.
    bool Receive(std::string& message);
    // Ends the connection: a blocked Receive returns false.
    void Shutdown();

private:
    bool SendFrame(WsOpcode opcode, std::string_view payload);
    SOCKET FSocket = INVALID_SOCKET;
    std::string FBuffer;
    WsMessageJoiner FJoiner;
    std::mutex FSendLock;
};

} // namespace webview
