// The preview's open and save dialogs (the classic common dialog): filter pairs "name|mask|...", a
// default extension per filter that follows the user's choice of type, 1-based filter index. Tests put
// their own answer in place of the dialog.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace vistel {

struct TFileDialogRequest {
    bool Save = true;
    bool MultiSelect = false;
    String Filter;
    // The default extension of each filter in order (without the dot); missing or empty: none.
    std::vector<String> DefaultExts;
    // In: the proposed name; out: the chosen file (the first one with MultiSelect).
    String FileName;
    // In and out: the filter, 1-based.
    int FilterIndex = 1;
    // Out: every chosen file, full paths.
    std::vector<String> Files;
};

using TFileDialogRunner = std::function<bool(HWND owner, TFileDialogRequest& request)>;
void SetFileDialogForTest(TFileDialogRunner runner);

// Shows the dialog modally for owner; true when the user chose a file.
bool RunFileDialog(HWND owner, TFileDialogRequest& request);

} // namespace vistel
