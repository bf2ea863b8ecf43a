// The colour page's rows and what its controls show for one or several selected rows.
#include "app/options/ColorRows.h"
#include "app/settings/Theme.h"

#include <gtest/gtest.h>

namespace {

TThemeRec Block()
{
    TThemeRec block = DefaultThemeColors();
    block.Comment = {0x008000, clNone, 0, {}};
    block.String = {0x0000FF, 0x112233, 3, {}};
    return block;
}

TEST(ColorRows, CapabilitiesFollowTheRowTable)
{
    TThemeRec block = Block();
    struct Case { int row; bool fore, back, style; } cases[] = {
        {0, true, true, true},   {3, false, true, false},  {4, false, true, false}, {22, true, false, false},
        {24, true, true, false}, {47, false, true, true},  {59, false, true, false}, {69, false, true, false},
        {68, true, true, true},  {-1, false, false, false}, {70, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ForeColorSlot(block, c.row) != nullptr, c.fore) << c.row;
        EXPECT_EQ(BackColorSlot(block, c.row) != nullptr, c.back) << c.row;
        EXPECT_EQ(StyleSlot(block, c.row) != nullptr, c.style) << c.row;
    }
    // Rows 3 and 4 edit the single caret colours through their back slot.
    EXPECT_EQ(BackColorSlot(block, 3), &block.CaretColor);
    EXPECT_EQ(BackColorSlot(block, 4), &block.ImeCaretColor);
    EXPECT_EQ(ForeColorSlot(block, 10), &block.Comment.ForeColor);
    EXPECT_EQ(StyleSlot(block, 69), nullptr);
    EXPECT_EQ(String(ColorRows[10].Caption), u"コメント");
    EXPECT_EQ(String(ColorRows[69].Caption), u"例外");
}

TEST(ColorRows, SingleRowShowsItsEntries)
{
    const TThemeRec block = Block();
    // General: system text colour shows "標準", its back "標準" too.
    TColorControls c = ColorControlsFor(block, {0});
    EXPECT_EQ(c.ForeEntry, ceDefault);
    EXPECT_FALSE(c.ForeButtonEnabled);
    EXPECT_EQ(c.BackEntry, ceDefault);
    // The carets without a colour show "標準"; other rows without one "透明".
    EXPECT_EQ(ColorControlsFor(block, {3}).BackEntry, ceDefault);
    EXPECT_EQ(ColorControlsFor(block, {4}).BackEntry, ceDefault);
    c = ColorControlsFor(block, {10});
    EXPECT_EQ(c.ForeEntry, ceCustom);
    EXPECT_TRUE(c.ForeButtonEnabled);
    EXPECT_EQ(c.CurrentForeColor, 0x008000);
    EXPECT_EQ(c.BackEntry, ceTransparent);
    EXPECT_EQ(c.SampleBackColor, block.General.BackColor) << "none shows the General back colour";
    // A row without fore colour: disabled "標準", current none, sample in the General colour.
    c = ColorControlsFor(block, {47});
    EXPECT_EQ(c.ForeEntry, ceDefault);
    EXPECT_FALSE(c.ForeBoxEnabled);
    EXPECT_EQ(c.CurrentForeColor, clNone);
    EXPECT_EQ(c.SampleForeColor, block.General.ForeColor);
    // The selection's highlight back colour shows "標準".
    EXPECT_EQ(ColorControlsFor(block, {1}).BackEntry, ceDefault);
    // Styles of one row.
    c = ColorControlsFor(block, {9});
    EXPECT_TRUE(c.StylesEnabled);
    EXPECT_EQ(c.Styles[0], sbOn);
    EXPECT_EQ(c.Styles[1], sbOn);
    EXPECT_EQ(c.Styles[2], sbOff);
    EXPECT_EQ(c.SampleStyle, 3);
}

TEST(ColorRows, SeveralRowsShowMixedStates)
{
    TThemeRec block = Block();
    // Two different fore colours: no entry, the button off.
    TColorControls c = ColorControlsFor(block, {9, 10});
    EXPECT_EQ(c.ForeEntry, ceNoEntry);
    EXPECT_TRUE(c.ForeBoxEnabled);
    EXPECT_FALSE(c.ForeButtonEnabled);
    EXPECT_EQ(c.CurrentForeColor, block.General.ForeColor);
    // Style bits that differ are grayed.
    EXPECT_TRUE(c.StylesMayBeGrayed);
    EXPECT_EQ(c.Styles[0], sbMixed);
    EXPECT_EQ(c.Styles[2], sbOff);
    EXPECT_EQ(c.SampleStyle, 3) << "mixed bits show in the sample";
    // General and CRLF: CRLF has no style, General's shows, enabled.
    c = ColorControlsFor(block, {0, 22});
    EXPECT_TRUE(c.StylesEnabled);
    EXPECT_FALSE(c.StylesMayBeGrayed);
    EXPECT_EQ(c.BackEntry, ceNoEntry) << "one row has a back slot, the other none";
    // CRLF and Wrap: neither has a style.
    c = ColorControlsFor(block, {22, 23});
    EXPECT_FALSE(c.StylesEnabled);
    EXPECT_EQ(c.BackEntry, ceDefault);
    EXPECT_FALSE(c.BackBoxEnabled);
    // The fourth box: opaque for the two selection rows only.
    EXPECT_TRUE(ColorControlsFor(block, {1, 2}).FourthIsOpaque);
    EXPECT_FALSE(ColorControlsFor(block, {1, 3}).FourthIsOpaque);
    EXPECT_TRUE(ColorControlsFor(block, {1}).FourthIsOpaque);
    // Several carets without colour, not mixed: none shows "透明" then.
    EXPECT_EQ(ColorControlsFor(block, {3, 4}).BackEntry, ceTransparent);
}

TEST(ColorRows, EntriesWriteEverySelectedSlot)
{
    TThemeRec block = Block();
    EXPECT_EQ(ApplyForeEntry(block, {9, 10, 47}, ceDefault), clWindowText);
    EXPECT_EQ(block.String.ForeColor, clWindowText);
    EXPECT_EQ(block.Comment.ForeColor, clWindowText);
    EXPECT_EQ(ApplyForeEntry(block, {9}, ceTransparent), clNone);
    EXPECT_EQ(block.String.ForeColor, clNone);
    // "標準" on the back: highlight on the selections, none on the carets, window elsewhere.
    EXPECT_EQ(ApplyBackEntry(block, {1}, ceDefault), clHighlight);
    EXPECT_EQ(ApplyBackEntry(block, {3}, ceDefault), clNone);
    EXPECT_EQ(block.CaretColor, clNone);
    EXPECT_EQ(ApplyBackEntry(block, {10}, ceDefault), clWindow);
    EXPECT_EQ(ApplyBackEntry(block, {1, 10}, ceDefault), clWindow) << "several rows: the window colour";
    EXPECT_EQ(block.Selection.BackColor, clWindow);
    SetBackColorOfRows(block, {3, 22}, 0x123456);
    EXPECT_EQ(block.CaretColor, 0x123456);
    SetStyleBitOfRows(block, {9, 10, 22}, 3, true);
    EXPECT_EQ(block.String.Style, 3 | 8);
    EXPECT_EQ(block.Comment.Style, 8);
    SetStyleBitOfRows(block, {9}, 0, false);
    EXPECT_EQ(block.String.Style, 2 | 8);
}

} // namespace
