// The editor control's touch gestures.
#include "editor/view/TouchGestures.h"

std::function<BOOL(HWND, const std::vector<GESTURECONFIG>&)> SetGestureConfigCall =
    [](HWND wnd, const std::vector<GESTURECONFIG>& configs) {
        return ::SetGestureConfig(wnd, 0, static_cast<UINT>(configs.size()), const_cast<GESTURECONFIG*>(configs.data()),
                                  sizeof(GESTURECONFIG));
    };

std::vector<GESTURECONFIG> EditorGestureConfig()
{
    return {
        {GID_PAN, GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_INERTIA | GC_PAN_WITH_GUTTER,
         GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY},
        {GID_PRESSANDTAP, GC_PRESSANDTAP, 0},
        // Only the two above: zooming, rotating and the two-finger tap are not the control's.
        {GID_ZOOM, 0, GC_ZOOM},
        {GID_ROTATE, 0, GC_ROTATE},
        {GID_TWOFINGERTAP, 0, GC_TWOFINGERTAP},
    };
}

void ApplyEditorGestures(HWND wnd)
{
    if (wnd && SetGestureConfigCall)
        (void)SetGestureConfigCall(wnd, EditorGestureConfig());
}
