// Running a console program with redirected streams.
#include "plugins/preview/CommandRedirect.h"

#include "base/StringList.h"
#include "framework/ChildProcess.h"
#include "base/SystemHandles_win.h"

#include <vector>

namespace vistel {

namespace {

struct TPipe {
    TKernelHandle Read;
    TKernelHandle Write;
};

// Neither end is inheritable: the child gets its own ends through its handle list alone.
bool MakePipe(TPipe& pipe) { return ::CreatePipe(pipe.Read.Put(), pipe.Write.Put(), nullptr, 8192) != 0; }

void ReadAll(HANDLE from, std::string& into)
{
    char buffer[8192];
    DWORD read = 0;
    while (::ReadFile(from, buffer, sizeof buffer, &read, nullptr) && read > 0)
        into.append(buffer, read);
}

void DispatchPending()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace

TRunResult TplCommandRedirect::Execute(const String& commandLine, std::string& output)
{
    return Run(commandLine, nullptr, output, nullptr);
}

TRunResult TplCommandRedirect::Execute(const String& commandLine, std::string& output, std::string& error)
{
    return Run(commandLine, nullptr, output, &error);
}

TRunResult TplCommandRedirect::Execute(const String& commandLine, const std::string& input, std::string& output,
                                       std::string& error)
{
    return Run(commandLine, &input, output, &error);
}

TRunResult TplCommandRedirect::Run(const String& commandLine, const std::string* input, std::string& output,
                                   std::string* error)
{
    TRunResult result;
    TPipe in, out, err;
    if (!MakePipe(in) || !MakePipe(out) || (error && !MakePipe(err)))
        return result;
    TChildProcessStart start;
    start.CommandLine = commandLine;
    start.Folder = Folder;
    start.Input = in.Read.Get();
    start.Output = out.Write.Get();
    start.Error = error ? err.Write.Get() : out.Write.Get();
    start.CreationFlags = DETACHED_PROCESS;
    PROCESS_INFORMATION process{};
    if (!StartChildProcess(start, process))
        return result;
    result.Started = true;
    const TKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    // The child holds its ends now; closing ours lets the readers see the end of the streams.
    in.Read.Reset();
    out.Write.Reset();
    err.Write.Reset();
    if (!input) // the child sees the end of its input at once
        in.Write.Reset();

    struct TWork {
        TKernelHandle* Pipe;
        const std::string* Input;
        std::string* Output;
    };
    auto work = [](LPVOID parameter) -> DWORD {
        const auto* w = static_cast<const TWork*>(parameter);
        if (w->Input) {
            size_t done = 0;
            while (done < w->Input->size()) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<size_t>(8192, w->Input->size() - done));
                if (!::WriteFile(w->Pipe->Get(), w->Input->data() + done, chunk, &written, nullptr) || written == 0)
                    break;
                done += written;
            }
            // The end of the input for the child.
            w->Pipe->Reset();
        } else if (w->Output) {
            ReadAll(w->Pipe->Get(), *w->Output);
        }
        return 0;
    };
    static const std::string noInput;
    TWork works[3] = {{&in.Write, input ? input : &noInput, nullptr}, {&out.Read, nullptr, &output},
                      {&err.Read, nullptr, error}};
    // Declared after the pipes: each thread's handle goes before the pipe it works on.
    TKernelHandle threads[3];
    for (int i = 0; i < 3; ++i) {
        if (*works[i].Pipe)
            threads[i].Reset(::CreateThread(nullptr, 0, work, &works[i], 0, nullptr));
    }

    // Wait for the process while the window keeps answering; a cancel ends it.
    for (;;) {
        const DWORD wait = ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0)
            break;
        DispatchPending();
        if (Cancelled && Cancelled()) {
            result.Cancelled = true;
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, 5000);
            break;
        }
    }
    // The streams end with the process; a pipe that another process still holds (a console host) is
    // given up after a moment, its blocked call cancelled.
    for (const TKernelHandle& owned : threads) {
        if (!owned)
            continue;
        HANDLE thread = owned.Get();
        if (::WaitForSingleObject(thread, result.Cancelled ? 500 : 10000) == WAIT_TIMEOUT) {
            ::CancelSynchronousIo(thread);
            if (::WaitForSingleObject(thread, 5000) == WAIT_TIMEOUT)
                ::TerminateThread(thread, 1); // never leave a thread on the pipes freed below
        }
    }
    ::GetExitCodeProcess(process.hProcess, &result.ExitCode);
    return result;
}

String JoinedLines(const std::string& utf8)
{
    TStringList lines;
    lines.SetTextBytes(utf8);
    return lines.Count() == 0 ? String() : lines.Text();
}

std::string InputLines(const String& text)
{
    TStringList lines;
    lines.SetText(text);
    return "\xEF\xBB\xBF" + StringToUtf8(lines.Text());
}

} // namespace vistel
