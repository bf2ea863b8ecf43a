// TCustomScaledForm and TScaledForm: WM_DPICHANGED, non-client scaling and the dialog font.
#include "ScaledForm.h"

#include "CaptionFit.h"
#include "SystemApi.h"
#include "framework/Application.h"
#include "framework/Graphics.h"

#include <cstdlib>

namespace {

constexpr int BuildDpiFunctions = 14393, BuildNonClientScaledBySystem = 15063;

void ScaleConstraints(TSizeConstraints& c, int m, int d)
{
    for (int* value : {&c.MinWidth, &c.MinHeight, &c.MaxWidth, &c.MaxHeight})
        *value = ::MulDiv(*value, m, d);
}

} // namespace

int TCustomScaledForm::GetScaledSystemMetrics(int index)
{
    if (WindowsBuildAtLeast(BuildDpiFunctions))
        return SystemApi().GetSystemMetricsForDpi(index, static_cast<UINT>(PixelsPerInch()));
    return ::GetSystemMetrics(index);
}

void TCustomScaledForm::WMDpiChanged(TMessage& message)
{
    const int newDpi = LOWORD(message.WParam);
    if (newDpi == 0 || PixelsPerInch() == 0) {
        ::TForm* main = Application().MainForm();
        if (!main || main->PixelsPerInch() == 0)
            return;
        SetPixelsPerInch(main->PixelsPerInch());
        // Without a new DPI there is nothing to scale to (scaling by 0 would collapse the form).
        if (newDpi == 0)
            return;
    }
    if (newDpi == PixelsPerInch()) {
        message.Result = 0;
        return;
    }
    if (OnBeforeMonitorDpiChanged)
        OnBeforeMonitorDpiChanged(*this, PixelsPerInch(), newDpi);
    const int oldDpi = PixelsPerInch();
    SetPixelsPerInch(newDpi);
    Font().SetPixelsPerInch(newDpi);
    if (HandleAllocated() && ::IsWindowVisible(Handle())) {
        // The constraints never block the new size: shrunk before the move, grown after it.
        if (newDpi < oldDpi)
            ScaleConstraints(Constraints, newDpi, oldDpi);
        if (const auto* suggested = reinterpret_cast<const RECT*>(message.LParam))
            ::SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->ChangeScale(newDpi, oldDpi);
        Font().SetHeight(::MulDiv(Font().Height(), newDpi, oldDpi));
        if (newDpi > oldDpi)
            ScaleConstraints(Constraints, newDpi, oldDpi);
        Realign();
    } else {
        // Only the non-client part is rescaled now; the client area scales when the form shows.
        const int clientHeight = ClientHeight();
        SetBounds(Left(), Top(), Width(), clientHeight + ::MulDiv(Height() - clientHeight, newDpi, oldDpi));
    }
    Resize();
    if (OnAfterMonitorDpiChanged)
        OnAfterMonitorDpiChanged(*this, oldDpi, newDpi);
    message.Result = 0;
}

void TCustomScaledForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_DPICHANGED: WMDpiChanged(message); return;
    case WM_NCCREATE:
        // Only the first per-monitor releases scale the non-client area when asked to.
        if (WindowsBuildAtLeast(BuildDpiFunctions) && !WindowsBuildAtLeast(BuildNonClientScaledBySystem))
            SystemApi().EnableNonClientDpiScaling(Handle());
        break;
    default: break;
    }
    DarkModeClasses::TForm::WndProc(message);
}

void TScaledForm::DoShow()
{
    TFont scaled;
    scaled.Assign(DialogFont());
    scaled.SetHeight(::MulDiv(DialogFont().Height(), PixelsPerInch(), Screen().PixelsPerInch()));
    scaled.SetPixelsPerInch(PixelsPerInch());
    if (Font().Name() != scaled.Name() || Font().Height() != scaled.Height() || Font().Charset() != scaled.Charset()) {
        ChangeScale(std::abs(scaled.Height()), std::abs(Font().Height()));
        Font().Assign(scaled);
    }
    // Every caption fits in the dialog's font at its DPI before the form shows (and lays itself out),
    // and again once its OnShow has filled its lists and set its texts.
    FitCaptions(*this, PixelsPerInch());
    TCustomScaledForm::DoShow();
    FitCaptions(*this, PixelsPerInch());
}

TFont& DialogFont()
{
    static TFont font;
    return font;
}
