// The dark check box and radio button: same-named replacements of the class library's that, while
// dark mode is active, paint themselves: the light themed glyph turned into its grey negative, the
// caption in the form's text colour ($636363 when disabled), their own hot and pressed states, and
// no flicker from the system's repainting while it handles clicks, the space key and check changes.
#pragma once

#include "LeaveTimer.h"
#include "framework/CheckBox.h"

namespace DarkModeClasses {

// One design for both classes; Radio selects the glyph part and its states.
template <class Base, bool Radio> class TDarkButtonControl : public Base {
public:
    explicit TDarkButtonControl(TComponent* owner);
    ~TDarkButtonControl() override;

    bool MouseInside() const noexcept { return FMouseInside; }
    bool Pressed() const noexcept { return FPressed; }
    // The glyph's theme state (parts BP_CHECKBOX / BP_RADIOBUTTON) for a BM_GETCHECK answer.
    int GetThemeState(int check) const;
    // The glyph stands right of the caption (the BS_LEFTTEXT style).
    bool IsGlyphOnRight() const;

    void WndProc(TMessage& message) override;

protected:
    void PaintTo(HDC dc);
    void PaintParentBackground(HDC dc);

private:
    void SetRedraw(bool flag);
    void RepaintNow();
    void Paint(TMessage& message);
    void Release(TMessage& message, bool mouse);
    void StartLeaveTimer();
    void StopLeaveTimer();
    void LeaveTimerTimer();

    TLeaveTimer FLeaveTimer;
    bool FMouseInside = false;
    bool FPressed = false;
};

class TCheckBox : public TDarkButtonControl<::TCheckBox, false> {
public:
    using TDarkButtonControl::TDarkButtonControl;
};

class TRadioButton : public TDarkButtonControl<::TRadioButton, true> {
public:
    using TDarkButtonControl::TDarkButtonControl;
};

} // namespace DarkModeClasses

// Inner moved to Outer's top left, then down by half the height Outer has to spare (integer).
RECT CenterRectVertically(const RECT& inner, const RECT& outer) noexcept;
