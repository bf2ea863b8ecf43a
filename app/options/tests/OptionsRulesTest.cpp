// The control and field conversions of the options dialog, as tables that round-trip, and the
// theme-name and query-text rules.
#include "app/options/OptionsRules.h"
#include "engine/text/FileEncoding.h"

#include <gtest/gtest.h>

namespace {

// Checks the plain functions that translate between stored option values and what the dialog's
// controls show, without opening a window. Most tests walk a table and, where a setting is shown
// and stored again, convert there and back, so that pressing OK does not alter a value the list
// cannot display. The theme-name and line-break tests do the same for text, feeding a cleaned
// result in once more. The tests share no state and can run in any order.
TEST(OptionsConversions, AlphaBlendRoundsHalvesToEvenBothWays)
{
    // 50 of 255 is 19.6 % and shows as 20, 1 is 0.39 % and shows as 0, 2 is 0.78 % and shows as 1.
    struct Case { int alpha, percent; } shown[] = {{51, 20}, {50, 20}, {0, 0}, {255, 100}, {128, 50}, {1, 0}, {2, 1}};
    for (const Case& c : shown)
        EXPECT_EQ(AlphaBlendToPercent(c.alpha), c.percent) << c.alpha;
    struct Back { int percent, alpha; } stored[] = {{20, 51}, {100, 255}, {0, 0}, {50, 128}, {1, 3}, {2, 5}, {10, 26}};
    // 50 % is 127.5: the even neighbour is 128; 2 % is 5.1; 10 % is 25.5 -> 26 (even).
    for (const Back& c : stored)
        EXPECT_EQ(PercentToAlphaBlend(c.percent), c.alpha) << c.percent;
    // 50 shows 20 and OK stores 51: the value the user never touched comes back as the edit holds it.
    EXPECT_EQ(PercentToAlphaBlend(AlphaBlendToPercent(50)), 51);
    // Percent to alpha and back loses nothing: one alpha step is about 0.39 %, so rounding shifts
    // the value by less than half a percent. The other direction cannot hold, as 256 values share
    // 101 percentages.
    for (int percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(AlphaBlendToPercent(PercentToAlphaBlend(percent)), percent) << percent;
}

TEST(OptionsConversions, NumberEditsClampAndReadNonNumbersAsTheirMinimum)
{
    // Numbers outside the range go to the nearer limit. The last text is too large for 32 bits and
    // counts as no number, so it gives the minimum 0 and not the maximum 9999.
    struct Case { const char16_t* text; int min, max, value; } cases[] = {
        {u"80", 10, 8000, 80},   {u"5", 10, 8000, 10},     {u"9000", 10, 8000, 8000}, {u"abc", 10, 8000, 10},
        {u"", -2, 30, -2},       {u"-5", -2, 30, -2},      {u"-1", -2, 30, -1},       {u"1000", 50, 1000, 1000},
        {u"99999999999", 0, 9999, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(NumberEditValue(c.text, c.min, c.max), c.value) << String(c.text).size();
    EXPECT_EQ(ClampToRange(300, 1, 255), 255);
    EXPECT_EQ(ClampToRange(-7, 1, 255), 1);
}

TEST(OptionsConversions, ListsWithValuesKeepWhatNoEntryCarries)
{
    // File-change check: the third entry is 3, the fourth 2.
    const auto& check = CheckFileChangedValues();
    EXPECT_EQ(IndexOfListValue(check, 3), 2);
    EXPECT_EQ(IndexOfListValue(check, 2), 3);
    // 99 is the fallback for a missing entry; being outside 0 to 3, it would expose a failed
    // lookup.
    for (int value = 0; value <= 3; ++value)
        EXPECT_EQ(ListValueOf(check, IndexOfListValue(check, value), 99), value);
    // An unlisted value has index -1, and for -1 ListValueOf hands back its last argument. Passing
    // the stored value there is what keeps it through OK.
    EXPECT_EQ(IndexOfListValue(check, 7), -1);
    EXPECT_EQ(ListValueOf(check, -1, 7), 7) << "an unlisted value comes back unchanged";

    // Encodings: 23 entries; the four not offered are kept.
    const auto& encodings = OfferedEncodings();
    // An ASSERT, because front and back of an empty list would be undefined.
    ASSERT_EQ(encodings.size(), 23u);
    EXPECT_EQ(encodings.front(), feUTF16LEBOM);
    EXPECT_EQ(encodings.back(), feWesternEuropean);
    for (int e : {feNone, feUTF16LE, feUTF16BE, feUTF8}) {
        EXPECT_EQ(IndexOfListValue(encodings, e), -1);
        EXPECT_EQ(ListValueOf(encodings, IndexOfListValue(encodings, e), e), e);
    }
    EXPECT_EQ(ListValueOf(encodings, IndexOfListValue(encodings, feShiftJIS), 0), feShiftJIS);
    // Line endings: only 0 to 2 are listed.
    EXPECT_EQ(ListValueOf(LineEndingValues(), IndexOfListValue(LineEndingValues(), 5), 5), 5);
    EXPECT_EQ(ListValueOf(LineEndingValues(), 2, 0), 2);
}

TEST(OptionsConversions, DarkModeChoicesPackModeAndBackdrop)
{
    // Despite its name it collects the numeric values, in list order.
    const auto texts = [](const std::vector<TDarkModeChoice>& choices) {
        std::vector<int32_t> values;
        for (const auto& c : choices)
            values.push_back(c.Value);
        return values;
    };
    EXPECT_EQ(texts(DarkModeChoices(true, 19045, false)), (std::vector<int32_t>{0, 1, 2}));
    // The backdrop sits in the upper 16 bits: 0x10001 to 0x30001 are mode 1 with backdrops 1 to 3,
    // placed between plain mode 1 and mode 2.
    EXPECT_EQ(texts(DarkModeChoices(true, 22621, true)), (std::vector<int32_t>{0, 1, 0x10001, 0x20001, 0x30001, 2}));
    EXPECT_EQ(texts(DarkModeChoices(true, 17763, false)), (std::vector<int32_t>{0, 2})) << "no dark before 18362";
    EXPECT_TRUE(DarkModeNeedsRestart(true, 17763));
    EXPECT_FALSE(DarkModeNeedsRestart(false, 17763));
    EXPECT_FALSE(DarkModeNeedsRestart(true, 18362));
    // 2 * 0x10000 + 1 = 0x20001; the two readers below take it apart again.
    const int32_t packed = PackDarkMode(1, 2);
    EXPECT_EQ(packed, 0x20001);
    EXPECT_EQ(DarkModeOf(packed), 1);
    EXPECT_EQ(UseMicaOf(packed), 2);
    // Mica Alt where the system has no Mica: no entry carries it, and OK keeps both fields.
    std::vector<int32_t> values = texts(DarkModeChoices(true, 19045, false));
    EXPECT_EQ(IndexOfListValue(values, packed), -1);
    EXPECT_EQ(ListValueOf(values, -1, packed), packed);
}

TEST(OptionsConversions, TrackBarsHoldHundredthsAndFlagsRebuildFromTheBoxes)
{
    // 1.8f is really about 1.79999995, so cutting off the decimals of the exact product would give
    // 179; the position has to be rounded.
    EXPECT_EQ(TrackBarPosition(1.8f), 180);
    EXPECT_FLOAT_EQ(TrackBarValue(180), 1.8f);
    EXPECT_EQ(TrackBarPosition(0.5), 50);
    EXPECT_EQ(TrackBarPosition(3.0), 300);

    // Scroll-bar markers: four boxes, every other bit cleared on the way back.
    const uint32_t markers = 0xF5;
    std::vector<bool> boxes;
    for (int bit = 0; bit < 4; ++bit)
        boxes.push_back(FlagOf(markers, bit));
    // The low half of 0xF5 is binary 0101, read from bit 0 upwards; the upper half has no boxes
    // and is dropped, leaving 0x05.
    EXPECT_EQ(boxes, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(FlagsOf(boxes), 0x05u);
    // Spelling places: eight boxes round-trip every byte.
    for (uint32_t value : {0x00u, 0x87u, 0xFFu, 0x5Au}) {
        std::vector<bool> spell;
        for (int bit = 0; bit < 8; ++bit)
            spell.push_back(FlagOf(value, bit));
        EXPECT_EQ(FlagsOf(spell), value);
    }
}

TEST(OptionsConversions, LineNumberIntervalText)
{
    // The sign is dropped and 0 counts as 1, so the text names an interval of at least one line.
    EXPECT_EQ(LineNumbersEveryText(-5), u"5 行ごと");
    EXPECT_EQ(LineNumbersEveryText(0), u"1 行ごと");
    EXPECT_EQ(LineNumbersEveryText(1), u"1 行ごと");
    EXPECT_EQ(LineNumbersEveryText(10), u"10 行ごと");
}

TEST(OptionsConversions, FontSizeListShowsPointsInHalves)
{
    // The entries fit pixel heights from 8 upwards at 96 DPI, times 0.75: 8 gives 6, 10 gives 7.5
    // and 14 gives 10.5. Quarters go to the nearest whole point, so 9 (6.75) shows 7 and 11 (8.25)
    // shows 8.
    const char16_t* first[] = {u"6", u"7", u"7.5", u"8", u"9", u"10", u"10.5", u"11", u"12", u"13", u"13.5", u"14"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FontSizeEntryText(i), first[i]) << i;
    EXPECT_EQ(FontSizeEntryText(FontSizeEntryCount - 1), u"72");
    EXPECT_EQ(FontSizeEntryText(FontSizeEntryCount - 2), u"71");
    EXPECT_EQ(FontSizeEntryText(FontSizeEntryCount - 3), u"70.5");
    EXPECT_EQ(FontSizeEntryText(2, u','), u"7,5");
    // Looks up a negative font height, with the index being the height less 8: 9 is entry 1, 14 is
    // entry 6, 96 is entry 88. Heights 7 and 100 fall outside the list and give -1.
    EXPECT_EQ(FontSizeEntryOf(-9), 1);
    EXPECT_EQ(FontSizeEntryOf(-14), 6);
    EXPECT_EQ(FontSizeEntryText(FontSizeEntryOf(-14)), u"10.5");
    EXPECT_EQ(FontSizeEntryOf(-100), -1);
    EXPECT_EQ(FontSizeEntryOf(-7), -1);
    EXPECT_EQ(FontSizeEntryOf(-96), 88);
}

TEST(ThemeNames, SectionBreakingNamesAreRefusedAndCleaned)
{
    // Cleaning removes "]", turns each CR and LF into a blank of its own, trims the ends and falls
    // back to a default name when nothing is left. Outer blanks are valid yet still trimmed, so a
    // valid name can change too.
    struct Case { const char16_t* name; bool valid; const char16_t* cleaned; } cases[] = {
        {u"Monokai", true, u"Monokai"},
        {u"", false, u"テーマ"},
        {u"a]b", false, u"ab"},
        {u"line\r\nbreak", false, u"line  break"},
        {u"lone\nLF", false, u"lone LF"},
        {u"]", false, u"テーマ"},
        {u"  blanks kept ", true, u"blanks kept"},
        {u"[bracket", true, u"[bracket"}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidThemeName(c.name), c.valid) << String(c.name).size();
        EXPECT_EQ(CleanThemeName(c.name), c.cleaned);
        EXPECT_TRUE(IsValidThemeName(CleanThemeName(c.name)));
    }
}

TEST(ThemeNames, UniqueNamesTakeTheSmallestFreeNumber)
{
    std::vector<String> taken{u"Monokai", u"Monokai (1)"};
    // Captures the list by reference, so the pop_back further down frees "Monokai (1)" for the
    // last check.
    const auto isTaken = [&taken](const String& n) {
        for (const String& t : taken)
            if (t == n)
                return true;
        return false;
    };
    EXPECT_EQ(MakeUniqueName(String(u"Dawn"), isTaken), u"Dawn");
    EXPECT_EQ(MakeUniqueName(String(u"Monokai"), isTaken), u"Monokai (2)");
    taken.pop_back();
    EXPECT_EQ(MakeUniqueName(String(u"Monokai"), isTaken), u"Monokai (1)");
}

TEST(QueryText, EveryLineBreakBecomesOneCRLF)
{
    // A CR directly before an LF belongs to it; otherwise each stands for a break. Thus CR CR LF
    // is two breaks, and so is LF CR.
    struct Case { const char16_t* in; const char16_t* crlf; const char16_t* lf; } cases[] = {
        {u"a\r\nb", u"a\r\nb", u"a\nb"},
        {u"a\rb", u"a\r\nb", u"a\nb"},
        {u"a\nb", u"a\r\nb", u"a\nb"},
        {u"a\r\r\nb", u"a\r\n\r\nb", u"a\n\nb"},
        {u"\n\r", u"\r\n\r\n", u"\n\n"},
        {u"plain", u"plain", u"plain"},
        {u"", u"", u""}};
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeToCRLF(c.in), c.crlf);
        EXPECT_EQ(NormalizeToLF(c.in), c.lf);
        EXPECT_EQ(NormalizeToCRLF(NormalizeToCRLF(c.in)), c.crlf) << "no CR CR LF on a second pass";
    }
}

} // namespace
