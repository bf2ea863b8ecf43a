// The editor control's calls that the window's key and menu files make: those files reach the
// control only through these and so need none of its headers.
#pragma once

#include "app/window/SuggestItems.h"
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

// The link under the control's pop-up point: its text, the file it names and its colour (the
// popup rules' NoLinkColor when it is none).
void EditorLinkAt(TNotePad& editor, String& text, String& fileName, uint32_t& color);
// The misspelt word at the pop-up point and the checker's suggestions; start -1 when there is none.
void EditorSuggestions(TNotePad& editor, int32_t& start, int32_t& length, TSuggestItems& words);
int32_t EditorTextLength(const TNotePad& editor);

class TComponent;
// For an editor control with its own scroll bars: whether it writes vertically and whether its
// horizontal (or vertical) bar can be used. False for any other component.
bool EditorScrollBarState(TComponent* component, bool horizontal, bool& vertical, bool& usable);
