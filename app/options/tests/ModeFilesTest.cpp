// The keyword file, the CSV word list and the clipboard lines: round trips of a table of words, the
// reading rules of each header and group line, and keyword groups kept to 0-7.
#include "app/options/ModeFiles.h"
#include "engine/language/Word.h"
#include "engine/language/WordList.h"

#include <gtest/gtest.h>

namespace {

// Checks three text forms of a word list: the keyword file, the CSV file and the clipboard lines.
// One table of words feeds them all: Fill turns it into a list, a writer makes text of that, a
// reader parses the text, and the result is compared with the table in order. Expected output is
// also spelled out, because a round trip alone would miss a writer and a reader that share a
// mistake. Other tests give the readers handwritten input with odd case, missing fields and groups
// out of range.
struct TWordRow {
    const char16_t* Text;
    int Kind;
    TWordFlags Flags;
};

// Words that need escaping, a word that is a lone ";", groups that recur and flags that differ.
const TWordRow Table[] = {
    {u"a#b^c", 0, 0},
    {u"#define", 0, 0},
    {u";", 1, WordFlag::WholeWord},
    {u"^#", 1, WordFlag::WholeWord},
    {u"two words", 1, WordFlag::WholeWord | WordFlag::MatchCase},
    {u"\"quoted\",comma", 7, WordFlag::RegEx | WordFlag::RightAll},
    {u"にほんご", 7, WordFlag::RightSide | WordFlag::InsideTag},
    {u"last", 0, 0},
};

void Fill(TWordList& list)
{
    for (const TWordRow& row : Table)
        list.Add(std::make_unique<TWord>(row.Text, row.Kind, row.Flags));
}

void ExpectTable(const std::vector<std::unique_ptr<TWord>>& words)
{
    // The sizes must agree before the loop, since it uses the same index for the words and for the
    // table.
    ASSERT_EQ(words.size(), std::size(Table));
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i]->Text(), Table[i].Text) << i;
        EXPECT_EQ(words[i]->Kind(), Table[i].Kind) << i;
        EXPECT_EQ(words[i]->Flags(), Table[i].Flags) << i;
    }
}

// Builds the expected file bytes from readable text: the UTF-8 byte order mark, then the text with
// a CR before each LF. The text passed in must not contain CR LF already, or the CR would be
// doubled.
std::string Crlf(std::string text)
{
    std::string out = "\xEF\xBB\xBF";
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Leaves the second block comment and the single quote flag unset, so the written file also shows
// how empty and false fields look. Syntax 2 is the value written as Embed.
TModeSyntaxFields SampleFields()
{
    TModeSyntaxFields f;
    f.Delimiters.TagBegin = u"<";
    f.Delimiters.TagEnd = u">";
    f.Delimiters.CommentBegin1 = u"/*";
    f.Delimiters.CommentEnd1 = u"*/";
    f.Delimiters.LineComment1 = u"//";
    f.Delimiters.LineComment2 = u"#";
    f.Delimiters.QuoteDouble = true;
    f.Delimiters.QuoteContinue = true;
    f.Delimiters.EscapeCharacter = u"\\";
    f.ScriptBegin = u"<?";
    f.ScriptEnd = u"?>";
    f.SpecialSyntax = 2;
    return f;
}

} // namespace

TEST(KeywordFile, WritesHeadersGroupLinesAndEscapedWords)
{
    TWordList list;
    Fill(list);
    const std::string bytes = WriteKeywordFile(SampleFields(), list);
    // A caret escapes # and ^, so a#b^c becomes a^#b^^c; without it ^#define would read as a
    // header line. Quotes, commas and a lone semicolon need no escape. A new group line starts
    // whenever the group or a flag differs from the word before, which is why groups 1 and 7 have
    // two each and group 0 returns at the end.
    EXPECT_EQ(bytes, Crlf("#TagBegin=<\n#TagEnd=>\n#CommentBegin1=/*\n#CommentEnd1=*/\n#LineComment1=//\n"
                          "#CommentBegin2=\n#CommentEnd2=\n#LineComment2=#\n#SpecialSyntax=Embed\n#ScriptBegin=<?\n"
                          "#ScriptEnd=?>\n#QuoteSingle=False\n#QuoteDouble=True\n#QuoteContinue=True\n"
                          "#EscapeCharacter=\\\n"
                          "\n#Word Color=0, WholeWord=False, RightSide=False, RightAll=False, MatchCase=False, "
                          "InsideTag=False, RegEx=False\na^#b^^c\n^#define\n"
                          "\n#Word Color=1, WholeWord=True, RightSide=False, RightAll=False, MatchCase=False, "
                          "InsideTag=False, RegEx=False\n;\n^^^#\n"
                          "\n#Word Color=1, WholeWord=True, RightSide=False, RightAll=False, MatchCase=True, "
                          "InsideTag=False, RegEx=False\ntwo words\n"
                          "\n#Word Color=7, WholeWord=False, RightSide=False, RightAll=True, MatchCase=False, "
                          "InsideTag=False, RegEx=True\n\"quoted\",comma\n"
                          "\n#Word Color=7, WholeWord=False, RightSide=True, RightAll=False, MatchCase=False, "
                          "InsideTag=True, RegEx=False\nにほんご\n"
                          "\n#Word Color=0, WholeWord=False, RightSide=False, RightAll=False, MatchCase=False, "
                          "InsideTag=False, RegEx=False\nlast\n"));
}

TEST(KeywordFile, RoundTripKeepsWordsFlagsAndEverySpecialSyntax)
{
    TWordList list;
    Fill(list);
    // The values 0 to 2 are the ones that have a name in the file.
    for (int syntax = 0; syntax < 3; ++syntax) {
        TModeSyntaxFields written = SampleFields();
        written.SpecialSyntax = syntax;
        TModeSyntaxFields read; // starts empty: every header must set its field
        std::vector<std::unique_ptr<TWord>> words;
        ReadKeywordFile(WriteKeywordFile(written, list), read, words);
        ExpectTable(words);
        EXPECT_EQ(read.SpecialSyntax, syntax);
        EXPECT_EQ(read.Delimiters.TagBegin, u"<");
        EXPECT_EQ(read.Delimiters.CommentEnd1, u"*/");
        EXPECT_EQ(read.Delimiters.LineComment2, u"#");
        EXPECT_EQ(read.Delimiters.EscapeCharacter, u"\\");
        EXPECT_EQ(read.ScriptBegin, u"<?");
        EXPECT_EQ(read.ScriptEnd, u"?>");
        EXPECT_FALSE(read.Delimiters.QuoteSingle);
        EXPECT_TRUE(read.Delimiters.QuoteDouble);
        EXPECT_TRUE(read.Delimiters.QuoteContinue);
    }
}

TEST(KeywordFile, ReadingRulesOfHeadersAndGroupLines)
{
    TModeSyntaxFields fields = SampleFields();
    // Both quote flags are true beforehand, so False in the result must come from the lines read:
    // "0" here and "yes" for the double quote.
    fields.Delimiters.QuoteSingle = true;
    std::vector<std::unique_ptr<TWord>> words;
    // Header names, flag names and values match without case, and CR LF, a lone CR and a lone LF
    // each end a line. An unknown # line is dropped, while a line starting with a semicolon is a
    // word. A nonzero number such as 2 sets a flag, and a group that is no number becomes 0.
    ReadKeywordFile("\xEF\xBB\xBF#tagbegin=\r\n#SPECIALSYNTAX=embed\r\n#QuoteSingle=0\r\n#QuoteDouble=yes\r"
                    "#CommentBegin1=(*\nbefore\n; a comment? no: a word\n#just a comment\n"
                    "#word color=3, regex=1\nrx.*\n#Word Color=12, WholeWord=TRUE\nhigh\n"
                    "#Word Color=-4\nlow\n#Word Color=abc, MatchCase=2\nnan\n",
                    fields, words);
    EXPECT_EQ(fields.Delimiters.TagBegin, u"<") << "an empty value keeps the field";
    EXPECT_EQ(fields.SpecialSyntax, 2);
    EXPECT_FALSE(fields.Delimiters.QuoteSingle);
    EXPECT_FALSE(fields.Delimiters.QuoteDouble) << "neither True, False nor a number";
    EXPECT_EQ(fields.Delimiters.CommentBegin1, u"(*") << "a lone CR ends a line";
    // Words before the first group line get group 0 and no flags. Flags do not carry over:
    // WholeWord is set for "high" and gone for "low", whose group line does not name it. Group 12
    // is held to 7 and -4 to 0.
    const struct {
        const char16_t* Text;
        int Kind;
        TWordFlags Flags;
    } expected[] = {{u"before", 0, 0},
                    {u"; a comment? no: a word", 0, 0},
                    {u"rx.*", 3, WordFlag::RegEx},
                    {u"high", 7, WordFlag::WholeWord},
                    {u"low", 0, 0},
                    {u"nan", 0, WordFlag::MatchCase}};
    ASSERT_EQ(words.size(), std::size(expected));
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i]->Text(), expected[i].Text) << i;
        EXPECT_EQ(words[i]->Kind(), expected[i].Kind) << i;
        EXPECT_EQ(words[i]->Flags(), expected[i].Flags) << i;
    }
}

TEST(KeywordFile, EmptyListGivesTheHeadersAloneAndOtherSyntaxValuesNone)
{
    TModeSyntaxFields fields = SampleFields();
    // The value 5 has no name, so the writer leaves the header out.
    fields.SpecialSyntax = 5;
    const std::string bytes = WriteKeywordFile(fields, TWordList());
    EXPECT_EQ(bytes.find("#SpecialSyntax"), std::string::npos);
    // The escape header with its line end is exactly 20 bytes long. Finding it at the very end
    // shows that no group line follows.
    EXPECT_EQ(bytes.substr(bytes.size() - 20), "#EscapeCharacter=\\\r\n");
    std::vector<std::unique_ptr<TWord>> words;
    ReadKeywordFile("#SpecialSyntax=Other\r\n", fields, words);
    // Reading a name it does not know sets the field to 0 instead of keeping the 5.
    EXPECT_EQ(fields.SpecialSyntax, 0);
    EXPECT_TRUE(words.empty());
}

TEST(CsvWordFile, RoundTripAndQuoting)
{
    TWordList list;
    Fill(list);
    const std::string bytes = WriteCsvWordFile(list);
    // After the word come the group and six flag columns; here the first and fourth are WholeWord
    // and MatchCase. In the next line the third and sixth are RightAll and RegEx, and the quotes
    // inside the word are doubled.
    EXPECT_NE(bytes.find("\r\n\"two words\",1,1,0,0,1,0,0\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\"\"\"quoted\"\",comma\",7,0,0,1,0,0,1\r\n"), std::string::npos);
    std::vector<std::unique_ptr<TWord>> words;
    ReadCsvWordFile(bytes, words);
    ExpectTable(words);
}

TEST(CsvWordFile, ReadingRules)
{
    std::vector<std::unique_ptr<TWord>> words;
    // Spaces around a field are trimmed, missing fields count as 0, and "yes" does not set a flag.
    // The line starting with a comma gives no word, so four words come from five lines.
    ReadCsvWordFile("  spaced , 2 , 1 ,0,0, 1\r\n,3,1\r\nplain\r\n\"x\",99,0,0,0,0,0,1\r\nneg,-1,yes\r\n", words);
    ASSERT_EQ(words.size(), 4u) << "a line with an empty first field is skipped";
    EXPECT_EQ(words[0]->Text(), u"spaced");
    EXPECT_EQ(words[0]->Kind(), 2);
    EXPECT_EQ(words[0]->Flags(), WordFlag::WholeWord | WordFlag::MatchCase);
    EXPECT_EQ(words[1]->Text(), u"plain");
    EXPECT_EQ(words[1]->Kind(), 0);
    EXPECT_EQ(words[1]->Flags(), 0);
    EXPECT_EQ(words[2]->Kind(), 7) << "groups are held to 0-7";
    EXPECT_EQ(words[2]->Flags(), WordFlag::RegEx);
    EXPECT_EQ(words[3]->Kind(), 0);
    EXPECT_EQ(words[3]->Flags(), 0);
}

TEST(KeywordClipboard, CopyGivesTabSeparatedLinesAndPasteReadsThemBack)
{
    TWordList list;
    Fill(list);
    // Copies the rows at positions 0, 4 and 5. Groups are written counting from 1, so stored
    // groups 0, 1 and 7 become 1, 2 and 8. The letters W, C, R and B stand for WholeWord,
    // MatchCase, RegEx and RightAll.
    const String text = KeywordsToClipboardText(list, {0, 4, 5});
    EXPECT_EQ(text, u"a#b^c\t1\t\r\ntwo words\t2\tWC\r\n\"\"\"quoted\"\",comma\"\t8\tRB\r\n");
    const auto words = KeywordsFromClipboardText(text);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[2]->Text(), u"\"quoted\",comma");
    EXPECT_EQ(words[2]->Kind(), 7);
    EXPECT_EQ(words[2]->Flags(), WordFlag::RegEx | WordFlag::RightAll);
    EXPECT_EQ(words[1]->Flags(), WordFlag::WholeWord | WordFlag::MatchCase);
}

TEST(KeywordClipboard, PasteParsesATableOfLines)
{
    // A line needs exactly three fields, or it is dropped. The group drops by one and is then held
    // to the range: 3 gives 2, 0 gives 0 and 40 gives 7, while text gives 0. Flag letters count in
    // upper case only, so "w" sets nothing. An empty word is still taken, and a tab inside quotes
    // does not split the field.
    const struct {
        const char16_t* Line;
        bool Taken;
        const char16_t* Text;
        int Kind;
        TWordFlags Flags;
    } cases[] = {
        {u"foo\t3\tWC", true, u"foo", 2, WordFlag::WholeWord | WordFlag::MatchCase},
        {u"two\tfields", false, u"", 0, 0},
        {u"a\tb\tc\td", false, u"", 0, 0},
        {u"bad\tx\tR", true, u"bad", 0, WordFlag::RegEx},
        {u"zero\t0\t", true, u"zero", 0, 0},
        {u"big\t40\tTAB", true, u"big", 7, WordFlag::InsideTag | WordFlag::RightSide | WordFlag::RightAll},
        {u"\t5\tw", true, u"", 4, 0},
        {u"\"tab\tin\"\t1\tW", true, u"tab\tin", 0, WordFlag::WholeWord},
    };
    for (const auto& c : cases) {
        const auto words = KeywordsFromClipboardText(c.Line);
        ASSERT_EQ(words.size(), c.Taken ? 1u : 0u) << StringToUtf8(c.Line);
        if (!c.Taken)
            continue;
        EXPECT_EQ(words[0]->Text(), c.Text) << StringToUtf8(c.Line);
        EXPECT_EQ(words[0]->Kind(), c.Kind) << StringToUtf8(c.Line);
        EXPECT_EQ(words[0]->Flags(), c.Flags) << StringToUtf8(c.Line);
    }
    // The line with a single field is dropped without ending the paste, and a lone LF ends a line
    // as well.
    EXPECT_EQ(KeywordsFromClipboardText(u"a\t1\tW\r\nshort\r\nb\t2\tC\n").size(), 2u);
}
