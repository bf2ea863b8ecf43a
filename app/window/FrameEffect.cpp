// The frame effect of an editor window: the backdrop material chosen by the option "UseMica" and
// the glass frame around the document, kept in step with the window's layout.
#include "app/window/FrameEffect.h"

#include "app/settings/ProgramSettings.h"
#include "app/window/ChildForm.h"
#include "app/window/ViewRules.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/PageControlEx.h"
#include "framework/Edit.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/Splitter.h"
#include "framework/StatusBar.h"
#include "framework/Timer.h"

#include <dwmapi.h>

namespace {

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

void SetFrameCompositor(IFrameCompositor* compositor) { Compositor = compositor ? compositor : &SystemCompositor; }

void TChildForm::SetFrameEffect(uint8_t type)
{
    IFrameCompositor& compositor = FrameCompositor();
    if (!compositor.BackdropSupported()) {
        FrameEffect = 0;
        return;
    }
    if (!compositor.DarkMode())
        type = 0;
    if (type == FrameEffect || !HandleAllocated())
        return;
    FrameEffect = type;
    const int backdrop = BackdropValue(type);
    compositor.SetWindowAttribute(Handle(), DWMWA_SYSTEMBACKDROP_TYPE_VALUE, static_cast<DWORD>(backdrop));
    compositor.SetWindowAttribute(Handle(), DWMWA_NCRENDERING_POLICY_VALUE, backdrop != 0 ? DWMNCRP_ENABLED : DWMNCRP_USEWINDOWSTYLE);
    UpdateFrameEffect();
}

void TChildForm::UpdateFrameEffect()
{
    const TProgramSettings* settings = Settings();
    TGlassLayout layout;
    layout.FrameEffect = FrameEffect;
    layout.TabsShown = PageControlControl->ShowHint;
    layout.SheetOfGlass = settings && settings->Options.SheetOfGlass;
    layout.PageCount = PageControlControl->PageCount();
    layout.CoolBarVisible = CoolBar->Visible();
    layout.CoolBarHeight = CoolBar->Height();
    layout.OutputBarVisible = Memo->Visible();
    layout.OutputBarHeight = Memo->Height() + Splitter->Height();
    layout.StatusBarVisible = StatusBarControl->Visible();
    layout.StatusBarHeight = StatusBarControl->Height();
    layout.TabsEnabled = settings ? settings->TabsEnabled : true;
    // The tab row: the first page's top inside the strip.
    layout.TabRowHeight = PageControlControl->PageCount() > 0 ? PageControlControl->Pages(0)->Top() : 0;
    GlassFrame = GlassFrameFor(layout);
    if (HandleAllocated())
        FrameCompositor().ExtendFrame(Handle(), GlassFrame.Left, GlassFrame.Top, GlassFrame.Right, GlassFrame.Bottom,
                                      GlassFrame.Enabled && GlassFrame.SheetOfGlass);
    // The output bar paints in one pass over the glass; the style stays once given.
    if (Memo->HandleAllocated()) {
        const LONG_PTR style = ::GetWindowLongPtrW(Memo->Handle(), GWL_EXSTYLE);
        if (!(style & WS_EX_COMPOSITED))
            ::SetWindowLongPtrW(Memo->Handle(), GWL_EXSTYLE, style | WS_EX_COMPOSITED);
    }
}

void TChildForm::PageControlResize()
{
    if (FrameEffect == 0 || !UpdateMicaTimer)
        return;
    // A burst of resizes leads to one update.
    UpdateMicaTimer->SetEnabled(false);
    UpdateMicaTimer->SetEnabled(true);
}

void TChildForm::UpdateMicaTimerTimer()
{
    UpdateMicaTimer->SetEnabled(false);
    if (FrameEffect != 0 && Panel->HandleAllocated() && ::IsWindowVisible(Panel->Handle()))
        UpdateFrameEffect();
}
