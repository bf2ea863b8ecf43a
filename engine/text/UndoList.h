// TUndoList: the undo and redo stacks with their save point, and the process-wide undo grouping.
#pragma once

#include "engine/text/UndoData.h"

#include <cstdint>
#include <functional>
#include <vector>

// Process-wide grouping switch shared by every document; UI thread only.
extern bool UndoGrouping;
extern int32_t UndoGroupNumber;
extern int32_t UndoGroupDepth;

void SetUndoGrouping(bool on);
void BeginUndoGroup();
void EndUndoGroup();

class TUndoList {
public:
    // Progress of the history-file writer: bytes done of the total.
    using TUndoProgressEvent = std::function<void(TUndoList& sender, int64_t done, int64_t total)>;

    TUndoList() { Clear(); }

    void Clear() noexcept;
    void ClearUndo() noexcept { FUndoList.clear(); }
    void ClearRedo() noexcept { FRedoList.clear(); }
    // Stores a copy with Saved false and the open group's number; empties the redo stack.
    void Push(const TUndoData& record);
    void Push(TUndoData&& record);
    bool CanUndo() const noexcept { return !FUndoList.empty(); }
    bool CanRedo() const noexcept { return !FRedoList.empty(); }
    TUndoData PeekUndo() const { return FUndoList.back(); }
    TUndoData PeekRedo() const { return FRedoList.back(); }
    void MoveUndoToRedo();
    void MoveRedoToUndo();
    int32_t CountUndoGroup() const noexcept { return CountGroup(FUndoList); }
    int32_t CountRedoGroup() const noexcept { return CountGroup(FRedoList); }
    bool IsSavedState() const noexcept;
    void SetSavePoint() noexcept;
    void SetLastCaret(int32_t anchorOffset, int32_t caretOffset) noexcept;
    void SetLastSelections(const std::vector<TSelection>& selections);
    void SetLastChanges(const std::vector<int32_t>& raised, const std::vector<int32_t>& lowered, uint8_t kind);
    void SetLastRedoChanges(const std::vector<int32_t>& raised, const std::vector<int32_t>& lowered, uint8_t kind);

    // Read access for the history file and for tests; index 0 is the oldest record.
    const std::vector<TUndoData>& UndoRecords() const noexcept { return FUndoList; }
    const std::vector<TUndoData>& RedoRecords() const noexcept { return FRedoList; }
    bool SavedAtBottom() const noexcept { return FSavedAtBottom; }

    TUndoProgressEvent OnSaveProgress;

private:
    static int32_t CountGroup(const std::vector<TUndoData>& stack) noexcept;
    void Stamp(TUndoData& record) const noexcept;

    std::vector<TUndoData> FRedoList; // newest last
    bool FSavedAtBottom = true;
    std::vector<TUndoData> FUndoList; // newest last
    int64_t FTotalSize = 0;           // size of the history image while it is written
};
