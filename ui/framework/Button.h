// TButton: the system's push button: a click runs its action or OnClick and hands its modal result
// to its form; Default answers Enter and Cancel answers Escape, switchable while the form shows.
#pragma once

#include "ActnList.h"
#include "Form.h"

class TButton : public TWinControl, public TActionClient {
public:
    explicit TButton(TComponent* owner);
    ~TButton() override;

    bool Default() const noexcept { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const noexcept { return FCancel; }
    void SetCancel(bool value) noexcept { FCancel = value; }
    TModalResult ModalResult = mrNone;

    std::function<void(TButton& sender)> OnClick;
    // Sets the form's modal result, then runs the action or OnClick.
    virtual void Click();

    void ActionChanged() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void CNCommand(WORD code) override;

private:
    bool FDefault = false;
    bool FCancel = false;
};
