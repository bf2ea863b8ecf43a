// The chevron menu's rules that need no window: which buttons of a narrowed bar it lists, its entry
// limit and the captions of macro and marker entries.
#pragma once

#include "base/String.h"

#include <span>

struct TChevronButton {
    int Width = 0; // pixels
    bool Visible = true;
};

// The Macros, Markers, Plugins and Tools bars list at most this many entries that are not separators.
inline constexpr int ChevronItemLimit = 256;

// The visible buttons' widths summed (what the bar needs to show them all).
int ButtonsWidth(std::span<const TChevronButton> buttons) noexcept;

// The first button the chevron menu lists; every later one is listed too. -1 when the visible
// buttons fit the bar. Otherwise the widths are summed in bar order, hidden buttons included, and
// the first button whose sum reaches the bar's width is the first one cut off.
int FirstCutOffButton(int barWidth, std::span<const TChevronButton> buttons) noexcept;

// A caption that is exactly "-" would make the entry a separator: a zero-width space keeps it text.
String ChevronCaption(StringView caption);
// A macro button's entry: its text; without one, the macro file's name with "&" shown literally.
String MacroChevronCaption(StringView buttonText, StringView macroFileName);
// A marker button's entry: its text, without one the marker's text cut to 20 bytes; "&" shown
// literally and tabs as spaces.
String MarkerChevronCaption(StringView buttonText, StringView markerText);
