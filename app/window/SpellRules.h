// The spelling commands' window-free rules: which dictionaries the Dicts folder offers, which names
// may name one, and the what-to-check bits.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

// A spelling dictionary of the Dicts folder is nothing but its name, the base name its ".dic" and
// ".aff" files share ("en_US"), which is also the caption of its action in the dictionary menu; the
// list the menu is built from holds one item per dictionary.
using TDict = String;
using TDictItem = TDict;
using TDictItems = std::vector<TDictItem>;

// The dictionaries of a folder: every "*.dic" file (extension exactly ".dic" in any case) whose twin
// with the extension ".aff" exists, named after the file without its extension, in listing order.
TDictItems SpellDictionaryNames(const String& folder);

// A dictionary name is a bare file name: no folder part, no drive, not "." or "..". Another name from
// the settings file would reach files outside the Dicts folder.
bool IsBareDictionaryName(StringView name) noexcept;

// The what-to-check bits after a click on a kind's item (bit) or on All (bit 0xFF): set when the item
// is now checked, else cleared; All sets or clears every bit.
uint8_t SpellOptionsAfterClick(uint8_t options, uint8_t bit, bool checked) noexcept;
