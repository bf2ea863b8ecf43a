// The macro list dialog ("マクロのカスタマイズ") and the events dialog ("イベント"): modal dialogs
// over their owner that edit copies (MacroDialogModels.h holds their rules).
#pragma once

#include "base/String.h"

#include <vector>

class TForm;
class TMacro;
class TMacroItems;
struct TMacroSettings;

// Edits macros in the macro list dialog, with row index selected first; on OK (also the edit
// button) the dialog's list goes back into macros and the files to open into files: true.
bool ExecuteMacroCustomizeDialog(TForm* owner, TMacroItems& macros, std::vector<String>& files, int index);
// Chooses the events of one macro and the five delays; true on OK (both changed), else nothing.
bool ExecuteMacroEventDialog(TForm* owner, TMacro* macro, TMacroSettings& settings);
