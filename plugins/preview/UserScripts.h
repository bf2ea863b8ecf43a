// The user's markdown-it plug-in scripts: each item names a JavaScript file, the name under which the
// page requests it, its path relative to the host program and the argument text of setPlugin.
#pragma once

#include "base/String.h"

#include <memory>
#include <vector>

namespace vistel {

// The first "markdownit" word of a script (case ignored, starting at a word boundary, running over
// letters, digits and "_"); empty when there is none.
String FindMarkdownItName(StringView script);

class TPlugin {
public:
    const String& FileName() const noexcept { return FFileName; }
    // A new path: the relative path follows it and the script is read again for its Use text. The same
    // path again does nothing. Raises the loader's error for a file that cannot be read.
    void SetFileName(const String& value);
    const String& RelativePath() const noexcept { return FRelativePath; }
    void SetRelativePath(const String& value) { FRelativePath = value; }
    const String& Use() const noexcept { return FUse; }
    void SetUse(const String& value) { FUse = value; }
    // "plugin" + the MD5 identifier of the upper-cased relative path + ".js".
    String ScriptFileName() const;
    // Copies the three texts without reading the script.
    void Assign(const TPlugin& source);

private:
    String FFileName;
    String FRelativePath;
    String FUse;
};

class TPluginItems {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TPlugin& Items(int index) { return *FItems.at(static_cast<size_t>(index)); }
    const TPlugin& Items(int index) const { return *FItems.at(static_cast<size_t>(index)); }
    TPlugin& Add();
    void Delete(int index);
    void Clear() noexcept { FItems.clear(); }
    void Assign(const TPluginItems& source);
    // The first item whose file name is not empty and equals path, ASCII case ignored.
    const TPlugin* FindByFileName(StringView path) const;
    // The first item whose script file name equals name exactly.
    const TPlugin* FindByScriptFileName(StringView name) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TPlugin>> FItems;
};

// The program-wide list every page loads, in this order.
extern TPluginItems UserScripts;

} // namespace vistel
