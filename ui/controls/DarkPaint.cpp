// Painting helpers of the owner-painted dark controls.
#include "DarkPaint.h"

#include "DarkPalette.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/WinControl.h"

#include <algorithm>
#include <vector>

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

namespace {

// At most this many rectangles are painted one by one; a paint cut into more pieces (a strip with
// many small buttons on it) is painted as one with its pieces as the clip.
constexpr size_t MaxSeparateRects = 8;

// The parts of rect that no visible child window of wnd covers, in wnd's client pixels, top to
// bottom.
std::vector<RECT> UncoveredRects(HWND wnd, const RECT& rect, TRegionHandle& region)
{
    region.Reset(::CreateRectRgnIndirect(&rect));
    for (HWND child = ::GetWindow(wnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!(::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&r), 2);
        const TRegionHandle covered(::CreateRectRgnIndirect(&r));
        ::CombineRgn(region.Get(), region.Get(), covered.Get(), RGN_DIFF);
    }
    const DWORD size = ::GetRegionData(region.Get(), 0, nullptr);
    if (size < sizeof(RGNDATAHEADER))
        return {};
    std::vector<unsigned char> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (::GetRegionData(region.Get(), size, header) != size)
        return {rect};
    const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
    return {rects, rects + header->rdh.nCount};
}

} // namespace

void SystemBufferedPaint(TWinControl& control, TMessage& message, bool& inBeginPaint,
                         const std::function<void(TMessage&)>& handler)
{
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{inBeginPaint};
    if (message.WParam) {
        handler(message);
        return;
    }
    HWND wnd = control.Handle();
    inBeginPaint = true;
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(wnd, &ps);
    inBeginPaint = false;
    // Only what shows is drawn: the system draws the whole part to paint whatever its clip, and a
    // strip of tabs spans its pages, whose frame under the page window is hidden by it. Each
    // uncovered piece (the row of tabs, the frame's edges) is drawn with the piece as the clip, so
    // the system's fills shrink to it, and copied to the screen alone; the children paint their own.
    const int width = std::min<int>(control.Width(), ps.rcPaint.right);
    const int height = std::min<int>(control.Height(), ps.rcPaint.bottom);
    if (dc && width > 0 && height > 0) {
        const RECT paint{ps.rcPaint.left, ps.rcPaint.top, width, height};
        TRegionHandle region;
        const std::vector<RECT> rects = UncoveredRects(wnd, paint, region);
        const ScopedMemoryDC memory(dc);
        const TBitmapHandle bitmap(CreateBufferBitmap(width, height));
        const ScopedSelectObject select(memory.Get(), bitmap.Get());
        const auto draw = [&](const std::function<void(HDC)>& clip) {
            const int saved = ::SaveDC(memory.Get());
            clip(memory.Get());
            TMessage erase{WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.Get()), 0, 0};
            handler(erase);
            TMessage paintMessage{WM_PAINT, reinterpret_cast<WPARAM>(memory.Get()), 0, 0};
            handler(paintMessage);
            ::RestoreDC(memory.Get(), saved);
        };
        if (rects.size() <= MaxSeparateRects) {
            for (const RECT& r : rects) {
                draw([&r](HDC m) { ::IntersectClipRect(m, r.left, r.top, r.right, r.bottom); });
                ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory.Get(), r.left, r.top, SRCCOPY);
            }
        } else {
            draw([&region](HDC m) { ::SelectClipRgn(m, region.Get()); });
            const int saved = ::SaveDC(dc);
            ::ExtSelectClipRgn(dc, region.Get(), RGN_AND);
            ::BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
            ::RestoreDC(dc, saved);
        }
    }
    ::EndPaint(wnd, &ps);
    message.Result = 0;
}
