// WebSocket.cpp: the DevTools WebSocket client over Winsock.
#include "webview/WebSocket.h"

#include <ws2tcpip.h>

#include <random>

namespace webview {

namespace {

// Talks WebSocket to a port on this machine. Connect opens the TCP connection and makes the HTTP
// upgrade, and has to succeed before the rest is used. Receive then blocks until it has one whole
// message, answering ping and close frames itself. Bytes read but not yet used stay in FBuffer,
// which has no lock, so one thread does the receiving. Sending frames and Shutdown share FSendLock
// and may come from other threads.
bool StartWinsock()
{
    // The static runs WSAStartup once, even when several threads arrive together, and keeps its
    // result.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

uint32_t RandomWord()
{
    // SendFrame calls this before taking its own lock, and one random_device may not be used by
    // several threads at once.
    static std::mutex lock;
    static std::random_device device;
    std::lock_guard guard(lock);
    return device();
}

} // namespace

WebSocketClient::~WebSocketClient()
{
    if (FSocket != INVALID_SOCKET)
        ::closesocket(FSocket);
}

// The timeout, in milliseconds, bounds the connection and then each recv separately, so the whole
// call can take longer. After a failure the socket stays open until the destructor closes it.
HRESULT WebSocketClient::Connect(uint16_t port, const std::string& path, int timeout)
{
    if (!StartWinsock())
        return HRESULT_FROM_WIN32(WSASYSNOTREADY);
    FSocket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (FSocket == INVALID_SOCKET)
        return HRESULT_FROM_WIN32(static_cast<DWORD>(::WSAGetLastError()));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // only the browser we started, on this machine

    // A connection that does not come within the time fails instead of blocking.
    u_long nonBlocking = 1;
    ::ioctlsocket(FSocket, FIONBIO, &nonBlocking);
    if (::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        ::WSAGetLastError() != WSAEWOULDBLOCK)
        return HRESULT_FROM_WIN32(static_cast<DWORD>(::WSAGetLastError()));
    // Winsock reports a finished non-blocking connect as writable and a failed one in the
    // exception set, so both are watched.
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(FSocket, &writable);
    FD_SET(FSocket, &failed);
    // Seconds and microseconds: 2500 ms becomes 2 and 500000.
    timeval wait{timeout / 1000, (timeout % 1000) * 1000};
    if (::select(0, nullptr, &writable, &failed, &wait) <= 0 || FD_ISSET(FSocket, &failed))
        return HRESULT_FROM_WIN32(WSAETIMEDOUT);
    // Blocking again, as the reads and SendFrame's loop rely on it.
    nonBlocking = 0;
    ::ioctlsocket(FSocket, FIONBIO, &nonBlocking);
    // Small messages go out at once instead of waiting to be merged with later ones.
    BOOL noDelay = TRUE;
    ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);

    // The handshake wants 16 fresh random bytes: four words of 4 bytes, which give 24 characters
    // of Base64.
    std::string keyBytes;
    for (int i = 0; i < 4; ++i) {
        const uint32_t word = RandomWord();
        keyBytes.append(reinterpret_cast<const char*>(&word), 4);
    }
    const std::string key = Base64Encode(keyBytes);
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                                "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (::send(FSocket, request.data(), static_cast<int>(request.size()), 0) != static_cast<int>(request.size()))
        return HRESULT_FROM_WIN32(static_cast<DWORD>(::WSAGetLastError()));

    // The answer's head, read with a bounded wait.
    DWORD receiveTimeout = static_cast<DWORD>(timeout);
    ::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&receiveTimeout), sizeof receiveTimeout);
    size_t headEnd = std::string::npos;
    while ((headEnd = FBuffer.find("\r\n\r\n")) == std::string::npos) {
        char chunk[4096];
        const int got = ::recv(FSocket, chunk, sizeof chunk, 0);
        // 0 means the other side closed. The size limit ends a head that never finishes.
        if (got <= 0 || FBuffer.size() > 65536)
            return HRESULT_FROM_WIN32(WSAETIMEDOUT);
        FBuffer.append(chunk, static_cast<size_t>(got));
    }
    std::string head = FBuffer.substr(0, headEnd);
    // Only the head and its blank line go. Anything after them may be the first frame, and Receive
    // starts with it.
    FBuffer.erase(0, headEnd + 4);
    // Header names may come in either case; the expected line below is lowered the same way so
    // that the two can match.
    for (auto& c : head)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const std::string accept = WebSocketAccept(key);
    std::string expected = "sec-websocket-accept: " + accept;
    for (auto& c : expected)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (head.rfind("http/1.1 101", 0) != 0 || head.find(expected) == std::string::npos)
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    receiveTimeout = 0; // from now on the reader blocks until a message or the end
    ::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&receiveTimeout), sizeof receiveTimeout);
    return S_OK;
}

bool WebSocketClient::SendFrame(WsOpcode opcode, std::string_view payload)
{
    const std::string frame = EncodeClientFrame(opcode, payload, RandomWord());
    // Held for the whole frame: a pong from the reading thread would otherwise land in the middle
    // of another thread's text.
    std::lock_guard lock(FSendLock);
    if (FSocket == INVALID_SOCKET)
        return false;
    size_t sent = 0;
    // send may take only part of the data, so the rest is offered again.
    while (sent < frame.size()) {
        const int n = ::send(FSocket, frame.data() + sent, static_cast<int>(frame.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool WebSocketClient::SendText(const std::string& message) { return SendFrame(WsOpcode::Text, message); }

bool WebSocketClient::Receive(std::string& message)
{
    for (;;) {
        bool malformed = false;
        // Buffered frames are used up before the next recv, which could otherwise block while a
        // complete message is already here.
        while (auto frame = TakeServerFrame(FBuffer, malformed)) {
            switch (frame->Opcode) {
            case WsOpcode::Ping:
                // A pong returns the ping's payload. Control frames may come between the pieces of
                // a message, so they bypass FJoiner.
                SendFrame(WsOpcode::Pong, frame->Payload);
                continue;
            case WsOpcode::Pong:
                continue;
            case WsOpcode::Close:
                SendFrame(WsOpcode::Close, {});
                return false;
            default:
                if (FJoiner.Feed(*frame, message, malformed))
                    return true;
                if (malformed)
                    return false;
            }
        }
        if (malformed)
            return false;
        char chunk[65536];
        const int got = ::recv(FSocket, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        FBuffer.append(chunk, static_cast<size_t>(got));
    }
}

void WebSocketClient::Shutdown()
{
    std::lock_guard lock(FSendLock);
    // shutdown wakes a blocked recv but keeps the handle valid for the reader; the destructor
    // closes it.
    if (FSocket != INVALID_SOCKET)
        ::shutdown(FSocket, SD_BOTH);
}

} // namespace webview
