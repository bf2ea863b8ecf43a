// The ASCII-only comparisons of names and keywords: only A-Z and a-z fold, every other unit must match.
#include "base/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Each pair is compared in both orders, so folding only one side, or reading a shorter text to the
// longer one's length, would show.
TEST(TextHelpersTest, AsciiComparisonsFoldOnlyTheAsciiLetters)
{
    struct Case {
        const char* Name;
        StringView A, B;
        bool Same;
    };
    // The bracket and "@" rows guard against folding by the 0x20 bit alone: "@" is 0x40 and "`" is
    // 0x60, so they differ just as "A" and "a" do, yet must stay different.
    const Case cases[] = {
        {"mixed case", u"MarkDownIt", u"markdownit", true},
        {"empty", u"", u"", true},
        {"lengths differ", u"abc", u"abcd", false},
        {"@ and ` are 32 apart but no letters", u"@", u"`", false},
        {"[ and { are 32 apart but no letters", u"[", u"{", false},
        {"Latin-1 letters keep their case", u"\u00C4", u"\u00E4", false},
        {"full-width letters keep their case", u"\uFF21", u"\uFF41", false},
        {"a letter against a different letter", u"a", u"b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameAsciiText(c.A, c.B), c.Same) << c.Name;
        EXPECT_EQ(SameAsciiText(c.B, c.A), c.Same) << c.Name << " (swapped)";
    }
}

TEST(TextHelpersTest, AsciiPrefixes)
{
    // Capitals stand on both sides here, so text and prefix must both be folded.
    EXPECT_TRUE(StartsWithAsciiText(u"HTTPS://vistel.local/x", u"https://VISTEL.local/"));
    EXPECT_TRUE(StartsWithAsciiText(u"abc", u""));
    EXPECT_TRUE(StartsWithAsciiText(u"abc", u"ABC"));
    EXPECT_FALSE(StartsWithAsciiText(u"ab", u"abc")) << "a prefix longer than the text";
    EXPECT_FALSE(StartsWithAsciiText(u"\u00C4bc", u"\u00E4")) << "only ASCII letters fold";
    // The characters next to the letter ranges, "{" after "z" and "@" before "A", must come back
    // unchanged.
    EXPECT_EQ(UpperAsciiChar(u'z'), u'Z');
    EXPECT_EQ(UpperAsciiChar(u'{'), u'{');
    EXPECT_EQ(LowerAsciiChar(u'A'), u'a');
    EXPECT_EQ(LowerAsciiChar(u'@'), u'@');
    EXPECT_EQ(LowerAsciiChar(u'\u00C4'), u'\u00C4');
}

} // namespace
