// The per-file keys of the history file.
#include "DocumentHistory.h"

#include "base/IniFile.h"
#include "base/Numbers.h"

THistoryMarks ReadHistoryMarks(const TMemIniFile& ini, const String& section)
{
    THistoryMarks marks;
    for (int i = 0;; ++i) {
        const String key = u"Mark" + IntToStr(i);
        if (!ini.ValueExists(section, key))
            break;
        const int line = ini.ReadInteger(section, key, -1);
        if (line >= 0)
            marks.MarkLines.push_back(line);
    }
    if (!ini.ValueExists(section, u"Mark0"))
        for (int i = 0; ini.ValueExists(section, IntToStr(i)); ++i)
            marks.LegacyOffsets.push_back(ini.ReadInteger(section, IntToStr(i), 0));
    marks.Pos = ini.ReadInteger(section, u"Pos", 0);
    return marks;
}

bool ReadHistoryVertical(const TMemIniFile& ini, const String& section, bool current)
{
    return ini.ReadBool(section, u"Vertical", current);
}

void WriteHistoryMarks(TMemIniFile& ini, const String& section, int pos, bool vertical,
                       const std::vector<int>* markedLines)
{
    if (markedLines)
        ini.EraseSection(section);
    ini.WriteInteger(section, u"Pos", pos);
    ini.WriteBool(section, u"Vertical", vertical);
    if (markedLines)
        for (size_t i = 0; i < markedLines->size(); ++i)
            ini.WriteInteger(section, u"Mark" + IntToStr(static_cast<int64_t>(i)), (*markedLines)[i]);
}
