// TPrintPreviewForm: shows the rendered pages one at a time, zoomed, with page navigation, and lets the
// user ask for printing; its placement is kept in [PrintPreviewForm] of the settings file.
#pragma once

#include "app/printing/PreviewZoom.h"
#include "framework/GdiHandle.h"
#include "ui/controls/ScaledForm.h"

class TAction;
class TActionList;
class TMainMenu;
class TMetaFileList;
class TNotePadPrinter;
class TPreviewPage;
class TScrollBox;
class TStatusBar;
class TToolBar;

class TPrintPreviewForm : public TCustomScaledForm {
public:
    TPrintPreviewForm(TComponent* owner, TNotePadPrinter& printer, TMetaFileList& pages);
    ~TPrintPreviewForm() override;

    TActionList* ActionList = nullptr;
    TAction *FilePrintAction = nullptr, *FileCloseAction = nullptr, *ViewFirstPageAction = nullptr,
            *ViewPrevPageAction = nullptr, *ViewNextPageAction = nullptr, *ViewLastPageAction = nullptr,
            *ViewZoomOutAction = nullptr, *ViewZoomInAction = nullptr, *ViewWholePageAction = nullptr,
            *ViewPageWidthAction = nullptr;
    TMainMenu* MainMenu = nullptr;
    TToolBar* ToolBar = nullptr;
    TScrollBox* ScrollBox = nullptr;
    TPreviewPage* Image = nullptr;
    TStatusBar* StatusBar = nullptr;

    int PageIndex = 0;
    int Zoom = 75;
    int ZoomMode = 0; // 0 percent, 1 whole page, 2 page width

    void UpdateZoom(int mode);
    void DrawPage();
    void CenterImage();
    void ZoomIn();
    void ZoomOut();
    void GoToPage(int index);
    // The page picture (the tests read its pixels).
    HBITMAP Picture() const noexcept { return FPicture.Get(); }
    TSize PictureSize() const noexcept { return FImageSize; }

    // The program option RestoreWindow, set by whoever opens the preview.
    static inline bool RestoreWindow = false;

    void WndProc(TMessage& message) override;

protected:
    void DoShow() override;

private:
    void ReadSettings();
    void WriteSettings();
    void FormKeyDown(WORD& key);
    void Resized();
    // Panels 2 and 3 as wide as their texts, panel 4 20, panel 1 the rest.
    void UpdatePanels();
    TPreviewPaper Paper() const;
    TNotePadPrinter& FPrinter;
    TMetaFileList& FPages;
    TBitmapHandle FPicture;
    TSize FImageSize;
    struct {
        int Left = 0, Top = 0, Width = 0, Height = 0, PixelsPerInch = 96;
        bool Read = false;
    } FPlacement;
    bool FMaximized = false;
};

// Shows the preview modally over the printer's owner: 1 after its print command, 2 otherwise.
int ExecutePrintPreview(TNotePadPrinter& printer, TMetaFileList& pages);
