// TCanvas: a device context with a font, a brush and a pen.
#include "Canvas.h"

// Keeps one font, brush and pen selected in a borrowed DC. SetHandle takes the canvas objects out
// of the old DC and selects them into the new one, saving what that held. While a DC is set, the
// OnChange handlers select each changed object again. Without one, drawing calls do nothing, and
// changes wait for the next SelectObjects.
TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>())
{
    // A changed object gets a new handle, which must replace the one selected in the DC.
    FFont->OnChange = [this] {
        if (FHandle) {
            ::SelectObject(FHandle, FFont->Handle());
            ::SetTextColor(FHandle, ColorToRGB(FFont->Color()));
        }
    };
    FBrush->OnChange = [this] {
        if (FHandle)
            ::SelectObject(FHandle, FBrush->Handle());
    };
    FPen->OnChange = [this] {
        if (FHandle)
            ::SelectObject(FHandle, FPen->Handle());
    };
}

// Runs before the members are destroyed, so the font, brush and pen leave the DC while they still
// exist.
TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::SetHandle(HDC dc)
{
    if (dc == FHandle)
        return;
    // Must come before FHandle changes, since the saved objects belong to the old DC.
    DeselectObjects();
    FHandle = dc;
    SelectObjects();
}

void TCanvas::SelectObjects()
{
    if (!FHandle)
        return;
    FOldFont = ::SelectObject(FHandle, FFont->Handle());
    FOldBrush = ::SelectObject(FHandle, FBrush->Handle());
    FOldPen = ::SelectObject(FHandle, FPen->Handle());
    ::SetTextColor(FHandle, ColorToRGB(FFont->Color()));
    ::SetBkMode(FHandle, TRANSPARENT);
}

void TCanvas::DeselectObjects()
{
    // The objects may be deleted after this; the DC must not keep them selected.
    if (!FHandle)
        return;
    if (FOldFont)
        ::SelectObject(FHandle, FOldFont);
    if (FOldBrush)
        ::SelectObject(FHandle, FOldBrush);
    if (FOldPen)
        ::SelectObject(FHandle, FOldPen);
    // Cleared so that objects saved from one DC are never put into the next.
    FOldFont = FOldBrush = FOldPen = nullptr;
}

void TCanvas::FillRect(const TRect& rect)
{
    if (!FHandle || FBrush->Style() == TBrushStyle::bsClear)
        return;
    // The right and bottom edges are left out: (0, 0, 10, 5) fills columns 0 to 9 and rows 0 to 4.
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::FillRect(FHandle, &r, FBrush->Handle());
}

void TCanvas::TextOut(int x, int y, const String& text)
{
    if (FHandle)
        ::TextOutW(FHandle, x, y, WStr(text), static_cast<int>(text.size()));
}

TSize TCanvas::TextExtent(const String& text)
{
    SIZE size{};
    // Without a DC the size stays 0 x 0.
    if (FHandle)
        ::GetTextExtentPoint32W(FHandle, WStr(text), static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
}

void TCanvas::MoveTo(int x, int y)
{
    if (FHandle)
        ::MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y)
{
    if (FHandle)
        ::LineTo(FHandle, x, y);
}
