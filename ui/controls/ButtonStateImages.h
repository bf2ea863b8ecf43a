// State images of lists and trees drawn as the system draws check boxes and radio buttons: themed
// when visual styles are on (inverted to grey in dark mode), classic otherwise.
#pragma once

#include "framework/ImageList.h"

#include "ui/controls/Form.h"

#include <windows.h>

#include <span>

// One image: the themed button part and state, and the DrawFrameControl flags of the classic look.
struct TButtonStateImage {
    int Part;
    int State;
    UINT Classic;
};

// Replaces list's images with one per entry of images, 16 pixels square at dpi, on back.
void FillButtonStateImages(TImageList& list, int dpi, COLORREF back, std::span<const TButtonStateImage> images);

// The check boxes of a list's rows: images 0 and 1 an empty box, 2 a ticked one (a row's state 2 shows
// an empty box, state 3 a ticked one), at the DPI of window (96 without one).
void FillCheckBoxStateImages(TImageList& list, HWND window, COLORREF back);
void FillCheckBoxStateImages(TImageList& list, int dpi, COLORREF back);

class TListView;
// Builds list's check-box state images again whenever form moves to another DPI and, where the system
// offers dark mode, when its dark mode changes (the form builds them itself as it shows).
void RebuildCheckBoxStateImagesOnChanges(DarkModeClasses::TForm& form, TListView& list, TImageList& images);
