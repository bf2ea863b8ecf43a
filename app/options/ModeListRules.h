// The mode list's operations that need no window: names of new and copied modes, renaming with its
// settings section, the in-use test of delete, the reset to the built-in modes, and the default
// extension's characters.
#pragma once

#include "base/String.h"

#include <vector>

class TMode;
class TModeItem;
class TModeItems;

// name when no mode of items has it (a-z compared without case), else name followed by the smallest
// number from 1 that no mode has.
String UniqueModeName(const TModeItems& items, const String& name);

// A mode name is a settings section "Mode\<name>" and a value of the mode list: empty names, control
// characters and blanks at either end (the settings file trims them away) cannot be stored.
bool IsValidModeName(StringView name) noexcept;

enum class TModeRename { Unchanged, Invalid, Duplicate, WriteFailed, Renamed };
// Renames the mode: its definition (read first when not loaded) is written under the new name and
// the old section erased in one write of the settings file. When that write fails the file and the
// mode keep the old name.
TModeRename RenameMode(const TModeItems& items, TMode& mode, const String& newName);

// A new empty mode at the end of items, named "新しい編集モード" (made unique), its section written.
TModeItem* AddNewMode(TModeItems& items);
// A copy of source at the end of items with source's stored (or built-in) definition and extensions,
// under a unique name made from source's, its section written.
TModeItem* AddModeCopy(TModeItems& items, const TModeItem& source);

// True when one of the documents' mode names equals caption exactly (case included).
bool IsModeInUse(const std::vector<String>& documentModes, const String& caption);

// Erases every mode's section (one write of the settings file) and puts the built-in modes back.
void ResetModeList(TModeItems& items);

// A character that the default-extension box lets through as it is typed.
bool IsDefaultExtKeyAllowed(char16_t c) noexcept;
// The default extension as it is stored: every character a file name cannot hold removed, then at most
// 50 characters.
String CleanDefaultExt(StringView text);
