// What the "表示" page's sample draws for the selected display element: the fills, the text colour,
// the line elements, the decorations and the overlays, decided without a window; the painter in
// OptionsForm.DirectWrite.cpp carries the plan out. Also the sample's advance rules.
#pragma once

#include "base/GraphicsTypes.h"
#include "veskcfg/ConfigRecords.h"

#include <cstdint>
#include <vector>

// The rows of the colour page that the sample draws in a way of their own.
namespace SampleRows {
inline constexpr int General = 0, Selection = 1, MultiSelection = 2, CaretColor = 3, ImeCaretColor = 4,
                     CurrentLine = 5, EvenLines = 6, Hyperlink = 7, Eof = 25, Caret = 26, LineNumbers = 27,
                     ChangedLineNumbers = 28, SelectedLineNumbers = 29, LineNumbersLine = 30, Ruler = 31,
                     RulerLine = 32, VerticalLine = 33, IndentGuides = 34, SBAlphabetic = 35, DBSpace = 46,
                     Bookmark = 47, Spell = 48, SearchString = 49, AutoMarker = 50, Marker1 = 51, Marker8 = 58,
                     IndicatorModified = 59, IndicatorSaved = 60, ScrollBarModified = 61, ScrollBarCaret = 65,
                     Foreign = 66, Invalid = 69;
}

struct TSampleInput {
    const TThemeRec* Block = nullptr; // the edited colour block
    int Row = 0;                      // the first selected row
    bool Single = false;              // exactly one row is selected
    uint8_t Style = 0;                // the sample's style bits: 1 bold, 2 italic, 4 underline, 8 wave or opaque
    TColor CurrentForeColor = clNone; // the page's working colours of the selection
    TColor CurrentBackColor = clNone;
    TColor SampleForeColor = clNone; // the sample font's colour
    TColor SampleBackColor = clNone; // the box colour: the element's back colour, else General's
    bool DWriteEnabled = false;
    bool LightAppTheme = true;  // the General page's app theme is its first entry ("ライト")
    bool PictureEmpty = true;   // no background picture is chosen
};

enum class TSampleFill : uint8_t {
    None,
    TextRect,        // the text's rectangle
    MarkerBand,      // the marker band: half the ascent high, ending on the underline
    Bar,             // 12 pixels wide, centred, full height
    WholeBox,        // the whole box
    WholeBoxOverlay, // the whole box at opacity 0x66 (over the background picture)
};
enum class TSampleLine : uint8_t { None, Horizontal, Vertical };
enum class TSampleOverlay : uint8_t { None, Invert, Translucent, CaretInvert, CaretFill };

inline constexpr uint8_t SampleOverlayAlpha = 0x66;

struct TSamplePlan {
    TColor GeneralFore = clWindowText; // General's colours, the system's when it has none
    TColor GeneralBack = clWindow;
    TColor BoxColor = clWindow;        // the whole box first
    TSampleFill Fill = TSampleFill::None;
    TColor FillColor = clNone;
    bool BlendFill = false;   // FillColor is BlendColor(box colour, General back, General back)
    bool HasText = true;
    TColor TextColor = clWindowText;
    bool BlendText = false;   // TextColor is BlendColor(ElementColor, TextColor, General back)
    TColor ElementColor = clWindow; // the box colour of the element (its back, else General's)
    TSampleLine Line = TSampleLine::None;
    TColor LineColor = clNone;
    bool Underline = false;
    bool Wave = false;
    TSampleOverlay Overlay = TSampleOverlay::None;
    TColor OverlayColor = clNone;
};

TSamplePlan DisplaySamplePlan(const TSampleInput& in);

// The bar colour of a scroll-bar marker element on its "標準" choice, by app theme.
TColor DefaultScrollBarMarkerColor(int row, bool lightAppTheme) noexcept;

// The extra pixels of character spacing: the width of "0" times tenths, halves to the even neighbour.
int32_t SampleExtraSpacing(int32_t zeroWidth, int32_t characterSpace) noexcept;
// A wide character measured by DirectWrite in a fixed-pitch font lays out exactly two "0" wide.
int32_t SnapWideAdvance(int32_t width, int32_t zeroWidth) noexcept;
