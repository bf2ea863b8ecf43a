// How the editor window reaches the plug-in host, which lies above it: the program fills these hooks
// at start. Unset, the window behaves as without plug-ins (no actions, no events, no messages).
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

class TChildForm;
struct TMessage;

// One plug-in as the window's actions show it, in list order.
struct TPluginActionItem {
    String FileName; // full path of the DLL; its file name makes the action's ID string
    String Caption;
    String Hint;
    int ImageIndex = -1;
};

struct TPluginHooks {
    // The plug-ins in list order.
    std::function<std::vector<TPluginActionItem>()> Items;
    // The plug-in command of the item at index for the window, and its state (enabled; checked).
    std::function<void(int index, HWND window)> Execute;
    std::function<bool(int index, HWND window, bool& checked)> QueryStatus;
    // An event to every plug-in in list order.
    std::function<void(HWND window, uint32_t event, intptr_t param)> Notify;
    // A message of the plug-ins' range (HM_NEWFILE to HM_GETSYNTAXINFO) sent to the window; false
    // leaves it to the window's default handling.
    std::function<bool(TChildForm& window, TMessage& message)> WindowMessage;
    // A message taken from the queue for one of the window's controls: true when a plug-in handled
    // it (the window then drops it).
    std::function<bool(HWND window, MSG& msg)> PreTranslate;
    // The window's first show: every plug-in has had HE_CREATEFRAME (the bands added meanwhile are
    // laid out now).
    std::function<void(TChildForm& window)> FrameShown;
    // The window goes: before HE_CLOSEFRAME its plug-in side bars close and its bands go.
    std::function<void(TChildForm& window)> FrameClosing;
    // The plug-in list and tool list commands (index: the entry selected first, -1 none).
    std::function<void(TChildForm& window, int index)> CustomizePlugins;
    std::function<void(TChildForm& window, int index)> CustomizeTools;
    // The SQL-format command (the formatter's binding lives with the plug-in host).
    std::function<void(TChildForm& window)> FormatSql;
    // The HTML format and check commands (the HTML Tidy binding lives with the plug-in host too).
    std::function<void(TChildForm& window, bool check)> FormatHtml;
};

TPluginHooks& PluginHooks();

// The first and last message numbers of the plug-ins' range.
inline constexpr unsigned PluginMessageFirst = 0x800;
inline constexpr unsigned PluginMessageLast = 0x83E;
