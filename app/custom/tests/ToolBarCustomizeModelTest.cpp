// The tool-bar customise dialog's model: the category order of the available list, add, remove,
// separators, moves, reset, type-ahead and the layout it hands back.
#include "app/custom/ToolBarCustomizeModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A small action list: names, categories, hints and pictures as a window's list holds them.
std::vector<TToolBarActionInfo> Actions()
{
    return {
        {u"FileNewAction", u"File", u"新規作成|新しい文書", 0},
        {u"FileOpenAction", u"File", u"開く|ファイルを開く", 1},
        {u"EditCutAction", u"Edit", u"切り取り|", 12},
        {u"EditCopyAction", u"Edit", u"コピー", 13},
        {u"SearchGoogleAction", u"Search", u"Google で検索|", 26},
        {u"EditMoveTopAction", u"EditMove", u"先頭へ|", 22}, // rank -1: before File
        {u"ViewFontAction", u"View", u"フォント|", 36},
        {u"HelpAboutAction", u"Help", u"バージョン情報|", -1}, // no picture: never offered
        {u"Tools0123456789abcdef0123456789abcdef", u"_Tools", u"ツール|", 57},
        {u"FileSaveAction", u"File", u"上書き保存|", 2},
    };
}

std::vector<String> Names(const TToolBarCustomizeModel& m, const std::vector<int32_t>& list)
{
    std::vector<String> names;
    for (int32_t entry : list)
        names.push_back(entry < 0 ? String(u"-") : m.Actions()[static_cast<size_t>(entry)].Name);
    return names;
}

TToolBarCustomizeModel Loaded(std::vector<int32_t> current)
{
    TToolBarCustomizeModel m(Actions());
    m.LoadCurrent(current);
    m.LoadAvailable();
    return m;
}

} // namespace

TEST(ToolBarCustomizeModel, CategoryRanksAndTheAvailableOrder)
{
    const struct {
        const char16_t* Category;
        int32_t Rank;
    } ranks[] = {{u"File", 0},  {u"Edit", 1},      {u"Search", 2}, {u"View", 3},  {u"Macros", 4},
                 {u"_Macros", 5}, {u"Tools", 6},   {u"_Plugins", 7}, {u"_Tools", 8}, {u"Window", 9},
                 {u"Help", 10}, {u"_Modes", 11},   {u"EditMove", -1}, {u"file", -1}, {u"", -1}};
    for (const auto& r : ranks)
        EXPECT_EQ(GetToolBarCategoryRank(r.Category), r.Rank) << StringToUtf8(r.Category);
    // New and Save are on the bar; the rest is offered by rank, then picture; Help without a picture
    // is not offered.
    const TToolBarCustomizeModel m = Loaded({0, -1, 9});
    EXPECT_EQ(Names(m, m.Available()),
              (std::vector<String>{u"EditMoveTopAction", u"FileOpenAction", u"EditCutAction", u"EditCopyAction",
                                   u"SearchGoogleAction", u"ViewFontAction", u"Tools0123456789abcdef0123456789abcdef"}));
}

TEST(ToolBarCustomizeModel, AddRemoveAndSeparators)
{
    TToolBarCustomizeModel m = Loaded({0, -1, 9});
    // Nothing selected on the bar: the action goes to the end and is selected there.
    m.AvailableIndex = 1; // FileOpenAction
    m.CurrentIndex = -1;
    m.Add();
    EXPECT_EQ(Names(m, m.Current()), (std::vector<String>{u"FileNewAction", u"-", u"FileSaveAction", u"FileOpenAction"}));
    EXPECT_EQ(m.CurrentIndex, 3);
    EXPECT_EQ(m.AvailableIndex, 1) << "the same row number stays selected";
    // With a bar row selected: right after it.
    m.CurrentIndex = 0;
    m.AvailableIndex = 0; // EditMoveTopAction
    m.Add();
    EXPECT_EQ(Names(m, m.Current())[1], u"EditMoveTopAction");
    EXPECT_EQ(m.CurrentIndex, 1);
    // Adding the last row selects the new last row.
    m.AvailableIndex = static_cast<int32_t>(m.Available().size()) - 1;
    m.Add();
    EXPECT_EQ(m.AvailableIndex, static_cast<int32_t>(m.Available().size()) - 1);
    // A separator after the selection; removing it adds nothing to the available list.
    const size_t available = m.Available().size();
    m.CurrentIndex = 0;
    m.AddSeparator();
    EXPECT_EQ(Names(m, m.Current())[1], u"-");
    EXPECT_EQ(m.CurrentIndex, 1);
    m.Remove();
    EXPECT_EQ(m.Available().size(), available);
    // Removing an action puts it back in its sorted place and selects it there.
    m.CurrentIndex = 0; // FileNewAction
    m.Remove();
    EXPECT_EQ(Names(m, m.Available())[static_cast<size_t>(m.AvailableIndex)], u"FileNewAction");
    EXPECT_TRUE(std::is_sorted(m.Available().begin(), m.Available().end(), [&](int32_t a, int32_t b) {
        const auto key = [&](int32_t e) {
            return (GetToolBarCategoryRank(m.Actions()[static_cast<size_t>(e)].Category) + 1) * 1000 +
                   m.Actions()[static_cast<size_t>(e)].ImageIndex;
        };
        return key(a) < key(b);
    }));
    // Removing the last bar row selects the new last row; an empty bar selects nothing.
    m.CurrentIndex = static_cast<int32_t>(m.Current().size()) - 1;
    m.Remove();
    EXPECT_EQ(m.CurrentIndex, static_cast<int32_t>(m.Current().size()) - 1);
    while (!m.Current().empty()) {
        m.CurrentIndex = 0;
        m.Remove();
    }
    EXPECT_EQ(m.CurrentIndex, -1);
    EXPECT_FALSE(m.CanRemove());
    m.Remove(); // nothing selected: nothing happens
    m.AvailableIndex = -1;
    m.Add();
    EXPECT_TRUE(m.Current().empty());
}

TEST(ToolBarCustomizeModel, MovesAndTheirLimits)
{
    TToolBarCustomizeModel m = Loaded({0, 1, -1, 9});
    m.CurrentIndex = 0;
    EXPECT_FALSE(m.CanMoveUp());
    m.MoveUp();
    EXPECT_EQ(m.CurrentIndex, 0);
    m.MoveDown();
    m.MoveDown();
    m.MoveDown();
    EXPECT_EQ(m.CurrentIndex, 3);
    EXPECT_FALSE(m.CanMoveDown());
    m.MoveDown();
    EXPECT_EQ(Names(m, m.Current()), (std::vector<String>{u"FileOpenAction", u"-", u"FileSaveAction", u"FileNewAction"}));
    m.MoveUp();
    EXPECT_EQ(m.CurrentIndex, 2);
    EXPECT_EQ(Names(m, m.Current())[2], u"FileNewAction");
}

TEST(ToolBarCustomizeModel, ResetTakesTheDefaultSlotsTheWindowHas)
{
    TToolBarCustomizeModel m = Loaded({5});
    m.Reset();
    // The default's slots whose actions this list has, with the default's separators.
    const std::vector<String> names = Names(m, m.Current());
    EXPECT_EQ(names.front(), u"FileNewAction");
    EXPECT_NE(std::find(names.begin(), names.end(), u"SearchGoogleAction"), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), u"FilePrintAction"), 0) << "not in this window's list";
    const std::vector<String> offered = Names(m, m.Available());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), u"SearchGoogleAction"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), u"EditMoveTopAction"), offered.end());
    EXPECT_EQ(m.CurrentIndex, 0);
    EXPECT_EQ(m.AvailableIndex, 0);
    // The layout handed back to the bar: names and separators in order.
    EXPECT_EQ(m.Layout(), names);
}

TEST(ToolBarCustomizeModel, RowTextsAndTypeAhead)
{
    const TToolBarCustomizeModel m = Loaded({-1, 4});
    EXPECT_EQ(m.RowText(-1), u"区切り");
    EXPECT_EQ(m.RowText(4), u"Google で検索");
    EXPECT_EQ(m.RowText(3), u"コピー") << "a hint without a bar is all short hint";
    EXPECT_EQ(m.FindRow(m.Current(), 0, u"google"), 1);
    EXPECT_EQ(m.FindRow(m.Current(), 0, u"区"), 0);
    EXPECT_EQ(m.FindRow(m.Current(), 1, u"区"), -1) << "no wrapping";
    EXPECT_EQ(m.FindRow(m.Current(), 0, u"zzz"), -1);
}
