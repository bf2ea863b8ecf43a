// The PDF settings as the browser gets them: paper sizes in inches, millimetre margins converted,
// orientation and flags, and the margin boxes' texts.
#include "plugins/preview/PdfSettings.h"

#include <gtest/gtest.h>

using namespace vistel;

// Default-constructed settings go straight through PdfPrintValues, so a change to a default or to
// the conversion shows here.
TEST(PdfSettings, DefaultsGiveAnA4PortraitPageWith25MillimetreMargins)
{
    const TPdfPrintValues values = PdfPrintValues(TPdfSettings{}, u"無題");
    EXPECT_FALSE(values.Landscape);
    ASSERT_TRUE(values.HasPageSize);
    // The expected sizes are inches rounded to three decimals: 210 mm / 25.4 is 8.26772, and the
    // values carry 8.268.
    EXPECT_FLOAT_EQ(static_cast<float>(values.PageWidth), 8.268f);
    EXPECT_FLOAT_EQ(static_cast<float>(values.PageHeight), 11.693f);
    // 25 / 25.4 divides as double and gives about 0.984 inch for each of the four margins.
    for (const double margin : {values.MarginTop, values.MarginBottom, values.MarginLeft, values.MarginRight})
        EXPECT_DOUBLE_EQ(margin, 25 / 25.4);
    EXPECT_FALSE(values.Backgrounds || values.SelectionOnly || values.HeaderAndFooter);
    EXPECT_EQ(values.HeaderTitle, u"無題");
}

TEST(PdfSettings, EachPaperSizeAndTheOnesOutsideTheList)
{
    const struct {
        int32_t Index;
        bool Known;
        float Width, Height;
    } cases[] = {{0, true, 8.5f, 11}, {5, true, 11.693f, 16.535f}, {9, true, 7.165f, 10.118f}, {10, false, 0, 0}, {-1, false, 0, 0}};
    for (const auto& c : cases) {
        TPdfSettings settings;
        settings.PaperSize = c.Index;
        settings.Orientation = 1;
        settings.MarginTop = 999;
        const TPdfPrintValues values = PdfPrintValues(settings, u"t");
        EXPECT_EQ(values.HasPageSize, c.Known) << c.Index;
        EXPECT_FLOAT_EQ(static_cast<float>(values.PageWidth), c.Width) << c.Index;
        EXPECT_FLOAT_EQ(static_cast<float>(values.PageHeight), c.Height) << c.Index;
        EXPECT_TRUE(values.Landscape);
        EXPECT_DOUBLE_EQ(values.MarginTop, 999 / 25.4);
    }
    EXPECT_EQ(PaperSizes.size(), 10u);
    EXPECT_EQ(String(PaperSizes[8].Name), u"B4 (JIS)");
}

// The whole text has to be ASCII digits: "1a" gives 0 rather than 1, and full-width digits give 0
// too.
TEST(PdfSettings, MarginTextsThatAreNoNumberGiveZero)
{
    const struct {
        const char16_t* Text;
        int32_t Value;
    } cases[] = {{u"0", 0}, {u"25", 25}, {u"999", 999}, {u"", 0}, {u"-5", 0}, {u"1a", 0}, {u"１２", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MarginFromText(c.Text), c.Value) << StringToUtf8(c.Text);
}
