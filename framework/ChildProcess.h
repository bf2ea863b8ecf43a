// Starting a child process with its standard streams redirected so that it inherits exactly those
// handles: no other inheritable handle of this process reaches it, not even the pipe ends that another
// run is handing to its own child on another thread at the same moment.
#pragma once

#include "base/String.h"

#include <windows.h>

struct TChildProcessStart {
    String CommandLine;
    // The child's current folder; empty: this process's. This process's own folder never changes.
    String Folder;
    // The child's standard streams (the same handle may serve twice). They need not be inheritable:
    // they are made so only for the creation, and left as they were.
    HANDLE Input = nullptr;
    HANDLE Output = nullptr;
    HANDLE Error = nullptr;
    DWORD CreationFlags = 0;
    WORD Show = SW_SHOWNORMAL;
};

// Starts the child; the caller owns the process and thread handles. False with the system's error
// code in GetLastError when it cannot start.
[[nodiscard]] bool StartChildProcess(const TChildProcessStart& start, PROCESS_INFORMATION& process);
