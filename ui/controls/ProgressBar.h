// The dark progress bar: while dark mode is active it has no frame and paints a $333333 track with
// an accent-coloured fill, buffered; otherwise it is the class library's.
#pragma once

#include "framework/ProgressBar.h"

namespace DarkModeClasses {

class TProgressBar : public ::TProgressBar {
public:
    using ::TProgressBar::TProgressBar;

    TRect GetBarRect() const noexcept;
    float GetPosFraction();

    void WndProc(TMessage& message) override;

protected:
    void PaintProgress(HDC dc);
};

} // namespace DarkModeClasses
