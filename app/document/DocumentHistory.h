// What the history file keeps per file: the caret offset, vertical writing and the bookmarked lines
// ("Mark%d"; older files: "0", "1", ... with the offsets of bookmarked display rows, read only).
#pragma once

#include "base/String.h"

#include <vector>

class TMemIniFile;

struct THistoryMarks {
    std::vector<int> MarkLines;     // logical lines, 0-based (values below 0 are left out)
    std::vector<int> LegacyOffsets; // row-start offsets of the older format, when there is no "Mark0"
    int Pos = 0;                    // caret offset
};
THistoryMarks ReadHistoryMarks(const TMemIniFile& ini, const String& section);
bool ReadHistoryVertical(const TMemIniFile& ini, const String& section, bool current);
// With markedLines, the section is erased first and the bookmarks written; without, the section's
// bookmark keys stay as they were.
void WriteHistoryMarks(TMemIniFile& ini, const String& section, int pos, bool vertical,
                       const std::vector<int>* markedLines);
