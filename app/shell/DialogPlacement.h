// Where a resizable dialog goes and how its size grip answers, without a window: the first place centred
// on the owner (or the screen), the move into the monitor's work area, and the grip's hit test.
#pragma once

#include <cstdint>

// A rectangle in screen pixels.
struct TDialogRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const TDialogRect&, const TDialogRect&) = default;
};
// The first place of a dialog: centred on its owner (or the screen without one), then not above or
// left of the virtual desktop.
TDialogRect CentredDialog(const TDialogRect* owner, int32_t screenWidth, int32_t screenHeight, int32_t width,
                          int32_t height, int32_t desktopLeft, int32_t desktopTop);
// Moved into the monitor's work area: right and bottom edges first, then left and top.
TDialogRect InsideWorkArea(TDialogRect dialog, const TDialogRect& work);
// The size grip's hit test of a find dialog: in extended mode the system's answer stays; in normal
// mode the grip sizes horizontally and the top and bottom edges do not size.
int FindDialogHitTest(int inherited, bool extended, bool inGrip);
