// TControl: parent link, bounds, alignment and visibility fields.
#include "Control.h"

#include "Application.h"
#include "WinControl.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TComponent* TControl::ParentComponent() const noexcept { return FParent; }

TControl::~TControl()
{
    // Runs before TComponent's destructor, which clears the open handling scopes and sends the
    // free notifications.
    Application().ControlDestroyed(this);
    DragControlGone(this);
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    if (FParent) {
        TWinControl* old = FParent;
        old->RemoveControl(this);
        // Cleared before Realign, so code run by the old parent's layout already sees this control
        // without a parent.
        FParent = nullptr;
        if (FAlign != TAlign::alNone)
            old->Realign();
    }
    FParent = parent;
    if (FParent)
        FParent->InsertControl(this);
    RequestAlign();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    UpdateBoundsFields(left, top, width, height);
    Invalidate();
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign)
        return;
    FAlign = align;
    RequestAlign();
}

void TControl::RequestAlign()
{
    // An unaligned control asks for no layout when its parent or visibility changes.
    if (FParent && FAlign != TAlign::alNone)
        FParent->Realign();
}

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    RequestAlign();
}

void TControl::SetEnabled(bool enabled) { FEnabled = enabled; }

void TControl::ChangeScale(int m, int d)
{
    // MulDiv returns -1 for a zero divisor, which would otherwise end up as the bounds.
    if (m == d || d == 0)
        return;
    // With m = 144 and d = 96, a left of 10 becomes 15 and a width of 75 becomes 113, rounded from
    // 112.5.
    SetBounds(::MulDiv(FLeft, m, d), ::MulDiv(FTop, m, d), ::MulDiv(FWidth, m, d), ::MulDiv(FHeight, m, d));
}

String GetShortHint(const String& hint)
{
    const size_t bar = hint.find(u'|');
    return bar == String::npos ? hint : hint.substr(0, bar);
}

String GetLongHint(const String& hint)
{
    // Only the first bar splits, so "a|b|c" gives "b|c", and "a|" gives an empty string.
    const size_t bar = hint.find(u'|');
    return bar == String::npos ? hint : hint.substr(bar + 1);
}
