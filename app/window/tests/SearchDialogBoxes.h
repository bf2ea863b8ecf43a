// What the dialog tests read of a find dialog's history box, from a unit of their own: the box's
// header and the editor control's cannot share one unit.
#pragma once

#include <windows.h>

#include <cstdint>

class TFindReplaceForm;

HWND FindBoxEdit(TFindReplaceForm& dialog);
// The replace dialog's replace box (its edit window).
HWND ReplaceBoxEdit(TFindReplaceForm& dialog);
int FindBoxItemCount(TFindReplaceForm& dialog);
bool FindBoxMultiline(TFindReplaceForm& dialog);
int FindBoxMemoHeight(TFindReplaceForm& dialog);
int FindBoxItemIndex(TFindReplaceForm& dialog);
bool FindBoxDroppedDown(TFindReplaceForm& dialog);
// Opens or closes the box's list and selects an item of it.
void DropFindBox(TFindReplaceForm& dialog, bool dropped, int itemIndex);
// A key-down on the find box as its handler sees it; the key that is left (0: consumed).
WORD FindBoxKeyDown(TFindReplaceForm& dialog, WORD key, uint8_t shift);
// Text and files dropped on the find box, as its drop target hands them over.
void DropTextOnFindBox(TFindReplaceForm& dialog, const wchar_t* text);
void DropFilesOnFindBox(TFindReplaceForm& dialog, const wchar_t* first, const wchar_t* second);
// The selected characters of the box's edit.
void FindBoxSelection(TFindReplaceForm& dialog, int& start, int& end);
// Selects characters start to end of the box's edit and lets the box remember it.
void SelectInFindBox(TFindReplaceForm& dialog, int start, int end);
