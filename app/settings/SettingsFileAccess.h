// The settings file as every reader and writer reaches it: its path (decided by the shell), the state
// of its writes, and its image in memory, read once and shared while the file stays as it was.
#pragma once

#include "base/String.h"

#include <functional>
#include <memory>
#include <string_view>

class TMemIniFile;

// The settings file's full path as the shell decided it (GetIniFileName); empty while none is known,
// and then nothing reads or writes settings.
const String& SettingsFilePath();
void SetSettingsFilePath(const String& path);

// Set while the last write of the settings file (or of a file written with the same rules) failed;
// the next write that succeeds clears it. Writes still try while it is set: a fault that passes (a file
// held open by a backup program, a share back online) must not cost the user the exit write.
extern bool IniWriteFailed;

// Told when a write fails while the last one had succeeded, with the path of the file that could not
// be written; the shell shows it in a message box. A run of failures is told once.
extern std::function<void(const String& path)> OnSettingsWriteFailed;
// Sets the state; a failure after a success is reported through OnSettingsWriteFailed.
void SettingsWriteFailed(const String& path);
// Clears the state after a write that succeeded.
void SettingsWriteSucceeded();

// Set when the settings file is there but cannot be read as one (held locked by another program, no
// access, a folder in its place, text that is neither UTF-8 nor UTF-16 with its mark): the program then
// runs on its defaults, and no write touches the file (the windows' placements at their close, the
// exit write) until the user changes a setting. A write that succeeds clears it.
extern bool SettingsFileUnreadable;
// Told once a run, with the file's path, when the settings file is found unreadable.
extern std::function<void(const String& path)> OnSettingsReadFailed;
// The user changed a setting: from now on the writes go through, even into a file that could not be
// read (what could not be read cannot be kept).
void AllowSettingsOverwrite();

// Whether bytes read from a settings file decode without loss: UTF-16 with its mark and an even
// length, or UTF-8 (with or without its mark) with no invalid or cut-off sequence.
bool IsSettingsText(std::string_view bytes);

// Opens the file at path, lets change edit it and writes it back whole (a new file replaces the old
// one, so a failed write leaves the old file as it was). Any failure (an exception or a refused write)
// calls SettingsWriteFailed; a success clears the state.
void ChangeIniFile(const String& path, const std::function<void(TMemIniFile& ini)>& change);
// The same for the settings file; nothing while no path is known, and nothing while the file could not
// be read unless the user changed a setting (AllowSettingsOverwrite): then the change starts from an
// empty file.
void ChangeSettingsFile(const std::function<void(TMemIniFile& ini)>& change);
// The settings file read into memory for reading, or null when no path is known. An unreadable file
// gives an empty image (the defaults) and sets SettingsFileUnreadable.
std::unique_ptr<TMemIniFile> OpenSettingsFile();

// While one lives (the program's start: the version check, the main form, the first window; then the
// main form for the rest of the run), the settings file is read once and its image shared by every
// reader, following the program's own writes and given up when the file's time or size changes.
// Otherwise each reader reads the file.
class TSharedSettingsImage {
public:
    TSharedSettingsImage();
    ~TSharedSettingsImage();
    TSharedSettingsImage(const TSharedSettingsImage&) = delete;
    TSharedSettingsImage& operator=(const TSharedSettingsImage&) = delete;
};
// Writes an image of the settings file (one from OpenSettingsFile, changed) as ChangeSettingsFile does;
// true when it was written. While writes are gathered (below) the image takes the gathered one's place
// and goes with it.
bool UpdateSettingsFile(const TMemIniFile& ini);

// Gathers the settings writes made while it lives into one image of the file, written once when the
// outermost batch ends: a writer of several parts (a window's layout, bars and modes at its close)
// writes the file once. Readers meanwhile see the gathered changes.
class TSettingsWriteBatch {
public:
    TSettingsWriteBatch();
    ~TSettingsWriteBatch();
    TSettingsWriteBatch(const TSettingsWriteBatch&) = delete;
    TSettingsWriteBatch& operator=(const TSettingsWriteBatch&) = delete;
};
// The program is ending: what is gathered now and later is not written when the batches end but by
// FinishSettingsWrites, the exit write, so that the end of a run writes the file once. Only while an
// exit writer is there (the main form, whose destruction makes the exit write); otherwise nothing.
void KeepSettingsWritesForExit();
// The main form announces itself as the exit writer at its creation and leaves at its destruction.
void SetSettingsExitWriter(bool present);
// Ends KeepSettingsWritesForExit: writes what was gathered (with write; without, it is dropped, as when
// another file replaces the settings), or leaves it to the batch still open. True when nothing was to be
// written or it was written. (Also called when the program goes on after all: a new window.)
bool FinishSettingsWrites(bool write);
