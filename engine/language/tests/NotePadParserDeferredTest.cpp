// Lines parsed when they are read, from the last line whose states are known, come out as a parse of
// the whole text from its first line gives them: the classes painted, the states kept per line and the
// token at a position, whatever order the lines are read in and however far the known states lag.
#include "ParserTestSupport.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using States = std::vector<std::array<int16_t, 3>>;

class ParserDeferredTest : public ParserFixture {
protected:
    static String Text(const std::vector<const char*>& pieces, int lines, uint32_t seed)
    {
        String text;
        for (int i = 0; i < lines; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += U(pieces[(seed >> 16) % pieces.size()]);
            text += u'\n';
        }
        return text;
    }

    States Current() const
    {
        States states;
        for (int32_t i = 0; i < Store.GetCount(); ++i) {
            const TLine& line = *Store.GetItem(i);
            states.push_back({line.Flags, line.ParserState, line.ParserState2});
        }
        return states;
    }

    // Every line's states set to a wrong guess and the known states ending before line `known`, moved
    // back to the start of its logical line as the view leaves them.
    void Forget(int32_t known, int16_t guess)
    {
        while (known > 0 && Store.GetItem(known - 1)->LineEnd == leSoftWrap)
            --known;
        for (int32_t i = known; i < Store.GetCount(); ++i) {
            TLine& line = *Store.GetItem(i);
            line.Flags = line.ParserState = line.ParserState2 = guess;
        }
        Store.SetStatesFrom(known);
    }

    // The full parse by one thread: every line's states and its classes with keywords.
    void ParseWhole(States& states, std::vector<std::string>& classes)
    {
        {
            RowsPerThread one(1 << 30);
            Store.SetStatesFrom(0);
            Parse();
        }
        states = Current();
        classes.clear();
        for (int32_t i = 0; i < Store.GetCount(); ++i)
            classes.push_back(Classes(i, true));
    }

    // Reads lines as the editor does after an open, in a seeded order: screens painted bottom row
    // first at scattered places, tokens asked for, slices parsed ahead while it idles, and an edit's
    // update of a few lines; each answer must be the full parse's. Ends with every line's states.
    void ExpectReadsMatchWholeParse(const States& states, const std::vector<std::string>& classes, uint32_t seed)
    {
        const int32_t count = Store.GetCount();
        for (int step = 0; step < 12; ++step) {
            seed = seed * 1103515245u + 12345u;
            const int32_t at = static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(count));
            switch (step % 4) {
            case 0: // a screen of rows from `at`, painted bottom up
                for (int32_t row = std::min(count - 1, at + 20); row >= at; --row)
                    ASSERT_EQ(Classes(row, true), classes[static_cast<size_t>(row)]) << "row " << row << ", step " << step;
                break;
            case 1: { // the token under the mouse
                uint8_t config = 0;
                const auto parser = Mode.CreateParser(Store, Markers);
                const int32_t length = Store.GetItem(at)->Length;
                const TTokenClass cls = parser->GetStateAt(length > 0 ? length - 1 : 0, at, config);
                if (length > 0) {
                    Classes(at); // the same line's classes without keywords, for the last column's class
                    EXPECT_EQ(cls, TokenBuffer[static_cast<size_t>(length - 1)]) << "row " << at;
                }
                break;
            }
            case 2: // a slice parsed ahead
                Mode.CreateParser(Store, Markers)->ParseStatesBefore(Store.StatesFrom() + 37);
                break;
            case 3: { // an edit's re-parse of a few lines (their text unchanged), from a logical line's start
                int32_t from = at;
                while (from > 0 && Store.GetItem(from - 1)->LineEnd == leSoftWrap)
                    --from;
                Mode.CreateParser(Store, Markers)->UpdateStates(from, std::min(count - 1, at + 3));
                break;
            }
            }
            ASSERT_LE(Store.StatesFrom(), count);
        }
        Mode.CreateParser(Store, Markers)->ParseStatesBefore(count);
        EXPECT_EQ(Store.StatesFrom(), count);
        const States after = Current();
        ASSERT_EQ(after.size(), states.size());
        int differing = 0;
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != states[i] && ++differing <= 3)
                ADD_FAILURE() << "line " << i << ": " << after[i][0] << "/" << after[i][1] << "/" << after[i][2]
                              << " instead of " << states[i][0] << "/" << states[i][1] << "/" << states[i][2];
    }

    // From states known to several marks (none, some, all but the last line), with zero and with
    // garbage guesses after the mark, on one thread and on several.
    void ExpectDeferredEqualsWhole(uint32_t seed)
    {
        States states;
        std::vector<std::string> classes;
        ParseWhole(states, classes);
        const int32_t count = Store.GetCount();
        for (const int32_t known : {0, 1, count / 3, count - 1}) {
            for (const int16_t guess : {int16_t{0}, int16_t{0x2A5}}) {
                for (const int32_t rows : {1 << 30, 7}) {
                    SCOPED_TRACE(testing::Message() << "known " << known << ", guess " << guess << ", rows a thread "
                                                    << rows);
                    RowsPerThread threads(rows);
                    Forget(known, guess);
                    ExpectReadsMatchWholeParse(states, classes, seed + static_cast<uint32_t>(known));
                }
            }
        }
    }
};

const std::vector<const char*> DeferredPieces = {
    "int a = 1; // note",
    "x /* opens",
    "still inside",
    "closes */ y",
    "'open string",
    "\"ends here\" z",
    "escaped \\",
    "see http://example.com/a/very/long/path/that/wraps/over/rows",
    "file.txt(12): found line",
    "",
    "/* one-line */ if while return",
};

TEST_F(ParserDeferredTest, CommentsStringsAndWraps)
{
    Mode.SetConfig(CLike(true));
    Mode.SetFileNameLinks(true);
    Mode.Words().Add(std::make_unique<TWord>(u"while", 1, 0));
    Mode.Words().SortLists();
    for (const int32_t wrap : {0, 11}) {
        SCOPED_TRACE(wrap ? "soft wraps" : "no wrap");
        Load(Text(DeferredPieces, 400, 99), wrap);
        ExpectDeferredEqualsWhole(7);
    }
}

TEST_F(ParserDeferredTest, RowsOfAWrappedLineShareItsFileReference)
{
    // A file reference is tried once a logical line, at its first eligible character: here on the
    // first row. A parser starting fresh on the second row would try again and find one there.
    Mode.SetConfig(CLike());
    Mode.SetFileNameLinks(true);
    Load(Text({"ab: cdefghij xy:", "short"}, 300, 3), 10);
    ExpectDeferredEqualsWhole(5);
}

TEST_F(ParserDeferredTest, HtmlWithScriptAndStyleBlocks)
{
    TConfig html;
    html.TagBegin = u"<";
    html.TagEnd = u">";
    html.CommentBegin1 = u"<!--";
    html.CommentEnd1 = u"-->";
    html.QuoteSingle = html.QuoteDouble = true;
    Mode.SetConfig(html);
    TConfig css;
    css.CommentBegin1 = u"/*";
    css.CommentEnd1 = u"*/";
    Mode.SetCSSConfig(css);
    Mode.SetJavaScriptConfig(CLike());
    Mode.SetSpecialSyntax(ssHTML);
    const std::vector<const char*> pieces = {
        "<script>", "var a = 'x'; /* c", "c */ b();", "</script>", "<style>", "p { color: red }", "</style>",
        "<!-- long", "comment -->", "<p class=\"x\">text</p>", "plain words",
    };
    Load(Text(pieces, 300, 5), 12);
    ExpectDeferredEqualsWhole(11);
}

// What a paint of rows first..last (bottom row first, one parser, as the view paints) leaves of each
// row: its classes after the keyword and marker passes as a string (from its start to classesTo, or
// the whole row), the row-wide background class, and how many units the parse classed (up to the last
// unit with a class).
struct PaintedRow {
    std::string Classes;
    uint16_t Background = 0;
    int32_t Classed = 0;
};

std::vector<PaintedRow> PaintRows(ParserFixture& f, int32_t first, int32_t last, int32_t classesTo)
{
    std::vector<PaintedRow> rows(static_cast<size_t>(last - first + 1));
    const auto parser = f.Mode.CreateParser(f.Store, f.Markers);
    for (int32_t row = last; row >= first; --row) {
        const int32_t length = f.Store.GetItem(row)->Length;
        if (TokenBuffer.empty())
            InitWorkArrays();
        std::fill_n(TokenBuffer.begin(), length, TTokenClass{0x7777}); // what a row painted before left
        parser->ParseLine(row, classesTo);
        int32_t classed = 0;
        for (int32_t i = 0; i < length; ++i)
            if (TokenBuffer[i] != 0)
                classed = i + 1;
        parser->MatchKeywords(row);
        parser->MatchMarkers(row);
        PaintedRow& painted = rows[static_cast<size_t>(row - first)];
        for (int32_t i = 0; i < std::min(length, classesTo); ++i)
            painted.Classes += ClassLetter(TokenBuffer[i]);
        painted.Background = LineBackgroundClass;
        painted.Classed = classed;
    }
    return rows;
}

// A row of a long wrapped line classed only as far as it is painted comes out there as the whole row
// does, keyword passes included, and keeps its states; the rows above it, painted next by the same
// parser, come out the same too (a file reference tried on a row carries to the one above). Where
// something past that point colours what is painted (a keyword coloured to the row's end), the whole
// row is classed.
TEST_F(ParserDeferredTest, RowsClassedAsFarAsPaintedMatchTheWholeRows)
{
    struct Case {
        const char* Name;
        std::function<void(TNotePadMode&)> Setup;
        std::vector<const char*> Pieces;
        enum { Stops, Whole, Either } Extent; // whether a parse to column 5 leaves most of a row unclassed
    };
    // Pieces whose tokens mostly end within a row (a line comment or an open string would run on to
    // the line's end), of classes other than 0.
    const std::vector<const char*> cLike = {"int a = 1;", "x /* opens", "closes */ y", "'s' 'e\\'t'", "\"ends here\" z",
                                            "while return", "#ff00aa", "http://e.com/p ok", "'return'"};
    const auto addWords = [](TNotePadMode& m, TWordFlags flags) {
        m.Words().Add(std::make_unique<TWord>(u"while", 1, 0));
        m.Words().Add(std::make_unique<TWord>(u"return", 2, flags));
        m.Words().SortLists();
    };
    const std::vector<Case> cases = {
        {"comments, strings and keywords",
         [&](TNotePadMode& m) {
             m.SetConfig(CLike());
             addWords(m, 0);
         },
         cLike, Case::Stops},
        {"file references tried once a line",
         [&](TNotePadMode& m) {
             TConfig config = CLike();
             config.LineComment1.clear(); // "//" of the links would comment the rest of the line out
             m.SetConfig(config);
             m.SetFileNameLinks(true);
         },
         {"ab: cdefghij xy:", "file.txt(12): found line", "see http://example.com/a/long/path", "short"},
         Case::Stops},
        {"a keyword coloured to the row's end",
         [&](TNotePadMode& m) {
             m.SetConfig(CLike());
             addWords(m, WordFlag::RightAll);
         },
         cLike, Case::Whole},
        {"HTML with script and style",
         [&](TNotePadMode& m) {
             TConfig html;
             html.TagBegin = u"<";
             html.TagEnd = u">";
             html.CommentBegin1 = u"<!--";
             html.CommentEnd1 = u"-->";
             html.QuoteSingle = html.QuoteDouble = true;
             m.SetConfig(html);
             m.SetJavaScriptConfig(CLike());
             m.SetSpecialSyntax(ssHTML);
         },
         {"<script>", "var a = 'x'; /* c", "c */ b();", "</script>", "<!-- long", "comment -->", "<p class=\"x\">t</p>"},
         Case::Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Mode.Words().Clear();
        Mode.SetFileNameLinks(false);
        Mode.SetSpecialSyntax(ssNone);
        c.Setup(Mode);
        // Long logical lines of pieces joined by spaces, each wrapped into many rows of 40 columns.
        String text;
        uint32_t seed = 17;
        for (int line = 0; line < 4; ++line) {
            for (int piece = 0; piece < 60; ++piece) {
                seed = seed * 1103515245u + 12345u;
                text += U(c.Pieces[(seed >> 16) % c.Pieces.size()]);
                text += u' ';
            }
            text += u'\n';
        }
        Load(text, 40);
        const States states = Current();
        const int32_t count = Store.GetCount();
        int32_t classedTo5 = 0, classedWhole = 0; // units classed in all screens
        for (int32_t top = 0; top + 12 <= count; top += 9) {
            const std::vector<PaintedRow> whole = PaintRows(*this, top, top + 11, INT32_MAX);
            for (const int32_t classesTo : {0, 5, 17, 38}) {
                SCOPED_TRACE(testing::Message() << "rows " << top << ".., classed to " << classesTo);
                const std::vector<PaintedRow> painted = PaintRows(*this, top, top + 11, classesTo);
                for (size_t r = 0; r < whole.size(); ++r) {
                    ASSERT_EQ(painted[r].Classes, whole[r].Classes.substr(0, painted[r].Classes.size()))
                        << "row " << top + static_cast<int32_t>(r);
                    EXPECT_EQ(painted[r].Background, whole[r].Background);
                    if (classesTo == 5) {
                        classedTo5 += painted[r].Classed;
                        classedWhole += whole[r].Classed;
                    }
                }
                ASSERT_EQ(Current(), states) << "the rows' states are kept";
            }
        }
        if (c.Extent == Case::Stops) {
            EXPECT_LT(classedTo5, classedWhole * 3 / 4) << "much of the rows is left unclassed";
        } else if (c.Extent == Case::Whole) {
            EXPECT_EQ(classedTo5, classedWhole) << "every row classed whole";
        }
    }
}

} // namespace
