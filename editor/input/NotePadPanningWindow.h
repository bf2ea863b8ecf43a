// TNotePadPanningWindow: the editor's middle-button panning, which pans vertically only when the
// document has more than one screen of rows.
#pragma once

#include "framework/PanningWindow.h"

class TNotePadPanningWindow : public TPanningWindow {
public:
    using TPanningWindow::TPanningWindow;

    void SetVerticalPan(bool value) noexcept { FVerticalPan = value; }
    TPanOptions GetPanOptions() override
    {
        const TPanOptions options = TPanningWindow::GetPanOptions();
        return FVerticalPan ? options : static_cast<TPanOptions>(options & ~poVertical);
    }

private:
    bool FVerticalPan = true;
};
