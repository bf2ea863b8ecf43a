// Colours of the tab strips: the process-wide active-tab colours of the document tabs, the colour
// helpers they are derived with, and what a tab's fill and text are in each state and mode.
#pragma once

#include <cstdint>

#include "base/GraphicsTypes.h"

using TTabColor = TColor;

// The colours of a highlighted active document tab.
struct TActiveTabColors {
    TTabColor Color = 0;         // fill of the highlighted active tab
    TTabColor TextColor = 0;     // text and glyphs on it
    TTabColor HotColor = 0;      // fill while the pointer is over its close button
    TTabColor PressedColor = 0;  // fill while that button is held down
};

// The accent colours SetActiveTabColor takes for clNone.
struct TAccentShades {
    TTabColor Color, LightColor, TextColor, DarkColor;
};

// The four colours for a chosen colour: clNone ($1FFFFFFF) takes the accent's colours; a bright
// colour takes darker hot and pressed shades and almost black text, a dark one lighter shades and
// white text.
TActiveTabColors ActiveTabColorsFor(TTabColor color, const TAccentShades& accent) noexcept;

// 1 - (0.299 R + 0.587 G + 0.114 B) / 255 < 0.5.
bool ColorIsBright(uint32_t color) noexcept;
// The colour dialog's luminance moved by n on its 0..240 scale (clamped), hue and saturation kept.
uint32_t ColorAdjustLuma(uint32_t color, int n) noexcept;
// A lighter shade (very saturated colours: luminance lowered by n instead).
uint32_t GetHighLightColor(uint32_t color, int n) noexcept;
// A darker shade for a negative n (strongly saturated colours: luminance moved by n directly).
uint32_t GetShadowColor(uint32_t color, int n) noexcept;

// How a tab is filled and lettered.
enum class TTabPaintStyle : uint8_t { tsTabs, tsButtons, tsFlatButtons };
enum class TTabPaintPosition : uint8_t { tpTop, tpBottom, tpLeft, tpRight };
enum class TTabState : uint8_t { Normal, Hot, Selected };
enum class TTabFillKind : uint8_t {
    Solid,            // Color
    ThemeElement,     // the theme's tab part for the state
    ParentBackground, // the parent's background (the pane element)
};
struct TTabFill {
    TTabFillKind Kind = TTabFillKind::ThemeElement;
    TTabColor Color = 0;
    // A bar of the accent colour along the bottom (2 pixels at 96 DPI), and the fill shrinks first
    // by this many pixels horizontally / vertically (light mode only).
    bool AccentBar = false;
    int ShrinkX = 0, ShrinkY = 0;
};
struct TTabPaintMode {
    bool Dark = false;            // DarkModeActive
    bool AccentEnabled = false;   // the system accent colour is followed
    bool HighlightOn = false;     // a document tab control with the highlight-active-tab option
    bool HighContrast = false;
    TTabPaintStyle Style = TTabPaintStyle::tsTabs;
    TTabPaintPosition Position = TTabPaintPosition::tpTop;
};
TTabFill TabFill(const TTabPaintMode& mode, TTabState state, TTabColor activeTabColor) noexcept;
// The text colour of a top or bottom tab; clNone keeps the font's colour.
TTabColor TabTextColor(const TTabPaintMode& mode, TTabState state, TTabColor activeTabTextColor) noexcept;
