// TCanvas: a device context with a font, a brush and a pen that follow their property changes.
#pragma once

#include "Graphics.h"
#include "base/Types.h"

#include <memory>

class TCanvas {
public:
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The DC is not owned. Setting it selects the canvas objects; clearing it puts back what was there.
    HDC Handle() const noexcept { return FHandle; }
    void SetHandle(HDC dc);
    bool HandleAllocated() const noexcept { return FHandle != nullptr; }

    TFont& Font() noexcept { return *FFont; }
    TBrush& Brush() noexcept { return *FBrush; }
    TPen& Pen() noexcept { return *FPen; }

    // Fills with the brush; a clear brush fills nothing.
    void FillRect(const TRect& rect);
    void TextOut(int x, int y, const String& text);
    TSize TextExtent(const String& text);
    int TextWidth(const String& text) { return TextExtent(text).cx; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

private:
    void SelectObjects();
    void DeselectObjects();

    HDC FHandle = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    // What the DC held before the canvas selected its own objects.
    HGDIOBJ FOldFont = nullptr;
    HGDIOBJ FOldBrush = nullptr;
    HGDIOBJ FOldPen = nullptr;
};

// Lends a DC to a canvas for one scope (a paint, an owner-drawn item).
class ScopedCanvasHandle {
public:
    ScopedCanvasHandle(TCanvas& canvas, HDC dc) : FCanvas(canvas) { FCanvas.SetHandle(dc); }
    ~ScopedCanvasHandle() { FCanvas.SetHandle(nullptr); }
    ScopedCanvasHandle(const ScopedCanvasHandle&) = delete;
    ScopedCanvasHandle& operator=(const ScopedCanvasHandle&) = delete;

private:
    TCanvas& FCanvas;
};
