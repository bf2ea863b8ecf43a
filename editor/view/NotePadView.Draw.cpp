// TNotePadView: the drawing primitives every painter of the view goes through. Each chooses its path at
// every call: the program-wide DirectWrite context (bound to the back buffer by the region painter)
// while IsDWriteActive() holds, else GDI on the back buffer's canvas.
#include "NotePadView.h"

#include "editor/view/DWriteContext.h"

namespace {

RECT ToRECT(const TRect& r) noexcept { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

} // namespace

void TNotePadView::FillRect(TCanvas& canvas, const TRect& rect)
{
    if (IsDWriteActive())
        GetDWriteContext()->FillRect(canvas.Brush(), ToRECT(rect), 255);
    else
        canvas.FillRect(rect);
}

void TNotePadView::DrawLine(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (IsDWriteActive()) {
        GetDWriteContext()->DrawLine(canvas.Pen(), x1, y1, x2, y2);
        return;
    }
    // As every GDI line, the end point itself is not drawn.
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

int TNotePadView::DrawChars(TCanvas& canvas, const char16_t* text, int32_t count, int32_t x, int32_t y, int32_t layoutWidth,
                        int32_t layoutHeight, const int32_t* advances, bool colorFont, bool vertical)
{
    if (IsDWriteActive()) {
        // The canvas font gives the colour and the bold and italic styles; face and size are the view's.
        TDWriteContext& context = *GetDWriteContext();
        context.SetFont(FFont->Handle());
        context.Baseline = FAscent;
        return context.TextOut(canvas.Font(), text, count, x, y, layoutWidth, layoutHeight, advances, colorFont,
                               vertical);
    }
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    const HDC dc = canvas.Handle(); // the canvas has realised its font colour on the DC
    // The cached font of the style's bold and italic bits; underline and the wavy line are drawn by
    // the row painter.
    ::SelectObject(dc, GetFont(canvas.Font().Style(), vertical));
    static_assert(sizeof(int32_t) == sizeof(INT));
    return ::ExtTextOutW(dc, x, y, 0, nullptr, reinterpret_cast<const wchar_t*>(text), static_cast<UINT>(count),
                         reinterpret_cast<const INT*>(advances));
}

void TNotePadView::DrawWavyLine(TCanvas& canvas, int32_t x1, int32_t y, int32_t x2)
{
    // A period of 6 pixels and a height of 3, in phase at x1 on every call.
    static constexpr int32_t offsets[6] = {0, 0, 1, 2, 2, 1};
    TDWriteContext* context = IsDWriteActive() ? GetDWriteContext() : nullptr;
    const HDC dc = canvas.Handle();
    const COLORREF color = ColorToRGB(canvas.Pen().Color());
    for (int32_t x = x1; x < x2; ++x) {
        const int32_t k = (x - x1) % 6;
        const int32_t px = FVertical ? y - offsets[k] + 2 : x;
        const int32_t py = FVertical ? x : y + offsets[k];
        if (context)
            context->DrawDot(canvas.Pen(), px, py);
        else
            ::SetPixelV(dc, px, py, color);
    }
}
