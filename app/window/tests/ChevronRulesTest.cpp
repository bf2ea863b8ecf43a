// The chevron menu's rules: which buttons of a narrowed bar it lists, and its entries' captions.
#include "app/window/ChevronRules.h"

#include "base/Path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks which buttons of a toolbar too narrow for them go into the chevron menu, and how the
// menu's captions are built. The cut-off is found in two steps: the visible buttons' total width
// decides whether anything is cut off, then a running sum that includes hidden buttons finds the
// first one to reach the bar's edge.
TEST(ChevronRulesTest, TheFirstButtonReachingTheBarsEdgeAndAllAfterItAreCutOff)
{
    // With a bar of 45, the visible buttons need 60, so some are cut off; the running sum is 30,
    // then 50, which gives index 1. With a bar of 40, the visible 20 + 20 just fit and the result
    // is -1.
    const struct {
        const char* Name;
        int BarWidth;
        std::vector<TChevronButton> Buttons;
        int First;
    } cases[] = {
        {"all fit with room", 100, {{23}, {23}, {23}}, -1},
        {"fit exactly", 69, {{23}, {23}, {23}}, -1},
        {"one pixel short: the last", 68, {{23}, {23}, {23}}, 2},
        {"a button ending on the edge is taken", 46, {{23}, {23}, {23}}, 1},
        {"narrower than the first", 10, {{23}, {23}}, 0},
        {"no buttons", 0, {}, -1},
        {"a hidden button does not make the bar too narrow", 40, {{30, false}, {20}, {20}}, -1},
        {"but counts in the running sum", 45, {{30, false}, {20}, {20}, {20}}, 1},
        {"separators are buttons like any", 50, {{23}, {8}, {23}, {23}}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstCutOffButton(c.BarWidth, c.Buttons), c.First) << c.Name;
    const std::vector<TChevronButton> mixed = {{23}, {30, false}, {8}};
    EXPECT_EQ(ButtonsWidth(mixed), 31);
}

// A caption that is only a dash gets an invisible zero-width space, so that the menu does not take
// it for a separator. Macro file names and marker texts have each ampersand doubled, but a macro
// button's own text keeps its single one as the access-key mark.
TEST(ChevronRulesTest, CaptionsStayTextAndShowAmpersandsLiterally)
{
    // Macro files in this system's path form.
    const auto path = [](StringView folder, StringView name) { return String(folder) + PathDelim + String(name); };
    const struct {
        const char* Name;
        String Got, Expected;
    } cases[] = {
        {"a dash is no separator", ChevronCaption(u"-"), u"-\u200B"},
        {"two dashes stay", ChevronCaption(u"--"), u"--"},
        {"macro button text", MacroChevronCaption(u"Run &all", path(u"m", u"x.js")), u"Run &all"},
        {"macro file name", MacroChevronCaption(u"", path(u"macros", u"R&D tools.js")), u"R&&D tools.js"},
        {"macro text a dash", MacroChevronCaption(u"-", path(u"m", u"x.js")), u"-\u200B"},
        {"macro file named a dash", MacroChevronCaption(u"", path(u"m", u"-")), u"-\u200B"},
        {"no macro file", MacroChevronCaption(u"", u""), u""},
        {"marker text", MarkerChevronCaption(u"", u"R&D\tteam"), u"R&&D team"},
        {"marker button text", MarkerChevronCaption(u"To&do", u"TODO"), u"To&&do"},
        {"marker a dash", MarkerChevronCaption(u"", u"-"), u"-\u200B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Got, c.Expected) << c.Name;

    // A long marker text is cut to 20 bytes with an ellipsis.
    const String cut = MarkerChevronCaption(u"", u"abcdefghijklmnopqrstuvwxyz");
    // The input has 26 letters, so a shorter result proves the cut even with the three dots added.
    EXPECT_LT(cut.size(), 26u);
    EXPECT_EQ(cut.substr(0, 10), u"abcdefghij");
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
}

} // namespace
