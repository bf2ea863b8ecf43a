// TPrintPreviewForm: shows the pages one at a time (each drawn when first shown), zoomed, with page navigation, and lets the
// user ask for printing; its placement is kept in [PrintPreviewForm] of the settings file.
#pragma once

#include "app/printing/PreviewZoom.h"
#include "app/printing/PrintCall.h"
#include "framework/GdiHandle.h"
#include "ui/controls/ScaledForm.h"

#include <functional>

class TAction;
class TActionList;
class TCoolBarEx;
class TMenuBar;
class TNotePadPrinter;
class TPopupMenu;
class TPreviewPage;
class TPreviewPages;
class TToolBarEx;
struct tagNMREBARCHEVRON;
struct tagREBARBANDINFOW;
namespace DarkModeClasses {
class TScrollBox;
class TStatusBar;
} // namespace DarkModeClasses

// A monitor's bounds and work area in screen pixels.
struct TPreviewMonitor {
    TRect Bounds;
    TRect WorkArea;
    friend bool operator==(const TPreviewMonitor&, const TPreviewMonitor&) = default;
};

class TPrintPreviewForm : public TCustomScaledForm {
public:
    TPrintPreviewForm(TComponent* owner, TNotePadPrinter& printer, TPreviewPages& pages);
    ~TPrintPreviewForm() override;

    TActionList* ActionList = nullptr;
    TAction *FilePrintAction = nullptr, *FileCloseAction = nullptr, *ViewFirstPageAction = nullptr,
            *ViewPrevPageAction = nullptr, *ViewNextPageAction = nullptr, *ViewLastPageAction = nullptr,
            *ViewZoomOutAction = nullptr, *ViewZoomInAction = nullptr, *ViewWholePageAction = nullptr,
            *ViewPageWidthAction = nullptr;
    // The cool bar holds the menu bar (its buttons open FileMenu and ViewMenu) and the tool bar.
    TCoolBarEx* CoolBar = nullptr;
    TMenuBar* MenuBar = nullptr;
    TToolBarEx* ToolBar = nullptr;
    TPopupMenu *FileMenu = nullptr, *ViewMenu = nullptr;
    DarkModeClasses::TScrollBox* ScrollBox = nullptr;
    TPreviewPage* Image = nullptr;
    DarkModeClasses::TStatusBar* StatusBar = nullptr;

    int PageIndex = 0;
    int Zoom = 75;
    int ZoomMode = 0; // 0 percent, 1 whole page, 2 page width

    void UpdateZoom(int mode);
    void DrawPage();
    void CenterImage();
    void ZoomIn();
    void ZoomOut();
    void GoToPage(int index);
    // The cool bar takes the system's menu font and the status bar the status font, at the form's DPI.
    void UpdateFonts();
    // Button size and pictures of the size class the owning editor window asks for at the form's DPI.
    void UpdateToolBarImages();
    // The size class in force (0 small ... 3 extra large).
    int ToolBarClass() const noexcept { return FToolBarClass; }
    // The page picture (the tests read its pixels).
    HBITMAP Picture() const noexcept { return FPicture.Get(); }
    TSize PictureSize() const noexcept { return FImageSize; }

    // The monitor a window lies on; the system's when unset (tests lay out monitors of their own).
    static inline std::function<TPreviewMonitor(HWND wnd)> MonitorOf;

    void WndProc(TMessage& message) override;

protected:
    void DoShow() override;

private:
    void ReadSettings();
    void WriteSettings();
    void FormKeyDown(WORD& key);
    void FormAfterMonitorDpiChanged();
    void FormDarkModeChange();
    void CoolBarBandInfo(tagREBARBANDINFOW& info);
    // The buttons the band is too narrow for, as a menu below the chevron.
    void CoolBarChevronClick(const tagNMREBARCHEVRON& chevron);
    TPreviewMonitor Monitor(HWND wnd) const;
    void Resized();
    // Panels 2 and 3 as wide as their texts, panel 4 20, panel 1 the rest.
    void UpdatePanels();
    TPreviewPaper Paper() const;
    TNotePadPrinter& FPrinter;
    TPreviewPages& FPages;
    TBitmapHandle FPicture;
    TSize FImageSize;
    struct {
        int Left = 0, Top = 0, Width = 0, Height = 0, PixelsPerInch = 96;
        bool Read = false;
    } FPlacement;
    bool FMaximized = false;
    int FToolBarClass = -1; // none applied yet
    TPopupMenu* FChevronMenu = nullptr;
};

// Shows the preview modally over the printer's owner: 1 after its print command, 2 otherwise.
int ExecutePrintPreview(TNotePadPrinter& printer, TPreviewPages& pages);
