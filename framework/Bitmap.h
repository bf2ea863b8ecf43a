// TBitmap: a device-independent bitmap with a memory DC as its canvas (usable at size 0 x 0 for measuring).
#pragma once

#include "Canvas.h"

enum class TPixelFormat : uint8_t { pf24bit, pf32bit };

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    TPixelFormat PixelFormat() const noexcept { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat format);
    // A new size makes a new, uninitialised picture.
    void SetSize(int width, int height);
    // A new height within the rows made so far keeps the bitmap and the picture in its rows (those
    // below stay made, for a later taller height); beyond them, as SetSize. The rows of a new bitmap
    // cost the first touch of their pages again, which under Wine is a good part of a paint.
    void SetHeightKeeping(int height);
    HBITMAP Handle() const noexcept { return FBitmap.Get(); }
    // Top-down rows of the DIB section, each padded to 4 bytes; nullptr at size 0.
    void* ScanLine(int row) const noexcept;
    TCanvas& Canvas();

private:
    void Rebuild();

    int FWidth = 0;
    int FHeight = 0;
    int FRowsMade = 0; // the rows of the bitmap itself, FHeight or more
    TPixelFormat FPixelFormat = TPixelFormat::pf24bit;
    TBitmapHandle FBitmap;
    void* FBits = nullptr;
    TDCHandle FDC;
    HGDIOBJ FOldBitmap = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
};
