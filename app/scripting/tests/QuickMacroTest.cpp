// Quick-macro prefixes in their exact case, the captions of the stored macro and the combo box's
// text rules with both limits.
#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroTexts.h"
#include "app/scripting/QuickMacro.h"
#include "app/settings/ProgramSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(QuickMacroTest, PrefixesOnlyInTheirExactCase)
{
    struct Case {
        String Text;
        bool Prefixed;
        uint8_t Code;
        String Rest;
    } const cases[] = {
        {u"js:alert(1)", true, ecJScriptChakra, u"alert(1)"},
        {u"v8:class A {}", true, ecBrowser, u"class A {}"},
        {u"pls:print 1", true, ecPerlScript, u"print 1"},
        {u"php:echo 1;", true, ecPHPScript, u"echo 1;"},
        {u"pys:x = 1", true, ecPython, u"x = 1"},
        {u"rb:puts 1", true, ecRubyScript, u"puts 1"},
        {u"vbs:MsgBox 1", true, ecVBScript, u"MsgBox 1"},
        {u"vbs:", true, ecVBScript, u""},
        {u"VBS:MsgBox 1", false, ecJScriptChakra, u"VBS:MsgBox 1"},
        {u"Js:x", false, ecJScriptChakra, u"Js:x"},
        {u"V8:x", false, ecJScriptChakra, u"V8:x"},
        {u" js:x", false, ecJScriptChakra, u" js:x"},
        {u"C:\\Macros\\a.js", false, ecJScriptChakra, u"C:\\Macros\\a.js"},
        {u"", false, ecJScriptChakra, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Text));
        String rest = u"stale";
        uint8_t code = 99;
        EXPECT_EQ(ParseQuickMacro(c.Text, rest, code), c.Prefixed);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(rest, c.Rest);
    }
}

TEST(QuickMacroTest, CaptionsOfTextFileAndClipboardEntries)
{
    const String recorded = u"editor.InsertText(\"a\");\r\n";
    struct Case {
        String Text, Stored, Caption;
    } const cases[] = {
        {u"vbs:MsgBox 1", u"vbs:MsgBox 1", SQuickMacroCaption},
        {u"rb:x", u"rb:x", SQuickMacroCaption},
        {u"pys:", u"pys:", SQuickMacroCaption},
        {u"php:x", SClipboardMacro, SQuickMacroCaption},
        {SClipboardMacro, SClipboardMacro, SClipboardMacro},
        {recorded, recorded, SRecordedMacro},
        {u"VBS:MsgBox 1", u"VBS:MsgBox 1", SRecordedMacro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Text));
        EXPECT_EQ(GetMacroTextCaption(c.Text, c.Stored), c.Caption);
    }
}

TEST(QuickMacroTest, TheComboTextByMacroInit)
{
    TMacroSettings m;
    m.MacroText = u"last.js";
    m.MacroInitFixed = u"fixed.js";
    const auto text = [&m](int init, bool hasSelection = false, const String& selection = String()) {
        m.MacroInit = init;
        return InitialMacroComboText(m, hasSelection, selection);
    };
    m.MacroFileName = u"C:\\m\\current.js";
    EXPECT_EQ(text(0), u"C:\\m\\current.js") << "a current file";
    m.MacroFileName.clear();
    m.QuickMacro = u"vbs:MsgBox 1";
    EXPECT_EQ(text(0), u"vbs:MsgBox 1") << "a quick macro shows itself";
    m.QuickMacro = SClipboardMacro;
    EXPECT_EQ(text(0), SClipboardMacro);
    m.QuickMacro = u"editor.Undo();\r\n";
    EXPECT_EQ(text(0), SRecordedMacro) << "a recording shows its caption";
    m.QuickMacro.clear();
    EXPECT_EQ(text(0), u"last.js") << "no current macro: the last value";
    m.MacroText = SRecordedMacro;
    EXPECT_EQ(text(0), u"");
    m.MacroText = u"last.js";

    EXPECT_EQ(text(1, true, u"js:alert(1)\n"), u"js:alert(1)") << "one final line feed goes";
    EXPECT_EQ(text(1, true, u"a\n\n"), u"a\n");
    EXPECT_EQ(text(1, false), u"last.js");
    EXPECT_EQ(text(2), u"last.js");
    EXPECT_EQ(text(3), u"fixed.js");
}

TEST(QuickMacroTest, TextOverEitherLimitEmptiesTheBoxInsteadOfCuttingIt)
{
    TMacroSettings m;
    m.MacroInit = 2;
    const String lines100 = [] {
        String s = u"js:";
        for (int i = 0; i < 100; ++i)
            s += u"x;\n";
        return s;
    }();
    struct Case {
        const char* Name;
        String Text;
        bool Kept;
    } const cases[] = {
        {"8000 characters", String(8000, u'x'), true},
        {"8001 characters", String(8001, u'x'), false},
        {"100 line feeds", lines100, true},
        {"101 line feeds", lines100 + u"\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        m.MacroText = c.Text;
        EXPECT_EQ(InitialMacroComboText(m, false, String()), c.Kept ? c.Text : String());
    }
    EXPECT_EQ(MacroComboFit(String(30000, u'a')).size(), 30000u);
    EXPECT_EQ(MacroComboFit(String(30001, u'a')), String()) << "never a cut-off piece";
    EXPECT_EQ(CountChar(u"a\nb\n\n", u'\n'), 3);
}

} // namespace
