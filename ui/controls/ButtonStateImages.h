// State images of lists and trees drawn as the system draws check boxes and radio buttons: themed
// when visual styles are on (inverted to grey in dark mode), classic otherwise.
#pragma once

#include "framework/ImageList.h"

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
