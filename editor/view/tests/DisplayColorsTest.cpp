// Cell colours and styles: element by token class, then markers, marks and selections in precedence.
#include "editor/view/DisplayColors.h"

#include "engine/language/TokenClass.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayColorsTest, TokenClassesMapToTheirElements)
{
    TNotePadOptions o;
    struct Case {
        uint16_t Kind;
        const TColorItem* Element;
    } cases[] = {
        {1, &o.SBAlphabetic}, {4, &o.SBKatakana}, {5, &o.SBKatakana}, {11, &o.DBKanji}, {15, &o.Foreign},
        {16, &o.Foreign}, {17, &o.Control}, {18, &o.Hyperlink}, {37, &o.Hyperlink}, {38, &o.String},
        {40, &o.String}, {42, &o.Comment}, {47, &o.Comment}, {49, &o.Script}, {69, &o.Script},
        {52, &o.Tag}, {66, &o.Tag}, {55, &o.Keyword1}, {62, &o.Keyword8}, {255, &o.Other},
        // Classes without an element.
        {0, nullptr}, {12, nullptr}, {14, nullptr}, {39, nullptr}, {41, nullptr}, {45, nullptr},
        {48, nullptr}, {70, nullptr}, {74, nullptr}, {77, nullptr}, {254, nullptr}, {256, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementOfKind(o, c.Kind), c.Element) << "kind " << c.Kind;

    // Colour strings have an element only while the colour picker is on.
    EXPECT_EQ(GetForeColor(o, 75, 0), clNone);
    EXPECT_EQ(GetFontStyle(o, 76, 0), 0);
    o.ColorPicker = true;
    EXPECT_EQ(GetForeColor(o, 75, 0), 0x170BC8);
    EXPECT_EQ(GetFontStyle(o, 76, 0), FontStyle::Underline);
}

TEST(DisplayColorsTest, MarkerBackgroundsAreTaggedAndTheirUnderlineBecomesTheBand)
{
    TNotePadOptions o;
    o.String.BackColor = 0x111111;
    EXPECT_EQ(GetBackColor(o, 38, 0x1000), 0x04B8B9FE);
    o.Marker1.Style = FontStyle::Underline;
    EXPECT_EQ(GetBackColor(o, 38, 0x1000), 0x0CB8B9FE);
    EXPECT_EQ(GetFontStyle(o, 38, 0x1000), 0) << "the underline is drawn as the band";
    o.Marker1.BackColor = clNone;
    EXPECT_EQ(GetBackColor(o, 38, 0x1000), 0x111111) << "no back colour: the token's stays";
    EXPECT_EQ(GetFontStyle(o, 38, 0x1000), FontStyle::Underline);
    // Group 9 and above mean nothing.
    EXPECT_EQ(GetBackColor(o, 38, 0x9000), 0x111111);
    EXPECT_EQ(GetBackColor(o, 38, 0x8000), 0x04CADEED);
}

// The parser's marker bits and the colours' are one mask: the two headers in one file once failed to
// compile, each defining it.
TEST(DisplayColorsTest, TheParsersMarkerGroupsPickTheMarkerColours)
{
    TNotePadOptions o;
    const uint16_t flags = static_cast<uint16_t>(0x3000 | MarkFlag::Bracket);
    EXPECT_EQ(flags & MarkerMask, 0x3000);
    o.Marker3.BackColor = 0x123456;
    EXPECT_EQ(GetBackColor(o, 38, static_cast<uint16_t>(flags & MarkerMask)), MarkerBandFlag | 0x123456);
}

TEST(DisplayColorsTest, SingleMarksWinInOrderSearchAutoMarkerBracketSpell)
{
    TNotePadOptions o;
    o.Spell.BackColor = 0x000001;
    o.Bracket.BackColor = 0x000002;
    o.AutoMarker.BackColor = 0x000003;
    o.Spell.ForeColor = 0x000011;
    o.Bracket.ForeColor = 0x000012;
    struct Case {
        uint16_t Flags;
        TColor Back;
        TColor Fore;
    } cases[] = {
        {0x0001 | 0x1000, 0x000001, 0x000011}, // spell beats a marker
        {0x0003, 0x000002, 0x000012},
        {0x0007, 0x000003, 0x000012},          // the automatic marker has no fore colour of its own
        {0x000F, 0x4DB9F6, 0x000012},          // the search highlight beats everything
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetBackColor(o, 1, c.Flags), c.Back) << std::hex << c.Flags;
        EXPECT_EQ(GetForeColor(o, 1, c.Flags), c.Fore) << std::hex << c.Flags;
    }
    // Styles add up: bold bracket, underlined automatic marker, the spell element's wavy line.
    EXPECT_EQ(GetFontStyle(o, 1, 0x0007), FontStyle::Bold | FontStyle::Underline | FontStyle::Fourth);
}

TEST(DisplayColorsTest, SelectionsReplaceTheBackgroundOnlyWhenOpaque)
{
    TNotePadOptions o;
    o.String.BackColor = 0x111111;
    o.Selection.ForeColor = 0x222222;
    // Blended selection: the token background stays, the text takes the selection colour.
    EXPECT_EQ(GetBackColor(o, 38, MarkFlag::Selection), 0x111111);
    EXPECT_EQ(GetForeColor(o, 38, MarkFlag::Selection), 0x222222);
    EXPECT_EQ(GetFontStyle(o, 38, MarkFlag::Selection), 0);

    o.Selection.Style = FontStyle::Fourth | FontStyle::Bold;
    EXPECT_EQ(GetBackColor(o, 38, MarkFlag::Selection | 0x1000), 0xD77800) << "marker tag bits are lost";
    EXPECT_EQ(GetFontStyle(o, 38, MarkFlag::Selection), FontStyle::Bold) << "the fourth style is no font style";
    o.Selection.BackColor = clNone;
    EXPECT_EQ(GetBackColor(o, 38, MarkFlag::Selection), clHighlight);

    // A multi-selection falls back to the main selection's colours, then to the system highlight.
    o.MultiSelection.Style = FontStyle::Fourth;
    EXPECT_EQ(GetBackColor(o, 38, MarkFlag::MultiSelection), clHighlight);
    o.Selection.BackColor = 0x333333;
    EXPECT_EQ(GetBackColor(o, 38, MarkFlag::MultiSelection), 0x333333);
    o.MultiSelection.BackColor = 0x444444;
    EXPECT_EQ(GetBackColor(o, 38, MarkFlag::MultiSelection), 0x444444);
    EXPECT_EQ(GetForeColor(o, 38, MarkFlag::MultiSelection), 0x222222);
}

} // namespace
