// The history file: for each edited file, where the caret was, whether it was shown in vertical
// writing and which lines carried bookmarks, so that reopening the file brings them back. It lies
// beside the settings file ("<settings>.his") and lives in memory from start to end of the run; a
// document reads and writes its own section (app/document's DocumentHistory).
#pragma once

#include "base/String.h"

#include <functional>
#include <memory>

class TMemIniFile;

// The in-memory image of the history file; null while there is none. Not owned: the main form holds
// the image it made (tests their own).
extern TMemIniFile* HistoryIniFile;

// The history file of a settings file.
String HistoryFileName(const String& settingsPath);

// Loads the history file beside the settings file (empty when there is none yet); null when the
// settings path is unknown or the file is there but cannot be read whole (then it is left alone).
std::unique_ptr<TMemIniFile> CreateHistoryFile();
// Writes the image to disk, replacing the file in one step; a failure is reported as a failed settings
// write is, and a success clears that state.
void UpdateHistoryFile();
// Deletes the file on disk (the image stays).
void DeleteHistoryFile();

// Keeps the entries that still say something about files that still exist, then writes the file. An
// entry whose drive cannot be read now is kept: a disconnected network drive must not erase its
// history. Each folder is asked once whether it exists: the files of a folder that is gone are gone
// without asking for each.
void PruneHistoryFile(const std::function<bool(const String& path)>& fileExists,
                      const std::function<bool(const String& path)>& driveReady,
                      const std::function<bool(const String& folder)>& folderExists);
