// TCheckBox and TRadioButton: the system's check box and radio button. Checked set by code fires
// OnClick as a click does; whoever wants a silent change detaches OnClick for the call.
#pragma once

#include "StdControl.h"

enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
// Where the caption stands beside the glyph: taRightJustify puts it to the right (the usual look).
enum class TLeftRight : uint8_t { taLeftJustify, taRightJustify };

// What check boxes and radio buttons share: the BUTTON window, the caption's side and wrapping,
// OnClick and the accelerator.
class TButtonControl : public TStdControl {
public:
    explicit TButtonControl(TComponent* owner);
    ~TButtonControl() override;

    TLeftRight Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TLeftRight value);
    bool WordWrap() const noexcept { return FWordWrap; }
    void SetWordWrap(bool value);

    std::function<void(TButtonControl& sender)> OnClick;

protected:
    void CreateParams(TCreateParams& params) override;
    bool DialogChar(char16_t key) override;
    virtual void Click();
    // What a click by the user does (toggle, check).
    virtual void UserClick() = 0;
    void CNCommand(WORD code) override;

private:
    TLeftRight FAlignment = TLeftRight::taRightJustify;
    bool FWordWrap = false;
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* owner);

    TCheckBoxState State() const noexcept { return FState; }
    // Fires OnClick when the state changes.
    void SetState(TCheckBoxState state);
    bool Checked() const noexcept { return FState == TCheckBoxState::cbChecked; }
    void SetChecked(bool value) { SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
    // A click may lead to the grayed (mixed) state: unchecked, grayed, checked, unchecked.
    bool AllowGrayed = false;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void UserClick() override;

private:
    TCheckBoxState FState = TCheckBoxState::cbUnchecked;
};

// Checking one radio button unchecks the others of its parent.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* owner);

    bool Checked() const noexcept { return FChecked; }
    // Fires OnClick when the button becomes checked.
    void SetChecked(bool value);

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void UserClick() override;

private:
    bool FChecked = false;
};
