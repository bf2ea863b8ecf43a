// The settings file as every reader and writer reaches it: its path (decided by the shell) and the
// write latch that stops all writing after the first failure.
#pragma once

#include "base/String.h"

#include <functional>
#include <memory>

class TMemIniFile;

// The settings file's full path as the shell decided it (GetIniFileName); empty while none is known,
// and then nothing reads or writes settings.
const String& SettingsFilePath();
void SetSettingsFilePath(const String& path);

// Set by the first failed write of the settings file (or of the files written with the same rules);
// every later write of the run is skipped.
extern bool IniWriteFailed;

// Told once, when the latch is set, with the path of the file that could not be written; the shell
// shows it in a message box.
extern std::function<void(const String& path)> OnSettingsWriteFailed;
// Sets the latch; the first failure of a run is reported through OnSettingsWriteFailed.
void SettingsWriteFailed(const String& path);

// Opens the file at path, lets change edit it and writes it back whole (a new file replaces the old
// one, so a failed write leaves the old file as it was). Does nothing while IniWriteFailed is set;
// any failure (an exception or a refused write) calls SettingsWriteFailed.
void ChangeIniFile(const String& path, const std::function<void(TMemIniFile& ini)>& change);
// The same for the settings file; nothing while no path is known.
void ChangeSettingsFile(const std::function<void(TMemIniFile& ini)>& change);
// The settings file read into memory for reading, or null when no path is known.
std::unique_ptr<TMemIniFile> OpenSettingsFile();
