// The editor control's calls that the window's key and menu files make. Those files also use the
// class library's edit controls, whose header cannot stand beside the editor control's (both declare
// a TBorderStyle), so they reach the control through these.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class TNotePad;

bool EditorVertical(const TNotePad& editor);
// Whether the control's window lies inside window.
bool EditorInside(TNotePad& editor, HWND window);
// The key-down of msg handled by the control as if it had arrived there.
void EditorKeyDown(TNotePad& editor, const MSG& msg);
void EditorCompleteComposition(TNotePad& editor);
