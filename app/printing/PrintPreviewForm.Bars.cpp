// The print preview's bars and looks: the cool bar's bands and chevron, the tool bar's size class and
// pictures, the system fonts, and the answers to DPI and dark-mode changes. (Apart from the page code:
// the dark-mode layer's query and the editor's flag of the same name do not meet in one file.)
#include "app/printing/PrintPreviewForm.h"

#include "app/printing/NotePadPrinter.h"
#include "app/printing/PreviewPages.h"
#include "app/printing/PrinterInfo.h"
#include "app/shell/ImageLists.h"
#include "framework/ActnList.h"
#include "framework/Menus.h"
#include "framework/Screen.h"
#include "ui/controls/CoolBarEx.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/ScrollBox.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/ToolBarEx.h"

#include <algorithm>

// Dresses the preview's bars: fonts from the system, scaled from the screen's DPI to the form's,
// button size and pictures from the editor window's bars, and border and background by dark mode.
// UpdateToolBarImages picks the size class and runs again on a DPI change, before the shown page
// is zoomed anew. The two cool-bar methods work as a pair: CoolBarBandInfo tells the rebar how
// wide a bar would like to be, which brings up the chevron when the band is narrower, and
// CoolBarChevronClick lists the buttons that are then cut off.
void TPrintPreviewForm::UpdateFonts()
{
    const int dpi = PixelsPerInch(), screenDpi = Screen().PixelsPerInch();
    const auto take = [&](TFont& target, const TFont& source) {
        // A font of height -12 at 96 DPI becomes -18 on a form at 144. A target that already
        // matches is left untouched.
        const int height = ::MulDiv(source.Height(), dpi, screenDpi);
        if (target.Name() != source.Name() || target.Height() != height || target.Charset() != source.Charset()) {
            target.SetName(source.Name());
            target.SetHeight(height);
            target.SetCharset(source.Charset());
        }
    };
    take(CoolBar->Font(), Screen().MenuFont());
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        TFont status;
        status.SetName(String(reinterpret_cast<const char16_t*>(metrics.lfStatusFont.lfFaceName)));
        status.SetHeight(metrics.lfStatusFont.lfHeight);
        status.SetCharset(metrics.lfStatusFont.lfCharSet);
        take(StatusBar->Font(), status);
    } else {
        take(StatusBar->Font(), Screen().MessageFont());
    }
}

void TPrintPreviewForm::UpdateToolBarImages()
{
    // The editor window owns the print dialog, which owns the preview.
    TPreviewBarSource source;
    // Stays false when an owner is missing or is no form, when no callback was handed in, or when
    // the callback itself says no; the size class is then 0 and the buttons get that class's size.
    bool fromWindow = false;
    const auto& windowBars = FPrinter.Call.WindowBars;
    if (auto* dialog = dynamic_cast<::TForm*>(Owner()); dialog && windowBars)
        if (auto* window = dynamic_cast<::TForm*>(dialog->Owner()))
            fromWindow = windowBars(*window, source);
    FToolBarClass = fromWindow ? PreviewToolBarClass(source.ToolBarSize, source.FixedSize, PixelsPerInch()) : 0;
    const TSize button = PreviewButtonSize(FToolBarClass);
    if (ToolBar->ButtonWidth() != button.cx || ToolBar->ButtonHeight() != button.cy) {
        ToolBar->SetButtonWidth(button.cx);
        ToolBar->SetButtonHeight(button.cy);
        // The band takes the bar's new height.
        if (TCoolBand* band = CoolBar->FindBand(ToolBar)) {
            band->SetMinHeight(button.cy);
            band->SetControl(ToolBar);
        }
    }
    if (source.Images) {
        ToolBar->SetImages(&source.Images->Normal(FToolBarClass));
        ToolBar->SetDisabledImages(&source.Images->Grey(FToolBarClass));
        ToolBar->SetShowCaptions(false);
    } else {
        // Without pictures the buttons show their captions.
        ToolBar->SetImages(nullptr);
        ToolBar->SetDisabledImages(nullptr);
        ToolBar->SetList(true);
        ToolBar->SetShowCaptions(true);
    }
}

void TPrintPreviewForm::FormAfterMonitorDpiChanged()
{
    UpdateToolBarImages();
    if (PageIndex >= 0 && PageIndex < FPages.Count())
        UpdateZoom(ZoomMode);
}

void TPrintPreviewForm::FormDarkModeChange()
{
    if (DarkModeActive()) {
        ScrollBox->SetBorderStyle(TBorderStyle::bsNone);
        ScrollBox->SetColor(0x282828);
        // The status bar's window is made again to take its dark painting from the start.
        if (StatusBar->HandleAllocated())
            StatusBar->RecreateWnd();
    } else {
        ScrollBox->SetBorderStyle(TBorderStyle::bsSingle);
        ScrollBox->SetColor(SystemColor(COLOR_APPWORKSPACE));
    }
}

void TPrintPreviewForm::CoolBarBandInfo(REBARBANDINFOW& info)
{
    TWinControl* control = nullptr;
    // The child handle wins when the call carries one; otherwise the band is looked up by its ID.
    // If neither leads to one of the two bars, info stays as it came.
    if ((info.fMask & RBBIM_CHILD) && info.hwndChild)
        control = TWinControl::FromHandle(info.hwndChild);
    else if (info.fMask & RBBIM_ID)
        for (int i = 0; i < CoolBar->BandCount(); ++i)
            if (CoolBar->Bands(i).ID() == info.wID)
                control = CoolBar->Bands(i).Control();
    auto* bar = dynamic_cast<TToolBar*>(control);
    if (!bar || (bar != MenuBar && bar != ToolBar))
        return;
    // The rebar reads only the fields named in fMask, so these flags must go in along with the
    // values below.
    info.fMask |= RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
    info.fStyle |= RBBS_NOGRIPPER | RBBS_USECHEVRON;
    info.fStyle &= ~static_cast<UINT>(RBBS_GRIPPERALWAYS);
    // With no minimum width the band can be made narrower than its buttons, which is what gives
    // the chevron something to show.
    info.cxMinChild = 0;
    // Hidden buttons do not count: visible ones of 23, 23 and 8 pixels give an ideal width of 54.
    int width = 0;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->Visible())
            width += bar->Buttons(i)->BoundsRect().Width();
    info.cxIdeal = static_cast<UINT>(std::max(width, 0));
}

void TPrintPreviewForm::CoolBarChevronClick(const NMREBARCHEVRON& chevron)
{
    // The chevron names the band by its place among the bands.
    if (static_cast<int>(chevron.uBand) >= CoolBar->BandCount())
        return;
    auto* bar = dynamic_cast<TToolBar*>(CoolBar->Bands(static_cast<int>(chevron.uBand)).Control());
    if (!bar || !bar->HandleAllocated())
        return;
    FChevronMenu->Items()->Clear();
    const int shown = bar->ClientWidth();
    bool lineDue = false;
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        TToolButton* button = bar->Buttons(i);
        // A button counts as cut off as soon as its right edge passes the client width: with 100
        // pixels shown, one from 92 to 115 is listed although part of it is visible.
        if (!button->Visible() || button->BoundsRect().Right <= shown)
            continue;
        if (button->Style() == TToolButtonStyle::tbsSeparator) {
            // A separator is only remembered here and added when another cut-off button follows.
            // One before the first entry or after the last button therefore adds no line, and
            // several in a row give a single one.
            lineDue = FChevronMenu->Items()->Count() > 0;
            continue;
        }
        if (lineDue)
            FChevronMenu->Items()->NewSubItem(u"-");
        lineDue = false;
        if (button->DropdownMenu) {
            // A menu-bar button: its menu's items under its caption.
            TMenuItem* header = FChevronMenu->Items()->NewSubItem(button->Caption());
            for (int k = 0; k < button->DropdownMenu->Items()->Count(); ++k) {
                TMenuItem* source = button->DropdownMenu->Items()->Items(k);
                // One level is copied: an item with an action is tied to that same action, and one
                // without becomes a line.
                if (TAction* action = source->Action())
                    header->NewSubItem(String(), action);
                else
                    header->NewSubItem(u"-");
            }
        } else if (TAction* action = button->Action()) {
            FChevronMenu->Items()->NewSubItem(String(), action);
        }
    }
    if (FChevronMenu->Items()->Count() == 0)
        return;
    // The notification's rectangle is in the cool bar's client coordinates, while the menu is
    // placed on the screen, just under the chevron's left corner.
    POINT at{chevron.rc.left, chevron.rc.bottom};
    ::ClientToScreen(CoolBar->Handle(), &at);
    FChevronMenu->Popup(at.x, at.y);
}
