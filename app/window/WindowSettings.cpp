// The editor window's sections "ChildForm", "View" and "Window".
#include "app/window/WindowSettings.h"

#include "base/IniFile.h"
#include "base/Numbers.h"

#include <algorithm>
#include <utility>

namespace {

// Readers and writers share these names. Changing one would leave the values already stored under
// it unread, and the defaults would apply instead.
const String ChildFormSection = u"ChildForm";
const String ViewSection = u"View";
const String WindowSection = u"Window";

// Numbered(u"BandID", 0) gives "BandID0"; numbers start at zero and are not padded.
String Numbered(const char16_t* key, size_t n) { return String(key) + IntToStr(static_cast<int64_t>(n)); }

} // namespace

// Reads the placement only if the rules ask for it, then the remaining values in any case. A
// missing key falls back to the current placement or to the value already in settings.
void ReadChildFormSection(const TMemIniFile& ini, const TPlacementRules& rules, TChildFormSettings& settings)
{
    const TDialogPos& current = rules.Current;
    const bool fromOptions = rules.RestoreWindow;
    // The tab rule counts only when the general option is off, so the fixed position and size from
    // the options are never mixed into it.
    const bool fromKeys = !fromOptions && rules.TabsEnabled && rules.TabRestoreWindow;
    if (fromOptions || fromKeys) {
        // These start values survive when neither branch below applies. With WindowCount 3,
        // OpenInNewWindow false and no fixed position, left and top stay as they are, while width
        // and height are still read.
        int32_t left = settings.RestorePos.Left;
        int32_t top = settings.RestorePos.Top;
        if (fromOptions && rules.RestoreWindowPos) {
            left = rules.WindowLeft;
            top = rules.WindowTop;
        } else if (rules.WindowCount < 2 || rules.OpenInNewWindow) {
            left = ini.ReadInteger(ChildFormSection, u"Left", current.Left);
            top = ini.ReadInteger(ChildFormSection, u"Top", current.Top);
        }
        int32_t width = 0;
        int32_t height = 0;
        if (fromOptions && rules.RestoreWindowSize) {
            // Each dimension falls back by itself: a WindowWidth of 800 with a WindowHeight of 0
            // takes 800 from the options and the height from the file, or from the current
            // placement if the file has none.
            width = rules.WindowWidth > 0 ? rules.WindowWidth : ini.ReadInteger(ChildFormSection, u"Width", current.Width);
            height = rules.WindowHeight > 0 ? rules.WindowHeight
                                            : ini.ReadInteger(ChildFormSection, u"Height", current.Height);
        } else {
            width = ini.ReadInteger(ChildFormSection, u"Width", current.Width);
            height = ini.ReadInteger(ChildFormSection, u"Height", current.Height);
        }
        // A minimized window's coordinates are no place to restore to. If either one is found, the
        // whole RestorePos is left unchanged, its size included.
        if (left != MinimizedPosition && top != MinimizedPosition) {
            const int32_t ppi = ini.ReadInteger(ChildFormSection, u"PixelsPerInch", current.PixelsPerInch);
            settings.RestorePos = {left, top, width, height, ppi};
        }
    }

    // The field serves as its own default, so a missing key leaves it as it was.
    const auto readInt = [&](const char16_t* key, int32_t& field) { field = ini.ReadInteger(ChildFormSection, key, field); };
    const auto readBool = [&](const char16_t* key, bool& field) { field = ini.ReadBool(ChildFormSection, key, field); };
    readBool(u"Maximized", settings.RestoreMaximized);
    readBool(u"ScreenSnap", settings.ScreenSnapSetting);
    readInt(u"SnapBuffer", settings.SnapBufferSetting);
    // A side bar's size that was never stored keeps its start value.
    readInt(u"LeftBarWidth", settings.LeftBarWidth);
    readInt(u"TopBarHeight", settings.TopBarHeight);
    readInt(u"RightBarWidth", settings.RightBarWidth);
    readInt(u"BottomBarHeight", settings.BottomBarHeight);
    readInt(u"OutputBarHeight", settings.OutputBarHeight);
    settings.OutputBarFontName = ini.ReadString(ChildFormSection, u"OutputBarFontName", settings.OutputBarFontName);
    readInt(u"OutputBarFontSize", settings.OutputBarFontSize);
    // The zen margins are stored under PaintBox keys: 1 is left, 2 top, 3 right and 4 bottom.
    // WriteChildFormSection() must use the same pairing.
    readInt(u"PaintBox1Width", settings.ZenLeftMargin);
    readInt(u"PaintBox2Height", settings.ZenTopMargin);
    readInt(u"PaintBox3Width", settings.ZenRightMargin);
    readInt(u"PaintBox4Height", settings.ZenBottomMargin);
}

// Writes the placement without testing it for the minimized position; the reader does that. The
// snap settings and the output bar's font are read above but are not written here.
void WriteChildFormSection(TMemIniFile& ini, const TChildFormSettings& settings)
{
    const auto writeInt = [&](const char16_t* key, int32_t value) { ini.WriteInteger(ChildFormSection, key, value); };
    writeInt(u"Left", settings.RestorePos.Left);
    writeInt(u"Top", settings.RestorePos.Top);
    writeInt(u"Width", settings.RestorePos.Width);
    writeInt(u"Height", settings.RestorePos.Height);
    writeInt(u"PixelsPerInch", settings.RestorePos.PixelsPerInch);
    ini.WriteBool(ChildFormSection, u"Maximized", settings.RestoreMaximized);
    writeInt(u"LeftBarWidth", settings.LeftBarWidth);
    writeInt(u"TopBarHeight", settings.TopBarHeight);
    writeInt(u"RightBarWidth", settings.RightBarWidth);
    writeInt(u"BottomBarHeight", settings.BottomBarHeight);
    writeInt(u"OutputBarHeight", settings.OutputBarHeight);
    writeInt(u"PaintBox1Width", settings.ZenLeftMargin);
    writeInt(u"PaintBox2Height", settings.ZenTopMargin);
    writeInt(u"PaintBox3Width", settings.ZenRightMargin);
    writeInt(u"PaintBox4Height", settings.ZenBottomMargin);
}

void ReadBarSection(const TMemIniFile& ini, TBarSettings& bars)
{
    // The default is passed separately because most bars have a fixed one: without a stored
    // StandardBar the bar is shown, even if the field held false before.
    const auto readBool = [&](const char16_t* key, bool& field, bool defaultValue) {
        field = ini.ReadBool(ViewSection, key, defaultValue);
    };
    readBool(u"StandardBar", bars.StandardBar, true);
    readBool(u"MacrosBar", bars.MacrosBar, false);
    readBool(u"MarkersBar", bars.MarkersBar, false);
    readBool(u"PluginsBar", bars.PluginsBar, false);
    readBool(u"ToolsBar", bars.ToolsBar, false);
    readBool(u"ToolBarTitles", bars.ToolBarTitles, true);
    readBool(u"LockToolBars", bars.LockToolBars, false);
    readBool(u"MacrosBarLabels", bars.MacrosBarLabels, true);
    readBool(u"MarkersBarText", bars.MarkersBarText, true);
    // From here on the value already in bars is the default, so it has to be set before the call.
    bars.ToolBarSize = static_cast<uint8_t>(ini.ReadInteger(ViewSection, u"ToolBarSize", bars.ToolBarSize));
    readBool(u"FixedSize", bars.FixedSize, bars.FixedSize);
    readBool(u"StatusBar", bars.StatusBarVisible, bars.StatusBarVisible);
}

// The View section is written in three parts, here and in the two functions below, so that one
// group can be stored without touching the keys of the others.
void WriteBarVisibility(TMemIniFile& ini, const TBarSettings& bars)
{
    ini.WriteBool(ViewSection, u"StandardBar", bars.StandardBar);
    ini.WriteBool(ViewSection, u"MacrosBar", bars.MacrosBar);
    ini.WriteBool(ViewSection, u"MarkersBar", bars.MarkersBar);
    ini.WriteBool(ViewSection, u"PluginsBar", bars.PluginsBar);
    ini.WriteBool(ViewSection, u"ToolsBar", bars.ToolsBar);
}

void WriteToolBarOptions(TMemIniFile& ini, const TBarSettings& bars)
{
    ini.WriteBool(ViewSection, u"ToolBarTitles", bars.ToolBarTitles);
    ini.WriteBool(ViewSection, u"LockToolBars", bars.LockToolBars);
    ini.WriteBool(ViewSection, u"MacrosBarLabels", bars.MacrosBarLabels);
    ini.WriteBool(ViewSection, u"MarkersBarText", bars.MarkersBarText);
    ini.WriteInteger(ViewSection, u"ToolBarSize", bars.ToolBarSize);
    ini.WriteBool(ViewSection, u"FixedSize", bars.FixedSize);
}

void WriteStatusBarSetting(TMemIniFile& ini, bool visible) { ini.WriteBool(ViewSection, u"StatusBar", visible); }

// Puts the bands into the stored order and reads their values. With ids 0, 1, 2 and a stored
// BandID0 of 2, the band 2 moves to the front and the order becomes 2, 0, 1. An id that matches no
// band moves nothing.
void ReadBandSettings(const TMemIniFile& ini, std::vector<TBandSetting>& bands)
{
    for (size_t n = 0; n < bands.size(); ++n) {
        const int32_t id = ini.ReadInteger(ViewSection, Numbered(u"BandID", n), static_cast<int32_t>(n));
        const auto found = std::find_if(bands.begin(), bands.end(), [id](const TBandSetting& b) { return b.Id == id; });
        if (found != bands.end()) {
            // A move within the collection: the bands between shift by one, as the rebar's own move does.
            TBandSetting band = *found;
            bands.erase(found);
            // After the erase the list is one shorter, but n is at most its new size, so the
            // insert position is valid even for the last slot.
            bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(n), band);
        }
        // Taken only after the move, since erase and insert invalidate references. Break and width
        // belong to the slot number, not to the id.
        TBandSetting& band = bands[n];
        band.Break = ini.ReadBool(ViewSection, Numbered(u"BandBreak", n), band.Break);
        band.Width = ini.ReadInteger(ViewSection, Numbered(u"BandWidth", n), band.Width);
        band.RememberedWidth = band.Width;
    }
}

// Stores the program's own bands and returns the plug-in bands for the caller to keep. For ids 5,
// 9 and 6 with 9 a plug-in band, BandID0 is 5 and BandID1 is 6, without a gap.
std::vector<TToolBarInfo> WriteBandSettings(TMemIniFile& ini, const std::vector<TBandSetting>& bands)
{
    std::vector<TToolBarInfo> pluginBands;
    size_t n = 0;
    for (size_t index = 0; index < bands.size(); ++index) {
        const TBandSetting& band = bands[index];
        if (band.IsPlugin) {
            // The index counts all bands, so band 9 in that example is returned with 1, its place
            // among the others.
            pluginBands.push_back({band.Id, static_cast<int32_t>(index), band.Break, band.RememberedWidth});
            continue;
        }
        ini.WriteInteger(ViewSection, Numbered(u"BandID", n), band.Id);
        ini.WriteBool(ViewSection, Numbered(u"BandBreak", n), band.Break);
        // The remembered width is stored, not Width; ReadBandSettings() sets both from this key.
        ini.WriteInteger(ViewSection, Numbered(u"BandWidth", n), band.RememberedWidth);
        ++n;
    }
    return pluginBands;
}

// Without a stored value the window keeps its current state.
bool ReadAlwaysTopSetting(const TMemIniFile& ini, bool current) { return ini.ReadBool(WindowSection, u"AlwaysTop", current); }

void WriteAlwaysTopSetting(TMemIniFile& ini, bool alwaysTop) { ini.WriteBool(WindowSection, u"AlwaysTop", alwaysTop); }
