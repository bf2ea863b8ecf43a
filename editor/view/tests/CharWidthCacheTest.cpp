// The width cache with a measurer of fixed advances: base widths, caching, and the cluster rules.
#include "editor/view/CharWidthCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Fixed advances: 8 for code points below U+1100, 16 above, 0 for joiners and for marks after a
// base (6 for a mark that starts the run), 12 for a regional indicator. With Joining on it behaves like an emoji font: a flag, a skin-tone pair, a
// ZWJ chain and a heart with VS16 are one 20-pixel glyph, and two tone letters one 13-pixel glyph.
struct TFixedMeasurer : IRunMeasurer {
    bool Joining = false;
    int Calls = 0;

    static int Advance(char32_t cp, bool first)
    {
        if ((cp >= 0x300 && cp <= 0x36F) || cp == 0x20E3)
            return first ? 6 : 0;
        if (cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0xFE0F)
            return 0;
        if (cp >= 0x1F1E6 && cp <= 0x1F1FF)
            return 12;
        if (cp == 0x2764)
            return 10;
        return cp < 0x1100 ? 8 : 16;
    }
    int32_t MeasureRun(const char16_t* text, int32_t count) override
    {
        ++Calls;
        std::vector<char32_t> cps;
        for (int i = 0; i < count; ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            cps.push_back(c);
        }
        if (cps.size() == 2 && ((cps[0] == 0x2E5 && cps[1] == 0x2E9) || (cps[0] == 0x2E9 && cps[1] == 0x2E5)))
            return 13;
        int width = 0;
        for (size_t i = 0; i < cps.size(); ++i) {
            if (Joining && i + 1 < cps.size()) {
                const char32_t a = cps[i], b = cps[i + 1];
                const bool flag = a >= 0x1F1E6 && a <= 0x1F1FF && b >= 0x1F1E6 && b <= 0x1F1FF;
                const bool tone = b >= 0x1F3FB && b <= 0x1F3FF && a >= 0x1F000;
                const bool heart = a == 0x2764 && b == 0xFE0F;
                if (flag || tone || heart) {
                    width += 20;
                    ++i;
                    continue;
                }
                if (b == 0x200D && i + 2 < cps.size()) { // a ZWJ chain: one glyph
                    while (i + 2 < cps.size() && cps[i + 1] == 0x200D)
                        i += 2;
                    width += 20;
                    continue;
                }
            }
            width += Advance(cps[i], i == 0);
        }
        return width;
    }
};

// Widths of every code unit of a text measured as one line (offsets from 0).
std::vector<int> Widths(TCharWidthCache& cache, const String& text, bool withOffsets = true)
{
    std::vector<int> widths;
    for (size_t i = 0; i < text.size(); ++i)
        widths.push_back(cache.GetCharWidth(text.c_str(), text.c_str() + i, withOffsets ? static_cast<int>(i) : -1));
    return widths;
}

using W = std::vector<int>;

class CharWidthCacheTest : public testing::Test {
protected:
    TFixedMeasurer Measurer;
    TCharWidthCache Cache{Measurer};
};

TEST_F(CharWidthCacheTest, BaseWidthsWithSpacingMinimumAndTabUnit)
{
    TCharWidthSettings s;
    s.CharSpacing = 1;
    Cache.Reset(s);
    // Narrow gets the spacing once, wide twice; the tab unit is a space (at least 2 pixels).
    EXPECT_EQ(Widths(Cache, u"a\u3042"), (W{9, 18}));
    EXPECT_EQ(Cache.TabUnitWidth(), 9);
    // A zero-width code point keeps 0 plus spacing: the floor is the minimum width, not 2 pixels.
    EXPECT_EQ(Widths(Cache, u"\u200B"), (W{1}));

    s.CharSpacing = 0;
    s.CharacterMinWidth = 100; // more than a column acts as one column
    s.ColumnWidth = 10;
    s.UseLegacyTabWidth = true;
    Cache.Reset(s);
    EXPECT_EQ(Widths(Cache, u"a\u200B"), (W{10, 10}));
    EXPECT_EQ(Cache.TabUnitWidth(), 10);
    EXPECT_EQ(Cache.ColumnWidth(), 10);
}

TEST_F(CharWidthCacheTest, MeasuresOncePerFontAndAgainAfterAReset)
{
    Cache.Reset({});
    Widths(Cache, u"aaa\U0001F600\U0001F600");
    const int calls = Measurer.Calls;
    Widths(Cache, u"aaa\U0001F600\U0001F600");
    EXPECT_EQ(Measurer.Calls, calls) << "a second pass is answered from the cache";
    Cache.Reset({});
    const int afterReset = Measurer.Calls;
    Widths(Cache, u"a");
    EXPECT_EQ(Measurer.Calls, afterReset + 1);
}

TEST_F(CharWidthCacheTest, SurrogatesAndCombiningMarksKeepTheirClusterTogether)
{
    Cache.Reset({});
    struct Case {
        const char* Name;
        String Text;
        W Expected;
    } cases[] = {
        {"pair: width at the high surrogate", u"\U00020000x", {16, 0, 8}},
        {"lone low surrogate: its own width", u"\xDC00", {16}},
        {"e with an acute accent", u"e\u0301f", {8, 0, 8}},
        {"two marks join one base", u"e\u0301\u0302", {8, 0, 0}},
        {"mark at the line start keeps its width", u"\u0301e", {6, 8}},
        {"keycap digit: base, VS16 and keycap one cluster", u"1\uFE0F\u20E3", {8, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Widths(Cache, c.Text), c.Expected) << c.Name;
    // Without a line start a mark cannot know its base and gets 0.
    const char16_t mark[] = u"\u0301";
    EXPECT_EQ(Cache.GetCharWidth(nullptr, mark, -1), 0);
}

TEST_F(CharWidthCacheTest, EmojiSequencesWithAJoiningFont)
{
    Measurer.Joining = true;
    Cache.Reset({});
    struct Case {
        const char* Name;
        String Text;
        W Expected;
    } cases[] = {
        {"flag", u"\U0001F1EF\U0001F1F5", {20, 0, 0, 0}},
        {"three indicators: flag, then a single one", u"\U0001F1EF\U0001F1F5\U0001F1FA", {20, 0, 0, 0, 12, 0}},
        {"thumb with a skin tone", u"\U0001F44D\U0001F3FD", {20, 0, 0, 0}},
        {"family joined with ZWJs", u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
         {20, 0, 0, 0, 0, 0, 0, 0}},
        {"ZWJ chain inside a line", u"a\U0001F468\u200D\U0001F469b", {8, 20, 0, 0, 0, 0, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Widths(Cache, c.Text), c.Expected) << c.Name;
}

TEST_F(CharWidthCacheTest, EmojiSequencesThroughAFontThatDoesNotJoin)
{
    Cache.Reset({});
    // Joined and split measure the same: every emoji keeps its own width; joiners stay 0.
    EXPECT_EQ(Widths(Cache, u"\U0001F44D\U0001F3FD"), (W{16, 0, 16, 0}));
    EXPECT_EQ(Widths(Cache, u"\U0001F468\u200D\U0001F469"), (W{16, 0, 0, 16, 0}));
    EXPECT_EQ(Widths(Cache, u"\U0001F1EF\U0001F1F5"), (W{12, 0, 12, 0}));
}

TEST_F(CharWidthCacheTest, RegionalIndicatorsNeedTheirOffsets)
{
    Measurer.Joining = true;
    Cache.Reset({});
    // Without offsets the second indicator cannot be paired and keeps its own width.
    EXPECT_EQ(Widths(Cache, u"\U0001F1EF\U0001F1F5", false), (W{20, 0, 12, 0}));

    // Indicator widths are kept by offset; after an edit moved the text they are stale until the
    // re-wrap clears them, and then recomputed without measuring anything again.
    EXPECT_EQ(Widths(Cache, u"\U0001F1EF\U0001F1F5\U0001F1FA"), (W{20, 0, 0, 0, 12, 0}));
    const String edited = u"ab\U0001F1EF\U0001F1F5";
    EXPECT_EQ(Widths(Cache, edited), (W{8, 8, 20, 0, 12, 0})) << "offset 4 still holds the old width";
    const int calls = Measurer.Calls;
    Cache.ClearOffsetWidths();
    EXPECT_EQ(Widths(Cache, edited), (W{8, 8, 20, 0, 0, 0}));
    EXPECT_EQ(Measurer.Calls, calls);
}

TEST_F(CharWidthCacheTest, EmojiWithVariationSelectorTakesThePairsWidth)
{
    Cache.Reset({});
    EXPECT_EQ(Widths(Cache, u"\u2764\uFE0F"), (W{10, 0})) << "a font that shows both alike";
    Measurer.Joining = true;
    Cache.Reset({});
    EXPECT_EQ(Widths(Cache, u"\u2764\uFE0F"), (W{20, 0}));
    EXPECT_EQ(Widths(Cache, u"\u2764\uFE0F"), (W{20, 0})) << "the stored pair, asked again";
    EXPECT_EQ(Widths(Cache, u"\u2764"), (W{10})) << "without VS16 the heart keeps its own width";
}

TEST_F(CharWidthCacheTest, ToneLetterPairSharesOneGlyph)
{
    Cache.Reset({});
    EXPECT_EQ(Widths(Cache, u"\u02E5\u02E9"), (W{6, 7})) << "13 pixels: Round(6.5) = 6, then the rest";
    TCharWidthSettings s;
    s.CharSpacing = 2;
    Cache.Reset(s);
    EXPECT_EQ(Widths(Cache, u"\u02E9\u02E5"), (W{6, 9})) << "spacing only on the second letter";
}

TEST_F(CharWidthCacheTest, ControlCharactersMeasureTheirNames)
{
    TCharWidthSettings s;
    s.CharSpacing = 1;
    Cache.Reset(s);
    // "[ESC]" is five units of 8 pixels plus 5 x 1 spacing; "[NEL]" likewise; "[NUL]" too.
    EXPECT_EQ(Widths(Cache, u"\x1B\u0085"), (W{45, 45}));
    s.ShowControlCharNames = false; // the printer's view measures them as ordinary characters
    Cache.Reset(s);
    EXPECT_EQ(Widths(Cache, u"\x1B\u0085"), (W{9, 9}));
}

TEST_F(CharWidthCacheTest, UprightCharactersInVerticalWriting)
{
    TCharWidthSettings s;
    s.ColumnWidth = 11;
    s.Vertical = true;
    s.HorzInVert = true;
    Cache.Reset(s);
    EXPECT_EQ(Widths(Cache, u"7A"), (W{11, 8}));
    s.IncludeAlphaChars = true;
    Cache.Reset(s);
    EXPECT_EQ(Widths(Cache, u"7A "), (W{11, 11, 8}));
    s.Vertical = false; // only in vertical writing
    Cache.Reset(s);
    EXPECT_EQ(Widths(Cache, u"7A"), (W{8, 8}));
}

TEST_F(CharWidthCacheTest, RowsMeasuredAtOnceGiveEveryUnitsOwnWidth)
{
    // Plain text beside every kind of unit a rule looks at, with the unit before or after it plain;
    // each text measured whole and from its middle, once to fill the table and once from it.
    const String texts[] = {
        u"plain ascii text, digits 0123 and kana \u3042\u3044",
        u"a\u0301b e\u0301\u0302 x",                           // marks after a base, and leading one
        u"1\uFE0F\u20E3 #\u20E3 \u2764\uFE0F \u2764x",           // keycaps, VS16
        u"a\U0001F44D\U0001F3FDb \U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8c", // skin tone, flags
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467 x\u200D1 x\u200Da", // ZWJ chains, a joiner before a digit
        u"\U0001F469\u200D\u2764 \U0001F469\u200D1 a",                // chains ending in text-style emoji
        u"\u02E5\u02E9 a\u02E9\u02E5b \u231A\u231B x",             // tone letters, presentation emoji
        String(u"\x1B\u0085a\tb\t\U00020B9F") + char16_t(0xDB40) + u" z" + char16_t(0xD800), // controls, tabs, lone surrogates
        u"ab\ncd\n\u0301e\u0301\n1\n#\n\u2764\n\u02E5\nx\u200D\n\ty\t\n",   // units before and after line feeds
    };
    struct Setting {
        const char* name;
        bool joining, names, vertical, alpha;
    } settings[] = {
        {"a joining font", true, true, false, false},
        {"a font that does not join", false, true, false, false},
        {"control characters as themselves", true, false, false, false},
        {"upright digits", true, true, true, false},
        {"upright letters", true, true, true, true},
    };
    for (const Setting& setting : settings) {
        Measurer.Joining = setting.joining;
        TCharWidthSettings s;
        s.ShowControlCharNames = setting.names;
        s.Vertical = s.HorzInVert = setting.vertical;
        s.IncludeAlphaChars = setting.alpha;
        s.CharSpacing = 1;
        for (const String& text : texts) {
            Cache.Reset(s);
            std::vector<int> expected = Widths(Cache, text);
            for (size_t i = 0; i < text.size(); ++i)
                if (text[i] == u'\t')
                    expected[i] = 0;
            const auto n = static_cast<int32_t>(text.size());
            // Shared widths, as a layout on several threads reads them: a unit that has one, between
            // units that have one (or a line's start or end, or a tab), has its width from the row.
            {
                // The table as painting leaves it: every unit of the text measured already.
                Cache.Reset(s);
                std::vector<int32_t> warm(text.size());
                Cache.GetCharWidths(text.c_str(), text.c_str(), n, 0, warm.data());
                std::vector<bool> seen(65536);
                for (const char16_t c : text)
                    seen[c] = true;
                bool present[65536];
                std::copy(seen.begin(), seen.end(), present);
                Cache.PreparePlainWidths(present);
                // The table that rows are laid out from holds exactly what PlainWidth answers.
                for (const char16_t c : text)
                    EXPECT_EQ(Cache.PlainWidthTable()[c], Cache.PlainWidth(c))
                        << setting.name << ", unit " << int(c) << ": " << testing::PrintToString(text);
                const auto shared = [&](int32_t i) {
                    return i < 0 || i >= n || text[i] == u'\n' || text[i] == u'\t' || Cache.PlainWidth(text[i]) >= 0;
                };
                for (int32_t i = 0; i < n; ++i) {
                    if (text[i] != u'\n' && text[i] != u'\t' && shared(i - 1) && shared(i) && shared(i + 1)) {
                        EXPECT_EQ(Cache.PlainWidth(text[i]), expected[static_cast<size_t>(i)])
                            << setting.name << ", unit " << i << ": " << testing::PrintToString(text);
                    }
                }
            }
            for (int pass = 0; pass < 2; ++pass) {
                Cache.Reset(s);
                for (int round = 0; round < 2; ++round) {
                    std::vector<int32_t> all(text.size());
                    Cache.GetCharWidths(text.c_str(), text.c_str(), n, 0, all.data());
                    EXPECT_EQ(std::vector<int>(all.begin(), all.end()), expected)
                        << setting.name << ", round " << round << ": " << testing::PrintToString(text);
                    const int32_t from = pass == 0 ? n / 2 : 1;
                    std::vector<int32_t> part(text.size() - static_cast<size_t>(from));
                    Cache.GetCharWidths(text.c_str(), text.c_str() + from, n - from, from, part.data());
                    EXPECT_EQ(std::vector<int>(part.begin(), part.end()), std::vector<int>(expected.begin() + from, expected.end()))
                        << setting.name << ", from " << from << ", round " << round;
                }
            }
        }
    }
}

TEST_F(CharWidthCacheTest, PlainWidthTableFillsAsUnitsAreMeasuredAndEmptiesAtAReset)
{
    const String text = u"ab\u0301\u3042";
    std::vector<int32_t> widths(text.size());
    TCharWidthSettings s;
    Cache.Reset(s);
    EXPECT_EQ(Cache.PlainWidthTable()[u'a'], -1) << "nothing measured yet";
    Cache.GetCharWidths(text.c_str(), text.c_str(), 4, 0, widths.data());
    EXPECT_EQ(Cache.PlainWidthTable()[u'a'], 8);
    EXPECT_EQ(Cache.PlainWidthTable()[u'b'], 8) << "its own width; the row's rule gives it the mark's too";
    EXPECT_EQ(Cache.PlainWidthTable()[0x301], -1) << "a mark's width depends on what stands before it";
    EXPECT_EQ(Cache.PlainWidthTable()[0x3042], 16);
    s.CharSpacing = 2;
    Cache.Reset(s);
    EXPECT_EQ(Cache.PlainWidthTable()[u'a'], -1) << "a new font forgets the old widths";
    Cache.GetCharWidths(text.c_str(), text.c_str(), 4, 0, widths.data());
    EXPECT_EQ(Cache.PlainWidthTable()[u'a'], 10);
}

} // namespace
