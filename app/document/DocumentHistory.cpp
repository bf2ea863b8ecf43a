// The per-file keys of the history file.
#include "DocumentHistory.h"

#include "base/IniFile.h"
#include "base/Numbers.h"

#include <algorithm>

// Reads and writes one file's section of the history file. Reading walks the numbered keys upward
// and ends at the first missing number; a key with an unusable value is skipped and the walk goes
// on. Writing numbers the lines from 0 without a gap, which that walk relies on.
THistoryMarks ReadHistoryMarks(const TMemIniFile& ini, const String& section, int32_t lineCount,
                               int32_t textLength)
{
    THistoryMarks marks;
    for (int i = 0;; ++i) {
        const String key = u"Mark" + IntToStr(i);
        if (!ini.ValueExists(section, key))
            break;
        const int line = ini.ReadInteger(section, key, -1);
        // A line past the text would make the bookmark list as long as that number.
        if (line >= 0 && line < lineCount)
            marks.MarkLines.push_back(line);
    }
    // Only the presence of Mark0 decides: marks that were all out of range do not bring the old
    // offsets back.
    if (!ini.ValueExists(section, u"Mark0"))
        for (int i = 0; ini.ValueExists(section, IntToStr(i)); ++i) {
            const int offset = ini.ReadInteger(section, IntToStr(i), 0);
            if (offset >= 0 && offset <= textLength)
                marks.LegacyOffsets.push_back(offset);
        }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    marks.Pos = std::clamp(ini.ReadInteger(section, u"Pos", 0), 0, std::max(textLength, 0));
    return marks;
}

bool ReadHistoryVertical(const TMemIniFile& ini, const String& section, bool current)
{
    return ini.ReadBool(section, u"Vertical", current);
}

void WriteHistoryMarks(TMemIniFile& ini, const String& section, int pos, bool vertical,
                       const std::vector<int>* markedLines)
{
    // Without erasing, a shorter list would leave higher keys behind: after 5 marks, writing 2
    // would keep Mark2 to Mark4.
    if (markedLines)
        ini.EraseSection(section);
    ini.WriteInteger(section, u"Pos", pos);
    ini.WriteBool(section, u"Vertical", vertical);
    if (markedLines)
        for (size_t i = 0; i < markedLines->size(); ++i)
            ini.WriteInteger(section, u"Mark" + IntToStr(static_cast<int64_t>(i)), (*markedLines)[i]);
}
