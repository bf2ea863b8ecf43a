// The macro list: the user's registered macro files with what their header lines say (caption,
// tooltip, icons, group separator) and what the settings keep (visibility, event mask), the built-in
// default list, and the adapter through which the settings file reads and writes the list.
#pragma once

#include "app/settings/SettingsLists.h"
#include "base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class IMacroFileSource;

// Where macro files are read from and what relative paths are relative to; the program sets both at
// start, tests give their own.
struct TMacroPlace {
    String ProgramFileName;          // full path of Vesk.exe
    IMacroFileSource* Files = nullptr; // null: the disk
};
TMacroPlace& MacroPlace();
IMacroFileSource& MacroFileSource();

// Bit 31 of a macro's event mask: running on events is switched on for it.
inline constexpr int32_t MacroEventsEnabled = static_cast<int32_t>(0x80000000u);

class TMacro {
public:
    // "Macros" followed by the MD5 identifier of the upper-cased relative path.
    String IDString() const;
    const String& FileName() const noexcept { return FFileName; }
    // Takes a new file and reads its header; the same text again changes nothing (so the switches
    // the settings gave stay).
    void SetFileName(const String& fileName);
    // Copies every field (the ID string follows from the relative path).
    void Assign(const TMacro& source);

    // The icon file of "#icon" (dark: "#icondark") as a full path: a relative path is taken from the
    // macro's own folder, then from the macros folder; empty when none is named or none exists.
    String IconFile(bool dark) const;
    // Why the macro cannot run (its file is missing or cannot be read as text); empty when it can.
    const String& LoadError() const noexcept { return FLoadError; }

    String Caption;
    String RelativePath;
    String Hint;
    String IconPath;
    int IconIndex = -1;
    String IconDarkPath;
    int IconDarkIndex = -1;
    int ImageIndex = -1;
    int BeginGroup = -1; // -1, 0: none; 1 menu and bar; 2 menu only; 3 bar only
    bool Visible = true;
    int32_t Events = 0;

private:
    String FFileName;
    String FLoadError;
};

// Applies the header lines of a macro's text to it (the lines up to the first that does not begin
// with "#").
void ReadMacroHeader(const std::vector<String>& lines, TMacro& macro);

class TMacroItems {
public:
    TMacroItems() = default;
    TMacroItems(const TMacroItems& other) { Assign(other); }
    TMacroItems& operator=(const TMacroItems& other)
    {
        Assign(other);
        return *this;
    }

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TMacro& Item(int index) { return *FItems.at(static_cast<size_t>(index)); }
    const TMacro& Item(int index) const { return *FItems.at(static_cast<size_t>(index)); }
    TMacro& Add();
    TMacro& Insert(int index);
    void Delete(int index);
    // Moves the entry at from to the place to (both valid indexes).
    void Move(int from, int to);
    void Clear() noexcept { FItems.clear(); }
    // The first entry of that file, compared without ASCII case; null when none.
    TMacro* Find(const String& fileName);
    int IndexOf(const TMacro* macro) const noexcept;
    // Every entry copied.
    void Assign(const TMacroItems& source);

private:
    std::vector<std::unique_ptr<TMacro>> FItems;
};

// The seven built-in macro names, in their order.
const std::vector<String>& DefaultMacroNames();
// Fills the list with the built-in macros that exist in the macros folder.
void LoadDefaultMacros(TMacroItems& items, const String& macrosFolder);

// The program-wide lists: the working list and the built-in default list.
TMacroItems& MacroItems();
TMacroItems& DefaultMacroItems();
// The union of every macro's event mask.
int32_t MacroEventsOf(const TMacroItems& items) noexcept;

// The settings file's view of a macro list.
class TMacroListSettings final : public IMacroList {
public:
    explicit TMacroListSettings(TMacroItems& items) : FItems(items) {}
    int Count() const override { return FItems.Count(); }
    TMacroEntry Item(int index) const override;
    bool Contains(const String& fileName) const override;
    void Clear() override { FItems.Clear(); }
    void Add(const TMacroEntry& entry) override;

private:
    TMacroItems& FItems;
};
