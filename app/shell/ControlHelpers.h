// Window and clipboard helpers of the shell.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

class TBitmap;
class TCheckBox;
class TComboBox;
class TFont;
class TRadioButton;
class TStringList;
class TTrackBar;
enum class TCheckBoxState : uint8_t;

// The clipboard's text for owner: Unicode text when there is some, else ANSI text (system code page);
// empty when the clipboard cannot be opened or holds no text.
String ReadClipboardText(HWND owner);
// The same, but nothing at all when another window holds the clipboard open, so that a caller which
// must not miss a copy can look again.
std::optional<String> TryReadClipboardText(HWND owner);

// The invisible resize borders of a window: (window minus extended frame bounds) on each side; all zero
// when the compositor cannot tell.
RECT GetWindowFrameMargins(HWND window);
// Into or out of the top-most band without moving, sizing or activating the window.
void SetWindowTopMost(HWND window);
void ClearWindowTopMost(HWND window);

// The visible top-level windows whose owner is owner: a dialog or message box of that window is up.
int CountVisibleOwnedWindows(HWND owner);
// Some owner, tested in the given order, has a visible owned window: a dialog or message box of the
// program is up (the owners: the application window, the main form's window, every editor window).
bool HasVisibleOwnedWindow(std::span<const HWND> owners);

// Setting a control from code without running its change handler (detached for the call only, also
// when the setter raises).
void SetCheckedSilently(TCheckBox& box, bool checked);
void SetStateSilently(TCheckBox& box, TCheckBoxState state);
void SetRadioCheckedSilently(TRadioButton& button, bool checked);
void SetPositionSilently(TTrackBar& bar, int position);

// Deletes the empty entries of a history list, then makes the list the combo box's items.
void AssignHistoryToComboBox(TComboBox& box, TStringList& history);

// Same name (exact), height and character set.
bool SameFont(const TFont& a, const TFont& b);
// Turns a 32-bit picture grey in place (see MakeGrayscalePixels); other formats are left alone.
void MakeGrayscaleBitmap(TBitmap& bitmap);
