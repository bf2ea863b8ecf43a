// TButton: a subclassed BUTTON window.
#include "Button.h"

// Wraps the system BUTTON class as a control. CreateParams picks the class and style, CNCommand
// turns the reflected BN_CLICKED into Click, and Click runs the action or OnClick.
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
    // Without a window the field is enough, since CreateParams reads FDefault when the window is
    // made.
    if (HandleAllocated())
        ::SendMessageW(Handle(), BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::ActionChanged()
{
    TAction* action = Action();
    if (!action)
        return;
    SetCaption(action->Caption());
    Hint = action->Hint();
    SetEnabled(action->Enabled());
    SetVisible(action->Visible());
}

void TButton::Click()
{
    // The form gets its result first, so the action or OnClick that follows can still change it.
    // With an action set, OnClick does not run.
    if (ModalResult != mrNone)
        if (TForm* form = GetParentForm(this, false))
            form->SetModalResult(ModalResult);
    if (TAction* action = Action()) {
        action->ActionComponent = this;
        action->Execute();
    } else if (OnClick) {
        OnClick(*this);
    }
}

void TButton::CNCommand(WORD code)
{
    if (code == BN_CLICKED)
        Click();
}
