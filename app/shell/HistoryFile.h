// The history file: for each edited file, where the caret was, whether it was shown in vertical
// writing and which lines carried bookmarks, so that reopening the file brings them back. It lies
// beside the settings file ("<settings>.his") and lives in memory from start to end of the run.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TMemIniFile;

// The in-memory image of the history file; null while there is none.
extern std::unique_ptr<TMemIniFile> HistoryIniFile;

// The history file of a settings file.
String HistoryFileName(const String& settingsPath);

// Loads the history file beside the settings file (empty when there is none yet); nothing when the
// settings path is unknown or writing has failed before.
void CreateHistoryFile();
// Writes the image to disk; a failure sets the settings write latch, which stops every later write.
void UpdateHistoryFile();
// Deletes the file on disk (the image stays).
void DeleteHistoryFile();

// Keeps the entries that still say something about files that still exist, then writes the file. An
// entry whose drive cannot be read now is kept: a disconnected network drive must not erase its
// history.
void PruneHistoryFile(const std::function<bool(const String& path)>& fileExists,
                      const std::function<bool(const String& path)>& driveReady);

// One file's entry.
struct THistoryEntry {
    int32_t Pos = 0; // caret offset in characters
    bool Vertical = false;
    std::vector<int32_t> MarkLines; // logical lines (0-based) of the bookmarks, ascending
    // The older form: the character offsets of bookmarked rows, read only when there are no lines;
    // the editor control turns them into lines. Never written.
    std::vector<int32_t> LegacyMarkOffsets;
};

// The entry of fileName as a document reads it when it opens the file.
THistoryEntry ReadHistoryEntry(const TMemIniFile& ini, const String& fileName, bool verticalDefault);
// Replaces the entry of fileName with these values (in the current form).
void WriteHistoryEntry(TMemIniFile& ini, const String& fileName, const THistoryEntry& entry);
