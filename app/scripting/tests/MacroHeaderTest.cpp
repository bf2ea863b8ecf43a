// The header pass of macro files and text: which lines vanish, what "#language" and "#async" set,
// includes with their search order, nesting limit and places in the joined text.
#include "app/scripting/MacroHeader.h"
#include "app/scripting/ScriptTexts.h"
#include "base/Path.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The platform's path separator as a string, so that the expected paths below can be put together
// the same way on each system.
const String D(1, PathDelim);
#ifdef _WIN32
// Makes the test paths absolute on either platform. They need not exist, since FakeFiles answers
// for them.
const String Root = u"C:" + D;
#else
const String Root = D;
#endif

// Macro files in memory; every question is recorded with the current folder at that moment.
class FakeFiles final : public IMacroFileSource {
public:
    std::map<String, String> Files;
    // Paths in the order they were asked for, found or not; its length is the number of lookups.
    std::vector<String> Asked;
    std::vector<String> FoldersSeen;

    // Only an exact match of the path counts as present, so a path joined with a doubled or
    // missing separator would not be found.
    bool FileExists(const String& path) override
    {
        Asked.push_back(path);
        FoldersSeen.push_back(GetCurrentDir());
        return Files.count(path) > 0;
    }
    String ReadMacroFile(const String& path, bool& failed) override
    {
        FoldersSeen.push_back(GetCurrentDir());
        // Looked up with find, because operator[] would insert the missing path and make it exist
        // for later questions.
        const auto it = Files.find(path);
        failed = it == Files.end();
        return failed ? String() : it->second;
    }
};

// The bar follows each line, so a vanished header line still shows: "||x|" is two empty lines and
// then x.
String Join(const TScriptItem& item)
{
    String text;
    for (const String& line : item.Script)
        text += line + u"|";
    return text;
}

} // namespace

TEST(MacroHeaderTest, HeaderLinesBecomeEmptyAndSettingsAreRead)
{
    // Vanished lines stay in Lines as empty ones. Where the header has already ended, a later "#"
    // line must come through unchanged and set nothing.
    struct Case {
        const char* Name;
        const char16_t* Text;
        const char16_t* Lines; // each line followed by "|"
        const char16_t* Language;
        bool Async;
    } cases[] = {
        {"no header", u"a = 1;\nb", u"a = 1;|b|", u"", false},
        {"empty first line: no header", u"\n#language=VBScript\nx", u"|#language=VBScript|x|", u"", false},
        {"title and language", u"#title=T\n#language = \"VBScript\"\nx", u"||x|", u"VBScript", false},
        {"comments between header lines", u"#title=T\n// note\n#async=true\nx", u"|||x|", u"", true},
        {"blank line ends the header", u"#title=T\n\n#async=true\nx", u"||#async=true|x|", u"", false},
        {"a code line ends the header", u"x\n#async=true", u"x|#async=true|", u"", false},
        {"last language wins", u"#language=JScript\n#language=VBScript\n", u"||", u"VBScript", false},
        {"async 1", u"#async=1\nx", u"|x|", u"", true},
        {"async false does not undo true", u"#async=TRUE\n#async=false\nx", u"||x|", u"", true},
        {"async 0", u"#async=0\nx", u"|x|", u"", false},
        {"keys without regard to case", u"#LANGUAGE=Python\n#Async=yes\nx", u"||x|", u"Python", false},
        {"any header line vanishes", u"#icon=a.ico\n#whatever\nx", u"||x|", u"", false},
        {"CR, LF and CR LF", u"#a\r#b\r\nx\ny\r\n", u"||x|y|", u"", false},
    };
    for (const Case& c : cases) {
        // A new pass for each case, since Language and Async stay on the pass object and an Async
        // once true is not taken back.
        FakeFiles files;
        TScriptItems items;
        TMacroHeaderPass pass(files, {}, {});
        pass.Run(c.Text, {}, 0, items);
        ASSERT_EQ(items.Count(), 1u) << c.Name;
        EXPECT_EQ(Join(items.Item(0)), String(c.Lines)) << c.Name;
        EXPECT_EQ(pass.Language, String(c.Language)) << c.Name;
        EXPECT_EQ(pass.Async, c.Async) << c.Name;
    }
}

TEST(MacroHeaderTest, JoinedTextKeepsTheFilesLineCount)
{
    // Whatever the header holds, the engine sees as many lines as the file has, so its line numbers
    // are the user's.
    const String text = u"#title=x\r\n// c\r\n#language=JScript\r\n\r\nvar a;\r\n#not header\r\nlast";
    FakeFiles files;
    TScriptItems items;
    TMacroHeaderPass pass(files, {}, {});
    // The first three lines are header and become empty. The blank fourth line ends the header, so
    // "#not header" further down is kept as code.
    pass.Run(text, {}, 0, items);
    EXPECT_EQ(items.LineCount(), 7);
    // The joined text closes its last line with CR LF too, and splitting it again must not count
    // an eighth, empty line after that.
    EXPECT_EQ(SplitScriptLines(items.GetText()).size(), 7u);
    EXPECT_EQ(items.GetText(), String(u"\r\n\r\n\r\n\r\nvar a;\r\n#not header\r\nlast\r\n"));
}

TEST(MacroHeaderTest, IncludesComeBeforeTheirIncluderAndMapErrorsBack)
{
    FakeFiles files;
    const String main = Root + u"work" + D + u"main.js";
    const String lib = Root + u"work" + D + u"lib.js";
    const String deep = Root + u"work" + D + u"deep.js";
    // The include line is itself a header line: it leaves an empty line in lib.js's own item, and
    // the text of deep.js becomes an item of its own before it.
    files.Files[lib] = u"#include deep.js\nfunction f() {}\nbad here";
    files.Files[deep] = u"var d;";
    TScriptItems items;
    TMacroHeaderPass pass(files, {}, ExtractFilePath(main));
    // Includes are followed depth first, so the innermost file is finished first: deep.js, lib.js,
    // main.js, with 1, 3 and 2 lines. The joined lines are therefore 0, 1 to 3, and 4 to 5.
    pass.Run(u"#include \"lib.js\"\nf();", main, 0, items);
    ASSERT_EQ(items.Count(), 3u);
    EXPECT_EQ(items.Item(0).FileName, deep);
    EXPECT_EQ(items.Item(1).FileName, lib);
    EXPECT_EQ(items.Item(2).FileName, main);
    EXPECT_EQ(Join(items.Item(1)), String(u"|function f() {}|bad here|"));

    // 0-based line 3 of the joined text is lib.js's third line; position 4 is column 5.
    const TScriptErrorPlace inLib = MapScriptError(items, 3, 4, main);
    EXPECT_EQ(inLib.FileName, lib);
    EXPECT_EQ(inLib.Line, 3);
    EXPECT_EQ(inLib.Pos, 5);
    const TScriptErrorPlace inMain = MapScriptError(items, 5, -3, main);
    EXPECT_EQ(inMain.FileName, main);
    EXPECT_EQ(inMain.Line, 2);
    EXPECT_EQ(inMain.Pos, 1); // never before the first character
    // Beyond every item: counted from the end of all items, against the runner's file.
    const TScriptErrorPlace beyond = MapScriptError(items, 8, 0, u"runner.js");
    EXPECT_EQ(beyond.FileName, u"runner.js");
    EXPECT_EQ(beyond.Line, 3);
}

TEST(MacroHeaderTest, IncludeSearchOrderAndMissingFile)
{
    // Given without a closing separator, unlike mainFolder, and the expected path still has
    // exactly one before the file name.
    const String macros = Root + u"prog" + D + u"Macros";
    const String mainFolder = Root + u"main" + D;
    const String sub = Root + u"main" + D + u"sub" + D;
    const String includer = sub + u"inc.js";
    struct Case {
        const char* Name;
        std::vector<String> Present;
        String Expected;
    } cases[] = {
        {"the including file's folder first", {sub + u"x.js", macros + D + u"x.js", mainFolder + u"x.js"}, sub + u"x.js"},
        {"then the macros folder", {macros + D + u"x.js", mainFolder + u"x.js"}, macros + D + u"x.js"},
        {"then the main folder", {mainFolder + u"x.js"}, mainFolder + u"x.js"},
    };
    // Each case has one folder fewer holding x.js, so the next place in the order has to answer.
    for (const Case& c : cases) {
        FakeFiles files;
        for (const String& path : c.Present)
            files.Files[path] = u"var x;";
        files.Files[includer] = u"#include x.js";
        TScriptItems items;
        TMacroHeaderPass pass(files, macros, mainFolder);
        // main.js pulls in sub's inc.js, which in turn asks for x.js. That makes the including
        // file's folder differ from the main folder, so the two can be told apart.
        pass.Run(u"#include sub" + D + u"inc.js", mainFolder + u"main.js", 0, items);
        ASSERT_EQ(items.Count(), 3u) << c.Name;
        EXPECT_EQ(items.Item(0).FileName, c.Expected) << c.Name;
    }

    FakeFiles files;
    TScriptItems items;
    TMacroHeaderPass pass(files, macros, mainFolder);
    // The error must name the path in the including file's folder, sub, although the macros and
    // main folders are searched as well.
    try {
        pass.Run(u"#include missing.js", sub + u"m.js", 0, items);
        FAIL() << "a missing include must end the pass";
    } catch (const EMacroHeaderError& e) {
        EXPECT_EQ(e.Message(), String(u"指定されたパスが見つかりません。\r\n\r\n") + sub + u"missing.js");
    }
}

TEST(MacroHeaderTest, IncludeNeverChangesTheCurrentFolder)
{
    // Workers of other runs and find-in-files read the process's current folder meanwhile: includes
    // are expanded against their folders without making them current.
    const String before = GetCurrentDir();
    FakeFiles files;
    const String folder = Root + u"elsewhere" + D;
    // lib.js lies in the macros folder but its more.js only in the main folder, so the pass has to
    // look in several folders, where changing the current one would show.
    files.Files[Root + u"prog" + D + u"Macros" + D + u"lib.js"] = u"#include more.js\nvar a;";
    files.Files[folder + u"more.js"] = u"var b;";
    TScriptItems items;
    TMacroHeaderPass pass(files, Root + u"prog" + D + u"Macros", folder);
    pass.Run(u"#include lib.js", folder + u"main.js", 0, items);
    ASSERT_EQ(items.Count(), 3u);
    // Without this the loop below would pass even if no file had been asked for.
    ASSERT_FALSE(files.FoldersSeen.empty());
    for (const String& seen : files.FoldersSeen)
        EXPECT_EQ(seen, before);
    EXPECT_EQ(GetCurrentDir(), before);
}

TEST(MacroHeaderTest, SelfIncludeEndsWithTheRecursionMessage)
{
    FakeFiles files;
    const String self = Root + u"m" + D + u"self.js";
    // The file is found at the first place searched, its own folder, so each level asks exactly
    // one question and the length of Asked counts the levels.
    files.Files[self] = u"#include self.js\nvar a;";
    TScriptItems items;
    TMacroHeaderPass pass(files, {}, ExtractFilePath(self));
    try {
        // The outermost text is passed in directly and costs no question. Existence is asked
        // before the depth is refused, so the refused include is counted too: 256 + 1 = 257.
        pass.Run(files.Files[self], self, 0, items);
        FAIL() << "a file that includes itself must end the pass";
    } catch (const EMacroHeaderError& e) {
        EXPECT_EQ(e.Message(), String(SRecursionOccurred));
    }
    // 256 nested levels are allowed: the 257th include is the one refused.
    EXPECT_EQ(files.Asked.size(), static_cast<size_t>(MaxIncludeDepth) + 1);
}

TEST(MacroHeaderTest, HeaderValueHelpers)
{
    // The outer quotes go and each doubled quote inside becomes a single one. Without a closing
    // quote, as in the next check, the value stays as it is.
    EXPECT_EQ(DequoteHeaderValue(u"\"a \"\"b\"\"\""), u"a \"b\"");
    EXPECT_EQ(DequoteHeaderValue(u"\"x"), u"\"x");
    EXPECT_EQ(TrimBlanks(u" \t a b \r"), u"a b");
    EXPECT_TRUE(HeaderBool(u"True"));
    // A number other than zero counts as true, negative ones included; of the words tried here
    // "True" does and "yes" does not.
    EXPECT_TRUE(HeaderBool(u"-2"));
    EXPECT_FALSE(HeaderBool(u"0"));
    EXPECT_FALSE(HeaderBool(u"yes"));
}
