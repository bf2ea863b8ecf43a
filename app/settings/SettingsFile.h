// Reading and writing the settings file by group: general sections, recent fonts, the item lists, the
// option block, recent and pinned files and dialog placements.
#pragma once

#include "base/String.h"

#include <cstdint>

struct TProgramSettings;
class ISettingsEnvironment;
class TMemIniFile;

enum TSettingsGroup : uint8_t {
    sgAll = 0,
    sgFontList = 1,
    sgModes = 2,
    sgMacros = 3,
    sgPlugins = 4,
    sgTools = 5,
    sgOptions = 6,
    // larger values select nothing
};

constexpr int HistorySlots = 32;  // entries of each search history in the file
constexpr int FontListSlots = 16; // recent fonts in the file
constexpr int MaxPinnedFiles = 256;
// The longest recent-file list the options offer; also the most recent-file slots the file holds.
constexpr int MaxRecentFileLimit = 256;

// Reads the groups selected by group from path (a relative path is taken from the program's folder;
// a missing file reads nothing) or, when path is empty, from the settings file. Every key missing from
// the file leaves its value as it was, except where a rule says otherwise. Errors go to the caller.
void ReadSettings(TProgramSettings& settings, TSettingsGroup group, const String& path, ISettingsEnvironment& env);
// Writes the selected groups into the settings file, loading it first so that every other section and
// key stays. Nothing while no settings path is known; a failure is reported as ChangeIniFile says.
void WriteSettings(TProgramSettings& settings, TSettingsGroup group, ISettingsEnvironment& env);

// The same on a file already in memory.
void ReadSettingsFrom(const TMemIniFile& ini, TProgramSettings& settings, TSettingsGroup group, ISettingsEnvironment& env);
void WriteSettingsTo(TMemIniFile& ini, TProgramSettings& settings, TSettingsGroup group, ISettingsEnvironment& env);
