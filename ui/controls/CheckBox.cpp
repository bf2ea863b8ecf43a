// The dark check box and radio button: the buffered dark paint, hot and pressed tracking, quiet clicks.
#include "CheckBox.h"

#include "DarkMode.h"
#include "DarkPalette.h"
#include "GlyphPixels.h"
#include "SimpleControls.h"
#include "SystemApi.h"
#include "ThemeStyle.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"

#include <uxtheme.h>
#include <vssym32.h>

// Paints check boxes and radio buttons itself while dark mode is active and leaves every message
// to the base class otherwise. WndProc keeps two flags, pointer inside and button pressed, which
// GetThemeState turns into a theme state when PaintTo draws. Where the system button would draw
// its own look while handling a message, the base call runs between SetRedraw(false) and
// SetRedraw(true), and RepaintNow then asks for a fresh paint. The check itself stays in the
// window and is read at each paint. A timer ends the hot look once the pointer has gone.
RECT CenterRectVertically(const RECT& inner, const RECT& outer) noexcept
{
    const int width = inner.right - inner.left, height = inner.bottom - inner.top;
    const int top = outer.top + ((outer.bottom - outer.top) - height) / 2;
    return {outer.left, top, outer.left + width, top + height};
}

namespace DarkModeClasses {

namespace {

constexpr int DefaultGlyph = 13;

} // namespace

template <class Base, bool Radio>
TDarkButtonControl<Base, Radio>::TDarkButtonControl(TComponent* owner) : Base(owner)
{
}

template <class Base, bool Radio> TDarkButtonControl<Base, Radio>::~TDarkButtonControl()
{
    // The timer is stopped while its window still exists, and the window is destroyed here, before
    // the members that WndProc uses are gone.
    StopLeaveTimer();
    this->DestroyHandle();
}

// Adds an offset to the first state of the check's group: a checked, hot box is 5 + 1 = 6, a
// disabled mixed one 9 + 3 = 12. Disabled wins over the mouse flags, and a pressed button whose
// pointer has left shows the normal state.
template <class Base, bool Radio> int TDarkButtonControl<Base, Radio>::GetThemeState(int check) const
{
    // Each part numbers its states in fours (radio: twos of normal, hot, pressed, disabled).
    const int offset = !this->Enabled() ? 3 : (FPressed && FMouseInside) ? 2 : FMouseInside ? 1 : 0;
    if constexpr (Radio)
        return (check == BST_CHECKED ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL) + offset;
    const int first = check == BST_CHECKED ? CBS_CHECKEDNORMAL : check == BST_INDETERMINATE ? CBS_MIXEDNORMAL
                                                                                             : CBS_UNCHECKEDNORMAL;
    return first + offset;
}

template <class Base, bool Radio> bool TDarkButtonControl<Base, Radio>::IsGlyphOnRight() const
{
    // The cast only serves to reach the handle from a const method. A live window's style decides;
    // before there is a window, text on the left means the glyph is on the right.
    auto* self = const_cast<TDarkButtonControl*>(this);
    if (self->HandleAllocated())
        return (::GetWindowLongPtrW(self->Handle(), GWL_STYLE) & BS_LEFTTEXT) != 0;
    return this->Alignment() == TLeftRight::taLeftJustify;
}

// Skips a hidden control because WM_SETREDRAW with TRUE makes a window visible: without the test,
// a control hidden by its own OnClick would come back when Release turns drawing on again.
template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::SetRedraw(bool flag)
{
    if (this->Visible() && this->HandleAllocated())
        ::SendMessageW(this->Handle(), WM_SETREDRAW, flag, 0);
}

// Only marks the window for a later WM_PAINT. No erase is asked for, since Paint covers the whole
// control from its buffer.
template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::RepaintNow()
{
    if (this->HandleAllocated())
        ::InvalidateRect(this->Handle(), nullptr, FALSE);
}

template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::StartLeaveTimer()
{
    FLeaveTimer.Start(this->HandleAllocated() ? this->Handle() : nullptr);
}

template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::StopLeaveTimer()
{
    FLeaveTimer.Stop(this->HandleAllocated() ? this->Handle() : nullptr);
}

// Runs on each tick until the pointer is gone; FMouseInside stays true until then, so further
// mouse moves do not start the timer again.
template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::LeaveTimerTimer()
{
    if (TLeaveTimer::PointerGone(this->Handle())) {
        StopLeaveTimer();
        FMouseInside = false;
        RepaintNow();
    }
}

// A release (mouse or space key): the system toggles the check and the click runs OnClick, which may
// move or hide the control (freeing it there is as unsafe as for any control of the class library).
template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::Release(TMessage& message, bool mouse)
{
    // Taken before the base call, because OnClick runs inside it and may change both.
    const TRect bounds = this->BoundsRect();
    const bool visible = this->Visible();
    SetRedraw(false);
    Base::WndProc(message);
    SetRedraw(true);
    // Cleared only for the mouse, as the space key never sets it.
    if (mouse)
        FPressed = false;
    RepaintNow();
    const TRect now = this->BoundsRect();
    const bool moved = now.Left != bounds.Left || now.Top != bounds.Top || now.Right != bounds.Right ||
                       now.Bottom != bounds.Bottom;
    // Drawing was off while the control moved or hid, so the parent is told to repaint the place
    // it left.
    if ((moved || this->Visible() != visible) && this->Parent() && this->Parent()->HandleAllocated()) {
        const RECT old{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
        ::InvalidateRect(this->Parent()->Handle(), &old, TRUE);
    }
}

template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::WndProc(TMessage& message)
{
    if (!DarkModeActive()) {
        Base::WndProc(message);
        return;
    }
    switch (message.Msg) {
    // Reports the background as erased; Paint fetches it into the buffer, which avoids a flash
    // between erasing and drawing.
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_PAINT: Paint(message); return;
    case WM_SETTEXT:
    case WM_ENABLE:
        Base::WndProc(message);
        RepaintNow();
        return;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // Only the first move inside starts the timer and repaints; later ones go straight to the
        // base class.
        if (!FMouseInside) {
            FMouseInside = true;
            StartLeaveTimer();
            RepaintNow();
        }
        break;
    case WM_TIMER:
        // Timers with another id belong to the base class and fall through to it.
        if (message.WParam == TLeaveTimer::Id) {
            LeaveTimerTimer();
            message.Result = 0;
            return;
        }
        break;
    case WM_LBUTTONDOWN:
        SetRedraw(false);
        Base::WndProc(message);
        SetRedraw(true);
        // Set after the base call, so the paint that RepaintNow asks for shows the pressed state.
        FPressed = true;
        RepaintNow();
        return;
    case WM_LBUTTONUP: Release(message, true); return;
    case WM_LBUTTONDBLCLK:
    // A check set by code also makes the system button draw at once, so it is silenced like a
    // click.
    case BM_SETCHECK:
        SetRedraw(false);
        Base::WndProc(message);
        SetRedraw(true);
        RepaintNow();
        return;
    case WM_KEYDOWN:
        if (message.WParam == VK_SPACE) {
            SetRedraw(false);
            Base::WndProc(message);
            SetRedraw(true);
            RepaintNow();
            return;
        }
        break;
    case WM_KEYUP:
        if (message.WParam == VK_SPACE) {
            Release(message, false);
            return;
        }
        break;
    default: break;
    }
    Base::WndProc(message);
}

template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::Paint(TMessage& message)
{
    HWND wnd = this->Handle();
    // A DC in WParam means the caller wants the control drawn there: no BeginPaint, no buffer, and
    // the background is left to the caller.
    if (message.WParam) {
        PaintTo(reinterpret_cast<HDC>(message.WParam));
        message.Result = 0;
        return;
    }
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(wnd, &ps);
    {
        TBitmap buffer;
        buffer.SetSize(this->Width(), this->Height());
        HDC memory = buffer.Canvas().Handle();
        // Must come before PaintTo, which draws the caption transparently and fills only the
        // glyph's cell.
        PaintParentBackground(memory);
        PaintTo(memory);
        ::BitBlt(dc, 0, 0, this->Width(), this->Height(), memory, 0, 0, SRCCOPY);
    }
    ::EndPaint(wnd, &ps);
    message.Result = 0;
}

template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::PaintParentBackground(HDC dc)
{
    if (SystemApi().ThemesInUse())
        SystemApi().DrawThemeParentBackground(this->Handle(), dc, nullptr);
}

template <class Base, bool Radio> void TDarkButtonControl<Base, Radio>::PaintTo(HDC dc)
{
    if (!SystemApi().ThemesInUse())
        return;
    HWND wnd = this->Handle();
    const int width = this->Width(), height = this->Height();
    // Asked of the window every time, so whatever changes the check needs only a repaint.
    const int check = static_cast<int>(::SendMessageW(wnd, BM_GETCHECK, 0, 0));
    const int state = GetThemeState(check);
    const int dpi = GetWindowDpi(wnd);
    const int gap = ::MulDiv(3, dpi, 96);
    // The glyph's size; the radio button measures the check box too.
    SIZE glyph{DefaultGlyph, DefaultGlyph};
    const RECT measure{0, 0, 20, 20};
    if (!ThemeStyle().GetElementSize(dc, {teButton, BP_CHECKBOX, CBS_CHECKEDNORMAL}, &measure, TElementSize::esActual,
                                     glyph, dpi))
        glyph = {DefaultGlyph, DefaultGlyph};
    const int w = glyph.cx, h = glyph.cy;
    // The glyph's cell, on the side the control puts it, centred vertically.
    const bool right = IsGlyphOnRight();
    // For a 13 by 13 glyph on the left of a control 17 high, top is (17 - 13) / 2 = 2 and the cell
    // {0, 2, 13, 15}.
    const RECT cell = right ? CenterRectVertically({width - w - 1, 0, width, height}, {width - h - 1, 0, width, height})
                            : CenterRectVertically({0, 0, w, h}, {0, 0, width, height});
    // The light glyph on the negative of the parent's colour, turned into its grey negative.
    {
        const int cw = cell.right - cell.left, ch = cell.bottom - cell.top;
        TBitmap bitmap;
        // InvertToGray gets cw * ch pixels as one run, which needs 32-bit pixels and so rows
        // without padding.
        bitmap.SetPixelFormat(TPixelFormat::pf32bit);
        bitmap.SetSize(cw, ch);
        if (cw > 0 && ch > 0) {
            HDC memory = bitmap.Canvas().Handle();
            const RECT all{0, 0, cw, ch};
            if (this->Parent()) {
                // A parent colour of 0x202020 is filled as 0xDFDFDF, so that the inversion brings
                // it back and the cell blends with its surroundings.
                TBrushHandle negative(::CreateSolidBrush(ColorToRGB(ParentBackgroundColor(*this)) ^ 0xFFFFFF));
                ::FillRect(memory, &all, negative.Get());
            }
            ThemeStyle().DrawElement(memory, {teButton, Radio ? BP_RADIOBUTTON : BP_CHECKBOX, state}, all, nullptr, dpi);
            ::GdiFlush();
            InvertToGray(static_cast<uint32_t*>(bitmap.ScanLine(0)), static_cast<size_t>(cw) * static_cast<size_t>(ch));
            ::BitBlt(dc, cell.left, cell.top, cw, ch, memory, 0, 0, SRCCOPY);
        }
    }
    // The caption's size.
    TCanvas canvas;
    this->PrepareCanvas(canvas);
    ScopedCanvasHandle scope(canvas, dc);
    const String& caption = this->Caption();
    UINT flags = DT_EXPANDTABS;
    if (this->WordWrap())
        flags |= DT_WORDBREAK;
    // The width limits where a wrapped caption breaks; DT_CALCRECT then replaces the height with
    // the one the text needs.
    RECT measured{0, 0, width - w - 10, height};
    ::DrawTextW(dc, WStr(caption), static_cast<int>(caption.size()), &measured, flags | DT_CALCRECT);
    // The caption's place beside the glyph.
    const RECT slot = right ? RECT{3, 0, width - w - gap, height} : RECT{w + gap, 0, width, height};
    // DrawText heeds DT_VCENTER only for single-line text, so the centring happens here: a
    // measured {0, 0, 60, 15} in a slot {16, 0, 120, 17} becomes {16, 1, 76, 16}.
    RECT text = CenterRectVertically(measured, slot);
    // The caption, in the dark palette's grey while disabled.
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(this->Enabled() ? canvas.Font().Color() : DarkPalette::DisabledText));
    ::DrawTextW(dc, WStr(caption), static_cast<int>(caption.size()), &text, flags | DT_VCENTER);
    // The focus rectangle around the caption.
    if (this->Focused()) {
        ::InflateRect(&text, 2, 1);
        // A caption as high as the control would otherwise have its rectangle's top and bottom
        // edges pushed outside by the inflation.
        text.top = std::max<LONG>(text.top, 0);
        text.bottom = std::min<LONG>(text.bottom, height);
        ::SetBkColor(dc, ColorToRGB(ParentBackgroundColor(*this)));
        ::SetTextColor(dc, ColorToRGB(canvas.Font().Color()));
        ::DrawFocusRect(dc, &text);
    }
}

// The template's bodies are in this source file, so other units can link only to the
// instantiations named here; another base class needs its own line.
template class TDarkButtonControl<::TCheckBox, false>;
template class TDarkButtonControl<::TRadioButton, true>;

} // namespace DarkModeClasses
