// TControl: a visual component with a parent, bounds, alignment, visibility, a hint and a cursor.
#pragma once

#include "Component.h"
#include "Drag.h"
#include "Screen.h"
#include "base/Types.h"

#include <cstdint>
#include <functional>
#include <memory>

class TWinControl;

// Where a control sits in its parent's client area; AlignControls lays the aligned ones out.
enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const noexcept { return FParent; }
    virtual void SetParent(TWinControl* parent);
    TComponent* ParentComponent() const noexcept override;

    int Left() const noexcept { return FLeft; }
    int Top() const noexcept { return FTop; }
    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    // Position in the parent's client area (on the screen for a top-level window) and outer size.
    virtual void SetBounds(int left, int top, int width, int height);
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    TRect BoundsRect() const noexcept { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }

    TAlign Align() const noexcept { return FAlign; }
    void SetAlign(TAlign align);

    bool Visible() const noexcept { return FVisible; }
    virtual void SetVisible(bool visible);
    bool Enabled() const noexcept { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    TCursor Cursor() const noexcept { return FCursor; }
    void SetCursor(TCursor cursor) noexcept { FCursor = cursor; }

    // "short|long": the short part shows as a tool tip, the long part goes to Application's Hint.
    String Hint;
    bool ShowHint = false;

    // Multiplies position and size by m / d (32-bit multiply-divide, rounded as MulDiv rounds);
    // windowed controls scale their children and fonts too. Used when the DPI changes.
    virtual void ChangeScale(int m, int d);

    virtual void Invalidate() {}

    // Starts a drag of this control (see Drag.h); at once, or once the pointer has moved threshold
    // pixels with the left button held (a negative threshold: 5). Returns when the drag is over.
    void BeginDrag(bool immediate, int threshold = -1);
    // This control is the source of the running drag.
    bool Dragging() const noexcept;
    // The cursor over a target that takes the drop.
    TCursor DragCursor = crDrag;

    // Sender is the control. OnStartDrag may put its own drag object in place of the plain one.
    std::function<void(TControl& sender, std::unique_ptr<TDragObject>& dragObject)> OnStartDrag;
    // Client coordinates of the sender; accept comes in true.
    std::function<void(TControl& sender, TDragObject& source, int x, int y, TDragState state, bool& accept)>
        OnDragOver;
    std::function<void(TControl& sender, TDragObject& source, int x, int y)> OnDragDrop;
    // Target is the control that took the drop, none when the drag was refused or cancelled; (x, y)
    // in the target's client coordinates.
    std::function<void(TControl& sender, TControl* target, int x, int y)> OnEndDrag;

    // The drag's steps; overrides call these to keep the events.
    virtual void DoStartDrag(std::unique_ptr<TDragObject>& dragObject);
    // Without OnDragOver a control takes no drop.
    virtual void DragOver(TDragObject& source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TDragObject& source, int x, int y);
    virtual void DoEndDrag(TControl* target, int x, int y);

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
    // Asks the parent to lay out its aligned controls again.
    void RequestAlign();

    TWinControl* FParent = nullptr; // not owned
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = TAlign::alNone;
    bool FVisible = true;
    bool FEnabled = true;
    TCursor FCursor = crDefault;
};

// The short and the long part of a hint "short|long"; without a bar both are the whole text.
String GetShortHint(const String& hint);
String GetLongHint(const String& hint);
