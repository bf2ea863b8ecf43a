// The dark cool bar.
#include "CoolBar.h"

#include "BarRules.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "SystemApi.h"
#include "ThemeStyle.h"
#include "framework/GdiHandle.h"
#include "framework/ImageList.h"

#include <commctrl.h>
#include <shlwapi.h>
#include <vsstyle.h>

namespace DarkModeClasses {

namespace {


// The common controls' version, major in the high word and minor in the low word; 0 when unknown.
uint32_t CommonControlsVersion()
{
    // Worked out once, on the first call, and kept. The library is only looked up, not loaded, so
    // there is no reference to release.
    static const uint32_t version = [] {
        HMODULE module = ::GetModuleHandleW(L"comctl32.dll");
        using Proc = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
        auto get = module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module, "DllGetVersion")))
                          : nullptr;
        DLLVERSIONINFO info{};
        info.cbSize = sizeof(info);
        if (!get || FAILED(get(&info)))
            return 0u;
        // Version 6.10 gives 0x0006000A and 5.82 gives 0x00050052, so plain integer comparison
        // puts versions in order.
        return static_cast<uint32_t>((info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF));
    }();
    return version;
}

} // namespace

UINT GetRebarBandInfoSize() { return RebarBandInfoSize(CommonControlsVersion()); }

int TCoolBar::GetBandCount() { return static_cast<int>(::SendMessageW(Handle(), RB_GETBANDCOUNT, 0, 0)); }

TRect TCoolBar::GetBandBorders(int index)
{
    RECT r{};
    ::SendMessageW(Handle(), RB_GETBANDBORDERS, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    // The four values are border widths on each side of the band, not coordinates.
    return {r.left, r.top, r.right, r.bottom};
}

TRect TCoolBar::GetBandRect(int index)
{
    RECT r{};
    ::SendMessageW(Handle(), RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    TRect rect{r.left, r.top, r.right, r.bottom};
    // The index is checked against the Bands collection too, since the window's own count comes
    // from a separate message.
    if (Vertical() && index < BandCount()) {
        // A band without a control keeps the rectangle the bar reports.
        if (TWinControl* control = Bands(index).Control()) {
            rect = control->BoundsRect();
            // The top is raised over the band's header: a control at 50 with a top border of 20
            // gives 50 - 20 + 4 = 34.
            rect.Top = control->Top() - GetBandBorders(index).Top + 4;
        }
    }
    return rect;
}

String TCoolBar::GetBandText(int index)
{
    wchar_t buffer[256] = {};
    REBARBANDINFOW info{};
    info.cbSize = GetRebarBandInfoSize();
    info.fMask = RBBIM_TEXT;
    info.lpText = buffer;
    // One less than the buffer holds, which leaves the last element for the terminator set below.
    info.cch = 255;
    if (!::SendMessageW(Handle(), RB_GETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info)))
        return {};
    buffer[255] = 0;
    return String(reinterpret_cast<const char16_t*>(buffer));
}

void TCoolBar::PaintFrame(HDC dc)
{
    // With no edge borders chosen, the default, the frame is left unpainted.
    if (!SystemApi().ThemesInUse() || EdgeBorders == 0)
        return;
    ::ExcludeClipRect(dc, 2, 2, Width() - 2, Height() - 2);
    // The inside was clipped out above, so only a 2-pixel ring is filled: in a 200 by 30 window,
    // everything outside 2, 2 to 198, 28.
    FillSolid(dc, {0, 0, Width(), Height()}, DarkCoolBarBackground);
}

// Paints the background first, then for each band the chevron, band part, image, text and gripper.
// Later steps draw over earlier ones, and the image takes its room from the header before the text
// is centred in what is left.
void TCoolBar::PaintBands(HDC dc)
{
    if (!SystemApi().ThemesInUse())
        return;
    HWND wnd = Handle();
    const int dpi = GetWindowDpi(wnd);
    const TSize chevron = ChevronImageSize(dpi);
    // The chevron is drawn once off screen and stretched to each band's height in the loop. The
    // selection is declared after the bitmap and the DC, so it is undone before either is deleted.
    const ScopedMemoryDC chevronDC(dc);
    const TBitmapHandle chevronBitmap(::CreateCompatibleBitmap(dc, chevron.cx, chevron.cy));
    const ScopedSelectObject selectChevron(chevronDC.Get(), chevronBitmap.Get());
    FillSolid(chevronDC.Get(), {0, 0, chevron.cx, chevron.cy}, DarkCoolBarBackground);
    ThemeStyle().DrawElement(chevronDC.Get(), {teRebar, RP_CHEVRON, CHEVS_NORMAL}, RECT{0, 0, chevron.cx, chevron.cy},
                             nullptr, dpi);

    const TRect client = ClientRect();
    FillSolid(dc, {-2, -2, client.Right + 2, client.Bottom + 2}, DarkCoolBarBackground);
    const bool bandBorders = (::GetWindowLongW(wnd, GWL_STYLE) & RBS_BANDBORDERS) != 0;
    const int count = GetBandCount();
    for (int i = 0; i < count; ++i) {
        TRect r = GetBandRect(i);
        ::StretchBlt(dc, r.Right - chevron.cx, r.Top, chevron.cx, r.Height(), chevronDC.Get(), 0, 0, chevron.cx,
                     chevron.cy, SRCCOPY);
        const TRect borders = GetBandBorders(i);
        // The chevron used the rectangle as reported; the band part, header and gripper use this
        // adjusted one.
        r = CoolBandPaintRect(r, client);
        ThemeStyle().DrawElement(dc, {teRebar, RP_BAND, 0}, ToRECT(r), nullptr, dpi);
        TRect header = CoolBandHeaderRect(r, borders, Vertical());

        REBARBANDINFOW info{};
        info.cbSize = GetRebarBandInfoSize();
        info.fMask = RBBIM_IMAGE | RBBIM_STYLE;
        // Stays -1, meaning no image, if the bar does not fill it in.
        info.iImage = -1;
        const bool haveInfo =
            ::SendMessageW(wnd, RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info)) != 0;
        if (TImageList* images = Images(); images && haveInfo && info.iImage >= 0 && info.iImage < images->Count()) {
            int x = 0, y = 0;
            if (!Vertical()) {
                x = header.Left;
                // Centres the image: a header at top 0 with height 30 and an image 16 high give 0
                // + 15 - 8 = 7. A 16-pixel width then moves the header's left edge by 19.
                y = header.Top + header.Height() / 2 - images->Height() / 2;
                header.Left += images->Width() + 3;
            } else {
                x = header.Left + header.Width() / 2 - images->Width() / 2;
                y = header.Top + 10;
                header.Top += images->Height() + 5;
            }
            ::ImageList_Draw(images->Handle(), info.iImage, dc, x, y, ILD_TRANSPARENT);
        }
        const String text = GetBandText(i);
        // The image may have used up the header, and an empty one has no room for a bitmap.
        if (!text.empty() && header.Width() > 0 && header.Height() > 0) {
            // The bitmap is exactly as large as the header, so text that is too long is cut off at
            // its edges. It needs its own fill because the copy below is opaque.
            const ScopedMemoryDC textDC(dc);
            const TBitmapHandle textBitmap(::CreateCompatibleBitmap(dc, header.Width(), header.Height()));
            const ScopedSelectObject selectText(textDC.Get(), textBitmap.Get());
            const TRect box{0, 0, header.Width(), header.Height()};
            FillSolid(textDC.Get(), box, DarkCoolBarBackground);
            DrawDarkText(textDC.Get(), text, box, &Font(), DarkCoolBarText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            ::BitBlt(dc, header.Left, header.Top, header.Width(), header.Height(), textDC.Get(), 0, 0, SRCCOPY);
        }
        if (haveInfo && (info.fStyle & RBBS_GRIPPERALWAYS)) {
            const RECT gripper = ToRECT(CoolBandGripperRect(r, Vertical(), bandBorders));
            ThemeStyle().DrawElement(dc, {teRebar, Vertical() ? RP_GRIPPERVERT : RP_GRIPPER, 0}, gripper, nullptr, dpi);
        }
    }
}

// Only while dark mode is active are messages taken over here; otherwise everything goes to the
// class library's bar.
void TCoolBar::WndProc(TMessage& message)
{
    if (DarkModeActive()) {
        switch (message.Msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            // A DC in WParam belongs to the sender, so BeginPaint and EndPaint are used only
            // without one.
            HDC dc = message.WParam ? reinterpret_cast<HDC>(message.WParam) : ::BeginPaint(Handle(), &ps);
            PaintBands(dc);
            if (!message.WParam)
                ::EndPaint(Handle(), &ps);
            message.Result = 0;
            return;
        }
        case WM_NCPAINT: {
            // The whole window's DC: the frame lies outside the client area.
            const ScopedWindowDC dc(Handle(), TWindowDCArea::Whole);
            PaintFrame(dc.Get());
            message.Result = 0;
            return;
        }
        case WM_ERASEBKGND: {
            auto dc = reinterpret_cast<HDC>(message.WParam);
            // The DC comes from the sender and gets its state back after the fill.
            const int saved = ::SaveDC(dc);
            FillSolid(dc, ClientRect(), DarkCoolBarBackground);
            ::RestoreDC(dc, saved);
            // Nonzero tells Windows that the background is already erased.
            message.Result = 1;
            return;
        }
        // The base class lays out the bands for the new size first; then the frame and the whole
        // client area are repainted to match.
        case WM_SIZE:
            ::TCoolBar::WndProc(message);
            if (HandleAllocated()) {
                ::SendMessageW(Handle(), WM_NCPAINT, 0, 0);
                InvalidateClient(*this);
            }
            return;
        default: break;
        }
    }
    ::TCoolBar::WndProc(message);
}

} // namespace DarkModeClasses
