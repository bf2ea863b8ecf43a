// How the editor control hands links to the shell, and the delimiter test of the control's unit.
#pragma once

#include "base/String.h"
#include "engine/text/TextPosition.h"

#include <windows.h>

// Opens target with the shell (verb nullptr: the default verb). Tests replace it, so that nothing starts.
extern void (*ShellOpenLink)(HWND owner, const char16_t* verb, const String& target);
// Asks the user whether a link that is not a web address may be opened (a message box naming it);
// true for Yes. Tests replace it, so that no box waits for an answer.
extern bool (*ConfirmOpenLink)(HWND owner, const String& target);

class TNotePadView;

// Where the commands of the view's context menu work: the menu's pop-up point as (column, row) while
// a menu asked for by the mouse is served (its Tag is 1), else the view's caret. False when the
// pop-up point lies below the last row.
bool ContextTextPoint(TNotePadView& view, TPoint& pos);

// True for #0 and for characters of the space or punctuation types of the thread's locale; raises
// an Exception when the system cannot tell.
bool IsDelimiterChar(char16_t ch);
