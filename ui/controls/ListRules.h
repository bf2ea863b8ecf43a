// The window-free rules of the list and tree views with edit menus: where a dragged block of rows
// lands and which moves that makes, the edit menu's enabling rule, and when the trees' tooltips go.
#pragma once

#include <vector>

struct TItemMove {
    int From = 0;
    int To = 0;
    friend bool operator==(const TItemMove&, const TItemMove&) = default;
};

// The moves of one drop: the selected rows (ascending) go after row dropIndex - 1 (or after dropIndex
// when dropAfter). Dropped inside or just around its own block, nothing moves. Rows moving up are
// reported first to last, rows moving down last to first, so that each move leaves the indices of
// the ones still to come unchanged.
// Whether a drop moves anything: not when the block goes right back to where it is.
bool ListDropMovesRows(int selFirst, int selLast, int dropIndex, bool dropAfter) noexcept;
std::vector<TItemMove> ListItemMoves(const std::vector<int>& selected, int selFirst, int selLast, int dropIndex,
                                     bool dropAfter);

// Where the insertion mark goes while a row is dragged over the view: itemAtPointer is the row under
// the pointer (-1 none), itemAbove the row one row height above it (-1 none), pointerY and itemTop
// (the top of itemAtPointer) in client pixels, rowHeight the height of row 0.
struct TDropMark {
    int Index = -1;
    bool After = false;
    friend bool operator==(const TDropMark&, const TDropMark&) = default;
};
TDropMark ListDropMark(int itemAtPointer, int itemTop, int itemAbove, int pointerY, int rowHeight) noexcept;

// The built-in edit menu's commands, enabled or not for a list state.
struct TListMenuEnabling {
    bool CutCopyDeleteRename = false;
    bool PasteImport = true;
    bool SelectAllExport = false;
    bool MoveUpToTop = false;
    bool MoveDownToBottom = false;
    friend bool operator==(const TListMenuEnabling&, const TListMenuEnabling&) = default;
};
TListMenuEnabling ListMenuEnabling(int count, int itemIndex, int lastSelected) noexcept;

// Trees switch their tooltips off when the monitors' effective DPIs differ; a DPI that could not be
// read is given as 0 and skipped. Only Windows 8.1 and later (version 6.3, build 9600) can tell.
bool TreeTooltipsInverted(const std::vector<int>& monitorDpis, bool windows81OrLater) noexcept;
