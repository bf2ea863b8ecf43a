// TUndoSelectionList: two stacks of whole selection sets.
#include "engine/text/UndoSelectionList.h"

// Keeps the selection history on two stacks: pushing onto either empties the other, while a step
// moves the newest entry across.
void TUndoSelectionList::Push(const TUndoSelection& entry, bool toRedo)
{
    if (toRedo) {
        FRedo.push_back(entry);
        FUndo.clear();
    } else {
        FUndo.push_back(entry);
        FRedo.clear();
    }
}

void TUndoSelectionList::UndoStep()
{
    // CanUndo() must hold first, since back() on an empty vector is undefined.
    FRedo.push_back(std::move(FUndo.back()));
    FUndo.pop_back();
}

void TUndoSelectionList::RedoStep()
{
    FUndo.push_back(std::move(FRedo.back()));
    FRedo.pop_back();
}

void TUndoSelectionList::Clear() noexcept
{
    FUndo.clear();
    FRedo.clear();
    FPositionsStale = false;
}
