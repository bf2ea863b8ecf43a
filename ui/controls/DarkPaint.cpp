// Painting helpers of the owner-painted dark controls.
#include "DarkPaint.h"

#include "DarkPalette.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/WinControl.h"

#include <algorithm>

void FillSolid(HDC dc, const TRect& rect, TColor color) { FillRectSolid(dc, ToRECT(rect), color); }

void FillRectSolid(HDC dc, const RECT& rect, TColor color)
{
    const TBrushHandle brush(::CreateSolidBrush(ColorToRGB(color)));
    ::FillRect(dc, &rect, brush.Get());
}

void FillBackground(TWinControl& control, HDC dc)
{
    FillSolid(dc, control.ClientRect(), control.Color() == clDefault ? clBtnFace : control.Color());
}

void DrawDarkText(HDC dc, const String& text, TRect rect, const TFont* font, TColor color, UINT format)
{
    const ScopedSelectObject selectFont(dc, font ? static_cast<HGDIOBJ>(font->Handle()) : ::GetCurrentObject(dc, OBJ_FONT));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, ColorToRGB(color));
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &r, format);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
}

TColor TextColorOn(TColor background) noexcept
{
    const COLORREF rgb = ColorToRGB(background);
    const int luma = (GetRValue(rgb) * 299 + GetGValue(rgb) * 587 + GetBValue(rgb) * 114) / 1000;
    return luma < 128 ? DarkPalette::FormText : clWindowText;
}

void InvalidateClient(TWinControl& control)
{
    if (control.HandleAllocated())
        ::InvalidateRect(control.Handle(), nullptr, FALSE);
}

void DarkBufferedPaint(TWinControl& control, TMessage& message, const std::function<void(HDC)>& background,
                       const std::function<void(HDC)>& painter)
{
    HWND wnd = control.Handle();
    if (message.WParam) {
        painter(reinterpret_cast<HDC>(message.WParam));
        message.Result = 0;
        return;
    }
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(wnd, &ps);
    // The buffer reaches to the end of the part to paint, not to the end of the control: a strip of
    // tabs spans its pages too, and a new tab invalidates its row alone. Coordinates stay the
    // control's own; what lies beyond the part would be clipped away on the screen anyway.
    const int width = std::min<int>(control.Width(), ps.rcPaint.right);
    const int height = std::min<int>(control.Height(), ps.rcPaint.bottom);
    if (dc && width > 0 && height > 0) {
        const ScopedMemoryDC memory(dc);
        const TBitmapHandle bitmap(CreateBufferBitmap(width, height));
        const ScopedSelectObject select(memory.Get(), bitmap.Get());
        background(memory.Get());
        painter(memory.Get());
        ::BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
    }
    ::EndPaint(wnd, &ps);
    message.Result = 0;
}

void SystemBufferedPaint(TWinControl& control, TMessage& message, bool& inBeginPaint,
                         const std::function<void(TMessage&)>& handler)
{
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{inBeginPaint};
    inBeginPaint = true;
    DarkBufferedPaint(
        control, message,
        [&](HDC dc) {
            inBeginPaint = false;
            TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, 0};
            handler(erase);
        },
        [&](HDC dc) {
            TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
            handler(paint);
        });
}
