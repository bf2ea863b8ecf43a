// The "表示" sample's plan for each kind of display element, fed the way the page feeds it (the
// colour controls' working colours of the selected rows), and the sample's advance rules.
#include "app/options/ColorRows.h"
#include "app/options/SamplePlan.h"
#include "editor/view/NotePadOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Describes one selection of rows on the display page together with the drawing plan expected for
// it. PlanFor turns the input half into a plan by the page's own route: options, then the colour
// controls for the selected rows, then the sample input, then DisplaySamplePlan. The big table
// runs through it case by case, and the comparison skips colours that the plan's own choices leave
// without use. The remaining tests call the default marker colours and the two spacing functions
// directly, with no options involved.
struct TPlanCase {
    // The table fills this struct by position, so moving or inserting a field shifts the meaning
    // of the values in the cases below.
    const char* Name;
    // Must not be empty: PlanFor takes the first entry as the row to show, and more than one entry
    // means a multiple selection.
    std::vector<int> Rows;
    // Changes the options before the plan is made; null leaves the defaults, apart from General.
    std::function<void(TNotePadOptions&)> Setup;
    bool LightTheme = true, DWrite = false, PictureEmpty = true;
    // Expected.
    TColor Box;
    // FillColor and BlendFill count just when Fill is not None; the table writes clNone and false
    // there otherwise.
    TSampleFill Fill;
    TColor FillColor;
    bool BlendFill;
    bool Text;
    TColor TextColor;
    bool BlendText;
    TSampleLine Line;
    TColor LineColor;
    bool Underline, Wave;
    TSampleOverlay Overlay;
    TColor OverlayColor;
};

TSamplePlan PlanFor(const TPlanCase& c)
{
    // New options for each case, so that what one Setup changes cannot reach the next.
    TNotePadOptions n;
    // Two unusual greys, so a colour inherited from General can be recognised in the result. Setup
    // runs afterwards and could override them.
    n.General = {0x101010, 0xF0F0F0};
    if (c.Setup)
        c.Setup(n);
    // Views the colour fields from General onwards as a theme record. This depends on both types
    // laying out those fields in the same order and size; a field added to one must be added to
    // the other. It is a view and not a copy, so n has to live until the plan is made.
    const TThemeRec& block = *reinterpret_cast<const TThemeRec*>(&n.General);
    // The working colours come from the same function the page's controls use, so rows with
    // differing colours are merged here and not by the test.
    const TColorControls controls = ColorControlsFor(block, c.Rows);
    TSampleInput in;
    in.Block = &block;
    // With several rows the first one decides the kind of element, while Single tells the plan
    // that others are selected too.
    in.Row = c.Rows.front();
    in.Single = c.Rows.size() == 1;
    in.Style = controls.SampleStyle;
    in.CurrentForeColor = controls.CurrentForeColor;
    in.CurrentBackColor = controls.CurrentBackColor;
    in.SampleForeColor = controls.SampleForeColor;
    in.SampleBackColor = controls.SampleBackColor;
    in.LightAppTheme = c.LightTheme;
    in.DWriteEnabled = c.DWrite;
    in.PictureEmpty = c.PictureEmpty;
    return DisplaySamplePlan(in);
}

// Must stay equal to the General colours set in PlanFor; the expected values below use them
// wherever an element has no colour of its own.
constexpr TColor GFore = 0x101010, GBack = 0xF0F0F0;
using F = TSampleFill;
using L = TSampleLine;
using O = TSampleOverlay;

} // namespace

TEST(DisplaySamplePlan, EachKindOfElement)
{
    using namespace SampleRows;
    // After the name, rows and setup come the light theme, DirectWrite and empty picture flags,
    // then the expectations in the struct's order. Colours are 0xBBGGRR, so 0x0000FF is red. To
    // trace one: the multi-selection case colours just Selection, with text 0x00FF00 and back
    // 0x0000FF; MultiSelection has none of its own, so the text is expected in 0x00FF00 and
    // 0x0000FF is laid over it. Several cases come in pairs that differ in a single input, such as
    // the found marker under both app themes.
    const TPlanCase cases[] = {
        {"general", {General}, nullptr, true, false, true,
         GBack, F::None, clNone, false, true, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"keyword with a back colour fills the text's rectangle", {14},
         [](TNotePadOptions& n) { n.Keyword1 = {0x0000FF, 0x00FF00}; }, true, false, true,
         GBack, F::TextRect, 0x00FF00, false, true, 0x0000FF, false, L::None, clNone, false, false, O::None, clNone},
        {"keyword without one fills it with General's", {14},
         [](TNotePadOptions& n) { n.Keyword1 = {clNone, clNone}; }, true, false, true,
         GBack, F::TextRect, GBack, false, true, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"found marker on the standard colour, light app theme", {64}, nullptr, true, false, true,
         GBack, F::Bar, 0x21A7F4, false, false, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"found marker on the standard colour, another app theme", {64}, nullptr, false, false, true,
         GBack, F::Bar, 0x003877, false, false, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"caret marker of its own colour", {ScrollBarCaret},
         [](TNotePadOptions& n) { n.ScrollBarCaret.BackColor = 0x123456; }, true, false, true,
         GBack, F::Bar, 0x123456, false, false, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"scroll-bar markers among several rows: the box in their colour, text", {64, 65}, nullptr, true, false, true,
         clWindow, F::None, clNone, false, true, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"modified indicator: the 12-pixel bar", {IndicatorModified}, nullptr, true, false, true,
         GBack, F::Bar, 0x008CAE, false, false, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"underlined marker: a band, no underline line", {Marker1},
         [](TNotePadOptions& n) { n.Marker1 = {clNone, 0xB8B9FE, FontStyle::Underline}; }, true, false, true,
         GBack, F::MarkerBand, 0xB8B9FE, true, true, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"plain marker: the text's rectangle and blended text", {Marker1}, nullptr, true, false, true,
         GBack, F::TextRect, 0xB8B9FE, true, true, GFore, true, L::None, clNone, false, false, O::None, clNone},
        {"underlined marker on a system colour: the rectangle", {Marker1},
         [](TNotePadOptions& n) { n.Marker1 = {clNone, clWindow, FontStyle::Underline}; }, true, false, true,
         GBack, F::TextRect, clWindow, true, true, GFore, true, L::None, clNone, false, false, O::None, clNone},
        {"marker among several rows keeps its band", {Marker1 + 1, Marker1 + 2},
         [](TNotePadOptions& n) { n.Marker2 = n.Marker3 = {clNone, 0x00FFFF}; }, true, false, true,
         GBack, F::TextRect, 0x00FFFF, true, true, GFore, true, L::None, clNone, false, false, O::None, clNone},
        {"selection without a colour of its own and GDI: inverted", {Selection},
         [](TNotePadOptions& n) { n.Selection = {clNone, clNone}; }, true, false, true,
         GBack, F::None, clNone, false, true, GFore, false, L::None, clNone, false, false, O::Invert, clNone},
        {"selection without a colour through DirectWrite: the highlight laid over", {Selection},
         [](TNotePadOptions& n) { n.Selection = {clNone, clNone}; }, true, true, true,
         GBack, F::None, clNone, false, true, GFore, false, L::None, clNone, false, false, O::Translucent, clHighlight},
        {"selection of its own colour laid over", {Selection}, nullptr, true, false, true,
         GBack, F::None, clNone, false, true, GFore, false, L::None, clNone, false, false, O::Translucent, 0xD77800},
        {"opaque selection fills the box and draws no wave", {Selection},
         [](TNotePadOptions& n) { n.Selection = {0xFFFFFF, clNone, FontStyle::Fourth}; }, true, false, true,
         clHighlight, F::None, clNone, false, true, 0xFFFFFF, false, L::None, clNone, false, false, O::None, clNone},
        {"multi-selection falls back to the selection's colours", {MultiSelection},
         [](TNotePadOptions& n) { n.Selection = {0x00FF00, 0x0000FF}; }, true, false, true,
         GBack, F::None, clNone, false, true, 0x00FF00, false, L::None, clNone, false, false, O::Translucent, 0x0000FF},
        {"caret of the standard colour: an inverted box", {CaretColor}, nullptr, true, false, true,
         GBack, F::None, clNone, false, true, GFore, false, L::None, clNone, false, false, O::CaretInvert, clNone},
        {"input-method caret of its own colour: a filled box", {ImeCaretColor},
         [](TNotePadOptions& n) { n.ImeCaretColor = 0x0000FF; }, true, false, true,
         GBack, F::None, clNone, false, true, GFore, false, L::None, clNone, false, false, O::CaretFill, 0x0000FF},
        {"current line fills the box", {CurrentLine}, [](TNotePadOptions& n) { n.CurrentLine.BackColor = 0x00FFFF; },
         true, false, true,
         GBack, F::WholeBox, 0x00FFFF, false, true, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"even lines over a picture: laid over", {EvenLines}, [](TNotePadOptions& n) { n.EvenLines.BackColor = 0x00FFFF; },
         true, false, false,
         GBack, F::WholeBoxOverlay, 0x00FFFF, false, true, GFore, false, L::None, clNone, false, false, O::None, clNone},
        {"changed line numbers take the line numbers' colours", {ChangedLineNumbers},
         [](TNotePadOptions& n) { n.LineNumbers = {0x222222, 0x333333}; }, true, false, true,
         0x333333, F::None, clNone, false, true, 0x222222, false, L::None, clNone, false, false, O::None, clNone},
        {"ruler line in the ruler's colour", {RulerLine}, [](TNotePadOptions& n) { n.Ruler.ForeColor = 0x444444; },
         true, false, true,
         GBack, F::None, clNone, false, false, GFore, false, L::Horizontal, 0x444444, false, false, O::None, clNone},
        {"indent guides in their own colour", {IndentGuides}, nullptr, true, false, true,
         GBack, F::None, clNone, false, false, GFore, false, L::Vertical, 0xD9D9D9, false, false, O::None, clNone},
        {"line-number line without colours: General's", {LineNumbersLine}, nullptr, true, false, true,
         GBack, F::None, clNone, false, false, GFore, false, L::Vertical, GFore, false, false, O::None, clNone},
        {"spelling: the wave", {Spell}, nullptr, true, false, true,
         GBack, F::TextRect, GBack, false, true, GFore, false, L::None, clNone, false, true, O::None, clNone},
        {"link: underlined in its colour", {Hyperlink}, nullptr, true, false, true,
         GBack, F::TextRect, GBack, false, true, 0xFF0000, false, L::None, clNone, true, false, O::None, clNone},
    };
    for (const TPlanCase& c : cases) {
        // The case name goes with each expectation, since the line number of a failure is the same
        // for the whole table.
        const TSamplePlan p = PlanFor(c);
        EXPECT_EQ(p.BoxColor, c.Box) << c.Name;
        EXPECT_EQ(p.Fill, c.Fill) << c.Name;
        if (c.Fill != F::None) {
            EXPECT_EQ(p.FillColor, c.FillColor) << c.Name;
            EXPECT_EQ(p.BlendFill, c.BlendFill) << c.Name;
        }
        EXPECT_EQ(p.HasText, c.Text) << c.Name;
        // Elements shown as a bar or a line have no text, so the GFore written in those cases is a
        // filler and is not compared.
        if (c.Text) {
            EXPECT_EQ(p.TextColor, c.TextColor) << c.Name;
            EXPECT_EQ(p.BlendText, c.BlendText) << c.Name;
        }
        EXPECT_EQ(p.Line, c.Line) << c.Name;
        if (c.Line != L::None) {
            EXPECT_EQ(p.LineColor, c.LineColor) << c.Name;
        }
        EXPECT_EQ(p.Underline, c.Underline) << c.Name;
        EXPECT_EQ(p.Wave, c.Wave) << c.Name;
        EXPECT_EQ(p.Overlay, c.Overlay) << c.Name;
        // The two inverting overlays take their look from what lies beneath and carry no colour;
        // the translucent layer and the filled caret box do.
        if (c.Overlay == O::Translucent || c.Overlay == O::CaretFill) {
            EXPECT_EQ(p.OverlayColor, c.OverlayColor) << c.Name;
        }
    }
}

TEST(DisplaySamplePlan, DefaultScrollBarMarkerColours)
{
    // Five neighbouring rows starting at ScrollBarModified, so the loop index serves as the
    // offset. The fourth pair, 0x21A7F4 and 0x003877, is what the found-marker cases above expect
    // as their bar colour.
    const TColor light[] = {0x008CAE, 0x107C10, 0x404040, 0x21A7F4, 0xCD0000};
    const TColor other[] = {0x32B1D0, 0x55B155, 0xC0C4C0, 0x003877, 0xDCDCDC};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(DefaultScrollBarMarkerColor(SampleRows::ScrollBarModified + i, true), light[i]) << i;
        EXPECT_EQ(DefaultScrollBarMarkerColor(SampleRows::ScrollBarModified + i, false), other[i]) << i;
    }
    // A row that is not a scroll-bar marker has no standard colour here, so a caller must be ready
    // for clNone.
    EXPECT_EQ(DefaultScrollBarMarkerColor(SampleRows::IndicatorSaved, true), clNone);
}

TEST(DisplaySamplePlan, SpacingAndWideAdvances)
{
    // Space counts tenths of the width of a zero, and halves round to the even number: 7 * 30 / 10
    // = 21, 15 * 1 / 10 = 1.5 gives 2, and 25 * 1 / 10 = 2.5 gives 2 as well. A negative Space
    // pulls the characters together: 8 * -2 / 10 = -1.6 gives -2.
    const struct {
        int32_t Zero, Space, Extra;
    } spacing[] = {{8, 10, 8}, {8, 0, 0}, {5, 1, 0} /* 0.5: to the even 0 */, {15, 1, 2} /* 1.5: to 2 */,
                   {25, 1, 2} /* 2.5: to 2 */, {8, -2, -2} /* -1.6 */, {7, 30, 21}};
    for (const auto& s : spacing)
        EXPECT_EQ(SampleExtraSpacing(s.Zero, s.Space), s.Extra) << s.Zero << " " << s.Space;
    // A width within one pixel of two zeros snaps to exactly two, so with a zero of 8 both 15 and
    // 17 become 16 and wide characters line up with pairs of narrow ones. At two pixels off, 14
    // and 18 stay as they are, and so does a single width of 8.
    const struct {
        int32_t Width, Zero, Advance;
    } snaps[] = {{17, 8, 16}, {15, 8, 16}, {16, 8, 16}, {18, 8, 18}, {14, 8, 14}, {8, 8, 8}};
    for (const auto& s : snaps)
        EXPECT_EQ(SnapWideAdvance(s.Width, s.Zero), s.Advance) << s.Width;
}
