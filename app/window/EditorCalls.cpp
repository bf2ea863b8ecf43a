// The editor control's calls that the window's key and menu files make.
#include "engine/input/NotePad.h"

#include "app/window/EditorCalls.h"

bool EditorVertical(const TNotePad& editor) { return editor.Vertical(); }

bool EditorInside(TNotePad& editor, HWND window)
{
    return editor.HandleAllocated() && window && ::IsChild(window, editor.Handle());
}

void EditorKeyDown(TNotePad& editor, const MSG& msg)
{
    // Handled as a plain key-down: the Alt state stays in the key data, where the control reads it.
    editor.DoKeyDown(TMessage{WM_KEYDOWN, msg.wParam, msg.lParam, 0});
}

void EditorCompleteComposition(TNotePad& editor) { editor.CompleteComposition(); }
