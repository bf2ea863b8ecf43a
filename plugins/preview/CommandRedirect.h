// TplCommandRedirect: runs a console program (pandoc) with its standard streams redirected. The pipes
// are read and written on threads of their own, so a large input and a large output never wait on
// each other; the calling (UI) thread waits for the process while it keeps dispatching messages, and
// a cancel request ends the process.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <functional>
#include <string>

namespace vistel {

struct TRunResult {
    bool Started = false;
    bool Cancelled = false;
    DWORD ExitCode = 0;
    // A run succeeded when it started, was not cancelled and ended with exit code 0.
    bool Succeeded() const noexcept { return Started && !Cancelled && ExitCode == 0; }
};

class TplCommandRedirect {
public:
    // Asked while the process runs (after messages were dispatched): true ends the process.
    std::function<bool()> Cancelled;
    // The process's current folder; empty: the host's. The host's own folder never changes.
    String Folder;

    // Standard output and standard error both into output; no input.
    TRunResult Execute(const String& commandLine, std::string& output);
    // No input.
    TRunResult Execute(const String& commandLine, std::string& output, std::string& error);
    // input as standard input.
    TRunResult Execute(const String& commandLine, const std::string& input, std::string& output, std::string& error);

    TRunResult Run(const String& commandLine, const std::string* input, std::string& output, std::string* error);
};

// The lines of UTF-8 bytes joined by CR LF, with a CR LF after the last (the error and output texts of
// pandoc's runs).
String JoinedLines(const std::string& utf8);
// Text as pandoc's standard input: UTF-8 with a byte-order mark, CR LF after every line.
std::string InputLines(const String& text);

} // namespace vistel
