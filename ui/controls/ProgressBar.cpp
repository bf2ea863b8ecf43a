// The dark progress bar.
#include "ProgressBar.h"

#include "AccentColor.h"
#include "BarRules.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "SystemApi.h"
#include "ThemeStyle.h"

namespace DarkModeClasses {

// WM_NCCALCSIZE leaves dark mode no frame, so Width() and Height() are the client size and
// BorderWidth is the only margin. With a BorderWidth of 2, a 100 by 20 control gets the bar {2, 2,
// 98, 18}.
TRect TProgressBar::GetBarRect() const noexcept
{
    return {BorderWidth, BorderWidth, Width() - BorderWidth, Height() - BorderWidth};
}

float TProgressBar::GetPosFraction() { return ProgressPosFraction(Position(), Min(), Max()); }

void TProgressBar::PaintProgress(HDC dc)
{
    TSystemApi& api = SystemApi();
    if (api.ThemesInUse() && api.IsThemeBackgroundPartiallyTransparent(
                                 ThemeStyle().GetThemeForDPI(teProgress, GetWindowDpi(Handle())), 0, 0))
        SystemApi().DrawThemeParentBackground(Handle(), dc, nullptr);
    const TRect bar = GetBarRect();
    // The track covers the whole bar first and the fill goes over its share, so this order must
    // stay: reversed, the track would hide the fill.
    FillSolid(dc, bar, DarkProgressTrack);
    FillSolid(dc, ProgressFillRect(bar, GetPosFraction(), Orientation() == TProgressBarOrientation::pbVertical),
              static_cast<TColor>(SystemAccentColor().Value()));
}

void TProgressBar::WndProc(TMessage& message)
{
    if (DarkModeActive()) {
        switch (message.Msg) {
        case WM_PAINT:
            DarkBufferedPaint(
                *this, message,
                [this](HDC dc) { FillBackground(*this, dc); },
                [this](HDC dc) { PaintProgress(dc); });
            return;
        case WM_ERASEBKGND: message.Result = 1; return;
        // Returning 0 with the proposed rectangle untouched makes the client area the whole
        // window.
        case WM_NCCALCSIZE: message.Result = 0; return;
        default: break;
        }
    }
    ::TProgressBar::WndProc(message);
}

} // namespace DarkModeClasses
