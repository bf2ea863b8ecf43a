// TSpinEditEx: the number edit with its up-down button.
#include "SpinEditEx.h"

#include "BarRules.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "DarkPalette.h"
#include "UpDown.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "framework/GdiHandle.h"

TSpinEditEx::TSpinEditEx(TComponent* owner) : TCustomEdit(owner)
{
    FUpDown = Make<DarkModeClasses::TUpDown>();
    FUpDown->SetBounds(0, 0, 15, 18);
    // The button's position is not the edit's value, which lives in the text. The range reaches to
    // both sides of 0, where UpDownMouseUp puts the position back, so there is room for clicks
    // either way.
    FUpDown->SetMin(-32768);
    FUpDown->SetMax(32767);
    FUpDown->OnClick = [this](::TUpDown&, TUDBtnType button) { UpDownClick(button == TUDBtnType::btNext); };
    FUpDown->OnMouseUp = [this](TWinControl&, TMouseButton, TShiftState, int, int) { UpDownMouseUp(); };
    FUpDown->SetParent(this);
    SetNumbersOnly(true);
    SetText(u"0");
    SetBounds(0, 0, 121, 24);
}

TSpinEditEx::~TSpinEditEx()
{
    // The button goes with the edit; forget it first so that late messages do not reach it.
    FUpDown = nullptr;
}

int TSpinEditEx::GetValue() const { return SpinTextValue(Text(), MinValue); }

int TSpinEditEx::CheckValue(int value) const noexcept { return SpinCheckValue(value, MinValue, MaxValue); }

void TSpinEditEx::SetValue(int value) { SetText(IntToStr(CheckValue(value))); }

// Measures the system font and the edit's own font on the screen DC and leaves the rule to
// SpinMinHeight. The font that was selected first is put back before the DC is released.
int TSpinEditEx::GetMinHeight()
{
    const ScopedWindowDC screen(nullptr);
    const HDC dc = screen.Get();
    TEXTMETRICW system{}, font{};
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
    ::GetTextMetricsW(dc, &system);
    ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    ::GetTextMetricsW(dc, &font);
    ::SelectObject(dc, old);
    return SpinMinHeight(system.tmHeight, font.tmHeight, ::GetSystemMetrics(SM_CYBORDER));
}

bool TSpinEditEx::IsValidChar(char16_t key) { return SpinIsValidChar(key, FormatSettings.DecimalSeparator, EditorEnabled); }

void TSpinEditEx::UpDownClick(bool up)
{
    // Covers the buttons and the arrow keys alike, since both come through here. With a value of 5
    // and an Increment of 2, up asks for 7 and down for 3; SetValue passes either through
    // CheckValue.
    if (ReadOnly())
        return;
    SetValue(up ? GetValue() + Increment : GetValue() - Increment);
}

void TSpinEditEx::UpDownMouseUp()
{
    // The pointer is null once the destructor has begun.
    if (FUpDown)
        FUpDown->SetPosition(0);
}

void TSpinEditEx::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    // The multi-line style makes the formatting rectangle settable.
    params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
}

void TSpinEditEx::HandleCreated()
{
    TCustomEdit::HandleCreated();
    // Runs for every new window, because the formatting rectangle set by SetEditRect is lost with
    // the old one.
    PlaceUpDown();
    SetEditRect();
}

void TSpinEditEx::SetEditRect()
{
    if (!HandleAllocated() || !FUpDown)
        return;
    RECT r{};
    ::SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Replaces the rectangle just read, so that text ends one pixel short of the button's width: a
    // client width of 117 and a button of 15 give a right edge of 101.
    r = {0, 0, ClientWidth() - FUpDown->Width() - 1, ClientHeight() + 1};
    ::SendMessageW(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TSpinEditEx::PlaceUpDown()
{
    // At the initial 121 by 24 with a button 15 wide, this gives a left edge of 103 and a height
    // of 22.
    if (FUpDown)
        FUpDown->SetBounds(Width() - FUpDown->Width() - 3, -1, FUpDown->Width(), Height() - 2);
}

void TSpinEditEx::KeyDown(WORD& key, TShiftState shift)
{
    if (key == VK_UP)
        UpDownClick(true);
    else if (key == VK_DOWN)
        UpDownClick(false);
    TCustomEdit::KeyDown(key, shift);
}

void TSpinEditEx::KeyPress(char16_t& key)
{
    if (!IsValidChar(key)) {
        // A zero key drops the character before it reaches the edit.
        key = 0;
        return;
    }
    TCustomEdit::KeyPress(key);
}

void TSpinEditEx::DoEnter()
{
    // A negative key state means the button is down. Entering by mouse skips the selection, so the
    // click can place the caret.
    if (AutoSelect && !(::GetKeyState(VK_LBUTTON) < 0))
        SelectAll();
    TCustomEdit::DoEnter();
}

void TSpinEditEx::DoExit()
{
    TCustomEdit::DoExit();
    const int value = GetValue();
    // Text whose value already passes the check stays as typed; only a value that CheckValue
    // changes is written back.
    if (CheckValue(value) != value)
        SetValue(value);
}

void TSpinEditEx::SetThemeColor(TColor color)
{
    SetColor(color);
    // The class library's edits take no text colour from their form: set one that reads on the ground.
    // (The copy of the form's font may have that colour already, so the font is made the edit's own.)
    Font().SetColor(TextColorOn(color));
    SetParentFont(false);
}

void TSpinEditEx::SetEnabled(bool enabled)
{
    TCustomEdit::SetEnabled(enabled);
    const bool dark = DarkModeActive();
    SetColor(enabled ? (dark ? DarkPalette::SpinEditBackground : clWindow)
                     : (dark ? DarkPalette::DisabledEditBackground : clBtnFace));
}

void TSpinEditEx::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_SIZE:
        TCustomEdit::WndProc(message);
        // The larger size brings a WM_SIZE of its own, which places the button and the rectangle.
        // By then the height is no longer below the minimum, so this does not repeat.
        if (const int minHeight = GetMinHeight(); Height() < minHeight) {
            SetBounds(Left(), Top(), Width(), minHeight);
            return;
        }
        PlaceUpDown();
        SetEditRect();
        return;
    case WM_CUT:
    case WM_PASTE:
        // Cut and paste change the text without passing the character filter in KeyPress, so they
        // need their own test.
        if (EditorEnabled && !ReadOnly())
            TCustomEdit::WndProc(message);
        else
            message.Result = 0;
        return;
    case WM_GETDLGCODE:
        TCustomEdit::WndProc(message);
        // A multi-line edit asks for all keys. Clearing that flag lets the dialog keep Tab, Enter
        // and Escape.
        message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
        return;
    case WM_THEMECHANGED:
        TCustomEdit::WndProc(message);
        SetEditRect();
        return;
    default: break;
    }
    TCustomEdit::WndProc(message);
}
