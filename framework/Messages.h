// TMessage: one window message as the window procedure of a control receives it, with its result;
// and the private messages of the class library.
#pragma once

#include <windows.h>

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Private messages of the class library, above the range that the program's own messages use.
constexpr UINT CM_BASE = 0xB000;
// Posted by TForm::Release: the form frees itself once the messages before it are handled.
constexpr UINT CM_RELEASE = CM_BASE + 33;
// Runs the calls that worker threads queued for the UI thread.
constexpr UINT CM_SYNCHRONIZE = CM_BASE + 34;
// Broadcast by a form to its controls for an Alt+key (or a key no control took): wParam is the
// character; a control whose accelerator it is acts and answers 1.
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
// Sent to a tool bar once the drop-down menu of one of its buttons has closed.
constexpr UINT CN_DROPDOWNCLOSED = CM_BASE + 82;
// Sent by a form without a menu of its own to its controls when Alt is pressed alone: a menu bar
// answers 1 and enters its menu mode once the key is done.
constexpr UINT CM_ENTERMENUBAR = CM_BASE + 83;
// Posted by a tool bar to itself: wParam the index of the menu button to open (-1: menu mode on its
// first menu button), lParam 1 when the keyboard asked for it.
constexpr UINT CM_TRACKMENU = CM_BASE + 84;
// Notifications reflected by a parent to the child control they came from: commands, notifications,
// owner drawing, colours and scroll messages, each at CN_BASE + the original message.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
