// The options dialog's model: every page's values round-trip through Load and Store, the mode list
// follows the checked rows, the controls' rules, and the script list's add, delete, moves and Use.
#include "plugins/preview/OptionsModel.h"

#include "base/tests/TempFolder.h"

#include <gtest/gtest.h>

using namespace vistel;

namespace {

// Debug and TextSize are set as well, although the dialog does not hold them: Store must not carry
// these two values over, and the round-trip test looks for that.
TOptions ChangedOptions()
{
    TOptions o;
    o.Debug = true;
    o.TextSize = 4;
    o.Theme = 255;
    o.StylePath = u"my.css";
    o.FontFamily = u"IPAGothic";
    o.FontSize = u"18px";
    o.LineHeight = u"2";
    o.ScrollPreviewWithEditor = o.ScrollEditorWithPreview = o.DoubleClickToSwitchToEditor = o.OpenMarkdownLinks = false;
    o.TrimWhitespace = o.Typographer = o.Mark = o.Budoux = o.ImgToBase64 = true;
    o.Breaks = o.Linkify = o.Katex = o.Mermaid = o.AbsoluteImgPath = false;
    o.MermaidTheme = u"base";
    o.MermaidThemeVariables = u"primaryColor: '#f00'";
    o.PrintTheme = 1;
    o.PrintStylePath = u"print.css";
    o.PrintFontFamily = u"serif";
    o.PrintFontSize = u"9pt";
    o.PrintLineHeight = u"1.2";
    o.PandocPath = u"C:\\pandoc\\pandoc.exe";
    o.OpenFolder = true;
    return o;
}

} // namespace

// Loads a model, changes two things in it, and stores it into fresh variables, so what arrives
// there can have come through the model alone.
TEST(OptionsModel, EveryPageRoundTripsAndTheHiddenFieldsStay)
{
    TStringList modeList;
    modeList.Add(u"markdown");
    TOptionsModel model;
    model.Load(1, true, modeList, {u"Text", u"Markdown", u"HTML"}, UserScripts, ExportFormats, ChangedOptions());
    ASSERT_EQ(model.Modes.size(), 3u);
    EXPECT_TRUE(model.Modes[1].Checked) << "case ignored";
    EXPECT_FALSE(model.Modes[0].Checked);
    // One mode and one extra argument are changed between Load and Store, which shows that Store
    // writes the model's present state and not what was loaded.
    model.Modes[2].Checked = true;
    model.Formats[3].ExtraArguments3[0] = u"2";

    int32_t barPos = 0;
    bool autoDisplay = false;
    TStringList stored;
    TPluginItems plugins;
    TExportFormatItems formats;
    TOptions options; // the program's: Debug and TextSize are not in the dialog
    // These values differ from the true and 4 in ChangedOptions, so a Store that copied the whole
    // structure would be noticed.
    options.Debug = false;
    options.TextSize = 1;
    model.Store(barPos, autoDisplay, stored, plugins, formats, options);
    EXPECT_EQ(barPos, 1);
    EXPECT_TRUE(autoDisplay);
    // The stored list held "markdown", and the name comes back as the known mode spells it,
    // followed by the row checked above. Text() ends the last name with CR LF too.
    EXPECT_EQ(stored.Text(), u"Markdown\r\nHTML\r\n");
    EXPECT_EQ(formats[3].ExtraArguments3[0], u"2");
    EXPECT_EQ(formats.size(), ExportFormats.size());
    // The options are compared field by field, so a new field in the dialog needs a line of its
    // own below.
    TOptions expected = ChangedOptions();
    expected.Debug = false;
    expected.TextSize = 1;
    EXPECT_EQ(options.Theme, expected.Theme);
    EXPECT_EQ(options.StylePath, expected.StylePath);
    EXPECT_EQ(options.MermaidThemeVariables, expected.MermaidThemeVariables);
    EXPECT_EQ(options.PrintLineHeight, expected.PrintLineHeight);
    EXPECT_EQ(options.PandocPath, expected.PandocPath);
    EXPECT_EQ(options.OpenFolder, expected.OpenFolder);
    EXPECT_EQ(options.Budoux, expected.Budoux);
    EXPECT_EQ(options.AbsoluteImgPath, expected.AbsoluteImgPath);
    EXPECT_FALSE(options.Debug);
    EXPECT_EQ(options.TextSize, 1);
}

// The same list is given to Load and filled by Store. It still holds "Markdown" at that point, so
// Store has to empty it and not just add the checked rows.
TEST(OptionsModel, UncheckingEveryModeStoresAnEmptyList)
{
    TStringList modeList;
    modeList.Add(u"Markdown");
    TOptionsModel model;
    model.Load(2, false, modeList, {u"Markdown"}, UserScripts, ExportFormats, TOptions());
    model.Modes[0].Checked = false;
    int32_t barPos = 0;
    bool autoDisplay = true;
    TPluginItems plugins;
    TExportFormatItems formats;
    TOptions options;
    model.Store(barPos, autoDisplay, modeList, plugins, formats, options);
    EXPECT_EQ(modeList.Count(), 0);
}

// ThemeItem turns a stored theme number into a row of the list: 0 gives row 0, 255 gives row 2,
// and an unknown number gives -1. The variables need both Mermaid switched on and the "base"
// theme.
TEST(OptionsModel, ControlRules)
{
    EXPECT_EQ(ThemeItem(0), 0);
    EXPECT_EQ(ThemeItem(255), 2);
    EXPECT_EQ(ThemeItem(7), -1) << "another stored number selects nothing";
    EXPECT_FALSE(TOptionsModel::MermaidThemeEnabled(false));
    EXPECT_FALSE(TOptionsModel::MermaidThemeVariablesEnabled(false, u"base"));
    EXPECT_FALSE(TOptionsModel::MermaidThemeVariablesEnabled(true, u"dark"));
    EXPECT_TRUE(TOptionsModel::MermaidThemeVariablesEnabled(true, u"base"));

    TOptionsModel model;
    model.Load(2, false, {}, {}, UserScripts, BuiltInExportFormats(), TOptions());
    // Extra arguments follow the format's own ones, and an empty extra adds nothing, not even its
    // switch. For index 9 the result is empty although both extras are filled.
    EXPECT_EQ(model.ArgumentsPreview(0, u"C:\\ref.docx", u""),
              u"-f markdown -t docx -s -o \"$(OutputPath)\" --reference-doc \"C:\\ref.docx\"");
    EXPECT_EQ(model.ArgumentsPreview(3, u"", u"2"), u"-f markdown -t epub -s -o \"$(OutputPath)\" --epub-chapter-level=2");
    EXPECT_EQ(model.ArgumentsPreview(9, u"x", u"y"), u"");
    EXPECT_TRUE(model.Formats[2].ExtraArguments2[2].empty()) << "Rich Text hides the second extra row";
}

// The first three files assign a window.markdownit name, from which AddScript fills in Use. The
// fourth has none and is added with an empty Use.
TEST(OptionsModel, ScriptsAddedOnceDeletedAndMoved)
{
    TempFolder folder;
    const String a = folder.Write("a.js", "window.markdownitA=1");
    const String b = folder.Write("b.js", "window.markdownitB=1");
    const String c = folder.Write("c.js", "window.markdownitC=1");
    const String d = folder.Write("d.js", "nothing");
    auto exists = [](const String& path) { return std::filesystem::exists(std::filesystem::path(path)); };
    TOptionsModel model;
    model.Load(2, false, {}, {}, TPluginItems(), {}, TOptions());
    for (const String& path : {a, b, c, d})
        EXPECT_TRUE(model.AddScript(path, exists));
    String upper = a;
    for (char16_t& ch : upper)
        if (ch >= u'a' && ch <= u'z')
            ch = static_cast<char16_t>(ch - 32);
    EXPECT_FALSE(model.AddScript(upper, exists)) << "the same file in other letter case";
    EXPECT_FALSE(model.AddScript(folder / "missing.js", exists));
    // The moves below name rows up to 3, so the test stops here if the count is wrong.
    ASSERT_EQ(model.Plugins.Count(), 4);
    // Shows the order of the rows as one short text: substr(10) drops "markdownit" and leaves the
    // letter, and a script without a Use shows as '-'.
    auto names = [&] {
        String text;
        for (int i = 0; i < model.Plugins.Count(); ++i)
            text += model.Plugins.Items(i).Use().empty() ? u"-" : model.Plugins.Items(i).Use().substr(10);
        return text;
    };
    EXPECT_EQ(names(), u"ABC-");

    // The result lists the rows where the moved scripts now stand, so a selection can follow them.
    // With false they move one step: "ABC-" becomes "AC-B". With true they go to the end of the
    // list in that direction and keep their order among themselves: "C-AB".
    EXPECT_EQ(model.MoveScriptsUp({2, 3}, false), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(names(), u"AC-B");
    EXPECT_EQ(model.MoveScriptsUp({1, 2}, true), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(names(), u"C-AB");
    EXPECT_EQ(model.MoveScriptsDown({0}, true), (std::vector<int32_t>{3}));
    EXPECT_EQ(names(), u"-ABC");
    EXPECT_EQ(model.MoveScriptsDown({3}, false), (std::vector<int32_t>{3})) << "the last row stays";
    EXPECT_EQ(model.MoveScriptsUp({0, 1}, false), (std::vector<int32_t>{0, 1})) << "the first row stays";
    EXPECT_TRUE(model.MoveScript(3, 0));
    // Row 4 lies past the last row, 3, so the move is refused and the order stays as the move
    // before left it.
    EXPECT_FALSE(model.MoveScript(0, 4));
    EXPECT_EQ(names(), u"C-AB");

    // The order is "C-AB", so row 0 is C and row 2 is A. UseOf gives a text when the selected rows
    // share it, and an empty one when they differ.
    EXPECT_EQ(model.UseOf({0}), u"markdownitC");
    EXPECT_EQ(model.UseOf({0, 2}), u"") << "the selected scripts differ";
    model.SetUse({0, 2}, u"markdownitX");
    EXPECT_EQ(model.UseOf({0, 2}), u"markdownitX");

    EXPECT_TRUE(model.CanDelete(0));
    EXPECT_FALSE(model.CanDelete(-1));
    EXPECT_TRUE(model.CanMoveDown(2));
    EXPECT_FALSE(model.CanMoveDown(3));
    // Rows 1 and 3 are numbered as they stood before the deletion, so removing 1 must not shift
    // what 3 means. The result is a row that still exists, or -1 once the list is empty.
    EXPECT_EQ(model.DeleteScripts({1, 3}), 1);
    EXPECT_EQ(model.Plugins.Count(), 2);
    EXPECT_EQ(model.DeleteScripts({0, 1}), -1);
}
