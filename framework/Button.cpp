// TButton: a subclassed BUTTON window.
#include "Button.h"

#include "Menus.h"

#include <commctrl.h>

// Wraps the system BUTTON window as a push or split button. A mouse click arrives through
// CNCommand and an accelerator through DialogChar, and both end in Click; the arrow's notification
// is caught in WndProc and goes to DropDownClick. Default and the style live in fields, from which
// ButtonStyle works out the window style, both at creation and for later changes.
TButton::TButton(TComponent* owner) : TStdControl(owner)
{
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
}

TButton::~TButton()
{
    SetAction(nullptr);
    // Destroyed here because the window still gets messages while it goes, and after this
    // destructor virtual calls no longer reach this class.
    DestroyHandle();
}

DWORD TButton::ButtonStyle() const noexcept
{
    if (FStyle == TButtonStyle::bsSplitButton)
        return FDefault ? BS_DEFSPLITBUTTON : BS_SPLITBUTTON;
    return FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.WinClassName = u"BUTTON";
    params.SystemClass = true;
    params.Style |= ButtonStyle();
}

void TButton::SetDefault(bool value)
{
    FDefault = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), BM_SETSTYLE, ButtonStyle(), TRUE);
}

void TButton::SetStyle(TButtonStyle style)
{
    FStyle = style;
    if (HandleAllocated())
        ::SendMessageW(Handle(), BM_SETSTYLE, ButtonStyle(), TRUE);
}

void TButton::ActionChanged()
{
    TAction* action = Action();
    // A button whose action is taken away keeps the last caption, hint and states copied from it.
    if (!action)
        return;
    SetCaption(action->Caption());
    Hint = action->Hint();
    SetEnabled(action->Enabled());
    SetVisible(action->Visible());
}

void TButton::Click()
{
    // The form gets its result before the handler runs, so the handler can still replace it.
    if (ModalResult != mrNone)
        if (TForm* form = GetParentForm(this, false))
            form->SetModalResult(ModalResult);
    // An action takes the place of OnClick, which does not run while one is set.
    if (TAction* action = Action()) {
        action->ActionComponent = this;
        action->Execute();
    } else if (OnClick) {
        OnClick(*this);
    }
}

void TButton::DropDownClick()
{
    if (OnDropDownClick)
        OnDropDownClick(*this);
    if (DropDownMenu && HandleAllocated()) {
        RECT r{};
        ::GetWindowRect(Handle(), &r);
        DropDownMenu->SetPopupComponent(this);
        // Screen coordinates: a button 25 high with its top left at (100, 200) opens the menu at
        // (100, 225).
        DropDownMenu->Popup(r.left, r.bottom);
    }
}

void TButton::CNCommand(WORD code)
{
    if (code == BN_CLICKED)
        Click();
}

bool TButton::DialogChar(char16_t key)
{
    if (!IsAccel(key, FCaption))
        return false;
    SetFocus();
    Click();
    return true;
}

void TButton::WndProc(TMessage& message)
{
    if (message.Msg == CN_NOTIFY) {
        if (reinterpret_cast<const NMHDR*>(message.LParam)->code == BCN_DROPDOWN) {
            DropDownClick();
            message.Result = 0;
            return;
        }
    }
    TStdControl::WndProc(message);
}
