// TGraphic: a picture that draws itself at its own size; TBitmapGraphic: one held as a bitmap.
#pragma once

#include "Bitmap.h"

class TGraphic {
public:
    TGraphic() = default;
    virtual ~TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // Draws the picture with its top-left corner at (x, y) of the canvas.
    virtual void Draw(TCanvas& canvas, int x, int y) = 0;
};

class TBitmapGraphic : public TGraphic {
public:
    int Width() const override { return FBitmap.Width(); }
    int Height() const override { return FBitmap.Height(); }
    void Draw(TCanvas& canvas, int x, int y) override;
    TBitmap& Bitmap() noexcept { return FBitmap; }

private:
    TBitmap FBitmap;
};
