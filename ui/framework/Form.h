// TForm: a top-level window that hosts controls; hidden until shown.
#pragma once

#include "WinControl.h"

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    void Show();
    void Hide() { SetVisible(false); }
    // The form's logical pixels per inch; controls scale their fonts by it.
    int PixelsPerInch() const noexcept { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) noexcept { FPixelsPerInch = ppi; }

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    int FPixelsPerInch;
};
