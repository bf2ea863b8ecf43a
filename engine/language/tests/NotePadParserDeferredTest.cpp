// Lines parsed when they are read, from the last line whose states are known, come out as a parse of
// the whole text from its first line gives them: the classes painted, the states kept per line and the
// token at a position, whatever order the lines are read in and however far the known states lag.
#include "ParserTestSupport.h"

#include <array>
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

} // namespace
