// How the editor window reaches the plug-in host, which lies above it: through IWindowPlugins, which the
// host implements. Without a host the window behaves as without plug-ins (no actions, no events, no
// messages).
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

// The plug-in host as the window sees it. The program's entry makes the host (app/extensions) and
// hands it to the editor windows (TWindowServices); without one the window behaves as without plug-ins.
class IWindowPlugins {
public:
    virtual ~IWindowPlugins() = default;
    // The plug-ins in list order.
    virtual std::vector<TPluginActionItem> Items() = 0;
    // The plug-in command of the item at index for the window, and its state (enabled; checked).
    virtual void Execute(int index, HWND window) = 0;
    virtual bool QueryStatus(int index, HWND window, bool& checked) = 0;
    // Whether the plug-in of the item at index has a properties dialog for the window, and that dialog.
    virtual bool HasProperties(int index, HWND window) = 0;
    virtual void ShowProperties(int index, HWND window) = 0;
    // An event to every plug-in in list order.
    virtual void Notify(HWND window, uint32_t event, intptr_t param) = 0;
    // A message of the plug-ins' range (HM_NEWFILE to HM_GETSYNTAXINFO) sent to the window; false
    // leaves it to the window's default handling.
    virtual bool WindowMessage(TChildForm& window, TMessage& message) = 0;
    // A message taken from the queue for one of the window's controls: true when a plug-in handled
    // it (the window then drops it).
    virtual bool PreTranslate(HWND window, MSG& msg) = 0;
    // The window's first show: every plug-in has had HE_CREATEFRAME (the bands added meanwhile are
    // laid out now).
    virtual void FrameShown(TChildForm& window) = 0;
    // The window goes: before HE_CLOSEFRAME its plug-in side bars close and its bands go.
    virtual void FrameClosing(TChildForm& window) = 0;
    // The plug-in list and tool list commands (index: the entry selected first, -1 none).
    virtual void CustomizePlugins(TChildForm& window, int index) = 0;
    virtual void CustomizeTools(TChildForm& window, int index) = 0;
    // The properties dialog of the tool at index; what follows its OK is that of the tool list.
    virtual void EditToolProperties(TChildForm& window, int index) = 0;
    // The SQL-format command (the formatter's binding lives with the plug-in host).
    virtual void FormatSql(TChildForm& window) = 0;
    // The HTML format and check commands (the HTML Tidy binding lives with the plug-in host too).
    virtual void FormatHtml(TChildForm& window, bool check) = 0;
};

// The first and last message numbers of the plug-ins' range.
inline constexpr unsigned PluginMessageFirst = 0x800;
inline constexpr unsigned PluginMessageLast = 0x83E;
