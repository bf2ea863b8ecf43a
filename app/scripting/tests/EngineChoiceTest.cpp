// The engine of a run from its code and "#language", the code of a file extension, and the named
// constants in each engine's syntax.
#include "app/scripting/EngineChoice.h"
#include "app/scripting/ScriptConstants.h"

#include <gtest/gtest.h>

#include <set>

// Each row gives a run's code and its "#language" text with all the expected results. With code 0
// or 1 a known language wins over the code, as V8 turns 1 into 2. Codes 2 and 3 keep their engine
// in the rows that name a different or unknown language. An unknown name is passed on as the
// script language with code 0 and dropped otherwise.
TEST(EngineChoiceTest, CodeAndLanguageChooseTheEngine)
{
    // Chakra and V8 are separate from Code because code 1 alone doesn't settle the engine: with an
    // empty language it means Chakra, with an unknown one it stays 1 but runs as plain JScript.
    struct Case {
        const char* Name;
        uint8_t Code;
        const char16_t* Language;
        uint8_t Expected;
        bool Chakra, V8;
        const char16_t* ScriptLanguage;
        TConstantsPlace Constants;
    } cases[] = {
        {"js file: Chakra preferred", 1, u"", 1, true, false, u"JScript", TConstantsPlace::FrontJScript},
        {"no code, no language: as js", 0, u"", 1, true, false, u"JScript", TConstantsPlace::FrontJScript},
        {"browser", 2, u"", 2, false, true, u"JScript", TConstantsPlace::FrontBrowser},
        {"classic JScript", 3, u"", 3, false, false, u"JScript", TConstantsPlace::FrontJScript},
        {"language JScript in a js file: classic", 1, u"JScript", 3, false, false, u"JScript",
         TConstantsPlace::FrontJScript},
        {"JavaScript matches J*Script", 0, u"javascript", 3, false, false, u"JScript", TConstantsPlace::FrontJScript},
        {"V8 selects the browser", 1, u"V8", 2, false, true, u"JScript", TConstantsPlace::FrontBrowser},
        {"code 3 ignores the language", 3, u"VBScript", 3, false, false, u"JScript", TConstantsPlace::FrontJScript},
        {"VBScript by language", 0, u"vbscript", 8, false, false, u"VBScript", TConstantsPlace::EndVBScript},
        {"vbs file", 8, u"", 8, false, false, u"VBScript", TConstantsPlace::EndVBScript},
        {"unknown language with code 0: its ProgID", 0, u"Some.Engine", 0, false, false, u"Some.Engine",
         TConstantsPlace::None},
        {"unknown language in a js file: JScript without Chakra", 1, u"Some.Engine", 1, false, false, u"JScript",
         TConstantsPlace::FrontJScript},
        {"unknown language in a pls file", 4, u"Some.Engine", 4, false, false, u"PerlScript", TConstantsPlace::None},
        {"unknown language in a browser run keeps the browser", 2, u"Some.Engine", 2, false, true, u"JScript",
         TConstantsPlace::FrontBrowser},
        {"characters after Script do not match", 0, u"JScriptX", 0, false, false, u"JScriptX", TConstantsPlace::None},
        {"Python", 0, u"Python", 6, false, false, u"Python", TConstantsPlace::None},
        {"RubyScript", 0, u"RubyScript", 7, false, false, u"RubyScript", TConstantsPlace::None},
        {"PHPScript", 0, u"PHPScript", 5, false, false, u"PHPScript", TConstantsPlace::None},
    };
    for (const Case& c : cases) {
        const TEngineChoice choice = ChooseEngine(c.Code, c.Language);
        // The row's name goes into the message of every check, since a bare mismatch of numbers
        // would not tell which row failed.
        EXPECT_EQ(choice.Code, c.Expected) << c.Name;
        EXPECT_EQ(choice.UseChakra, c.Chakra) << c.Name;
        EXPECT_EQ(choice.UseV8, c.V8) << c.Name;
        EXPECT_EQ(choice.ScriptLanguage, String(c.ScriptLanguage)) << c.Name;
        EXPECT_EQ(choice.Constants, c.Constants) << c.Name;
    }
}

// Letter case doesn't matter in an extension, but the dot does: "js" alone is a name without an
// extension and gives 0, the same as an unlisted one.
TEST(EngineChoiceTest, CodesOfExtensionsAndStarters)
{
    EXPECT_EQ(EngineCodeFromExtension(u"a.JS"), 1);
    EXPECT_EQ(EngineCodeFromExtension(u"a.pls"), 4);
    EXPECT_EQ(EngineCodeFromExtension(u"a.php"), 5);
    EXPECT_EQ(EngineCodeFromExtension(u"a.pys"), 6);
    EXPECT_EQ(EngineCodeFromExtension(u"a.rb"), 7);
    EXPECT_EQ(EngineCodeFromExtension(u"a.Vbs"), 8);
    EXPECT_EQ(EngineCodeFromExtension(u"a.txt"), 0);
    EXPECT_EQ(EngineCodeFromExtension(u"js"), 0);
    // The flag bits are read together, not one by one: 16 alone gives 3, but 48, which is 16 and
    // 32 both set, gives 1. No bits at all also give 1.
    EXPECT_EQ(EngineCodeFromMacroFlags(16), 3);
    EXPECT_EQ(EngineCodeFromMacroFlags(32 | 512), 8);
    EXPECT_EQ(EngineCodeFromMacroFlags(48), 1);
    EXPECT_EQ(EngineCodeFromMacroFlags(64), 2);
    EXPECT_EQ(EngineCodeFromMacroFlags(0), 1);
    // Plugins number their languages differently from macro flags: 0 means code 3 here and code 1
    // above, so the two conversions can't stand in for each other.
    EXPECT_EQ(EngineCodeFromPluginLanguage(0), 3);
    EXPECT_EQ(EngineCodeFromPluginLanguage(1), 8);
    EXPECT_EQ(EngineCodeFromPluginLanguage(2), 1);
    EXPECT_EQ(EngineCodeFromPluginLanguage(3), 2);
}

TEST(ScriptConstantsTest, OneTableInEverySyntax)
{
    const auto table = ScriptConstants();
    // Stops the test when the size is wrong, because index 107 is read below. A constant added to
    // the table changes this number, the set's size and the three line counts.
    ASSERT_EQ(table.size(), 108u);
    std::set<String> names;
    for (const TNameValuePair& c : table) {
        EXPECT_EQ(String(c.Name).substr(0, 2), u"ve");
        names.insert(c.Name);
    }
    // The set drops repeated names, so a size equal to the table's proves that no name is defined
    // twice.
    EXPECT_EQ(names.size(), 108u);
    // The order and values scripts rely on, at the table's ends and where values are large.
    EXPECT_EQ(String(table[0].Name), u"veCaseUpperCase");
    EXPECT_EQ(table[0].Value, 1);
    EXPECT_EQ(String(table[107].Name), u"veEncodingUTF8WithoutSignature");
    EXPECT_EQ(table[107].Value, 650010);

    const auto js = ConstantLines(TConstantSyntax::JScript);
    const auto browser = ConstantLines(TConstantSyntax::Browser);
    const auto vbs = ConstantLines(TConstantSyntax::VBScript);
    ASSERT_EQ(js.size(), 108u);
    ASSERT_EQ(browser.size(), 108u);
    ASSERT_EQ(vbs.size(), 108u);
    // The declarations differ in more than the keyword: VBScript takes no semicolon at the end of
    // the line.
    EXPECT_EQ(js[0], u"var veCaseUpperCase = 1;");
    EXPECT_EQ(browser[0], u"const veCaseUpperCase = 1;");
    EXPECT_EQ(vbs[0], u"Const veCaseUpperCase = 1");
    EXPECT_EQ(vbs[107], u"Const veEncodingUTF8WithoutSignature = 650010");
}
