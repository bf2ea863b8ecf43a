// FillButtonStateImages over GDI and the theme's button parts.
#include "ui/controls/ButtonStateImages.h"

#include "ui/controls/DarkMode.h"
#include "ui/controls/SystemApi.h"
#include "ui/controls/ThemeStyle.h"

#include "framework/GdiHandle.h"
#include "framework/ListView.h"

#include <vssym32.h>

#include <cmath>

// Draws a set of button glyphs, each into a 32-bit bitmap of its own, and adds them to an image
// list in the order given. The check-box overloads pass it a fixed table of three entries, the one
// with a window first turning that window into a DPI. RebuildCheckBoxStateImagesOnChanges ties the
// same call to the form's events, so the images are drawn anew rather than scaled.
void FillButtonStateImages(TImageList& list, int dpi, COLORREF back, std::span<const TButtonStateImage> images)
{
    const int cell = ::MulDiv(16, dpi, 96);
    list.Clear();
    list.SetSize(cell, cell);
    const bool themed = SystemApi().ThemesInUse();
    const bool dark = ThemeServicesDark();
    const ScopedWindowDC screen(nullptr);
    const ScopedMemoryDC memory(screen.Get());
    const HDC dc = memory.Get();
    SIZE glyph{13, 13};
    if (!themed || !ThemeStyle().GetElementSize(dc, {teButton, BP_CHECKBOX, CBS_CHECKEDNORMAL}, nullptr,
                                                TElementSize::esActual, glyph, dpi))
        glyph = themed ? SIZE{13, 13} : SIZE{::MulDiv(13, dpi, 96), ::MulDiv(13, dpi, 96)};
    for (const TButtonStateImage& image : images) {
        BITMAPINFO info{};
        // The negative height puts the top row first, and 32 bits a pixel leave no padding, so the
        // inversion below can walk cell * cell pixels as one run.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), cell, -cell, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const TBitmapHandle bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap)
            continue;
        HGDIOBJ old = ::SelectObject(dc, bitmap.Get());
        const TBrushHandle brush(::CreateSolidBrush(dark ? (back ^ 0xFFFFFF) : back));
        const RECT all{0, 0, cell, cell};
        ::FillRect(dc, &all, brush.Get());
        // Classic look at 144 DPI: cell is 24 and the glyph 20, so top is 2 and box is {0, 2, 20,
        // 22}.
        const int top = (cell - glyph.cy) / 2;
        const RECT box{0, top, glyph.cx, top + glyph.cy};
        if (!themed || !ThemeStyle().DrawElement(dc, {teButton, image.Part, image.State}, box, nullptr, dpi)) {
            RECT classic = box;
            ::DrawFrameControl(dc, &classic, DFC_BUTTON, image.Classic | DFCS_FLAT);
        }
        ::GdiFlush();
        // Drawn on the inverted background and inverted back to grey: dark boxes on a dark list.
        if (dark) {
            auto* p = static_cast<uint8_t*>(bits);
            for (int i = 0; i < cell * cell; ++i, p += 4) {
                // A back of 0x202020 was painted as 0xDFDFDF, and 255 - 223 gives 32 again. The
                // bytes lie blue, green, red.
                const auto grey = static_cast<uint8_t>(
                    std::lround((255 - p[2]) * 0.299 + (255 - p[1]) * 0.587 + (255 - p[0]) * 0.114));
                p[0] = p[1] = p[2] = grey;
            }
        }
        ::SelectObject(dc, old);
        // GDI allows a bitmap in one DC at a time, hence the deselection first.
        list.Add(bitmap.Get(), nullptr);
    }
}

void FillCheckBoxStateImages(TImageList& list, int dpi, COLORREF back)
{
    // A row's state is one more than its image's index, so dropping the doubled first entry would
    // show state 2 ticked.
    static constexpr TButtonStateImage images[] = {{BP_CHECKBOX, CBS_UNCHECKEDNORMAL, DFCS_BUTTONCHECK},
                                                   {BP_CHECKBOX, CBS_UNCHECKEDNORMAL, DFCS_BUTTONCHECK},
                                                   {BP_CHECKBOX, CBS_CHECKEDNORMAL, DFCS_BUTTONCHECK | DFCS_CHECKED}};
    FillButtonStateImages(list, dpi, back, images);
}

void FillCheckBoxStateImages(TImageList& list, HWND window, COLORREF back)
{
    FillCheckBoxStateImages(list, window ? GetWindowDpi(window) : 96, back);
}

void RebuildCheckBoxStateImagesOnChanges(DarkModeClasses::TForm& form, TListView& list, TImageList& images)
{
    // Holds list and images by reference: both must live as long as the form can raise these
    // events.
    const auto rebuild = [&list, &images](int dpi) {
        FillCheckBoxStateImages(images, dpi, ColorToRGB(list.Color()));
        if (list.HandleAllocated())
            list.Invalidate();
    };
    form.OnAfterMonitorDpiChanged = [rebuild](::TForm&, int, int newDpi) { rebuild(newDpi); };
    form.OnDarkModeChange = [rebuild](DarkModeClasses::TForm& sender) {
        if (DarkModeAvailable())
            rebuild(sender.HandleAllocated() ? GetWindowDpi(sender.Handle()) : 96);
    };
}
