// The focus given from the keyboard (Tab, a label's accelerator), as the system's dialogs give it: an
// edit field that takes it (the edit of a combo box too) gets its whole text selected, so that typing
// replaces the old text.
#pragma once

#include <windows.h>

class TWinControl;

// Selects the whole text of the window that took the focus from the keyboard, when it is an edit field
// (it answers DLGC_HASSETSEL); anything else is left as it is.
void SelectTextOfKeyboardFocus(HWND focus);
// Focuses the control, then selects the text of the window inside it that took the focus.
void SetFocusFromKeyboard(TWinControl& control);
