// The dark scroll box: the class library's scroll box that, while dark mode is active, paints the
// corner between its bars itself and lays overlay windows with dark themed bars over the system's
// scroll bars (the overlay core of the editor's own bars). The overlays pass the mouse through; the
// box tracks hot and pressed parts, drags the thumbs itself and leaves arrow and page clicks to the
// system. While dark mode is off it is the class library's scroll box.
#pragma once

#include "framework/OverlayScrollBars.h"
#include "framework/ScrollBox.h"

#include <memory>

namespace DarkModeClasses {

class TScrollBox : public ::TScrollBox {
public:
    using TScrollWindow = TOverlayScrollWindow;

    explicit TScrollBox(TComponent* owner);
    ~TScrollBox() override;

    void WndProc(TMessage& message) override;
    void SetVisible(bool visible) override;

    // The overlays, the part states, the hover timer and the drag.
    TOverlayScrollBars& Bars() noexcept { return *FBars; }
    // One bar into a DC whose origin maps the box's window coordinates.
    void PaintVertScrollBar(HDC dc) { PaintBar(dc, true); }
    void PaintHorzScrollBar(HDC dc) { PaintBar(dc, false); }

private:
    void PaintBar(HDC dc, bool vertical);
    void PaintSizeBox(bool dark);
    void UpdateNonClient();
    void FillBackground(HDC dc);
    void DarkWndProc(TMessage& message);

    std::unique_ptr<TOverlayScrollBars> FBars;
};

} // namespace DarkModeClasses
