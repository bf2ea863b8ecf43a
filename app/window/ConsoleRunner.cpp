// TConsoleRunner over CreateProcessW and anonymous pipes.
#include "app/window/ConsoleRunner.h"

#include "base/FileAccess.h"
#include "framework/ChildProcess.h"
#include "framework/Thread.h"

#include <algorithm>

class TConsoleReader : public TThread {
public:
    TConsoleReader(TConsoleRunner& runner, TKernelHandle output, HANDLE process,
                   std::function<void(const std::vector<std::string>&, const std::string&)> deliver,
                   std::function<void()> ended)
        : FOutput(std::move(output)), FProcess(process), FDeliver(std::move(deliver)), FEnded(std::move(ended))
    {
        (void)runner;
    }

protected:
    void Execute() override
    {
        TConsoleLineSplitter splitter;
        char buffer[8192];
        // Each piece of at most 8192 bytes is reported as it comes: complete lines and the line so far.
        // The pipe is polled rather than read until its end: another process that inherited its
        // write end (a console host) could keep it open after the tool has ended.
        bool ended = false;
        while (!Terminated()) {
            DWORD available = 0;
            if (!::PeekNamedPipe(FOutput.Get(), nullptr, 0, nullptr, &available, nullptr))
                break; // every writer is gone
            if (available == 0) {
                if (ended)
                    break; // the tool has ended and everything it wrote is read
                ended = ::WaitForSingleObject(FProcess, 10) == WAIT_OBJECT_0;
                continue;
            }
            DWORD read = 0;
            if (!::ReadFile(FOutput.Get(), buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0)
                break;
            auto piece = splitter.Feed(std::string_view(buffer, read));
            if (FDeliver)
                Synchronize([this, &piece] { FDeliver(piece.Lines, piece.Partial); });
        }
        if (!Terminated())
            ::WaitForSingleObject(FProcess, INFINITE);
        if (FEnded && !Terminated())
            Synchronize([this] { FEnded(); });
    }

private:
    TKernelHandle FOutput;
    HANDLE FProcess; // not owned: the runner's, which outlives the reader
    std::function<void(const std::vector<std::string>&, const std::string&)> FDeliver;
    std::function<void()> FEnded;
};

TConsoleRunner::TConsoleRunner() = default;

TConsoleRunner::~TConsoleRunner() { Stop(); }

bool TConsoleRunner::Running() const noexcept { return FRunning; }

bool TConsoleRunner::Execute(const String& commandLine, const String& folder, String& error)
{
    Stop();
    FExitCode = STILL_ACTIVE;
    // Neither end is inheritable: the process gets its own ends through its handle list alone.
    TKernelHandle outRead, outWrite, inRead, inWrite;
    if (!::CreatePipe(outRead.Put(), outWrite.Put(), nullptr, 0) ||
        !::CreatePipe(inRead.Put(), inWrite.Put(), nullptr, 0)) {
        error = LastSystemErrorText();
        return false;
    }
    TChildProcessStart start;
    start.CommandLine = commandLine;
    start.Folder = folder;
    start.Input = inRead.Get();
    start.Output = outWrite.Get();
    start.Error = outWrite.Get();
    start.CreationFlags = CREATE_NO_WINDOW;
    start.Show = SW_HIDE;
    PROCESS_INFORMATION process{};
    const bool started = StartChildProcess(start, process);
    if (!started)
        error = LastSystemErrorText();
    // The child's ends are its own now: the pipes end when it (and whatever inherited them) lets go.
    outWrite.Reset();
    inRead.Reset();
    if (!started)
        return false;
    const TKernelHandle thread(process.hThread); // never waited on
    FProcess.Reset(process.hProcess);
    FInputWrite = std::move(inWrite);
    FRunning = true;
    FReader = std::make_unique<TConsoleReader>(
        *this, std::move(outRead), FProcess.Get(),
        [this](const std::vector<std::string>& lines, const std::string& partial) {
            if (OnNewText)
                OnNewText(lines, partial);
        },
        [this] {
            FRunning = false;
            DWORD code = STILL_ACTIVE;
            FExitCode = ::GetExitCodeProcess(FProcess.Get(), &code) ? code : STILL_ACTIVE;
            if (OnTerminated)
                OnTerminated();
        });
    FReader->Start();
    return true;
}

void TConsoleRunner::JoinWriter()
{
    if (!FWriter.joinable())
        return;
    if (FWriterDone)
        WaitServingCalls(FWriterDone.Get());
    FWriter.join();
    FWriterDone.Reset();
}

void TConsoleRunner::CloseInput()
{
    JoinWriter();
    FInputWrite.Reset();
}

void TConsoleRunner::SendInput(std::string bytes, bool close)
{
    if (!FInputWrite)
        return;
    JoinWriter();
    HANDLE input = FInputWrite.Get();
    TKernelHandle owned;
    if (close)
        owned = std::move(FInputWrite); // the writer closes it after the bytes
    FWriterDone.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    FWriter = std::thread([input, closing = std::move(owned), ended = FWriterDone.Get(),
                           data = std::move(bytes)]() mutable {
        size_t done = 0;
        while (done < data.size()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 65536));
            if (!::WriteFile(input, data.data() + done, chunk, &written, nullptr) || written == 0)
                break; // the process closed its input or ended
            done += written;
        }
        closing.Reset();
        if (ended)
            ::SetEvent(ended);
    });
}

void TConsoleRunner::Stop()
{
    if (FProcess && FRunning)
        ::TerminateProcess(FProcess.Get(), 1);
    FInputWrite.Reset(); // a writer blocked on a full pipe fails and ends
    JoinWriter();
    if (FReader) {
        FReader->Terminate();
        FReader->WaitFor();
        TThread::RemoveQueuedEvents(FReader.get());
        FReader.reset();
    }
    FProcess.Reset();
    FRunning = false;
}
