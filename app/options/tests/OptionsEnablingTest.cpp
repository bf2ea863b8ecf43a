// The enabling rules of the options pages over tables of control states, and the format tree's
// nodes, their link to the option records and the toggle of their state images.
#include "app/options/FormatTree.h"
#include "app/options/OptionsEnabling.h"
#include "app/options/OptionsRules.h"

#include <gtest/gtest.h>

// Checks the rules behind an options dialog on plain values: control states go in, and the
// returned flags say which controls may be used. The format tree tests go further: they build a
// flat node vector from the option records, edit it, store it into fresh records and compare.
// Nodes are addressed by fixed position, so inserting one shifts the numbers expected here. A
// node's State picks its image: 0 for none, 1 and 2 for a check box off and on, 3 and 4 for a
// radio button off and on.
TEST(OptionsEnabling, GeneralPage)
{
    TGeneralPageState s;
    s.WrapModeIndex = 1;
    s.ShowLineNumbers = true;
    TGeneralPageEnabling e = GeneralPageEnabling(s);
    EXPECT_TRUE(e.LineMargin);
    EXPECT_TRUE(e.LineNumbersType);
    EXPECT_TRUE(e.LineColumnView);
    EXPECT_FALSE(e.DarkMode);
    EXPECT_FALSE(e.RulerEnabled);
    EXPECT_FALSE(e.Links);
    EXPECT_FALSE(e.ColorPickerClick);
    // Index 1 alone opens the margin; trying a neighbour on either side shows that the rule is
    // equality, not "at least 1".
    for (int wrap : {0, 2}) {
        s.WrapModeIndex = wrap;
        EXPECT_FALSE(GeneralPageEnabling(s).LineMargin) << wrap;
    }
    // The braces fill the fields in declaration order, so reordering TGeneralPageState would
    // change what is set here.
    s = {0, true, false, true, true, true};
    e = GeneralPageEnabling(s);
    EXPECT_TRUE(e.DarkMode && e.RulerEnabled && e.Links && e.ColorPickerClick);
    EXPECT_FALSE(e.LineNumbersType || e.LineColumnView);
}

TEST(OptionsEnabling, TabWindowAndScrollPages)
{
    // Adjust, Styles and Highlight go in; the other three are expected. The width is open for
    // adjust 1 and 2, the highlight box follows Styles, and the colour needs both: row 1 lacks
    // Highlight, row 2 lacks Styles, so both give false.
    const struct {
        int Adjust;
        bool Styles, Highlight, Width, HighlightBox, Color;
    } tabs[] = {{0, true, true, false, true, true},
                {1, true, false, true, true, false},
                {2, false, true, true, false, false}};
    for (const auto& t : tabs) {
        const TTabPageEnabling e = TabPageEnabling(t.Adjust, t.Styles, t.Highlight);
        EXPECT_EQ(e.TabWidth, t.Width) << t.Adjust;
        EXPECT_EQ(e.HighlightActiveTab, t.HighlightBox) << t.Adjust;
        EXPECT_EQ(e.ActiveTabColor, t.Color) << t.Adjust;
    }
    EXPECT_FALSE(WindowPageEnabling(true, true, PackDarkMode(1, 0)).SheetOfGlass) << "dark without a backdrop";
    // The cast in the message matters: a uint8_t would be streamed as a character, not as a
    // number.
    for (const uint8_t mica : {uint8_t{1}, uint8_t{2}, uint8_t{3}})
        EXPECT_TRUE(WindowPageEnabling(false, false, PackDarkMode(0, mica)).SheetOfGlass) << int(mica);
    EXPECT_FALSE(WindowPageEnabling(false, false, -1).SheetOfGlass) << "no entry selected";
    EXPECT_TRUE(WindowPageEnabling(true, false, 0).RestoreWindowButton);
    EXPECT_FALSE(WindowPageEnabling(true, false, 0).AccentColors);
    EXPECT_TRUE(ScrollPageEnabling(true, false).Markers);
    EXPECT_FALSE(ScrollPageEnabling(true, false).Typewriter);
}

TEST(OptionsEnabling, AutoSaveBackupAndWorkspaceGroups)
{
    // The first row keeps ToFolder ticked while auto save is off: the folder controls must stay
    // closed, because they need both flags, and the ToFolder box itself follows Enabled alone.
    const struct {
        bool Enabled, ToFolder, Interval, Folder;
    } autoSave[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
    for (const auto& a : autoSave) {
        const TAutoSaveGroupEnabling e = AutoSaveGroupEnabling(a.Enabled, a.ToFolder);
        EXPECT_EQ(e.Interval, a.Interval);
        EXPECT_EQ(e.ToFolder, a.Enabled);
        EXPECT_EQ(e.RenameAndFolder, a.Folder) << a.Enabled << a.ToFolder;
        EXPECT_EQ(e.FolderButton, a.Folder);
    }
    // The two arguments act apart: the second alone opens Rename, and the first alone opens
    // Folder.
    EXPECT_TRUE(BackupGroupEnabling(false, true).Rename);
    EXPECT_FALSE(BackupGroupEnabling(false, true).Folder);
    EXPECT_TRUE(BackupGroupEnabling(true, false).Folder);
    EXPECT_FALSE(BackupGroupEnabling(false, false).Rename);
    // A ticked second argument does not help while the first is off; NoPromptExit needs both.
    EXPECT_FALSE(WorkspaceGroupEnabling(false, true).NoPromptExit);
    EXPECT_FALSE(WorkspaceGroupEnabling(false, true).KeepUndo);
    EXPECT_TRUE(WorkspaceGroupEnabling(true, true).NoPromptExit);
    EXPECT_FALSE(WorkspaceGroupEnabling(true, false).NoPromptExit);
}

TEST(OptionsEnabling, DirectWritePage)
{
    // Starts with everything open. The steps below change this one state and build on each other,
    // so their order matters.
    TDirectWriteState s{true, true, true, true, false, 0, 2, true};
    TDirectWriteEnabling e = DirectWriteEnabling(s);
    EXPECT_TRUE(e.DWriteEnabled && e.AutoDetect && e.AntiAlias && e.RenderingValues && e.ColorFont &&
                e.LigaturesAndHalfWidth && e.FallbackList && e.FallbackDelete && e.FontFeatures);
    s.AntiAliasIndex = 3; // "none": no rendering values
    e = DirectWriteEnabling(s);
    EXPECT_TRUE(e.AntiAlias);
    EXPECT_FALSE(e.RenderingValues);
    // Back to an index that allows rendering values, so that AutoDetect alone explains why they
    // close.
    s.AntiAliasIndex = 1;
    s.AutoDetect = true;
    e = DirectWriteEnabling(s);
    EXPECT_FALSE(e.AntiAlias || e.RenderingValues);
    EXPECT_TRUE(e.ColorFont);
    s.FallbackRowSelected = false;
    EXPECT_FALSE(DirectWriteEnabling(s).FallbackDelete);
    EXPECT_TRUE(DirectWriteEnabling(s).FallbackList);
    s.FallbackSupported = false;
    s.ColorFontSupported = false;
    e = DirectWriteEnabling(s);
    EXPECT_FALSE(e.FallbackList || e.ColorFont);
    EXPECT_TRUE(e.LigaturesAndHalfWidth);
    // DWriteEnabled must survive unticking, or the user could not switch DirectWrite on again.
    s.DWriteChecked = false;
    e = DirectWriteEnabling(s);
    EXPECT_TRUE(e.DWriteEnabled);
    EXPECT_FALSE(e.AutoDetect || e.AntiAlias || e.LigaturesAndHalfWidth || e.FontFeatures);
    // Resets the fields left over from the steps above, so only the ticked box speaks for
    // DirectWrite.
    s = {};
    s.DWriteChecked = true; // stored as on, but no DirectWrite here
    e = DirectWriteEnabling(s);
    EXPECT_FALSE(e.DWriteEnabled || e.LigaturesAndHalfWidth);
}

TEST(OptionsEnabling, SpellingMasterBox)
{
    // The braces set all eight places to false; without them the array would hold indeterminate
    // values.
    std::array<bool, 8> places{};
    EXPECT_EQ(SpellMasterState(places), TMasterState::Unchecked);
    places.fill(true);
    EXPECT_EQ(SpellMasterState(places), TMasterState::Checked);
    places[3] = false;
    EXPECT_EQ(SpellMasterState(places), TMasterState::Grayed);
}

TEST(FormatTree, NodesAndDefaultsOfTheEditableValues)
{
    const THTMLOptions html;
    const TSQLOptions sql;
    const auto nodes = FormatTreeNodes(html, sql, true);
    // An assertion that ends the test, since the indexing below would run past a shorter vector.
    // The SQL group is the last 12 nodes, 76 to 87, so the HTML positions are the same with and
    // without it.
    ASSERT_EQ(nodes.size(), 88u);
    EXPECT_EQ(FormatTreeNodes(html, sql, false).size(), 76u) << "no SQL group without the formatter";
    EXPECT_EQ(nodes[76].Text, u"SQL整形");
    EXPECT_EQ(nodes[48].Text, u"DOCTYPE");
    EXPECT_EQ(nodes[32].Text, u"引用符 \" を &quot; で置き換える");
    EXPECT_EQ(nodes[28].Parent, 27);
    // Parent is an index into the same vector; these three lines climb from 85 through 84 and 83
    // to the SQL root at 76.
    EXPECT_EQ(nodes[85].Parent, 84);
    EXPECT_EQ(nodes[84].Parent, 83);
    EXPECT_EQ(nodes[83].Parent, 76);
    const struct {
        int Node;
        const char16_t* Default;
        int MaxLength;
        bool Digits;
    } editable[] = {{15, u"2", 2, true},    {24, u"80", 4, true},   {28, u"4", 2, true},    {69, u"未定義", 0, false},
                    {71, u"未定義", 0, false}, {73, u"未定義", 0, false}, {75, u"未定義", 0, false}, {85, u"16", 4, true},
                    {87, u"80", 4, true}};
    // The table only proves that its own nodes are editable; the total catches an extra one it
    // does not list.
    int editableCount = 0;
    for (const TFormatNode& n : nodes)
        editableCount += n.Editable;
    EXPECT_EQ(editableCount, 9);
    for (const auto& e : editable) {
        const TFormatNode& n = nodes[static_cast<size_t>(e.Node)];
        EXPECT_TRUE(n.Editable) << e.Node;
        EXPECT_EQ(n.DefaultText, e.Default) << e.Node;
        EXPECT_EQ(n.MaxLength, e.MaxLength) << e.Node;
        EXPECT_EQ(n.NumbersOnly, e.Digits) << e.Node;
        // Blank input falls back to the default, while other text is kept as typed, including the
        // leading space of " 7".
        EXPECT_EQ(EditedFormatText(n, u"  "), e.Default) << e.Node;
        EXPECT_EQ(EditedFormatText(n, u" 7"), u" 7") << e.Node;
    }
    EXPECT_EQ(nodes[10].State, 0) << "a radio group has no image";
    EXPECT_EQ(nodes[0].State, 0);
}

TEST(FormatTree, FillAndStoreConvertTheOptions)
{
    THTMLOptions html;
    TSQLOptions sql;
    html.ShowWarnings = false;
    html.NCR = true;
    // Only the sign of this value survives the tree: 5 selects node 11 and comes back as 1, and -3
    // further down selects node 12 and comes back as -1.
    html.IndentBlockLevelTags = 5;
    html.MarkupDocType = 7;
    html.OutputType = 1;
    html.NewInlineTags = u"foo bar";
    html.WrapMargin = 123;
    sql.Capitalization = 3;
    sql.LineBreakByte = 99;
    auto nodes = FormatTreeNodes(html, sql, true);
    EXPECT_EQ(nodes[8].State, 1);
    EXPECT_EQ(nodes[47].State, 2);
    EXPECT_EQ(nodes[11].State, 4) << "above 0: automatic";
    EXPECT_EQ(nodes[12].State, 3);
    for (int i = 49; i <= 53; ++i)
        EXPECT_EQ(nodes[static_cast<size_t>(i)].State, 3) << "no DOCTYPE child for 7";
    EXPECT_EQ(nodes[65].State, 4);
    EXPECT_EQ(nodes[81].State, 4);
    EXPECT_EQ(nodes[73].Text, u"foo bar");
    EXPECT_EQ(nodes[69].Text, u"未定義");
    EXPECT_EQ(nodes[24].Text, u"123");

    // Fresh records, so a value that matches below has either come through the nodes or is the
    // default.
    THTMLOptions back;
    TSQLOptions sqlBack;
    nodes[28].Text = u"x"; // no number: the field keeps its value
    nodes[69].Text = u"blink";
    StoreFormatTree(nodes, back, sqlBack, true);
    EXPECT_FALSE(back.ShowWarnings);
    EXPECT_EQ(back.IndentBlockLevelTags, 1);
    EXPECT_EQ(back.MarkupDocType, 4) << "none on: the last value";
    EXPECT_EQ(back.OutputType, 1);
    EXPECT_EQ(back.WrapMargin, 123);
    EXPECT_EQ(back.LayoutTabSize, THTMLOptions().LayoutTabSize);
    EXPECT_EQ(back.NewBlockLevelTags, u"blink");
    EXPECT_EQ(back.NewEmptyTags, u"") << "the undefined text stores nothing";
    EXPECT_EQ(back.NewInlineTags, u"foo bar");
    EXPECT_EQ(sqlBack.Capitalization, 3);
    EXPECT_EQ(sqlBack.LineBreakByte, 99);

    // The tree is rebuilt without the SQL group, so storing must not reach for nodes from 76 on.
    // The record still holds 1 from the first pass, which shows that -1 is really written.
    html.IndentBlockLevelTags = -3;
    nodes = FormatTreeNodes(html, sql, false);
    EXPECT_EQ(nodes[12].State, 4);
    StoreFormatTree(nodes, back, sqlBack, false);
    EXPECT_EQ(back.IndentBlockLevelTags, -1);
}

TEST(FormatTree, ToggleOfStateImages)
{
    // The states are those of one group of siblings. In the mixed case, clicking index 3 turns the
    // 4 at index 1 into 3 and the clicked 3 into 4.
    const struct {
        std::vector<int> Before;
        int Index;
        std::vector<int> After;
    } cases[] = {
        {{1, 2}, 0, {2, 2}},
        {{1, 2}, 1, {1, 1}},
        {{4, 3, 3}, 0, {4, 3, 3}},       // the selected radio button stays selected
        {{4, 3, 3}, 2, {3, 3, 4}},       // another one takes the selection
        {{3, 3, 3}, 1, {3, 4, 3}},
        {{1, 4, 0, 3}, 3, {1, 3, 0, 4}}, // check boxes and plain nodes among them stay
        {{0, 1}, 0, {0, 1}},             // a node without an image
    };
    for (const auto& c : cases) {
        // Toggling works in place, so it gets a copy and the table row stays constant.
        std::vector<int> states = c.Before;
        ToggleFormatState(states, c.Index);
        EXPECT_EQ(states, c.After) << c.Index;
    }
}
