// Scroll-bar marks: the scroll maximum they are laid out on, each slot's place along the bar (long
// texts included), the bands across it, the caret mark, and the colour precedence of a slot.
#include "editor/input/ScrollBarMarkerLayout.h"

#include <gtest/gtest.h>

TEST(ScrollBarMarkerLayout, ScrollMaximumFollowsTheViewsScrollSettings)
{
    struct Case {
        const char* name;
        TScrollMaxInput in;
        int32_t expected;
    };
    // The first four cases share 100 lines and a page of 20, so the settings add 3, 9, 9 and 15
    // rows. In the last two the maximum may not fall below the last row of the current page: 0 +
    // 20 - 1 = 19 exceeds 5 lines, and 95 + 20 - 1 = 114 exceeds 100.
    const Case cases[] = {
        {"plain: lines plus the margin", {100, 20, 0, false, 0, 0, 3}, 103},
        {"typewriter", {100, 20, 0, true, 9, 0, 3}, 109},
        {"over-scroll to the middle", {100, 20, 0, false, 0, 1, 3}, 109},
        {"over-scroll to the margin", {100, 20, 0, false, 0, 2, 3}, 115},
        {"shorter than a page: top + page - 1", {5, 20, 0, false, 0, 0, 0}, 19},
        {"scrolled past the end", {100, 20, 95, false, 0, 0, 0}, 114},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkerScrollMax(c.in), c.expected) << c.name;
}

TEST(ScrollBarMarkerLayout, SlotsLandWhereTheirFirstLineLies)
{
    struct Case {
        const char* name;
        int32_t slot, lines, scrollMax, extent;
        TMarkKind kind;
        int dpi;
        bool horizontal;
        TSpan expected;
    };
    // The scroll maximum sets the scale. For ten lines on a maximum of 19 the formula noted below
    // gives c = 265 * 511 / (511 * 19 / 9) = 125, the centre of 117 to 133, though 511 is the last
    // slot. Spans are half-open, and a mark that would stick out at an end is pushed back in
    // whole. Vertical writing mirrors the span: 0 to 6 becomes 266 - 6 = 260 to 266.
    const Case cases[] = {
        {"first slot at the top, 6 pixels", 0, 1000, 1000, 266, TMarkKind::Changes, 96, false, {0, 6}},
        {"last slot at the bottom", 511, 1000, 1000, 266, TMarkKind::Changes, 96, false, {260, 266}},
        // c = 265 * 256 / (511 * 1000 / 999) = 132
        {"middle slot, search mark", 256, 1000, 1000, 266, TMarkKind::Found, 96, false, {129, 135}},
        {"at 144 DPI a search mark is 9 long", 256, 1000, 1000, 266, TMarkKind::Found, 144, false, {128, 136}},
        // Few lines: a mark is at least one line plus 2 long (266 / 19 = 14 -> 17).
        {"one-line text: near the start", 511, 1, 19, 266, TMarkKind::Changes, 96, false, {5, 21}},
        {"a short text keeps to the upper part", 511, 10, 19, 266, TMarkKind::Bookmark, 96, false, {117, 133}},
        // 511 * 5,000,000 does not fit 32 bits; the middle slot still lies in the middle.
        {"five million lines", 256, 5000000, 5000000, 266, TMarkKind::Found, 96, false, {129, 135}},
        {"vertical writing: the first line at the right end", 0, 1000, 1000, 266, TMarkKind::Changes, 96, true,
         {260, 266}},
        {"vertical writing: the last line at the left end", 511, 1000, 1000, 266, TMarkKind::Changes, 96, true,
         {0, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkerSpan(c.slot, c.lines, c.scrollMax, c.extent, c.kind, c.dpi, c.horizontal), c.expected)
            << c.name;
}

TEST(ScrollBarMarkerLayout, BandsAndCaretMark)
{
    // A 17-pixel bar: changes at the left, search hits in the middle, bookmarks at the right.
    EXPECT_EQ(MarkerBand(TMarkKind::Changes, 17), (TSpan{1, 5}));
    // The bands take 4, 5 and 4 pixels and leave pixels 0, 5, 11 and 16 free, so marks of
    // different kinds in one slot do not touch.
    EXPECT_EQ(MarkerBand(TMarkKind::Found, 17), (TSpan{6, 11}));
    EXPECT_EQ(MarkerBand(TMarkKind::Bookmark, 17), (TSpan{12, 16}));

    struct Case {
        const char* name;
        int32_t start, end, row, scrollMax;
        bool horizontal;
        TSpan expected;
    };
    // The mark is two pixels long and starts one before the row's place: row 500 lies at 17 + 265
    // * 500 / 1000 = 149, hence 148 to 150. Row 0 would start at 16, outside the track, and is
    // moved to 17.
    const Case cases[] = {
        {"middle row", 17, 283, 500, 1000, false, {148, 150}},
        {"first row sticks to the track's start", 17, 283, 0, 1000, false, {17, 19}},
        {"last row sticks to the track's end", 17, 283, 1000, 1000, false, {281, 283}},
        // 999 * 3,000,000 does not fit 32 bits.
        {"row three million of five", 17, 1017, 3000000, 5000000, false, {615, 617}},
        {"vertical writing: the first row at the right", 17, 283, 0, 1000, true, {281, 283}},
        {"an empty scroll range counts as one", 17, 283, 0, 0, false, {17, 19}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaretMarkSpan(c.start, c.end, c.row, c.scrollMax, 96, c.horizontal), c.expected) << c.name;
}

TEST(ScrollBarMarkerLayout, ColoursAndTheirPrecedence)
{
    // clWindow asks for the built-in colour, which the last argument picks from the light or the
    // dark set.
    const TMarkerColors light = ResolveMarkerColors(clWindow, clWindow, clWindow, clWindow, clWindow, false);
    EXPECT_EQ(light.Modified, 0x008CAE);
    EXPECT_EQ(light.Caret, 0xCD0000);
    const TMarkerColors dark = ResolveMarkerColors(clWindow, clWindow, clWindow, clWindow, clWindow, true);
    EXPECT_EQ(dark.Modified, 0x32B1D0);
    EXPECT_EQ(dark.Found, 0x003877);
    const TMarkerColors own = ResolveMarkerColors(0x123456, clNone, clWindow, clWindow, clNone, true);
    EXPECT_EQ(own.Modified, 0x123456) << "a colour of the theme is used as it is";
    EXPECT_EQ(own.Saved, clNone);

    using namespace SlotBit;
    const uint8_t all = MarkerKind::Changes | MarkerKind::Bookmarks | MarkerKind::Found;
    // Both change bits share the one Changes colour. Modified wins if its bit is set and its
    // colour is not clNone, then Saved gets its turn; with neither left the result is clNone.
    EXPECT_EQ(SlotMarks(Modified | Saved, all, light).Changes, light.Modified) << "modified before saved";
    TMarkerColors noModified = light;
    noModified.Modified = clNone;
    EXPECT_EQ(SlotMarks(Modified | Saved, all, noModified).Changes, light.Saved);
    EXPECT_EQ(SlotMarks(Modified, all, noModified).Changes, clNone);
    EXPECT_EQ(SlotMarks(Modified, MarkerKind::Bookmarks, light).Changes, clNone) << "kind not chosen";
    EXPECT_TRUE(SlotMarks(Bookmark | Found, all, light).Bookmark);
    EXPECT_TRUE(SlotMarks(Bookmark | Found, all, light).Found);
    TMarkerColors noFound = light;
    noFound.Found = clNone;
    EXPECT_FALSE(SlotMarks(Found, all, noFound).Found) << "a kind whose colour is none is not drawn";
    // Every slot bit is set here, so the mask alone has to keep the other marks out.
    const TSlotMarks caretOnly = SlotMarks(0xFF, MarkerKind::Caret, light);
    EXPECT_EQ(caretOnly.Changes, clNone);
    EXPECT_FALSE(caretOnly.Bookmark || caretOnly.Found);
}
