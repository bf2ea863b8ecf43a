// Mode list operations on the program's mode list and the settings file.
#include "ModeListRules.h"

#include "app/settings/ModeItems.h"
#include "app/settings/SettingsFileAccess.h"
#include "base/IniFile.h"
#include "base/Numbers.h"

namespace {

// Keeps the rules for the names in the mode list and makes each list change together with its
// settings sections. Adding, copying and resetting work on a TModeItems and the stored sections.
// The file is changed through ChangeSettingsFile or a mode's own SaveToIni. A section's name
// derives from the mode's caption, so the old section name has to be taken before the caption or
// the list changes.
constexpr const char16_t* NewModeName = u"新しい編集モード";

bool IsFileNameForbidden(char16_t c) noexcept
{
    return c < 32 || StringView(u"\"*/:<>?\\|").find(c) != StringView::npos;
}

} // namespace

String UniqueModeName(const TModeItems& items, const String& name)
{
    if (!items.Find(name))
        return name;
    // With "C" and "C1" taken, "C" gives "C2": the number is always added to the name as passed
    // in.
    for (int n = 1;; ++n) {
        String candidate = name + IntToStr(n);
        if (!items.Find(candidate))
            return candidate;
    }
}

bool IsValidModeName(StringView name) noexcept
{
    // The empty test comes first because front and back need at least one character.
    if (name.empty() || name.front() <= u' ' || name.back() <= u' ')
        return false;
    for (const char16_t c : name)
        if (c < 32 || c == 0x7F)
            return false;
    return true;
}

TModeRename RenameMode(const TModeItems& items, TMode& mode, const String& newName)
{
    if (newName == mode.Caption())
        return TModeRename::Unchanged;
    if (!IsValidModeName(newName))
        return TModeRename::Invalid;
    if (items.Find(newName))
        return TModeRename::Duplicate;
    if (!mode.Loaded())
        mode.LoadFromIni();
    if (!SettingsFilePath().empty()) {
        const String oldSection = TMode::SectionName(mode.Caption());
        // Stays false if the callback is not run, which then counts as a failed write.
        bool changed = false;
        ChangeSettingsFile([&](TMemIniFile& ini) {
            ini.EraseSection(oldSection);
            mode.WriteSection(ini, newName);
            changed = true;
        });
        if (!changed || IniWriteFailed)
            return TModeRename::WriteFailed;
    }
    // The caption changes only after the write, so a failed one leaves the mode matching its old
    // section.
    mode.SetCaption(newName);
    return TModeRename::Renamed;
}

TModeItem* AddNewMode(TModeItems& items)
{
    const String name = UniqueModeName(items, NewModeName);
    TModeItem* item = items.Add();
    item->Mode().SetCaption(name);
    item->Mode().SaveToIni();
    return item;
}

TModeItem* AddModeCopy(TModeItems& items, const TModeItem& source)
{
    // The source is found again by index after Add, so the copy does not depend on the reference
    // passed in.
    const int sourceIndex = source.Index();
    TModeItem* item = items.Add();
    const TModeItem& from = *items.GetItem(sourceIndex);
    TMode& mode = item->Mode();
    mode.Assign(&from.Mode());
    mode.LoadFromIni(); // still under the source's name: its stored or built-in definition
    mode.SetCaption(UniqueModeName(items, from.Mode().Caption()));
    mode.SaveToIni();
    return item;
}

bool IsModeInUse(const std::vector<String>& documentModes, const String& caption)
{
    for (const String& name : documentModes)
        if (name == caption)
            return true;
    return false;
}

void ResetModeList(TModeItems& items)
{
    // The section names are collected while the modes still exist; Clear would take the captions
    // with it.
    std::vector<String> sections;
    for (int i = 0; i < items.Count(); ++i)
        sections.push_back(TMode::SectionName(items.GetItem(i)->Mode().Caption()));
    ChangeSettingsFile([&](TMemIniFile& ini) {
        for (const String& section : sections)
            ini.EraseSection(section);
    });
    items.Clear();
    items.Assign(&DefaultModeItems());
}

bool IsDefaultExtKeyAllowed(char16_t c) noexcept
{
    // Control characters pass here because they are editing keys, such as Backspace (8).
    return c < 32 || !IsFileNameForbidden(c);
}

String CleanDefaultExt(StringView text)
{
    String clean;
    for (const char16_t c : text)
        if (!IsFileNameForbidden(c))
            clean += c;
    // Cut after the cleaning, so removed characters do not count towards the 50.
    return clean.substr(0, 50);
}
