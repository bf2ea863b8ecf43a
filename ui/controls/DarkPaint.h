// Painting helpers of the owner-painted dark controls: the buffered paint of a control's WM_PAINT,
// solid fills, background fills and dark text.
#pragma once

#include "base/GraphicsTypes.h"
#include "framework/Messages.h"
#include "base/Types.h"
#include "base/String.h"

#include <functional>

class TFont;
class TWinControl;

// WM_PAINT of a dark control. With a DC in wParam, painter runs on it directly; else the control is
// painted into a bitmap of its size (background first, then painter) that is copied to the screen in
// one operation between BeginPaint and EndPaint.
void DarkBufferedPaint(TWinControl& control, TMessage& message, const std::function<void(HDC)>& background,
                       const std::function<void(HDC)>& painter);
// WM_PAINT (without a DC) of a control the system draws: its erase and its paint run through handler
// with a 32-bit bitmap's DC in wParam, and the bitmap is copied to the screen in one go (drawn
// straight on the screen, themed parts make Wine ask the display for its format again and again).
// Only the parts that no child window covers are drawn and copied, each with itself as the clip.
// inBeginPaint is set while BeginPaint runs: the control then skips erasing the screen.
void SystemBufferedPaint(TWinControl& control, TMessage& message, bool& inBeginPaint,
                         const std::function<void(TMessage&)>& handler);
void FillSolid(HDC dc, const TRect& rect, TColor color);
// The same for a system rectangle.
void FillRectSolid(HDC dc, const RECT& rect, TColor color);
inline RECT ToRECT(const TRect& r) noexcept { return {r.Left, r.Top, r.Right, r.Bottom}; }
// The control's client area in its Color (the button face while it has none of its own).
void FillBackground(TWinControl& control, HDC dc);
// Text on a transparent ground in a font and a colour with DrawText's format flags.
void DrawDarkText(HDC dc, const String& text, TRect rect, const TFont* font, TColor color, UINT format);
// The text colour that reads on a background: the dark palette's text on a dark one (luma below the
// middle), the window text otherwise.
TColor TextColorOn(TColor background) noexcept;
// Redraws the whole client area without erasing, when the window exists.
void InvalidateClient(TWinControl& control);
