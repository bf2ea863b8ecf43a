// The sections "ChildForm", "View" and "Window": where the placement comes from, the minimised
// position, keys never written, band order and plug-in bands.
#include "app/window/WindowSettings.h"

#include "base/IniFile.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

namespace {

// An in-memory settings file with the given lines.
struct TIni : TMemIniFile {
    // The lines go in through SetStrings, so the whole case stands in the test's text and later
    // writes can be read back from the same object.
    explicit TIni(const char* text) : TMemIniFile(u"")
    {
        TStringList lines;
        lines.SetText(U(text));
        SetStrings(lines);
    }
};

// No number here equals its counterpart in SavedPlacement, so each field of a result shows which
// of the two it came from.
const TDialogPos Created{100, 50, 635, 400, 96};

// Left as they are, these rules take the placement from the keys; a case changes only the fields
// that make it different.
TPlacementRules Rules()
{
    TPlacementRules rules;
    rules.Current = Created;
    return rules;
}

const char* const SavedPlacement = "[ChildForm]\nLeft=10\nTop=20\nWidth=800\nHeight=600\nPixelsPerInch=144\n";

TEST(WindowSettingsTest, PlacementSource)
{
    struct Case {
        const char* name;
        // A plain function pointer, which only lambdas without captures convert to.
        void (*setup)(TPlacementRules&);
        TDialogPos expected;
    };
    // The position and the size are chosen separately. With two windows, Left and Top stay at 100
    // and 50 from Current, while 800, 600 and 144 still come from the keys. OpenInNewWindow brings
    // the file's 10 and 20 back. WindowWidth=300 replaces the width alone, and the height stays at
    // the stored 600.
    const Case cases[] = {
        {"nothing restored: the creation bounds", [](TPlacementRules& r) { r.TabRestoreWindow = false; }, Created},
        {"tabs restore the window from the keys", [](TPlacementRules&) {}, {10, 20, 800, 600, 144}},
        {"a second window keeps its own position",
         [](TPlacementRules& r) { r.WindowCount = 2; }, {100, 50, 800, 600, 144}},
        {"a hand-off into a new window takes the file's position",
         [](TPlacementRules& r) { r.WindowCount = 2; r.OpenInNewWindow = true; }, {10, 20, 800, 600, 144}},
        {"RestoreWindowPos takes the options' position",
         [](TPlacementRules& r) { r.RestoreWindow = r.RestoreWindowPos = true; r.WindowLeft = 7; r.WindowTop = 8; },
         {7, 8, 800, 600, 144}},
        {"RestoreWindowSize takes the options' size when set",
         [](TPlacementRules& r) { r.RestoreWindow = r.RestoreWindowSize = true; r.WindowWidth = 300; },
         {10, 20, 300, 600, 144}},
        {"RestoreWindow without tabs still reads the keys",
         [](TPlacementRules& r) { r.RestoreWindow = true; r.TabsEnabled = false; }, {10, 20, 800, 600, 144}},
    };
    for (const Case& c : cases) {
        const TIni ini(SavedPlacement);
        // Made anew for each case, so that what one setup changes can't leak into the next.
        TPlacementRules rules = Rules();
        c.setup(rules);
        TChildFormSettings settings;
        // The field starts at the same bounds as rules.Current, so a case that takes nothing from
        // the keys must end up equal to Created.
        settings.RestorePos = Created;
        ReadChildFormSection(ini, rules, settings);
        EXPECT_EQ(settings.RestorePos, c.expected) << c.name;
    }
}

TEST(WindowSettingsTest, MinimisedPositionIsIgnored)
{
    // Windows parks a minimised window at -32000. Either coordinate alone is enough to reject the
    // placement, and the stored Width=900 must be dropped with it instead of being combined with
    // the creation bounds.
    for (const char* text : {"[ChildForm]\nLeft=-32000\nTop=5\nWidth=900\n", "[ChildForm]\nLeft=5\nTop=-32000\nWidth=900\n"}) {
        const TIni ini(text);
        TChildFormSettings settings;
        settings.RestorePos = Created;
        ReadChildFormSection(ini, Rules(), settings);
        EXPECT_EQ(settings.RestorePos, Created) << text;
    }
}

TEST(WindowSettingsTest, KeysNeverWrittenSurviveAndDefaultsComeFromFields)
{
    TIni ini("[ChildForm]\nScreenSnap=1\nSnapBuffer=15\nOutputBarFontName=Consolas\n"
                              "OutputBarFontSize=11\nLeftBarWidth=222\n");
    TChildFormSettings settings;
    ReadChildFormSection(ini, Rules(), settings);
    EXPECT_TRUE(settings.ScreenSnapSetting);
    EXPECT_EQ(settings.SnapBufferSetting, 15);
    EXPECT_EQ(settings.OutputBarFontName, u"Consolas");
    EXPECT_EQ(settings.OutputBarFontSize, 11);
    EXPECT_EQ(settings.LeftBarWidth, 222);
    EXPECT_EQ(settings.TopBarHeight, 180); // never stored: the required start size, not a share of the window

    // These values differ from the stored ones, so a write of any of the three would show in the
    // checks below. ZenBottomMargin is the opposite case: it is written, under the key
    // PaintBox4Height.
    settings.ScreenSnapSetting = false;
    settings.SnapBufferSetting = 3;
    settings.OutputBarFontName = u"Other";
    settings.ZenBottomMargin = 77;
    WriteChildFormSection(ini, settings);
    EXPECT_EQ(ini.ReadString(u"ChildForm", u"ScreenSnap", u""), u"1");
    EXPECT_EQ(ini.ReadString(u"ChildForm", u"SnapBuffer", u""), u"15");
    EXPECT_EQ(ini.ReadString(u"ChildForm", u"OutputBarFontName", u""), u"Consolas");
    EXPECT_EQ(ini.ReadString(u"ChildForm", u"OutputBarFontSize", u""), u"11");
    EXPECT_EQ(ini.ReadInteger(u"ChildForm", u"PaintBox4Height", 0), 77);

    // What was written reads back.
    TChildFormSettings again;
    ReadChildFormSection(ini, Rules(), again);
    // The text had no placement keys at the start, so this placement can only have been stored by
    // WriteChildFormSection.
    EXPECT_EQ(again.RestorePos, settings.RestorePos);
    EXPECT_EQ(again.ZenBottomMargin, 77);
}

TEST(WindowSettingsTest, BarSectionDefaultsAndRoundTrip)
{
    TMemIniFile ini(u"");
    TBarSettings bars;
    // Set before reading from an empty file: these two must survive the read, while the visibility
    // of the bars falls back to fixed defaults.
    bars.ToolBarSize = 2;
    bars.FixedSize = true;
    ReadBarSection(ini, bars);
    EXPECT_TRUE(bars.StandardBar);
    EXPECT_FALSE(bars.MacrosBar);
    EXPECT_TRUE(bars.ToolBarTitles);
    EXPECT_EQ(bars.ToolBarSize, 2); // missing keys keep the fields
    EXPECT_TRUE(bars.FixedSize);
    EXPECT_TRUE(bars.StatusBarVisible);

    bars.StandardBar = false;
    bars.ToolsBar = true;
    bars.LockToolBars = true;
    bars.StatusBarVisible = false;
    // Three writers fill the section that one ReadBarSection reads back. The status bar's state is
    // passed to its writer as an argument, not taken from the struct.
    WriteBarVisibility(ini, bars);
    WriteToolBarOptions(ini, bars);
    WriteStatusBarSetting(ini, false);
    TBarSettings read;
    ReadBarSection(ini, read);
    EXPECT_FALSE(read.StandardBar);
    EXPECT_TRUE(read.ToolsBar);
    EXPECT_TRUE(read.LockToolBars);
    EXPECT_EQ(read.ToolBarSize, 2);
    EXPECT_FALSE(read.StatusBarVisible);
}

// Identifier, break, width and remembered width, each band at the position of its own number.
// Every call returns a new list, because ReadBandSettings reorders the one it is given.
std::vector<TBandSetting> DesignBands()
{
    return {{0, true, 629, 629}, {1, true, 577, 577}, {2, false, 9, 9}, {3, false, 9, 9}, {4, false, 9, 9}, {5, false, 9, 9}};
}

TEST(WindowSettingsTest, BandOrderBreaksAndWidths)
{
    const TIni ini("[View]\nBandID0=0\nBandID1=5\nBandBreak1=0\nBandWidth1=300\nBandID2=1\n"
                                    "BandID3=42\nBandBreak3=1\nBandID4=3\nBandID5=4\n");
    // The keys apply in order of position. BandID1=5 already turns 0,1,2,3,4,5 into 0,5,1,2,3,4,
    // so BandID2, BandID4 and BandID5 find their bands in place.
    std::vector<TBandSetting> bands = DesignBands();
    ReadBandSettings(ini, bands);
    std::vector<int> ids;
    for (const TBandSetting& band : bands)
        ids.push_back(band.Id);
    // Band 5 to position 1, band 1 to position 2; identifier 42 names no band: position 3 unchanged.
    // (A missing "BandID" key stands for the band of its own number, which moves it too.)
    EXPECT_EQ(ids, (std::vector<int>{0, 5, 1, 2, 3, 4}));
    // Break and width belong to the position in the file: band 5, now at position 1, takes
    // BandWidth1 in place of its 9.
    EXPECT_FALSE(bands[1].Break);
    EXPECT_EQ(bands[1].Width, 300);
    EXPECT_EQ(bands[1].RememberedWidth, 300);
    EXPECT_TRUE(bands[2].Break); // band 1 keeps its own break at its new place
    // BandBreak3 applies although BandID3 names no band: band 2, which stands there, had no break
    // by design.
    EXPECT_TRUE(bands[3].Break);
}

TEST(WindowSettingsTest, PluginBandsAreNotNumbered)
{
    std::vector<TBandSetting> bands = DesignBands();
    // Placed between bands 1 and 2, with a width (120) and a remembered width (130) that differ,
    // so the result shows which one is saved.
    bands.insert(bands.begin() + 2, TBandSetting{17, true, 120, 130, true});
    TMemIniFile ini(u"");
    const std::vector<TToolBarInfo> saved = WriteBandSettings(ini, bands);
    ASSERT_EQ(saved.size(), 1u);
    // The plug-in band is returned to the caller instead of being written: identifier 17, place 2
    // in the full list, its break and the remembered 130.
    EXPECT_EQ(saved[0], (TToolBarInfo{17, 2, true, 130}));
    EXPECT_EQ(ini.ReadInteger(u"View", u"BandID2", -1), 2); // consecutive numbers across the plug-in band
    EXPECT_EQ(ini.ReadInteger(u"View", u"BandID5", -1), 5);
    EXPECT_EQ(ini.ReadInteger(u"View", u"BandID6", -1), -1);

    // Read back into the design order, the built-in bands come out as written.
    std::vector<TBandSetting> read = DesignBands();
    // Turned off first, so that finding it on after the read proves the break came from the file.
    read[0].Break = false;
    ReadBandSettings(ini, read);
    EXPECT_TRUE(read[0].Break);
}

TEST(WindowSettingsTest, AlwaysTop)
{
    TMemIniFile ini(u"");
    // Without the key the second argument is the answer. After the write the key wins over it,
    // which is why the next read passes false and still expects true.
    EXPECT_TRUE(ReadAlwaysTopSetting(ini, true));
    WriteAlwaysTopSetting(ini, true);
    EXPECT_TRUE(ReadAlwaysTopSetting(ini, false));
    EXPECT_EQ(ini.ReadString(u"Window", u"AlwaysTop", u""), u"1");
}

} // namespace
