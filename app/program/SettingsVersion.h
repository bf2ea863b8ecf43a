// The settings file's format version, settled before the main form reads the settings.
#pragma once

#include "base/String.h"

#include <functional>

// The format version this program reads and writes (key "IniVersion" of the section "Common").
constexpr int CurrentIniVersion = 2;

// Notes whether the settings file's values come from "VeskPortable.ini" and settles its version: a newer
// file is used only when askUseNewer says yes, and every file not at version 2 (a missing key or file
// included) is rewritten as version 2; an unreadable file is left as it is. iniPath is the settings
// file's path, already set (SetSettingsFilePath); the image read is shared with the later readers of
// the start. Errors while reading or writing are swallowed (a failed write marks IniWriteFailed). False
// when the user declined a newer file.
bool SettleSettingsFile(const String& iniPath, const std::function<bool()>& askUseNewer);
// The same for the program's own settings file, asking with the shell's warning box.
bool SettleSettingsFile();
