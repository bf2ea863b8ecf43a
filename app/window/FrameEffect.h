// The frame effect of an editor window: the backdrop material chosen by the option "UseMica" and
// the glass frame around the document, kept in step with the window's layout.
#pragma once

#include "app/window/WindowDoors.h"
#include "app/window/ViewRules.h"

#include <cstdint>

struct TWindowParts;
class TTimer;

class TFrameEffect {
public:
    // Makes the timer that gathers a burst of resizes into one update (owned by the window).
    TFrameEffect(const TWindowParts& parts, ISettingsDoor& door);
    TFrameEffect(const TFrameEffect&) = delete;
    TFrameEffect& operator=(const TFrameEffect&) = delete;

    // 0 none, 1 and 2 Mica, 3 acrylic: as in force, which is 0 where the system or the colour
    // scheme allows no backdrop.
    uint8_t Type() const noexcept { return FType; }
    // As last handed to the compositor.
    const TGlassFrame& GlassFrame() const noexcept { return FGlassFrame; }
    void SetType(uint8_t type);
    // The glass frame again from the bars' sizes.
    void Update();
    // The document area was resized: an update follows once the resizing pauses.
    void PageControlResized();

private:
    void UpdateMicaTimerTimer();

    const TWindowParts& FParts;
    ISettingsDoor& FDoor;
    uint8_t FType = 0;
    TGlassFrame FGlassFrame;
    TTimer* FUpdateMicaTimer = nullptr; // owned by the window
};
