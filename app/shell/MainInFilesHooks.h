// What the main form's find-in-files entries need of the editor windows' side (the dialogs, new
// documents), which lies above the shell: the program fills these at its start; unset, the entries
// do nothing.
#pragma once

#include "base/String.h"

#include <functional>

struct TFindInFilesOptions;

struct TMainInFilesHooks {
    // The main form's find-in-files or replace-in-files dialog opens (or comes to the front).
    std::function<void(bool replace)> ShowDialog;
    // A mask (when not empty) and a folder into that dialog when it is open.
    std::function<void(bool replace, const String& mask, const String& folder)> SetDialogPath;
    // A search of the command line. handedOver: it came from another process's command line, whose
    // replace changes files only after the dialog's confirmation.
    std::function<void(const TFindInFilesOptions& options, bool handedOver)> RunFromCommandLine;
};
TMainInFilesHooks& MainInFilesHooks();
