// THintWindow: a small top-most window that shows a hint text near the mouse without taking the
// activation; its colours can be set for a dark look.
#pragma once

#include "CustomControl.h"

class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* owner);
    ~THintWindow() override;

    // The size the text needs, lines wrapped at maxWidth pixels, frame and margins included;
    // placed at (0, 0).
    virtual TRect CalcHintRect(int maxWidth, const String& hint);
    // Shows the hint in rect (screen pixels) without activating it.
    virtual void ActivateHint(const TRect& rect, const String& hint);
    // Hides the hint and lets its window go.
    void ReleaseHandle();
    bool Showing() const;

    // clDefault: the system's tool-tip colours and window frame.
    TColor TextColor = clDefault;
    TColor FrameColor = clDefault;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};
