// External tools: TTool with its collection TToolItems (the settings' tool list), the built-in
// default tools, and the program-wide lists ToolItems and DefaultToolItems.
#pragma once

#include "app/settings/SettingsLists.h"
#include "base/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What a console tool gets on its standard input, and where its output goes once it has ended.
enum TDosIn : uint8_t { diNone, diSel, diDoc, diStr };
enum TDosOut : uint8_t { doDiscard, doSel, doDoc, doBeforeSel, doAfterSel, doNew };

inline constexpr int32_t CMDID_TOOLS = 8192;

// One tool: the stored fields of TToolEntry and its run-time picture. Copying copies every field,
// ImageIndex and Visible included.
class TTool : public TToolEntry {
public:
    // "Tools" and the identifier hash of the caption as it stands (case counts).
    String IDString() const;
    // The action's hint: "caption|command parameters" (one blank also without parameters).
    String Hint() const;
    int32_t ImageIndex = -1; // never stored
};

// One tool of a list with an identifier that stays unique within that list.
struct TToolItem {
    int32_t ID = 0;
    TTool Tool;
};

class TToolItems : public IToolList {
public:
    TToolItems() = default;
    TToolItems(const TToolItems& other) { Assign(other); }
    TToolItems& operator=(const TToolItems& other);

    // Clears the list and appends a copy of every tool of source in order.
    void Assign(const TToolItems& source);
    // Appends a new default tool.
    TToolItem& AddItem();
    TToolItem& GetItem(int index) { return *FItems.at(static_cast<size_t>(index)); }
    const TToolItem& GetItem(int index) const { return *FItems.at(static_cast<size_t>(index)); }
    void Delete(int index);
    // Moves the tool at index so that it stands at newIndex; nothing when either is out of range.
    void Move(int index, int newIndex);
    // The first tool with that caption exactly; tools with an empty caption never match.
    TToolItem* Find(const String& title);
    // The item with that identifier, or null.
    TToolItem* FindID(int32_t id);
    int IndexOf(const TToolItem* item) const;

    // IToolList: what the settings reader and writer see.
    int Count() const override { return static_cast<int>(FItems.size()); }
    TToolEntry Item(int index) const override { return GetItem(index).Tool; }
    bool Contains(const String& caption) const override;
    void Clear() override { FItems.clear(); }
    void Add(const TToolEntry& entry) override;
    int32_t ImageIndex(int index) const override { return GetItem(index).Tool.ImageIndex; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TToolItem>> FItems;
    int32_t FNextID = 0;
};

// How the default list looks at the machine: %NAME% references expanded, and whether a file exists.
struct TToolEnvironment {
    std::function<String(const String&)> Expand;
    std::function<bool(const String&)> FileExists;
};
// Appends the built-in tools: the web browser, Explorer, the command prompt, PowerShell where it is
// installed, and the default program of the document.
void AddDefaultTools(TToolItems& items, const TToolEnvironment& env);

// The program-wide lists: the working one (settings, menus, bars) and the built-in defaults taken
// before the settings were read (the tool list's Reset).
TToolItems& ToolItems();
TToolItems& DefaultToolItems();
// Fills both lists with the defaults of this machine.
void InitToolItems(const TToolEnvironment& env);
