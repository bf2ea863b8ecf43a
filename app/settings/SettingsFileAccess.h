// Where the settings file is and whether writing it may still be tried: the two program-wide values
// every reader and writer of the settings file consults.
#pragma once

#include "base/String.h"

#include <functional>
#include <memory>

class TMemIniFile;

// The settings file's full path; false (path untouched) while none is known. The shell sets it at
// start-up; until then nothing reads or writes settings.
bool GetIniFileName(String& path);
// An empty path means "no settings file".
void SetIniFileName(const String& path);

// Set by the first failed write of the settings file; every later write of the run is skipped.
extern bool IniWriteFailed;

// Opens the settings file, lets change edit it and writes it back whole. Does nothing while
// IniWriteFailed is set or no path is known; any failure (an exception or a refused write) sets it.
void ChangeSettingsFile(const std::function<void(TMemIniFile& ini)>& change);
// The settings file read into memory for reading, or null when no path is known.
std::unique_ptr<TMemIniFile> OpenSettingsFile();
