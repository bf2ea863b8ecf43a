// The editor window's own sections of the settings file: placement and bar sizes ("ChildForm"), the
// tool-bar, band and status-bar state ("View") and the always-on-top state ("Window").
#pragma once

#include "app/settings/ProgramSettings.h"

#include <cstdint>
#include <vector>

class TMemIniFile;

// Section "ChildForm": the window's fields, with their start values.
struct TChildFormSettings {
    TDialogPos RestorePos;          // normal placement in screen pixels and the DPI it was taken at
    bool RestoreMaximized = false;
    bool ScreenSnapSetting = false; // read, never written
    int32_t SnapBufferSetting = 8;  // read, never written
    int32_t LeftBarWidth = 180, TopBarHeight = 180, RightBarWidth = 180, BottomBarHeight = 180;
    int32_t OutputBarHeight = 180;
    String OutputBarFontName;       // read, never written; empty: the editor font
    int32_t OutputBarFontSize = 0;  // read, never written; 0: the editor font's size
    int32_t ZenLeftMargin = 180, ZenTopMargin = 180, ZenRightMargin = 180, ZenBottomMargin = 180;
};

// What decides where a new window's placement comes from: the program options involved and the
// window's own state when the section is read.
struct TPlacementRules {
    bool RestoreWindow = false;
    bool RestoreWindowPos = false;
    bool RestoreWindowSize = false;
    int32_t WindowLeft = 0, WindowTop = 0, WindowWidth = 0, WindowHeight = 0;
    bool TabsEnabled = true;
    bool TabRestoreWindow = true;
    int WindowCount = 1;          // editor windows that exist, this one included
    bool OpenInNewWindow = false; // the main form is opening a hand-off in a new window
    TDialogPos Current;           // the window's bounds and pixels per inch now
};

// Reads the placement (when the rules ask for it; a minimised position -32000 is never taken) and
// every other key of the section, each with the field's value as its default.
void ReadChildFormSection(const TMemIniFile& ini, const TPlacementRules& rules, TChildFormSettings& settings);
// Writes the keys that are written; ScreenSnap, SnapBuffer and the output-bar font stay as they are.
void WriteChildFormSection(TMemIniFile& ini, const TChildFormSettings& settings);

// Section "View": the bars, with the defaults used when a key is missing.
struct TBarSettings {
    bool StandardBar = true;
    bool MacrosBar = false;
    bool MarkersBar = false;
    bool PluginsBar = false;
    bool ToolsBar = false;
    bool ToolBarTitles = true;
    bool LockToolBars = false;
    bool MacrosBarLabels = true;
    bool MarkersBarText = true;
    uint8_t ToolBarSize = 0; // 0 small, 1 medium, 2 large, 3 extra large
    bool FixedSize = false;
    bool StatusBarVisible = true;
};

void ReadBarSection(const TMemIniFile& ini, TBarSettings& bars);
// The five bar keys ("StandardBar" to "ToolsBar").
void WriteBarVisibility(TMemIniFile& ini, const TBarSettings& bars);
// "ToolBarTitles", "LockToolBars", "MacrosBarLabels", "MarkersBarText", "ToolBarSize", "FixedSize".
void WriteToolBarOptions(TMemIniFile& ini, const TBarSettings& bars);
void WriteStatusBarSetting(TMemIniFile& ini, bool visible);

// One band of the cool bar as the settings see it.
struct TBandSetting {
    int32_t Id = 0;
    bool Break = false;
    int32_t Width = 0;
    int32_t RememberedWidth = 0;
    bool IsPlugin = false; // a plug-in's panel: kept in SavedPluginBands, never in "BandID" keys
    friend bool operator==(const TBandSetting&, const TBandSetting&) = default;
};

// The last known state of a plug-in band (its identifier, index among the bands, break, width).
struct TToolBarInfo {
    int32_t BandId = 0;
    int32_t Index = 0;
    bool Break = false;
    int32_t Width = 0;
    friend bool operator==(const TToolBarInfo&, const TToolBarInfo&) = default;
};

// Puts the bands in the order of the "BandID" keys (a key naming no band leaves that position as it
// is) and gives each position its break and width; the remembered width becomes the width.
void ReadBandSettings(const TMemIniFile& ini, std::vector<TBandSetting>& bands);
// Writes the built-in bands numbered from 0 in collection order and answers the plug-in bands with
// their index in the collection.
std::vector<TToolBarInfo> WriteBandSettings(TMemIniFile& ini, const std::vector<TBandSetting>& bands);

// Section "Window", key "AlwaysTop".
bool ReadAlwaysTopSetting(const TMemIniFile& ini, bool current);
void WriteAlwaysTopSetting(TMemIniFile& ini, bool alwaysTop);

// A window's last normal placement: -32000 is where Windows puts a minimised window.
inline constexpr int32_t MinimizedPosition = -32000;
