// The print preview's arithmetic: zoom steps, the picture's size for a zoom or a fit, the page's place
// in the picture and the picture's place in the box; the tool bar's size class and the window's place
// on a monitor.
#pragma once

#include "base/Types.h"

#include <cstdint>

int32_t ZoomInStep(int32_t zoom) noexcept;
int32_t ZoomOutStep(int32_t zoom) noexcept;

// The paper around a page metafile: the page (mw x mh printer pixels) with the printable offsets.
struct TPreviewPaper {
    int32_t PageWidth = 0, PageHeight = 0;
    TRect Offsets;
    double ScreenToPrinter = 1; // screen DPI / printer DPI
    int32_t PaperWidth() const noexcept { return PageWidth + Offsets.Left + Offsets.Right; }
    int32_t PaperHeight() const noexcept { return PageHeight + Offsets.Top + Offsets.Bottom; }
};

struct TZoomResult {
    TSize Image;
    int32_t Zoom = 0;
    bool Changed = false; // false: the whole-page fit had nothing to fit (no height)
};

// mode 0 percent (zoom), 1 whole page, 2 page width; the box is the scroll box's client size with the
// scroll bars' thickness beside it.
TZoomResult ComputeZoom(int32_t mode, int32_t zoom, const TPreviewPaper& paper, TSize box, int32_t vScrollWidth,
                        int32_t hScrollHeight);
// Where the page lands in a picture of width x height.
TRect PageInPicture(const TPreviewPaper& paper, int32_t width, int32_t height);
// The picture's left (or top) in a room: 16 when it does not fit with 16 to spare, else centred.
int32_t CenterOffset(int32_t room, int32_t size) noexcept;

// The tool bar's size class (0 small ... 3 extra large) from the switches of the editor window that owns
// the print dialog, at the preview's DPI: a fixed size is taken as it is, else it grows with the DPI.
int32_t PreviewToolBarClass(int32_t toolBarSize, bool fixedSize, int32_t dpi) noexcept;
// The tool bar's button width and height in a size class.
TSize PreviewButtonSize(int32_t sizeClass) noexcept;
// The window moved from one monitor to another keeping its offset from the monitor's origin, then
// pulled back so that its right and bottom edges stay on the new one.
TRect MoveToMonitor(const TRect& window, const TRect& from, const TRect& to) noexcept;
// The window moved and, where it is larger, shrunk to lie inside a work area.
TRect FitInWorkArea(const TRect& window, const TRect& work) noexcept;
// The window's first bounds when no placement was saved: nine tenths of the work area's height, so that
// the whole page shows large enough to read, and four fifths of that as its width (never smaller than
// the window was made, never wider than nine tenths of the work area), around the same centre and
// inside the work area.
TRect FirstPreviewBounds(const TRect& window, const TRect& work) noexcept;
