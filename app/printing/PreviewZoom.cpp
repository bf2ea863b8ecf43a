// The print preview's zoom steps and picture geometry.
#include "app/printing/PreviewZoom.h"

#include "base/Format.h"

#include <algorithm>

namespace {

// Computes the preview's zoom steps, picture sizes and window bounds from plain numbers, with no
// state kept between calls. ComputeZoom turns a percentage or a fit into a picture size, and
// PageInPicture scales the page's rectangle into a picture of a given size. The window functions
// work on whole rectangles, and FirstPreviewBounds hands its result to FitInWorkArea for the final
// clamp.
int32_t R(double v) { return static_cast<int32_t>(Round(v)); }
int32_t Positive(int32_t v) { return v > 0 ? v : 0; }

} // namespace

// Gives the next fixed step strictly above z, so 100 and 130 both give 150.
int32_t ZoomInStep(int32_t z) noexcept
{
    if (z < 25) return 25;
    if (z < 50) return 50;
    if (z < 75) return 75;
    if (z < 100) return 100;
    if (z < 150) return 150;
    if (z < 200) return 200;
    return 500;
}

int32_t ZoomOutStep(int32_t z) noexcept
{
    if (z > 500) return 500;
    if (z > 200) return 200;
    if (z > 150) return 150;
    if (z > 100) return 100;
    if (z > 75) return 75;
    if (z > 50) return 50;
    return 25;
}

TZoomResult ComputeZoom(int32_t mode, int32_t zoom, const TPreviewPaper& p, TSize box, int32_t vScrollWidth,
                        int32_t hScrollHeight)
{
    TZoomResult r;
    r.Zoom = zoom;
    const double pw = p.PaperWidth(), ph = p.PaperHeight(), ratio = p.ScreenToPrinter;
    if (pw <= 0 || ph <= 0)
        return r;
    if (mode == 0) {
        r.Image = {R(pw * ratio * zoom / 100), R(ph * ratio * zoom / 100)};
        r.Changed = true;
        return r;
    }
    // The choice between the fits divides by both heights; mode 2 is decided before that division
    // is reached.
    if (mode == 1 && (p.PageHeight <= 0 || box.cy <= 0))
        return r;
    // The 32 leaves 16 on either side, the same margin CenterOffset uses.
    const auto fitWidth = [&] {
        const int32_t c = box.cx - vScrollWidth;
        r.Image = {Positive(c - 32), Positive(R(c * ph / pw) - 32)};
    };
    const auto fitHeight = [&] {
        const int32_t d = box.cy - hScrollHeight;
        r.Image = {Positive(R(d * pw / ph) - 32), Positive(d - 32)};
    };
    if (mode == 2 || static_cast<double>(p.PageWidth) / p.PageHeight > static_cast<double>(box.cx) / box.cy)
        fitWidth();
    else
        fitHeight();
    // Works back from the fitted width: 400 pixels at ratio 0.2 on paper 4000 wide give 50
    // percent.
    r.Zoom = R(r.Image.cx * 100 / ratio / pw);
    r.Changed = true;
    return r;
}

TRect PageInPicture(const TPreviewPaper& p, int32_t w, int32_t h)
{
    const double pw = p.PaperWidth(), ph = p.PaperHeight();
    if (pw <= 0 || ph <= 0)
        return {0, 0, w, h};
    return {R(p.Offsets.Left * w / pw), R(p.Offsets.Top * h / ph), R((p.PageWidth + p.Offsets.Left) * w / pw),
            R((p.PageHeight + p.Offsets.Top) * h / ph)};
}

int32_t CenterOffset(int32_t room, int32_t size) noexcept
{
    // In a room of 500, a size of 490 gives 16 and a size of 400 gives 50.
    return room - 16 < size ? 16 : (room - size) / 2;
}

int32_t PreviewToolBarClass(int32_t toolBarSize, bool fixedSize, int32_t dpi) noexcept
{
    if (fixedSize)
        return std::clamp(toolBarSize, 0, 3);
    switch (toolBarSize) {
    case 1: return dpi >= 192 ? 3 : dpi >= 144 ? 2 : 1;
    case 2: return dpi >= 144 ? 3 : 2;
    case 3: return 3;
    default: return dpi >= 288 ? 3 : dpi >= 192 ? 2 : dpi >= 144 ? 1 : 0;
    }
}

TSize PreviewButtonSize(int32_t sizeClass) noexcept
{
    switch (sizeClass) {
    case 1: return {31, 30};
    case 2: return {39, 38};
    case 3: return {53, 54};
    default: return {23, 22};
    }
}

TRect MoveToMonitor(const TRect& w, const TRect& from, const TRect& to) noexcept
{
    const int32_t left = std::min(w.Left - from.Left + to.Left, to.Right - w.Width());
    const int32_t top = std::min(w.Top - from.Top + to.Top, to.Bottom - w.Height());
    return {left, top, left + w.Width(), top + w.Height()};
}

TRect FirstPreviewBounds(const TRect& w, const TRect& work) noexcept
{
    // In a work area of 1920 x 1040, a smaller window becomes 748 x 936.
    const int32_t height = std::max(w.Height(), work.Height() * 9 / 10);
    const int32_t width = std::max(w.Width(), std::min(height * 4 / 5, work.Width() * 9 / 10));
    const int32_t left = w.Left + (w.Width() - width) / 2;
    const int32_t top = w.Top + (w.Height() - height) / 2;
    return FitInWorkArea({left, top, left + width, top + height}, work);
}

TRect FitInWorkArea(const TRect& w, const TRect& work) noexcept
{
    const int32_t width = std::min(w.Width(), work.Width());
    const int32_t height = std::min(w.Height(), work.Height());
    // The size is cut first, so Right - width is never left of Left and both edges can hold.
    const int32_t left = std::max(work.Left, std::min(w.Left, work.Right - width));
    const int32_t top = std::max(work.Top, std::min(w.Top, work.Bottom - height));
    return {left, top, left + width, top + height};
}
