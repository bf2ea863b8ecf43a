// TProgressBar: the common controls' progress bar: a position between Min and Max, stepped or set.
#pragma once

#include "StdControl.h"

enum class TProgressBarOrientation : uint8_t { pbHorizontal, pbVertical };

class TProgressBar : public TStdControl {
public:
    explicit TProgressBar(TComponent* owner);
    ~TProgressBar() override;

    int Min() const noexcept { return FMin; }
    int Max() const noexcept { return FMax; }
    void SetRange(int min, int max);
    void SetMin(int value) { SetRange(value, FMax); }
    void SetMax(int value) { SetRange(FMin, value); }
    // The position the bar shows (read from the window while it exists).
    int Position();
    void SetPosition(int value);
    int Step = 10;
    void StepIt();
    void StepBy(int delta);
    TProgressBarOrientation Orientation() const noexcept { return FOrientation; }
    void SetOrientation(TProgressBarOrientation value);
    // Pixels between the frame and the bar.
    int BorderWidth = 0;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;

private:
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    TProgressBarOrientation FOrientation = TProgressBarOrientation::pbHorizontal;
};
