// Place<T>: a control of a hand-laid dialog, made, put on its parent and given its bounds in one call.
#pragma once

#include "WinControl.h"

// The control belongs to owner (freed with it) and shows on parent.
template <class T> T* Place(TWinControl& parent, TComponent& owner, int left, int top, int width, int height)
{
    T* control = owner.Make<T>();
    control->SetParent(&parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// The control belongs to the window it shows on (a dialog's own controls).
template <class T> T* Place(TWinControl& parent, int left, int top, int width, int height)
{
    return Place<T>(parent, parent, left, top, width, height);
}

// A control that shows a caption (a label, a button, a check box), on the dialog it belongs to.
template <class T>
T* Place(TWinControl& parent, int left, int top, int width, int height, const String& caption)
{
    T* control = Place<T>(parent, left, top, width, height);
    control->SetCaption(caption);
    return control;
}
