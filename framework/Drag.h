// The class library's drag of a control inside the program (not OLE drag and drop): a control starts
// it with BeginDrag; until the left button goes up the pointer is held by a hidden window, the
// control under it (disabled ones included) is asked through DragOver whether it takes the drop and,
// at the release over one that does, gets DragDrop; the source hears DoEndDrag either way.
#pragma once

#include "base/Types.h"

#include <cstdint>

class TControl;

// A DragOver call: the pointer came onto the control, moved over it, or left it.
enum class TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// What is being dragged. A source's OnStartDrag may supply its own (derived) object; without one the
// drag carries a plain object of the source control.
class TDragObject {
public:
    explicit TDragObject(TControl* control) noexcept : FControl(control) {}
    virtual ~TDragObject() = default;
    TDragObject(const TDragObject&) = delete;
    TDragObject& operator=(const TDragObject&) = delete;

    // The control that started the drag (none once it was freed during the drag).
    TControl* Control() const noexcept { return FControl; }
    // The pointer's last position, in screen coordinates.
    TPoint DragPos;
    // The control under the pointer (none over no control of this program).
    TControl* DragTarget = nullptr;
    // A control took the drop.
    bool Dropped = false;

private:
    friend void DragControlGone(TControl* control) noexcept;
    TControl* FControl; // not owned
};

// A drag is running (started and past its threshold); any thread may ask.
bool DragActive() noexcept;
// The drag object of the running drag, or none.
TDragObject* CurrentDragObject() noexcept;
// The control of this program under a screen point that a drag would drop on: disabled controls
// count, windows that let the mouse through (HTTRANSPARENT) do not; none over other windows.
TControl* FindDragTarget(TPoint screenPoint) noexcept;
// Called by a control's destructor: the running drag forgets it.
void DragControlGone(TControl* control) noexcept;
