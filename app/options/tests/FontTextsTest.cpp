// The DirectWrite page's text rewrites: Unicode ranges of a fallback font and OpenType feature lines.
#include "app/options/FontTexts.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

// The functions are fed plain strings without opening a dialog, mostly from tables of input and
// expected result. Ranges are checked alone and then as part of a fallback entry, features in both
// directions between lines and one text.
TEST(FallbackRanges, RewritesTheRangesText)
{
    const struct {
        const char16_t* Text;
        const char16_t* Stored;
    } cases[] = {
        {u"u+3000-303f, 90%", u"U+3000-303F, 90%"},
        {u"U+41", u"U+0041"},
        {u"U+1F600-U+1F64F", u"U+1F600-1F64F"},
        {u"U+20-20, 100%", u"U+0020"},
        {u"150%", u"150%"},
        {u"nonsense", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeUnicodeRanges(c.Text), c.Stored) << StringToUtf8(c.Text);
}

TEST(FallbackRanges, EntryKeepsItsNameAndDropsAnEmptyRangesPart)
{
    EXPECT_EQ(FallbackEntryWithRanges(u"IPAGothic", u"u+3000-303f"), u"IPAGothic|U+3000-303F");
    EXPECT_EQ(FallbackEntryWithRanges(u"IPAGothic|U+0041", u""), u"IPAGothic");
    // "x" is no range and normalizes to nothing, so the old range goes together with its bar, just
    // as for an empty text.
    EXPECT_EQ(FallbackEntryWithRanges(u"IPAGothic|U+0041", u"x"), u"IPAGothic");
    EXPECT_EQ(FallbackEntryName(u"Noto|U+0041"), u"Noto");
    EXPECT_EQ(FallbackEntryRanges(u"Noto|U+0041"), u"U+0041");
    EXPECT_EQ(FallbackEntryRanges(u"Noto"), u"");
}

TEST(FontFeatures, LinesBecomeOneQuotedText)
{
    TStringList lines;
    for (const char16_t* line : {u"liga=0", u"ss01", u"", u"a\"b=2", u"liga=1"})
        lines.Add(line);
    // The later liga=1 overrides the value but keeps the first place; the empty line is skipped
    // and a quote inside a name is doubled.
    EXPECT_EQ(FontFeaturesToText(lines), u"\"liga\" 1, \"ss01\", \"a\"\"b\" 2");
    EXPECT_EQ(FontFeaturesToText(TStringList()), u"");
}

TEST(FontFeatures, TextBecomesLines)
{
    // A repeated name gives one line with the last value, and names differing in case stay apart.
    const struct {
        const char16_t* Text;
        std::vector<String> Lines;
    } cases[] = {
        {u"\"liga\" 0, \"ss01\" 1", {u"liga=0", u"ss01=1"}},
        {u"\"zero\"", {u"zero"}},
        {u"'kern' 0 ,, kern 1", {u"kern=1"}},
        {u"smcp, smcp, SMCP", {u"smcp", u"SMCP"}},
        {u" , ", {}},
        {u"\"a,b\" 1", {u"\"a", u"b\"=1"}},
    };
    for (const auto& c : cases) {
        TStringList lines;
        // A line from before the call must not survive, even when the text yields no features.
        lines.Add(u"old=1");
        FontFeaturesFromText(c.Text, lines);
        std::vector<String> got;
        for (int i = 0; i < lines.Count(); ++i)
            got.push_back(lines[i]);
        EXPECT_EQ(got, c.Lines) << StringToUtf8(c.Text);
    }
}
