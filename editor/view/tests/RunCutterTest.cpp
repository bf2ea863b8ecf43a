// Cutting a row into runs, on a recording of the cells the loop hands out.
#include "editor/view/RunCutter.h"

#include "engine/text/WorkArrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Advances as a width cache gives them: 8 for narrow, 16 for wide and emoji, 0 for the units that
// continue a character (low surrogates, marks, joiners, modifiers, VS16, an emoji after a joiner). A regional indicator that
// follows another is 0 when JoinFlags is on (the font draws the pair as one flag).
struct TFakeWidths : ITextMeasurer {
    bool JoinFlags = true;
    int64_t Calls = 0;
    int32_t GetCharWidth(const char16_t* lineStart, const char16_t* p, int32_t) override
    {
        ++Calls;
        const char16_t c = *p;
        if (c >= 0xDC00 && c <= 0xDFFF)
            return 0;
        char32_t cp = c;
        if (c >= 0xD800 && c <= 0xDBFF)
            cp = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
        if ((cp >= 0x300 && cp <= 0x36F) || cp == 0x200B || cp == 0x200D || cp == 0xFE0F ||
            (cp >= 0x1F3FB && cp <= 0x1F3FF))
            return 0;
        // A joined emoji takes its width at the first person of the chain.
        if (cp >= 0x1F000 && p - lineStart >= 1 && p[-1] == 0x200D)
            return 0;
        if (cp >= 0x1F1E6 && cp <= 0x1F1FF && JoinFlags && p - lineStart >= 2 && p[-2] == 0xD83C &&
            p[-1] >= 0xDDE6 && p[-1] <= 0xDDFF)
            return 0;
        return cp < 0x1100 ? 8 : 16;
    }
    int32_t GetColumnWidth() override { return 8; }
    int32_t GetSpaceWidth() override { return 8; }
    // With UseTable, the widths of the units that never depend on a neighbour as a view shares them
    // (not the controls, surrogates, marks and joiners).
    const int16_t* PlainWidthTable() noexcept override
    {
        if (!UseTable)
            return nullptr;
        if (Table.empty()) {
            Table.assign(0x10000, -1);
            for (char32_t u = 0x20; u < 0x10000; ++u) {
                const char16_t unit[2] = {static_cast<char16_t>(u), 0};
                if ((u < 0x80 || u > 0x9F) && (u < 0xD800 || u > 0xDFFF) && GetCharWidth(unit, unit, -1) > 0)
                    Table[u] = static_cast<int16_t>(GetCharWidth(unit, unit, -1));
            }
        }
        return Table.data();
    }
    bool UseTable = false;
    std::vector<int16_t> Table;
};

// Writes every cell as a short line: "run 0+2 24", "tab 2", "control 3", "space 1", "wide 4".
struct TRecorder : IRowCells {
    std::vector<std::string> Cells;
    std::vector<TTextRun> Runs;
    int32_t TabCell(int32_t index, int32_t) override { return Note("tab", index, 32); }
    int32_t ControlCell(int32_t index, int32_t) override { return Note("control", index, 24); }
    int32_t SpaceCell(int32_t index, int32_t) override { return Note("space", index, 8); }
    int32_t WideSpaceCell(int32_t index, int32_t) override { return Note("wide", index, 16); }
    void TextRun(const TTextRun& run, int32_t pen) override
    {
        Runs.push_back(run);
        Cells.push_back("run " + std::to_string(run.First) + "+" + std::to_string(run.Extra) + " " +
                        std::to_string(run.Width) + (run.Emoji ? " emoji" : "") + (run.Cluster ? " cluster" : "") +
                        " @" + std::to_string(pen));
    }
    int32_t Note(const char* what, int32_t index, int32_t advance)
    {
        Cells.push_back(std::string(what) + " " + std::to_string(index));
        return advance;
    }
};

class RunCutterTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitWorkArrays(); }

    // Cuts text with every unit in token class 1 and no flags, except where the caller changes them.
    std::vector<std::string> Cut(const std::u16string& text, int32_t pen = 0)
    {
        Text = text;
        for (size_t i = 0; i < text.size(); ++i) {
            if (!KeepClasses) {
                TokenBuffer[i] = 1;
                MarkBuffer[i] = 0;
            }
        }
        TRunCutter cutter(Options, View, Widths);
        TRecorder recorder;
        End = cutter.Cut(Text.c_str(), static_cast<int32_t>(Text.size()), 100, pen, recorder);
        Runs = recorder.Runs;
        return recorder.Cells;
    }
    // Sets classes before a cut; the next Cut keeps them.
    void Classes(const std::u16string& text, std::vector<uint16_t> classes, std::vector<uint16_t> flags = {})
    {
        for (size_t i = 0; i < text.size(); ++i) {
            TokenBuffer[i] = i < classes.size() ? classes[i] : 1;
            MarkBuffer[i] = i < flags.size() ? flags[i] : 0;
        }
        KeepClasses = true;
    }

    TNotePadOptions Options{};
    TRunCutterView View{8, 80, false, false};
    TFakeWidths Widths;
    std::u16string Text;
    std::vector<TTextRun> Runs;
    int32_t End = 0;
    bool KeepClasses = false;
};

using Cells = std::vector<std::string>;

TEST_F(RunCutterTest, ColourChangesCutRuns)
{
    // Three letters in plain text, three in a keyword colour.
    Classes(u"abcdef", {1, 1, 1, 55, 55, 55});
    EXPECT_EQ(Cut(u"abcdef"), (Cells{"run 0+2 24 @0", "run 3+2 24 @24"}));
    EXPECT_EQ(Runs[1].Fore, Options.Keyword1.ForeColor);

    // A search hit on the third letter alone.
    Classes(u"abcdef", {1, 1, 1, 1, 1, 1}, {0, 0, 0x0008, 0, 0, 0});
    EXPECT_EQ(Cut(u"abcdef"), (Cells{"run 0+1 16 @0", "run 2+0 8 @16", "run 3+2 24 @24"}));
    EXPECT_EQ(Runs[1].Back, Options.SearchString.BackColor);
    EXPECT_EQ(End, 48);
}

TEST_F(RunCutterTest, EmojiSequencesStayWhole)
{
    const std::u16string family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    EXPECT_EQ(Cut(u"a" + family + u"b"), (Cells{"run 0+0 8 @0", "run 1+10 16 emoji @8", "run 12+0 8 @24"}));
    // With skin tones on each person.
    const std::u16string toned = u"\U0001F468\U0001F3FB\u200D\U0001F469\U0001F3FD";
    EXPECT_EQ(Cut(toned), (Cells{"run 0+8 16 emoji @0"}));
    // A joiner followed by a non-emoji ends the sequence after the joiner.
    EXPECT_EQ(Cut(u"\U0001F468\u200Dx"), (Cells{"run 0+2 16 emoji @0", "run 3+0 8 @16"}));
}

TEST_F(RunCutterTest, FlagsAreOneRunOnlyWhenTheFontJoinsThem)
{
    const std::u16string flag = u"\U0001F1EF\U0001F1F5";
    EXPECT_EQ(Cut(flag), (Cells{"run 0+3 16 emoji @0"}));
    Widths.JoinFlags = false;
    EXPECT_EQ(Cut(flag), (Cells{"run 0+1 16 emoji @0", "run 2+1 16 emoji @16"}));
}

TEST_F(RunCutterTest, CombiningSequencesFormClusterRuns)
{
    EXPECT_EQ(Cut(u"e\u0301"), (Cells{"run 0+1 8 cluster @0"}));
    // The letter before the base ends its run; the cluster ends at the next base.
    EXPECT_EQ(Cut(u"xe\u0301y"), (Cells{"run 0+0 8 @0", "run 1+1 8 cluster @8", "run 3+0 8 @16"}));
    // A mark in another colour does not cut the cluster.
    Classes(u"e\u0301", {1, 55});
    EXPECT_EQ(Cut(u"e\u0301"), (Cells{"run 0+1 8 cluster @0"}));
}

TEST_F(RunCutterTest, SurrogatePairsAreNeverCut)
{
    // The two halves in different colours: the low half is taken whatever its colour.
    const std::u16string text = u"a\U00020B9Fb";
    Classes(text, {11, 11, 55, 55});
    EXPECT_EQ(Cut(text), (Cells{"run 0+2 24 @0", "run 3+0 8 @24"}));
}

TEST_F(RunCutterTest, FormatCharactersStandAloneOnlyUnderDirectWrite)
{
    EXPECT_EQ(Cut(u"ab\u200Bcd"), (Cells{"run 0+4 32 @0"}));
    View.DWriteActive = true;
    EXPECT_EQ(Cut(u"ab\u200Bcd"), (Cells{"run 0+1 16 @0", "run 3+1 16 @16"}))
        << "the zero-width space is stepped over without a run of its own";
    EXPECT_EQ(Cut(u"ab\u202Acd"), (Cells{"run 0+1 16 @0", "run 2+0 16 @16", "run 3+1 16 @32"}));
}

TEST_F(RunCutterTest, CellsOfTheirOwn)
{
    struct Case {
        const char* Name;
        std::u16string Text;
        bool ShowSpaces;
        TColor SpaceBack;
        bool ShowWideSpaces;
        Cells Expected;
    };
    const Case cases[] = {
        {"a tab ends the run before it", u"ab\tcd", false, clNone, false,
         {"run 0+1 16 @0", "tab 2", "run 3+1 16 @48"}},
        {"control characters", u"a\u0007\u0085b", false, clNone, false,
         {"run 0+0 8 @0", "control 1", "control 2", "run 3+0 8 @56"}},
        {"spaces not shown are text", u"a b", false, clNone, false, {"run 0+2 24 @0"}},
        {"shown spaces", u"a b", true, clNone, false, {"run 0+0 8 @0", "space 1", "run 2+0 8 @16"}},
        {"a space colour alone makes space cells", u"a b", false, 0x00FF00, false,
         {"run 0+0 8 @0", "space 1", "run 2+0 8 @16"}},
        {"full-width spaces not shown are text", u"あ\u3000い", false, clNone, false, {"run 0+2 48 @0"}},
        {"shown full-width spaces", u"あ\u3000い", false, clNone, true,
         {"run 0+0 16 @0", "wide 1", "run 2+0 16 @32"}},
    };
    for (const Case& c : cases) {
        Options.ShowSBSpaces = c.ShowSpaces;
        Options.SBSpace.BackColor = c.SpaceBack;
        Options.ShowDBSpaces = c.ShowWideSpaces;
        Options.DBSpace.BackColor = clNone;
        EXPECT_EQ(Cut(c.Text), c.Expected) << c.Name;
    }
}

TEST_F(RunCutterTest, CompositionClausesAreCutApart)
{
    const std::u16string text = u"かなかん字";
    Classes(text, {70, 70, 71, 71, 11});
    EXPECT_EQ(Cut(text), (Cells{"run 0+1 32 @0", "run 2+1 32 @32", "run 4+0 16 @64"}));
}

TEST_F(RunCutterTest, UprightPairsInVerticalWriting)
{
    // A search hit on the second digit cuts the run between the digits; the pair joins them again.
    const std::u16string text = u"漢12字";
    Classes(text, {11, 2, 2, 11}, {0, 0, 0x0008, 0});
    View.Vertical = true;
    Options.HorzInVert = true;
    EXPECT_EQ(Cut(text), (Cells{"run 0+2 32 @0", "run 3+0 16 @32"}));
    Options.HorzInVert = false;
    EXPECT_EQ(Cut(text), (Cells{"run 0+1 24 @0", "run 2+0 8 @24", "run 3+0 16 @32"}));

    Options.HorzInVert = true;
    const std::u16string three = u"漢123字";
    Classes(three, {11, 2, 2, 2, 11}, {0, 0, 0x0008, 0, 0});
    EXPECT_EQ(Cut(three), (Cells{"run 0+1 24 @0", "run 2+0 8 @24", "run 3+1 24 @32"}))
        << "three digits in a row form no pair";
    // A letter and a digit pair up only with IncludeAlphaChars.
    const std::u16string mixed = u"漢a1字";
    Classes(mixed, {11, 1, 2, 11}, {0, 0, 0x0008, 0});
    EXPECT_EQ(Cut(mixed), (Cells{"run 0+1 24 @0", "run 2+0 8 @24", "run 3+0 16 @32"}));
    Options.IncludeAlphaChars = true;
    EXPECT_EQ(Cut(mixed), (Cells{"run 0+2 32 @0", "run 3+0 16 @32"}));
}

TEST_F(RunCutterTest, DrawingStopsBeyondTheRightEdgeAndLeftOfTheText)
{
    View.VisibleColumns = 10; // the limit is 14 columns: 112 pixels
    EXPECT_EQ(Cut(std::u16string(100, u'a')), (Cells{"run 0+14 120 @0"}));
    EXPECT_EQ(End, 120) << "the line-end mark lands where the loop stopped";

    // Scrolled 50 pixels: characters more than three columns left of the text edge are stepped over.
    EXPECT_EQ(Cut(u"abcdefgh", -50), (Cells{"run 4+3 32 @-18"}));
    EXPECT_EQ(End, 14);
}

TEST_F(RunCutterTest, UnitsLeftOfTheTextTakeTheirWidthsFromTheTable)
{
    // A row of a long line scrolled far to the right, painted at every key: the units left of the text
    // edge are passed over with the view's table (a mark, the unit before it, a tab and a control
    // still take the way of their own), and the cells are those that measuring each unit gives.
    std::u16string row;
    while (row.size() < 6000)
        row += u"The quick brown fox \u3042\u3044 e\u0301\t\x01 \u3000x\u200By\x7Fq\u202Aw\U0001F600z\U00020B9F~ ";
    // Units that stand alone only under some switches: shown spaces and wide spaces, and the format
    // characters under DirectWrite; each such cell is where it is when every unit is measured.
    struct TSwitches {
        bool Spaces, WideSpaces, DWrite;
    };
    for (const TSwitches& on : {TSwitches{false, false, false}, TSwitches{true, false, false},
                                TSwitches{false, true, false}, TSwitches{false, false, true}}) {
        Options.ShowSBSpaces = on.Spaces;
        Options.ShowDBSpaces = on.WideSpaces;
        View.DWriteActive = on.DWrite;
        for (const int32_t pen : {-8 * 5000, -8 * 5000 - 5, 0}) {
            SCOPED_TRACE(testing::Message() << "spaces " << on.Spaces << ", wide spaces " << on.WideSpaces
                                            << ", DirectWrite " << on.DWrite << ", pen " << pen);
            Widths.UseTable = false;
            Widths.Calls = 0;
            const Cells unitByUnit = Cut(row, pen);
            const int32_t end = End;
            const int64_t callsEach = Widths.Calls;
            Widths.UseTable = true;
            Widths.PlainWidthTable(); // measured once, as a view's table fills
            Widths.Calls = 0;
            EXPECT_EQ(Cut(row, pen), unitByUnit);
            EXPECT_EQ(End, end);
            if (pen < 0) {
                EXPECT_GT(callsEach, 3000) << "the walk measured each unit left of the text";
                EXPECT_LT(Widths.Calls, callsEach / 2) << "units measured one by one";
            }
        }
    }
}

} // namespace
