// The dark status bar: while dark mode is active it paints its panes, texts and size grip itself,
// buffered, on $383838; otherwise it is the class library's.
#pragma once

#include "framework/StatusBar.h"

namespace DarkModeClasses {

class TStatusBar : public ::TStatusBar {
public:
    using ::TStatusBar::TStatusBar;

    void WndProc(TMessage& message) override;
    // Whether the dark painter draws the size grip now.
    bool GripShown();

protected:
    void PaintPanels(HDC dc);

private:
    void DrawPanelText(HDC dc, const String& text, const TRect& rect, UINT alignment);
};

} // namespace DarkModeClasses
