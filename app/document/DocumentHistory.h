// What the history file keeps per file: the caret offset, vertical writing and the bookmarked lines
// ("Mark%d"; older files: "0", "1", ... with the offsets of bookmarked display rows, read only).
#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

class TMemIniFile;

struct THistoryMarks {
    std::vector<int> MarkLines;     // logical lines, 0-based (values below 0 are left out)
    std::vector<int> LegacyOffsets; // row-start offsets of the older format, when there is no "Mark0"
    int Pos = 0;                    // caret offset
};
// The history file is plain text anybody may edit: every number is held to the document it describes
// (lineCount logical lines, textLength UTF-16 units). Lines outside it and offsets past its end are left
// out, the caret is put inside it.
THistoryMarks ReadHistoryMarks(const TMemIniFile& ini, const String& section, int32_t lineCount,
                               int32_t textLength);
bool ReadHistoryVertical(const TMemIniFile& ini, const String& section, bool current);
// With markedLines, the section is erased first and the bookmarks written; without, the section's
// bookmark keys stay as they were.
void WriteHistoryMarks(TMemIniFile& ini, const String& section, int pos, bool vertical,
                       const std::vector<int>* markedLines);
