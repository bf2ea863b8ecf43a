// TToolBarEx and the menu bar.
#include "ToolBarEx.h"

#include "DarkMode.h"
#include "DarkPaint.h"
#include "DarkPalette.h"
#include "SystemApi.h"

namespace {

// Message $0900 has no meaning in the program; the bar drops it.
constexpr UINT IgnoredMessage = 0x0900;

} // namespace

void TToolBarEx::WndProc(TMessage& message)
{
    if (message.Msg == IgnoredMessage) {
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_ERASEBKGND && FBufferedPaint) {
        // The ground goes into the paint's bitmap with the buttons; the screen is not erased first.
        message.Result = 1;
        return;
    }
    if (message.Msg == WM_ERASEBKGND && FDarkLook) {
        // The gradient's two ends are one colour.
        FillSolid(reinterpret_cast<HDC>(message.WParam), ClientRect(), DarkPalette::ToolBarGradient);
        message.Result = 1;
        return;
    }
    if (message.Msg == WM_PAINT && !message.WParam && HandleAllocated()) {
        // Ground and buttons are drawn into a 32-bit bitmap and copied in one go: drawn straight on
        // the screen, every disabled button's picture made Wine ask the display for its format.
        SystemBufferedPaint(*this, message, FBufferedPaint, [this](TMessage& m) {
            if (m.Msg == WM_PAINT)
                TToolBar::WndProc(m);
            else
                WndProc(m); // the dark look's ground
        });
        return;
    }
    TToolBar::WndProc(message);
}

void TToolBarEx::SetToolBarDark(bool dark)
{
    FDarkLook = dark;
    if (HandleAllocated())
        ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TToolBarEx::CustomDrawButton(TToolButton& button, NMTBCUSTOMDRAW& draw, bool& defaultDraw)
{
    TToolBar::CustomDrawButton(button, draw, defaultDraw);
    if (!FDarkLook || !defaultDraw)
        return;
    draw.clrText = ColorToRGB(DarkPalette::FormText);
    if (draw.nmcd.uItemState & CDIS_HOT) {
        const RECT& rc = draw.nmcd.rc;
        FillSolid(draw.nmcd.hdc, {rc.left, rc.top, rc.right, rc.bottom}, DarkPalette::ToolBarHotTrack);
    }
}

void TMenuBar::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(message.LParam)->code == static_cast<UINT>(TBN_DROPDOWN) && OnDropDown)
            OnDropDown(*this);
        break;
    case CN_DROPDOWNCLOSED:
        TToolBarEx::WndProc(message);
        if (HandleAllocated())
            ::SendMessageW(Handle(), TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
        return;
    default: break;
    }
    TToolBarEx::WndProc(message);
}

bool TMenuBar::IsCustomDrawn() { return TToolBarEx::IsCustomDrawn() || SystemApi().ThemesInUse(); }

void TMenuBar::CustomDrawButton(TToolButton& button, NMTBCUSTOMDRAW& draw, bool& defaultDraw)
{
    // The menu buttons first: the dark look below would fill them in its own hot colour.
    if (!defaultDraw)
        return;
    const bool menuButton = Flat() && ShowCaptions() && button.Grouped() && button.AllowAllUp &&
                            button.Style() == TToolButtonStyle::tbsButton && (button.MenuItem || button.DropdownMenu);
    if (!menuButton || !(draw.nmcd.uItemState & (CDIS_SELECTED | CDIS_HOT))) {
        TToolBarEx::CustomDrawButton(button, draw, defaultDraw);
        return;
    }
    const bool dark = DarkModeActive();
    const RECT& rc = draw.nmcd.rc;
    FillSolid(draw.nmcd.hdc, {rc.left, rc.top, rc.right, rc.bottom}, dark ? 0x444444 : clHighlight);
    DrawDarkText(draw.nmcd.hdc, button.Caption(), {rc.left, rc.top + 2, rc.right, rc.bottom}, &Font(),
                 dark ? clWhite : clHighlightText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    defaultDraw = false;
}
