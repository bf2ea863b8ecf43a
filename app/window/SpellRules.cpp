// The spelling commands' window-free rules.
#include "app/window/SpellRules.h"

#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/TextServices.h"

TDictItems SpellDictionaryNames(const String& folder)
{
    TDictItems names;
    TSearchRec rec;
    // Every entry, filtered here: a "*.dic" mask may also match "x.dicx" through its short name, or
    // miss "x.DIC" where names are case-sensitive.
    for (int found = FindFirst(JoinPath(folder, u"*"), faAnyFile, rec); found == FindResult::Found; found = FindNext(rec)) {
        if (rec.Attr & faDirectory)
            continue;
        const String ext = ExtractFileExt(rec.Name);
        if (LowerCase(ext) != u".dic")
            continue;
        if (FileExistsSafe(JoinPath(folder, ChangeFileExt(rec.Name, u".aff"))))
            names.push_back(rec.Name.substr(0, rec.Name.size() - ext.size()));
    }
    return names; // the listing ends with rec
}

bool IsBareDictionaryName(StringView name) noexcept
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (char16_t c : name)
        if (c == u'\\' || c == u'/' || c == u':')
            return false;
    return true;
}

uint8_t SpellOptionsAfterClick(uint8_t options, uint8_t bit, bool checked) noexcept
{
    return static_cast<uint8_t>(checked ? options | bit : options & ~bit);
}
