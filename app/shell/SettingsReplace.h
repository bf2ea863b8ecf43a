// Replacing the settings file at the end of a run: an imported file takes its place, or it is emptied
// so the next start uses the start values.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

class TMemIniFile;

// Clears target and copies every section and key of source into it (in memory only). True when source
// has a section named exactly "MainForm" (a settings file of this program).
bool MergeIniFile(const TMemIniFile& source, TMemIniFile& target);

// The settings file replaced by the file at path, when that file has a [MainForm] section; nothing
// when no settings path is known or the file is missing. Event macros the current settings do not
// list come in with no events. The old file is kept first as a numbered backup beside it ("%s.~%d~");
// when that copy fails nothing is replaced. A failure is reported as a failed settings write is.
void ImportSettings(const String& path);
// The settings file emptied (nothing without a settings path), after the same backup; a failure is
// reported as a failed settings write is.
void ResetSettings();

// The settings format version this program writes (key "IniVersion" of the section "Common").
inline constexpr int SettingsFormatVersion = 2;

// Whether a file can be imported as settings: a readable INI file with a [MainForm] section whose
// format version is not newer than this program's.
enum class TImportFileKind : uint8_t { Settings, Unreadable, NotSettings, Newer };
struct TImportFileCheck {
    TImportFileKind Kind = TImportFileKind::Unreadable;
    // For a settings file, what it would run without asking again, compared with the settings file at
    // currentPath (none: everything it lists): its plug-ins, its event macros and its external tools
    // that the current settings do not hold as they are. Named by their stored file names, tools by
    // caption.
    std::vector<String> CodeItems;
};
// The file is read once for both answers: a large one costs seconds under Wine for each read.
TImportFileCheck CheckImportFile(const String& path, const String& currentPath);
