// The window-free rules of tool runs and of the HTML commands: the variables over document states,
// the program-folder rule, the console command line, the input of each mode with the EOF rule, the
// HTML check's report lines, spaces to tabs after formatting and the message of a refused value.
#include "app/window/ToolRunRules.h"

#include "app/common/ToolCommandLine.h"
#include "app/window/WindowTexts.h"
#include "base/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A path in the platform's separators from one written with "/".
String P(StringView path)
{
    String s(path);
    for (char16_t& c : s)
        if (c == u'/')
            c = PathDelim;
    return s;
}

String Value(const TToolDocumentState& state, StringView name)
{
    String value = u"<unset>";
    EXPECT_TRUE(ToolVariableValue(state, name, value)) << String(name).size();
    return value;
}

} // namespace

TEST(ToolRunRulesTest, VariablesFollowTheDocument)
{
    TToolDocumentState titled;
    titled.Path = P(u"/work/a b/x.y.txt");
    titled.LineText = u"second line";
    titled.WordText = u"word";
    titled.DocText = u"first\nsecond line";
    titled.CurLine = 2;
    const struct {
        const char16_t* Name;
        String Expected;
    } cases[] = {
        {u"Path", P(u"/work/a b/x.y.txt")},
        {u"Dir", P(u"/work/a b/")},
        {u"FileName", u"x.y"},
        {u"FileNameEx", u"x.y.txt"},
        {u"Ext", u".txt"},
        {u"LineText", u"second line"},
        {u"WordText", u"word"},
        {u"DocText", u"first\nsecond line"},
        {u"SelText", u""},
        {u"CurText", u"word"}, // no selection: the word at the caret
        {u"CurLine", u"2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(titled, c.Name), c.Expected) << String(c.Name).size();

    titled.SelText = u"picked\ntext";
    EXPECT_EQ(Value(titled, u"CurText"), u"picked\ntext") << "a selection wins over the word";

    // An untitled document: its caption, no folder, no extension.
    TToolDocumentState untitled;
    untitled.Path = u"無題1";
    EXPECT_EQ(Value(untitled, u"Path"), u"無題1");
    EXPECT_EQ(Value(untitled, u"Dir"), u"");
    EXPECT_EQ(Value(untitled, u"FileName"), u"無題1");
    EXPECT_EQ(Value(untitled, u"Ext"), u"");

    String value;
    for (const char16_t* unknown : {u"path", u"Nope", u"", u"Path "})
        EXPECT_FALSE(ToolVariableValue(titled, unknown, value)) << "names match exactly";
}

TEST(ToolRunRulesTest, ExpansionKeepsValuesAsTheyAre)
{
    // Values holding references and percent signs are inserted once, never expanded again.
    TToolDocumentState state;
    state.Path = u"C";
    state.SelText = u"$(Path) %PATH% $(Nope)";
    const auto lookup = [&state](StringView name, String& value) { return ToolVariableValue(state, name, value); };
    EXPECT_EQ(ExpandToolText(u"[$(SelText)] $(Nope) $(Path)", lookup), u"[$(Path) %PATH% $(Nope)] $(Nope) C");
}

TEST(ToolRunRulesTest, ProgramFolderRule)
{
    const String programFolder = P(u"/prog");
    // Files that exist: one in the program folder, others along the search folders.
    const std::vector<String> files = {P(u"/prog/own.exe"), P(u"/sys/cmd.exe"), P(u"/sys/run.exe"),
                                       P(u"/path/run.exe"), P(u"/path/tool.exe"), P(u"/path/script.bat"),
                                       P(u"/path/noext")};
    TToolLookup lookup;
    lookup.DirectoryExists = [](const String& folder) { return folder == P(u"/tools/"); };
    lookup.FileExists = [&files](const String& file) { return std::find(files.begin(), files.end(), file) != files.end(); };
    lookup.SearchFolders = {P(u"/sys"), u"", P(u"/path/")};
    const struct {
        const char* Name;
        String Command;
        String Expected;
    } cases[] = {
        {"an existing folder keeps the command", P(u"/tools/run.exe"), P(u"/tools/run.exe")},
        {"a missing folder is the program folder's", P(u"sub/run.exe"), P(u"/prog/sub/run.exe")},
        {"a bare name in the program folder first", u"own.exe", P(u"/prog/own.exe")},
        {"a bare name from the system folder", u"cmd.exe", P(u"/sys/cmd.exe")},
        {"the first search folder that holds it", u"run.exe", P(u"/sys/run.exe")},
        {"a later search folder", u"script.bat", P(u"/path/script.bat")},
        {"no extension: .exe is added", u"tool", P(u"/path/tool.exe")},
        {"no extension: the bare file is not taken", u"noext", P(u"/prog/noext")},
        {"found nowhere: the program folder's, which the message names", u"nothing.exe", P(u"/prog/nothing.exe")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolProgramPath(c.Command, programFolder, lookup), c.Expected) << c.Name;

    EXPECT_EQ(ToolConsoleCommandLine(u"C:\\My Tools\\run.exe", u""), u"\"C:\\My Tools\\run.exe\"");
    EXPECT_EQ(ToolConsoleCommandLine(u"C:\\My Tools\\run.exe", u"-a \"b c\""), u"\"C:\\My Tools\\run.exe\" -a \"b c\"");
}

TEST(ToolRunRulesTest, InputOfEachModeAndTheEofRule)
{
    const String sel = u"s1\ns2";
    const String doc = u"d1\nd2\r\nd3\r";
    const String custom = u"c1\r\nc2\r\n";
    const struct {
        uint8_t DosIn;
        bool Eof;
        String Expected;
    } cases[] = {
        {0, false, u""},
        {0, true, u""}, // no input: not even the end mark
        {1, false, u"s1\r\ns2"},
        {1, true, u"s1\r\ns2\x1A"},
        {2, false, u"d1\r\nd2\r\nd3\r\n"},
        {3, false, u"c1\r\nc2\r\n"},
        {3, true, u"c1\r\nc2\r\n\x1A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolInputText(c.DosIn, sel, doc, custom, c.Eof), c.Expected) << int(c.DosIn) << c.Eof;
    // An empty selection sends nothing without the mark and the mark alone with it.
    EXPECT_EQ(ToolInputText(1, u"", doc, custom, false), u"");
    EXPECT_EQ(ToolInputText(1, u"", doc, custom, true), u"\x1A");
}

TEST(ToolRunRulesTest, TidyReportLines)
{
    EXPECT_EQ(TidyReportLine(350, u"a.html", 1, 2, u"info"), u"") << "the information level is skipped";
    EXPECT_EQ(TidyReportLine(200, u"a.html", 1, 2, u"low"), u"");
    EXPECT_EQ(TidyReportLine(351, u"a.html", 3, 14, u"missing <!DOCTYPE>"), u"[警告] a.html(3,14): missing <!DOCTYPE>");
    EXPECT_EQ(TidyReportLine(354, u"無題1", 1, 1, u"x"), u"[エラー] 無題1(1,1): x");
    EXPECT_EQ(TidyReportLine(356, u"n", 0, 0, u"m"), u"[致命的エラー] n(0,0): m");
    EXPECT_EQ(TidyReportLine(359, u"n", 0, 0, u"m"), u"[脚注] n(0,0): m");
    EXPECT_EQ(TidyReportLine(360, u"n", 5, 6, u"m"), u"[] n(5,6): m") << "an unknown level has no label";
}

TEST(ToolRunRulesTest, SpacesToTabs)
{
    const struct {
        const char* Name;
        const char16_t* Text;
        int32_t Width;
        const char16_t* Expected;
    } cases[] = {
        {"five spaces after three letters", u"abc     d", 4, u"abc\t\td"},
        {"one space alone keeps", u"abc d", 4, u"abc d"},
        {"leading indent", u"        x", 4, u"\t\tx"},
        {"run short of the stop", u"a  b", 4, u"a  b"},
        {"two spaces reaching the stop", u"ab  c", 4, u"ab\tc"},
        {"lines restart the columns", u"a\n    b", 4, u"a\n\tb"},
        {"a tab moves to its stop", u"\t  x", 2, u"\t\tx"},
        {"wide characters count two", u"あ  x", 4, u"あ\tx"},
        {"width 2", u"x   y", 2, u"x\t\ty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpacesToTabs(c.Text, c.Width), c.Expected) << c.Name;
}

// A refused value is told by its reference with the reason its character cannot go to the command
// interpreter, then the command as configured: never a bare "failed".
TEST(ToolRunRulesTest, ARefusedValueIsNamedWithItsReason)
{
    const struct {
        char16_t Character;
        const char16_t* Reason;
    } cases[] = {
        {u'%', ToolValueHoldsPercent}, {u'"', ToolValueHoldsQuote},  {u'\r', ToolValueHoldsLineBreak},
        {u'\n', ToolValueHoldsLineBreak}, {u'\0', ToolValueHoldsNul},
    };
    for (const auto& c : cases) {
        const String text = ToolRefusedText({u"$(SelText)", c.Character}, u"C:\\Windows\\system32\\cmd.exe /c echo $(SelText)");
        EXPECT_EQ(text, u"$(SelText) の値をコマンド インタープリター (cmd.exe) に安全に渡せないため、"
                        u"このコマンドを実行しませんでした。\r\n" + String(c.Reason) +
                            u"\r\n\r\nC:\\Windows\\system32\\cmd.exe /c echo $(SelText)")
            << static_cast<int>(c.Character);
    }
    EXPECT_NE(String(ToolValueHoldsPercent).find(u"「%」"), String::npos);
}
