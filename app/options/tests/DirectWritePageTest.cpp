// The DirectWrite page under Wine: the sample drawn through DirectWrite with a family the system has
// (pixels), the rendering values and their enabling, the fallback list with its ranges, and the
// OpenType features written back on OK.
#include "OptionsDialogFixture.h"

#include "app/options/OptionsForm.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsFileAccess.h"
#include "editor/view/DWriteContext.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/PaintBox.h"
#include "framework/TrackBar.h"
#include "ui/controls/ListViewEx.h"
#include "ui/controls/SpinEditEx.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each case fills Program's records, hands Run a lambda that works on the open form, and checks
// the outcome once Run has returned. Values read from controls are copied into locals inside the
// lambda, since the form is only handed to that lambda. Run is expected to return true where the
// lambda sets mrOk and false where it sets no result. SetUp picks the DirectWrite page, and the
// display sample cases name another page before they call Run. The pixel helpers force a repaint
// first and then read the colours back from the paint box's window.
struct DirectWritePageTest : OptionsDialogFixture {
    void SetUp() override
    {
        OptionsDialogFixture::SetUp();
        OptionsPageName = u"DirectWriteTabSheet";
    }
};

// Pixels of the paint box that are not its background (the window colour), counted from its window.
int InkPixels(TPaintBox& box)
{
    HWND wnd = box.Handle();
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // RDW_UPDATENOW has already painted the box; these rounds handle whatever the paint left in
    // the queue, so that the pixels are read from a settled window.
    PumpMessages(5);
    HDC dc = ::GetDC(wnd);
    const COLORREF back = ::GetSysColor(COLOR_WINDOW);
    int ink = 0;
    for (int y = 0; y < box.Height(); ++y)
        for (int x = 0; x < box.Width(); ++x)
            if (::GetPixel(dc, x, y) != back)
                ++ink;
    ::ReleaseDC(wnd, dc);
    return ink;
}

TEST_F(DirectWritePageTest, SampleDrawsThroughDirectWriteWithAnInstalledFamily)
{
    ASSERT_TRUE(IsDWriteAvailable());
    Program.Options.DWriteEnabled = true;
    // The count starts at -1 so that a lambda that never ran cannot pass for a sample drawn
    // without failures.
    int inkDW = 0, inkGdi = 0, failures = -1;
    EXPECT_FALSE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        ::SetForegroundWindow(form.Handle());
        // The form was brought to the front just before, because the pixels come from its window
        // and another window lying over it would spoil them.
        inkDW = InkPixels(*controls.DirectWritePaintBox());
        // Read before the check box changes, so the count belongs to the DirectWrite drawing
        // alone.
        failures = form.SampleDrawFailures;
        // Unchecking switches the same sample to the GDI drawing, which must leave ink as well.
        controls.DWriteEnabledCheckBox()->SetChecked(false);
        inkGdi = InkPixels(*controls.DirectWritePaintBox());
    }));
    EXPECT_EQ(failures, 0) << "DirectWrite drew the sample";
    EXPECT_GT(inkDW, 50) << "the sample's glyphs";
    EXPECT_GT(inkGdi, 50);
}

TEST_F(DirectWritePageTest, RenderingValuesTheirLimitsAndEnabling)
{
    Program.Options.DWriteEnabled = true;
    Program.Options.Gamma = 5.0f; // outside the track bar's range: held to it
    Program.Options.EnhancedContrast = 0.5f;
    Program.Options.RenderingMode = 4;
    String gammaLabel, contrastLabel;
    // These start at the opposite of what is expected below, so each check fails if the lambda did
    // not get that far.
    int renderingAfterNone = -1;
    bool renderingEnabledAfterNone = true, gammaEnabledAfterNone = true, autoDisablesAntiAlias = false;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        gammaLabel = controls.TrackValueLabels()[0]->Caption();
        // Position 50 shows as "50" and is stored as 0.5, so the bar counts in hundredths.
        controls.TrackBars()[1]->SetPosition(50);
        contrastLabel = controls.TrackValueLabels()[1]->Caption();
        controls.TextAntiAliasModeComboBox()->SetItemIndex(3);
        // The handler is called directly, so the case does not depend on whether setting the index
        // raises the event.
        controls.TextAntiAliasModeComboBox()->OnChange(*controls.TextAntiAliasModeComboBox());
        // Item 3 must take the rendering mode from 4 back to 0 and disable both its box and the
        // gamma bar. All three are read before automatic detection is checked, which changes the
        // enabling again.
        renderingAfterNone = controls.RenderingModeComboBox()->ItemIndex();
        renderingEnabledAfterNone = controls.RenderingModeComboBox()->Enabled();
        gammaEnabledAfterNone = controls.TrackBars()[0]->Enabled();
        controls.DWriteAutoDetectCheckBox()->SetChecked(true);
        autoDisablesAntiAlias = !controls.TextAntiAliasModeComboBox()->Enabled();
        // Unchecked again before OK, so that the values stored are those of the manual settings.
        controls.DWriteAutoDetectCheckBox()->SetChecked(false);
        form.SetModalResult(mrOk);
    }));
    EXPECT_EQ(gammaLabel, u"3.00");
    EXPECT_EQ(contrastLabel, u"50");
    EXPECT_EQ(renderingAfterNone, 0);
    EXPECT_FALSE(renderingEnabledAfterNone);
    EXPECT_FALSE(gammaEnabledAfterNone);
    EXPECT_TRUE(autoDisablesAntiAlias);
    EXPECT_FLOAT_EQ(Program.Options.Gamma, 3.0f);
    EXPECT_FLOAT_EQ(Program.Options.EnhancedContrast, 0.5f);
    EXPECT_EQ(Program.Options.TextAntiAliasMode, 3);
    EXPECT_EQ(Program.Options.RenderingMode, 0);
}

TEST_F(DirectWritePageTest, FallbackListAndFeaturesAreEditedAndStoredOnOk)
{
    Program.Options.DWriteEnabled = true;
    Program.Options.FallbackFonts->Clear();
    Program.Options.FallbackFonts->Add(u"A");
    Program.Options.FallbackFonts->Add(u"B");
    Program.Options.FallbackFonts->Add(u"C");
    Program.Options.FontFeatures->Clear();
    Program.Options.FontFeatures->Add(u"kern=0");
    String featuresOffered;
    bool addEnabled = false;
    EXPECT_TRUE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        TListViewEx& list = *controls.FallbackFontsListView();
        addEnabled = controls.FallbackFontsAddButton()->Enabled();
        list.ClearSelection();
        list.Items().Item(0)->SetSelected(true);
        list.Items().Item(1)->SetSelected(true);
        form.MoveFallbackFonts(false, false); // rows 0 and 1 go to 1 and 2
        // The two hooks answer in place of a user: they fill in the text and return true for
        // accepted, so no second modal dialog opens inside the lambda.
        form.OnSelectFont = [](String& name) {
            name = u"IPAGothic";
            return true;
        };
        form.FallbackFontsAddButtonClick();
        form.FallbackFontsAddButtonClick(); // the same name again: a second entry
        form.OnQueryText = [&](const String& prompt, String& text) {
            // One hook serves both questions, and the prompt tells them apart. The text it
            // receives is what the dialog offers, so the features are noted before they are
            // overwritten.
            if (prompt == u"OpenType 機能(&F):") {
                featuresOffered = text;
                text = u"\"liga\" 0, \"ss01\" 1, 'smcp'";
            } else {
                text = u"u+3000-303f, 90%";
            }
            return true;
        };
        // After the move the order is C, A, B, so row 0 is now C and the double click edits the
        // ranges of C.
        list.ClearSelection();
        list.Items().Item(0)->SetSelected(true);
        list.Items().Item(0)->SetFocused(true);
        form.FallbackFontsListViewDblClick();
        form.FontFeaturesButtonClick();
        form.SetModalResult(mrOk);
    }));
    std::vector<String> fonts, features;
    for (int i = 0; i < Program.Options.FallbackFonts->Count(); ++i)
        fonts.push_back((*Program.Options.FallbackFonts)[i]);
    for (int i = 0; i < Program.Options.FontFeatures->Count(); ++i)
        features.push_back((*Program.Options.FontFeatures)[i]);
    // Ranges are edited only where the system has its own font fallback (Windows 8.1 on).
    EXPECT_EQ(addEnabled, IsFontFallbackSupported());
    const String first = IsFontFallbackSupported() ? u"C|U+3000-303F, 90%" : u"C";
    // A, B, C became C, A, B through the move, and the two additions follow at the end, the
    // repeated name kept.
    EXPECT_EQ(fonts, (std::vector<String>{first, u"A", u"B", u"IPAGothic", u"IPAGothic"}));
    EXPECT_EQ(featuresOffered, u"\"kern\" 0");
    // The answer replaces the whole list, so kern=0 is gone; a feature given without a number is
    // stored as its bare name.
    EXPECT_EQ(features, (std::vector<String>{u"liga=0", u"ss01=1", u"smcp"}));
}

TEST_F(DirectWritePageTest, DisplaySampleFollowsTheSelectedElement)
{
    OptionsPageName = u"DisplayTabSheet";
    Program.Options.DWriteEnabled = false;
    Program.NotePadOptions.Selection.BackColor = clNone;
    // Black text on white: the corner of the General sample must be white, and the inverted
    // selection's corner black.
    Program.NotePadOptions.General = {0x000000, 0xFFFFFF};
    COLORREF generalCorner = 0, selectionCorner = 0, caretMiddle = 0, caretCorner = 0;
    EXPECT_FALSE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        ::SetForegroundWindow(form.Handle());
        // A negative x counts from the right edge, while any negative y means the middle row:
        // pixel(3, -1) reads column 3 at half the height.
        auto pixel = [&](int x, int y) {
            TPaintBox& box = *controls.FontPaintBox();
            ::RedrawWindow(box.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            PumpMessages(5);
            HDC dc = ::GetDC(box.Handle());
            const COLORREF c = ::GetPixel(dc, x < 0 ? box.Width() + x : x, y < 0 ? box.Height() / 2 : y);
            ::ReleaseDC(box.Handle(), dc);
            return c;
        };
        auto select = [&](int row) {
            // Cleared first, because with several rows selected the controls would show a mix
            // instead of this element.
            controls.DisplayListView()->ClearSelection();
            controls.DisplayListView()->Items().Item(row)->SetSelected(true);
            form.UpdateColorControls();
        };
        select(0);
        generalCorner = pixel(1, 1);
        select(1);
        selectionCorner = pixel(1, 1);
        select(26); // Caret: a line across the middle
        caretMiddle = pixel(3, -1);
        caretCorner = pixel(1, 1);
    }));
    EXPECT_EQ(generalCorner, RGB(255, 255, 255));
    EXPECT_EQ(selectionCorner, RGB(0, 0, 0)) << "the selection without its own colour inverts the sample";
    // Only a difference is asked for, so the case does not fix the colour of the caret line.
    EXPECT_NE(caretMiddle, caretCorner);
}

// The display sample's pixels after a fresh paint, row by row.
struct SamplePixels {
    int Width = 0, Height = 0;
    std::vector<COLORREF> Pixels;
    // Pixels lie row by row: with a width of 100, the point (3, 2) is entry 203. Nothing checks
    // the range, so callers keep x below Width and y below Height.
    COLORREF At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
    int Count(COLORREF color) const { return static_cast<int>(std::count(Pixels.begin(), Pixels.end(), color)); }
    // The rows and columns holding that colour.
    std::vector<int> Rows(COLORREF color) const
    {
        std::vector<int> rows;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (At(x, y) == color) {
                    rows.push_back(y);
                    // Leaves the inner loop only, so a row is listed once however many pixels
                    // match. The list ascends, which lets callers take front() as the top and
                    // back() as the bottom.
                    break;
                }
        return rows;
    }
    std::vector<int> Columns(COLORREF color) const
    {
        std::vector<int> columns;
        for (int x = 0; x < Width; ++x)
            for (int y = 0; y < Height; ++y)
                if (At(x, y) == color) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    // The leftmost and rightmost columns with anything but the background.
    std::pair<int, int> InkSpan(COLORREF back) const
    {
        // Both ends are inclusive. A picture of nothing but background returns {Width, -1}, with
        // left beyond right.
        int left = Width, right = -1;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (At(x, y) != back) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
};

SamplePixels CaptureSample(TOptionsForm& form)
{
    TPaintBox& box = *Controls(form).FontPaintBox();
    ::RedrawWindow(box.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages(5);
    SamplePixels s;
    s.Width = box.Width();
    s.Height = box.Height();
    HDC dc = ::GetDC(box.Handle());
    // Rows outside and columns inside: At relies on this order.
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            s.Pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(box.Handle(), dc);
    return s;
}

void SelectElement(TOptionsForm& form, int row)
{
    const auto controls = Controls(form);
    controls.DisplayListView()->ClearSelection();
    controls.DisplayListView()->Items().Item(row)->SetSelected(true);
    // Called here so that the controls and the sample follow the new selection before the next
    // capture.
    form.UpdateColorControls();
}

TEST_F(DirectWritePageTest, DisplaySampleBarsBandsCaretBoxAndSpacing)
{
    OptionsPageName = u"DisplayTabSheet";
    Program.Options.DWriteEnabled = false;
    Program.NotePadOptions.General = {0x000000, 0xFFFFFF};
    // Colour values keep red in the low byte, so 0x0000FF is the RGB(255, 0, 0) looked for below.
    Program.NotePadOptions.ImeCaretColor = 0x0000FF;
    const COLORREF white = RGB(255, 255, 255);
    SamplePixels lightBar, otherBar, plainMarker, bandMarker, caret, plain, spaced, dwrite;
    int failures = -1;
    EXPECT_FALSE(Run([&](TOptionsForm& form) {
        const auto controls = Controls(form);
        ::SetForegroundWindow(form.Handle());
        SelectElement(form, 64); // ScrollBarFound on its standard colour
        controls.DarkModeComboBox()->SetItemIndex(0);
        lightBar = CaptureSample(form);
        controls.DarkModeComboBox()->SetItemIndex(1);
        otherBar = CaptureSample(form);
        // Back to the first theme, so that the later captures are all taken under the same one.
        controls.DarkModeComboBox()->SetItemIndex(0);
        SelectElement(form, 51); // Marker1
        plainMarker = CaptureSample(form);
        // Written straight into the form's copy of the colours; no control reports it, and the
        // repaint forced by CaptureSample is what shows it.
        form.NotePadOptionsCopy.Marker1.Style = FontStyle::Underline;
        bandMarker = CaptureSample(form);
        SelectElement(form, 4); // the input method's caret, red
        caret = CaptureSample(form);
        SelectElement(form, 0);
        plain = CaptureSample(form);
        controls.CharacterSpaceSpinEdit()->SetValue(2);
        spaced = CaptureSample(form);
        // Reset, so the DirectWrite capture is taken without the extra spacing.
        controls.CharacterSpaceSpinEdit()->SetValue(0);
        form.OptionsCopy.DWriteEnabled = true;
        // Zeroed right before the capture, so the count covers only paints made with DirectWrite
        // switched on.
        form.SampleDrawFailures = 0;
        dwrite = CaptureSample(form);
        failures = form.SampleDrawFailures;
    }));
    // The 12-pixel bar in the middle, in the light or the other app theme's colour.
    const COLORREF lightFound = RGB(0xF4, 0xA7, 0x21), otherFound = RGB(0x77, 0x38, 0x00);
    // Keeps the 12-pixel bar clear of both edges, which the column arithmetic below needs.
    ASSERT_GT(lightBar.Width, 24);
    EXPECT_EQ(lightBar.Count(lightFound), 12 * lightBar.Height);
    const std::vector<int> barColumns = lightBar.Columns(lightFound);
    ASSERT_FALSE(barColumns.empty());
    // The bar is centred: in a box 200 wide it covers columns 94 to 105.
    EXPECT_EQ(barColumns.front(), lightBar.Width / 2 - 6);
    EXPECT_EQ(otherBar.Count(otherFound), 12 * otherBar.Height);
    EXPECT_EQ(otherBar.Count(lightFound), 0);
    // Marker1 on white: the text's rectangle, or with the underline a band of half the ascent that
    // ends on the underline, with no underline line drawn over it.
    const COLORREF marker = RGB(0xFE, 0xB9, 0xB8);
    const std::vector<int> rectRows = plainMarker.Rows(marker), bandRows = bandMarker.Rows(marker);
    ASSERT_FALSE(rectRows.empty());
    ASSERT_FALSE(bandRows.empty());
    // Together with the next check this holds the band between a quarter and two thirds of the
    // rectangle's rows: for 15 rows, 4 to 9 pass. Both sides are multiplied out to avoid rounding
    // in a division.
    EXPECT_LT(bandRows.size() * 3, rectRows.size() * 2) << "about half the ascent against the whole row";
    EXPECT_GT(bandRows.size() * 4, rectRows.size());
    EXPECT_GT(bandRows.front(), rectRows.front());
    const int bandBottom = bandRows.back();
    int markerInBottomRow = 0, blackInBottomRow = 0;
    // Letters may still cross the band's last row, so some black is allowed there; a drawn
    // underline would make black outnumber the marker colour.
    for (int x = 0; x < bandMarker.Width; ++x) {
        markerInBottomRow += bandMarker.At(x, bandBottom) == marker;
        blackInBottomRow += bandMarker.At(x, bandBottom) == RGB(0, 0, 0);
    }
    EXPECT_GT(markerInBottomRow, blackInBottomRow) << "no underline across the band";
    // The caret box right after the text: two pixels wide at 96 DPI, in the caret's colour.
    const std::vector<int> caretColumns = caret.Columns(RGB(255, 0, 0));
    ASSERT_EQ(caretColumns.size(), 2u);
    EXPECT_GT(caret.Count(RGB(255, 0, 0)), 20);
    // The span's left end is the first letter, so the caret must stand more than a quarter of the
    // box to its right.
    EXPECT_GT(caretColumns.front(), caret.InkSpan(white).first + caret.Width / 4) << "after the text";
    // Spacing 2 adds two tenths of a "0" to each half-width character and twice that to each wide one.
    const auto [plainLeft, plainRight] = plain.InkSpan(white);
    const auto [spacedLeft, spacedRight] = spaced.InkSpan(white);
    // The growth in width is held between 16 and 32 pixels instead of one exact number, as it
    // depends on the font's "0".
    EXPECT_GE((spacedRight - spacedLeft) - (plainRight - plainLeft), 16);
    EXPECT_LE((spacedRight - spacedLeft) - (plainRight - plainLeft), 32);
    // The display sample drawn through DirectWrite.
    EXPECT_EQ(failures, 0);
    // Total less white pixels is the ink; failures alone would not notice an empty sample.
    EXPECT_GT(static_cast<int>(dwrite.Pixels.size()) - dwrite.Count(white), 50);
}

} // namespace
