// Replacing the settings file at the end of a run: an imported file takes its place, or it is emptied
// so the next start uses the start values.
#pragma once

#include "base/String.h"

class TMemIniFile;

// Clears target and copies every section and key of source into it (in memory only). True when source
// has a section named exactly "MainForm" (a settings file of this program).
bool MergeIniFile(const TMemIniFile& source, TMemIniFile& target);

// The settings file replaced by the file at path, when that file has a [MainForm] section; nothing
// when no settings path is known or the file is missing. A failure is reported as a failed settings
// write is.
void ImportSettings(const String& path);
// The settings file emptied (nothing without a settings path); a failure is reported as a failed
// settings write is.
void ResetSettings();
