// The key map list's model: the keys texts of single keys and chords, sorting by each column both
// ways with the key map's order as the tie-breaker, the header arrows, and the tab-separated copy.
#include "app/custom/KeyMapModel.h"

#include <gtest/gtest.h>

namespace {

TShortCutMap Map()
{
    TShortCutMap map;
    map[0] = {u"ファイル", {{u"開く", u"Ctrl+O", u"FileOpenAction", u"ファイルを開きます。"},
                           {u"保存", u"", u"FileSaveAction", u"上書き保存します。"}}};
    map[1] = {u"編集", {{u"コピー", u"Ctrl+C,Ctrl+Ins", u"EditCopyAction", u"コピーします。"},
                       {u"開く", u"\"Ctrl+K, Ctrl+O\",F3", u"EditOpenLinkAction", u"リンクを開きます。"},
                       {u"bookmark", u"F2,\"Ctrl+K, Ctrl+B\"", u"EditBookmarkAction", u"Bookmark"}}};
    return map;
}

std::vector<int32_t> Orders(const TKeyMapModel& m)
{
    std::vector<int32_t> orders;
    for (const TKeyMapRec& r : m.Rows())
        orders.push_back(r.Order);
    return orders;
}

} // namespace

TEST(KeyMapModel, KeysTexts)
{
    const struct {
        const char16_t* List;
        const char16_t* Shown;
    } cases[] = {
        {u"Ctrl+O", u"Ctrl+O"},
        {u"Ctrl+C,Ctrl+Ins", u"Ctrl+C, Ctrl+Ins"},
        {u"\"Ctrl+K, Ctrl+O\",F3", u"\"Ctrl+K, Ctrl+O\", F3"},
        {u"F2,\"Ctrl+K, Ctrl+B\"", u"F2, \"Ctrl+K, Ctrl+B\""},
        {u"\"Shift+Page Up\"", u"Shift+Page Up"}, // a key name with a blank is no chord
        {u"", u""},
        {u",F5", u""}, // a secondary key without a primary one is not listed
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyMapShortCutText(c.List), c.Shown) << StringToUtf8(c.List);
}

TEST(KeyMapModel, SortsByEachColumnBothWaysAndBack)
{
    TKeyMapModel m;
    m.FillRows(Map());
    ASSERT_EQ(m.Rows().size(), 5u);
    EXPECT_EQ(Orders(m), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m.Rows()[2].Category, u"編集");
    EXPECT_EQ(m.Rows()[3].ShortCut, u"\"Ctrl+K, Ctrl+O\", F3");
    struct Case {
        int32_t Column;
        std::vector<int32_t> Ascending, Descending;
    } cases[] = {
        // Equal categories and equal commands keep the key map's order both ways.
        {0, {0, 1, 2, 3, 4}, {2, 3, 4, 0, 1}},
        {1, {4, 2, 1, 0, 3}, {0, 3, 1, 2, 4}},
        {2, {1, 3, 2, 0, 4}, {4, 0, 2, 3, 1}},
        {3, {4, 2, 0, 3, 1}, {1, 3, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        m.ColumnClick(c.Column);
        EXPECT_EQ(Orders(m), c.Ascending) << "column " << c.Column << " ascending";
        EXPECT_EQ(m.SortArrow(c.Column), 1);
        m.ColumnClick(c.Column);
        EXPECT_EQ(Orders(m), c.Descending) << "column " << c.Column << " descending";
        EXPECT_EQ(m.SortArrow(c.Column), 2);
        m.ColumnClick(c.Column);
        EXPECT_EQ(Orders(m), (std::vector<int32_t>{0, 1, 2, 3, 4})) << "column " << c.Column << " unsorted";
        EXPECT_EQ(m.SortArrow(c.Column), 0);
        EXPECT_EQ(m.SortColumn(), -1);
    }
    // Another column starts ascending and takes the arrow from the first.
    m.ColumnClick(1);
    m.ColumnClick(1);
    m.ColumnClick(2);
    EXPECT_EQ(m.SortOrder(), 1);
    EXPECT_EQ(m.SortArrow(1), 0);
    EXPECT_EQ(m.SortArrow(2), 1);
    EXPECT_EQ(m.RowOfOrder(3), 1);
    EXPECT_EQ(m.RowOfOrder(9), -1);
}

TEST(KeyMapModel, CopyIsTabSeparatedLinesInListOrder)
{
    TKeyMapModel m;
    m.FillRows(Map());
    const std::vector<int32_t> picked = {4, 1};
    EXPECT_EQ(m.CopyText(picked), u"ファイル\t保存\t\t上書き保存します。\r\n"
                                  u"編集\tbookmark\tF2, \"Ctrl+K, Ctrl+B\"\tBookmark\r\n");
    EXPECT_EQ(m.CopyText({}), u"");
    TKeyMapModel empty;
    empty.FillRows(TShortCutMap{});
    EXPECT_TRUE(empty.Rows().empty());
}
