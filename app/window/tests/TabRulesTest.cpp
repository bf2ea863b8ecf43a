// The tab strip's rules, the private messages' commands and what applying options redoes.
#include "app/window/OptionsApply.h"
#include "app/window/TabRules.h"
#include "app/window/WindowMessages.h"

#include "app/settings/Options.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(TabRulesTest, MoveTargetWindow)
{
    struct Case {
        bool showLast, next;
        int index, count, expected;
    };
    // Without showLast, next adds one and previous subtracts one, both wrapping: 2 of 3 goes to 0.
    // With showLast the directions swap, so next from 2 gives 1 and from 0 gives 2. A single
    // window or an index outside the count gives -1.
    const Case cases[] = {
        {false, true, 0, 3, 1},  {false, true, 2, 3, 0},  {false, false, 0, 3, 2}, {false, false, 1, 3, 0},
        {true, true, 2, 3, 1},   {true, true, 0, 3, 2},   {true, false, 2, 3, 0},  {true, false, 1, 3, 2},
        {false, true, 0, 1, -1}, {true, false, 3, 3, -1}, {false, true, -1, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveTargetWindowIndex(c.showLast, c.next, c.index, c.count), c.expected)
            << c.showLast << c.next << c.index << c.count;
}

// Unlike the window target, a tab does not wrap: at either end, or when alone, the result is -1.
TEST(TabRulesTest, MoveTabOnePlace)
{
    EXPECT_EQ(MovedTabIndex(0, 3, true), 1);
    EXPECT_EQ(MovedTabIndex(2, 3, true), -1);
    EXPECT_EQ(MovedTabIndex(2, 3, false), 1);
    EXPECT_EQ(MovedTabIndex(0, 3, false), -1);
    EXPECT_EQ(MovedTabIndex(0, 1, true), -1);
}

TEST(TabRulesTest, WheelBandOverTheTabs)
{
    // A strip 400 high whose page is 370 high: the tab row is 30 pixels, the lowest 8 excluded.
    EXPECT_TRUE(InTabHeaderBand(0, 0, 600, 400, 370));
    // The last row that counts is 30 - 8 = 22, and both x = 0 and x = 600 are still inside.
    EXPECT_TRUE(InTabHeaderBand(600, 22, 600, 400, 370));
    EXPECT_FALSE(InTabHeaderBand(10, 23, 600, 400, 370));
    EXPECT_FALSE(InTabHeaderBand(601, 5, 600, 400, 370));
    EXPECT_FALSE(InTabHeaderBand(-1, 5, 600, 400, 370));
}

TEST(TabRulesTest, DocumentShownAfterAMove)
{
    // Empty types are enough, because documents and windows are compared by address only.
    struct Doc {};
    struct Win {};
    Doc a, b, c, moved;
    Win w1, w2;
    std::map<const Doc*, const Win*> owner{{&a, &w1}, {&b, &w2}, {&c, &w1}, {&moved, &w1}};
    // The map is captured by reference, so the later change of the moved document's owner is seen
    // by the same lookup.
    const auto of = [&](const Doc* d) { return owner[d]; };
    // Most recent last: the moved document is last and skipped; c is the newest left in window 1.
    EXPECT_EQ(DocumentToShowAfterMove<Doc>({&a, &c, &b, &moved}, &w1, &moved, of), &c);
    EXPECT_EQ(DocumentToShowAfterMove<Doc>({&c, &a, &b, &moved}, &w1, &moved, of), &a);
    // The first document of the old window found is the moved one itself: nothing to show.
    owner[&moved] = &w2;
    // The search runs from the end: b is the last entry and is skipped although window 2 owns it,
    // then the moved document matches and ends the search with nothing.
    EXPECT_EQ(DocumentToShowAfterMove<Doc>({&a, &moved, &b}, &w2, &moved, of), nullptr);
    EXPECT_EQ(DocumentToShowAfterMove<Doc>({&b, &a}, &w2, &moved, of), &b);
    EXPECT_EQ(DocumentToShowAfterMove<Doc>({&a}, &w1, &moved, of), nullptr); // the last entry is never taken
}

TEST(TabRulesTest, MessagesAndEventMacros)
{
    // Items 1 to 12 map to commands; 0 and 13 lie just outside the range and give None.
    EXPECT_EQ(PopupItemCommandOf(1), TPopupItemCommand::MacrosEdit);
    EXPECT_EQ(PopupItemCommandOf(12), TPopupItemCommand::MarkerCustomize);
    EXPECT_EQ(PopupItemCommandOf(0), TPopupItemCommand::None);
    EXPECT_EQ(PopupItemCommandOf(13), TPopupItemCommand::None);
    // Both the top bit and the event's own bit must be set: the second mask lacks 0x80000000, the
    // third has it but carries 0x10 in place of 0x8000.
    EXPECT_TRUE(EventMacrosWanted(0x80008000u, WindowEvent::HE_DOCSELCHANGED));
    EXPECT_FALSE(EventMacrosWanted(0x00008000u, WindowEvent::HE_DOCSELCHANGED)); // no event macro on
    EXPECT_FALSE(EventMacrosWanted(0x80000010u, WindowEvent::HE_DOCSELCHANGED));
}

TEST(OptionsApplyTest, WhatIsRedone)
{
    TOptions options;
    const TOptionsSnapshot before = TakeOptionsSnapshot(options, false);
    const TOptionsApplyPlan nothing = PlanOptionsApply(before, before);
    EXPECT_FALSE(nothing.Reparse || nothing.SwapRegexEngine || nothing.DarkModeChanged || nothing.LoadDictionary ||
                 nothing.WrapModeChanged || nothing.LineMarginChanged || nothing.ReinstallMarkers);

    // Each case starts again from the same snapshot, so the plan reflects only the fields changed
    // for it.
    TOptionsSnapshot after = before;
    after.FindOnig = true;
    const TOptionsApplyPlan engine = PlanOptionsApply(before, after);
    EXPECT_TRUE(engine.SwapRegexEngine && engine.Reparse && engine.ReinstallMarkers);

    after = before;
    after.SpellEnabled = true;
    const TOptionsApplyPlan spellOn = PlanOptionsApply(before, after);
    EXPECT_TRUE(spellOn.LoadDictionary && spellOn.Reparse);
    EXPECT_FALSE(spellOn.ReinstallMarkers);
    // Swapping the snapshots turns spelling off: no dictionary is needed, but the text is parsed
    // again.
    const TOptionsApplyPlan spellOff = PlanOptionsApply(after, before);
    EXPECT_FALSE(spellOff.LoadDictionary);
    EXPECT_TRUE(spellOff.Reparse);

    after = before;
    after.WrapMode = 2;
    after.LineMargin = 100;
    after.DarkMode = 1;
    const TOptionsApplyPlan view = PlanOptionsApply(before, after);
    EXPECT_TRUE(view.WrapModeChanged && view.LineMarginChanged && view.DarkModeChanged);
    // Wrap mode, line margin and dark mode are applied without parsing the text again.
    EXPECT_FALSE(view.Reparse);

    // The first argument has a minimum above 17763 and no higher than 18362; a false second
    // argument refuses even 19041.
    EXPECT_TRUE(AppliesDarkModeChange(18362, true));
    EXPECT_FALSE(AppliesDarkModeChange(17763, true));
    EXPECT_FALSE(AppliesDarkModeChange(19041, false));
}

} // namespace
