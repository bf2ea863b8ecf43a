// The dark page control and tab sheet: the same-named replacements of the class library's
// TPageControl and TTabSheet that paint the tab strip themselves while dark mode is active, while the
// accent colour is followed or while a document tab control highlights its active tab, and that
// paint the strip's scroll arrows in dark mode.
#pragma once

#include "LeaveTimer.h"
#include "framework/PageControl.h"

#include <windows.h>

class TCanvas;

namespace DarkModeClasses {

class TPageControl : public ::TPageControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    // The text of tab index as the window holds it (at most 254 characters).
    String GetTabs(int index);
    int GetTabCount();
    // The tabs are drawn by this class rather than by the system.
    bool OwnerPainted() const noexcept;
    // A document tab control that highlights its active tab.
    virtual bool IsTabHighlightOn() const noexcept { return false; }
    // The tab under the mouse while it is over the control (-1 for none).
    int HotTab() const noexcept { return FHotTab; }
    // The scroll-arrow window while this control paints it.
    HWND ArrowWindow() const noexcept { return FArrowWindow; }

    void WndProc(TMessage& message) override;

protected:
    void CreateHandle() override;
    void DestroyHandle() override;
    // The width a tab keeps free at its right end for its buttons (fixed-width tabs only).
    virtual int TabButtonsWidth(int index) { (void)index; return 0; }
    // A document tab control with its close button at the right side of the window.
    virtual bool CloseButtonAtWindowSide() const noexcept { return false; }
    void InvalidateTabs(int a, int b);
    void PaintTabs(HDC dc);
    void PaintTabBackground(HDC dc);
    void DrawTab(HDC dc, int index);

private:
    // Inside the buffered paint's BeginPaint, whose erase is left to the bitmap.
    bool FBufferedPaint = false;

    void PaintMessage(TMessage& message);
    void MouseMoved();
    void StartLeaveTimer();
    void StopLeaveTimer();
    void LeaveTimerTimer();
    void InvalidateArrowArea();
    // The last tab's rectangle (empty without tabs or a window).
    TRect LastTabRect();
    // Invalidates what the row of tabs covered beyond its end before a change (its last tab then).
    void InvalidateTabsEnd(const TRect& lastTabBefore);
    void SubclassArrows();
    void UnsubclassArrows();
    void PaintArrows(HDC dc);
    static LRESULT CALLBACK ArrowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);
    LRESULT ArrowMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    TLeaveTimer FLeaveTimer;
    bool FMouseInside = false;
    int FHotTab = 0;
    HWND FArrowWindow = nullptr;
    bool FArrowPressed1 = false;
    bool FArrowPressed2 = false;
    bool FArrowHot1 = false;
    bool FArrowHot2 = false;
};

class TTabSheet : public ::TTabSheet {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    void WndProc(TMessage& message) override;
};

} // namespace DarkModeClasses
