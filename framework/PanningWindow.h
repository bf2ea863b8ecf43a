// TPanningWindow: middle-button panning. While it runs, the window under it scrolls towards the
// pointer, faster the farther the pointer is from where the panning began, through the window's own
// WM_VSCROLL and WM_HSCROLL line requests (with a repeat count in the high word).
#pragma once

#include "Component.h"
#include "base/Types.h"

#include <windows.h>

#include <cstdint>

// Directions a panning may take.
using TPanOptions = uint8_t;
constexpr TPanOptions poVertical = 0x01;
constexpr TPanOptions poHorizontal = 0x02;

class TWinControl;

class TPanningWindow : public TComponent {
public:
    using TComponent::TComponent;

    virtual TPanOptions GetPanOptions() { return poVertical | poHorizontal; }
    // Pans wnd from the pointer's position until a key, a button or the loss of the capture ends it.
    void StartPanning(HWND wnd, TWinControl* control);
    bool Panning() const noexcept { return FPanning; }
    // Pixels the pointer may stray from the start before anything scrolls.
    static constexpr int DeadZone = 8;
    // Rows or columns one timer step scrolls at a distance of pixels beyond the dead zone.
    static int StepFor(int pixels) noexcept;

private:
    bool FPanning = false;
};
