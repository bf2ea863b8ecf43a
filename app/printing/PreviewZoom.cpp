// The print preview's zoom steps and picture geometry.
#include "app/printing/PreviewZoom.h"

#include "base/Format.h"

namespace {

int32_t R(double v) { return static_cast<int32_t>(Round(v)); }
int32_t Positive(int32_t v) { return v > 0 ? v : 0; }

} // namespace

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
    if (mode == 1 && (p.PageHeight <= 0 || box.cy <= 0))
        return r;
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
    return room - 16 < size ? 16 : (room - size) / 2;
}
