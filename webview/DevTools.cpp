// DevTools.cpp: the DevTools connection: calls with deadlines, answers and events on the UI thread.
#include "webview/DevTools.h"

#include "webview/Browser.h"

namespace webview {

namespace {
// Sends numbered calls down the shared pipe and brings each answer back to the reply waiting for
// it in FPending. The pipe's reader thread only posts; Dispatch, the deadline check and the
// handling of a broken pipe run from the UI queue, so FPending and FOpen need no lock. Open must
// succeed before Call can send. A call leaves FPending by an answer, a passed deadline, a broken
// pipe or Close, and only Close drops it without a reply.
constexpr HRESULT kTimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
constexpr HRESULT kConnectionLost = HRESULT_FROM_WIN32(ERROR_CONNECTION_ABORTED);
constexpr HRESULT kTooLarge = HRESULT_FROM_WIN32(ERROR_MESSAGE_EXCEEDS_MAX_SIZE);
} // namespace

DevToolsConnection::DevToolsConnection(std::shared_ptr<UiQueue> queue) : FQueue(std::move(queue)) {}

DevToolsConnection::~DevToolsConnection() { Close(); }

HRESULT DevToolsConnection::Open(std::shared_ptr<DevToolsPipe> pipe)
{
    if (!pipe || pipe->Ended())
        return kConnectionLost;
    FPipe = std::move(pipe);
    FOpen = true;
    std::weak_ptr<bool> alive = FAlive;
    std::weak_ptr<UiQueue> queue = FQueue;
    // The listener runs on the reader thread, so it touches no member: it only posts to the queue.
    // The flag is read once the posted step runs, because the connection may be closed between the
    // two, and `this` is used only after that check.
    FListener = FPipe->Listen([this, alive, queue](const std::shared_ptr<const Json>& message) {
        auto q = queue.lock();
        if (!q)
            return;
        q->Post([this, alive, message] {
            const auto live = alive.lock();
            if (!live || !*live)
                return;
            if (message)
                Dispatch(*message);
            else
                Broken();
        });
    });
    FQueue->StartTicks(100, [this] { CheckDeadlines(); });
    return S_OK;
}

void DevToolsConnection::Call(const std::string& method, Json params, const std::string& session, Reply reply,
                              int timeout, bool extendable)
{
    if (!FOpen) {
        // Posted, not called here, so the caller's code after Call runs before its reply does.
        if (reply)
            FQueue->Post([reply] { reply(kConnectionLost, nullptr); });
        return;
    }
    const int64_t id = FPipe->NextId(); // unique among all the pipe's connections
    Json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? Json::object() : std::move(params)}};
    if (!session.empty())
        message["sessionId"] = session;
    std::string text = message.dump();
    if (text.size() > DevToolsPipe::MaxMessage) {
        // The browser would drop the connection and stop reading: this call alone fails, at once.
        if (reply)
            FQueue->Post([reply] { reply(kTooLarge, nullptr); });
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Entered before Send, so that when Send fails, Broken finds this call too and answers it with
    // kConnectionLost.
    FPending[id] = Pending{std::move(reply), method, now, session, now + std::chrono::milliseconds(timeout), timeout, extendable};
    if (!FPipe->Send(text))
        Broken();
}

void DevToolsConnection::Extend(const std::string& session)
{
    const auto now = std::chrono::steady_clock::now();
    // The full timeout starts again from now: a call with 10000 ms, extended 4 s after it was
    // sent, is due at 14 s instead of 10 s.
    for (auto& [id, pending] : FPending)
        if (pending.Extendable && pending.Session == session)
            pending.Deadline = now + std::chrono::milliseconds(pending.Timeout);
}

void DevToolsConnection::Dispatch(const Json& message)
{
    // Answers to other connections' calls are not ours: their numbers are not pending here.
    if (message.contains("id") && message["id"].is_number_integer()) {
        const auto it = FPending.find(message["id"].get<int64_t>());
        if (it == FPending.end())
            return;
        // The reply is moved out and its entry erased before it runs, since it may make new calls
        // or close the connection, and both change FPending.
        Reply reply = std::move(it->second.Done);
        if (Tracing())
            Trace(it->second.Method + " answered in " +
              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - it->second.Sent).count()) +
              " ms");
        FPending.erase(it);
        if (!reply)
            return;
        // The result points into the message, so it is valid only during the reply. An answer
        // without a result object, such as a protocol error, arrives as E_FAIL.
        if (message.contains("result") && message["result"].is_object())
            reply(S_OK, &message["result"]);
        else
            reply(E_FAIL, nullptr);
        return;
    }
    if (message.contains("method") && message["method"].is_string() && FOnEvent) {
        static const Json empty = Json::object();
        const Json& params = message.contains("params") && message["params"].is_object() ? message["params"] : empty;
        const std::string session =
            message.contains("sessionId") && message["sessionId"].is_string() ? message["sessionId"].get<std::string>() : "";
        FOnEvent(message["method"].get<std::string>(), params, session);
    }
}

void DevToolsConnection::CheckDeadlines()
{
    const auto now = std::chrono::steady_clock::now();
    // Late replies are collected first and run after the loop, as a reply that changes FPending
    // would upset the iteration. An answer that comes later finds no entry in Dispatch and is
    // dropped.
    std::vector<Reply> late;
    for (auto it = FPending.begin(); it != FPending.end();) {
        if (it->second.Deadline <= now) {
            late.push_back(std::move(it->second.Done));
            it = FPending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& reply : late)
        if (reply)
            reply(kTimedOut, nullptr);
}

void DevToolsConnection::Broken()
{
    if (!FOpen)
        return;
    // Cleared before the replies run: a reply that calls again gets a posted failure, and a second
    // Broken returns at once.
    FOpen = false;
    auto pending = std::move(FPending);
    FPending.clear();
    // A reply may close or destroy this connection. The flag then reads false or is gone, and the
    // loop stops before it touches a member again; the remaining replies and FOnClosed are
    // skipped.
    std::weak_ptr<bool> alive = FAlive;
    for (auto& [id, call] : pending) {
        if (call.Done)
            call.Done(kConnectionLost, nullptr);
        if (!alive.lock() || !*alive.lock())
            return;
    }
    if (FOnClosed)
        FOnClosed();
}

void DevToolsConnection::Close()
{
    *FAlive = false;
    // Steps already queued watch the old flag, which now reads false or has expired, so they do
    // nothing when their turn comes.
    FAlive = std::make_shared<bool>(false);
    FOpen = false;
    if (FPipe) {
        FPipe->Unlisten(FListener); // no message of the pipe reaches this connection after this
        FPipe.reset();
    }
    FPending.clear();
    FQueue->StopTicks();
}

} // namespace webview
