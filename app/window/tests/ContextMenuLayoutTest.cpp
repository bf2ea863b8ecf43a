// The context menu's layout lines: depth marks, placement into a tree (dropped, climbing and
// too-deep lines), the section with its default, and the lines written back.
#include "app/window/ContextMenuLayout.h"

#include "base/IniFile.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The placed entries as "parent:entry" texts.
std::vector<std::string> Placed(const std::vector<String>& lines, const std::function<bool(const String&)>& known = {})
{
    // The parent is an index into the placed entries, not into the input lines, and -1 marks the
    // top level. A dropped line therefore takes no number.
    std::vector<std::string> result;
    for (const TPlacedPopupEntry& entry : PlacePopupMenuLines(lines, known))
        result.push_back(std::to_string(entry.Parent) + ":" + StringToUtf8(entry.Entry));
    return result;
}

TEST(ContextMenuLayoutTest, LineParts)
{
    // Each call sets depth afresh: TAB, blank and TAB count as 3, and the next line without marks
    // brings it back to 0.
    int depth = -1;
    EXPECT_EQ(CountDepthMarks(u"\t \tA|B", depth), u"A|B");
    EXPECT_EQ(depth, 3);
    EXPECT_EQ(CountDepthMarks(u"-", depth), u"-");
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(GetActionNamePart(u"コピー(&C)|EditCopyAction"), u"EditCopyAction");
    EXPECT_EQ(GetActionNamePart(u"Sub|"), u"");
    EXPECT_EQ(GetActionNamePart(u"Sub"), u"");
    // Only the first bar splits a line, so an action part may itself hold a bar. Without a bar the
    // whole line is the caption and the action name is empty.
    EXPECT_EQ(GetActionNamePart(u"a|b|c"), u"b|c");
    EXPECT_EQ(GetCaptionPart(u"a|b|c"), u"a");
    EXPECT_EQ(GetCaptionPart(u"Sub"), u"Sub");
}

TEST(ContextMenuLayoutTest, PlacementByDepth)
{
    // In the first case B asks for depth 2 while A stands at depth 0, where only depth 1 could
    // follow, so B is dropped and C still lands under A as "0:C". A line of marks with nothing
    // after them stops the placement, so the B behind it is never reached.
    const struct {
        const char* Name;
        std::vector<String> Lines;
        std::vector<std::string> Expected;
    } cases[] = {
        {"one level too deep is dropped", {u"A", u"\t\tB", u"\tC"}, {"-1:A", "0:C"}},
        {"a chain, then back to the top", {u"A", u"\tB", u"\t\tC", u"D"}, {"-1:A", "0:B", "1:C", "-1:D"}},
        {"the first line lands at the top", {u"\t\t\tA", u"\tB"}, {"-1:A", "0:B"}},
        {"blanks count as TABs", {u"A", u" B", u"  C", u" D"}, {"-1:A", "0:B", "1:C", "0:D"}},
        {"an empty entry ends the list", {u"A", u"\t", u"B"}, {"-1:A"}},
        {"a command can hold entries", {u"x|EditCopyAction", u"\t-"}, {"-1:x|EditCopyAction", "0:-"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Placed(c.Lines), c.Expected) << c.Name;
}

TEST(ContextMenuLayoutTest, UnknownActionsAreDroppedAndLaterLinesPlacedAfterTheLastKept)
{
    const auto known = [](const String& name) { return name == u"EditCopyAction"; };
    // With x gone, y stands two levels below Sub, the last one kept: it goes too.
    EXPECT_EQ(Placed({u"Sub", u"\tx|NoSuchAction", u"\t\ty|EditCopyAction", u"\tz|EditCopyAction", u"-"}, known),
              (std::vector<std::string>{"-1:Sub", "0:z|EditCopyAction", "-1:-"}));
    // Sub-menus and lines never name an action.
    EXPECT_EQ(Placed({u"Sub|", u"-"}, known), (std::vector<std::string>{"-1:Sub|", "-1:-"}));
}

TEST(ContextMenuLayoutTest, TheDefaultHasTwentySevenTopEntriesAndTwoSubMenus)
{
    const auto defaults = DefaultPopupMenuLines();
    ASSERT_EQ(defaults.size(), 56u);
    const auto placed = PlacePopupMenuLines(std::vector<String>(defaults.begin(), defaults.end()));
    // As many placed entries as lines means that no default line is dropped for its depth.
    ASSERT_EQ(placed.size(), 56u);
    std::vector<int> top;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i].Parent < 0)
            top.push_back(static_cast<int>(i));
    EXPECT_EQ(top.size(), 27u);
    // Counts the direct children of a sub-menu, found by its caption with the bar and an empty
    // action part. If the caption is not found, parent stays -1, and the check for that keeps the
    // top entries, whose Parent is also negative, from being counted.
    const auto children = [&](const char16_t* caption) {
        int parent = -1, count = 0;
        for (size_t i = 0; i < placed.size(); ++i)
            if (placed[i].Entry == String(caption) + u"|")
                parent = static_cast<int>(i);
        for (const TPlacedPopupEntry& entry : placed)
            count += parent >= 0 && entry.Parent == parent;
        return count;
    };
    // The 27 top entries with these 24 and 5 make up all 56, so nothing in the default nests
    // deeper than one level.
    EXPECT_EQ(children(u"選択範囲の変換(&S)"), 24);
    EXPECT_EQ(children(u"ブックマーク(&B)"), 5);
    EXPECT_EQ(placed.front().Entry, u"(スペルチェックの提案はありません)|EditSuggestAction");
    EXPECT_EQ(placed.back().Entry, u"Wikipedia で検索(&W)...|SearchWikipediaAction");
}

TEST(ContextMenuLayoutTest, TheSectionDecidesBetweenFileAndDefault)
{
    TMemIniFile ini(u"");
    // Starts as the opposite of the expected answer, so the check below proves that the read sets
    // it.
    bool fromFile = true;
    EXPECT_EQ(ReadPopupMenuLines(ini, fromFile).size(), 56u);
    EXPECT_FALSE(fromFile);

    // Written once: the default lines with their TABs; a second write leaves a user's layout alone.
    EXPECT_TRUE(WriteDefaultPopupMenu(ini));
    EXPECT_EQ(ini.ReadString(u"PopupMenu", u"MenuItem20", u""), u"\t改行を挿入(&R)|EditInsertNewLinesAction");
    EXPECT_EQ(ini.ReadString(u"PopupMenu", u"MenuItem55", u""), u"Wikipedia で検索(&W)...|SearchWikipediaAction");
    // Keys count from 0, so 56 lines end at MenuItem55 and the next key gives the fallback "none".
    EXPECT_EQ(ini.ReadString(u"PopupMenu", u"MenuItem56", u"none"), u"none");
    WritePopupMenuLines(ini, std::vector<String>{u"-"});
    EXPECT_FALSE(WriteDefaultPopupMenu(ini));
    // Getting one line back shows that the shorter layout also removed the old keys: a MenuItem1
    // left from the default would have been read as well.
    EXPECT_EQ(ReadPopupMenuLines(ini, fromFile), std::vector<String>{u"-"});
    EXPECT_TRUE(fromFile);

    // Reading stops at the first missing key.
    ini.WriteString(u"PopupMenu", u"MenuItem2", u"a|EditCopyAction");
    // MenuItem0 is there and MenuItem1 is not, so the entry at MenuItem2 is never reached.
    EXPECT_EQ(ReadPopupMenuLines(ini, fromFile).size(), 1u);
}

TEST(ContextMenuLayoutTest, TheDefaultWrittenToTheFileReadsBackNested)
{
    // As the program does it: the default written into the settings file at start-up, the file read
    // again by each window.
    TMemIniFile written(u"");
    ASSERT_TRUE(WriteDefaultPopupMenu(written));
    TStringList text;
    written.GetStrings(text);
    TMemIniFile read(u"");
    read.SetStrings(text);
    bool fromFile = false;
    const std::vector<String> lines = ReadPopupMenuLines(read, fromFile);
    EXPECT_TRUE(fromFile);
    const auto defaults = DefaultPopupMenuLines();
    // The comparison includes the leading TABs. If the trip through the ini text trimmed them,
    // every entry would come back at the top level.
    EXPECT_EQ(lines, std::vector<String>(defaults.begin(), defaults.end()));
}

TEST(ContextMenuLayoutTest, LinesOfItems)
{
    // The depth becomes leading TABs and the kind decides what follows: a command writes caption
    // and action, a sub-menu its caption without a bar. An item of another kind leaves only its
    // TABs, which placement would take as the end of the list.
    EXPECT_EQ(PopupMenuLine(0, TPopupEntryKind::Command, u"コピー(&C)", u"EditCopyAction"), u"コピー(&C)|EditCopyAction");
    EXPECT_EQ(PopupMenuLine(2, TPopupEntryKind::Separator, u"-", u""), u"\t\t-");
    EXPECT_EQ(PopupMenuLine(1, TPopupEntryKind::SubMenu, u"Sub", u""), u"\tSub");
    EXPECT_EQ(PopupMenuLine(1, TPopupEntryKind::Other, u"x", u""), u"\t");
}

} // namespace
