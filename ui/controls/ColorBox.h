// The colour box: a drop-down list of named colours, each item a swatch and its name.
// ::TColorBox stands in for the class library's colour box (ui/framework has none);
// DarkModeClasses::TColorBox paints the whole control itself while dark mode is active.
#pragma once

#include "LeaveTimer.h"
#include "framework/ComboBox.h"

class TColorBox : public ::TComboBox {
public:
    explicit TColorBox(TComponent* owner);
    ~TColorBox() override;

    int AddColor(const String& name, TColor color);
    TColor Colors(int index) const;
    // The selected item's colour, clNone for none.
    TColor Selected();
    // Selects the first item of that colour (none when there is no such item).
    void SetSelected(TColor color);
    int ItemHeight() const noexcept { return FItemHeight; }
    void SetItemHeight(int value);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    // Draws item index into rect: a swatch and the name, in the selection's colours when selected.
    virtual void DrawItem(HDC dc, int index, const RECT& rect, bool selected);

private:
    int FItemHeight = 16;
};

namespace DarkModeClasses {

class TColorBox : public ::TColorBox {
public:
    explicit TColorBox(TComponent* owner);
    ~TColorBox() override;

    bool MouseInside() const noexcept { return FMouseInside; }
    bool ButtonHot() const noexcept { return FButtonHot; }
    // The item the face shows while the list is down.
    int DroppedIndex() const noexcept { return FDroppedIndex; }
    // The drop-down button's rectangle in client pixels.
    RECT ButtonRect();

    void WndProc(TMessage& message) override;

protected:
    void CNCommand(WORD code) override;

private:
    void Notified(WORD code);
    void Paint(TMessage& message);
    void PaintFrame(HDC dc);
    void Repaint();
    void StartLeaveTimer();
    void StopLeaveTimer();
    void LeaveTimerTimer();

    TLeaveTimer FLeaveTimer;
    bool FMouseInside = false;
    bool FButtonHot = false;
    int FDroppedIndex = -1;
};

} // namespace DarkModeClasses
