// The desktop compositor as the frame effect uses it: the backdrop material and rendering policy
// of a window and its glass frame. Systems without the backdrop (Wine among them) answer through
// the same seam; tests put a recording one in its place.
#pragma once

#include <cstdint>

#include <windows.h>

class IFrameCompositor {
public:
    virtual ~IFrameCompositor() = default;
    // The system can show a backdrop material (Windows 11 build 22621 and later).
    virtual bool BackdropSupported() = 0;
    // The program's dark mode is in force.
    virtual bool DarkMode() = 0;
    virtual void SetWindowAttribute(HWND window, DWORD attribute, DWORD value) = 0;
    // The glass frame's extents; sheetOfGlass extends it over the whole client area; all zero
    // removes it.
    virtual void ExtendFrame(HWND window, int left, int top, int right, int bottom, bool sheetOfGlass) = 0;
};

// The system's compositor, or the one a test set; never null.
IFrameCompositor& FrameCompositor();
void SetFrameCompositor(IFrameCompositor* compositor); // null: the system's again

inline constexpr DWORD DWMWA_NCRENDERING_POLICY_VALUE = 2;
inline constexpr DWORD DWMWA_SYSTEMBACKDROP_TYPE_VALUE = 38;
