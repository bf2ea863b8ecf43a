// How this run of the program ends: the state the close-all commands, the editor windows, the main
// form and the entry share. The entry makes one and hands it to the editor windows, through which
// the main form reaches it.
#pragma once

#include "base/String.h"

struct TProgramEnd {
    // The close-all commands are running: handed-over command lines are dropped.
    bool ClosingAll = false;
    // The user chose Exit: when the last editor window goes the program ends even with the tray
    // icon on.
    bool ExitRequested = false;
    // A settings import or reset was confirmed: at the end of the run the settings file is replaced
    // (by SettingsImportFile when that file exists, else emptied) instead of written, and the
    // program starts again.
    bool SettingsReplacePending = false;
    String SettingsImportFile;
};
