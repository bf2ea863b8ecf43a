// The system's desktop compositor and the seam that lets tests put their own in its place.
#include "app/window/FrameCompositor.h"

#include "ui/controls/DarkMode.h"

#include <dwmapi.h>

namespace {

// Passes the frame effect's requests on to the desktop window manager and the dark-mode helpers,
// behind one replaceable pointer. FrameCompositor reads that pointer at each call, so a
// replacement takes effect from the next call on.
class TSystemCompositor final : public IFrameCompositor {
public:
    bool BackdropSupported() override { return IsMicaSupported(); }
    bool DarkMode() override { return DarkModeActive(); }
    void SetWindowAttribute(HWND window, DWORD attribute, DWORD value) override
    {
        ::DwmSetWindowAttribute(window, attribute, &value, sizeof value);
    }
    void ExtendFrame(HWND window, int left, int top, int right, int bottom, bool sheetOfGlass) override
    {
        // MARGINS lists left, right, top, bottom, unlike the parameters here; margins of -1 spread
        // the frame over the whole window.
        MARGINS margins{left, right, top, bottom};
        if (sheetOfGlass)
            margins = {-1, -1, -1, -1};
        ::DwmExtendFrameIntoClientArea(window, &margins);
    }
};

TSystemCompositor SystemCompositor;
IFrameCompositor* Compositor = &SystemCompositor;

} // namespace

IFrameCompositor& FrameCompositor() { return *Compositor; }

// The pointer is borrowed, so a replacement must stay alive until another call takes it out.
void SetFrameCompositor(IFrameCompositor* compositor) { Compositor = compositor ? compositor : &SystemCompositor; }
