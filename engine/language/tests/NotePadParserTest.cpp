// The highlighting parser: token classes and line-end states of plain and HTML-like modes, state
// updates after edits, and the class query.
#include "ParserTestSupport.h"

namespace {

struct LineCase {
    const char* name;
    bool quoteContinue;
    const char* text;
    int32_t wrap;
    int32_t line;
    const char* classes;
    uint16_t endClass;
};

class PlainModeTest : public ParserFixture {};

TEST_F(PlainModeTest, LinesTable)
{
    const LineCase cases[] = {
        {"runs by character class", false, "abc123 x_y", 0, 0, "aaannn aaa", 0},
        {"symbols and blanks one by one", false, "a+=\tb", 0, 0, "assta", 0},
        {"hiragana run with the long vowel mark", false, "かなー漢字カナ", 0, 0, "hhhjjkk", 0},
        {"block comment opener, body and closer", false, "a/*b*/c", 0, 0, "a//CCCa", 0},
        {"slash star slash opens without closing", false, "/*/ x", 0, 0, "//CCC", 0},
        {"comment runs on to the next line", false, "/* a\nb */ c", 0, 0, "//CC", tcComment1},
        {"and closes there", false, "/* a\nb */ c", 0, 1, "CCCC a", 0},
        {"closer split by a soft wrap", false, "/* 345678*/ x", 10, 0, "//CCCCCCCC", tcComment1Split},
        {"second row ends the body after one character", false, "/* 345678*/ x", 10, 1, "C a", 0},
        {"opener split by a soft wrap", false, "123456789/* x */", 10, 0, "nnnnnnnnn/", tcCommentBegin1},
        {"opener completed on the next row", false, "123456789/* x */", 10, 1, "/CCCCC", 0},
        {"opener ending at the row end", false, "12345678/* x */", 10, 0, "nnnnnnnn//", tcComment1},
        {"line comment ends at the line feed", false, "a // b\nc", 0, 0, "a LLLL", 0},
        {"next line is fresh", false, "a // b\nc", 0, 1, "a", 0},
        {"line comment goes on across a soft wrap", false, "// 3456789ab", 10, 1, "LL", 0},
        {"string ends at the line end without continue", false, "x 'abc\ny", 0, 0, "a SSSS", 0},
        {"next line starts fresh", false, "x 'abc\ny", 0, 1, "a", 0},
        {"string continues with continue", true, "x 'abc\ny'z", 0, 1, "SSa", 0},
        {"open string stores its class", true, "x 'abc\ny'z", 0, 0, "a SSSS", tcString1},
        {"escape at the line end carries over", true, "'ab\\\n'x'", 0, 0, "SSSS", tcString1Escaped},
        {"escaped quote does not close", true, "'ab\\\n'x' y", 0, 1, "SSS a", 0},
        {"escaped quote inside a line", false, "\"a\\\"b\" c", 0, 0, "QQQQQQ a", 0},
        {"quote before a line feed is a one-character string", false, "'\nab", 0, 0, "S", 0},
        {"run continues across a soft wrap", false, "xxxxxxxxabc", 10, 0, "aaaaaaaaaa", tcSBAlphabet},
        {"run across a line feed does not", false, "ab\nc", 0, 0, "aa", 0},
        {"links keep their class across a soft wrap", false, "see http://example.com/x", 10, 1, "HUUUUUUUUU", tcLinkBody},
        {"link body after the second wrap", false, "see http://example.com/x", 10, 2, "UUUU", 0},
        {"link drops trailing punctuation", false, "(http://x/a_(b)).", 0, 0, "sHHHHHHHUUUUUUUss", 0},
        {"colour strings", false, "#12ab34 #abc x#abc #1234", 0, 0, "6666666 3333 asaaa snnnn", 0},
        {"mail link without the final full stop", false, "mailto:someone.", 0, 0, "MMMMMMMUUUUUUUs", 0},
        {"scheme is case-sensitive", false, "HTTP://x", 0, 0, "aaaasLLL", 0},
        {"scheme cut by a soft wrap", false, "1234567 http://a", 10, 0, "nnnnnnn HH", tcLinkHTTP},
        {"scheme completed on the next row", false, "1234567 http://a", 10, 1, "HHHHHU", 0},
        {"scheme ending at the row end", false, "123 http://abc", 10, 0, "nnn HHHHHH", tcLinkHTTP},
        {"colour cut by a soft wrap", false, "xxxxxxx #12ab34 y", 10, 0, "aaaaaaa 66", tcColor6},
        {"colour completed on the next row", false, "xxxxxxx #12ab34 y", 10, 1, "66666 a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mode.SetConfig(CLike(c.quoteContinue));
        Load(c.text, c.wrap);
        ASSERT_LT(c.line, Store.GetCount());
        EXPECT_EQ(Classes(c.line), c.classes);
        EXPECT_EQ(EndClass(c.line), c.endClass);
    }
}

TEST_F(PlainModeTest, CommentAcrossLinesStoresItsStateOnEveryLine)
{
    Mode.SetConfig(CLike());
    Load("a /* one\ntwo\nthree\nfour\nfive */ b\nc");
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(EndClass(i), tcComment1) << i;
    EXPECT_EQ(EndClass(4), 0);
    EXPECT_EQ(Classes(2), "CCCCC");
    EXPECT_EQ(Classes(5), "a");
}

TEST_F(PlainModeTest, EscapeOptions)
{
    // The apostrophe as its own escape: a doubled or final apostrophe followed by more text escapes.
    TConfig c = CLike();
    c.EscapeCharacter = u"'";
    Mode.SetConfig(c);
    Load("'a''b' c");
    EXPECT_EQ(Classes(0), "SSSSSSSS");
    // Two characters never match one text character: no escapes.
    c.EscapeCharacter = u"\\\\";
    Mode.SetConfig(c);
    Load("'a\\'b' c");
    EXPECT_EQ(Classes(0), "SSSSaSSS"); // the last apostrophe opens a new string
}

TEST_F(PlainModeTest, DelimitersMatchAsciiLettersInAnyCase)
{
    TConfig c;
    c.LineComment1 = u"rem";
    c.TagBegin = u"<tag";
    c.TagEnd = u">";
    Mode.SetConfig(c);
    for (const char* text : {"Rem x", "rem x", "REM x"}) {
        Load(text);
        EXPECT_EQ(Classes(0), "LLLLL") << text;
    }
    Load("ｒｅｍ x");
    EXPECT_EQ(Classes(0), "??? a"); // full-width letters are no delimiter
    Load("a<b c>d");
    EXPECT_EQ(Classes(0), "a<ggg>a"); // only the tag's first character counts
    EXPECT_EQ(Block(0), 0);
}

TEST_F(PlainModeTest, EmptyDocumentHasNoTokensAndZeroStates)
{
    Mode.SetConfig(CLike());
    Load("");
    ASSERT_EQ(Store.GetCount(), 1);
    EXPECT_EQ(Classes(0), "");
    EXPECT_EQ(EndClass(0), 0);
    EXPECT_EQ(Block(0), 0);
    EXPECT_EQ(LastClass(0), 0);
}

TEST_F(PlainModeTest, LastClassSkipsBlanks)
{
    Mode.SetConfig(CLike());
    Load("ab 12  \nx");
    EXPECT_EQ(LastClass(0), tcSBNumber);
}

TEST_F(PlainModeTest, FileReferencesAtTheLineStart)
{
    Mode.SetConfig(CLike());
    Mode.SetFileNameLinks(true);
    Load("src/main(12,5): error\nc:\\dir\\file.txt\n12:30 meeting");
    EXPECT_EQ(Classes(0), "FFFFFFFFFFFFFFF aaaaa");
    EXPECT_EQ(Classes(1), "assaaasaaaasaaa");
    EXPECT_EQ(Classes(2), "nnsnn aaaaaaa");
    Mode.SetFileNameLinks(false);
    Load("src/main(12,5): error");
    EXPECT_EQ(Classes(0), "aaasaaaasnnsnss aaaaa");
}

TEST_F(PlainModeTest, FileReferenceReachCountsFromTheLogicalLineStart)
{
    Mode.SetConfig(CLike());
    Mode.SetFileNameLinks(true);
    // Far into the document, a reference whose first eligible character lies on a continuation row,
    // 9,000 units into its line: within reach.
    String text;
    for (int i = 0; i < 500; ++i)
        text += String(99, u'-') + u'\n';
    text += String(9000, u' ') + u"name(1): x\n";
    text += String(40000, u' ') + u"far(2): y";
    Load(text, 8000);
    const int32_t near = 501; // rows 500 and 501 hold the near line
    ASSERT_EQ(Store.GetItem(near)->Offset, 500 * 100 + 8000);
    EXPECT_EQ(Classes(near).substr(1000, 9), "FFFFFFFF ");
    // 40,000 units in, the colon lies beyond the reach.
    const int32_t farRow = Store.GetCount() - 1;
    EXPECT_EQ(Classes(farRow).substr(Store.GetItem(farRow)->Length - 9, 3), "aaa");
}

TEST_F(PlainModeTest, UpdateStatesRunsOnAfterACommentOpenerIsRemoved)
{
    Mode.SetConfig(CLike());
    Load("x\n/* a\nb\nc */\nd\ne\nf");
    EXPECT_EQ(EndClass(1), tcComment1);
    EXPECT_EQ(EndClass(3), 0);
    // Delete the "*/": the comment now runs to the end, so every later line changes state.
    Replace(8, 10, u"");
    auto parser = Mode.CreateParser(Store, Markers);
    EXPECT_EQ(parser->UpdateStates(3, 3), Store.GetCount() - 1);
    for (int32_t i = 1; i < Store.GetCount() - 1; ++i)
        EXPECT_EQ(EndClass(i), tcComment1) << i;
    EXPECT_EQ(Classes(5), "C");
    // Deleting the opener instead restores plain text below it.
    Replace(2, 4, u"");
    EXPECT_EQ(parser->UpdateStates(1, 1), Store.GetCount() - 1);
    EXPECT_EQ(EndClass(1), 0);
    EXPECT_EQ(Classes(5), "a");
}

TEST_F(PlainModeTest, UpdateStatesStopsAfterOneLineForAnInLineEdit)
{
    Mode.SetConfig(CLike());
    Load("aa\nbb\ncc\ndd\nee");
    Replace(3, 4, u"x");
    auto parser = Mode.CreateParser(Store, Markers);
    EXPECT_EQ(parser->UpdateStates(1, 1), 2);
    // Opening a comment inside a line walks on to the end of the document.
    Replace(3, 3, u"/*");
    EXPECT_EQ(parser->UpdateStates(1, 1), 4);
}

TEST_F(PlainModeTest, UpdateStatesWithABoundLeavesTheUnsettledRestToTheMark)
{
    // A comment opened above many lines changes every line below it: with a bound, the update stops
    // after that many units, the mark of known states comes back behind the last line parsed, and a
    // parse from the mark gives the states a whole parse gives.
    Mode.SetConfig(CLike());
    String text;
    for (int i = 0; i < 200; ++i)
        text += u"line of code\n"; // 13 units a line
    Load(text);
    auto parser = Mode.CreateParser(Store, Markers);
    parser->ParseStatesBefore(Store.GetCount());
    const struct { const char* name; int32_t at, removed; const char16_t* typed; int32_t bound; bool stops; } cases[] = {
        {"a comment opened, bounded", 0, 0, u"/*", 30, true},
        {"the opener taken away again, bounded", 0, 2, u"", 30, true},
        {"a letter typed settles within the bound", 14, 0, u"q", 30, false},
        {"a comment opened, no bound", 0, 0, u"/*", INT32_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Replace(c.at, c.at + c.removed, c.typed);
        const int32_t row = c.at / 13;
        const int32_t reached = parser->UpdateStates(row, row, c.bound);
        if (c.stops) {
            EXPECT_LT(reached, 10);
            EXPECT_EQ(Store.StatesFrom(), reached + 1);
        } else {
            EXPECT_EQ(Store.StatesFrom(), Store.GetCount());
        }
        parser->ParseStatesBefore(Store.GetCount());
        std::vector<int16_t> states;
        for (int32_t i = 0; i < Store.GetCount(); ++i)
            states.push_back(Store.GetItem(i)->ParserState), states.push_back(Store.GetItem(i)->Flags);
        Store.SetStatesFrom(0);
        parser->ParseStatesBefore(Store.GetCount());
        for (int32_t i = 0; i < Store.GetCount(); ++i) {
            ASSERT_EQ(Store.GetItem(i)->ParserState, states[2 * i]) << "row " << i;
            ASSERT_EQ(Store.GetItem(i)->Flags, states[2 * i + 1]) << "row " << i;
        }
    }
}

TEST_F(PlainModeTest, GetStateAtReportsTheCoveringToken)
{
    Mode.SetConfig(CLike());
    Load("ab /* c\nd */ 'e'");
    auto parser = Mode.CreateParser(Store, Markers);
    uint8_t config = 0;
    EXPECT_EQ(parser->GetStateAt(0, 0, config), tcSBAlphabet);
    EXPECT_EQ(config, 1);
    EXPECT_EQ(parser->GetStateAt(3, 0, config), tcCommentBegin1);
    EXPECT_EQ(parser->GetStateAt(6, 0, config), tcComment1);
    EXPECT_EQ(parser->GetStateAt(0, 1, config), tcComment1); // the continued token
    EXPECT_EQ(parser->GetStateAt(6, 1, config), tcString1);
    EXPECT_EQ(parser->GetStateAt(99, 1, config), tcString1); // past the end: the last token
    // Nothing is stored.
    const TLine before = *Store.GetItem(1);
    parser->GetStateAt(2, 1, config);
    EXPECT_EQ(Store.GetItem(1)->Flags, before.Flags);
}

class HtmlModeTest : public ParserFixture {
protected:
    void SetUp() override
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
        css.QuoteSingle = css.QuoteDouble = true;
        Mode.SetCSSConfig(css);
        Mode.SetJavaScriptConfig(CLike());
        TConfig vbs;
        vbs.LineComment1 = u"'";
        vbs.QuoteDouble = true;
        Mode.SetVBScriptConfig(vbs);
        Mode.SetSpecialSyntax(ssHTML);
    }
};

TEST_F(HtmlModeTest, LinesTable)
{
    const LineCase cases[] = {
        {"quotes are plain text outside tags", false, "<p a='x'>it's</p>", 0, 0, "<ggggSSS>xxxx<gg>", 0},
        {"comment", false, "a<!-- b -->c", 0, 0, "x////CCCCCCx", 0},
        {"script block is JavaScript", false, "<script>a//c\n</script>x", 0, 0, "(gggggg)vLLL", 0},
        {"closing script tag", false, "<script>a//c\n</script>x", 0, 1, "<ggggggg>x", 0},
        {"VBScript by language", false, "<script language=\"VBScript\">x 'c</script>", 0, 0,
         "(ggggggggggggggggQQQQQQQQQQ)bbLL<ggggggg>", 0},
        {"VBScript by type", false, "<script type=text/vbscript>x</script>", 0, 0,
         "(ggggggggggggggggggggggggg)b<ggggggg>", 0},
        {"self-closing script tag", false, "<script src='a.js'/>x", 0, 0, "(gggggggggggSSSSSSg)x", 0},
        {"space before the closing tag end does not close", false, "<script>a</script >b", 0, 0,
         "(gggggg)vvvvvvvvvvvv", 0},
        {"style block", false, "<style>p{}/*c*/</style>", 0, 0, "{ggggg}ccc//CCC<gggggg>", 0},
        {"a tag named styles opens a style element", false, "<styles>x", 0, 0, "{gggggg}c", 0},
        {"JavaScript strings and comments", false, "<script>'a'/*b*/</script>", 0, 0,
         "(gggggg)SSS//CCC<ggggggg>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text, c.wrap);
        EXPECT_EQ(Classes(c.line), c.classes);
        EXPECT_EQ(EndClass(c.line), c.endClass);
    }
}

TEST_F(HtmlModeTest, BlocksCarryAcrossLinesAndConfigsAreReported)
{
    Load("<script language=vbscript>\nx\n</script>\n<style>\np\n</style>");
    EXPECT_EQ(Block(0), 7);
    EXPECT_EQ(Classes(1), "b");
    EXPECT_EQ(Block(4), 5);
    EXPECT_EQ(Classes(4), "c");
    auto parser = Mode.CreateParser(Store, Markers);
    uint8_t config = 0;
    EXPECT_EQ(parser->GetStateAt(0, 1, config), tcVBScriptText);
    EXPECT_EQ(config, 5);
    EXPECT_EQ(parser->GetStateAt(0, 4, config), tcCSSText);
    EXPECT_EQ(config, 3);
    EXPECT_EQ(parser->GetStateAt(0, 3, config), tcStyleTagBegin);
    EXPECT_EQ(config, 1);
}

TEST_F(HtmlModeTest, ATagStartFarAboveTheRowIsReadWhereverTheStoresGapStands)
{
    // The script tag's end lies more than a thousand characters after its start, many rows down. The
    // parser reads a row from a little before it; the tag's start comes from further back, and must be
    // the text itself also while the store's gap lies between the two (after an edit further down).
    // Read wrongly, the scan runs back to the VBScript tag of the first line.
    const String tag = u"<script " + String(1500, u'a') + u">";
    Load(u"<script language=vbscript></script>\n" + tag + u"x //c\nend", 50);
    const int32_t closing = 1 + static_cast<int32_t>(tag.size() - 1) / 50;
    const size_t column = (tag.size() - 1) % 50;
    ASSERT_EQ(Classes(closing).substr(column), ")vvLLL");
    Replace(Store.GetTextLength() - 1, Store.GetTextLength() - 1, u"!"); // the gap before the last character
    EXPECT_EQ(Classes(closing).substr(column), ")vvLLL") << "JavaScript: the tag was read back from its start";
    EXPECT_EQ(Block(closing), 6);
}

TEST_F(HtmlModeTest, EmbeddedScriptRegions)
{
    TConfig own = CLike();
    Mode.SetConfig(own);
    TConfig html;
    html.TagBegin = u"<";
    html.TagEnd = u">";
    html.QuoteDouble = true;
    Mode.SetHTMLConfig(html);
    Mode.SetScriptBegin(u"<?php");
    Mode.SetScriptEnd(u"?>");
    Mode.SetSpecialSyntax(ssEmbed);
    Load("<b>x<?PHP $a='s'; // c ?>y</b>");
    EXPECT_EQ(Classes(0), "<g>xPPPPPXXXXSSSXXLLLLLppx<gg>");
    uint8_t config = 0;
    auto parser = Mode.CreateParser(Store, Markers);
    EXPECT_EQ(parser->GetStateAt(9, 0, config), tcScriptText);
    EXPECT_EQ(config, 1);
    EXPECT_EQ(parser->GetStateAt(0, 0, config), tcTagBegin);
    EXPECT_EQ(config, 2);
    // A script start cut by a soft wrap switches the block once it is complete.
    Load("<b>xxxx<?php $a ?>", 10);
    EXPECT_EQ(Classes(0), "<g>xxxxPPP");
    EXPECT_EQ(EndClass(0), tcScriptBegin);
    EXPECT_EQ(Block(0), 0);
    EXPECT_EQ(Classes(1), "PPXXXXpp");
    EXPECT_EQ(Block(1), 0);
}

} // namespace
