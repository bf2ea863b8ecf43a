// The open and save dialogs' filter built from the highlighting modes.
#pragma once

#include "base/String.h"

#include <cstdint>

#include <vector>

// What the filter needs of one mode: its caption and its extensions without the dot.
struct TModeFilterEntry {
    String Caption;
    std::vector<String> Extensions;
};

// "%s (%s)|%s" with the caption and the extensions as "*.ext" separated by ";" (twice), or
// "%s (*.*)|*.*" for a mode without extensions.
String ModeFilterString(const TModeFilterEntry& mode);

// Every mode's entry in list order, then "カスタム (%s)|%s" for a non-empty user filter, then all files.
// index: the 1-based entry of the mode named modeName (A to Z compared without case), 0x7FFFFFFF when
// none; count: the number of entries.
void BuildFileDialogFilter(String& filter, int& index, int& count, const String& modeName,
                           const std::vector<TModeFilterEntry>& modes, const String& userFilter);

// The preselected entry (1-based) of an open or save dialog's filter list for the option FilterIndex;
// 0 leaves the dialog's own choice. modeEntry is the document's mode's entry (0: none), count the
// number of entries.
int PreselectedFilter(int32_t filterIndex, bool hasCustomFilter, int modeEntry, int count);
// FilterIndex after the dialog closed with entry chosen (1-based) of count.
int32_t FilterIndexAfterSave(int chosen, int count);
