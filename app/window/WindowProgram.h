// The program above the editor window as the window's commands reach it (IWindowProgram), and the
// main form's actions run through it.
#pragma once

#include "app/options/ShortCutMap.h"
#include "base/String.h"

#include <cstdint>

class TActionList;
class TChildForm;
class TFont;
class TForm;
class TNotePad;
class TPopupMenu;
class TToolBar;
struct TOptions;

// How the main form arranges the editor windows.
enum class TWindowArrangement : uint8_t { Cascade, TileHorz, TileVert, MinimizeAll };

// What the window's commands ask of the program around them that lies above the window: the main
// form's program-wide commands, the About box, and the customisation dialogs (app/custom). The
// program's entry answers it (TWindowServices::Program); without it these commands do nothing, and
// the window does the work of the main form's commands itself.
class IWindowProgram {
public:
    virtual ~IWindowProgram() = default;
    // The main form arranges the editor windows.
    virtual void ArrangeWindows(TWindowArrangement arrangement) = 0;
    // Runs one of the main form's application actions by its name (save all, the close-all family);
    // false when it has no such action, and the window then does the work itself.
    virtual bool RunMainFormAction(StringView actionName) = 0;
    // The About box, shown modally over the window.
    virtual void ShowAboutBox(TChildForm& window) = 0;
    // The modal keyboard-map list over the window's shortcut list.
    virtual void ExecuteKeyMapDialog(TChildForm& window, TShortCutMap& keys) = 0;
    // The context-menu customise dialog over the window's menu with its key map; true on OK (the menu
    // rebuilt).
    virtual bool ExecutePopupMenuCustomize(TChildForm& window, TShortCutMap& keys, TPopupMenu& menu) = 0;
    // Word completion in editor (the active document's control, without a selection) with the
    // document's file name; the window's popup is made on first use.
    virtual void ExecuteWordCompletion(TChildForm& window, TNotePad& editor, const String& fileName) = 0;
    // The editor font dialog over owner (View > Font > Customize): on OK the chosen name, character
    // set and height are copied into font.
    virtual bool ExecuteFontCustomize(TForm& owner, TOptions& options, TFont& font) = 0;
    // The modal tool-bar dialog on the window's actions and its Standard bar; true on OK, the bar's
    // buttons then changed.
    virtual bool ExecuteToolBarCustomize(TForm& owner, TActionList& actions, TToolBar& bar) = 0;
};

// One of the main form's application actions through the program's answer; false without one.
bool RunMainFormAction(StringView actionName);
