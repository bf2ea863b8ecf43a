// TControl: a visual component with a parent, bounds, visibility and a cursor.
#pragma once

#include "Component.h"
#include "Screen.h"
#include "Types.h"

class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const noexcept { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const noexcept { return FLeft; }
    int Top() const noexcept { return FTop; }
    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    // Position in the parent's client area (on the screen for a top-level window) and outer size.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const noexcept { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }

    bool Visible() const noexcept { return FVisible; }
    virtual void SetVisible(bool visible);
    bool Enabled() const noexcept { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    TCursor Cursor() const noexcept { return FCursor; }
    void SetCursor(TCursor cursor) noexcept { FCursor = cursor; }

    virtual void Invalidate() {}

protected:
    friend class TWinControl;

    // Records bounds that the window system already applied.
    void UpdateBoundsFields(int left, int top, int width, int height) noexcept
    {
        FLeft = left;
        FTop = top;
        FWidth = width;
        FHeight = height;
    }

    TWinControl* FParent = nullptr; // not owned
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TCursor FCursor = crDefault;
};
