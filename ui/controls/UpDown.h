// The dark up-down control: while dark mode is active it paints its two arrows itself from the dark
// scroll-bar theme, buffered, with hot and pressed halves; otherwise it is the class library's.
#pragma once

#include "framework/UpDown.h"

#include <memory>

class TTimer;

namespace DarkModeClasses {

class TUpDown : public ::TUpDown {
public:
    explicit TUpDown(TComponent* owner);
    ~TUpDown() override;

    void WndProc(TMessage& message) override;

    // The mouse state of the halves (first: top or left).
    bool HoverTracking() const noexcept { return FHoverTracking; }
    bool FirstHot() const noexcept { return FFirstHot; }
    bool SecondHot() const noexcept { return FSecondHot; }
    bool FirstPressed() const noexcept { return FFirstPressed; }
    bool SecondPressed() const noexcept { return FSecondPressed; }
    bool HoverTimerRunning() const noexcept { return FHoverTimer != nullptr; }
    // Runs one tick of the hover timer (the timer's OnTimer).
    void HoverTimerTick();
    // The arrow-button states the painter chooses now for the two halves.
    std::pair<int, int> ArrowStates() const;

protected:
    void PaintArrows(HDC dc);

private:
    void SetRedraw(bool redraw);
    void StartHoverTimer();
    void StopHoverTimer();
    void ClearHot();
    void TrackHover();
    void UpdatePressed(int x, int y);

    std::unique_ptr<TTimer> FHoverTimer;
    bool FHoverTracking = false;
    bool FFirstPressed = false;
    bool FSecondPressed = false;
    bool FFirstHot = false;
    bool FSecondHot = false;
};

} // namespace DarkModeClasses
