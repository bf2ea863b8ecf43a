// The rows of the key map list without its window: one row per command of a window's keyboard map,
// the keys as the list shows them, the sort by a column, and the rows as tab-separated text.
#pragma once

#include "app/options/ShortCutMap.h"
#include "base/String.h"

#include <cstdint>
#include <span>
#include <vector>

struct TKeyMapRec {
    String Category;
    String Command;
    String ShortCut;
    String Description;
    int32_t Order = 0; // the row's place in the keyboard map: the last key of every sort
};

// The keys of a shortcut list text (primary key first) as the list shows them: each chord between
// double quotes, the keys joined by a comma and a blank; empty when the primary key is.
String KeyMapShortCutText(StringView shortCutsText);

class TKeyMapModel {
public:
    // Columns: 0 category, 1 command, 2 keys, 3 description.
    static constexpr int32_t ColumnCount = 4;

    void FillRows(const TShortCutMap& map);
    const std::vector<TKeyMapRec>& Rows() const noexcept { return FRows; }
    int32_t SortColumn() const noexcept { return FSortColumn; } // -1 none
    uint8_t SortOrder() const noexcept { return FSortOrder; }   // 0 none, 1 ascending, 2 descending

    // A header click: ascending, descending, then the keyboard map's order again; another column
    // starts at ascending.
    void ColumnClick(int32_t column);
    // The arrow a column's header shows: 0 none, 1 up, 2 down.
    uint8_t SortArrow(int32_t column) const noexcept { return column == FSortColumn ? FSortOrder : 0; }
    void Sort();
    // The row whose Order is order, or -1.
    int32_t RowOfOrder(int32_t order) const noexcept;
    // The rows at these indexes (in list order) as lines of four tab-separated fields, each ending with
    // CR LF.
    String CopyText(std::span<const int32_t> rows) const;

private:
    std::vector<TKeyMapRec> FRows;
    int32_t FSortColumn = -1;
    uint8_t FSortOrder = 0;
};
