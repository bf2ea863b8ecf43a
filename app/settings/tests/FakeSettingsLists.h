// Simple macro, plug-in and tool lists and a settings record that owns them with the built-in modes and
// themes: the stand-ins of the settings-file tests and of the settings benchmarks (no test framework).
#pragma once

#include "app/settings/ModeItems.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsLists.h"
#include "app/settings/Theme.h"
#include "base/TextServices.h"

#include <set>
#include <stdexcept>
#include <vector>

class MacroList : public IMacroList {
public:
    std::vector<TMacroEntry> Items;
    int Count() const override { return static_cast<int>(Items.size()); }
    TMacroEntry Item(int index) const override { return Items.at(static_cast<size_t>(index)); }
    bool Contains(const String& fileName) const override
    {
        for (const TMacroEntry& e : Items)
            if (SameText(e.FileName, fileName))
                return true;
        return false;
    }
    void Clear() override { Items.clear(); }
    void Add(const TMacroEntry& entry) override { Items.push_back(entry); }
};

class PluginList : public IPluginList {
public:
    std::vector<String> Items;
    std::set<String> Broken; // file names whose DLL does not load (the item stays)
    int Count() const override { return static_cast<int>(Items.size()); }
    String FileName(int index) const override { return Items.at(static_cast<size_t>(index)); }
    bool Contains(const String& fileName) const override
    {
        for (const String& s : Items)
            if (SameText(s, fileName))
                return true;
        return false;
    }
    void Clear() override { Items.clear(); }
    void Add(const String& fileName) override
    {
        Items.push_back(fileName);
        if (Broken.count(fileName))
            throw std::runtime_error("no plug-in");
    }
    void Delete(int index) override { Items.erase(Items.begin() + index); }
};

class ToolList : public IToolList {
public:
    std::vector<TToolEntry> Items;
    int Count() const override { return static_cast<int>(Items.size()); }
    TToolEntry Item(int index) const override { return Items.at(static_cast<size_t>(index)); }
    bool Contains(const String& caption) const override
    {
        for (const TToolEntry& t : Items)
            if (t.Caption == caption)
                return true;
        return false;
    }
    void Clear() override { Items.clear(); }
    void Add(const TToolEntry& entry) override { Items.push_back(entry); }
};

// A settings record whose lists are its own: the built-in modes and themes, empty macro, plug-in and
// tool lists.
struct TestSettings : TProgramSettings {
    TModeItems ModeList;
    TThemeItems ThemeList;
    MacroList MacroItems;
    PluginList PluginItems;
    ToolList ToolItems;
    TestSettings()
    {
        ModeList.Assign(DefaultModeItems());
        ThemeList.Assign(DefaultThemeItems());
        Modes = &ModeList;
        Themes = &ThemeList;
        Macros = &MacroItems;
        Plugins = &PluginItems;
        Tools = &ToolItems;
    }
};
