// How a control takes part in a dark form's re-theming: the row of the re-theming table that applies
// to it, answered by the control itself (controls of this layer) or read from its window's class.
#pragma once

#include "base/GraphicsTypes.h"

#include <windows.h>

#include <cstdint>

class TComponent;

enum class TDarkThemeKind : uint8_t {
    None,        // not touched: paints itself from DarkModeActive
    Edit,        // also auto-complete edits
    Memo,
    ComboBox,    // also auto-complete and history combos
    Button,
    ListBox,
    ColorBox,
    PageControl, // also the document tabs
    TreeView,
    ListView,
    ToolBar,     // also the menu bar
    SpinEdit,
};

// Implemented by controls that know their row or keep their colour themselves.
class TDarkThemeClient {
public:
    virtual TDarkThemeKind DarkThemeKind() const = 0;
    // The colour of the control's row, dark or light.
    virtual void SetThemeColor(TColor color) = 0;
    // Tool bars: the dark gradient look (gradient ends, hot-track colour) or the normal drawing.
    virtual void SetToolBarDark(bool dark) { (void)dark; }
    // List views from Windows 11 on: double buffered while dark.
    virtual void SetDoubleBufferedDark(bool on) { (void)on; }

protected:
    ~TDarkThemeClient() = default;
};

// The row of a system window by its class name and style ("Edit" with ES_MULTILINE is a memo, a
// "Button" counts only as a push button).
TDarkThemeKind DarkThemeKindOfWindow(HWND wnd);
// The background colour a dark form gave a window of the standard classes, if any (answered through
// WM_CTLCOLOR*); SetWindowThemeColor with clNone removes it.
bool WindowThemeColor(HWND wnd, TColor& color);
void SetWindowThemeColor(HWND wnd, TColor color);
