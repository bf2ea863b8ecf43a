// DevToolsPipe.h: the browser's DevTools channel: our ends of the two pipes the browser got at its start
// (it reads commands on its fd 3 and writes answers and events on its fd 4, each message ended by a NUL
// byte). Nothing else can reach it: no port, no address. One pipe per browser, shared by the
// connections of the environments that use the browser: call numbers come from the pipe, so each answer
// names one caller; every message read goes to every listener, which keeps what is its own.
// Writing never holds up the caller: a writer thread of the pipe's own does it, so a browser that stops
// reading its commands can hold up only that thread, never the UI thread.
#pragma once

#include "base/SystemHandles_win.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace webview {

class DevToolsPipe {
public:
    using Json = nlohmann::json;
    // Called on the reader thread with each message, then once with null when the pipe has ended.
    using Listener = std::function<void(const std::shared_ptr<const Json>& message)>;

    // The longest message the browser takes: it drops the connection, and stops reading, on a longer one.
    static constexpr size_t MaxMessage = 96u << 20;

    // Takes both handles; the reader and the writer start at once.
    DevToolsPipe(HANDLE read, HANDLE write);
    // Ends our side (the browser reads the end of its commands and quits) and waits a bounded time for
    // the reader and the writer.
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe&) = delete;
    DevToolsPipe& operator=(const DevToolsPipe&) = delete;

    int64_t NextId() { return ++FNextId; }
    // Any thread, never waits for the browser: the message is queued for the writer. False once the
    // pipe is closed or broken, and for a message longer than MaxMessage (which is not sent).
    bool Send(const std::string& message);
    // A listener added after the end hears of the end at once.
    int Listen(Listener listener);
    void Unlisten(int key);
    bool Ended() const { return FState->Ended; }
    // Closes our writing end once what is queued has been written: the browser quits when it reads that.
    void CloseWriting();
    // Waits until the browser has closed its end (it ended), up to the given time.
    bool WaitEnded(int milliseconds);

private:
    // Shared with the reader, which may outlive this object when a read never ends.
    struct State {
        TKernelHandle Read;
        TKernelHandle Write;
        std::mutex SendLock; // guards Write, Outbox, Closing and Broken
        std::condition_variable SendSignal;
        std::deque<std::string> Outbox;
        bool Closing = false;
        bool Broken = false;
        std::atomic<bool> WriterDone{false};
        std::mutex ListenLock;
        std::condition_variable EndedSignal;
        std::map<int, Listener> Listeners;
        int NextKey = 0;
        std::atomic<bool> Ended{false};
    };
    static void Read(const std::shared_ptr<State>& state);
    static void Write(const std::shared_ptr<State>& state);

    std::shared_ptr<State> FState = std::make_shared<State>();
    std::atomic<int64_t> FNextId{0};
    std::thread FReader;
    std::thread FWriter;
};

} // namespace webview
