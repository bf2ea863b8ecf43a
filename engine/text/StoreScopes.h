// Scopes over the store's brackets - the update cycle, a progress run, a batch, an undo group: each
// opens its bracket when made and closes it when its scope ends, also when an exception leaves it.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

class TNotePadStrings;

// The closing half of a bracket as a scope leaves: when an exception is already on its way, a second
// one from the closing handler is dropped (two at once would end the program) and the first goes on.
class BracketScope {
public:
    BracketScope(const BracketScope&) = delete;
    BracketScope& operator=(const BracketScope&) = delete;

protected:
    BracketScope() = default;
    ~BracketScope() = default;
    template <class Close> void Leave(Close close) const
    {
        if (std::uncaught_exceptions() == FUncaught) {
            close();
            return;
        }
        try {
            close();
        } catch (...) {
        }
    }

private:
    int FUncaught = std::uncaught_exceptions();
};

// A closing step of the caller's own, run as the scope leaves on the same terms.
template <class F>
class ScopeExit : BracketScope {
public:
    explicit ScopeExit(F close) : FClose(std::move(close)) {}
    ~ScopeExit() noexcept(false) { Leave(FClose); }

private:
    F FClose;
};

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
