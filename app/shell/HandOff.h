// The single-instance hand-off over WM_COPYDATA: the second start's sender and the main window's
// receiver with its private messages.
#pragma once

#include "app/common/CommandLine.h"
#include "app/common/CommandLineArgs.h"

#include <windows.h>

#include <optional>

// True on Windows 10 and later (the system's own version, not the compatibility one).
bool IsWindows10OrLater() noexcept;

// Whether a window is on the current virtual desktop; true whenever the system cannot tell.
class TVirtualDesktop {
public:
    static bool IsWindowOnCurrentDesktop(HWND window);
    // Answers in place of the system when set (tests: a window on another desktop).
    static inline bool (*Override)(HWND window) = nullptr;
};

// Asks the running instance for its windows, newest first, and sends VM_SETOPENTARGET with the first one
// on the current virtual desktop, or asks for a new window when none is there.
bool SelectTargetWindowOnCurrentDesktop(HWND mainWindow);

// Sends the blocks one by one with SendMessageW; each goes out in a zero-filled buffer of exactly
// HandOffBlockBytes, so nothing is ever written or read past it, or when its text is longer (a path
// beyond MAX_PATH) in one of the text's size with its terminating zero.
void SendHandOffBlocks(HWND mainWindow, HWND sender, const std::vector<THandOffBlock>& blocks);

// A received block. Refused (nullopt) unless its size is even and its text ends with a zero inside the
// block; a block without data (cbData 0) has no text.
struct TReceivedBlock {
    uint32_t Kind = 0;
    std::optional<String> Text;
};
std::optional<TReceivedBlock> ReadCopyDataBlock(const COPYDATASTRUCT* data);

// The main window's side: WM_COPYDATA and the private messages. Returns true when it handled the
// message (with its result in result).
class THandOffReceiver {
public:
    THandOffReceiver(ICommandLineHost& host, HWND mainWindow) : FHost(host), FProcessor(host), FMainWindow(mainWindow) {}

    bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    TCommandLineProcessor& Processor() noexcept { return FProcessor; }
    void SetMainWindow(HWND window) noexcept { FMainWindow = window; }

private:
    ICommandLineHost& FHost;
    TCommandLineProcessor FProcessor;
    HWND FMainWindow;
};
