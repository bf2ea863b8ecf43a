// Dialog placement and the size grip's hit test.
#include "app/shell/DialogPlacement.h"

#include <algorithm>

namespace {

// Hit-test codes of WM_NCHITTEST.
constexpr int HtRight = 11, HtTop = 12, HtBottomRight = 17, HtBorder = 18;

} // namespace

// Without an owner the dialog is centred on a screen starting at 0, 0. Only the left and top edges
// are limited here: an owner at 50, 400 wide, puts a 600 wide dialog at -50, which a desktopLeft
// of 0 raises to 0.
TDialogRect CentredDialog(const TDialogRect* owner, int32_t screenWidth, int32_t screenHeight, int32_t width,
                          int32_t height, int32_t desktopLeft, int32_t desktopTop)
{
    TDialogRect r{0, 0, width, height};
    if (owner) {
        r.Left = owner->Left + (owner->Width - width) / 2;
        r.Top = owner->Top + (owner->Height - height) / 2;
    } else {
        r.Left = (screenWidth - width) / 2;
        r.Top = (screenHeight - height) / 2;
    }
    r.Left = std::max(r.Left, desktopLeft);
    r.Top = std::max(r.Top, desktopTop);
    return r;
}

TDialogRect InsideWorkArea(TDialogRect d, const TDialogRect& work)
{
    // Right and bottom come first, so that for a dialog larger than the work area the left and top
    // limits win and its upper left corner stays visible.
    if (d.Left + d.Width > work.Left + work.Width)
        d.Left = work.Left + work.Width - d.Width;
    if (d.Top + d.Height > work.Top + work.Height)
        d.Top = work.Top + work.Height - d.Height;
    d.Left = std::max(d.Left, work.Left);
    d.Top = std::max(d.Top, work.Top);
    return d;
}

int FindDialogHitTest(int inherited, bool extended, bool inGrip)
{
    if (extended)
        return inherited;
    // Reporting the right edge lets the grip change the width only.
    if (inGrip)
        return HtRight;
    return inherited >= HtTop && inherited <= HtBottomRight ? HtBorder : inherited;
}
