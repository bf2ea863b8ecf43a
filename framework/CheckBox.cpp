// TCheckBox and TRadioButton: subclassed BUTTON windows whose check the object keeps.
#include "CheckBox.h"

// Check boxes and radio buttons share this BUTTON window, but the object, not the window, holds
// the check. A click or accelerator calls UserClick, which picks the next state and passes it to
// SetState or SetChecked; these store it, send it to the window and fire OnClick through Click.
// HandleCreated sends the stored state to each new window, so it survives a recreation.
TButtonControl::TButtonControl(TComponent* owner) : TStdControl(owner)
{
    FWidth = 97;
    FHeight = 17;
    FTabStop = true;
}

TButtonControl::~TButtonControl() { DestroyHandle(); }

void TButtonControl::CreateParams(TCreateParams& params)
{
    TStdControl::CreateParams(params);
    params.WinClassName = u"BUTTON";
    params.SystemClass = true;
    if (FAlignment == TLeftRight::taLeftJustify)
        params.Style |= BS_LEFTTEXT;
    if (FWordWrap)
        params.Style |= BS_MULTILINE;
}

void TButtonControl::SetAlignment(TLeftRight value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    // The alignment reaches the window only through the style bits in CreateParams, so a new
    // window is made.
    RecreateWnd();
}

void TButtonControl::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    RecreateWnd();
}

void TButtonControl::Click()
{
    if (OnClick)
        OnClick(*this);
}

void TButtonControl::CNCommand(WORD code)
{
    if (code == BN_CLICKED)
        UserClick();
}

bool TButtonControl::DialogChar(char16_t key)
{
    if (!IsAccel(key, FCaption))
        return false;
    SetFocus();
    UserClick();
    return true;
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {}

void TCheckBox::CreateParams(TCreateParams& params)
{
    TButtonControl::CreateParams(params);
    // Not the automatic style: the object decides the next state and the window only shows it.
    params.Style |= BS_3STATE;
}

// The cast works because the enum's values 0, 1 and 2 are those of BST_UNCHECKED, BST_CHECKED and
// BST_INDETERMINATE.
void TCheckBox::HandleCreated()
{
    TButtonControl::HandleCreated();
    ::SendMessageW(Handle(), BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

void TCheckBox::SetState(TCheckBoxState state)
{
    if (state == FState)
        return;
    // Stored before Click, so a handler that reads State sees the new one, and setting that same
    // state again from the handler returns at once.
    FState = state;
    if (HandleAllocated())
        ::SendMessageW(Handle(), BM_SETCHECK, static_cast<WPARAM>(state), 0);
    Click();
}

void TCheckBox::UserClick()
{
    switch (FState) {
    case TCheckBoxState::cbUnchecked:
        SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
        break;
    case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
    case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
    }
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {}

void TRadioButton::CreateParams(TCreateParams& params)
{
    TButtonControl::CreateParams(params);
    params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::HandleCreated()
{
    TButtonControl::HandleCreated();
    ::SendMessageW(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool value)
{
    // This also ends the work for the siblings already unchecked, so they get no message.
    if (value == FChecked)
        return;
    FChecked = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
    // Unchecking stops here, with no OnClick and no walk over the siblings; this keeps the calls
    // made by the loop below from recursing further.
    if (!value)
        return;
    // Only direct children of the same parent form a group. With A checked, checking B stores B
    // first, then unchecks A, and only B fires OnClick.
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
                other->SetChecked(false);
    // Comes last, so the handler finds the other buttons already unchecked.
    Click();
}

// Clicking a button that is already checked changes nothing and fires no OnClick.
void TRadioButton::UserClick() { SetChecked(true); }
