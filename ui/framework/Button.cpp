// TButton: a subclassed BUTTON window.
#include "Button.h"

TButton::TButton(TComponent* owner) : TWinControl(owner)
{
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
}

TButton::~TButton()
{
    SetAction(nullptr);
    DestroyHandle();
}

void TButton::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = u"BUTTON";
    params.SystemClass = true;
    params.Style |= (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::HandleCreated()
{
    if (TForm* form = GetParentForm(this, false))
        ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(form->Font().Handle()), FALSE);
    TWinControl::HandleCreated();
}

void TButton::SetDefault(bool value)
{
    FDefault = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::SetAction(TAction* action)
{
    if (action == FAction)
        return;
    if (FAction)
        FAction->UnregisterClient(this);
    FAction = action;
    if (FAction) {
        FAction->RegisterClient(this);
        ActionChanged();
    }
}

void TButton::ActionChanged()
{
    if (!FAction)
        return;
    SetCaption(FAction->Caption());
    Hint = FAction->Hint();
    SetEnabled(FAction->Enabled());
    SetVisible(FAction->Visible());
}

void TButton::Click()
{
    if (ModalResult != mrNone)
        if (TForm* form = GetParentForm(this, false))
            form->SetModalResult(ModalResult);
    if (FAction) {
        FAction->ActionComponent = this;
        FAction->Execute();
    } else if (OnClick) {
        OnClick(*this);
    }
}

void TButton::CNCommand(WORD code)
{
    if (code == BN_CLICKED)
        Click();
}
