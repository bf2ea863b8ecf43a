// TControl: parent link, bounds and visibility fields.
#include "Control.h"

#include "WinControl.h"

// Holds a control's parent link, bounds and state flags, keeping the link in step with the
// parent's own list.
TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    // Set between the two calls, so InsertControl finds this control already pointing at its new
    // parent.
    FParent = parent;
    if (FParent)
        FParent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    UpdateBoundsFields(left, top, width, height);
    Invalidate();
}

void TControl::SetVisible(bool visible) { FVisible = visible; }

void TControl::SetEnabled(bool enabled) { FEnabled = enabled; }
