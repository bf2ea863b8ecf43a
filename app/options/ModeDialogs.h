// The mode dialogs: the mode list (TModeCustomizeForm), the properties of one mode with its keywords
// (TModePropertiesForm) and the reset of a mode to a built-in or another mode (TModeResetForm). Each
// is shown through its function, which returns whether the user confirmed it.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <functional>
#include <vector>

class TForm;
class TMode;

// Shows the mode list over owner; true for "選択", which also puts the selected mode's name into
// modeName. Every change of the list is made at once, whatever the answer.
bool ExecuteModeCustomizeDialog(TForm* owner, String& modeName);
// Edits mode on a copy; only OK writes the copy back and the mode into the settings file.
bool ExecuteModePropertiesDialog(TForm* owner, TMode* mode);
// Replaces mode's definition by a built-in mode's (with its extensions) or another mode's.
bool ExecuteModeResetDialog(TForm* owner, TMode* mode);

// Seams for tests: the message boxes (caption "Vesk") and the file dialogs of the mode dialogs.
// filterIndex is 1-based, as the dialogs' filters number their entries.
extern std::function<int(const String& text, UINT flags)> ModeDialogMessageBox;
extern std::function<bool(bool save, int& filterIndex, String& fileName)> ModeDialogFileName;
// The mode names of the open documents (for the in-use test of delete); by default the program's
// document list.
extern std::function<std::vector<String>()> OpenDocumentModeNames;
