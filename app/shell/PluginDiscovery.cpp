// Finding the plug-in DLLs beside the program.
#include "PluginDiscovery.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/TextServices.h"

std::vector<String> PluginFilesIn(const String& folder)
{
    std::vector<String> files;
    const String prefix = IncludeTrailingPathDelimiter(folder);
    TSearchRec rec;
    if (FindFirst(prefix + u"*.dll", faAnyFile & ~faDirectory, rec) != FindResult::Found)
        return files;
    do {
        const size_t dot = rec.Name.rfind(u'.');
        if (!(rec.Attr & faDirectory) && dot != String::npos && LowerCase(rec.Name.substr(dot)) == u".dll")
            files.push_back(prefix + rec.Name);
    } while (FindNext(rec) == FindResult::Found);
    return files; // the listing ends with rec
}

void LoadPluginsFrom(IPluginList& list, const String& folder)
{
    for (const String& path : PluginFilesIn(folder)) {
        if (list.Contains(path))
            continue;
        const int before = list.Count();
        try {
            list.Add(path);
        } catch (...) {
            // A plug-in that does not load is skipped without a message, as one the settings list is.
            // Only the item this call added goes: a list that refused before adding keeps its others.
            if (list.Count() > before)
                list.Delete(list.Count() - 1);
        }
    }
}

bool TPluginFileList::Contains(const String& fileName) const
{
    for (const String& file : FFiles)
        if (SameText(file, fileName))
            return true;
    return false;
}

void TPluginFileList::Delete(int index) { FFiles.erase(FFiles.begin() + index); }
