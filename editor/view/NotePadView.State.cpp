// TNotePadView: the property setters and small state operations that commands, scripts and plug-ins
// drive the control with, and the matching-bracket search.
#include "NotePadView.h"

#include "framework/GdiHandle.h"

#include <algorithm>
#include <vector>

// Changes the state of a view and then brings the display, the scroll bar markers and the
// listeners into line with it. Many setters return early on an unchanged value, which spares a
// repaint, and some hand the value on to SecondView. Text, carets and bookmarks live in the store
// behind FStrings, which linked panes share, while flags such as FReadOnly are kept per view. The
// search options are merely stored until SetSearchText applies them. The bracket search leaves its
// result in the Bracket fields.
bool SystemScrollBars = true;

void TNotePadView::SetOverwrite(bool value)
{
    if (value != FOverwrite) {
        FOverwrite = value;
        InvalidateSelections();
        // The caret's shape follows the mode.
        HideCaret();
        UpdateCaretPos();
    }
    // Outside the comparison, so the second pane gets the value even when this one already had it.
    // It is not passed from a second pane back to its owner.
    if (SecondView)
        SecondView->SetOverwrite(value);
}

void TNotePadView::SetReadOnly(bool value)
{
    FReadOnly = value;
    if (SecondView)
        SecondView->SetReadOnly(value);
}

void TNotePadView::SetKeepScrollPos(bool value)
{
    FKeepScrollPos = value;
    if (SecondView)
        SecondView->SetKeepScrollPos(value);
}

void TNotePadView::SetScriptRunning(bool value)
{
    FScriptRunning = value;
    if (SecondView)
        SecondView->SetScriptRunning(value);
}

void TNotePadView::SetShowDecorations(bool value)
{
    if (value == FShowDecorations)
        return;
    FShowDecorations = value;
    Invalidate();
}

void TNotePadView::SetCodePageMask(uint16_t mask)
{
    if (mask == FCodePageMask)
        return;
    FCodePageMask = mask;
    Invalidate();
}

void TNotePadView::SetLineEnding(TLineEnding value)
{
    if (value == FStrings->LineEnding())
        return;
    FStrings->SetLineEnding(value);
    Invalidate();
}

void TNotePadView::SetIndentSize(int32_t value)
{
    if (value == FIndentSize)
        return;
    FIndentSize = value;
    // A negative size means no size of its own, and the tab width falls back to the option. This
    // goes to the view's own store, even while the view is linked and shows its owner's.
    FOwnStrings->SetTabWidth(value >= 0 ? value : FOptions.TabColumns);
    Invalidate();
}

void TNotePadView::SetIndentStyle(TIndentStyle value)
{
    if (value == FIndentStyle)
        return;
    FIndentStyle = value;
    FOwnStrings->FInsertSpaces = InsertsSpaces();
}

void TNotePadView::SetFileNameLinks(bool value)
{
    FFileNameLinks = value;
    // A linked view holds its owner's mode in FMode, so this change reaches the owner's mode too.
    FMode->SetFileNameLinks(value);
}

void TNotePadView::SetSpellCheck(bool value)
{
    if (value == FSpellCheck)
        return;
    FSpellCheck = value;
    Invalidate();
}

void TNotePadView::SetSpellOptions(uint8_t value)
{
    if (value == FSpellOptions)
        return;
    FSpellOptions = value;
    Invalidate();
}

void TNotePadView::SetAutoMarkerText(const String& text)
{
    if (text == FAutoMarkerText)
        return;
    FAutoMarkerText = text;
    Invalidate();
}

// Like the other search option setters, this stores the value and notifies. The match cache and
// the markers follow at the next SetSearchText, so set the options first and the text last.
void TNotePadView::SetSearchFuzzy(bool value)
{
    FSearchFuzzy = value;
    FireChanged();
}

void TNotePadView::SetSearchMatchCase(bool value)
{
    FSearchMatchCase = value;
    FireChanged();
}

void TNotePadView::SetSearchRegEx(bool value)
{
    FSearchRegEx = value;
    FireChanged();
}

void TNotePadView::SetSearchWholeWord(bool value)
{
    FSearchWholeWord = value;
    FireChanged();
}

void TNotePadView::SetSearchFuzzyOptions(const TFuzzyOptions& value)
{
    FSearchFuzzyOptions = value;
    FireChanged();
}

// Applies the stored search options together with the text. The options are compared with the
// applied copies, so calling this with the same text still takes effect after an option has
// changed.
void TNotePadView::SetSearchText(StringView text)
{
    // A line feed cannot be highlighted row by row: it clears the highlight instead.
    FSearchText = text.find(u'\n') != StringView::npos ? String() : String(text);
    const bool changed = FSearchMatchCase != FAppliedSearchMatchCase || FSearchRegEx != FAppliedSearchRegEx ||
                         FSearchFuzzy != FAppliedSearchFuzzy ||
                         FSearchFuzzyOptions.NotEqual(FAppliedFuzzyOptions) ||
                         FSearchWholeWord != FAppliedSearchWholeWord || FSearchText != FAppliedSearchText;
    // Cached matches belong to the old text or options and would otherwise still be used for the
    // new ones.
    if (changed)
        FStrings->ClearMatchCache();
    FAppliedSearchMatchCase = FSearchMatchCase;
    FAppliedSearchRegEx = FSearchRegEx;
    FAppliedSearchFuzzy = FSearchFuzzy;
    FAppliedFuzzyOptions = FSearchFuzzyOptions;
    FAppliedSearchWholeWord = FSearchWholeWord;
    FAppliedSearchText = FSearchText;
    // The markers are computed from the applied values, so they follow them.
    if (changed)
        UpdateScrollBarMarkers(0, FStrings->GetCount() - 1, 4);
    Invalidate();
    FireChanged();
}

// The box flag lives in the store, so a change repaints both panes. Setting the current value
// again neither repaints nor notifies.
void TNotePadView::SetBoxSelection(bool value)
{
    if (value != FStrings->FBoxMode) {
        TNotePadStrings& s = *FStrings;
        s.FBoxMode = value;
        if (!value) {
            // A box's corners may lie past their rows' ends; a stream selection's ends may not.
            s.SetAnchorPoint(s.Anchor().Point());
            s.SetCaretPoint(s.Caret().Point());
        }
        InvalidatePanes();
        FireChanged();
    }
}

void TNotePadView::SetScrollBarStyle(TScrollBarStyle style)
{
    FScrollBarStyle = style;
    // One flag serves all views: the last view to set its style decides it.
    SystemScrollBars = style == TScrollBarStyle::System;
}

// The flag is not counted: a second call before EndCompletion does nothing, and a single
// EndCompletion ends the state.
void TNotePadView::BeginCompletion()
{
    if (FKeepFocusedLook)
        return;
    FKeepFocusedLook = true;
    Invalidate();
}

void TNotePadView::EndCompletion()
{
    if (!FKeepFocusedLook)
        return;
    FKeepFocusedLook = false;
    Invalidate();
}

// Clearing the flag makes the present text the saved state for undo and for the change marks. A
// view that is already unmodified returns first, so repeating the call does not move the save
// point.
void TNotePadView::SetModified(bool value)
{
    if (value == FModified)
        return;
    FModified = value;
    if (!value) {
        FStrings->SetUndoSavePoint();
        FStrings->SetChangesSaved();
        FStrings->ResetModified();
        UpdateScrollBarMarkers(0, FStrings->GetCount() - 1, 1);
    }
    Invalidate();
    if (SecondView)
        SecondView->Invalidate();
}

// A pane that does not hold the store draws its selections from the saved copies, so those decide
// which rows to repaint. Call this before changing or clearing the selections, while the old rows
// are still known.
void TNotePadView::InvalidateSelections()
{
    const bool own = OwnsStrings();
    const TTextPosition& anchor = own ? FStrings->Anchor() : FStrings->FSavedAnchor;
    const TTextPosition& caret = own ? FStrings->Caret() : FStrings->FSavedCaret;
    InvalidateLines(anchor.Y, caret.Y);
    // Only the selections on the rows shown take a call to the system: after a find all there may be
    // a million of them.
    const int32_t top = FTopRow, bottom = FTopRow + VisibleRows;
    const TSelectionList& list = own ? FStrings->Selections() : FStrings->SavedSelections();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TSelection& sel = list[i];
        // With FTopRow at 100 and 40 visible rows, a selection on rows 90 to 101 is repainted and
        // one on rows 141 to 150 is skipped.
        if (std::max(sel.Anchor.Y, sel.Caret.Y) >= top && std::min(sel.Anchor.Y, sel.Caret.Y) <= bottom)
            InvalidateLines(sel.Anchor.Y, sel.Caret.Y);
    }
}

// Switching on turns a box over several rows into selections, or else adds the plain selection to
// the list. Switching off keeps the latest selection as the plain one and drops the rest.
void TNotePadView::SetMultiSelect(bool value)
{
    TNotePadStrings& s = *FStrings;
    if (value) {
        if (HasBoxSelection())
            s.BoxToSelections();
        else
            s.AddSelection(TSelection::Create(s.Anchor(), s.Caret(), FKeepX, 0));
        return;
    }
    if (s.HasSelections()) {
        // Taken by value, since the list it comes from is emptied below.
        const TSelection latest = s.Selections().GetLatest();
        s.SetAnchorOffset(latest.Anchor.Offset);
        s.SetCaretOffset(latest.Caret.Offset);
        // The list goes on the selection undo stack while it still has its entries.
        s.SelectionUndo().Push({s.Selections().ToArray(), {}}, false);
    }
    // Has to precede the clearing, because it reads the rows to repaint from the list.
    InvalidateSelections();
    s.Selections().Clear();
}

void TNotePadView::BeginSelectMode(bool box)
{
    // Must come before the mode is set, as it resets FSelectMode to None.
    CancelSelection();
    FSelectMode = box ? (TMoveFlags::Extend | TMoveFlags::Box) : TMoveFlags::Extend;
}

void TNotePadView::CancelSelection()
{
    ClearSelections();
    FStrings->CollapseToCaret(true);
    FSelectMode = TMoveFlags::None;
}

// Leaves the plain anchor and caret as they are; CancelSelection collapses those afterwards.
void TNotePadView::ClearSelections()
{
    SetBoxSelection(false);
    if (FStrings->HasSelections()) {
        InvalidateSelections();
        FStrings->ClearSelections();
    }
}

void TNotePadView::AddBookmark(int32_t line)
{
    FStrings->SetBookmark(line);
    Invalidate();
    UpdateScrollBarMarkers(0, FStrings->GetCount() - 1, 2);
}

void TNotePadView::SetBookmarks(const std::vector<int32_t>& lines, bool marked)
{
    TNotePadStrings& s = *FStrings;
    bool changed = false;
    for (int32_t line : lines) {
        if (line < 0 || s.IsBookmarked(line) == marked)
            continue;
        if (marked)
            s.SetBookmark(line);
        else
            s.ClearBookmark(line);
        changed = true;
    }
    if (!changed)
        return;
    Invalidate();
    UpdateScrollBarMarkers(0, s.GetCount() - 1, 2);
}

namespace {

// The logical lines of the carets, or of the caret when there are no cursors.
std::vector<int32_t> CaretLines(TNotePadStrings& s)
{
    // Several carets on one logical line give that line several times, which SetBookmarks
    // tolerates.
    std::vector<int32_t> lines;
    auto add = [&](int32_t row) {
        // Rows outside the store are dropped, so GetItem is not asked for a row that does not
        // exist.
        if (row >= 0 && row < s.GetCount())
            lines.push_back(s.GetItem(row)->LogicalLine);
    };
    if (s.HasSelections()) {
        lines.reserve(static_cast<size_t>(s.Selections().Count()));
        for (int32_t i = 0; i < s.Selections().Count(); ++i)
            add(s.Selections()[i].Caret.Y);
    } else {
        add(s.Caret().Y);
    }
    return lines;
}

} // namespace

void TNotePadView::AddBookmarksInSelection() { SetBookmarks(CaretLines(*FStrings), true); }

void TNotePadView::RemoveBookmark(int32_t line)
{
    TNotePadStrings& s = *FStrings;
    if (s.IsBookmarked(line))
        s.ClearBookmark(line);
    Invalidate();
    UpdateScrollBarMarkers(0, s.GetCount() - 1, 2);
}

void TNotePadView::RemoveBookmarksInSelection() { SetBookmarks(CaretLines(*FStrings), false); }

void TNotePadView::ClearBookmarks()
{
    FStrings->ClearBookmarks();
    Invalidate();
    UpdateScrollBarMarkers(0, FStrings->GetCount() - 1, 2);
}

void TNotePadView::ClearUndo() { FStrings->ClearUndo(); }

void TNotePadView::Clear()
{
    FKeepX = -1;
    // Clearing never reports a modification: the handler is away while the text goes.
    FStrings->OnModified = nullptr;
    FStrings->Clear();
    FModified = false;
    BindModified();
}

// Places an empty selection at start, cut to the text length. If the selection already starts
// there it is left as it is, length included.
void TNotePadView::SetSelStart(int32_t start)
{
    TNotePadStrings& s = *FStrings;
    FKeepX = -1;
    if (!s.IsInBatch())
        s.Selections().SetAllKeepX(-1);
    if (start == GetSelStart())
        return;
    s.InUpdate([&] {
        s.SetAnchorOffset(std::min(start, s.GetTextLength()));
        s.CollapseToAnchor(false);
        s.InvalidateSelection();
    });
}

// Measures from the anchor, so set the start first. In a text of 10 characters, start 8 and length
// 5 put the caret at min(10, 13) = 10. Box mode is switched off, since a length describes a stream
// of text.
void TNotePadView::SetSelLength(int32_t length)
{
    TNotePadStrings& s = *FStrings;
    SetBoxSelection(false);
    FKeepX = -1;
    if (!s.IsInBatch())
        s.Selections().SetAllKeepX(-1);
    s.InUpdate([&] {
        s.SetCaretOffset(std::min(s.GetTextLength(), s.GetAnchorOffset() + length));
        s.InvalidateSelection();
    });
}

// Moves to the first row of a logical line, converted to a display row first. If the caret is
// already on that row, its column and the selection stay; from a continuation row of the same line
// it does move.
void TNotePadView::SetCaretLine(int32_t line)
{
    TNotePadStrings& s = *FStrings;
    const TPoint p = s.FromLogicalPoint(0, line);
    if (p.Y == s.Caret().Y)
        return;
    ResetKeepX();
    s.InUpdate([&] {
        s.SetAnchorPoint(p);
        s.CollapseToAnchor(false);
    });
}

// Takes a display row, unlike SetCaretLine, and likewise does nothing when the caret is already on
// it.
void TNotePadView::SetCaretRow(int32_t row)
{
    TNotePadStrings& s = *FStrings;
    const TPoint p{0, row};
    if (p.Y == s.Caret().Y)
        return;
    ResetKeepX();
    s.InUpdate([&] {
        s.SetAnchorPoint(p);
        s.CollapseToAnchor(false);
    });
}

// Typed characters honour overwrite mode; InsertText passes false and so inserts even when that
// mode is on.
void TNotePadView::InsertChar(char16_t ch)
{
    ResetKeepX();
    SelectionsEdit([&] { FStrings->ReplaceSelections(StringView(&ch, 1), FOverwrite); });
}

void TNotePadView::InsertText(const String& text)
{
    ResetKeepX();
    // A line break or an input method's text typed over many selections: as a character is.
    SelectionsEdit([&] { FStrings->ReplaceSelections(text, false); }, static_cast<int64_t>(text.size()));
}

void TNotePadView::SetSelText(const String& text)
{
    FKeepX = -1;
    if (!FStrings->IsInBatch())
        FStrings->Selections().SetAllKeepX(-1);
    FStrings->SetSelText(text);
}

void TNotePadView::SetSelTextKeepBookmarks(const String& text)
{
    FKeepX = -1;
    if (!FStrings->IsInBatch())
        FStrings->Selections().SetAllKeepX(-1);
    FStrings->SetSelTextKeepBookmarks(text);
}

void TNotePadView::SetText(const String& text)
{
    FKeepX = -1;
    FStrings->SetText(text);
}

// Drops the unfinished composition text, whereas CompleteComposition commits it as typed.
void TNotePadView::CancelComposition()
{
    ScopedInputContext context(HandleAllocated() ? Handle() : nullptr);
    if (context.Get())
        ::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

void TNotePadView::CompleteComposition()
{
    // Only a true-inline composition of a writable view commits; the input side keeps the state.
    if (!IsImeTrueInline() || FReadOnly || FOverwrite || !FComposing)
        return;
    ScopedInputContext context(HandleAllocated() ? Handle() : nullptr);
    if (context.Get())
        ::ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
}

void TNotePadView::SetImeOpen(bool open)
{
    ScopedInputContext context(HandleAllocated() ? Handle() : nullptr);
    if (context.Get())
        ::ImmSetOpenStatus(context.Get(), open ? TRUE : FALSE);
}

// Windows converts between its text formats by itself, so text put on the clipboard as plain
// CF_TEXT counts as well.
bool TNotePadView::CanPaste() const { return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

// Looks for a bracket at the position, then at the character before it, first as an opening and
// then as a closing one. On true, Col1 and Row1 hold the opening bracket and Col2 and Row2 the
// closing one, whichever way the search ran. On false they may be partly overwritten, so rely on
// the return value.
bool TNotePadView::FindMatchingBracket(int32_t col, int32_t row)
{
    TNotePadStrings& s = *FStrings;
    const int32_t count = s.GetCount();
    if (row < 0 || row >= count)
        return false;
    const TLine* line = s.GetItem(row);
    if (col > line->Length)
        return false;
    // The end of a wrapped row and the start of the next are the same place in the text: (80, 2)
    // on a wrapped row of 80 characters becomes (0, 3).
    if (col == line->Length && line->LineEnd == leSoftWrap && row + 1 < count) {
        col = 0;
        ++row;
    }
    const int32_t startCol = col, startRow = row;
    // The character at (c, r); 0 past the text of the row.
    auto charAt = [&](int32_t c, int32_t r) -> char16_t {
        const TLine& l = *s.GetItem(r);
        return c >= 0 && c < l.Length ? *s.TextPtr(l.Offset + c) : u'\0';
    };
    // One character back: at column 0 of a continuation row, the last column of the row before.
    auto stepBack = [&](int32_t& c, int32_t& r) {
        if (c > 0) {
            --c;
        } else if (r > 0 && s.GetItem(r - 1)->LineEnd == leSoftWrap) {
            --r;
            c = s.GetItem(r)->Length - 1;
        } else {
            // A hard break or the start of the text stops the step. Column -1 makes charAt return
            // 0, which indexIn reports as no bracket.
            c = -1;
        }
    };
    auto indexIn = [](const String& set, char16_t ch) -> int32_t {
        // The 0 that charAt gives past a row's text is not looked up.
        const size_t i = ch ? set.find(ch) : String::npos;
        return i == String::npos ? -1 : static_cast<int32_t>(i);
    };

    // Opening side.
    int32_t c = startCol, r = startRow;
    int32_t i = indexIn(FOpenBrackets, charAt(c, r));
    if (i < 0) {
        stepBack(c, r);
        i = indexIn(FOpenBrackets, charAt(c, r));
    }
    if (i >= 0) {
        // The two strings pair up by index, so both must list the brackets in the same order.
        const char16_t open = FOpenBrackets[i], close = FCloseBrackets[i];
        BracketCol1 = c;
        BracketRow1 = r;
        // The scan starts on the bracket itself, which raises the depth to 1. In (a(b)c) it runs
        // 1, 2, 1, 0 and stops at column 6.
        int32_t depth = 0;
        // Bounds the time spent on an unmatched bracket: the bracket's row and at most 200 more
        // are read.
        const int32_t lastRow = std::min(r + 200, count - 1);
        for (int32_t y = r; y <= lastRow; ++y) {
            const TLine& l = *s.GetItem(y);
            // A continuation row's end position belongs to the next row.
            const int32_t end = l.LineEnd == leSoftWrap ? l.Length - 1 : l.Length;
            for (int32_t x = y == r ? c : 0; x <= end; ++x) {
                const char16_t ch = charAt(x, y);
                if (ch == open)
                    ++depth;
                else if (ch == close && --depth == 0) {
                    BracketCol2 = x;
                    BracketRow2 = y;
                    return true;
                }
            }
        }
    }

    // Closing side.
    c = startCol;
    // Also reached when an opening bracket had no partner. In (a)( with the position at column 3,
    // the last bracket finds none, but the closing one before it matches column 0.
    r = startRow;
    i = indexIn(FCloseBrackets, charAt(c, r));
    if (i < 0) {
        stepBack(c, r);
        i = indexIn(FCloseBrackets, charAt(c, r));
    }
    if (i < 0)
        return false;
    const char16_t open = FOpenBrackets[i], close = FCloseBrackets[i];
    BracketCol2 = c;
    BracketRow2 = r;
    int32_t depth = 0;
    // The same bound of 200 rows, upwards this time and stopping at row 0.
    const int32_t firstRow = std::max(r - 200, 0);
    for (int32_t y = r; y >= firstRow; --y) {
        const TLine& l = *s.GetItem(y);
        // The bracket's own row is read leftwards from the bracket, the rows above it from their
        // ends.
        const int32_t from = y == r ? c : (l.LineEnd == leSoftWrap ? l.Length - 1 : l.Length);
        for (int32_t x = from; x >= 0; --x) {
            const char16_t ch = charAt(x, y);
            if (ch == close)
                ++depth;
            else if (ch == open && --depth == 0) {
                BracketCol1 = x;
                BracketRow1 = y;
                return true;
            }
        }
    }
    return false;
}
