// TNotePad: the left button (clicks, double and triple clicks, margin and ruler presses, Ctrl+click
// cursors, Alt box selection, pressing on the selection to drag it), pointer movement with its
// shapes, drag selection and the drag start, and hover auto-scroll.
#include "editor/input/NotePad.h"

#include "editor/input/SelectionDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

TPoint MessagePoint(const TMessage& message)
{
    // The cast to short restores the sign: with the mouse captured, a pointer 5 pixels left of the
    // client area arrives as 0xFFFB and must read as -5, not 65531.
    return {static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
}

} // namespace

// The ruler is tested before the margin, so the two strips meet without overlapping. With a
// line-number width of 40 in horizontal writing, x = 41 inside the ruler's height is Ruler, the
// same x below it is Margin (anything under 43), and the corner at x = 40 or less is Margin too.
// Vertical writing swaps the axes and measures the ruler from the right edge.
TNotePad::TMouseArea TNotePad::MouseArea(int32_t x, int32_t y) const
{
    const int32_t ruler = GetRulerHeight();
    if (FVertical) {
        if (FRulerShown && x > ClientWidth() - ruler && y > FLineNumberWidth)
            return TMouseArea::Ruler;
        if (y < FLineNumberWidth + 3)
            return TMouseArea::Margin;
    } else {
        if (FRulerShown && x > FLineNumberWidth && y < ruler)
            return TMouseArea::Ruler;
        if (x < FLineNumberWidth + 3)
            return TMouseArea::Margin;
    }
    return TMouseArea::Text;
}

// Windows delivers one WM_MOUSEHOVER per request and then stops tracking, so WMMouseHover calls
// this again to keep the auto-scroll repeating.
void TNotePad::TrackHover()
{
    DWORD speed = 0;
    ::SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_HOVER;
    tme.hwndTrack = Handle();
    tme.dwHoverTime = speed; // the repeat-speed setting (0..31), taken as milliseconds
    ::TrackMouseEvent(&tme);
}

void TNotePad::UpdateTypewriterRow()
{
    // Half of the visible rows less two, with ties going to the even number under the default
    // rounding mode: 30 rows give 14, 25 give 12 (from 11.5) and 23 give 10 (from 10.5).
    const auto half = static_cast<int32_t>(std::nearbyint((VisibleRows - 2) / 2.0));
    // The caret's distance from the top row is kept only when the text has more rows than that
    // half; -1 stands for no saved offset.
    if (FOptions.TypewriterScroll && FOptions.TypewriterScrollFixed && !Initialising && FStrings->GetCount() > half)
        SavedCaretRowOffset = FStrings->Caret().Y - FTopRow;
    else
        SavedCaretRowOffset = -1;
}

// Applies the Ctrl rule for margin presses and triple clicks: add to the selections, or drop back
// to a single one. It only ever sets AddingCursor, so WMLButtonDown must clear the flag first;
// WMLButtonUp later reads it to merge the selections and record the undo step.
void TNotePad::SetMouseAddingRule(bool ctrl)
{
    if (FOptions.MultiSelectEnabled && ctrl) {
        FGesture.AddingCursor = true;
        if (!IsMultiCursor())
            SetMultiSelect(true);
    } else if (IsMultiCursor()) {
        SetMultiSelect(false);
    }
}

// Selects whole rows with the anchor on the far side of anchorRow, so that row stays selected
// whichever way the pointer goes. Anchor row 3 to row 5 runs from {0, 3} to {0, 6}; anchor row 5
// up to row 3 runs from {0, 6} back to {0, 3}. Both rows are clamped, so callers may pass
// positions beyond the text.
void TNotePad::SelectRows(int32_t anchorRow, int32_t row)
{
    TNotePadStrings& s = *FStrings;
    const int32_t last = s.GetCount() - 1;
    anchorRow = std::clamp(anchorRow, 0, last);
    row = std::clamp(row, 0, last);
    // Column 0 of the row after r, or the end of r when it is the last row.
    auto after = [&](int32_t r) {
        return r < last ? TPoint{0, r + 1} : TPoint{s.GetItem(r)->Length, r};
    };
    s.InUpdate([&] {
        // Invalidating both before and after the change covers the old range as well as the new
        // one.
        s.InvalidateSelection();
        if (row >= anchorRow) {
            s.SetAnchorPoint({0, anchorRow});
            s.SetCaretPoint(after(row));
        } else {
            s.SetAnchorPoint(after(anchorRow));
            s.SetCaretPoint({0, row});
        }
        s.InvalidateSelection();
    });
}

// Sorts a press by area and by what is under the pointer, and leaves flags in FGesture that
// WMMouseMove and WMLButtonUp act on. The order of the tests matters: ruler, margin, triple click,
// press on the selection, pending multi-clicks, Ctrl on an existing cursor, and last the plain
// caret placement.
void TNotePad::WMLButtonDown(TMessage& message)
{
    if (FScriptRunning)
        return;
    // This must run before SetCapture. The message already carries MK_LBUTTON, and WMMouseMove
    // treats button plus capture as a drag; without the capture it only updates the pointer shape.
    if (!FGesture.DblClickPending && ::GetCapture() != Handle()) {
        TMessage move{WM_MOUSEMOVE, message.WParam, message.LParam, 0};
        WMMouseMove(move); // pointer shape and state first
    }
    TCustomControl::WndProc(message); // takes the focus
    ::SetCapture(Handle());
    TrackHover();

    TNotePadStrings& s = *FStrings;
    const TPoint point = MessagePoint(message);
    const bool shift = (message.WParam & MK_SHIFT) != 0;
    const bool ctrl = (message.WParam & MK_CONTROL) != 0;
    ResetKeepX();
    FGesture.DragPending = false;
    // The row of the last margin press outlives the reset in this local, because a Shift press in
    // the margin or in the text extends from it.
    const int32_t savedMarginRow = FGesture.MarginAnchorRow;
    FGesture.MarginAnchorRow = -1;
    FGesture.AddingCursor = false;
    FGesture.RulerPressed = false;
    FSelectMode = TMoveFlags::None;

    const TMouseArea area = MouseArea(point.X, point.Y);
    if (area == TMouseArea::Ruler) {
        FGesture.DblClickPending = false;
        FGesture.RulerPressed = true;
        // The handler receives a column, not pixels, and the check on FColumnWidth guards the
        // division.
        if (FOptions.RulerEnabled && OnRulerMouseDown && FColumnWidth > 0)
            OnRulerMouseDown(*this, ClientToText(point.X, point.Y, true, true).X / FColumnWidth);
        return;
    }
    const int32_t last = s.GetCount() - 1;
    if (area == TMouseArea::Margin) {
        SetBoxSelection(false);
        SetMouseAddingRule(ctrl);
        FGesture.DblClickPending = false;
        // A press below the text counts as one on the last row.
        const int32_t row = std::min(ClientToText(point.X, point.Y, false, false).Y, last);
        if (shift && !FGesture.AddingCursor) {
            int32_t anchorRow = savedMarginRow;
            // No margin press to extend from, so the row comes from the selection's anchor. A
            // backward selection of whole rows 3 to 5 has its anchor at {0, 6}, the start of the
            // row after, hence the step back to 5.
            if (anchorRow == -1) {
                anchorRow = s.Anchor().Y;
                if (s.GetAnchorOffset() > s.GetCaretOffset() && s.Anchor().X == 0)
                    --anchorRow;
            }
            if (anchorRow >= 0) {
                SelectRows(anchorRow, row);
                FGesture.MarginAnchorRow = anchorRow;
                return;
            }
        }
        SelectRows(row, row);
        // From here a held move extends by whole rows, and the release leaves the selection alone
        // because this is no longer -1.
        FGesture.MarginAnchorRow = row;
        return;
    }

    // The text area: P the cell under the pointer, R the nearer character boundary.
    const TPoint p = ClientToText(point.X, point.Y, false, false);
    const int32_t pressRow = std::min(p.Y, last);
    bool pastEnd = false;
    const int32_t c = s.XToCol(p.X, pressRow, pastEnd);
    const TPoint press{c, p.Y};
    // WMLButtonDblClk sets the tick but not LastPressPos, so the third press is compared with the
    // cell of the first one. A third press elsewhere or too late falls through as an ordinary
    // press.
    if (press == FGesture.LastPressPos && FGesture.DblClickTick != 0) {
        if (::GetTickCount() - FGesture.DblClickTick < ::GetDoubleClickTime()) {
            // A triple click: the whole logical line with its break.
            FGesture.DblClickPending = false;
            // Makes the release skip its click handling, which would otherwise collapse the line
            // just selected.
            FGesture.TripleClickPending = true;
            SetBoxSelection(false);
            SetMouseAddingRule(ctrl);
            ResetKeepX();
            TTextPosition start, end;
            LogicalLineRange(pressRow, start, end);
            s.InUpdate([&] {
                s.InvalidateSelection();
                s.SetAnchorOffset(start.Offset);
                s.SetCaretOffset(end.Offset);
                s.InvalidateSelection();
            });
            FGesture.DblClickTick = 0;
            // Dragging on after a triple click extends by rows through the margin branch of
            // WMMouseMove, starting at the line's first row.
            FGesture.MarginAnchorRow = start.Y;
            return;
        }
        FGesture.DblClickTick = 0;
    }
    FGesture.LastPressPos = press;
    const int32_t row = pressRow;
    const TPoint r = ClientToText(point.X, point.Y, true, false);
    int32_t cr = s.XToCol(r.X, row);
    const int32_t cp = s.XToCol(p.X, row, pastEnd);
    const TColumnRange range = OwnsStrings() ? s.GetLineSelection(row) : s.GetSavedSelectionOnLine(row);
    // Both roundings are needed. With columns 4 to 8 selected, the right half of cell 4 gives cr =
    // 5 and cp = 4 and hits, while its left half gives cr = 4 and misses; in cell 7 cp = 7 still
    // hits, in cell 8 it does not. An empty range never matches.
    if (range.Start < cr && cp < range.End && !pastEnd && !shift) {
        // On the selection: it may be dragged; a release without a drag collapses it.
        FGesture.DblClickPending = false;
        FGesture.DragPending = true;
        POINT screen{point.X, point.Y};
        ::ClientToScreen(Handle(), &screen);
        // Kept in screen coordinates, which WMMouseMove compares with the drag threshold.
        FGesture.PressScreenPos = {screen.x, screen.y};
        if (IsCtrlClickLinks() && ctrl)
            FGesture.LinkClickPending = !IsMultiCursor() && IsLinkAt(p.X, row);
        return;
    }
    // A double or triple click still pending uses up this press, so its selection is not replaced
    // by a caret.
    if (FGesture.DblClickPending) {
        FGesture.DblClickPending = false;
        return;
    }
    if (FGesture.TripleClickPending) {
        FGesture.TripleClickPending = false;
        return;
    }
    // The link is only noted here and opened on release; a held move that reaches the end of
    // WMMouseMove cancels it.
    FGesture.LinkClickPending = IsCtrlClickLinks() && ctrl && !IsMultiCursor() && IsLinkAt(p.X, row);
    if (FOptions.MultiSelectEnabled && ctrl) {
        // Ctrl+click on an existing cursor or selection removes it.
        TSelectionList& list = s.Selections();
        for (int32_t i = list.Count() - 1; i >= 0; --i) {
            const TSelection& entry = list[i];
            const TColumnRange on = s.GetRangeOnLine(row, entry.Anchor, entry.Caret);
            // An empty entry is a bare caret and matches only at its exact boundary; one with text
            // uses the same half-cell test as the press on the selection. The loop may delete
            // while iterating because it returns straight after the first hit.
            const bool holds = entry.IsEmpty() ? entry.Caret.Point() == TPoint{cr, row}
                                               : on.Start < cr && cp < on.End && !pastEnd;
            if (!holds)
                continue;
            ::ReleaseCapture();
            InvalidateSelections();
            // Copied before the deletion, since the undo entry holds the lists before and after.
            // The capture is released and AddingCursor is still false, so neither a following move
            // nor the release changes the selections again.
            const std::vector<TSelection> saved = list.ToArray();
            s.InUpdate([&] {
                list.Delete(i);
                s.MergeSelections(0);
                s.InvalidateSelection();
            });
            s.SelectionUndo().Push({saved, list.ToArray()}, false);
            InvalidateSelections();
            return;
        }
        FGesture.AddingCursor = true;
        if (!IsMultiCursor())
            SetMultiSelect(true);
    } else if (IsMultiCursor()) {
        SetMultiSelect(false);
    }
    // Mouse messages carry no flag for Alt, so its state is read from the keyboard.
    SetBoxSelection(::GetKeyState(VK_MENU) < 0);
    if (s.FBoxMode)
        cr = s.XToCol(r.X, row); // virtual columns past the end of the row
    s.InUpdate([&] {
        s.InvalidateSelection();
        if (shift && !FGesture.AddingCursor) {
            FGesture.MarginAnchorRow = savedMarginRow;
            // Shift+click in the text after a margin press keeps the margin row whole. With margin
            // row 5, a click in row 2 anchors at {0, 6} and a click in row 8 at {0, 5}.
            if (FGesture.MarginAnchorRow != -1) {
                if (row < FGesture.MarginAnchorRow)
                    s.SetAnchorPoint(FGesture.MarginAnchorRow < last ? TPoint{0, FGesture.MarginAnchorRow + 1}
                                                            : TPoint{s.GetItem(last)->Length, last});
                else
                    s.SetAnchorPoint({0, FGesture.MarginAnchorRow});
                // Cleared so that a drag from here moves by character and not by whole rows.
                FGesture.MarginAnchorRow = -1;
            }
            s.SetCaretPoint({cr, row});
        } else {
            CompleteComposition();
            s.SetAnchorPoint({cr, row});
            s.CollapseToAnchor(false);
        }
        s.InvalidateSelection();
    });
    UpdateTypewriterRow();
}

// Handles the second press of a double click. It records the selection as the word from which
// WMMouseMove extends, and the pending flag keeps the release from collapsing it.
void TNotePad::WMLButtonDblClk(TMessage& message)
{
    TCustomControl::WndProc(message);
    ::SetCapture(Handle());
    TNotePadStrings& s = *FStrings;
    const TPoint point = MessagePoint(message);
    if (MouseArea(point.X, point.Y) != TMouseArea::Text)
        return;
    const TPoint p = ClientToText(point.X, point.Y, false, false);
    if (p.Y > s.GetCount() - 1)
        return;
    // Set before the early returns below, so a third press selects the line even when the double
    // click fell past the end of a row or on a link.
    FGesture.DblClickTick = ::GetTickCount();
    bool pastEnd = false;
    const int32_t c = s.XToCol(p.X, p.Y, pastEnd);
    if (pastEnd) {
        s.InUpdate([&] {
            s.InvalidateSelection();
            s.SetAnchorPoint({c, p.Y});
            s.CollapseToAnchor(false);
        });
        return;
    }
    if (ClickLink(c, p.Y, true))
        return;
    // The offset and length are fixed here because the live anchor jumps from one end of the word
    // to the other during the drag.
    FGesture.WordAnchorOffset = s.GetAnchorOffset();
    FGesture.WordLength = s.GetSelLength();
    FGesture.DblClickPending = true;
    FGesture.TripleClickPending = false;
}

// Ends the gesture begun by the press. Multi-clicks and ruler presses are already complete and
// skip the click handling; what remains is a press on the selection that never became a drag, a
// Ctrl+click on a link, or an added cursor to be merged.
void TNotePad::WMLButtonUp(TMessage& message)
{
    if (FScriptRunning)
        return;
    TCustomControl::WndProc(message);
    if (::GetCapture() == Handle())
        ::ReleaseCapture();
    ResetKeepX();
    FGesture.DragPending = false;
    TNotePadStrings& s = *FStrings;
    const TPoint point = MessagePoint(message);
    const bool ctrl = (message.WParam & MK_CONTROL) != 0;
    const TMouseArea area = MouseArea(point.X, point.Y);
    bool skip = false;
    if (FGesture.DblClickPending) {
        FGesture.DblClickPending = false;
        skip = true;
    } else if (FGesture.TripleClickPending) {
        FGesture.TripleClickPending = false;
        skip = true;
    } else if (FGesture.RulerPressed) {
        if (FOptions.RulerEnabled && OnRulerMouseUp && FColumnWidth > 0)
            OnRulerMouseUp(*this, ClientToText(point.X, point.Y, true, true).X / FColumnWidth);
        FGesture.RulerPressed = false;
        skip = true;
    }
    // A margin row other than -1 means that whole rows were selected, and a click must not
    // collapse them.
    if (!skip && FGesture.MarginAnchorRow == -1 && area != TMouseArea::Ruler) {
        const int32_t last = s.GetCount() - 1;
        const TPoint p = ClientToText(point.X, point.Y, false, false);
        const TPoint r = ClientToText(point.X, point.Y, true, false);
        const int32_t row = std::min(p.Y, last);
        bool pastEnd = false;
        const int32_t cp = s.XToCol(p.X, row, pastEnd);
        const int32_t cr = s.XToCol(r.X, row);
        const TColumnRange range = OwnsStrings() ? s.GetLineSelection(row) : s.GetSavedSelectionOnLine(row);
        if (range.Start < cr && cr < range.End && !pastEnd) {
            // The press armed a drag that never started: the click places the caret.
            SetBoxSelection(false);
            if (IsMultiCursor())
                SetMultiSelect(false);
            s.InUpdate([&] {
                s.InvalidateSelection();
                s.SetAnchorPoint({cr, row});
                s.CollapseToAnchor(false);
                s.InvalidateSelection();
            });
        } else if (IsCtrlClickLinks() && ctrl && FGesture.LinkClickPending && p.Y <= last) {
            FGesture.LinkClickPending = false;
            if (!pastEnd) {
                InvalidateSelections();
                s.ClearSelections();
                ClickLink(cp, row, false);
            }
            return;
        }
    }
    FGesture.LinkClickPending = false;
    // Merging waits for the release because dragging can still stretch the new selection over its
    // neighbours. The lists before and after the merge go into one undo entry.
    if (FGesture.AddingCursor) {
        const std::vector<TSelection> saved = s.Selections().ToArray();
        SetMultiSelect(true);
        s.InUpdate([&] { s.MergeSelections(0); });
        s.SelectionUndo().Push({saved, s.Selections().ToArray()}, false);
        InvalidatePanes();
    }
}

// Stores the shape on the control and also shows it at once. The three shapes tested first are
// registered before they are looked up, and crDefault appears as the I-beam.
void TNotePad::SetPointerShape(TCursor cursor)
{
    if (cursor == crRightArrow || cursor == crVerticalIBeam || cursor == crMirroredArrow)
        RegisterCursors();
    SetCursor(cursor);
    ::SetCursor(cursor == crDefault ? ::LoadCursorW(nullptr, IDC_IBEAM) : Screen().Cursors(cursor));
}

// Picks the pointer shape first, then, with the button held, continues the gesture the press
// began. Ruler, margin rows, pending drag and word selection are tried in that order before the
// plain drag that moves the caret.
void TNotePad::WMMouseMove(TMessage& message)
{
    TCustomControl::WndProc(message);
    TNotePadStrings& s = *FStrings;
    const TPoint point = MessagePoint(message);
    // The button alone is not enough: without the capture the press did not start in this control,
    // or its gesture was ended early.
    const bool held = (message.WParam & MK_LBUTTON) != 0 && ::GetCapture() == Handle();
    // The key handler posts a move without key bits when Ctrl goes down or up.
    const bool ctrl = (message.WParam & MK_CONTROL) != 0 || ::GetKeyState(VK_CONTROL) < 0;
    const int32_t last = s.GetCount() - 1;
    const TPoint p = ClientToText(point.X, point.Y, false, false);
    const TPoint r = ClientToText(point.X, point.Y, true, false);
    // Clamped so that row lookups stay inside the text; p.Y itself is still compared with last to
    // tell whether the pointer is below it.
    const int32_t row = std::clamp(p.Y, 0, last);

    const TMouseArea area = MouseArea(point.X, point.Y);
    // With the button held the ruler is not special, so a drag that strays over it goes on
    // selecting.
    if (area == TMouseArea::Ruler && !held) {
        SetPointerShape(FOptions.RulerEnabled ? (FVertical ? crVSplit : crHSplit) : crDefault);
        return;
    }
    if (area == TMouseArea::Margin) {
        SetPointerShape(FOptions.UseSystemCursor ? crMirroredArrow : crRightArrow);
    } else if (!held && ctrl && IsCtrlClickLinks() && !IsMultiCursor() && p.Y <= last && IsLinkAt(p.X, row)) {
        SetPointerShape(crHandPoint);
        return;
    } else {
        bool pastEnd = false;
        const int32_t cp = s.XToCol(p.X, row, pastEnd);
        const int32_t cr = s.XToCol(r.X, row);
        const TColumnRange range = OwnsStrings() ? s.GetLineSelection(row) : s.GetSavedSelectionOnLine(row);
        if (range.Start < cr && cp < range.End && !pastEnd && p.Y <= last)
            SetPointerShape(crArrow);
        else
            SetPointerShape(FVertical ? crVerticalIBeam : crIBeam);
    }
    if (!held)
        return;

    if (FGesture.RulerPressed) {
        if (FOptions.RulerEnabled && OnRulerMouseMove && FColumnWidth > 0)
            OnRulerMouseMove(*this, ClientToText(point.X, point.Y, true, true).X / FColumnWidth);
        return;
    }
    if (FGesture.MarginAnchorRow >= 0) {
        SelectRows(FGesture.MarginAnchorRow, std::min(r.Y, last));
        UpdateTypewriterRow();
        return;
    }
    if (FGesture.DragPending) {
        // With nothing selected there is nothing to drag, and the move falls through to ordinary
        // selecting.
        if (s.GetSelLength() != 0) {
            POINT screen{point.X, point.Y};
            ::ClientToScreen(Handle(), &screen);
            // The distance must exceed the threshold on one axis: with a threshold of 4, a move of
            // 4 pixels does nothing and 5 starts the drag. Until then the return below leaves the
            // selection untouched.
            if (std::abs(screen.x - FGesture.PressScreenPos.X) > FGesture.DragThreshold ||
                std::abs(screen.y - FGesture.PressScreenPos.Y) > FGesture.DragThreshold)
                StartSelectionDrag();
            return;
        }
    }
    if (FGesture.DblClickPending) {
        // Held after a double click: the selection grows by whole words.
        const int32_t wordRow = std::min(r.Y, last);
        int32_t prevStart = 0, start = 0, length = 0;
        WordAt(s.XToCol(r.X, wordRow), wordRow, prevStart, start, length);
        s.InUpdate([&] {
            s.InvalidateSelection();
            // The double-clicked word stays selected in both directions. For a word at offset 10
            // with length 5, reaching a word at 3 sets the anchor to 15 and the caret to 3;
            // reaching one at 20 with length 4 sets the anchor to 10 and the caret to 24.
            if (start < FGesture.WordAnchorOffset) {
                s.SetAnchorOffset(FGesture.WordAnchorOffset + FGesture.WordLength);
                s.SetCaretOffset(start);
            } else {
                s.SetAnchorOffset(FGesture.WordAnchorOffset);
                s.SetCaretOffset(start + length);
            }
            s.InvalidateSelection();
        });
        UpdateTypewriterRow();
        return;
    }
    const int32_t caretRow = std::min(r.Y, last);
    const int32_t col = s.XToCol(r.X, caretRow);
    // Moves within the same character boundary change nothing, so they cause no update or repaint.
    if (s.Caret().Point() != TPoint{col, caretRow}) {
        s.InUpdate([&] {
            s.InvalidateSelection();
            s.SetCaretPoint({col, caretRow});
            if (!s.FBoxMode)
                s.SkipCaretForward(false);
            s.InvalidateSelection();
        });
    }
    UpdateTypewriterRow();
    FGesture.LinkClickPending = false;
}

// Runs the drag through the DoSelectionDrag handler. The pending flags are cleared first, so a
// move handled meanwhile cannot start a second drag.
void TNotePad::StartSelectionDrag()
{
    FGesture.LinkClickPending = false;
    FGesture.DragPending = false;
    const String text = FStrings->GetSelTextWithLineEnding();
    // Source view and box flag are valid only while the handler runs, so they are reset on the
    // exception path as well before it is passed on.
    DragSourceView = this;
    DragIsBox = FStrings->FBoxMode;
    try {
        if (DoSelectionDrag)
            DoSelectionDrag(*this, text);
    } catch (...) {
        DragSourceView = nullptr;
        DragIsBox = false;
        throw;
    }
    DropCaretShown = false;
    HideCaret();
    UpdateCaretPos();
    DragSourceView = nullptr;
    DragIsBox = false;
}

// Repeats the drag while the pointer rests outside the client area, where no further moves would
// arrive. Losing the capture or the focus ends the chain, because the request at the end is then
// not renewed.
void TNotePad::WMMouseHover(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (::GetCapture() != Handle() || !Focused())
        return;
    const TPoint point = MessagePoint(message);
    auto outside = [&](int bar, int pos, int size) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        ::GetScrollInfo(Handle(), bar, &si);
        // Being outside counts only if the bar can still move that way: above or left needs a
        // position over 0, below or right needs content beyond the current page.
        return (pos < 0 && si.nPos > 0) || (pos > size && si.nPos + static_cast<int>(si.nPage) < si.nMax);
    };
    if (outside(SB_VERT, point.Y, ClientHeight()) || outside(SB_HORZ, point.X, ClientWidth())) {
        // MK_LBUTTON is added so that WMMouseMove takes the resting pointer for a held drag.
        TMessage move{WM_MOUSEMOVE, message.WParam | MK_LBUTTON, message.LParam, 0};
        WMMouseMove(move);
    }
    // Renewed even when nothing was outside, so the next rest of the pointer is noticed too.
    TrackHover();
}
