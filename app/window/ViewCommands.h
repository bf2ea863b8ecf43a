// The View menu of an editor window and its general commands: the display switches of the shared
// editor options, the document's wrap mode and vertical writing, the mode submenu and the bars.
#pragma once

#include "app/window/WindowDoors.h"

class TAction;
class TChildFormServices;
class TMenuItem;
class TOutputConsole;
class TPopupMenu;
class TWindowModes;
struct TWindowParts;

class TViewCommands {
public:
    TViewCommands(const TWindowParts& parts, TChildFormServices& services, IViewCommandsDoor& door, TWindowModes& modes,
                  TOutputConsole& console)
        : FParts(parts), FServices(services), FDoor(door), FModes(modes), FConsole(console)
    {
    }
    TViewCommands(const TViewCommands&) = delete;
    TViewCommands& operator=(const TViewCommands&) = delete;

    // Binds the View commands (the font, window-mode and dynamic actions bind elsewhere).
    void Bind();
    // The View menu of the menu bar: the submenus gather their actions under their header's item.
    // Runs once the other view actions are bound.
    void ArrangeViewMenu();

    // The View menu and its submenus as they open: enabled and checked states, the mode items.
    void ViewActionExecute();
    void ViewModesActionExecute();
    void ViewMarksActionExecute();
    void ViewIndentActionExecute();
    void ViewModeSelectActionExecute();
    void ViewModeCustomizeActionExecute();
    // Shared by the three wrap actions: executed is the one that ran.
    void ViewWrapNoneActionExecute(TAction& executed);
    void ViewVerticalActionExecute();
    void ViewInvertColorActionExecute();
    void ViewStatusBarActionExecute();
    void ViewOutputBarActionExecute();

    // The View menu's mode submenu (null until the View menu is arranged).
    TMenuItem* ViewModesMenuItem() const noexcept { return FViewModesMenuItem; }

private:
    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IViewCommandsDoor& FDoor;
    TWindowModes& FModes;
    TOutputConsole& FConsole;
    TMenuItem* FViewModesMenuItem = nullptr; // owned by the window, like its items
    TPopupMenu* FModesPopup = nullptr;       // the mode popup when no other part made one; owned by the window
};
