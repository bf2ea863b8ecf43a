// Cutting a printed line into pieces: tabs, visible spaces, colour runs, emoji and combining clusters,
// upright pairs, with the measurer's widths as the advances.
#include "app/printing/LineRuns.h"

#include "editor/view/NotePadOptions.h"
#include "engine/text/Line.h"
#include "engine/text/tests/FixedWidthMeasurer.h"

#include <gtest/gtest.h>

namespace {

// As the editor's width cache measures a flag: the second regional indicator joins the first with no
// width of its own.
struct FlagMeasurer : FixedWidthMeasurer {
    using FixedWidthMeasurer::FixedWidthMeasurer;
    int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t offset) override
    {
        const auto ri = [](const char16_t* q) { return q[0] == 0xD83C && q[1] >= 0xDDE6 && q[1] <= 0xDDFF; };
        if (p - lineStart >= 2 && ri(p) && ri(p - 2) && (p - lineStart < 4 || !ri(p - 4)))
            return 0;
        return FixedWidthMeasurer::GetCharWidth(lineStart, p, offset);
    }
};

struct Cut {
    FlagMeasurer Measurer{10, 10, 10};
    TNotePadOptions Options;
    std::u16string Tokens;

    TLineLayout operator()(const std::u16string& text, bool vertical = false, int32_t indent = NoIndent)
    {
        TLineInput in;
        in.Text = text.c_str();
        in.Length = static_cast<int32_t>(text.size());
        in.Indent = indent;
        in.TabWidth = 4;
        in.Vertical = vertical;
        if (!Tokens.empty())
            in.Tokens = Tokens.c_str();
        return CutPrintLine(in, Options, Measurer);
    }
};

std::string Shape(const TLineLayout& l)
{
    std::string s;
    for (const TLinePiece& p : l.Pieces) {
        const char* kind[] = {"tab", "space", "text", "emoji", "cluster"};
        s += std::string(kind[static_cast<int>(p.Kind)]) + ":" + std::to_string(p.Start) + "+" + std::to_string(p.Count) +
             "@" + std::to_string(p.X) + " ";
    }
    return s;
}

} // namespace

TEST(PrintLineRuns, TabsLandOnStopsCountedFromTheWrapIndent)
{
    Cut cut;
    // Tab step 40: "a" ends at 10, the tab goes to 40; "abcd" ends at 40 and the tab to 80; "abcdefg"
    // ends at 70, 10 short of the stop, which is not less than a space: it goes to 80.
    EXPECT_EQ(cut(u"a\tb").Pieces[1].Width, 30);
    EXPECT_EQ(cut(u"abcd\tb").Pieces[1].Width, 40);
    EXPECT_EQ(cut(u"abcdefg\tb").Pieces[1].Width, 10);
    // Closer than a space to the stop: one stop more (space 10, "abcdefg" at 75 with 5 px letters).
    cut.Measurer.Overrides[u'x'] = 5;
    EXPECT_EQ(cut(u"abcdefgx\t").Pieces[1].Width, 45);
    // With the wrap-indent option, the line starts at its indent.
    cut.Options.WrapIndent = true;
    const TLineLayout l = cut(u"\t", false, 25);
    EXPECT_EQ(l.Pieces[0].X, 25);
    EXPECT_EQ(l.Pieces[0].Width, 15);
    // Form feeds take no room and draw nothing.
    cut.Options.WrapIndent = false;
    EXPECT_EQ(Shape(cut(u"a\fb")), "text:0+1@0 text:2+1@10 ");
}

TEST(PrintLineRuns, RunsEndAtColourChangesSpecialCharactersAndClusters)
{
    Cut cut;
    // Plain spaces merge into the run; shown spaces stand alone with the space width.
    EXPECT_EQ(Shape(cut(u"ab cd")), "text:0+5@0 ");
    cut.Options.ShowSBSpaces = true;
    EXPECT_EQ(Shape(cut(u"ab cd")), "text:0+2@0 space:2+1@20 text:3+2@30 ");
    cut.Options.ShowSBSpaces = false;
    // A control character is a run of its own.
    EXPECT_EQ(Shape(cut(u"ab\x01" u"cd")), "text:0+2@0 text:2+1@20 text:3+2@30 ");
    // A change of token colour ends the run (class 1 is the single-byte alphabet, with its own colour).
    cut.Options.SBAlphabetic.ForeColor = 0x0000FF;
    cut.Tokens = {0, 0, 1, 1};
    EXPECT_EQ(Shape(cut(u"12ab")), "text:0+2@0 text:2+2@20 ");
    cut.Tokens.clear();
    // A base with a combining mark is a cluster; the run before ends before the base.
    EXPECT_EQ(Shape(cut(u"abe\u0301f")), "text:0+2@0 cluster:2+2@20 text:4+1@30 ");
    // Advances are the measurer's widths, wide characters twice as wide.
    const TLineLayout wide = cut(u"a日b");
    EXPECT_EQ(wide.Pieces[0].Advances, (std::vector<int32_t>{10, 20, 10}));
    EXPECT_EQ(wide.EndX, 40);
}

TEST(PrintLineRuns, EmojiRunsHoldJoinedSequences)
{
    Cut cut;
    // A family with skin tones joined by U+200D is one emoji run; the text around it stays text.
    const std::u16string family = u"a\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FD\u200D\U0001F467b";
    const TLineLayout l = cut(family);
    ASSERT_EQ(l.Pieces.size(), 3u);
    EXPECT_EQ(l.Pieces[1].Kind, TLinePieceKind::Emoji);
    EXPECT_EQ(l.Pieces[1].Count, static_cast<int32_t>(family.size()) - 2);
    // A flag of two regional indicators is one run: the second joins because it takes no width.
    const TLineLayout flag = cut(u"\U0001F1EF\U0001F1F5x");
    EXPECT_EQ(flag.Pieces[0].Kind, TLinePieceKind::Emoji);
    EXPECT_EQ(flag.Pieces[0].Count, 4);
    EXPECT_EQ(flag.Pieces[0].Advances, (std::vector<int32_t>{10, 0, 0, 0}));
    // A text-default character with U+FE0F starts an emoji run; without it, it is text.
    EXPECT_EQ(cut(u"\u2764\uFE0F").Pieces[0].Kind, TLinePieceKind::Emoji);
    EXPECT_EQ(cut(u"\u2764x").Pieces[0].Kind, TLinePieceKind::Text);
}

TEST(PrintLineRuns, UprightPairsInVerticalWriting)
{
    Cut cut;
    cut.Options.HorzInVert = true;
    // Two digits between other characters pair; three in a row do not.
    EXPECT_EQ(cut(u"第12回", true).Pieces[0].UprightPairs, (std::vector<int32_t>{1}));
    EXPECT_TRUE(cut(u"第123回", true).Pieces[0].UprightPairs.empty());
    EXPECT_TRUE(cut(u"第12回", false).Pieces[0].UprightPairs.empty());
    // Latin letters pair only with IncludeAlphaChars.
    EXPECT_TRUE(cut(u"あab", true).Pieces[0].UprightPairs.empty());
    cut.Options.IncludeAlphaChars = true;
    EXPECT_EQ(cut(u"あab", true).Pieces[0].UprightPairs, (std::vector<int32_t>{1}));
    // A colour change between the two digits does not split the pair.
    cut.Options.IncludeAlphaChars = false;
    cut.Options.SBNumber.ForeColor = 0x0000FF;
    cut.Tokens = {0, 0, 2, 0};
    const TLineLayout l = cut(u"あ12い", true);
    EXPECT_EQ(Shape(l), "text:0+3@0 text:3+1@40 ");
    EXPECT_EQ(l.Pieces[0].UprightPairs, (std::vector<int32_t>{1}));
}
