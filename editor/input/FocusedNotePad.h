// The program-wide editor pointers that the window, the find dialogs, the completion list and the
// main form read: the control with the keyboard focus, and the one that had it last.
#pragma once

class TNotePad;

// Null when no editor control has the focus; not owned.
extern TNotePad* FocusedNotePad;
// Moves only to a newly focused control; the control's destructor clears it when it points there.
extern TNotePad* LastFocusedNotePad;
