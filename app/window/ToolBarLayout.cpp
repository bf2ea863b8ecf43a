// The Standard bar's default, the button styles and a bar's section of the settings file.
#include "app/window/ToolBarLayout.h"

#include "base/IniFile.h"
#include "base/Numbers.h"

#include <algorithm>
#include <array>

namespace {

// Maps between a bar's slots and the numbered keys of its section, and picks a button's style from
// its action's name. Reading and writing share ButtonKey, so both count up from 0 without gaps.
// What brings in the default slots is the absence of the Standard bar's section, not of its keys:
// a section without Button0 gives an empty bar.
String ButtonKey(size_t n) { return u"Button" + IntToStr(static_cast<int64_t>(n)); }

// Names are compared exactly, case included; a name in neither this array nor the next makes a
// plain button.
constexpr const char16_t* CheckButtons[] = {
    u"EditReadOnlyAction",     u"EditSpellAction",           u"ViewWrapNoneAction",  u"ViewWrapByCharAction",
    u"ViewWrapByWindowAction", u"ViewShowLineNumbersAction", u"ViewShowRulerAction", u"ViewFullScreenAction",
    u"MacrosRecordAction",     u"WindowAlwaysTopAction",     u"WindowSplitHorzAction", u"WindowSplitVertAction",
    u"WindowCombineAction",
};
constexpr const char16_t* DropDownButtons[] = {u"FileReloadAction", u"ViewModesAction", u"ViewFontAction"};

} // namespace

std::span<const String> DefaultToolBarButtons()
{
    // The array is static because callers get only a view of it. Its size must match the names
    // listed: an unfilled slot would be written as an empty value, at which reading stops.
    static const std::array<String, 29> slots = {
        u"FileNewAction",          u"FileOpenAction",        u"FileSaveAction",         u"-",
        u"FilePrintAction",        u"-",                     u"EditCutAction",          u"EditCopyAction",
        u"EditPasteAction",        u"-",                     u"EditUndoAction",         u"EditRedoAction",
        u"-",                      u"SearchFindAction",      u"SearchPrevAction",       u"SearchNextAction",
        u"-",                      u"SearchFindInFilesAction", u"SearchGoogleAction",   u"-",
        u"ViewWrapNoneAction",     u"ViewWrapByCharAction",  u"ViewWrapByWindowAction", u"-",
        u"MacrosRecordAction",     u"MacrosRunAction",       u"-",                      u"WindowAlwaysTopAction",
        u"WindowSplitHorzAction",
    };
    return slots;
}

TToolBarButtonKind ToolBarButtonKindOf(StringView actionName)
{
    const auto in = [&](const auto& names) {
        return std::any_of(std::begin(names), std::end(names), [&](const char16_t* n) { return actionName == n; });
    };
    if (in(CheckButtons))
        return TToolBarButtonKind::Check;
    if (in(DropDownButtons))
        return TToolBarButtonKind::DropDown;
    return TToolBarButtonKind::Button;
}

std::vector<String> ReadToolBarLayout(const TMemIniFile& ini, StringView barName)
{
    if (barName == StandardBarName && !ini.SectionExists(StandardBarName)) {
        const auto defaults = DefaultToolBarButtons();
        return {defaults.begin(), defaults.end()};
    }
    std::vector<String> slots;
    // Reading ends at the first gap: with Button0, Button1 and Button3 present, two slots come
    // back and Button3 is not looked at.
    for (size_t i = 0;; ++i) {
        String value = ini.ReadString(barName, ButtonKey(i), String());
        if (value.empty())
            break;
        slots.push_back(std::move(value));
    }
    return slots;
}

void WriteToolBarLayout(TMemIniFile& ini, StringView barName, std::span<const String> slots)
{
    const String section(barName);
    // Without this, saving 8 slots over 10 would leave Button8 and Button9 to be read as part of
    // the new layout.
    ini.EraseSection(section);
    for (size_t i = 0; i < slots.size(); ++i)
        ini.WriteString(section, ButtonKey(i), slots[i]);
}

bool WriteDefaultToolBar(TMemIniFile& ini)
{
    if (ini.SectionExists(StandardBarName))
        return false;
    WriteToolBarLayout(ini, StandardBarName, DefaultToolBarButtons());
    return true;
}
