// DevTools.h: one environment's connection to the browser over its DevTools pipe. The pipe's reader
// thread receives the messages; answers and events are handled on the UI thread. Every call has a
// deadline and ends in a failure when it passes or when the pipe breaks.
#pragma once

#include "webview/UiQueue.h"
#include "webview/DevToolsPipe.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace webview {

class DevToolsConnection {
public:
    using Json = nlohmann::json;
    // result is null when the call failed; code then says why.
    using Reply = std::function<void(HRESULT code, const Json* result)>;
    using EventHandler = std::function<void(const std::string& method, const Json& params, const std::string& session)>;

    explicit DevToolsConnection(std::shared_ptr<UiQueue> queue);
    ~DevToolsConnection();

    HRESULT Open(std::shared_ptr<DevToolsPipe> pipe);
    // UI thread. extendable: the deadline moves on while the page talks to us (Extend).
    void Call(const std::string& method, Json params, const std::string& session, Reply reply, int timeout = 10000,
              bool extendable = false);
    void Extend(const std::string& session);
    void SetEventHandler(EventHandler handler) { FOnEvent = std::move(handler); }
    void SetClosedHandler(std::function<void()> handler) { FOnClosed = std::move(handler); }
    bool IsOpen() const { return FOpen; }
    // Ends the connection and the reader; pending replies are dropped.
    void Close();

private:
    struct Pending {
        Reply Done;
        std::string Method;
        std::chrono::steady_clock::time_point Sent;
        std::string Session;
        std::chrono::steady_clock::time_point Deadline;
        int Timeout;
        bool Extendable;
    };
    void Dispatch(const Json& message);
    void CheckDeadlines();
    void Broken();

    std::shared_ptr<UiQueue> FQueue;
    std::shared_ptr<DevToolsPipe> FPipe;
    int FListener = 0;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true); // cleared when this object goes
    bool FOpen = false;
    std::map<int64_t, Pending> FPending;
    EventHandler FOnEvent;
    std::function<void()> FOnClosed;
};

} // namespace webview
