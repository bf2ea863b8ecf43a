// The PDF settings the user chose last (kept while the plug-in is loaded, never stored), the ten paper
// sizes of the PDF dialog and the values the browser prints with, in inches.
#pragma once

#include "base/String.h"

#include <array>
#include <cstdint>

namespace vistel {

struct TPdfSettings {
    int32_t PaperSize = 6; // index into PaperSizes: A4
    int32_t Orientation = 0; // 0 portrait, 1 landscape
    int32_t MarginTop = 25, MarginBottom = 25, MarginLeft = 25, MarginRight = 25; // millimetres
    bool ShouldPrintHeaderAndFooter = false;
    bool ShouldPrintBackgrounds = false;
    bool ShouldPrintSelectionOnly = false;
};
extern TPdfSettings PdfSettings;

struct TPaperSize {
    const char16_t* Name;
    float Width, Height; // inches
};
extern const std::array<TPaperSize, 10> PaperSizes;

// What the browser's print settings get; a paper size outside the list keeps the browser's page size.
struct TPdfPrintValues {
    bool Landscape = false;
    bool HasPageSize = false;
    double PageWidth = 0, PageHeight = 0;
    double MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0; // inches
    bool Backgrounds = false, SelectionOnly = false, HeaderAndFooter = false;
    String HeaderTitle;
};
TPdfPrintValues PdfPrintValues(const TPdfSettings& settings, const String& title);

// A margin box's text as the dialog stores it: the number, or 0 when the text is not one.
int32_t MarginFromText(StringView text);

} // namespace vistel
