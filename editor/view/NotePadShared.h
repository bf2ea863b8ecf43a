// What all editor controls share: the bitmaps made by the first one, the update region of the paint
// being served, and where the focused view's caret is for the accessibility text range.
#pragma once

#include "framework/Bitmap.h"

#include <windows.h>

#include <cstdint>

// The bitmaps that all editor controls share (24 bits per pixel), made by the first one and kept
// until the program ends.
struct TNotePadSharedBitmaps {
    TBitmap BackBuffers[2];    // [0] views without an owner view, [1] the second view of a split
    TBitmap PictureBuffers[2];
    TBitmap CurrentLineBitmap; // 1 x 1
    TBitmap EvenLinesBitmap;   // 1 x 1
    TBitmap RulerGlyphsH, RulerGlyphsV, RulerMaskH, RulerMaskV;
    TBitmap CaretBitmap, ExtraCaretBitmap;
};
// nullptr until the first editor control was made.
TNotePadSharedBitmaps* NotePadSharedBitmaps() noexcept;

// The update region of the WM_PAINT being served; nullptr outside one.
extern HRGN UpdateRegion;

// Where the caret of the focused view is, for the accessibility text range: client point, size, and
// whether it is a plain horizontal caret inside the client area with nothing selected.
struct TUiaCaretRecord {
    HWND Window = nullptr;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool Valid = false;
};
extern TUiaCaretRecord UiaCaretRecord;
// Whether the system's caret indicator follows UI Automation (Windows 10 version 2004 or later);
// tests stand in for a newer system than Wine reports.
extern bool (*UiaSystemSupported)() noexcept;
