// The theme file (".vetheme"): a UTF-8 INI file, one section per theme named by its caption, each
// element's colours as CSS texts and its style as a number.
#pragma once

#include "base/String.h"
#include "veskcfg/ConfigRecords.h"

#include <vector>

class TMemIniFile;
class TThemeItems;
class TThemeItem;

// The CSS text of a colour value; empty for none and for the window text, window and highlight
// system colours; another system colour as the RGB value it has now (resolveSystemColor, or black).
String ThemeColorToCss(int32_t color);

// Writes one section, named caption, with every element of colors in block order.
void WriteThemeSection(TMemIniFile& ini, const String& caption, const TThemeRec& colors);
// The colours of section in the file, over the given defaults: a missing or empty colour keeps the
// default, a style counts when it is a number of 0 or more (its low four bits).
TThemeRec ReadThemeSection(const TMemIniFile& ini, StringView section, const TThemeRec& defaults);

// The section names of the file, in file order, cleaned into names a settings section can carry.
std::vector<String> ThemeFileSections(const TMemIniFile& ini, std::vector<String>* rawNames = nullptr);

// The theme's name made unique in items (ASCII letters compared without case).
String MakeUniqueThemeName(const TThemeItems& items, const String& name);

// Adds one theme per section of the file to items, each under a unique cleaned name with the
// file's colours over the default colours; returns the new items in file order.
std::vector<TThemeItem*> ImportThemeFile(const TMemIniFile& ini, TThemeItems& items);
