// TUndoSelectionList: the selection history of the multi-selection search commands.
#pragma once

#include "engine/text/Selection.h"

#include <vector>

struct TUndoSelection {
    std::vector<TSelection> Before; // the set that undoing the step restores
    std::vector<TSelection> After;  // the set that redoing it restores
};

class TUndoSelectionList {
public:
    // ToRedo false: onto the undo stack, emptying the redo stack; true: the other way round.
    void Push(const TUndoSelection& entry, bool toRedo);
    bool CanUndo() const noexcept { return !FUndo.empty(); }
    bool CanRedo() const noexcept { return !FRedo.empty(); }
    TUndoSelection PeekUndo() const { return FUndo.empty() ? TUndoSelection() : FUndo.back(); }
    TUndoSelection PeekRedo() const { return FRedo.empty() ? TUndoSelection() : FRedo.back(); }
    void UndoStep();
    void RedoStep();
    void ClearUndo() noexcept { FUndo.clear(); }
    void ClearRedo() noexcept { FRedo.clear(); }
    void Clear() noexcept;

    // Set by the full re-wrap: X and Y of the stored selections may no longer match the display lines.
    bool PositionsStale() const noexcept { return FPositionsStale; }
    void SetPositionsStale() noexcept { FPositionsStale = true; }
    // Direct access for the store's re-location of stored positions.
    std::vector<TUndoSelection>& UndoEntries() noexcept { return FUndo; }
    std::vector<TUndoSelection>& RedoEntries() noexcept { return FRedo; }

private:
    std::vector<TUndoSelection> FRedo; // newest last
    std::vector<TUndoSelection> FUndo; // newest last
    bool FPositionsStale = false;
};
