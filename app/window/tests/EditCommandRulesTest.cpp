// The Edit and EditMove commands' rows against the action table, the GUID text, and the row walks of
// the changed-line and bookmark commands over wrapped lines.
#include "app/window/ActionTable.h"
#include "app/window/EditCommandRules.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Rows of a document: each entry is a row's logical line; a row whose next row has the same logical
// line ends in a soft wrap.
TRowLines Rows(const std::vector<int32_t>& lines)
{
    return {static_cast<int32_t>(lines.size()), [lines](int32_t row) { return lines[static_cast<size_t>(row)]; },
            [lines](int32_t row) {
                return static_cast<size_t>(row) + 1 < lines.size() &&
                       lines[static_cast<size_t>(row)] == lines[static_cast<size_t>(row) + 1];
            }};
}

std::function<bool(int32_t)> Marked(std::set<int32_t> lines)
{
    return [lines](int32_t line) { return lines.count(line) > 0; };
}

TEST(EditCommandRules, EveryMoveActionHasOneRowAndRecordsAsTheActionTableSays)
{
    // A move action without a row would do nothing; one whose row disagrees with the table's generic
    // flag would record a statement that replays something else.
    std::set<std::u16string> rows;
    for (const TMoveCommandRow& row : MoveCommandRows()) {
        EXPECT_TRUE(rows.insert(row.Action).second) << "twice: " << StringToUtf8(row.Action);
        const TActionDef* def = FindActionDefByName(row.Action);
        ASSERT_NE(def, nullptr) << StringToUtf8(row.Action);
        EXPECT_EQ(def->Category, TActionCategory::EditMove) << StringToUtf8(row.Action);
        EXPECT_EQ(row.Statement == nullptr, def->RecordsById()) << StringToUtf8(row.Action);
    }
    int moveActions = 0;
    for (const TActionDef& def : BuiltInActions())
        if (def.Category == TActionCategory::EditMove && String(def.Name) != u"EditMoveAction") {
            ++moveActions;
            EXPECT_EQ(rows.count(def.Name), 1u) << StringToUtf8(def.Name);
        }
    EXPECT_EQ(moveActions, 48);
    for (const TEditCommandRow& row : EditCommandRows()) {
        const TActionDef* def = FindActionDefByName(row.Action);
        ASSERT_NE(def, nullptr) << StringToUtf8(row.Action);
        EXPECT_EQ(row.Statement == nullptr, def->RecordsById()) << StringToUtf8(row.Action);
    }
}

TEST(EditCommandRules, GuidTextIsTheRegistryForm)
{
    const uint8_t tail[8] = {0x0A, 0xBC, 0x01, 0x23, 0x45, 0x67, 0x89, 0xEF};
    const String text = FormatGuidText(0x0012ABCDu, 0x00EFu, 0xF00Du, tail);
    EXPECT_EQ(text, u"{0012ABCD-00EF-F00D-0ABC-0123456789EF}") << "leading zeros kept, upper case";
    EXPECT_EQ(text.size(), 38u);
}

TEST(EditCommandRules, NextMarkedRowSkipsTheCaretsLineAndWrapsOnlyWhenAsked)
{
    // Lines 0 and 2 wrap over two and three rows: rows 0-1 line 0, row 2 line 1, rows 3-5 line 2, row 6 line 3.
    const TRowLines rows = Rows({0, 0, 1, 2, 2, 2, 3});
    struct Case {
        const char* Name;
        int32_t CaretRow;
        std::set<int32_t> Marked;
        bool Wrap;
        int32_t Expected;
    } cases[] = {
        {"the next marked line below", 0, {2, 3}, false, 3},
        {"rows of the caret's own line are passed over", 3, {2, 3}, false, 6},
        {"nothing below and no wrap", 6, {0, 2}, false, -1},
        {"wraps to the first marked line", 6, {0, 2}, true, 0},
        {"a single mark on the caret's line, caret on its first row: stays", 3, {2}, true, -1},
        {"a single mark on the caret's line, caret on a later row: its first row", 5, {2}, true, 3},
        {"no marks", 2, {}, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNextMarkedRow(rows, c.CaretRow, Marked(c.Marked), c.Wrap), c.Expected) << c.Name;
}

TEST(EditCommandRules, PrevMarkedRowLandsOnTheFirstRowOfTheLine)
{
    const TRowLines rows = Rows({0, 0, 1, 2, 2, 2, 3});
    struct Case {
        const char* Name;
        int32_t CaretRow;
        std::set<int32_t> Marked;
        bool Wrap;
        int32_t Expected;
    } cases[] = {
        {"a wrapped line above: its first row", 6, {2}, false, 3},
        {"the caret's own line is passed over", 5, {0, 2}, false, 0},
        {"nothing above and no wrap", 2, {3}, false, -1},
        {"wraps to the last marked line", 2, {3}, true, 6},
        {"wraps onto a wrapped line: its first row", 0, {2}, true, 3},
        {"a single mark on the caret's own line: its first row", 4, {2}, true, 3},
        {"a single mark on the caret's line, caret on its first row: stays", 3, {2}, true, 3},
        {"no marks", 4, {}, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindPrevMarkedRow(rows, c.CaretRow, Marked(c.Marked), c.Wrap), c.Expected) << c.Name;
}

} // namespace
