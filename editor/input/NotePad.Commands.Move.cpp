// TNotePad: caret movement at every selection - by character and word, up and down with each
// cursor's remembered x, by page, Home and End - and adding cursors on the neighbouring lines.
#include "editor/input/CaretPositions.h"
#include "editor/input/NotePad.h"

#include <vector>

// Carries out the caret keys and adds cursors on neighbouring lines. The Cursor commands add
// FSelectMode to their flags and mostly hand a step to DoSelectionCommand, which runs it at the
// selections; paging with a single cursor and jumps to the start or end of the text act directly.
// A step works out a target point, sets the box mode and usually ends in FinishMove, which places
// caret and anchor. FKeepX carries the wanted x from one vertical move to the next, so that short
// rows on the way do not lose it.
TLineTokens& TNotePad::LineTokens()
{
    // Made on the first call and kept, so later word commands get the same object.
    if (!FLineTokens)
        FLineTokens = std::make_shared<TLineTokens>();
    return *FLineTokens;
}

void TNotePad::SetBoxMode(bool box)
{
    if (GetBoxSelection() != box)
        SetBoxSelection(box);
}

// The common end of the moves. With Extend the anchor stays and the selection grows or shrinks;
// without it the anchor goes to p too, which leaves the selection empty.
void TNotePad::FinishMove(TPoint p, TMoveFlags flags)
{
    TNotePadStrings& s = *FStrings;
    const StoreUpdate update(s);
    // Invalidated once before and once after the change, so that both the old and the new
    // selection are covered.
    s.InvalidateSelection();
    s.SetCaretPoint(p);
    if (!Has(flags, TMoveFlags::Extend))
        s.SetAnchorPoint(p);
    s.InvalidateSelection();
}

void TNotePad::CollapseAt(TPoint p) { FinishMove(p, TMoveFlags::None); }

void TNotePad::SendScroll(bool down, bool page)
{
    // In vertical writing the rows run from right to left: the line-direction bar is the horizontal one.
    if (FVertical)
        Perform(WM_HSCROLL, down ? (page ? SB_PAGELEFT : SB_LINELEFT) : (page ? SB_PAGERIGHT : SB_LINERIGHT), 0);
    else
        Perform(WM_VSCROLL, down ? (page ? SB_PAGEDOWN : SB_LINEDOWN) : (page ? SB_PAGEUP : SB_LINEUP), 0);
}

// By word, at every selection, with progress and cancel.
void TNotePad::WordStep(TMoveFlags flags, bool right)
{
    DoSelectionCommand(
        [this, flags, right] {
            TNotePadStrings& s = *FStrings;
            const int32_t end = right ? s.GetTextLength() : 0;
            // At the end of the text a plain move with a selection still goes on, because the
            // selection has to be collapsed.
            if (s.GetCaretOffset() == end && (Has(flags, TMoveFlags::Extend) || s.GetSelLength() == 0))
                return;
            const int32_t target = right ? WordRightOffset(s, LineTokens(), FFileNameLinks, FOptions.ColorPicker)
                                         : WordLeftOffset(s, LineTokens(), FFileNameLinks, FOptions.ColorPicker);
            SetBoxMode(Has(flags, TMoveFlags::Extend | TMoveFlags::Box));
            const StoreUpdate update(s);
            s.InvalidateSelection();
            s.SetCaretOffset(target);
            // Must follow SetCaretOffset, as the selection collapses to wherever the caret is by
            // then.
            if (!Has(flags, TMoveFlags::Extend))
                s.CollapseToCaret(false);
            s.InvalidateSelection();
        },
        true, TMergeMode::Newest, false);
}

void TNotePad::CursorLeft(TMoveFlags flags)
{
    flags |= FSelectMode;
    ResetKeepX();
    if (Has(flags, TMoveFlags::Variant)) {
        WordStep(flags, false);
        return;
    }
    if (FOptions.MultiSelectEnabled && !Has(flags, TMoveFlags::Extend))
        BoxToSelectionsIfSpanning();
    DoSelectionCommand(
        [this, flags] {
            TNotePadStrings& s = *FStrings;
            const bool extend = Has(flags, TMoveFlags::Extend);
            // A plain move with a selection takes no step but goes to the selection's left end:
            // with anchor 3 and caret 7 the caret lands at 3.
            if (!extend && s.GetSelLength() != 0) {
                CollapseAt(s.GetAnchorOffset() < s.GetCaretOffset() ? s.GetAnchorPoint() : s.GetCaretPoint());
                return;
            }
            TPoint p = s.GetCaretPoint();
            const int32_t length = s.GetItem(p.Y)->Length;
            // Without Extend, the Box flag counts only when the caret is at or past the row's end;
            // inside the text the move is an ordinary one.
            const bool box = Has(flags, TMoveFlags::Box) && (extend || p.X >= length);
            // A column that a box left past the row's end stands at the row's end once the box is gone.
            if (!box && p.X > length)
                p.X = length;
            TPoint target;
            if (!CharLeftTarget(s, p, target)) {
                if (!extend && s.GetSelLength() != 0)
                    CollapseAt(p);
                return;
            }
            // Set only once there is a target, so a move that leads nowhere keeps the box mode as
            // it was.
            SetBoxMode(box);
            FinishMove(target, flags);
        },
        false, TMergeMode::Newest, false);
}

void TNotePad::CursorRight(TMoveFlags flags)
{
    flags |= FSelectMode;
    ResetKeepX();
    if (Has(flags, TMoveFlags::Variant)) {
        WordStep(flags, true);
        return;
    }
    if (FOptions.MultiSelectEnabled && !Has(flags, TMoveFlags::Extend))
        BoxToSelectionsIfSpanning();
    DoSelectionCommand(
        [this, flags] {
            TNotePadStrings& s = *FStrings;
            const bool extend = Has(flags, TMoveFlags::Extend);
            if (!extend && s.GetSelLength() != 0) {
                // The mirror of CursorLeft: the selection collapses to its right end, so anchor 3
                // and caret 7 leave the caret at 7.
                CollapseAt(s.GetAnchorOffset() > s.GetCaretOffset() ? s.GetAnchorPoint() : s.GetCaretPoint());
                return;
            }
            const TPoint p = s.GetCaretPoint();
            // Here p.X is not cut back to the row's length; CharRightTarget gets the column as it
            // stands, together with box.
            const bool box = Has(flags, TMoveFlags::Box) && (extend || p.X >= s.GetItem(p.Y)->Length);
            TPoint target;
            if (!CharRightTarget(s, p, box, target)) {
                if (!extend && s.GetSelLength() != 0)
                    CollapseAt(p);
                return;
            }
            SetBoxMode(box);
            FinishMove(target, flags);
        },
        false, TMergeMode::Newest, false);
}

// Finds where a vertical move starts: p is the starting point and x the caret's horizontal
// position. False means that the move is already finished and the caller must stop.
bool TNotePad::VerticalStart(TMoveFlags flags, bool down, TPoint& p, int32_t& x)
{
    TNotePadStrings& s = *FStrings;
    const TTextPosition& anchor = s.Anchor();
    const TTextPosition& caret = s.Caret();
    x = s.ColToX(caret.X, caret.Y);
    if (Has(flags, TMoveFlags::Extend) || (down ? caret.Y >= anchor.Y : caret.Y <= anchor.Y)) {
        p = caret.Point();
        return true;
    }
    // The far end of the selection in the direction of the move, at the caret's x.
    p = anchor.Point();
    // The anchor is on the edge row, so there is no row to go to, and dropping the selection is
    // the whole move.
    if (down ? anchor.Y == s.GetCount() - 1 : anchor.Y == 0) {
        s.CollapseToAnchor(true);
        return false;
    }
    return true;
}

namespace {

// Gathers the view's state at the time of the call. A scroll changes what a later call returns, so
// the callers' order of scrolling and calling matters.
TViewRows RowsOf(const TNotePad& view, const TNotePadOptions& options, int32_t margin)
{
    TViewRows rows;
    rows.TopRow = view.TopRow();
    rows.VisibleRows = view.VisibleRows;
    rows.TypewriterRow = view.TypewriterRow;
    rows.Margin = margin;
    rows.FixedTypewriter = options.TypewriterScroll && options.TypewriterScrollFixed;
    return rows;
}

} // namespace

void TNotePad::VerticalStep(TMoveFlags flags, bool down)
{
    TNotePadStrings& s = *FStrings;
    TPoint p;
    int32_t x = 0;
    if (!VerticalStart(flags, down, p, x))
        return;
    const int32_t last = s.GetCount() - 1;
    if (down ? p.Y < last : p.Y > 0) {
        const bool wasBox = GetBoxSelection();
        const bool box = Has(flags, TMoveFlags::Box);
        SetBoxMode(box);
        const TViewRows rows = RowsOf(*this, FOptions, GetScrollMargin());
        const int32_t target =
            down ? DownTargetRow(rows, p.Y, last, IsMultiCursor()) : UpTargetRow(rows, p.Y, IsMultiCursor());
        // FKeepX is replaced only when the caret stands further right than it, or when the box
        // mode changed. With no indent, a start at x 200 turns -1 into 200; on a short row with x
        // 50 it stays 200, and the next long row brings the caret back to 200.
        if (RowWrapIndent(s, p.Y, FOptions.WrapIndent) + FKeepX < x || wasBox != box)
            FKeepX = x;
        p = {ColumnAtX(s, FKeepX, target), target};
    } else {
        // On the last row (first row going up) an extending move goes on to the row's end (start).
        const int32_t length = s.GetItem(p.Y)->Length;
        if (Has(flags, TMoveFlags::Extend) && !Has(flags, TMoveFlags::Box) && (down ? p.X < length : p.X > 0)) {
            SetBoxMode(false);
            // The caret leaves its remembered x, so -1 makes the next vertical move take the new
            // one.
            FKeepX = -1;
            p.X = down ? length : 0;
        } else {
            // On the edge row a plain move can still drop a selection; with nothing selected it
            // does nothing.
            if (!Has(flags, TMoveFlags::Extend) && s.GetSelLength() != 0)
                CollapseAt(p);
            return;
        }
    }
    FinishMove(p, flags);
}

void TNotePad::CursorDown(TMoveFlags flags)
{
    flags |= FSelectMode;
    // Tested before Variant alone, which would also match these flags and scroll instead of adding
    // a cursor.
    if (Has(flags, TMoveFlags::Box | TMoveFlags::Variant) && FOptions.MultiSelectEnabled && !HasBoxSelection()) {
        AddCursorToNextLine();
        return;
    }
    if (Has(flags, TMoveFlags::Variant)) {
        SendScroll(true, false);
        return;
    }
    DoSelectionCommand([this, flags] { VerticalStep(flags, true); }, false, TMergeMode::Last, false);
}

void TNotePad::CursorUp(TMoveFlags flags)
{
    flags |= FSelectMode;
    if (Has(flags, TMoveFlags::Box | TMoveFlags::Variant) && FOptions.MultiSelectEnabled && !HasBoxSelection()) {
        AddCursorToPrevLine();
        return;
    }
    if (Has(flags, TMoveFlags::Variant)) {
        SendScroll(false, false);
        return;
    }
    DoSelectionCommand([this, flags] { VerticalStep(flags, false); }, false, TMergeMode::First, false);
}

// The step for one of several cursors. It sends no scroll itself: the caller has scrolled once
// before, so the rows read here are those of the scrolled view.
void TNotePad::MultiPageStep(TMoveFlags flags, bool down)
{
    TNotePadStrings& s = *FStrings;
    TPoint p;
    int32_t x = 0;
    if (!VerticalStart(flags, down, p, x))
        return;
    const int32_t last = s.GetCount() - 1;
    if (down ? p.Y < last : p.Y > 0) {
        const TViewRows rows = RowsOf(*this, FOptions, GetScrollMargin());
        const int32_t target = down ? PageDownTargetRow(rows, p.Y, last, true) : PageUpTargetRow(rows, p.Y, true);
        if (RowWrapIndent(s, p.Y, FOptions.WrapIndent) + FKeepX < x)
            FKeepX = x;
        p = {ColumnAtX(s, FKeepX, target), target};
    } else {
        const int32_t length = s.GetItem(p.Y)->Length;
        if (Has(flags, TMoveFlags::Extend) && !Has(flags, TMoveFlags::Box) && (down ? p.X < length : p.X > 0)) {
            FKeepX = -1;
            // The selections keep an x of their own, which is reset together with FKeepX.
            s.Selections().SetAllKeepX(-1);
            p.X = down ? length : 0;
        } else {
            if (!Has(flags, TMoveFlags::Extend) && s.GetSelLength() != 0)
                CollapseAt(p);
            return;
        }
    }
    FinishMove(p, flags);
}

void TNotePad::SinglePageMove(TMoveFlags flags, bool down)
{
    TNotePadStrings& s = *FStrings;
    TPoint p;
    int32_t x = 0;
    if (!VerticalStart(flags, down, p, x))
        return;
    const int32_t last = s.GetCount() - 1;
    if (down ? p.Y < last : p.Y > 0) {
        const bool wasBox = GetBoxSelection();
        const bool box = Has(flags, TMoveFlags::Box);
        SetBoxMode(box);
        // Read before the scroll sent at the end, so the target row is worked out from the view as
        // the user sees it now.
        const TViewRows rows = RowsOf(*this, FOptions, GetScrollMargin());
        const int32_t target = down ? PageDownTargetRow(rows, p.Y, last, false) : PageUpTargetRow(rows, p.Y, false);
        if (RowWrapIndent(s, p.Y, FOptions.WrapIndent) + FKeepX < x || wasBox != box)
            FKeepX = x;
        p = {ColumnAtX(s, FKeepX, target), target};
    } else {
        const int32_t length = s.GetItem(p.Y)->Length;
        if (Has(flags, TMoveFlags::Extend) && !Has(flags, TMoveFlags::Box) && (down ? p.X < length : p.X > 0)) {
            SetBoxMode(false);
            ResetKeepX();
            p.X = down ? length : 0;
        } else if (Has(flags, TMoveFlags::Extend) || s.GetSelLength() == 0) {
            // Nothing to move; paging down may still scroll past the end when the view allows it.
            if (down && (FOptions.OverScroll == 1 || FOptions.OverScroll == 2))
                SendScroll(true, true);
            return;
        }
    }
    SendScroll(down, true);
    FinishMove(p, flags);
}

void TNotePad::CursorPageDown(TMoveFlags flags)
{
    flags |= FSelectMode;
    if (IsMultiCursor()) {
        // Sent once, outside the command; inside the step it would scroll the view once for each
        // cursor.
        SendScroll(true, true);
        DoSelectionCommand([this, flags] { MultiPageStep(flags, true); }, false, TMergeMode::Last, false);
    } else {
        SinglePageMove(flags, true);
    }
}

void TNotePad::CursorPageUp(TMoveFlags flags)
{
    flags |= FSelectMode;
    if (IsMultiCursor()) {
        SendScroll(false, true);
        DoSelectionCommand([this, flags] { MultiPageStep(flags, false); }, false, TMergeMode::First, false);
    } else {
        SinglePageMove(flags, false);
    }
}

void TNotePad::CursorHome(TMoveFlags flags, bool logical, bool homeText)
{
    flags |= FSelectMode;
    ResetKeepX();
    const bool box = Has(flags, TMoveFlags::Extend | TMoveFlags::Box);
    if (Has(flags, TMoveFlags::Variant)) {
        // The start of the text is a single target for all cursors, so multi-select is turned off
        // and the move is made directly, not through DoSelectionCommand.
        SetMultiSelect(false);
        TNotePadStrings& s = *FStrings;
        const TPoint start{0, 0};
        // An extending move from the start has nothing to add, whatever is selected; a plain one
        // goes on if a selection must be collapsed.
        if (s.GetCaretPoint() == start && (Has(flags, TMoveFlags::Extend) || s.GetSelLength() == 0)) {
            ScrollCaret(0); // the caret stays, but the view comes back to it
            return;
        }
        SetBoxMode(box);
        FinishMove(start, flags);
        return;
    }
    DoSelectionCommand(
        [this, flags, logical, homeText, box] {
            TNotePadStrings& s = *FStrings;
            const TPoint caret = s.GetCaretPoint();
            const TPoint p = HomeTarget(s, caret, logical, homeText);
            // Nothing to do when the caret stays and the selection already is what the move leaves.
            if (p == caret && (Has(flags, TMoveFlags::Extend) ? s.GetSelLength() != 0 : s.GetSelLength() == 0))
                return;
            SetBoxMode(box);
            FinishMove(p, flags);
        },
        false, TMergeMode::Newest, false);
}

void TNotePad::CursorEnd(TMoveFlags flags, bool logical)
{
    flags |= FSelectMode;
    ResetKeepX();
    const bool box = Has(flags, TMoveFlags::Extend | TMoveFlags::Box);
    if (Has(flags, TMoveFlags::Variant)) {
        SetMultiSelect(false);
        TNotePadStrings& s = *FStrings;
        const int32_t last = s.GetCount() - 1;
        const TPoint end{s.GetItem(last)->Length, last};
        // Unlike in CursorHome, a box selection does not count as being there already: the move
        // goes on so that SetBoxMode and FinishMove can settle it.
        if (s.GetCaretPoint() == end && !GetBoxSelection() && (Has(flags, TMoveFlags::Extend) || s.GetSelLength() == 0)) {
            ScrollCaret(0); // the caret stays, but the view comes back to it
            return;
        }
        SetBoxMode(box);
        FinishMove(end, flags);
        return;
    }
    DoSelectionCommand(
        [this, flags, logical, box] {
            TNotePadStrings& s = *FStrings;
            const TPoint caret = s.GetCaretPoint();
            TPoint p;
            // A false result ends the step unless a plain move still has a selection to collapse.
            if (!EndTarget(s, caret, logical, GetBoxSelection(), p) &&
                (Has(flags, TMoveFlags::Extend) || s.GetSelLength() == 0))
                return;
            if (p == caret && (Has(flags, TMoveFlags::Extend) ? s.GetSelLength() != 0 : s.GetSelLength() == 0))
                return;
            SetBoxMode(box);
            FinishMove(p, flags);
        },
        false, TMergeMode::Newest, false);
}

// Moves one cursor to the neighbouring line; AddCursorToLine puts the unmoved ones back
// afterwards, which is what turns the move into an addition.
void TNotePad::AddCursorStep(bool next)
{
    TNotePadStrings& s = *FStrings;
    TPoint p = s.GetCaretPoint();
    const int32_t last = s.GetCount() - 1;
    if (next ? p.Y >= last : p.Y <= 0) {
        if (s.GetSelLength() != 0)
            CollapseAt(p);
        return;
    }
    // From the first row of a wrapped line the cursor goes to the next logical line, not onto the
    // line's own continuation.
    int32_t target = next ? p.Y + 1 : p.Y - 1;
    // With a line wrapped over rows 3 to 5, next goes from row 3 to row 6. From a continuation row
    // such as 4 it takes the adjacent row, 5 or 3.
    if (IsFirstRowOfLine(s, p.Y)) {
        if (next) {
            const int32_t lastOfLine = LastRowOfLine(s, p.Y);
            // The wrapped line is the last one, so there is no next line and the cursor stays.
            if (lastOfLine >= last)
                return;
            target = lastOfLine + 1;
        } else {
            // p.Y is at least 1 here, as row 0 has returned above, so p.Y - 1 is a valid row.
            target = FirstRowOfLine(s, p.Y - 1);
        }
    }
    const int32_t x = s.ColToX(p.X, p.Y);
    // The rule of VerticalStep: a cursor added through a short line returns to the wanted x on a
    // longer one.
    if (RowWrapIndent(s, p.Y, FOptions.WrapIndent) + FKeepX < x)
        FKeepX = x;
    CollapseAt({ColumnAtX(s, FKeepX, target), target});
}

// Adds a cursor by moving the existing ones a line on and then adding the earlier ones again. With
// cursors on rows 1 to 3 of unwrapped text, next moves them to 2 to 4, and merging with the
// originals leaves 1 to 4.
void TNotePad::AddCursorToLine(bool next)
{
    TNotePadStrings& s = *FStrings;
    if (!FOptions.MultiSelectEnabled || HasBoxSelection() || s.GetCount() <= 1)
        return;
    const StoreUpdate update(s);

    if (!IsMultiCursor())
        SetMultiSelect(true);
    TUndoSelection history;
    // Taken before the caret is touched, so that undo gets back the selections with their full
    // extent.
    history.Before = s.Selections().ToArray();
    const TSelection& from = next ? s.Selections().Last() : s.Selections().First();
    s.SetCaretPoint(from.CaretPoint());
    s.CollapseToCaret(false);
    // Copied after the collapse and before the moves, since DoSelectionCommand changes the stored
    // selections.
    const std::vector<TSelection> originals = s.Selections().ToArray();

    const TMergeMode mode = next ? TMergeMode::Last : TMergeMode::First;
    if (DoSelectionCommand([this, next] { AddCursorStep(next); }, false, mode, true) && !originals.empty()) {
        // The moved cursors become newer than the originals, the last of them the newest.
        for (int32_t i = 0; i < s.Selections().Count(); ++i)
            s.Selections().MakeLatest(i);
        if (!IsMultiCursor())
            SetMultiSelect(true);
        // Added only after the loop above has finished, so that MakeLatest touches just the moved
        // cursors.
        for (const TSelection& original : originals)
            s.Selections().Add(original);
        s.MergeSelections(static_cast<uint8_t>(mode));
    }
    const size_t count = IsMultiCursor() ? static_cast<size_t>(s.Selections().Count()) : 1;
    // An undo entry is made only when the number of cursors changed: a lone cursor on the last row
    // that cannot go further down leaves none.
    if (count != history.Before.size()) {
        history.After = s.Selections().ToArray();
        s.SelectionUndo().Push(history, false);
    }
}

void TNotePad::AddCursorToNextLine() { AddCursorToLine(true); }

void TNotePad::AddCursorToPrevLine() { AddCursorToLine(false); }
