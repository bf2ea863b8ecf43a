// TSpinEditEx: a number edit with a dark up-down button: arrow keys and the button step the value
// by Increment, the shown number is clamped to [MinValue, MaxValue] when the control is left, and
// typing can be switched off while the button still works.
#pragma once

#include "DarkThemeClient.h"
#include "framework/Edit.h"

namespace DarkModeClasses {
class TUpDown;
}

class TSpinEditEx : public TCustomEdit, public TDarkThemeClient {
public:
    explicit TSpinEditEx(TComponent* owner);
    ~TSpinEditEx() override;

    int MinValue = 0;
    // Equal to MinValue: no clamping at all.
    int MaxValue = 0;
    int Increment = 1;
    // Typing, cutting and pasting allowed.
    bool EditorEnabled = true;

    int GetValue() const;
    int CheckValue(int value) const noexcept;
    void SetValue(int value);
    int Value() const { return GetValue(); }
    int GetMinHeight();
    DarkModeClasses::TUpDown* UpDown() const noexcept { return FUpDown; }

    void SetEnabled(bool enabled) override;
    void WndProc(TMessage& message) override;

    TDarkThemeKind DarkThemeKind() const override { return TDarkThemeKind::SpinEdit; }
    // The dark form's colour, with a readable text colour on it.
    void SetThemeColor(TColor color) override;

protected:
    virtual bool IsValidChar(char16_t key);
    virtual void UpDownClick(bool up);
    virtual void UpDownMouseUp();
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void SetEditRect();
    void PlaceUpDown();

    DarkModeClasses::TUpDown* FUpDown = nullptr; // owned through the component tree; cleared when destroyed
};
