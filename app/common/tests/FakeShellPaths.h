// A table of files and folders standing in for the file system in the command-line tests.
#pragma once

#include "app/common/ShellPaths.h"

#include <map>
#include <set>

class FakeShellPaths final : public IShellPaths {
public:
    std::set<String> Files;   // full paths, compared as written
    std::set<String> Folders; // full paths with their trailing backslash
    std::set<String> Devices; // full paths of pipes and devices
    // Listing results by folder (with its trailing backslash).
    std::map<String, std::vector<String>> Listings;
    String CurrentFolder = u"C:\\cur\\";

    bool FileExists(const String& path) const override { return Files.count(FullPath(path)) != 0; }
    bool DirectoryExists(const String& path) const override
    {
        String full = FullPath(path);
        if (!full.empty() && full.back() != u'\\')
            full += u'\\';
        return Folders.count(full) != 0;
    }
    bool IsSpecialFile(const String& path) const override { return Devices.count(FullPath(path)) != 0; }
    String FullPath(const String& path) const override
    {
        if (path.empty() || (path.size() >= 2 && path[1] == u':') || path[0] == u'\\')
            return path;
        String relative = path;
        if (relative.rfind(u".\\", 0) == 0)
            relative.erase(0, 2);
        return CurrentFolder + relative;
    }
    std::optional<std::vector<String>> MatchingFiles(const String& folder, const String&) const override
    {
        const auto found = Listings.find(FullPath(folder));
        if (found == Listings.end())
            return std::nullopt;
        return found->second;
    }
};
