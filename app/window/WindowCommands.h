// The Window and Help menus of an editor window: the Window menu's document list, panes, scrolling
// by a line and from the scroll-bar menus, next and previous document, tabs on and off, arranging
// windows, and the Help commands.
#pragma once

#include "app/window/WindowDoors.h"
#include "app/window/WindowProgram.h"
#include "app/window/ShortCutTexts.h"
#include "base/String.h"

#include <cstdint>
#include <functional>

#include <windows.h>

class TAction;
class TChildFormServices;
class TWindowModes;
class TWindowPopups;
struct TWindowParts;

// The shell calls that open a page: a file run with its parameters (the result of ShellExecuteW, more
// than 32 when it ran) and the program of web addresses (empty when there is none).
struct THelpShell {
    std::function<intptr_t(HWND owner, const String& file, const String& parameters)> Execute;
    std::function<String()> BrowserProgram;
};
// Opens a page with the program the system has for its type (the shell's "OPEN" verb), else, when no
// program is associated with it (no HTML viewer), with the web browser on its file address. False when
// neither opened it (a page that is not there, a system without a browser).
bool OpenPageWithSystem(HWND owner, const String& path, const THelpShell& shell);
THelpShell SystemHelpShell();
// How the Help command opens its page: OpenPageWithSystem over the system's shell (tests replace it).
extern std::function<bool(HWND owner, const String& path)> OpenShellPage;

// The help page the build puts beside the program.
String HelpPagePath();

class TWindowCommands {
public:
    // popups: the customise commands select the entry the menu opened on, and the context-menu
    // customiser takes the editor menu's own items out first; modes: tabs on or off leave full
    // screen and zen mode.
    TWindowCommands(const TWindowParts& parts, TChildFormServices& services, IWindowCommandsDoor& door,
                    TWindowPopups& popups, TWindowModes& modes)
        : FParts(parts), FServices(services), FDoor(door), FPopups(popups), FModes(modes)
    {
    }
    TWindowCommands(const TWindowCommands&) = delete;
    TWindowCommands& operator=(const TWindowCommands&) = delete;

    void Bind();

    // The Window menu as it opens: the action states, then every document of every window.
    void WindowActionExecute();
    // Next and previous document: byTabOrder ignores the activation-order option (right and left).
    void NextDocument(bool next, bool byTabOrder);
    // The focus round the document's panes and the output bar.
    void NextPane(bool next);
    void ActivePane();
    void ScrollLine(bool down);
    // Tabs on (all documents into this window) or off (a window per document).
    void WindowCombineActionExecute(TAction& action);
    // The scroll-bar menus: a scroll message to the editor the menu opened over.
    void ScrollBarCommand(bool horizontal, int code);
    void ScrollHere(bool horizontal);
    void HelpOnline();
    void ToolsPopupMenuCustomizeActionExecute();
    void ToolsCompletionActionExecute();

private:
    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IWindowCommandsDoor& FDoor;
    TWindowPopups& FPopups;
    TWindowModes& FModes;
};
