// TWindowParts: what an editor window holds, apart from what its rooms do: the form itself, its menu
// and pop-up menus, the cool bar with the menu bar and the five tool bars, the client panel with the
// tab strip and the output bar, the status bar, the action list, and the documents on the tab strip.
// The window makes the controls and fills these fields as it goes; a room is handed the parts when it
// is made and reads a control when it needs it, so a part made after the room is there by then.
#pragma once

#include "base/String.h"

#include <cstdint>

class TAction;
class TActionList;
class TCoolBarEx;
class TEditorForm;
class TForm;
class TMainMenu;
class TMemo;
class TMenuBar;
class TPageControlEx;
class TPanel;
class TPopupMenu;
class TSplitter;
class TStatusBar;
class TToolBarEx;

// The six bars of the window's cool bar, in design order.
enum class TWindowBar : uint8_t { Menu, Standard, Macros, Markers, Plugins, Tools };

struct TWindowParts {
    // The window as a form: the owner of what a room makes, its handle and client area.
    TForm* Form = nullptr;

    // The parts keep their design names, which the window's code uses.
    TMainMenu* MainMenu = nullptr;
    TCoolBarEx* CoolBar = nullptr;
    TMenuBar* MenuBar = nullptr; // band 0: the menus File ... Help as buttons
    TToolBarEx* StandardBar = nullptr;
    TToolBarEx* MacrosBar = nullptr;
    TToolBarEx* MarkersBar = nullptr;
    TToolBarEx* PluginsBar = nullptr;
    TToolBarEx* ToolsBar = nullptr;
    TStatusBar* StatusBarControl = nullptr;
    TPanel* Panel = nullptr; // holds the tab strip and the output bar
    TPageControlEx* PageControlControl = nullptr;
    TSplitter* Splitter = nullptr; // above the output bar
    TMemo* Memo = nullptr;         // the output bar
    TActionList* ActionList = nullptr;
    TPopupMenu* PopupMenuControl = nullptr; // the editor context menu
    TPopupMenu* WindowHorzPopupMenuControl = nullptr;
    TPopupMenu* WindowVertPopupMenuControl = nullptr;

    TToolBarEx* ToolBar(TWindowBar bar) const noexcept;
    // The action of that component name, or null.
    TAction* Action(StringView name) const;

    // The documents on the tab strip, by page index; the one of the active page (null: none).
    int PageCount() const;
    TEditorForm* DocumentAt(int pageIndex) const;
    TEditorForm* ActiveDocument() const;
};
