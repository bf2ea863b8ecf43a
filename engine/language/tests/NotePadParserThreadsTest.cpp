// A large state update shared among threads gives every line the states that one thread gives it:
// comments, strings and script blocks left open across the parts' starts, soft wraps, and states
// that were stale before the update.
#include "ParserTestSupport.h"

#include <array>
#include <vector>

namespace {

using States = std::vector<std::array<int16_t, 3>>;

class ParserThreadsTest : public ParserFixture {
protected:
    // Lines drawn from pieces that open and close comments, strings and blocks, and long ones that wrap.
    static String Text(const std::vector<const char*>& pieces, int lines)
    {
        String text;
        uint32_t seed = 12345;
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

    void Restore(const States& states)
    {
        ASSERT_EQ(states.size(), static_cast<size_t>(Store.GetCount())) << "states of another line count";
        for (int32_t i = 0; i < Store.GetCount(); ++i) {
            TLine& line = *Store.GetItem(i);
            line.Flags = states[i][0];
            line.ParserState = states[i][1];
            line.ParserState2 = states[i][2];
        }
    }

    // The update of from..to by one thread and, from the same states before it, by several. The parts
    // start where the thread count splits the range: ranges of several starts move them around, so
    // that some start inside a comment or string also where there are only two parts.
    void ExpectSameAsOneThread(const States& before, int32_t from, int32_t to)
    {
        Restore(before);
        int32_t lastOne = 0;
        {
            RowsPerThread one(1 << 30);
            lastOne = Mode.CreateParser(Store, Markers)->UpdateStates(from, to);
        }
        const States expected = Current();
        Restore(before);
        // The store's gap in the middle of the range, as an edit leaves it: the threads read around it.
        const int32_t middle = (Store.GetItem(from)->Offset + Store.GetTextLength()) / 2;
        Replace(middle, middle + 1, String(1, Store.TextBuffer().Get(middle)));
        ASSERT_GT(Store.TextBuffer().GapStart(), Store.GetItem(from)->Offset);
        ASSERT_LT(Store.TextBuffer().GapStart(), Store.GetTextLength());
        int32_t lastShared = 0;
        {
            RowsPerThread few(7);
            lastShared = Mode.CreateParser(Store, Markers)->UpdateStates(from, to);
        }
        EXPECT_EQ(lastShared, lastOne) << from << ".." << to;
        const States shared = Current();
        ASSERT_EQ(shared.size(), expected.size());
        int differing = 0;
        for (size_t i = 0; i < shared.size(); ++i)
            if (shared[i] != expected[i] && ++differing <= 3)
                ADD_FAILURE() << from << ".." << to << ", line " << i << ": " << shared[i][0] << "/" << shared[i][1]
                              << "/" << shared[i][2] << " instead of " << expected[i][0] << "/" << expected[i][1]
                              << "/" << expected[i][2];
    }

    // Every line's states zero, as a text just set has them, and the states of the text before its last
    // edit: both are wrong guesses wherever a comment or string stands open.
    void ExpectSameAsOneThreadFromAnyStates(const States& stale)
    {
        const int32_t last = Store.GetCount() - 1;
        const States zero(stale.size(), {0, 0, 0});
        for (int32_t from : {0, 5, 17, 31, 46, 60, 77, 95}) {
            ExpectSameAsOneThread(zero, from, last);
            ExpectSameAsOneThread(stale, from, last - from);
        }
    }
};

const std::vector<const char*> CPieces = {
    "int a = 1; // note",
    "x /* opens",
    "still inside",
    "still inside, longer",
    "and more inside",
    "closes */ y",
    "'open string",
    "\"ends here\" z",
    "escaped \\",
    "see http://example.com/a/very/long/path/that/wraps/over/rows",
    "file.txt(12): found line",
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789",
    "",
    "/* one-line */ w",
};

TEST_F(ParserThreadsTest, PlainModesInEveryLayout)
{
    struct Case {
        const char* name;
        bool quoteContinue;
        bool fileLinks;
        int32_t wrap;
    };
    const Case cases[] = {
        {"no wrap", false, false, 0},
        {"strings continue", true, false, 0},
        {"soft wraps", false, true, 10},
        {"soft wraps, strings continue", true, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mode.SetConfig(CLike(c.quoteContinue));
        Mode.SetFileNameLinks(c.fileLinks);
        Load(Text(CPieces, 600), c.wrap);
        ASSERT_GT(Store.GetCount(), 500);
        // An opener at the top changes the states of many lines below it. The lines keep the states
        // they had before the edit (a row it adds included) until the parser runs.
        Replace(0, 0, u"/*");
        ExpectSameAsOneThreadFromAnyStates(Current());
    }
}

TEST_F(ParserThreadsTest, PartsStartWithALogicalLine)
{
    // A file reference is tried once a logical line, at its first eligible character: here on the
    // first row. A parser starting fresh on the second row would try again and find one there.
    Mode.SetConfig(CLike());
    Mode.SetFileNameLinks(true);
    Load(Text({"ab: cdefghij xy:"}, 300), 10);
    ASSERT_EQ(Store.GetCount(), 601);
    ExpectSameAsOneThreadFromAnyStates(Current());
}

TEST_F(ParserThreadsTest, HtmlBlocksAcrossParts)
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
    Load(Text(pieces, 500), 12);
    Replace(0, 0, u"<script>");
    ExpectSameAsOneThreadFromAnyStates(Current());
}

} // namespace
