// Where the background picture goes in a view's picture buffer for each placement.
#pragma once

#include "base/Types.h"

#include <cstdint>
#include <vector>

// The frame a picture is placed in: the reference area (the view's parent, else the buffer), the view
// within it, the buffer, the picture and the margins, all in pixels.
struct TPictureFrame {
    int32_t ParentWidth = 0, ParentHeight = 0; // Pw, Ph
    int32_t ViewLeft = 0, ViewTop = 0;         // vx, vy: subtracted to move into the view
    int32_t ViewWidth = 0, ViewHeight = 0;     // vw, vh
    int32_t BufferWidth = 0, BufferHeight = 0; // bw, bh
    int32_t PictureWidth = 0, PictureHeight = 0;
    int32_t HorzMargin = 0, VertMargin = 0;
    uint8_t Align = 5; // 0..4 corners and centre, 5 tile, 6 fill, 7 fit, 8 stretch; others tile
};

// The destination rectangles (in the buffer) that the picture is stretched into, in drawing order.
// Rectangles without area are left out.
std::vector<TRect> PlacePicture(const TPictureFrame& frame);
