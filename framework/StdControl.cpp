// TStdControl: events of the standard controls from their window messages.
#include "StdControl.h"
#include "OwnTextColor.h"

#include "Canvas.h"
#include "Graphics.h"
#include "KeyState.h"
#include "Menus.h"
#include "base/TextServices.h"

#include <windowsx.h>

// Turns the window messages of a wrapped system control into overridable event methods, whose
// versions here call the matching handler if one is set. WndProc is the entry: key messages pass
// through KeyMessage before the window sees them, while focus and mouse messages go to TWinControl
// first and raise their event afterwards. The font side rests on FFont, made on first use, and
// FParentFont; ShownFont chooses between the control's font and the form's, and ApplyFont sends
// the result to the window. The accelerator functions read the "&" marks of captions.
char16_t AcceleratorOf(const String& caption) noexcept
{
    // Stopping one short of the end lets caption[i + 1] be read without a check; a trailing "&"
    // marks nothing, and an empty caption skips the loop.
    for (size_t i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return CharToLower(caption[i + 1]);
            // Skips the second half of "&&". In "A&&B&c" the pair at 1 and 2 is passed over, and
            // the "&" at 4 yields 'c'.
            ++i;
        }
    return 0;
}

bool IsAccel(char16_t key, const String& caption) noexcept
{
    const char16_t accel = AcceleratorOf(caption);
    // Without this test a key of 0 would equal the 0 that stands for no accelerator.
    if (accel == 0 || key == 0)
        return false;
    return CharToLower(key) == accel;
}

TStdControl::TStdControl(TComponent* owner) : TWinControl(owner) {}

TStdControl::~TStdControl() = default;

// Creates the font on first call as a copy of the form's. OnChange is attached only after the
// copy, so copying does not end FParentFont; later changes do, and also refresh an existing
// window.
TFont& TStdControl::Font()
{
    if (!FFont) {
        FFont = std::make_unique<TFont>();
        if (TForm* form = GetParentForm(this, false))
            FFont->Assign(form->Font());
        FFont->OnChange = [this] {
            FParentFont = false;
            if (HandleAllocated()) {
                ApplyFont();
                Invalidate();
            }
        };
    }
    return *FFont;
}

void TStdControl::SetParentFont(bool value)
{
    FParentFont = value;
    if (value && FFont) {
        if (TForm* form = GetParentForm(this, false)) {
            // The handler is taken off during the copy, since it would set FParentFont back to
            // false.
            auto onChange = std::move(FFont->OnChange);
            FFont->Assign(form->Font());
            FFont->OnChange = std::move(onChange);
        }
    }
    if (HandleAllocated()) {
        ApplyFont();
        Invalidate();
    }
}

TFont* TStdControl::ShownFont()
{
    // FParentFont can be false while no own font exists yet; the form's font is shown then too.
    // Without a form the result is null, which callers must test.
    if (!FParentFont && FFont)
        return FFont.get();
    TForm* form = GetParentForm(this, false);
    return form ? &form->Font() : nullptr;
}

void TStdControl::ChangeScale(int m, int d)
{
    // A font taken from the form is left alone here. MulDiv rounds to nearest: a height of -11
    // with m 120 and d 96 becomes -14.
    if (!FParentFont && FFont && d != 0 && m != d)
        FFont->SetHeight(::MulDiv(FFont->Height(), m, d));
    TWinControl::ChangeScale(m, d);
}

LRESULT TStdControl::CNCtlColor(HDC dc)
{
    const LRESULT brush = TWinControl::CNCtlColor(dc);
    // A control that paints its own background gives its text the colour of the font it shows
    // (its own or its form's): the system's text colour is meant for the system's background.
    if (brush)
        if (const TFont* font = ShownFont(); font && font->Color() != clDefault)
            ::SetTextColor(dc, ColorToRGB(font->Color()));
    return brush;
}

// Writes color only when it returns true, so the caller's value survives for other controls, for
// those showing the form's font and for clDefault.
bool OwnTextColor(const TWinControl* control, TColor& color)
{
    auto* std = dynamic_cast<const TStdControl*>(control);
    if (!std || std->ParentFont())
        return false;
    // Font() may have to create the font, so it is not const and the cast is needed.
    const TColor own = const_cast<TStdControl*>(std)->Font().Color();
    if (own == clDefault)
        return false;
    color = own;
    return true;
}

// Right click or the menu key (x and y -1): the control's menu at the mouse, or at the control's
// top left for the key. True when a menu was shown.
bool TStdControl::ContextMenu(int x, int y)
{
    if (!PopupMenu || !PopupMenu->AutoPopup)
        return false;
    if (x == -1 && y == -1) {
        POINT pt{0, 0};
        ::ClientToScreen(Handle(), &pt);
        x = pt.x;
        y = pt.y;
    }
    PopupMenu->Popup(Handle(), x, y);
    return true;
}

void TStdControl::HandleCreated()
{
    ApplyFont();
    TWinControl::HandleCreated();
}

// WM_SETFONT hands over a handle the window uses but does not own, so the TFont behind it must
// outlive that use. The TRUE asks for an immediate redraw.
void TStdControl::ApplyFont()
{
    if (TFont* font = ShownFont())
        ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font->Handle()), TRUE);
}

void TStdControl::PrepareCanvas(TCanvas& canvas)
{
    if (TFont* font = ShownFont())
        canvas.Font().Assign(*font);
}

// Handlers get the key by reference, and what they leave is written back to WParam, so a replaced
// key is what the window then processes.
bool TStdControl::KeyMessage(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        auto key = static_cast<WORD>(message.WParam);
        if (message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN)
            KeyDown(key, KeyboardShiftState());
        else
            KeyUp(key, KeyboardShiftState());
        message.WParam = key;
        return key == 0;
    }
    case WM_CHAR: {
        auto key = static_cast<char16_t>(message.WParam);
        KeyPress(key);
        message.WParam = key;
        return key == 0;
    }
    default: return false;
    }
}

// An override that does not call this version silences OnKeyDown; the same holds for the other
// event methods below.
void TStdControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(*this, key, shift);
}

void TStdControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(*this, key, shift);
}

void TStdControl::KeyPress(char16_t& key)
{
    if (OnKeyPress)
        OnKeyPress(*this, key);
}

void TStdControl::DoEnter()
{
    if (OnEnter)
        OnEnter(*this);
}

void TStdControl::DoExit()
{
    if (OnExit)
        OnExit(*this);
}

void TStdControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(*this);
}

void TStdControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(*this, button, shift, x, y);
}

void TStdControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(*this, button, shift, x, y);
}

void TStdControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(*this, shift, x, y);
}

namespace {

TShiftState MouseShift(WPARAM keys) noexcept
{
    TShiftState shift = 0;
    if (keys & MK_SHIFT)
        shift |= Shift::ssShift;
    if (keys & MK_CONTROL)
        shift |= Shift::ssCtrl;
    // The mouse message's key flags have no bit for Alt, so its state is asked for separately.
    if (KeyIsDown(VK_MENU))
        shift |= Shift::ssAlt;
    return shift;
}

} // namespace

void TStdControl::WndProc(TMessage& message)
{
    // Signed extraction matters: with the mouse captured, coordinates left of or above the client
    // area are negative. They mean something only in the mouse cases below.
    const int x = GET_X_LPARAM(message.LParam);
    const int y = GET_Y_LPARAM(message.LParam);
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        if (KeyMessage(message))
            return;
        break;
    case WM_SETFOCUS:
        TWinControl::WndProc(message);
        DoEnter();
        return;
    case WM_KILLFOCUS:
        TWinControl::WndProc(message);
        DoExit();
        return;
    // The second press of a double click comes as this message instead of WM_LBUTTONDOWN, so it
    // raises DblClick and no MouseDown.
    case WM_LBUTTONDBLCLK:
        TWinControl::WndProc(message);
        DblClick();
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const TMouseButton button = message.Msg == WM_LBUTTONDOWN   ? TMouseButton::mbLeft
                                    : message.Msg == WM_RBUTTONDOWN ? TMouseButton::mbRight
                                                                    : TMouseButton::mbMiddle;
        TWinControl::WndProc(message);
        MouseDown(button, MouseShift(message.WParam), x, y);
        return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const TMouseButton button = message.Msg == WM_LBUTTONUP   ? TMouseButton::mbLeft
                                    : message.Msg == WM_RBUTTONUP ? TMouseButton::mbRight
                                                                  : TMouseButton::mbMiddle;
        TWinControl::WndProc(message);
        MouseUp(button, MouseShift(message.WParam), x, y);
        return;
    }
    case WM_MOUSEMOVE:
        TWinControl::WndProc(message);
        MouseMove(MouseShift(message.WParam), x, y);
        return;
    case WM_CONTEXTMENU:
        // WParam names the window clicked. DefWindowProc passes this message up from child
        // windows, so a child's click is not answered with this control's menu.
        if (reinterpret_cast<HWND>(message.WParam) == Handle() &&
            ContextMenu(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam))) {
            message.Result = 0;
            return;
        }
        break;
    case CM_DIALOGCHAR:
        // A hidden or disabled control never has DialogChar called, leaving the character free for
        // another control.
        message.Result = Visible() && Enabled() && DialogChar(static_cast<char16_t>(message.WParam)) ? 1 : 0;
        return;
    default: break;
    }
    TWinControl::WndProc(message);
}
