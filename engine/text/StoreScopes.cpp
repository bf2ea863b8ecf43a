// The store's bracket scopes.
#include "engine/text/StoreScopes.h"

#include "engine/text/NotePadStrings.h"
#include "engine/text/UndoList.h"

StoreUpdate::StoreUpdate(TNotePadStrings& strings) : FStrings(strings) { strings.BeginUpdate(); }

// Destructors are noexcept by default; without noexcept(false), an exception leaving EndUpdate
// through here would terminate the program.
StoreUpdate::~StoreUpdate() noexcept(false)
{
    Leave([this] { FStrings.EndUpdate(); });
}

StoreProgress::StoreProgress(TNotePadStrings& strings, uint8_t kind) : FStrings(strings)
{
    strings.BeginProgress(kind);
}

StoreProgress::~StoreProgress() noexcept(false)
{
    Leave([this] { FStrings.EndProgress(); });
}

// Only a reference is kept, so the store must outlive the scope that calls EndBatch on it.
StoreBatch::StoreBatch(TNotePadStrings& strings) noexcept : FStrings(strings) { strings.BeginBatch(); }

StoreBatch::~StoreBatch() { FStrings.EndBatch(); }

UndoGroupScope::UndoGroupScope() { BeginUndoGroup(); }

UndoGroupScope::~UndoGroupScope() { EndUndoGroup(); }
