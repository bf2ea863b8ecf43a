// TScrollBox: a windowed control whose child controls scroll inside it. Each scroll bar has a range
// (the extent of the content in pixels) and a position; a bar shows while its range exceeds the
// client area, and scrolling moves the children.
#pragma once

#include "BorderStyle.h"
#include "WinControl.h"

class TScrollBox;

class TControlScrollBar {
public:
    int Range() const noexcept { return FRange; }
    void SetRange(int range);
    int Position() const noexcept { return FPosition; }
    void SetPosition(int position);
    // Pixels of one line step.
    int Increment = 8;
    // The bar shows (its range exceeds the client area).
    bool IsScrollBarVisible() const;

private:
    friend class TScrollBox;
    TControlScrollBar(TScrollBox& box, bool vertical) : FBox(box), FVertical(vertical) {}
    int ClientExtent() const;
    int MaxPosition() const;
    TScrollBox& FBox;
    bool FVertical;
    int FRange = 0;
    int FPosition = 0;
};

class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* owner);

    TControlScrollBar& HorzScrollBar() noexcept { return FHorz; }
    TControlScrollBar& VertScrollBar() noexcept { return FVert; }
    TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // Scrolls the content by (dx, dy) pixels: the children move the other way.
    void ScrollBy(int dx, int dy);
    // Puts range, page and position into the system's bars and shows or hides them.
    void UpdateScrollBars();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;

private:
    friend class TControlScrollBar;
    void Scroll(bool vertical, int code);
    void MoveTo(bool vertical, int position);

    TControlScrollBar FHorz{*this, false};
    TControlScrollBar FVert{*this, true};
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FUpdating = false;
};
