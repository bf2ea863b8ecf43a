// DevToolsPipe.cpp: reading and writing the browser's DevTools pipe.
#include "webview/DevToolsPipe.h"

#include "webview/WebViewCore.h"

#include <vector>

namespace webview {

DevToolsPipe::DevToolsPipe(HANDLE read, HANDLE write)
{
    FState->Read = read;
    FState->Write = write;
    FReader = std::thread([state = FState] { Read(state); });
}

DevToolsPipe::~DevToolsPipe()
{
    CloseWriting();
    {
        std::lock_guard lock(FState->ListenLock);
        FState->Listeners.clear();
    }
    // The reader ends when the browser closes its end; the owner has ended the browser before this.
    if (WaitEnded(5000))
        FReader.join();
    else
        FReader.detach(); // blocked in a read that nothing ends; it holds only the shared state
}

bool DevToolsPipe::Send(const std::string& message)
{
    std::lock_guard lock(FState->SendLock);
    if (!FState->Write || FState->Ended)
        return false;
    std::string bytes = message;
    bytes.push_back('\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!::WriteFile(FState->Write, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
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
    if (FState->Write) {
        ::CloseHandle(FState->Write);
        FState->Write = nullptr;
    }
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
        if (!::ReadFile(state->Read, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) || read == 0)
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
    ::CloseHandle(state->Read);
    state->Read = nullptr;
    {
        std::lock_guard lock(state->ListenLock);
        state->Ended = true;
        for (const auto& [key, listener] : state->Listeners)
            listener(nullptr);
    }
    state->EndedSignal.notify_all();
}

} // namespace webview
