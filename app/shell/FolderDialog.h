// The folder-browse dialog of the program: centred on its owner's monitor, starting at a folder, with
// the program's message for a typed name that is not a folder.
#pragma once

#include "base/String.h"

#include <cstdint>

class TControl;

// Option bits of SelectFolderDialog.
namespace FolderDialogOption {
constexpr int NewFolderButton = 1; // without it the new-folder button is hidden
constexpr int EditBox = 2;
constexpr int Shareable = 4;       // only without NewStyle
constexpr int NewStyle = 8;
constexpr int IncludeFiles = 16;
constexpr int Validate = 32;       // a typed name is checked
} // namespace FolderDialogOption

// Shows the dialog below root (the whole namespace when empty) with folder selected when it exists
// (a folder that does not exist is cleared first). owner: a control whose form owns the dialog (the
// application window when null). True with the chosen path in folder.
bool SelectFolderDialog(const String& caption, const String& root, String& folder, int options, TControl* owner);

// Windows 10 builds 14393 to 15062 draw the folder browser wrongly in a per-monitor-aware thread: the
// browser then runs system-aware.
bool FolderDialogRunsSystemAware(uint32_t major, uint32_t build);
