// TButton: the system's push button: a click runs its action or OnClick and hands its modal result
// to its form; Default answers Enter and Cancel answers Escape, switchable while the form shows. As a
// split button its arrow part drops down a menu.
#pragma once

#include "ActnList.h"
#include "StdControl.h"

class TPopupMenu;

enum class TButtonStyle : uint8_t { bsPushButton, bsSplitButton };

class TButton : public TStdControl, public TActionClient {
public:
    explicit TButton(TComponent* owner);
    ~TButton() override;

    bool Default() const noexcept { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const noexcept { return FCancel; }
    void SetCancel(bool value) noexcept { FCancel = value; }
    TModalResult ModalResult = mrNone;
    TButtonStyle Style() const noexcept { return FStyle; }
    void SetStyle(TButtonStyle style);
    // The menu a split button's arrow drops down below the button.
    TPopupMenu* DropDownMenu = nullptr; // not owned

    std::function<void(TButton& sender)> OnClick;
    // The arrow part of a split button was pressed (before DropDownMenu shows).
    std::function<void(TButton& sender)> OnDropDownClick;
    // Sets the form's modal result, then runs the action or OnClick.
    virtual void Click();

    void ActionChanged() override;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CNCommand(WORD code) override;
    bool DialogChar(char16_t key) override;
    virtual void DropDownClick();

private:
    DWORD ButtonStyle() const noexcept;

    bool FDefault = false;
    bool FCancel = false;
    TButtonStyle FStyle = TButtonStyle::bsPushButton;
};
