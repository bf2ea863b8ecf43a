// The frame effect of an editor window: the backdrop and the glass frame around the document.
#include "app/window/FrameEffect.h"

#include "app/settings/ProgramSettings.h"
#include "app/window/WindowParts.h"
#include "app/window/FrameCompositor.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Edit.h"
#include "framework/Form.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"

#include <dwmapi.h>

// Keeps an editor window's backdrop and glass margins in step with its bars. SetType settles which
// effect is in force and then runs Update, which measures the bars, works out the frame and hands
// it to the compositor. Resizes of the document area reach the same Update through a 50 ms timer.
// The stored type links the two paths: while it is 0, a resize starts no timer.
TFrameEffect::TFrameEffect(const TWindowParts& parts, ISettingsDoor& door) : FParts(parts), FDoor(door)
{
    FUpdateMicaTimer = FParts.Form->Make<TTimer>(false);
    FUpdateMicaTimer->SetInterval(50);
    FUpdateMicaTimer->OnTimer = [this](TTimer&) { UpdateMicaTimerTimer(); };
}

void TFrameEffect::SetType(uint8_t type)
{
    IFrameCompositor& compositor = FrameCompositor();
    if (!compositor.BackdropSupported()) {
        FType = 0;
        return;
    }
    if (!compositor.DarkMode())
        type = 0;
    // The type is recorded only once the window has a handle, so a request made before that has to
    // be repeated. With dark mode off, a request for 2 has become 0 here; if 2 was in force, the
    // call goes on and takes the backdrop away.
    if (type == FType || !FParts.Form->HandleAllocated())
        return;
    FType = type;
    const int backdrop = BackdropValue(type);
    compositor.SetWindowAttribute(FParts.Form->Handle(), DWMWA_SYSTEMBACKDROP_TYPE_VALUE, static_cast<DWORD>(backdrop));
    compositor.SetWindowAttribute(FParts.Form->Handle(), DWMWA_NCRENDERING_POLICY_VALUE,
                                  backdrop != 0 ? DWMNCRP_ENABLED : DWMNCRP_USEWINDOWSTYLE);
    // Update reads FType, so it has to follow the assignment.
    Update();
}

void TFrameEffect::Update()
{
    const TProgramSettings* settings = FDoor.Settings();
    TPageControlEx& strip = *FParts.PageControlControl;
    const TCoolBarEx& coolBar = *FParts.CoolBar;
    TMemo& outputBar = *FParts.Memo;
    const TStatusBar& statusBar = *FParts.StatusBarControl;
    TGlassLayout layout;
    layout.FrameEffect = FType;
    layout.TabsShown = strip.ShowHint;
    layout.SheetOfGlass = settings && settings->Options.SheetOfGlass;
    layout.PageCount = strip.PageCount();
    layout.CoolBarVisible = coolBar.Visible();
    layout.CoolBarHeight = coolBar.Height();
    layout.OutputBarVisible = outputBar.Visible();
    // The splitter counts as part of the output bar: a bar of 100 and a splitter of 5 give 105.
    layout.OutputBarHeight = outputBar.Height() + FParts.Splitter->Height();
    layout.StatusBarVisible = statusBar.Visible();
    layout.StatusBarHeight = statusBar.Height();
    layout.TabsEnabled = settings ? settings->TabsEnabled : true;
    // The tab row: the first page's top inside the strip.
    layout.TabRowHeight = strip.PageCount() > 0 ? strip.Pages(0)->Top() : 0;
    // The frame is stored even while there is no handle to apply it to.
    FGlassFrame = GlassFrameFor(layout);
    if (FParts.Form->HandleAllocated())
        FrameCompositor().ExtendFrame(FParts.Form->Handle(), FGlassFrame.Left, FGlassFrame.Top, FGlassFrame.Right,
                                      FGlassFrame.Bottom, FGlassFrame.Enabled && FGlassFrame.SheetOfGlass);
    // The output bar paints in one pass over the glass; the style stays once given.
    if (outputBar.HandleAllocated()) {
        // The style is looked up on each update, so a recreated handle gets it too.
        const LONG_PTR style = ::GetWindowLongPtrW(outputBar.Handle(), GWL_EXSTYLE);
        if (!(style & WS_EX_COMPOSITED))
            ::SetWindowLongPtrW(outputBar.Handle(), GWL_EXSTYLE, style | WS_EX_COMPOSITED);
    }
}

void TFrameEffect::PageControlResized()
{
    if (FType == 0)
        return;
    // A burst of resizes leads to one update.
    FUpdateMicaTimer->SetEnabled(false);
    // Switching off and on restarts the wait: resizes at 0, 30 and 60 ms give one update at about
    // 110 ms.
    FUpdateMicaTimer->SetEnabled(true);
}

void TFrameEffect::UpdateMicaTimerTimer()
{
    // One tick is enough for a burst; the next resize starts the timer again.
    FUpdateMicaTimer->SetEnabled(false);
    TPanel* panel = FParts.Panel;
    if (FType != 0 && panel->HandleAllocated() && ::IsWindowVisible(panel->Handle()))
        Update();
}
