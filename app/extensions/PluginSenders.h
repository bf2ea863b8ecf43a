// Which threads of this process are sending the editor windows a message right now. A plug-in's own
// worker thread may send the window messages that name its buffers and records; another process may
// not, and Windows does not tell a window which thread a sent message came from. So each loaded
// plug-in's calls of the send functions go through wrappers of ours (its import table is pointed at
// them): a send from a thread other than the window's own is recorded while it waits, and the window
// answers a cross-thread message naming an address only while such a record matches it.
#pragma once

#include <windows.h>

// Points the module's imports of SendMessageW, SendMessageA, SendMessageTimeoutW and
// SendMessageTimeoutA from user32 at the recording wrappers. Imports the module resolves otherwise
// (by GetProcAddress) stay as they are: their cross-thread sends are refused as another process's.
void TrackPluginSends(HMODULE module) noexcept;

// Whether a thread of this process is, through a plug-in's import, waiting on exactly this send.
bool InProcessSendPending(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
