// TToolBarEx, a tool bar that ignores message $0900, and TMenuBar, the tool bar that serves as the
// editor window's menu bar: flat buttons with captions, each carrying a menu item, whose hot and
// open buttons it paints itself ($444444 with white text while dark). Both take the dark look a dark
// form gives them: a $1E1E1E ground, light captions and $444444 hot buttons.
#pragma once

#include "DarkThemeClient.h"
#include "framework/ToolBar.h"

class TToolBarEx : public TToolBar, public TDarkThemeClient {
public:
    using TToolBar::TToolBar;
    void WndProc(TMessage& message) override;

    TDarkThemeKind DarkThemeKind() const override { return TDarkThemeKind::ToolBar; }
    void SetThemeColor(TColor color) override { (void)color; }
    void SetToolBarDark(bool dark) override;
    bool ToolBarDark() const noexcept { return FDarkLook; }

protected:
    bool IsCustomDrawn() override { return FDarkLook; }
    void CustomDrawButton(TToolButton& button, NMTBCUSTOMDRAW& draw, bool& defaultDraw) override;

private:
    bool FDarkLook = false;
    // Inside the buffered paint's BeginPaint, whose erase is left to the bitmap.
    bool FBufferedPaint = false;
};

class TMenuBar : public TToolBarEx {
public:
    using TToolBarEx::TToolBarEx;

    // A button's drop-down is about to open.
    std::function<void(TMenuBar& sender)> OnDropDown;

    void WndProc(TMessage& message) override;

protected:
    bool IsCustomDrawn() override;
    void CustomDrawButton(TToolButton& button, NMTBCUSTOMDRAW& draw, bool& defaultDraw) override;
};
