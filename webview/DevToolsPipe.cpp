// DevToolsPipe.cpp: reading and writing the browser's DevTools pipe.
#include "webview/DevToolsPipe.h"

#include "webview/WebViewCore.h"

#include <vector>

namespace webview {

DevToolsPipe::DevToolsPipe(HANDLE read, HANDLE write)
{
    FState->Read.Reset(read);
    FState->Write.Reset(write);
    FReader = std::thread([state = FState] { Read(state); });
    FWriter = std::thread([state = FState] { Write(state); });
}

DevToolsPipe::~DevToolsPipe()
{
    CloseWriting();
    {
        std::lock_guard lock(FState->ListenLock);
        FState->Listeners.clear();
    }
    // The reader ends when the browser closes its end, the writer once our end is closed; the owner has
    // ended the browser before this. A thread still blocked then, in a read or a write that nothing
    // ends, holds only the shared state and is left behind.
    if (WaitEnded(5000))
        FReader.join();
    else
        FReader.detach();
    bool written = false;
    {
        std::unique_lock lock(FState->SendLock);
        written = FState->SendSignal.wait_for(lock, std::chrono::milliseconds(1000), [this] { return FState->WriterDone.load(); });
    }
    if (written)
        FWriter.join();
    else
        FWriter.detach();
}

bool DevToolsPipe::Send(const std::string& message)
{
    if (message.size() > MaxMessage)
        return false;
    std::lock_guard lock(FState->SendLock);
    if (!FState->Write || FState->Closing || FState->Broken || FState->Ended)
        return false;
    std::string bytes = message;
    bytes.push_back('\0');
    FState->Outbox.push_back(std::move(bytes));
    FState->SendSignal.notify_all();
    return true;
}

void DevToolsPipe::Write(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->SendLock);
    for (;;) {
        state->SendSignal.wait(lock, [&] { return !state->Outbox.empty() || state->Closing || state->Broken; });
        if (state->Outbox.empty() || state->Broken)
            break; // closing with nothing left to write, or the browser stopped taking messages
        const std::string bytes = std::move(state->Outbox.front());
        state->Outbox.pop_front();
        const HANDLE handle = state->Write.Get();
        lock.unlock();
        size_t done = 0;
        bool failed = false;
        while (done < bytes.size() && !failed) {
            DWORD written = 0;
            failed = !::WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
                     written == 0;
            done += written;
        }
        lock.lock();
        if (failed) {
            state->Broken = true;
            state->Outbox.clear();
        }
    }
    // Only this thread writes, so only it closes our end: never under a write in progress.
    state->Write.Reset();
    state->WriterDone = true;
    state->SendSignal.notify_all();
}

int DevToolsPipe::Listen(Listener listener)
{
    std::unique_lock lock(FState->ListenLock);
    const int key = ++FState->NextKey;
    if (FState->Ended) {
        lock.unlock();
        listener(nullptr);
        return key;
    }
    FState->Listeners[key] = std::move(listener);
    return key;
}

void DevToolsPipe::Unlisten(int key)
{
    std::lock_guard lock(FState->ListenLock);
    FState->Listeners.erase(key);
}

void DevToolsPipe::CloseWriting()
{
    std::lock_guard lock(FState->SendLock);
    FState->Closing = true;
    FState->SendSignal.notify_all();
}

bool DevToolsPipe::WaitEnded(int milliseconds)
{
    std::unique_lock lock(FState->ListenLock);
    return FState->EndedSignal.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return FState->Ended.load(); });
}

void DevToolsPipe::Read(const std::shared_ptr<State>& state)
{
    PipeMessageSplitter splitter;
    std::vector<std::string> messages;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        DWORD read = 0;
        // A closed end reads as nothing (a Linux pipe under Wine) or as a broken pipe (Windows).
        if (!::ReadFile(state->Read.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) || read == 0)
            break;
        messages.clear();
        if (!splitter.Feed(std::string_view(buffer.data(), read), messages))
            break;
        for (auto& text : messages) {
            // A message of a shape we do not expect is skipped; it never ends the pipe.
            auto message = std::make_shared<const Json>(Json::parse(text, nullptr, false));
            if (!message->is_object())
                continue;
            std::lock_guard lock(state->ListenLock);
            for (const auto& [key, listener] : state->Listeners)
                listener(message); // each only posts to its own UI thread
        }
    }
    state->Read.Reset();
    {
        // The browser has gone: what is still queued for it is dropped and the writer ends.
        std::lock_guard lock(state->SendLock);
        state->Broken = true;
        state->Outbox.clear();
    }
    state->SendSignal.notify_all();
    {
        std::lock_guard lock(state->ListenLock);
        state->Ended = true;
        for (const auto& [key, listener] : state->Listeners)
            listener(nullptr);
    }
    state->EndedSignal.notify_all();
}

} // namespace webview
