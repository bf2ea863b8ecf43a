// The questions about paths that the command-line rules ask, behind an interface so the rules can be
// run against a real file system or a table.
#pragma once

#include "base/String.h"

#include <optional>
#include <vector>

class IShellPaths {
public:
    virtual ~IShellPaths() = default;
    // Existence as FileExistsSafe and DirectoryExistsSafe decide it (drive check first, links followed).
    virtual bool FileExists(const String& path) const = 0;
    virtual bool DirectoryExists(const String& path) const = 0;
    // Something other than a file or a folder is at the path (a pipe, a device): it can be neither
    // opened as a document nor created as a new file.
    virtual bool IsSpecialFile(const String& path) const = 0;
    // The path made absolute against the current folder.
    virtual String FullPath(const String& path) const = 0;
    // Names (without folder) of the files, not folders, in folder that match a mask with "*" and "?",
    // in the order the system lists them; none when the folder cannot be listed.
    virtual std::optional<std::vector<String>> MatchingFiles(const String& folder, const String& mask) const = 0;
};

// The system's answers.
const IShellPaths& SystemShellPaths();

// Path parts as the program splits them: "\" and a drive's ":" end the folder part ("/" does not, so a
// switch such as "/fm" is never a folder and a name).
String FolderPart(StringView path);    // with its trailing separator; empty when there is none
String NamePart(StringView path);      // after the folder part
String ExtensionPart(StringView path); // from the last "." of the name part; empty when there is none
