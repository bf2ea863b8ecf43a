// What the dialog tests read of a find dialog's history box, from a unit of their own: the box's
// header and the editor control's cannot share one unit.
#pragma once

#include <windows.h>

class TFindReplaceForm;

HWND FindBoxEdit(TFindReplaceForm& dialog);
int FindBoxItemCount(TFindReplaceForm& dialog);
bool FindBoxMultiline(TFindReplaceForm& dialog);
int FindBoxMemoHeight(TFindReplaceForm& dialog);
// Selects characters start to end of the box's edit and lets the box remember it.
void SelectInFindBox(TFindReplaceForm& dialog, int start, int end);
