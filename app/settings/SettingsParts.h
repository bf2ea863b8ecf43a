// The parts of one settings run, in the order ReadSettings and WriteSettings take them.
#pragma once

#include "base/String.h"

struct TProgramSettings;
class ISettingsEnvironment;
class TIniExchange;
class TMemIniFile;

void ExchangeGeneralSections(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env);
void ExchangeFontList(TIniExchange& x, TProgramSettings& s);
void ExchangeModeList(TIniExchange& x, TProgramSettings& s);
void ExchangeMacroSettings(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env);
void ExchangePluginList(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env);
void ExchangeToolList(TIniExchange& x, TProgramSettings& s);
void ExchangeThemeList(TIniExchange& x, TProgramSettings& s);
void ExchangeOptionBlock(TIniExchange& x, TProgramSettings& s, ISettingsEnvironment& env);
void ExchangeRecentFiles(TIniExchange& x, TProgramSettings& s);
void ExchangeDialogPlacements(TIniExchange& x, TProgramSettings& s);

// Paths in the settings file: read against the program's folder (the exchange's base folder), written
// relative to it when they lie on its drive.
String ExpandSettingsPath(const TIniExchange& x, const String& stored);
String RelativeSettingsPath(const String& path, ISettingsEnvironment& env);
// Reading a list: the Count with -1 for none, bounded by the item sections (itemPrefix followed by
// the item's number) the file holds.
int ReadListCount(const TMemIniFile& ini, const String& section, StringView itemPrefix);
// Writing a list: erases every section whose name starts with prefix (case counts).
void EraseSectionsWithPrefix(TMemIniFile& ini, StringView prefix);
