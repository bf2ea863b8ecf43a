// TToolBarEx, a tool bar that ignores message $0900, and TMenuBar, the tool bar that serves as the
// editor window's menu bar: flat buttons with captions, each carrying a menu item, whose hot and
// open buttons it paints itself ($444444 with white text while dark).
#pragma once

#include "ui/framework/ToolBar.h"

class TToolBarEx : public TToolBar {
public:
    using TToolBar::TToolBar;
    void WndProc(TMessage& message) override;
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
