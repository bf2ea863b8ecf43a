// Listing the spelling dictionaries.
#include "app/window/DictionaryList.h"

#include "base/FileAccess.h"
#include "base/FileSystem.h"

std::vector<String> ListDictionaries(const String& folder)
{
    std::vector<String> names;
    TSearchRec rec;
    // Every entry, filtered here: a "*.dic" mask may also return "x.dicx" or miss "x.DIC".
    if (FindFirst(folder + u"*", faAnyFile, rec) != 0)
        return names;
    do {
        if ((rec.Attr & faDirectory) != 0 || rec.Name.size() <= 4)
            continue;
        String ext = rec.Name.substr(rec.Name.size() - 4);
        for (char16_t& c : ext)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
        if (ext != u".dic")
            continue;
        const String base = rec.Name.substr(0, rec.Name.size() - 4);
        if (FileExistsSafe(folder + base + u".aff"))
            names.push_back(base);
    } while (FindNext(rec) == 0);
    FindClose(rec);
    return names;
}
