// TBitmap: a DIB section with a memory DC.
#include "Bitmap.h"

#include "base/Exception.h"

// Keeps a top-down DIB section matching the size and pixel format, and lends a memory DC to draw
// on it. The setters go through Rebuild when a new section is needed. Canvas makes the DC on its
// first call; from then on Rebuild swaps each new section into that same DC, so sizing and asking
// for the canvas may come in either order.
TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
    // The canvas puts the DC's first font, brush and pen back while the DC still exists; its own
    // destructor runs only after this body, when the DC is gone.
    if (FCanvas)
        FCanvas->SetHandle(nullptr);
    // The bitmap leaves the DC before either is deleted.
    if (FDC && FOldBitmap)
        ::SelectObject(FDC.Get(), FOldBitmap);
    FDC.Reset();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format != FPixelFormat) {
        FPixelFormat = format;
        Rebuild();
    }
}

void TBitmap::SetSize(int width, int height)
{
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    Rebuild();
}

void TBitmap::SetHeightKeeping(int height)
{
    height = height < 0 ? 0 : height;
    // With 100 rows made, heights 60 and then 90 keep the bitmap, while 120 goes to SetSize and
    // gets a new one. Height 0 also goes there, which drops the bitmap.
    if (!FBitmap || height == 0 || height > FRowsMade) {
        SetSize(FWidth, height);
        return;
    }
    FHeight = height;
}

void TBitmap::Rebuild()
{
    // The old bitmap leaves the DC before it is deleted.
    if (FDC && FOldBitmap) {
        ::SelectObject(FDC.Get(), FOldBitmap);
        FOldBitmap = nullptr;
    }
    FBitmap.Reset();
    FBits = nullptr;
    if (FWidth > 0 && FHeight > 0) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = FWidth;
        bi.bmiHeader.biHeight = -FHeight; // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = FPixelFormat == TPixelFormat::pf24bit ? 24 : 32;
        bi.bmiHeader.biCompression = BI_RGB;
        FBitmap.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &FBits, nullptr, 0));
        if (!FBitmap)
            throw Exception(u"CreateDIBSection failed: " + Utf8ToString(std::to_string(::GetLastError())));
    }
    FRowsMade = FBitmap ? FHeight : 0;
    if (FDC && FBitmap)
        FOldBitmap = ::SelectObject(FDC.Get(), FBitmap.Get());
}

void* TBitmap::ScanLine(int row) const noexcept
{
    if (!FBits || row < 0 || row >= FHeight)
        return nullptr;
    const int bytesPerPixel = FPixelFormat == TPixelFormat::pf24bit ? 3 : 4;
    // Rounds up to a multiple of 4: 5 pixels of 3 bytes are 15, and (15 + 3) & ~3 gives 16.
    const int stride = (FWidth * bytesPerPixel + 3) & ~3;
    return static_cast<char*>(FBits) + static_cast<ptrdiff_t>(row) * stride;
}

TCanvas& TBitmap::Canvas()
{
    if (!FCanvas) {
        FDC.Reset(::CreateCompatibleDC(nullptr));
        if (!FDC)
            throw Exception(u"CreateCompatibleDC failed");
        if (FBitmap)
            FOldBitmap = ::SelectObject(FDC.Get(), FBitmap.Get());
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->SetHandle(FDC.Get());
    }
    return *FCanvas;
}
