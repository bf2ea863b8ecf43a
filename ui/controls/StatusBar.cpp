// The dark status bar.
#include "StatusBar.h"

#include "BarRules.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "SystemApi.h"
#include "ThemeStyle.h"

#include <commctrl.h>
#include <vsstyle.h>

namespace DarkModeClasses {

namespace {


// While dark mode is active, WM_PAINT runs a buffered paint whose callbacks fill the background
// and then draw the panes, and WM_ERASEBKGND is answered without erasing; otherwise messages go to
// the base class. Pane rectangles, border widths and texts are read back from the native control
// by message, so the window handle must exist by then. The Panels collection adds the alignment,
// the owner-draw style and a fallback text.
UINT AlignmentFlag(TAlignment alignment) noexcept
{
    switch (alignment) {
    case TAlignment::taRightJustify: return DT_RIGHT;
    case TAlignment::taCenter: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// Text of a part and its drawing type (the high word of SB_GETTEXT's answer).
String PartText(HWND wnd, int part, UINT& type)
{
    // The low word counts characters without the terminator. For an empty part type stays 0, so
    // the caller cannot learn from it that the part is owner-drawn.
    const auto length = LOWORD(::SendMessageW(wnd, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0));
    type = 0;
    if (length == 0)
        return {};
    // SB_GETTEXTW also writes a terminator: a text of 5 characters needs a buffer of 6, cut back
    // to 5 below.
    String text(length + 1u, u'\0');
    const auto answer = ::SendMessageW(wnd, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
    type = HIWORD(answer);
    text.resize(std::min<size_t>(LOWORD(answer), length));
    return text;
}

} // namespace

bool TStatusBar::GripShown()
{
    // Only a form that is the direct parent counts; inside another container form is null and
    // zoomed stays false.
    auto* form = dynamic_cast<::TForm*>(Parent());
    const bool zoomed = form && form->HandleAllocated() && ::IsZoomed(form->Handle());
    const bool topOrLeft = Align() == TAlign::alTop || Align() == TAlign::alLeft;
    const bool gripStyle = HandleAllocated() && (::GetWindowLongW(Handle(), GWL_STYLE) & SBARS_SIZEGRIP) != 0;
    return StatusGripShown(form != nullptr, zoomed, topOrLeft, gripStyle);
}

void TStatusBar::DrawPanelText(HDC dc, const String& text, const TRect& rect, UINT alignment)
{
    DrawDarkText(dc, text, rect, &Font(), DarkStatusText, alignment | DT_SINGLELINE | DT_VCENTER);
}

void TStatusBar::PaintPanels(HDC dc)
{
    // Without visual styles the panes, texts and grip are all skipped, leaving just the background
    // from the first paint callback.
    if (!SystemApi().ThemesInUse())
        return;
    HWND wnd = Handle();
    const int dpi = GetWindowDpi(wnd);
    FillSolid(dc, {0, 0, Width(), Height()}, DarkStatusBackground);
    const bool grip = GripShown();
    const TRect client = ClientRect();
    const RECT gripRect = ToRECT(StatusGripRect(client, dpi));
    // In simple mode the control shows one text over its whole width, so a single pane is computed
    // from the borders and the panels are not visited.
    if (::SendMessageW(wnd, SB_ISSIMPLE, 0, 0) > 0) {
        int borders[3] = {};
        ::SendMessageW(wnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        const RECT pane = ToRECT(StatusSimplePaneRect(client, borders[0], borders[1], borders[2], ClientWidth()));
        ThemeStyle().DrawElement(dc, {teStatus, SP_PANE, 0}, pane, nullptr, dpi);
        if (grip)
            ThemeStyle().DrawElement(dc, {teStatus, SP_GRIPPER, 0}, gripRect, nullptr, dpi);
        UINT type = 0;
        const String text = PartText(wnd, 0, type);
        if (!text.empty())
            DrawPanelText(dc, text, {pane.left, pane.top, pane.right, pane.bottom}, 0);
        return;
    }
    const int count = Panels().Count();
    for (int i = 0; i < count; ++i) {
        // Stays all zero if the control reports no rectangle, so the part is skipped below as
        // empty.
        RECT reported{};
        ::SendMessageW(wnd, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&reported));
        const TRect r{reported.left, reported.top, reported.right, reported.bottom};
        if (r.IsEmpty())
            continue;
        ThemeStyle().DrawElement(dc, {teStatus, SP_PANE, 0}, ToRECT(StatusPaneRect(r, i == count - 1, ClientWidth())),
                                 nullptr, dpi);
        TStatusPanel& panel = Panels()[i];
        const TRect textRect = StatusTextRect(r);
        const UINT alignment = AlignmentFlag(panel.Alignment());
        UINT type = 0;
        const String text = PartText(wnd, i, type);
        if (!text.empty()) {
            if (!(type & SBT_OWNERDRAW))
                DrawPanelText(dc, text, textRect, alignment);
        } else if (panel.Style() != TStatusPanelStyle::psOwnerDraw) {
            // PartText gave type 0 here, so the panel's own style must tell whether it is
            // owner-drawn.
            DrawPanelText(dc, panel.Text(), textRect, alignment);
        }
    }
    // Drawn last so that the panes do not cover it.
    if (grip)
        ThemeStyle().DrawElement(dc, {teStatus, SP_GRIPPER, 0}, gripRect, nullptr, dpi);
}

void TStatusBar::WndProc(TMessage& message)
{
    if (DarkModeActive()) {
        switch (message.Msg) {
        case WM_PAINT:
            DarkBufferedPaint(
                *this, message,
                [this](HDC dc) { FillBackground(*this, dc); },
                [this](HDC dc) { PaintPanels(dc); });
            return;
        // A nonzero result tells Windows that the background is done; erasing here as well would
        // flicker before the buffered paint.
        case WM_ERASEBKGND: message.Result = 1; return;
        default: break;
        }
    }
    ::TStatusBar::WndProc(message);
}

} // namespace DarkModeClasses
