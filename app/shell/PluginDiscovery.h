// Finding the plug-ins beside the program: every DLL of the folder "Plugins" that the plug-in list does
// not hold yet joins it.
#pragma once

#include "app/settings/SettingsLists.h"
#include "base/String.h"

#include <vector>

// The full paths of the files of folder whose extension is exactly ".dll" (any letter case), in the
// order the system lists them; the system's pattern "*.dll" also matches longer extensions such as
// ".dllx", which are left out. None when the folder is missing.
std::vector<String> PluginFilesIn(const String& folder);

// Adds each plug-in file of folder that list does not hold (compared without case). An item whose DLL
// cannot be loaded (Add raises) is taken out again, silently: the next start tries it again.
void LoadPluginsFrom(IPluginList& list, const String& folder);

// The plug-in list while no plug-in host runs: the files found and listed, none of them loaded.
class TPluginFileList final : public IPluginList {
public:
    int Count() const override { return static_cast<int>(FFiles.size()); }
    String FileName(int index) const override { return FFiles.at(static_cast<size_t>(index)); }
    bool Contains(const String& fileName) const override;
    void Clear() override { FFiles.clear(); }
    void Add(const String& fileName) override { FFiles.push_back(fileName); }
    void Delete(int index) override;

private:
    std::vector<String> FFiles;
};
