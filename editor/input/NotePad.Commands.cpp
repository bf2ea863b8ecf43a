// TNotePad: the per-selection runner of the position commands, the selection history and the
// message forwarders.
#include "editor/input/NotePad.h"

#include "base/ScopeExit.h"

#include <vector>

bool TNotePad::DoSelectionCommand(const std::function<void()>& body, bool progress, TMergeMode mergeMode,
                                  bool keepHistory)
{
    TNotePadStrings& s = *FStrings;
    bool result = true;
    if (!FOptions.MultiSelectEnabled)
        SetMultiSelect(false);

    if (!IsMultiCursor()) {
        body();
    } else {
        InvalidateSelections();
        // One update for the whole run: one re-layout, one repaint, one change notification.
        s.InUpdate([&] { result = RunOverSelections(body, progress, mergeMode); });
        if (IsMultiCursor())
            InvalidateSelections();
    }

    if (!keepHistory)
        s.ClearSelectionUndo();
    return result;
}

bool TNotePad::RunOverSelections(const std::function<void()>& body, bool progress, TMergeMode mergeMode)
{
    TNotePadStrings& s = *FStrings;
    TSelectionList& list = s.Selections();
    // The restore copy of a cancellable run: the list and the working pair as they were.
    std::vector<TSelection> restore;
    TTextPosition restoreAnchor, restoreCaret;
    int64_t lastTick = 0;
    if (progress) {
        if (OnBeginMove)
            OnBeginMove(*this);
        FMoveAborted = false;
        lastTick = s.TickCount();
        restore = list.ToArray();
        restoreAnchor = s.Anchor();
        restoreCaret = s.Caret();
    }
    // Whatever ends a progress run, the form's progress window closes and the flag resets.
    const auto endMove = [this, progress] {
        if (!progress)
            return;
        // The handler still sees whether the run was cancelled; the flag resets even if it throws.
        const ScopeExit clear([this] { FMoveAborted = false; });
        if (OnEndMove)
            OnEndMove(*this);
    };

    bool result = true;
    {
        const ScopeExit ended(endMove);
        const int32_t count = list.Count();
        for (int32_t i = 0; i < count; ++i) {
            if (progress) {
                const int64_t now = s.TickCount();
                if (now - lastTick > 500) {
                    lastTick = now;
                    // The handler may process messages; a cancel reaches FMoveAborted that way.
                    if (OnMoving)
                        OnMoving(*this, i + 1, list.Count());
                }
            }
            const TSelection entry = list[i];
            FKeepX = entry.KeepX;
            s.SetAnchorPoint(entry.AnchorPoint());
            s.SetCaretPoint(entry.CaretPoint());
            if (!(progress && FMoveAborted))
                body();
            list.Set(i, TSelection::Create(s.Anchor(), s.Caret(), FKeepX, entry.Id));
        }
        s.MergeSelections(static_cast<uint8_t>(mergeMode));

        if (progress && FMoveAborted) {
            result = false;
            list.Clear();
            for (const TSelection& entry : restore)
                list.Add(entry);
            // The working pair goes back too, so the view's caret is where it was.
            s.SetAnchorPoint(restoreAnchor.Point());
            s.SetCaretPoint(restoreCaret.Point());
        }
    }
    return result;
}

void TNotePad::UndoSelection()
{
    TNotePadStrings& s = *FStrings;
    if (!FOptions.MultiSelectEnabled)
        return;
    InvalidateSelections();
    if (s.SelectionUndo().CanUndo()) {
        s.UndoSelection();
    } else if (s.HasSelections()) {
        // No history yet: the newest cursor goes, and redo brings the set back.
        const std::vector<TSelection> previous = s.Selections().ToArray();
        s.Selections().DeleteLatest();
        s.SelectionUndo().Push({s.Selections().ToArray(), previous}, true);
        s.MergeSelections(0);
    } else {
        return;
    }
    ScrollCaret(ScrollFlag::Centre);
    InvalidatePanes();
}

void TNotePad::RedoSelection()
{
    TNotePadStrings& s = *FStrings;
    if (!FOptions.MultiSelectEnabled || !s.SelectionUndo().CanRedo())
        return;
    s.RedoSelection();
    ScrollCaret(ScrollFlag::Centre);
    InvalidatePanes();
}

// Scripts and the completion list feed keys through these: they go straight to the handlers, past
// the filter that drops the user's own input while a script runs.
void TNotePad::DoChar(const TMessage& message)
{
    TMessage copy = message;
    WMChar(copy);
}

void TNotePad::DoKeyDown(const TMessage& message)
{
    TMessage copy = message;
    WMKeyDown(copy);
}
