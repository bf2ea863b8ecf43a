// The PDF settings and the browser's print values computed from them.
#include "plugins/preview/PdfSettings.h"

namespace vistel {

// Keeps one shared settings object for the life of the module and turns settings into the values
// the browser prints with. PdfPrintValues looks the paper up in PaperSizes by index and converts
// millimetres to inches, while MarginFromText reads the margins typed by the user.
TPdfSettings PdfSettings;

// TPdfSettings::PaperSize is an index into this list, so the order must stay: 0 is Letter and the
// default 6 is A4.
const std::array<TPaperSize, 10> PaperSizes = {{
    {u"Letter", 8.5f, 11.0f},
    {u"Tabloid", 11.0f, 17.0f},
    {u"Legal", 8.5f, 14.0f},
    {u"Statement", 5.5f, 8.5f},
    {u"Executive", 7.25f, 10.5f},
    {u"A3", 11.693f, 16.535f},
    {u"A4", 8.268f, 11.693f},
    {u"A5", 5.827f, 8.268f},
    {u"B4 (JIS)", 10.118f, 14.331f},
    {u"B5 (JIS)", 7.165f, 10.118f},
}};

TPdfPrintValues PdfPrintValues(const TPdfSettings& settings, const String& title)
{
    TPdfPrintValues values;
    values.Landscape = settings.Orientation == 1;
    if (settings.PaperSize >= 0 && settings.PaperSize < static_cast<int32_t>(PaperSizes.size())) {
        values.HasPageSize = true;
        values.PageWidth = PaperSizes[static_cast<size_t>(settings.PaperSize)].Width;
        values.PageHeight = PaperSizes[static_cast<size_t>(settings.PaperSize)].Height;
    }
    // An inch is 25.4 mm, so the default margin of 25 becomes about 0.984.
    values.MarginTop = settings.MarginTop / 25.4;
    values.MarginBottom = settings.MarginBottom / 25.4;
    values.MarginLeft = settings.MarginLeft / 25.4;
    values.MarginRight = settings.MarginRight / 25.4;
    values.Backgrounds = settings.ShouldPrintBackgrounds;
    values.SelectionOnly = settings.ShouldPrintSelectionOnly;
    values.HeaderAndFooter = settings.ShouldPrintHeaderAndFooter;
    values.HeaderTitle = title;
    return values;
}

int32_t MarginFromText(StringView text)
{
    // Nine digits reach at most 999999999, which fits in 32 bits, so the loop needs no overflow
    // check. A sign, a space or a decimal point also gives 0.
    if (text.empty() || text.size() > 9)
        return 0;
    int32_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace vistel
