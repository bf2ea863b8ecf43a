// The parts of one settings run, in the order ReadSettings and WriteSettings take them.
#pragma once

#include "base/String.h"

#include <vector>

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
// Reading a list: false when the file has no Count (the list then stays as it is); else the numbers
// of the item sections (itemPrefix followed by the number) the file holds below Count, ascending. Only
// sections that are there make items: neither a Count far past them nor one section numbered near
// 2^31 reads billions of empty slots.
bool ReadListItems(const TMemIniFile& ini, const String& section, StringView itemPrefix, std::vector<int>& items);
// Writing a list: erases every section whose name starts with prefix (case counts).
void EraseSectionsWithPrefix(TMemIniFile& ini, StringView prefix);
