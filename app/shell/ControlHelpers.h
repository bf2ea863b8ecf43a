// Window and clipboard helpers of the shell.
#pragma once

#include "base/String.h"

#include <windows.h>

class TBitmap;
class TFont;

// The clipboard's text for owner: Unicode text when there is some, else ANSI text (system code page);
// empty when the clipboard cannot be opened or holds no text.
String ReadClipboardText(HWND owner);

// The invisible resize borders of a window: (window minus extended frame bounds) on each side; all zero
// when the compositor cannot tell.
RECT GetWindowFrameMargins(HWND window);
// Into or out of the top-most band without moving, sizing or activating the window.
void SetWindowTopMost(HWND window);
void ClearWindowTopMost(HWND window);

// The visible top-level windows whose owner is owner: a dialog or message box of that window is up.
int CountVisibleOwnedWindows(HWND owner);

// Same name (exact), height and character set.
bool SameFont(const TFont& a, const TFont& b);
// Turns a 32-bit picture grey in place (see MakeGrayscalePixels); other formats are left alone.
void MakeGrayscaleBitmap(TBitmap& bitmap);
