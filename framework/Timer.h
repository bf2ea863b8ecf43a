// TTimer: calls OnTimer every Interval milliseconds on the UI thread while Enabled.
#pragma once

#include "Component.h"

#include <functional>

class TTimer : public TComponent {
public:
    // A timer made disabled starts no system timer until it is enabled.
    explicit TTimer(TComponent* owner, bool enabled = true);
    ~TTimer() override;

    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool enabled);
    unsigned Interval() const noexcept { return FInterval; }
    // Milliseconds; 0 stops the timer.
    void SetInterval(unsigned milliseconds);

    std::function<void(TTimer& sender)> OnTimer;

    // Called by the timer window's procedure.
    void Fire();

private:
    void UpdateTimer();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    uintptr_t FId = 0; // 0 while no system timer runs
};
