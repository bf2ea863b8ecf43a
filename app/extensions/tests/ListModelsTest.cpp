// The list dialogs' models (plug-ins, tools, one tool's properties) and the side bars' size rule:
// the moves at the edges, the buttons' states, and that the copy stays a copy until OK.
#include "app/extensions/PluginBarRules.h"
#include "app/extensions/PluginListModel.h"
#include "app/extensions/ToolDialogModels.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules behind the list dialogs without opening a window. A model is built from plain
// data, given a selection and then moved or edited, after which its order, selection and button
// states are compared with what the dialog should show. ToolsNamed builds a tool list from
// captions and Names turns one back into captions, so an expectation reads as a row of short
// names. Selections are row numbers, so they have to follow the rows that move.
std::vector<String> Names(const TToolItems& items)
{
    std::vector<String> names;
    for (const auto& item : items)
        names.push_back(item->Tool.Caption);
    return names;
}

// The file name is derived from the caption, so each tool has a command as well, which the caption
// text and the OK rules need.
TToolItems ToolsNamed(std::initializer_list<const char16_t*> names)
{
    TToolItems items;
    for (const char16_t* name : names) {
        TTool& tool = items.AddItem().Tool;
        tool.Caption = name;
        tool.FileName = String(name) + u".exe";
    }
    return items;
}

} // namespace

// The limit is three quarters of what the opposite bar leaves of the client: (1000 - 200) * 0.75 =
// 600, so a kept 900 is cut to 600, while 180 passes unchanged. The tiny clients fix the rounding:
// always rounding halves up would give 5 for 4.5, and cutting off the fraction would give 1 for
// 1.5.
TEST(ListModelsTest, SideBarExtentRule)
{
    const struct {
        int Kept, Client, Opposite, Expected;
    } cases[] = {
        {900, 1000, 200, 600}, // the right bar's share counts against the limit
        {180, 1000, 0, 180},   // within the limit: as kept
        {900, 1000, 0, 750},
        {100, 2, 0, 2},        // 1.5 rounds to the even 2
        {100, 6, 0, 4},        // 4.5 rounds to the even 4
        {100, 7, 0, 5},        // 5.25
        {100, 150, 200, 0},    // the opposite bar is wider than the client: nothing, never negative
        // No size kept yet: the default 180 pixels, not a share of the window (the required start
        // size of a side bar), within the limit.
        {0, 1400, 0, 180},
        {0, 1000, 200, 180},   // beside an opposite bar too
        {-50, 1000, 0, 180},   // a negative size read from the settings counts as none kept
        {0, 150, 200, 0},      // no room: nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(SideBarExtent(c.Kept, c.Client, c.Opposite), c.Expected) << c.Kept << " in " << c.Client;
}

TEST(ListModelsTest, PluginListMovesAndButtons)
{
    const std::vector<String> four = {u"C:\\P\\a.dll", u"C:\\P\\b.dll", u"C:\\P\\c.dll", u"C:\\P\\d.dll"};
    TPluginListModel outOfRange(std::vector<String>(four.begin(), four.begin() + 3), 5);
    EXPECT_EQ(outOfRange.Current(), 0) << "an index beyond the list selects the first";

    TPluginListModel empty({}, 0);
    // The callback says yes to any plug-in, so the refusal comes from the empty list and not from
    // the plug-in.
    EXPECT_FALSE(empty.MoveUpEnabled() || empty.MoveDownEnabled() || empty.PropertiesEnabled([](const String&) { return true; }));

    const auto names = [](const TPluginListModel& m) {
        std::vector<String> r;
        for (const String& f : m.Order())
            r.push_back(PluginDisplayName(f));
        return r;
    };
    TPluginListModel up(four, 0);
    up.Select({2, 3});
    // With false the selected rows go up by one: b, which stood above them, ends below both.
    up.MoveUp(false);
    EXPECT_EQ(names(up), (std::vector<String>{u"a", u"c", u"d", u"b"}));
    EXPECT_EQ(up.Selection(), (std::vector<int>{1, 2}));

    TPluginListModel top(four, 0);
    top.Select({2, 3});
    // With true they go as far as they can: c and d move from rows 2 and 3 to rows 0 and 1 and
    // keep their order.
    top.MoveUp(true);
    EXPECT_EQ(names(top), (std::vector<String>{u"c", u"d", u"a", u"b"}));

    // Starts with row 0 selected through the index given here, so the first move is already one at
    // the edge.
    TPluginListModel edges(four, 0);
    edges.MoveUp(false);
    EXPECT_EQ(names(edges), (std::vector<String>{u"a", u"b", u"c", u"d"})) << "the first row does not move up";
    EXPECT_FALSE(edges.MoveUpEnabled());
    edges.Select({3});
    EXPECT_FALSE(edges.MoveDownEnabled());
    edges.MoveDown(true);
    EXPECT_EQ(names(edges), (std::vector<String>{u"a", u"b", u"c", u"d"})) << "the last row does not move down";
    edges.Select({0});
    edges.MoveDown(true);
    EXPECT_EQ(names(edges), (std::vector<String>{u"b", u"c", u"d", u"a"}));
    // Row 3, which is a, goes to row 1, and c and d each slip down by one. The next call names row
    // 9 of a list of four and changes nothing.
    edges.DragMove(3, 1);
    EXPECT_EQ(names(edges), (std::vector<String>{u"b", u"a", u"c", u"d"}));
    edges.DragMove(3, 9);
    EXPECT_EQ(names(edges), (std::vector<String>{u"b", u"a", u"c", u"d"}));

    const auto hasProps = [](const String& f) { return PluginDisplayName(f) != u"b"; };
    const auto label = [](const String& f) { return PluginDisplayName(f) + u" R&D 1.0"; };
    TPluginListModel buttons(four, 1);
    EXPECT_FALSE(buttons.PropertiesEnabled(hasProps)) << "b has no properties";
    buttons.Select({0});
    EXPECT_TRUE(buttons.PropertiesEnabled(hasProps));
    // A single ampersand in a caption marks the next letter as the access key, so it is doubled to
    // be shown.
    EXPECT_EQ(buttons.CaptionText(label), u"a R&&D 1.0") << "one ampersand shows";
    // Both a and c have properties; it is the number of selected rows that switches the button off
    // and empties the caption.
    buttons.Select({0, 2});
    EXPECT_FALSE(buttons.PropertiesEnabled(hasProps));
    EXPECT_EQ(buttons.CaptionText(label), u"");
}

TEST(ListModelsTest, ToolListEditsACopy)
{
    const TToolItems live = ToolsNamed({u"a", u"b", u"c", u"d", u"e"});
    // Row 9 does not exist in a list of five, so the first row is selected.
    TToolListModel model(live, 9);
    EXPECT_EQ(model.Selection(), std::vector<int>{0});

    // Takes out b and d at once. Row 1 is then c, the tool that followed the first deleted one.
    model.Select({1, 3});
    model.Delete();
    EXPECT_EQ(Names(model.Tools()), (std::vector<String>{u"a", u"c", u"e"}));
    EXPECT_EQ(model.Selection(), std::vector<int>{1}) << "the row now at the first deleted position";
    // Row 2 is now e, the last of three. After its deletion there is no row 2 any more, so the
    // selection falls back to row 1.
    model.Select({2});
    model.Delete();
    EXPECT_EQ(model.Selection(), std::vector<int>{1}) << "the last row goes: the new last row is selected";
    EXPECT_EQ(Names(live), (std::vector<String>{u"a", u"b", u"c", u"d", u"e"})) << "the live list is untouched";

    TToolListModel moves(live, 0);
    // A selection with a gap moves as a whole: c can go up by two rows, from 2 to 0, so e also
    // goes up by two, from 4 to 2, and the gap between them stays.
    moves.Select({2, 4});
    moves.MoveUp(true);
    EXPECT_EQ(Names(moves.Tools()), (std::vector<String>{u"c", u"a", u"e", u"b", u"d"}));
    EXPECT_EQ(moves.Selection(), (std::vector<int>{0, 2}));
    TToolListModel down(live, 0);
    // The same downwards: d reaches the last row after one step, so b moves by one step too,
    // although there would be room for more.
    down.Select({1, 3});
    down.MoveDown(true);
    EXPECT_EQ(Names(down.Tools()), (std::vector<String>{u"a", u"c", u"b", u"e", u"d"}));
    EXPECT_EQ(down.Selection(), (std::vector<int>{2, 4}));
    EXPECT_FALSE(down.MoveDownEnabled());

    TToolListModel add(live, 0);
    // BeginAdd hands out the new tool for the caller to fill in, and EndAdd decides its fate:
    // false takes it out again, true keeps it and selects it, here as row 5 behind the five old
    // ones.
    TToolItem& added = add.BeginAdd();
    added.Tool.Caption = u"new";
    add.EndAdd(false);
    EXPECT_EQ(add.Count(), 5) << "Add then Cancel leaves the list as it was";
    add.BeginAdd().Tool.Caption = u"new";
    add.EndAdd(true);
    EXPECT_EQ(add.Selection(), std::vector<int>{5});

    TToolListModel vis(live, 0);
    vis.Select({0, 2, 4});
    // The tools start visible, so one toggle hides the selected rows 0, 2 and 4 and leaves row 1
    // alone. ToggleVisible then flips a single row, whatever is selected.
    vis.ToggleSelectedVisible();
    EXPECT_FALSE(vis.Tools().GetItem(0).Tool.Visible);
    EXPECT_TRUE(vis.Tools().GetItem(1).Tool.Visible);
    EXPECT_FALSE(vis.Tools().GetItem(4).Tool.Visible);
    vis.ToggleVisible(0);
    EXPECT_TRUE(vis.Tools().GetItem(0).Tool.Visible);

    // Row 2 is selected at first but does not exist in the two tools that replace the list, so the
    // selection has to return to the first row.
    TToolListModel reset(live, 2);
    reset.Reset(ToolsNamed({u"x", u"y"}));
    EXPECT_EQ(Names(reset.Tools()), (std::vector<String>{u"x", u"y"}));
    EXPECT_EQ(reset.Selection(), std::vector<int>{0});
    EXPECT_EQ(Names(live).size(), 5u) << "a reset is only in the copy until OK";

    TToolListModel label(ToolsNamed({u"R&D"}), 0);
    label.Tools().GetItem(0).Tool.Parameters = u"-a & -b";
    // The text comes from the command and its parameters, not from the caption, and the ampersands
    // are doubled in both parts.
    EXPECT_EQ(label.CaptionText(), u"R&&D.exe -a && -b");
    // The second argument is the row where the search starts, and case does not count: "C" finds c
    // in row 2, while a search for a from row 1 misses row 0.
    EXPECT_EQ(TToolListModel(live, 0).FindRow(u"C", 0), 2);
    EXPECT_EQ(TToolListModel(live, 0).FindRow(u"a", 1), -1) << "no wrap-around";
}

TEST(ListModelsTest, ToolPropertiesOkRulesAndWriteBack)
{
    const TToolItems tools = ToolsNamed({u"grep", u"sort"});
    // A copy of the first tool, so the model can be compared later with a tool that it has not
    // written to.
    TTool tool = tools.GetItem(0).Tool;
    tool.DosEncoding = feUTF8BOM; // not offered
    tool.IconIndex = 3;
    TToolPropertiesModel m(tool, tools);
    EXPECT_EQ(m.EncodingRow, -1);
    EXPECT_TRUE(m.OKCloses()) << "the tool's own title";
    // Two separate rules: a title already used by another tool leaves the OK button enabled but
    // keeps the dialog from closing, while an empty file name disables the button.
    m.Caption = u"sort";
    EXPECT_TRUE(m.OKEnabled());
    EXPECT_FALSE(m.OKCloses()) << "another tool's title";
    m.Caption = u"Sort";
    EXPECT_TRUE(m.OKCloses()) << "titles compare with case";
    m.FileName.clear();
    EXPECT_FALSE(m.OKEnabled());

    m.UseDos = false;
    m.DosInRow = diStr;
    EXPECT_FALSE(m.CustomInputEnabled()) << "the custom input needs the output bar";
    m.UseDos = true;
    EXPECT_TRUE(m.CustomInputEnabled());

    // The argument is the number of icons in the file, with -1 where there is no such file. The
    // index 3 set above is dropped at that point, which is why row 0 follows and not row 3.
    m.IconFileChanged(-1); // typing: not yet a file
    EXPECT_EQ(m.IconRow, -1);
    m.IconFileChanged(10); // now a file with ten icons
    EXPECT_EQ(m.IconRow, 0) << "icon 0 once the path becomes valid, whatever the index was";

    m.DosStrText = u"one\r\ntwo";
    // WriteTo gets a full copy, so a field that it leaves alone, such as the encoding without a
    // row, still has the tool's old value.
    TTool written = tool;
    m.WriteTo(written);
    EXPECT_EQ(written.DosEncoding, feUTF8BOM) << "no row: the encoding is kept";
    EXPECT_EQ(written.DosStr.Count(), 2);
    EXPECT_EQ(written.IconIndex, 0);
    // With a row chosen the encoding is written: row 3 stands for UTF-8 without a byte order mark.
    m.EncodingRow = 3;
    m.WriteTo(written);
    EXPECT_EQ(written.DosEncoding, feUTF8);
    EXPECT_EQ(tool.Caption, u"grep") << "the tool changes only through WriteTo";

    // The dropped path has its backslash doubled, and the title loses the folder and only the last
    // extension, so "my.tool.exe" keeps its inner dot.
    EXPECT_EQ(ToolDropText(u"C:\\a"), u"C:\\\\a");
    EXPECT_EQ(ToolDropTitle(u"C:\\bin\\my.tool.exe"), u"my.tool");
    EXPECT_EQ(ToolVariableCaption(0), u"$(Path)\tファイルパス");
    // The caption holds the variable, a tab and its description; the inserted text is the part
    // before the tab.
    EXPECT_EQ(ToolVariableInsertText(ToolVariableCaption(10)), u"$(CurLine)");
    EXPECT_EQ(ToolEncodingRow(feNone), 0);
    EXPECT_EQ(ToolEncodingRow(feWesternEuropean), 20);
}
