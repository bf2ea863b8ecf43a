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
// WM_COMMAND and WM_NOTIFY reflected by a parent to the child control they came from.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
