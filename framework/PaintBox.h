// TPaintBox: a plain surface that its owner draws in OnPaint on the control's canvas.
#pragma once

#include "CustomControl.h"

#include <functional>

class TPaintBox : public TCustomControl {
public:
    explicit TPaintBox(TComponent* owner);
    ~TPaintBox() override;

    // Draws the whole box on Canvas(); the background is not erased for it.
    std::function<void(TPaintBox& sender)> OnPaint;
    std::function<void(TPaintBox& sender)> OnClick;
    std::function<void(TPaintBox& sender)> OnDblClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};
