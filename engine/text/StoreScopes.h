// Scopes over the store's brackets - the update cycle, a progress run, a batch, an undo group: each
// opens its bracket when made and closes it when its scope ends, also when an exception leaves it.
#pragma once

#include "base/ScopeExit.h"

#include <cstdint>

class TNotePadStrings;

// BeginUpdate now, EndUpdate (with its re-wrap and OnEndUpdate) when the scope ends.
class StoreUpdate : BracketScope {
public:
    explicit StoreUpdate(TNotePadStrings& strings);
    ~StoreUpdate() noexcept(false);

private:
    TNotePadStrings& FStrings;
};

// BeginProgress(kind) now, EndProgress when the scope ends.
class StoreProgress : BracketScope {
public:
    StoreProgress(TNotePadStrings& strings, uint8_t kind);
    ~StoreProgress() noexcept(false);

private:
    TNotePadStrings& FStrings;
};

// A batch: edits inside it leave their re-wrap to the run that opened it.
class StoreBatch {
public:
    explicit StoreBatch(TNotePadStrings& strings) noexcept;
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

private:
    TNotePadStrings& FStrings;
};

// One undo group: what is recorded inside it is undone as one step.
class UndoGroupScope {
public:
    UndoGroupScope();
    ~UndoGroupScope();
    UndoGroupScope(const UndoGroupScope&) = delete;
    UndoGroupScope& operator=(const UndoGroupScope&) = delete;
};
