// TCustomControl: a window that paints itself through Paint on its canvas.
#pragma once

#include "Canvas.h"
#include "WinControl.h"

#include <memory>

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;

    // Valid for drawing only inside Paint.
    TCanvas& Canvas() noexcept { return *FCanvas; }
    // Paint draws into a bitmap that goes to the screen in one copy, and the background is not
    // erased first: no flicker while the control repaints often.
    bool DoubleBuffered = false;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    virtual void Paint() {}
    // BeginPaint, Paint, EndPaint; WM_PAINT with a DC in wParam paints into that DC instead.
    void PaintHandler(TMessage& message);

private:
    std::unique_ptr<TCanvas> FCanvas;
};
