// The editor control's calls that the window's key and menu files make.
#include "editor/input/NotePadEx.h"

#include "app/window/EditorCalls.h"

// Passes calls from the window's code on to the editor control and keeps no state of its own.
// Where the two sides use different types it converts between them: a Windows message becomes the
// control's own message record, a colour becomes a plain integer, and a general component is
// tested for being an editor.
bool EditorVertical(const TNotePad& editor) { return editor.Vertical(); }

bool EditorInside(TNotePad& editor, HWND window)
{
    // IsChild accepts a descendant at any depth but not the window itself, so the control's own
    // handle gives false.
    return editor.HandleAllocated() && window && ::IsChild(window, editor.Handle());
}

void EditorKeyDown(TNotePad& editor, const MSG& msg)
{
    // Handled as a plain key-down: the Alt state stays in the key data, where the control reads it.
    editor.DoKeyDown(TMessage{WM_KEYDOWN, msg.wParam, msg.lParam, 0});
}

void EditorCompleteComposition(TNotePad& editor) { editor.CompleteComposition(); }

void EditorLinkAt(TNotePad& editor, String& text, String& fileName, uint32_t& color)
{
    // LinkAt fills these too, but callers are not given them.
    int32_t line = 0, column = 0, pos = 0, len = 0;
    TColor linkColor = clNone;
    editor.LinkAt(text, fileName, line, column, linkColor, pos, len);
    color = static_cast<uint32_t>(linkColor);
}

void EditorSuggestions(TNotePad& editor, int32_t& start, int32_t& length, TSuggestItems& words)
{
    editor.GetSuggestions(start, length, words);
}

int32_t EditorTextLength(const TNotePad& editor) { return editor.GetTextLength(); }

bool EditorScrollBarState(TComponent* component, bool horizontal, bool& vertical, bool& usable)
{
    auto* editor = dynamic_cast<TNotePadEx*>(component);
    if (!editor || !editor->HandleAllocated())
        return false;
    vertical = editor->Vertical();
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    // rgstate[0] describes the bar as a whole. A failed query counts as not usable, yet the
    // function still returns true.
    usable = ::GetScrollBarInfo(editor->Handle(), horizontal ? OBJID_HSCROLL : OBJID_VSCROLL, &info) &&
             (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE)) == 0;
    return true;
}
