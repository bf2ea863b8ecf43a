// The dark track bar: while dark mode is active it paints its channel and thumb itself, buffered
// ($666666 channel, the accent-coloured thumb, lighter while hot, grey while pressed or disabled);
// otherwise it is the class library's.
#pragma once

#include "framework/TrackBar.h"

namespace DarkModeClasses {

class TTrackBar : public ::TTrackBar {
public:
    using ::TTrackBar::TTrackBar;

    bool ThumbHot() const noexcept { return FThumbHot; }
    bool ThumbPressed() const noexcept { return FThumbPressed; }

    void SetEnabled(bool enabled) override;
    void WndProc(TMessage& message) override;

protected:
    void PaintParentBackground(HDC dc);
    void PaintChannelAndThumb(HDC dc);

private:
    bool InThumb(int x, int y);

    bool FThumbHot = false;
    bool FThumbPressed = false;
    bool FLeaveTracked = false;
};

} // namespace DarkModeClasses
