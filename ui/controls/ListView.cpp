// The dark list view.
#include "ListView.h"

#include "DarkMode.h"
#include "DarkPaint.h"
#include "DarkPalette.h"
#include "SystemApi.h"
#include "framework/Graphics.h"

#include <commctrl.h>
#include <vssym32.h>

namespace DarkModeClasses {

// The colour is stored even while there is no window; HandleCreated then applies it once the
// window exists.
void TListView::SetThemeColor(TColor color)
{
    SetColor(color);
    ApplyColors();
}

void TListView::SetDoubleBufferedDark(bool on)
{
    if (HandleAllocated())
        ::SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, on ? LVS_EX_DOUBLEBUFFER : 0);
}

// A new native window knows nothing of the stored colour, so it is sent again each time the window
// is created.
void TListView::HandleCreated()
{
    ::TListView::HandleCreated();
    ApplyColors();
}

void TListView::ApplyColors()
{
    // With clDefault the list keeps the colours it already has, as no message is sent.
    if (!HandleAllocated() || Color() == clDefault)
        return;
    const COLORREF back = ColorToRGB(Color());
    const COLORREF text = ColorToRGB(TextColorOn(Color()));
    ::SendMessageW(Handle(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
    ::SendMessageW(Handle(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
    ::SendMessageW(Handle(), LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(text));
    Invalidate();
}

HWND TListView::Header() { return reinterpret_cast<HWND>(::SendMessageW(Handle(), LVM_GETHEADER, 0, 0)); }

// Reads the header's text colour anew, passes the message on to the header and then lets the base
// class handle it. WndProc comes here only while dark mode is active.
void TListView::WMThemeChanged(TMessage& message)
{
    TSystemApi& api = SystemApi();
    HWND header = Header();
    if (HTHEME theme = api.OpenThemeData(header, L"Header")) {
        COLORREF color = 0;
        // When the theme has no such colour, the previous one stays in use.
        if (api.GetThemeColor(theme, HP_HEADERITEM, 0, TMT_TEXTCOLOR, color))
            FHeaderTextColor = static_cast<TColor>(color);
        api.CloseThemeData(theme);
    }
    if (header)
        ::SendMessageW(header, WM_THEMECHANGED, message.WParam, message.LParam);
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    ::TListView::WndProc(message);
}

void TListView::ChangeScale(int m, int d)
{
    if (HandleAllocated())
        ::SendMessageW(Handle(), LVM_UPDATE, static_cast<WPARAM>(-1), 0);
    ::TListView::ChangeScale(m, d);
    // Outside dark mode the window themes are left alone, and without a window there is nothing to
    // theme.
    if (!DarkModeActive() || !HandleAllocated())
        return;
    const bool preferred = DarkModePreferred();
    if (HWND header = Header()) {
        SystemApi().SetWindowTheme(header, preferred ? DarkPalette::ThemeItemsView : L"", nullptr);
        SetWindowDarkModeAllowed(header, preferred);
        ::SendMessageW(header, WM_THEMECHANGED, 0, 0);
    }
    // The list comes after its header because the WM_THEMECHANGED sent to it below runs
    // WMThemeChanged, which reads the text colour from the header's theme; that theme must be set
    // by then.
    SystemApi().SetWindowTheme(Handle(), preferred ? DarkPalette::ThemeExplorer : L"", nullptr);
    SetWindowDarkModeAllowed(Handle(), preferred);
    ::SendMessageW(Handle(), WM_THEMECHANGED, 0, 0);
}

void TListView::WndProc(TMessage& message)
{
    if (DarkModeActive()) {
        switch (message.Msg) {
        case WM_NOTIFY: {
            auto& draw = *reinterpret_cast<NMCUSTOMDRAW*>(message.LParam);
            // The header sends its notifications to the list, its parent. Only the leading hdr
            // part may be read until the code proves that this is a custom draw structure.
            if (draw.hdr.code == static_cast<UINT>(NM_CUSTOMDRAW) && draw.hdr.hwndFrom == Header()) {
                if (draw.dwDrawStage == CDDS_PREPAINT) {
                    // Asks for a notification per header item; without this answer the item stage
                    // below would never come.
                    message.Result = CDRF_NOTIFYITEMDRAW;
                    return;
                }
                if (draw.dwDrawStage == CDDS_ITEMPREPAINT) {
                    ::SetTextColor(draw.hdc, static_cast<COLORREF>(FHeaderTextColor));
                    ::TListView::WndProc(message);
                    // Set after the base call, so that whatever it answered, the header still
                    // draws the item itself, using the text colour put into the device context.
                    message.Result = CDRF_DODEFAULT;
                    return;
                }
            }
            break;
        }
        case WM_THEMECHANGED: WMThemeChanged(message); return;
        default: break;
        }
    }
    ::TListView::WndProc(message);
}

} // namespace DarkModeClasses
