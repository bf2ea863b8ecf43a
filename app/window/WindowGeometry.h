// The editor window's geometry rules, free of windows: placement at show time, the new-window
// layouts of a moved document, the status-bar panels and the sizes that follow the DPI.
#pragma once

#include "app/settings/ProgramSettings.h"
#include "base/String.h"
#include "base/GraphicsTypes.h"
#include "base/Types.h"

#include <array>
#include <cstdint>
#include <functional>

// A window's bounds as left, top, width and height in screen pixels.
struct TBounds {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TBounds&, const TBounds&) = default;
};

// The placement at first show: the saved size scaled from the DPI it was taken at to ppi.
TBounds ScaledRestoreBounds(const TDialogPos& pos, int ppi);
// Pulls bounds into a monitor's work area: right and bottom edges first, then left and top, then
// narrower and lower where the window still sticks out.
TBounds PullIntoWorkArea(TBounds bounds, const TRect& workArea);
// The point that chooses the monitor of stored bounds: their centre, kept inside 32 bits however far
// off the values lie.
TPoint BoundsCentre(const TBounds& bounds) noexcept;
// A window shown on a monitor lies inside its work area whatever the stored values read: a size
// that is not positive takes fallback's, a larger one than the work area shrinks to it, then the
// bounds are pulled in as PullIntoWorkArea does.
TBounds FitIntoWorkArea(TBounds bounds, const TRect& workArea, const TBounds& fallback);

// How a document moved to a new window lays the two windows out.
enum class TNewWindowLayout : uint8_t { Cascade, SplitHorz, SplitVert };
struct TNewWindowPlacement {
    bool MoveSource = false; // the source window takes SourceBounds at once
    TBounds SourceBounds;
    TBounds NewBounds;       // the new window's placement
};
// workArea: the source window's monitor work area; frame: the invisible frame margins (offsets of
// the visible frame from the window rectangle); source: the source window's bounds; ppi: its DPI.
TNewWindowPlacement NewWindowPlacement(TNewWindowLayout layout, const TRect& workArea, const TRect& frame,
                                       const TBounds& source, int ppi);
// The new window of a tab dragged onto the desktop: 80 pixels up and left of the cursor, never left
// of or above the cursor's monitor, as large as the source window.
TBounds DragOutBounds(TPoint cursor, const TRect& monitor, int width, int height);

// The nine status-bar panels. texts: the panels' current texts; measure: a text's width in the
// status bar's font; frame: the system frame width at the window's DPI. Panel 0 (the message line)
// takes the rest, and when its text needs more, the room panels 5 to 1 keep beyond their texts.
std::array<int, 9> StatusPanelWidths(const std::array<String, 9>& texts, const std::function<int(StringView)>& measure,
                                     int frame, int statusBarWidth);
// The panel a double-click at x falls in: the first whose range 0..E(k) or E(k-1)..E(k) (both ends
// inclusive) holds x; 8 beyond panel 7.
int StatusPanelAt(int x, const std::array<int, 9>& widths);

// Which tab-icon list a tab strip at dpi uses: 0 small (16), 1 medium (24), 2 large (32), 3 extra large (48).
int TabImageListIndex(int dpi) noexcept;
// The status bar's height for a font fontHeight pixels high at dpi (fontHeight <= 0: unknown, keep).
int StatusBarHeight(int fontHeight, int dpi, int current) noexcept;
// The tab strip's fixed tab width at dpi: TabWidth scaled when TabAdjust is 1, else 0 (automatic).
int FixedTabWidth(uint8_t tabAdjust, int tabWidth, int dpi) noexcept;
// The output bar's font height at dpi: a point size when it is set, else the editor font's height.
int OutputBarFontHeight(int fontSize, int editorFontHeight, int dpi) noexcept;
// The window's background outside zen mode.
TColor WindowBackgroundColor(bool darkModeActive) noexcept;
inline constexpr TColor DarkWindowColor = 0x1E1E1E;
