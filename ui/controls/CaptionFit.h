// Captions that fit their controls. Every caption is measured in its control's own font at the form's
// DPI; a control too narrow for its text widens, and the controls to its right move over by as much
// (a column of that width opens in its container, up to the form), so rows stay aligned and nothing
// that stood beside it is covered. A label that runs into the control beside it moves that control
// over the same way. A drop-down list opens wide enough for its longest item.
#pragma once

#include <windows.h>

class TWinControl;

// Sheets of a page control are fitted whether shown or not; the controls of a sheet whose window waits
// for its first show (WindowWhenShown) are measured without windows, in the fonts their windows will
// take, so the form has its size before the user turns to any page. Their drop-down lists are widened
// when they are made (FitCaptions on the sheet).
void FitCaptions(TWinControl& form, int pixelsPerInch);
// The drop-down lists of a dialog the program does not lay out (a system dialog): each opens wide
// enough for its longest item.
void FitDropDownWidths(HWND dialog);
// The visible children of a window laid out in a row: each that starts inside the one before it moves
// to the right of it.
void SpreadRow(HWND container);
