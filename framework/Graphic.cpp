// TBitmapGraphic: a picture held as a bitmap.
#include "Graphic.h"

void TBitmapGraphic::Draw(TCanvas& canvas, int x, int y)
{
    if (Empty())
        return;
    ::BitBlt(canvas.Handle(), x, y, Width(), Height(), FBitmap.Canvas().Handle(), 0, 0, SRCCOPY);
}
