// The private messages of the main window, sent by a second start and posted by the main window itself.
#pragma once

#include <cstdint>

constexpr unsigned VM_GETWINDOW = 0x2448;          // wParam index in activation order -> window handle or 0
constexpr unsigned VM_GETWINDOWCOUNT = 0x2449;     // -> number of editor windows
constexpr unsigned VM_ACTIVATELASTWINDOW = 0x244A; // brings the most recently activated window to the front
constexpr unsigned VM_SETOPENTARGET = 0x244B;      // wParam 1: a new window; 0: the window in lParam
constexpr unsigned VM_OPENQUEUEDFILES = 0x244C;    // drains the queue of handed-over tokens
constexpr unsigned VM_POPUPFILEMENU = 0x244D;
constexpr unsigned VM_RECENTMENUCOMMAND = 0x244E;
constexpr unsigned VM_DICTIONARYREAD = 0x244F;     // posted when the start's dictionary has been read

// The window class of the hidden main form, the rendezvous of a second start.
inline constexpr char16_t MainFormClassName[] = u"TVeskForm";
// A hand-off block: 261 UTF-16 code units, the token and its terminating zero.
constexpr uint32_t HandOffBlockBytes = 522;
