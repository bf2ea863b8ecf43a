// Quick-macro prefixes in their exact case, the captions of the stored macro and the combo box's
// text rules with both limits.
#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroTexts.h"
#include "app/scripting/QuickMacro.h"
#include "app/settings/ProgramSettings.h"
#include "base/Path.h"

#include <gtest/gtest.h>

namespace {

// The prefix must stand at the very start in lower case; one leading space already makes the text
// an ordinary one. A prefix with nothing behind it, as in vbs:, still counts and leaves an empty
// rest.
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
        // Both outputs start with values that no case expects, which proves that they are written
        // even when no prefix is found: VBS:MsgBox 1 must give back the whole text and
        // ecJScriptChakra.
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
    // The prefix of the text decides before the stored value does: php:x gets the quick-macro
    // caption although the clipboard marker is stored. VBS:MsgBox 1 misses the exact case and so
    // ends up with the caption of a recording.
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
    // Each call sets MacroInit in the shared settings and leaves the other fields as the lines
    // before made them, so the order of the assignments below matters.
    const auto text = [&m](int init, bool hasSelection = false, const String& selection = String()) {
        m.MacroInit = init;
        return InitialMacroComboText(m, hasSelection, selection);
    };
    m.MacroFileName = u"C:\\m\\current.js";
    EXPECT_EQ(text(0), u"C:\\m\\current.js") << "a current file";
    // The file name has to be emptied here so that the quick macro decides the text from now on.
    m.MacroFileName.clear();
    m.QuickMacro = u"vbs:MsgBox 1";
    EXPECT_EQ(text(0), u"vbs:MsgBox 1") << "a quick macro shows itself";
    m.QuickMacro = SClipboardMacro;
    EXPECT_EQ(text(0), SClipboardMacro);
    m.QuickMacro = u"editor.Undo();\r\n";
    EXPECT_EQ(text(0), SRecordedMacro) << "a recording shows its caption";
    m.QuickMacro.clear();
    EXPECT_EQ(text(0), u"last.js") << "no current macro: the last value";
    // The recorded caption is only a label and not a macro that could be run, so as the last value
    // it gives an empty box.
    m.MacroText = SRecordedMacro;
    EXPECT_EQ(text(0), u"");
    // The later checks for the last used value, with MacroInit 1 and 2, need this text back.
    m.MacroText = u"last.js";

    EXPECT_EQ(text(1, true, u"js:alert(1)\n"), u"js:alert(1)") << "one final line feed goes";
    EXPECT_EQ(text(1, true, u"a\n\n"), u"a\n");
    // MacroInit 1 without a selection falls back to the last used value.
    EXPECT_EQ(text(1, false), u"last.js");
    EXPECT_EQ(text(2), u"last.js");
    EXPECT_EQ(text(3), u"fixed.js");
}

TEST(QuickMacroTest, TextOverEitherLimitEmptiesTheBoxInsteadOfCuttingIt)
{
    TMacroSettings m;
    m.MacroInit = 2;
    // The text has 3 + 100 * 3 = 303 characters, far below the 8000 of the other cases, so the
    // number of line feeds alone decides whether it is kept.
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
    // MacroComboFit on its own keeps up to 30000 characters, so the limit of 8000 above is an
    // additional one of InitialMacroComboText.
    EXPECT_EQ(MacroComboFit(String(30000, u'a')).size(), 30000u);
    EXPECT_EQ(MacroComboFit(String(30001, u'a')), String()) << "never a cut-off piece";
    EXPECT_EQ(CountChar(u"a\nb\n\n", u'\n'), 3);
}

} // namespace

// A folder in this system's form.
String Dir() { return String(u"m") + PathDelim; }

TEST(QuickMacroTest, TheDropDownMenuShowsTheDefaultMacroAndTheList)
{
    TMacroSettings m;
    m.MacroInit = 2;
    const std::vector<String> files = {Dir() + u"a&b.js", Dir() + u"two.vbs"};
    const auto captions = [](const std::vector<TMacroMenuEntry>& entries) {
        std::vector<String> c;
        for (const TMacroMenuEntry& e : entries)
            c.push_back(e.Caption);
        return c;
    };

    // No default macro: its entry is hidden; the opening choice of MacroInit is checked.
    std::vector<TMacroMenuEntry> entries = MacroMenuEntries(m, SClipboardMacro, files);
    // The 2 stands for the two files. The switches count as three because their separator is
    // included: 8 + 2 + 3 = 13 entries.
    ASSERT_EQ(entries.size(), size_t(MacroMenuFixedCount) + 2 + MacroMenuSwitchCount);
    // File entries show the name without its folder, and an ampersand is doubled because a menu
    // would otherwise take it as the mark of an access key.
    EXPECT_EQ(captions(entries), (std::vector<String>{SMacroInitCurrent, SMacroInitSelection, SMacroInitLastUsed,
                                                      SMacroInitFixed, u"-", SDefaultMacro, SClipboardMacro, u"-",
                                                      u"a&&b.js", u"two.vbs", u"-", SMacroMultiline, SMacroWordWrap}));
    // Two entries are checked for separate reasons: index 2 because MacroInit is 2, and the
    // clipboard entry because the box holds the clipboard marker.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(entries[size_t(i)].Checked, i == 2 || i == MacroMenuClipboard) << i;
    EXPECT_FALSE(entries[MacroMenuDefault].Visible);
    // The tag is the place in the file list counted from 1, so entry 8 is files[0] and entry 9 is
    // files[1].
    EXPECT_EQ(entries[8].Tag, 1);
    EXPECT_EQ(entries[9].Tag, 2);
    // The word-wrap switch only means something for the memo.
    EXPECT_FALSE(entries[11].Checked);
    EXPECT_FALSE(entries[12].Visible);
    m.MacroMultiline = m.MacroWordWrap = true;
    entries = MacroMenuEntries(m, SClipboardMacro, {});
    // Without files their separator goes too, so here the 2 stands for the two switches, at 8 and
    // 9.
    ASSERT_EQ(entries.size(), size_t(MacroMenuFixedCount) + 2);
    EXPECT_EQ(entries[8].Caption, SMacroMultiline) << "no macro files: the switches follow the fixed part's separator";
    EXPECT_TRUE(entries[8].Checked);
    EXPECT_TRUE(entries[9].Visible);
    EXPECT_TRUE(entries[9].Checked);
    m.MacroMultiline = m.MacroWordWrap = false;

    // A default file: its name (checked when the box names it in any case); a default text: its caption.
    struct Case {
        String file;
        const char16_t* quick;
        String combo;
        const char16_t* caption;
        bool checked;
    } cases[] = {
        {Dir() + u"R&D.js", u"", Dir() + u"r&d.JS", u"(既定) - R&&D.js", true},
        {Dir() + u"R&D.js", u"", u"other.js", u"(既定) - R&&D.js", false},
        {u"", u"editor.Undo();\r\n", SRecordedMacro, u"(既定) - (記録したマクロ)", true},
        {u"", u"vbs:MsgBox 1", u"vbs:MsgBox 1", u"(既定) - (クイック マクロ)", false},
        {u"", SClipboardMacro, SClipboardMacro, u"(既定) - (クリップボード)", false},
    };
    for (const Case& c : cases) {
        m.MacroFileName = c.file;
        m.QuickMacro = c.quick;
        const TMacroMenuEntry entry = MacroMenuEntries(m, c.combo, {})[MacroMenuDefault];
        EXPECT_EQ(entry.Caption, c.caption);
        // Equal text is not enough for the check mark: the quick macro and the clipboard marker
        // stay unchecked here even though the box holds exactly the same text. The recording is
        // matched by its caption.
        EXPECT_EQ(entry.Checked, c.checked) << StringToUtf8(c.caption);
        EXPECT_TRUE(entry.Visible);
    }
}

TEST(QuickMacroTest, ChoosingADropDownEntry)
{
    TMacroSettings m;
    m.QuickMacro = u"js:alert(1)";
    const std::vector<String> files = {Dir() + u"one.js", Dir() + u"two.js"};
    // These entries are built while no default file is set and both switches are off. They are
    // used again below after the settings have changed, so a choice has to work from the settings
    // as they are then.
    const std::vector<TMacroMenuEntry> entries = MacroMenuEntries(m, u"typed", files);
    String text;
    // A choice can change the settings and writes the new box text to the captured string; the
    // returned value tells which of these the caller has to act on.
    const auto choose = [&](const TMacroMenuEntry& entry, int index) {
        return ChooseMacroMenuEntry(m, entry, index, u"typed", files, text);
    };
    using enum TMacroMenuChoice;
    ASSERT_EQ(choose(entries[MacroMenuDefault], MacroMenuDefault), Text);
    EXPECT_EQ(text, u"js:alert(1)") << "the stored text as it is";
    m.MacroFileName = Dir() + u"def.js";
    ASSERT_EQ(choose(MacroMenuEntries(m, u"typed", files)[MacroMenuDefault], MacroMenuDefault), Text);
    EXPECT_EQ(text, Dir() + u"def.js") << "a default file before a default text";
    ASSERT_EQ(choose(entries[MacroMenuClipboard], MacroMenuClipboard), Text);
    EXPECT_EQ(text, SClipboardMacro);
    // Index 9 is the second file, since the files start at 8. The text is the full path from the
    // list and not the shortened caption.
    ASSERT_EQ(choose(entries[9], 9), Text);
    EXPECT_EQ(text, Dir() + u"two.js");

    // The opening choices: MacroInit changes; the fixed value keeps the box's text as the fixed one.
    text.clear();
    // Index 1 becomes the new MacroInit, and the fixed value stays empty because only index 3
    // stores the box's text.
    EXPECT_EQ(choose(entries[1], 1), Refill);
    EXPECT_EQ(m.MacroInit, 1);
    EXPECT_EQ(m.MacroInitFixed, u"");
    EXPECT_EQ(choose(entries[3], 3), Text);
    EXPECT_EQ(m.MacroInit, 3);
    EXPECT_EQ(m.MacroInitFixed, u"typed");
    EXPECT_EQ(text, u"typed");

    // The switches toggle the stored options and leave the text alone; a separator does nothing.
    text.clear();
    EXPECT_EQ(choose(entries[11], 11), Multiline);
    EXPECT_TRUE(m.MacroMultiline);
    // The word-wrap entry was hidden when the list was built, yet choosing it still toggles the
    // option. Both switches answer Multiline.
    EXPECT_EQ(choose(entries[12], 12), Multiline);
    EXPECT_TRUE(m.MacroWordWrap);
    // The entry still says unchecked from the time it was built, but the option is on by now. It
    // goes off, so the toggle follows the settings and not the entry.
    EXPECT_EQ(choose(entries[11], 11), Multiline);
    EXPECT_FALSE(m.MacroMultiline);
    EXPECT_EQ(choose(entries[10], 10), Nothing);
    EXPECT_EQ(m.MacroInit, 3);
    EXPECT_TRUE(text.empty());
}
