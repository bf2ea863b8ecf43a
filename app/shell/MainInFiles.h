// What the main form's find-in-files entries need of the editor windows' side (the dialogs, new
// documents), which lies above the shell: the program's entry makes the dialogs and hands them to the
// main form (TMainFormStart); without them the entries do nothing.
#pragma once

#include "base/String.h"

struct TFindInFilesOptions;

class IMainInFiles {
public:
    virtual ~IMainInFiles() = default;
    // The main form's find-in-files or replace-in-files dialog opens (or comes to the front).
    virtual void ShowDialog(bool replace) = 0;
    // A mask (when not empty) and a folder into that dialog when it is open.
    virtual void SetDialogPath(bool replace, const String& mask, const String& folder) = 0;
    // A search of the command line. handedOver: it came from another process's command line, whose
    // replace changes files only after the dialog's confirmation.
    virtual void RunFromCommandLine(const TFindInFilesOptions& options, bool handedOver) = 0;
};
