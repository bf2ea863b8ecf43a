// The console runner of external tools: a process over CreateProcessW with its standard input and
// output redirected (standard error merged into the output), its output read on a thread of its own
// and reported on the UI thread in lines, and input written off the UI thread, so a tool that writes
// much while it is fed much never blocks either side.
#pragma once

#include "app/window/ToolConsole.h"
#include "base/String.h"
#include "base/SystemHandles_win.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TConsoleReader;

class TConsoleRunner {
public:
    TConsoleRunner();
    // Stops a process that still runs.
    ~TConsoleRunner();
    TConsoleRunner(const TConsoleRunner&) = delete;
    TConsoleRunner& operator=(const TConsoleRunner&) = delete;

    // On the UI thread: the lines completed since the last call and the current unterminated line.
    std::function<void(const std::vector<std::string>& lines, const std::string& partial)> OnNewText;
    // On the UI thread, once the process has ended and its output is read.
    std::function<void()> OnTerminated;

    // Starts commandLine with folder as the process's working folder (the program's own current
    // folder is not touched); false with the system's error text when it cannot start.
    bool Execute(const String& commandLine, const String& folder, String& error);
    bool Running() const noexcept;
    // The exit code of the process that ended last (by OnTerminated), or STILL_ACTIVE before.
    uint32_t ExitCode() const noexcept { return FExitCode; }
    // Ends the process and waits for the reader.
    void Stop();
    // Writes bytes to the process's standard input on a thread of its own; close: standard input is
    // closed after them.
    void SendInput(std::string bytes, bool close);

private:
    void CloseInput();
    // Waits for the writer while the reader's lines are served: a tool that echoes its input stops
    // reading it while its output waits for the UI thread.
    void JoinWriter();
    TKernelHandle FProcess;
    TKernelHandle FInputWrite;
    std::unique_ptr<TConsoleReader> FReader;
    std::thread FWriter;
    TKernelHandle FWriterDone; // set by the writer as it ends
    bool FRunning = false;
    uint32_t FExitCode = STILL_ACTIVE;
};
