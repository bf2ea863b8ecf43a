// The enabling rules of the options dialog's pages.
#include "OptionsEnabling.h"

#include "OptionsRules.h"

#include <algorithm>

// Turns the states of option controls into plain sets of flags saying which dependent controls may
// be used. Each function works from its arguments and keeps nothing between calls, so the caller
// asks again after a control changes and applies the answer itself. Where one control hangs on
// another, the later flag is built from the earlier one, which keeps whole chains consistent.
TGeneralPageEnabling GeneralPageEnabling(const TGeneralPageState& s) noexcept
{
    TGeneralPageEnabling e;
    e.LineMargin = s.WrapModeIndex == 1; // "wrap at a number of characters"
    e.DarkMode = s.DarkModeSupported;
    e.LineNumbersType = e.LineColumnView = s.ShowLineNumbers;
    e.RulerEnabled = s.ShowRuler;
    e.Links = s.URL;
    e.ColorPickerClick = s.ColorPicker;
    return e;
}

TScrollPageEnabling ScrollPageEnabling(bool showScrollBarMarkers, bool typewriterScroll) noexcept
{
    // The braces fill the members in the order they are declared, so reordering the struct would
    // silently swap the two flags.
    return {showScrollBarMarkers, typewriterScroll};
}

TTabPageEnabling TabPageEnabling(int tabAdjustIndex, bool visualStyles, bool highlightActiveTab) noexcept
{
    TTabPageEnabling e;
    e.TabWidth = tabAdjustIndex != 0; // any entry but "fit the file name"
    e.HighlightActiveTab = visualStyles;
    // Without visual styles this stays off even when highlightActiveTab is ticked.
    e.ActiveTabColor = e.HighlightActiveTab && highlightActiveTab;
    return e;
}

TWindowPageEnabling WindowPageEnabling(bool restoreWindow, bool visualStyles, int32_t darkModeValue) noexcept
{
    TWindowPageEnabling e;
    e.RestoreWindowButton = restoreWindow;
    e.AccentColors = visualStyles;
    // Only the entries with a backdrop (Mica, Mica Alt, Acrylic) offer the glass effect.
    e.SheetOfGlass = darkModeValue >= 0 && UseMicaOf(darkModeValue) != 0;
    return e;
}

TAutoSaveGroupEnabling AutoSaveGroupEnabling(bool enabled, bool toFolder) noexcept
{
    TAutoSaveGroupEnabling e;
    e.Interval = e.ToFolder = enabled;
    e.RenameAndFolder = e.FolderButton = enabled && toFolder;
    return e;
}

TBackupGroupEnabling BackupGroupEnabling(bool toFolder, bool toSameFolder) noexcept
{
    // Rename applies to either destination, while the folder edit matters to toFolder alone.
    return {toFolder || toSameFolder, toFolder};
}

TWorkspaceGroupEnabling WorkspaceGroupEnabling(bool enabled, bool keepUndo) noexcept
{
    return {enabled, enabled && keepUndo};
}

TDirectWriteEnabling DirectWriteEnabling(const TDirectWriteState& s) noexcept
{
    TDirectWriteEnabling e;
    const bool on = s.DWriteChecked;
    e.DWriteEnabled = s.DWriteAvailable;
    e.AutoDetect = on;
    // Automatic detection turns this off, and RenderingValues below goes with it.
    e.AntiAlias = on && !s.AutoDetect;
    e.RenderingValues = e.AntiAlias && s.AntiAliasIndex != 3; // not "none"
    e.ColorFont = on && s.ColorFontSupported;
    e.LigaturesAndHalfWidth = on && s.DWriteAvailable;
    e.FallbackList = on && s.FallbackSupported;
    e.FallbackDelete = e.FallbackList && s.FallbackRows > 0 && s.FallbackRowSelected;
    e.FontFeatures = on;
    return e;
}

TMasterState SpellMasterState(const std::array<bool, 8>& places) noexcept
{
    const auto set = std::count(places.begin(), places.end(), true);
    // Three of eight set gives Grayed; the 8 must stay equal to the array's size.
    return set == 8 ? TMasterState::Checked : set == 0 ? TMasterState::Unchecked : TMasterState::Grayed;
}
