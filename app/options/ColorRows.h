// The 70 display-element rows of the colour page: which of fore colour, back colour and style each row
// edits, and what the colour and style controls show for a selection of rows.
#pragma once

#include "base/GraphicsTypes.h"
#include "veskcfg/ConfigRecords.h"

#include <array>
#include <cstdint>
#include <vector>

struct TColorRow {
    const char16_t* Caption;
    bool Fore;
    bool Back; // rows 3 and 4 (the carets): their single colour
    bool Style;
};
inline constexpr int ColorRowCount = 70;
extern const TColorRow ColorRows[ColorRowCount];

// The slots of a row in a colour block; null where the row has none.
int32_t* ForeColorSlot(TThemeRec& block, int row) noexcept;
int32_t* BackColorSlot(TThemeRec& block, int row) noexcept;
uint8_t* StyleSlot(TThemeRec& block, int row) noexcept;
const int32_t* ForeColorSlot(const TThemeRec& block, int row) noexcept;
const int32_t* BackColorSlot(const TThemeRec& block, int row) noexcept;
const uint8_t* StyleSlot(const TThemeRec& block, int row) noexcept;

// A style box: off, on, or grayed where the selected rows differ.
enum TStyleBoxState : uint8_t { sbOff, sbOn, sbMixed };

// The colour boxes' entries, in list order; NoEntry shows none (mixed rows).
enum TColorEntry : int { ceNoEntry = -1, ceCustom = 0, ceDefault = 1, ceTransparent = 2 };

// What the colour and style controls show for the selected rows (in list order; the first is the
// reference row).
struct TColorControls {
    TColorEntry ForeEntry = ceDefault;
    bool ForeBoxEnabled = false;
    bool ForeButtonEnabled = false;
    TColor CurrentForeColor = clNone;
    TColor SampleForeColor = clNone; // the sample's text colour: never none
    TColorEntry BackEntry = ceDefault;
    bool BackBoxEnabled = false;
    bool BackButtonEnabled = false;
    TColor CurrentBackColor = clNone;
    TColor SampleBackColor = clNone;
    std::array<TStyleBoxState, 4> Styles{}; // bold, italic, underline, fourth box
    bool StylesEnabled = false;
    bool StylesMayBeGrayed = false;
    uint8_t SampleStyle = 0;
    bool FourthIsOpaque = false; // "不透明(&Z)" rather than "波線(&Z)"
};
TColorControls ColorControlsFor(const TThemeRec& block, const std::vector<int>& rows);

// The fore box's choice applied to the rows: the new current fore colour (clNone for "透明"); the
// caller handles "カスタム" itself.
TColor ApplyForeEntry(TThemeRec& block, const std::vector<int>& rows, TColorEntry entry);
TColor ApplyBackEntry(TThemeRec& block, const std::vector<int>& rows, TColorEntry entry);
// Writes the colour into the fore (back) slot of every row that has one.
void SetForeColorOfRows(TThemeRec& block, const std::vector<int>& rows, TColor color);
void SetBackColorOfRows(TThemeRec& block, const std::vector<int>& rows, TColor color);
// Sets or clears style bit 0..3 in every row that has a style.
void SetStyleBitOfRows(TThemeRec& block, const std::vector<int>& rows, int bit, bool on);
