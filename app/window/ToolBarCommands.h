// TToolBarCommands: the View > Tool bars commands of an editor window - the submenu's states and its
// plug-in band items, showing bar titles, locking the bands, text on the Macros and Markers bars, the
// icon size of the window's bars and customising the Standard bar.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/String.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>

class TAction;
class TActionList;
class TForm;
class TMenuItem;
class TToolBar;
class TWindowPopups;
struct TWindowParts;

// What the commands ask of the system; tests replace it. The tool-bar dialog is the program's
// (IWindowProgram::ExecuteToolBarCustomize).
struct TToolBarCommandsUi {
    // A band-information message to the cool bar (RB_GETBANDINFOW, RB_SETBANDINFOW).
    std::function<LRESULT(HWND coolBar, UINT message, WPARAM index, REBARBANDINFOW* info)> SendBandInfo;
};
TToolBarCommandsUi& ToolBarCommandsUi();

class TToolBarCommands {
public:
    TToolBarCommands(const TWindowParts& parts, IToolBarCommandsDoor& door, TWindowPopups& popups)
        : FParts(parts), FDoor(door), FPopups(popups)
    {
    }
    TToolBarCommands(const TToolBarCommands&) = delete;
    TToolBarCommands& operator=(const TToolBarCommands&) = delete;

    void Bind();

    void ViewToolBarsActionExecute();
    void ViewToolBarTitlesActionExecute();
    void ViewLockToolBarsActionExecute();
    void ViewMacrosBarLabelsActionExecute();
    void ViewMarkersBarTextActionExecute();
    // Shared by the four icon-size actions.
    void ViewSmallIconsActionExecute(TAction& sender);
    void ViewToolBarCustomizeActionExecute();

private:
    // The Tool bars submenu of the menu bar (found when first needed).
    TMenuItem* ToolBarsMenuItem();

    const TWindowParts& FParts;
    IToolBarCommandsDoor& FDoor;
    TWindowPopups& FPopups;
    TMenuItem* FToolBarsMenuItem = nullptr; // the menu bar's, not owned
};
