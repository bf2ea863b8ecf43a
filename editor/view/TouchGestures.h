// The editor control's touch gestures: panning (single-finger vertical, with inertia and the pan
// gutter, single-finger horizontal off) and press-and-tap, set on the window each time the system
// announces a gesture. The gesture messages themselves go on to the default window handling, which
// turns a pan into the scroll messages the control already serves.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// The gesture set of the control, one entry per gesture identifier.
std::vector<GESTURECONFIG> EditorGestureConfig();

// Sets the control's gestures on its window (at WM_GESTURENOTIFY): through SetGestureConfigCall.
void ApplyEditorGestures(HWND wnd);

// The system's SetGestureConfig; a test may record what the control asks for instead.
extern std::function<BOOL(HWND wnd, const std::vector<GESTURECONFIG>& configs)> SetGestureConfigCall;
