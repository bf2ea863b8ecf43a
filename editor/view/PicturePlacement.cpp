// Where the background picture goes in a view's picture buffer for each placement.
#include "editor/view/PicturePlacement.h"

#include <algorithm>
#include <cmath>

namespace {

TRect At(int32_t x, int32_t y, int32_t width, int32_t height) { return {x, y, x + width, y + height}; }

} // namespace

std::vector<TRect> PlacePicture(const TPictureFrame& f)
{
    const int32_t Pw = f.ParentWidth, Ph = f.ParentHeight, vx = f.ViewLeft, vy = f.ViewTop, vw = f.ViewWidth,
                  vh = f.ViewHeight, bw = f.BufferWidth, bh = f.BufferHeight, w = f.PictureWidth,
                  h = f.PictureHeight, HM = f.HorzMargin, VM = f.VertMargin;
    std::vector<TRect> rects;
    switch (f.Align) {
    case 0:
        rects.push_back(At(HM - vx, VM - vy, w, h));
        break;
    case 1:
        rects.push_back(At((bw - w - HM) + Pw - vw - vx, VM - vy, w, h));
        break;
    case 2:
        rects.push_back(At((bw - w) / 2 + (Pw - vw) / 2 - vx, (bh - h) / 2 + (Ph - vh) / 2 - vy, w, h));
        break;
    case 3:
        rects.push_back(At(HM - vx, (bh - h - VM) + Ph - vh - vy, w, h));
        break;
    case 4:
        rects.push_back(At((bw - w - HM) + Pw - vw - vx, (bh - h - VM) + Ph - vh - vy, w, h));
        break;
    case 8:
        rects.push_back(At(HM - vx, VM - vy, Pw - HM, Ph - VM));
        break;
    case 6:
    case 7: {
        const int32_t aw = Pw - 2 * HM, ah = Ph - 2 * VM;
        const bool wider = static_cast<double>(w) * ah / std::max(aw, 1) > h;
        const int32_t nw = static_cast<int32_t>(static_cast<double>(ah) * w / std::max(h, 1));
        const int32_t nh = static_cast<int32_t>(std::nearbyint(static_cast<double>(aw) * h / std::max(w, 1)));
        const TRect fullHeight = At((Pw - nw) / 2 - vx, VM - vy, nw, ah);
        const TRect fullWidth = At(HM - vx, (Ph - nh) / 2 - vy, aw, nh);
        rects.push_back((f.Align == 6) == wider ? fullHeight : fullWidth);
        break;
    }
    default: {
        // Tiles step by the picture's size plus the margin. The margins may be negative (down to -999):
        // a margin that would make a step zero or negative is dropped for that direction, so the tiles
        // of that direction abut from the reference area's edge instead of dividing by zero or never
        // advancing.
        int32_t stepX = w + HM, stepY = h + VM, startX = HM, startY = VM;
        if (stepX <= 0) {
            stepX = w;
            startX = 0;
        }
        if (stepY <= 0) {
            stepY = h;
            startY = 0;
        }
        if (stepX <= 0 || stepY <= 0)
            break; // an empty picture has nothing to tile
        const int32_t n = Pw / stepX, m = Ph / stepY;
        // Tiles wholly outside the buffer would blend nothing; they are left out.
        for (int32_t i = 0; i <= n; ++i)
            for (int32_t j = 0; j <= m; ++j) {
                const TRect tile = At(stepX * i + startX - vx, stepY * j + startY - vy, w, h);
                if (tile.Right > 0 && tile.Bottom > 0 && tile.Left < bw && tile.Top < bh)
                    rects.push_back(tile);
            }
        break;
    }
    }
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const TRect& r) { return r.IsEmpty(); }), rects.end());
    return rects;
}
