// The window-free rules of the list and tree views with edit menus.
#include "ListRules.h"

#include <cstddef>

bool ListDropMovesRows(int selFirst, int selLast, int dropIndex, bool dropAfter) noexcept
{
    if (selFirst < 0 || dropIndex < 0)
        return false;
    // The row after which the block goes.
    const int after = dropAfter ? dropIndex : dropIndex - 1;
    // Every gap from just above the block to just below it leaves the rows in place: with rows 2
    // to 4 selected, after = 1 to 4 is refused, while 0 and 5 are accepted.
    return !(selFirst - 1 <= after && after <= selLast);
}

std::vector<TItemMove> ListItemMoves(const std::vector<int>& selected, int selFirst, int selLast, int dropIndex,
                                     bool dropAfter)
{
    std::vector<TItemMove> moves;
    if (!ListDropMovesRows(selFirst, selLast, dropIndex, dropAfter))
        return moves;
    const int after = dropAfter ? dropIndex : dropIndex - 1;
    const int n = static_cast<int>(selected.size());
    if (dropIndex < selFirst) {
        // Targets fill upwards from the drop point: rows 3 and 4 dropped before row 1 give 3 to 1,
        // then 4 to 2.
        for (int k = 0; k < n; ++k)
            moves.push_back({selected[static_cast<size_t>(k)], after + 1 + k});
    } else if (selLast < dropIndex) {
        // Taking the rows out from above shifts the drop point up by n: rows 1 and 2 dropped after
        // row 4 give 2 to 4, then 1 to 3.
        for (int k = n - 1; k >= 0; --k)
            moves.push_back({selected[static_cast<size_t>(k)], after + 1 + k - n});
    }
    return moves;
}

TDropMark ListDropMark(int itemAtPointer, int itemTop, int itemAbove, int pointerY, int rowHeight) noexcept
{
    if (itemAtPointer >= 0)
        return {itemAtPointer, pointerY - itemTop > rowHeight / 2};
    // Within one row height below the last row, the mark still goes after that row.
    if (itemAbove >= 0)
        return {itemAbove, true};
    return {-1, false};
}

TListMenuEnabling ListMenuEnabling(int count, int itemIndex, int lastSelected) noexcept
{
    TListMenuEnabling e;
    e.CutCopyDeleteRename = count >= 1 && itemIndex >= 0;
    e.PasteImport = true;
    e.SelectAllExport = count > 0;
    e.MoveUpToTop = itemIndex > 0;
    e.MoveDownToBottom = lastSelected >= 0 && lastSelected <= count - 2;
    return e;
}

bool TreeTooltipsInverted(const std::vector<int>& monitorDpis, bool windows81OrLater) noexcept
{
    if (!windows81OrLater)
        return false;
    int first = 0;
    for (const int dpi : monitorDpis) {
        if (dpi <= 0)
            continue;
        // Zero means that no readable DPI was met yet, so 96, 0, 144 gives true and 96, 0, 96
        // gives false.
        if (first == 0)
            first = dpi;
        else if (dpi != first)
            return true;
    }
    return false;
}
