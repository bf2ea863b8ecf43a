// TNotePadStrings: the document model of one editor control - text, display lines, selections, undo,
// change flags, bookmarks, marker slots, match caches and the update cycle.
#pragma once

#include "base/String.h"
#include "engine/text/ChangedList.h"
#include "engine/text/LineList.h"
#include "engine/text/MatchCache.h"
#include "engine/text/SelectionList.h"
#include "engine/text/StoreScopes.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/TextMeasurer.h"
#include "engine/text/UndoList.h"
#include "engine/text/UndoSelectionList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#undef GetCharWidth // <windows.h>'s macro; see TextMeasurer.h

// A column range on one display line, as GetLineSelection packs it (Start low, End high).
struct TColumnRange {
    int32_t Start = 0;
    int32_t End = 0;
    friend bool operator==(const TColumnRange&, const TColumnRange&) = default;
};

// LayOutWholeText shares a text of at least twice this many lines among threads (one for each this
// many lines, at most eight).
extern int32_t LayoutLinesPerThread;
// Test seam: how many texts of this process were laid out from the lines their writer knew, without
// being read for their widths (TNotePadStrings::LoadText).
int KnownLineLayouts() noexcept;

class TNotePadStrings {
public:
    using TNotifyEvent = std::function<void(TNotePadStrings& sender)>;
    using TBeginProgressEvent = std::function<void(TNotePadStrings& sender, uint8_t kind)>;
    using TProgressEvent = std::function<void(TNotePadStrings& sender, uint8_t kind, int32_t index, int32_t count)>;

    static constexpr int32_t ScrollBarMarkerCount = 512;

    // owner measures text and is the first focused view; not owned.
    explicit TNotePadStrings(ITextMeasurer* owner);
    ~TNotePadStrings();
    TNotePadStrings(const TNotePadStrings&) = delete;
    TNotePadStrings& operator=(const TNotePadStrings&) = delete;

    // Display lines.
    PLine GetItem(int32_t index) const noexcept { return FLines->Get(index); }
    // The logical line of a display line, without making its record where it waits to be made: for
    // walks over every row that need nothing else.
    int32_t RowLogicalLine(int32_t index) const noexcept { return FLines->LogicalLine(index); }
    // The first row of the logical line that row index is part of: a binary search over the rows'
    // ascending line numbers, where a walk back over the rows of a long wrapped line would read every
    // one of its hundreds of thousands of rows (NotePadStrings.Positions.cpp).
    int32_t LogicalLineFirstRow(int32_t index) const noexcept;
    int32_t GetCount() const noexcept { return FLines->Count(); }
    // Whether rows of an opened text wait for their records (made as they are first read), and making
    // up to `rows` more of them while the program idles; see TLineList::MakeWaiting. No text, row or
    // event changes: only the first edit after an open becomes cheap.
    bool RowsWaiting() const noexcept { return FLines->Lazy(); }
    bool MakeWaitingRows(int32_t rows) noexcept { return FLines->MakeWaiting(rows); }

    // Update cycle (NotePadStrings.cpp).
    void BeginUpdate();
    void EndUpdate();
    // Runs body inside BeginUpdate/EndUpdate; the update also ends when body throws.
    template <class F>
    void InUpdate(F&& body)
    {
        const StoreUpdate update(*this);
        body();
    }
    bool IsUpdating() const noexcept { return FUpdateCount > 0; }
    // An edit, undo or redo is under way (an update or a progress run is open) or a reader holds the
    // text's gap: the text may stand half changed, and what runs meanwhile from a progress report
    // (a timer, a plug-in's message) must not write it anywhere or change it. OnReleased fires when
    // the last update or progress run closes.
    bool TextHeld() const noexcept { return FUpdateCount > 0 || FProgressDepth > 0 || FText->GapHeld(); }
    // Inside an update whose end wraps the whole text again (a load): its wrap events then cover every
    // line.
    bool WholeWrapPending() const noexcept { return FUpdateCount > 0 && (FNeedsRewrap || FWrapEventsPending); }
    void BeginBatch() noexcept { ++FBatchDepth; }
    void EndBatch() noexcept { --FBatchDepth; }
    bool IsInBatch() const noexcept { return FBatchDepth > 0; }
    int32_t DirtyFirst() const noexcept { return FDirtyFirst; }
    int32_t DirtyLast() const noexcept { return FDirtyLast; }
    int32_t StartLineCount() const noexcept { return FStartLineCount; }
    int32_t StartLastLogical() const noexcept { return FStartLastLogical; }
    int32_t StartSelLength() const noexcept { return FStartSelLength; }
    bool Rewrapped() const noexcept { return FRewrapped; }
    // The update laid out every row afresh (a new text, a full re-wrap), not only the edited ones.
    bool WrappedWhole() const noexcept { return FWrappedWhole; }
    // The last row the latest incremental re-wrap laid out (-1: none). Text an edit made flow on over
    // the rows below it changes their text up to here, past the dirty range.
    int32_t LaidOutLast() const noexcept { return FLaidOutLast; }
    // Incremental re-wraps since the outermost BeginUpdate: with exactly one, the rows after
    // LaidOutLast hold the text and breaks they held before the update.
    int32_t LayoutsInUpdate() const noexcept { return FLayoutsInUpdate; }
    // The first display line whose highlighter states (Flags, ParserState, ParserState2) may not be
    // current: the lines before it hold what a parse from the text's first line gives them. A parser
    // brings the lines from here on up to date before it reads them, so a long parse can wait until the
    // lines are shown or the program idles. StatesRowCount is the line count when it was last set: the
    // view moves the mark by the rows an edit adds or removes.
    int32_t StatesFrom() const noexcept { return FStatesFrom; }
    int32_t StatesRowCount() const noexcept { return FStatesRowCount; }
    void SetStatesFrom(int32_t row) noexcept
    {
        FStatesFrom = row;
        FStatesRowCount = GetCount();
    }
    // What the parser carries into line StatesFrom from the earlier rows of its wrapped line; the
    // store only keeps it.
    uint8_t StatesCarry() const noexcept { return FStatesCarry; }
    void SetStatesCarry(uint8_t carry) noexcept { FStatesCarry = carry; }

    // Whole text.
    void Clear();
    void SetText(String text);
    // The same, taking over a loader's block without copying it.
    void SetText(TTextBlock text);
    // A text that is not an edit (a file read, results put in): as SetText, but with the undo list and
    // the changed-line marks cleared instead of a step recorded and every line counted as typed.
    void LoadText(TTextBlock text);
    // The same for a text whose lines its writer knows: when they are what a pass over the text would
    // find, every line is one row of ASCII, and the writer measured them with the widths the view gives
    // now, the text is not read to lay it out. Otherwise it is laid out as LoadText(text) lays it out.
    void LoadText(TTextBlock text, TKnownLines lines);
    // On the owning thread: the view's widths of U+0020 to U+007E (index u - 0x20), for a writer of a
    // text to measure its lines with (TKnownLines); false when the view shares no such widths.
    bool PlainAsciiWidths(std::array<int16_t, 95>& widths);
    int32_t TabWidth() const noexcept { return FTabWidth; }
    void SetTabWidth(int32_t value);
    int32_t WrapColumn() const noexcept { return FWrapColumn; }
    void SetWrapColumn(int32_t value);
    TLineEnding LineEnding() const noexcept { return FLineEnding; }
    void SetLineEnding(TLineEnding value) noexcept { FLineEnding = value; }
    // The text last set whole (SetText, LoadText) had breaks of more than one kind (CR+LF, LF, lone
    // CR) before they all became LFs: LineEnding is then only its last break's.
    bool MixedLineEndings() const noexcept { return FMixedLineEndings; }

    // Flags, caches and small delegations.
    // A cancel of the open run, refused (and the progress reports say so, CanAbort) while a cancelled
    // run is being taken back or the run has passed the step it cannot take back (RunToEnd).
    void Abort() noexcept
    {
        if (CanAbort())
            FAborted = true;
    }
    bool Aborted() const noexcept { return FAborted; }
    void ResetAborted() noexcept { FAborted = false; }
    bool CanAbort() const noexcept { return FTakingBack == 0 && !FRunToEnd; }
    // The progress kind of a cancelled run being taken back (beside 0 selections, 1 redo, 2 undo,
    // 3 units passed): reported instead of the replay's own kind.
    static constexpr uint8_t TakeBackKind = 4;
    // Within a progress run: what follows cannot be taken back (the clipboard written), so the run
    // goes on to its end. A cancel that waits is taken first (false: the run was cancelled); after it
    // the run refuses a cancel until the outermost progress run ends, and a report (the last one's
    // kind and numbers again) shows that.
    bool RunToEnd();
    // Within a progress run (StoreProgress), reports at once rather than once the run has taken half
    // a second: for work known to be long before it starts, so that its window shows before it.
    void ReportProgressNow(uint8_t kind, int32_t index, int32_t count);
    bool Modified() const noexcept { return FModified; }
    void ResetModified() noexcept { FModified = false; }
    void ClearMatchCache() noexcept;
    void ClearMarkerCache() noexcept { FMarkerMatches.Clear(); }
    TMatchCache<TWordMatch>& KeywordMatches() noexcept { return FKeywordMatches; }
    TMatchCache<TWordMatch>& MarkerMatches() noexcept { return FMarkerMatches; }
    TMatchCache<TMatch>& SearchMatches() noexcept { return FSearchMatches; }
    void ClearSelections() noexcept;
    void ClearSavedSelections() noexcept { FSavedSelections.Clear(); }
    void ClearSelectionUndo() noexcept { FSelectionUndo.Clear(); }
    bool HasSelections() const noexcept { return !FSelections.IsEmpty(); }
    bool HasSavedSelections() const noexcept { return !FSavedSelections.IsEmpty(); }
    void AddSelection(const TSelection& selection);
    TSelectionList& Selections() noexcept { return FSelections; }
    TSelectionList& SavedSelections() noexcept { return FSavedSelections; }
    TUndoSelectionList& SelectionUndo() noexcept { return FSelectionUndo; }
    void ClearUndo() noexcept { FUndoList.Clear(); }
    bool CanUndo() const noexcept { return FUndoList.CanUndo(); }
    bool CanRedo() const noexcept { return FUndoList.CanRedo(); }
    TUndoData PeekUndo() const { return FUndoList.PeekUndo(); }
    TUndoData PeekRedo() const { return FUndoList.PeekRedo(); }
    void SetUndoSavePoint() noexcept { FUndoList.SetSavePoint(); }
    TUndoList& UndoList() noexcept { return FUndoList; }

    // Change counters, bookmarks and scroll-bar marker slots (logical lines).
    void SetBookmark(int32_t line) { FBookmarks.Put(line, true); }
    void ClearBookmark(int32_t line);
    bool IsBookmarked(int32_t line) const noexcept { return FBookmarks.Get(line); }
    void ClearBookmarks() noexcept { FBookmarks.Clear(); }
    std::vector<int32_t> GetMarkedLines() const { return FBookmarks.GetMarkedLines(); }
    bool IsUnsavedChange(int32_t line) const noexcept { return FChangedLines.IsUnsaved(line); }
    bool IsSavedChange(int32_t line) const noexcept { return FChangedLines.IsSaved(line); }
    void ClearChanges() noexcept { FChangedLines.Clear(); }
    void SetChangesSaved() noexcept { FChangedLines.SetSaved(); }
    const TChangedList& ChangedLines() const noexcept { return FChangedLines; }
    const TMarkList& Bookmarks() const noexcept { return FBookmarks; }
    const std::vector<int32_t>& ChangeIncrements() const noexcept { return FChangeIncrements; }
    const std::vector<int32_t>& ChangeDecrements() const noexcept { return FChangeDecrements; }
    uint8_t GetScrollBarMarker(int32_t index) const noexcept { return FScrollBarMarkers[index]; }
    void SetScrollBarMarker(int32_t index, uint8_t value) noexcept { FScrollBarMarkers[index] = value; }
    int32_t GetScrollBarMarkerCount() const noexcept { return ScrollBarMarkerCount; }
    void ClearScrollBarMarkers() noexcept;

    // Raw edits (NotePadStrings.Edit.cpp). Callers run them inside an update.
    void DeleteSelection(bool asBox, uint8_t kind, bool recordMoves);
    void InsertAtAnchor(StringView text, bool asBox, uint8_t kind);
    void ReplaceSelection(StringView text, bool overwrite);
    static void AdjustForInsert(int32_t pos, int32_t count, TSelection& sel) noexcept;
    static void AdjustForDelete(int32_t startPos, int32_t endPos, TSelection& sel) noexcept;

    // Editing operations (NotePadStrings.Editing.cpp): each changes the text as one undoable step
    // (ReplaceNoUndo records none). Text from outside may hold CR+LF and CR; they become LF.
    void Replace(StringView text, int32_t offset, int32_t length);
    // Replace of a text the store takes over: its line breaks are converted where it lies, and it
    // trades places with the range's units in the buffer, the removed units becoming the record's old
    // text. A whole-document result goes in without a copy of it or of the text it replaces.
    void ReplaceTaking(String text, int32_t offset, int32_t length);
    // lineMoves: segments (X first logical line, Y delta), ascending by first line.
    // A text passed as an rvalue has its line breaks converted where it lies and becomes the undo
    // record's new text, so a replace-all of a whole document copies it once, into the buffer.
    void ReplaceKeepMarks(String text, int32_t offset, int32_t length, const std::vector<int32_t>& changedLines,
                          const std::vector<TPoint>& lineMoves, uint8_t kind);
    // ReplaceKeepMarks of the range the hits span with their new text, applied where the text stands
    // (TStringBuffer::ReplaceHits): the undo step keeps the hits, not the range's old and new texts.
    // Hits the buffer cannot apply in place take the way of ReplaceKeepMarks, with the same outcome.
    void ReplaceHitsKeepMarks(TReplaceHits hits, const std::vector<int32_t>& changedLines, uint8_t kind);
    void ReplaceNoUndo(StringView text, int32_t offset, int32_t length);
    void ReplaceKeepBookmarks(StringView text, int32_t offset, int32_t length);
    void SetSelText(StringView text);
    void SetSelTextKeepBookmarks(StringView text);
    void InsertBoxText(StringView text);
    void BoxToSelections();
    void MoveSelection(TPoint p);
    void MoveBoxSelection(TPoint p);
    // False when nothing was done (the caller then types a tab). A long pass that the user aborted
    // counts as done: the text stays as it was and no tab is typed.
    bool Indent(bool unindent, bool always);

    // A pass over the lines of [start, start + length) that may take long (a whole document indented
    // or converted), then the edit that puts its result in. step gets the range in slices of whole
    // lines, in order; a slice after the first has the line feed that ends the slice before it in
    // front (lead = 1), for conversions that look back one character. A range of LongRunUnits() or
    // more runs as a progress run of kind 3 (units passed of length) whose handler may process
    // messages and abort; put runs inside it. Aborted: false, and neither put nor any change ran.
    bool PassInSlices(int32_t start, int32_t length, const std::function<void(StringView slice, size_t lead)>& step,
                      const std::function<void()>& put);
    int32_t LongRunUnits() const noexcept { return FLongRunUnits; }
    void SetLongRunUnits(int32_t units) noexcept { FLongRunUnits = units > 1 ? units : 1; }

    // Multi-selection editing (NotePadStrings.Selections.cpp).
    void ForEachSelection(const std::function<void()>& proc);
    void ReplaceSelections(StringView text, bool overwrite);
    // mode: 0 the newest selection keeps the main caret, 1 the first, 2 the last.
    void MergeSelections(uint8_t mode);
    // Adds the items and merges as MergeSelections(0) does. Items that come in list order, each ending
    // after the one before and touching none, on a list with no selections yet (a search's hits, which
    // may be millions) are taken as they are: no insertion one by one, no sort and no merge pass.
    void AddSortedSelections(std::vector<TSelection> items);
    void SplitSelectionIntoLines();
    void UndoSelection();
    void RedoSelection();

    // Backspace and Delete (NotePadStrings.Delete.cpp).
    void DeleteLeft() { DeleteSide(true); }
    void DeleteRight() { DeleteSide(false); }
    bool DeleteCharLeft();
    bool DeleteCharRight();

    // Undo and redo (NotePadStrings.Undo.cpp): one call replays one group.
    void Undo();
    void Redo();

    // Wrapping (NotePadStrings.Wrap.cpp).
    void WrapAll();
    void WrapDirty();
    // Rows an incremental re-wrap lays out past the last edited row before it leaves the rest of a long
    // line for LayOutPending (0: no limit). The breaks after an edit in a long line need not come back
    // to where they were, and then every row to the line's end moves: a view lays out what it can show
    // at once and the rest while the program idles.
    void SetLayoutAhead(int32_t rows) noexcept { FLayoutAhead = rows > 0 ? rows : 0; }
    // Some rows still wait for their layout (LayOutPending).
    bool LayoutPending() const noexcept { return FLayoutPending; }
    // In the update of LayOutPending: rows moved, no text did.
    bool LayingOutPending() const noexcept { return FLayingOutPending; }
    // Lays out up to about `rows` of the rows that wait, in an update of their own; true while some
    // still wait. Once none waits, the rows are those of a full re-wrap.
    bool LayOutPending(int32_t rows);
    int32_t GetWrapIndentWidth(const TLine& line);
    int32_t GetLogicalWrapIndent(int32_t index);
    int32_t MaxLineWidth() const noexcept { return FMaxLineWidth; }
    void ResetMaxLineWidth() noexcept { FMaxLineWidth = 0; }

    // Positions (NotePadStrings.Positions.cpp).
    int32_t GetCaretOffset() const noexcept { return FCaret.Offset; }
    int32_t GetAnchorOffset() const noexcept { return FAnchor.Offset; }
    TPoint GetCaretPoint() const noexcept { return FCaret.Point(); }
    TPoint GetAnchorPoint() const noexcept { return FAnchor.Point(); }
    const TTextPosition& Caret() const noexcept { return FCaret; }
    const TTextPosition& Anchor() const noexcept { return FAnchor; }
    int32_t GetSelLength() const noexcept;
    int32_t GetSavedSelLength() const noexcept;
    bool IsValidPosition(const TTextPosition& p) const noexcept;
    void SetCaretOffset(int32_t offset);
    void SetAnchorOffset(int32_t offset);
    void SetCaretPoint(TPoint p);
    void SetAnchorPoint(TPoint p);
    void CollapseToAnchor(bool invalidate);
    void CollapseToCaret(bool invalidate);
    void InvalidateSelection();
    TPoint ToLogicalPoint(int32_t x, int32_t line) const;
    TPoint FromLogicalPoint(int32_t col, int32_t logicalLine) const;
    int32_t GetLogicalLineStart(int32_t logicalLine);
    int32_t ColToX(int32_t col, int32_t line) { return ColToXEx(col, line, FBoxMode); }
    int32_t ColToXEx(int32_t col, int32_t line, bool isVirtual);
    int32_t XToCol(int32_t x, int32_t line, bool& pastEnd);
    int32_t XToCol(int32_t x, int32_t line)
    {
        bool pastEnd = false;
        return XToCol(x, line, pastEnd);
    }
    TColumnRange GetLineSelection(int32_t index);
    TColumnRange GetRangeOnLine(int32_t index, const TTextPosition& a, const TTextPosition& b) const;
    TColumnRange GetSavedSelectionOnLine(int32_t index) const;
    void SkipCombiningForward(const char16_t* base, int32_t& index, bool withoutSequences);
    void SkipCombiningBackward(const char16_t* base, int32_t& index);
    void SkipCaretForward(bool withoutSequences);
    void SkipCaretBackward();
    void RelocateSelections();
    // Re-derives X and Y of position from its Offset, walking from startLine (left as is past the end).
    void LocatePosition(TTextPosition& position, int32_t startLine) const;

    // Text access (NotePadStrings.Text.cpp).
    int32_t GetTextLength() const noexcept { return FText->Length(); }
    String GetBufferText() const { return FText->GetText(); }
    String GetText() const;
    String GetTextCRLF() const { return GetTextFromLines(u"\r\n"); }
    String GetTextCR() const { return GetTextFromLines(u"\r"); }
    String GetTextLF() const { return GetTextFromLines(u"\n"); }
    String GetSelText();
    String GetSelTextCRLF();
    String GetSelTextWithLineEnding();
    // The selected text with its line feeds written as lineBreak.
    String SelTextWithBreaks(StringView lineBreak);
    int32_t GetLineFullLength(int32_t index) const noexcept;
    String GetLogicalLineText(int32_t col, int32_t line, int32_t& logicalCol) const;
    String GetLeadingSpaces(int32_t col, int32_t line) const;
    const char16_t* TextPtr(int32_t index = 0) const noexcept { return FText->GetPtr(index); }
    // How far behind where it starts a reader of the text may look (the parser's delimiters and tags,
    // the searches' word and cluster checks, regular-expression look-behind).
    static constexpr int32_t TextLookBehind = 1024;
    // A base for reading the text by buffer index near from: base[i] is character i for every i from
    // from - TextLookBehind on. The gap moves down to there at most, where TextPtr(0) would move the
    // text before it, so that reading near the last edit costs what lies between the two.
    const char16_t* TextBase(int32_t from) const noexcept
    {
        const int32_t start = from > TextLookBehind ? from - TextLookBehind : 0;
        return FText->GetPtr(start) - start;
    }
    const TStringBuffer& TextBuffer() const noexcept { return *FText; }

    // The measuring view.
    int32_t GetCharWidth(const char16_t* base, const char16_t* p, int32_t offset) const
    {
        return FOwner->GetCharWidth(base, p, offset);
    }
    int32_t GetColumnWidth() const { return FOwner->GetColumnWidth(); }
    int32_t GetSpaceWidth() const { return FOwner->GetSpaceWidth(); }
    ITextMeasurer* Owner() const noexcept { return FOwner; }

    // Fields the view writes and reads directly.
    ITextMeasurer* FFocusedView = nullptr; // the pane holding the caret; not owned
    bool FBoxMode = false;
    bool FBulletIndent = false;
    String FIndentChars;
    bool FShowIndentGuides = false;
    bool FInsertSpaces = false;
    bool FLineBreak = true;
    uint8_t FWrapIndent = 0; // 1: continuation lines shift right by their wrap indent
    int32_t FTopLine = -1;
    int32_t FPartnerTopLine = -1;
    TTextPosition FSavedCaret;
    TTextPosition FSavedAnchor;

    // Milliseconds of a steady clock, for progress timing; tests put a clock of their own here.
    int64_t (*TickCount)() = SteadyTickCount;
    static int64_t SteadyTickCount();

    TBeginProgressEvent OnBeginProgress;
    TNotifyEvent OnBeforeWrap;
    TNotifyEvent OnEndUpdate;
    TNotifyEvent OnChanging;
    TProgressEvent OnProgress;
    TNotifyEvent OnEndProgress;
    TNotifyEvent OnReleased;
    TNotifyEvent OnModified;
    TNotifyEvent OnWrapped;

private:
    friend class TNotePadStringsInspector; // tests read the private state through it
    friend class StoreProgress;            // opens and closes a progress run
    friend class StoreCancellableRun;      // opens and closes a run that a cancel takes back

    void Fire(const TNotifyEvent& event) { if (event) event(*this); }
    void ResetText();
    void SetModified();
    void WidenDirty(int32_t first, int32_t last) noexcept;
    // Kind 0: +1 (16-bit) and listed, repeated while below 2.
    void RaiseCounter(int32_t logicalLine);
    void AdjustSecondPaneForInsert(int32_t pos, int32_t count);
    void AdjustSecondPaneForDelete(int32_t startPos, int32_t endPos);
    void DeleteStream(uint8_t kind, bool recordMoves);
    // DeleteStream in two halves around the buffer's change: the ordered selection and the second
    // pane (returns the units to remove), then the lines, counters and marks.
    int32_t BeginStreamDelete();
    void RemoveStreamLines(uint8_t kind, bool recordMoves, int32_t removed);
    // DeleteStream and then InsertStream of text, with the buffer's units traded for text's in place:
    // text gets the removed units (TStringBuffer::Exchange).
    void TradeStream(String& text, uint8_t kind);
    // TradeStream of the range between anchor and caret, which the hits span, by applying them in the
    // buffer (forward: old texts to new; otherwise back).
    void TradeHits(const TReplaceHits& hits, bool forward, uint8_t kind);
    // The rows of the range TradeHits changed, updated from the hits where they cannot have moved
    // lines: the same rows, records and marks that removing the range's rows and laying out its new
    // text gives, with only the rows holding hits left to lay out. False (nothing done) otherwise.
    bool ShiftRowsOverHits(const TReplaceHits& hits, bool forward, uint8_t kind, int32_t removed, int32_t added);
    void DeleteBox(uint8_t kind);
    // recordMoves: every counter that moves down with its line is listed as its new line raised and its
    // old line lowered, once per unit, so that a record replayed without renumbering still moves it.
    void InsertStream(StringView text, uint8_t kind, bool recordMoves = false);
    // The lines, counters and marks of text, just put into the buffer at the anchor by InsertStream
    // (or taken over whole by SetText).
    void LayOutInsertedStream(StringView text, uint8_t kind, bool recordMoves);
    // The rows of a text just taken over whole by SetText, its logicalLines laid out in one pass; the
    // rest of a re-wrap (positions, OnWrapped) follows at the end of the update.
    void SetWholeText(TTextBlock text, bool edit, TKnownLines* known = nullptr);
    // typed: every line counts as typed (raised changed-line counters for the undo record); known: what
    // the text's writer knows of its lines, or null.
    void LayOutWholeText(int32_t logicalLines, bool typed, TKnownLines* known = nullptr);
    // Lays out a text just taken over from its known lines (LoadText), whose starts it takes, or
    // returns false having changed nothing when they do not stand for the rows a pass would make.
    bool RowsFromKnownLines(int32_t length, int32_t logicalLines, TKnownLines& known);
    // The logical lines of a large text measured on several threads, part by part of the text.
    struct TMeasuredParts {
        std::vector<int32_t> Starts;              // each part's first unit, then the text's length
        std::vector<std::vector<int32_t>> Widths; // each part's lines in order (but see FitFirst)
        std::vector<std::vector<int32_t>> LineStarts; // each part's lines' first units, when asked for
        // With line starts, a part's lines before its first one of width -1 or -2 keep no width of
        // their own (an open of a text whose every line fits writes no width): FitFirst[k] lines, the
        // widest MaxFit[k] wide; Widths[k] then holds the lines after them. Without, FitFirst is 0.
        std::vector<int32_t> FitFirst, MaxFit;
        bool AllFit = false;                      // no width is -1
        // The lines measured in part k.
        size_t Lines(size_t k) const noexcept { return static_cast<size_t>(FitFirst[k]) + Widths[k].size(); }
    };
    // For a large text without wrap indents, on several threads: the width of every logical line that
    // is one row of units with shared widths, -1 for the others (laid out one by one), and with
    // lineStarts where each line begins; false when the text is not shared out.
    bool MeasureLinesInParallel(const char16_t* text, int32_t length, int32_t logicalLines,
                                TMeasuredParts& measured, bool lineStarts = false);
    // The widths of the whole logical lines of a long run of rows that need laying out (a replace-all
    // through the text), measured on several threads before the incremental re-wrap walks them: the
    // line of logical number FirstLogical + k has Widths[k] (-1: lay it out row by row). Only lines that
    // end, with their line feed, before End (the buffer's gap) are measured, so that reading them moves
    // no text.
    struct TDirtyWidths {
        int32_t FirstLogical = 0;
        int32_t Start = 0;
        int32_t End = 0;
        std::vector<int32_t> Widths;
        // The measured width of the whole logical line `line` at offset..offset + length, or -1.
        int32_t Get(int32_t line, int32_t offset, int32_t length) const noexcept
        {
            const int64_t k = static_cast<int64_t>(line) - FirstLogical;
            if (k < 0 || k >= static_cast<int64_t>(Widths.size()) || offset < Start || offset + length >= End)
                return -1;
            return Widths[static_cast<size_t>(k)];
        }
    };
    // Fills widths for the rows first..last of WrapDirty; false (widths empty) when there are too few
    // lines to share out, or wrap indents are on.
    bool MeasureDirtyLinesInParallel(int32_t first, int32_t last, TDirtyWidths& widths);
    // The rows of a text whose lines all measured as one row each, from where the lines begin: their
    // records are made as they are read (TLineList::AdoptStarts); false (nothing done) when the parts
    // do not add up to logicalLines.
    bool RowsFromStarts(int32_t length, int32_t logicalLines, TMeasuredParts& measured);
    // The rows made line by line, with the measured widths where there are any.
    void RowsOneByOne(const char16_t* text, int32_t length, int32_t logicalLines, bool typed,
                      const TMeasuredParts* measured);
    // Lays out one logical line into rows appended to rows; the row holding topOffset or partnerOffset
    // becomes the top row of that view (-1: none).
    void AddRows(TLine whole, TPointerList<TLine>& rows, int32_t topOffset, int32_t partnerOffset);
    // What follows a re-wrap: carets and selections located in the new rows, OnWrapped.
    void FinishWrap();
    void InsertBox(StringView text, uint8_t kind);

    // Editing helpers.
    static String ConvertLineBreaks(StringView text);
    void ClearWorkLists() noexcept
    {
        FChangeIncrements.clear();
        FChangeDecrements.clear();
    }
    // The stream text between anchor and caret, whatever the box flag says.
    String GetStreamSelText() const;
    // A record that changes no text and carries the state of the moment (selections included).
    TUndoData MakeHeader() const;
    // A run of edits (or of undo or redo, history) that a cancel takes back whole: text, selections,
    // bookmarks, line ending, undo and redo, and the modified flag, whose first change is held back
    // until the run ends. A run opened inside another, or inside a take-back, leaves that to the outer
    // one.
    struct TCancellableRun {
        bool Outer = false;
        bool History = false;
        bool Modified = false;
        size_t UndoCount = 0;
        uint64_t Stamp = 0; // the text's, when the run began
        TUndoList::TRedoStack Redo; // an edit run's, off the stack while it runs
        TTextPosition Anchor, Caret;
        TSelectionList Selections;
        bool BoxMode = false;
        TLineEnding LineEnding = leCRLF;
        std::vector<int32_t> Bookmarks;
    };
    TCancellableRun BeginCancellableRun(bool history = false);
    // aborted: what the run did is replayed back (no cancel of that is taken), the state is put back
    // as it was; else the redo stack of a run that recorded nothing is put back.
    void EndCancellableRun(TCancellableRun& run, bool aborted);
    // Notes the bookmarks, line ending, box flag and work lists in the record and pushes it.
    // With newLengthInBuffer, the record's new text is the buffer's newLengthInBuffer units at its
    // offset (TUndoList::PushInBuffer).
    void FinishRecord(TUndoData& record, int32_t newLengthInBuffer = -1);
    // Selects [offset, offset + length) widened over the marks that follow, notes it in record and
    // replaces it with text, with the given bookkeeping kind.
    void ReplaceRange(String text, int32_t offset, int32_t length, uint8_t kind, TUndoData& record);
    // ReplaceRange trading the range for text in the buffer: record.OldText gets the removed units
    // and record.NewText stays empty, the buffer's (FinishRecord with its length).
    void TradeRange(String& text, int32_t offset, int32_t length, uint8_t kind, TUndoData& record);
    void KeepBookmarksAround(const std::function<void()>& edit);
    // The bookmarks become exactly those of lines (lines the text does not have are left out).
    void RestoreBookmarks(const std::vector<int32_t>& lines);
    // After undo or redo replayed a group: the saved state, line ending, box flag, bookmarks and
    // selections the group's last record holds, then the re-wrap of what the replay touched.
    void RestoreReplayedState(uint8_t lineEnding, uint8_t boxMode, const std::vector<int32_t>& bookmarks,
                              const std::vector<TSelection>& selections);
    // Records the removal of the text between anchor and caret as one Backspace or Delete and runs it.
    void PushCharDeletion();
    int32_t LastLogicalLine() const noexcept { return FLines->LogicalLine(GetCount() - 1); }
    void MoveLineEntries(const std::vector<TPoint>& lineMoves);
    void DeleteSide(bool left);
    // One step down (not below 0) or up per entry, walking the list from its end, as undo and redo
    // replay a record's change lists; nothing is recorded.
    void LowerCounters(const std::vector<int32_t>& lines);
    void RaiseCounters(const std::vector<int32_t>& lines);
    // Progress of a run over many items: begin, report when due, end.
    void BeginProgress(uint8_t kind);
    void ReportProgress(uint8_t kind, int32_t index, int32_t count);
    void EndProgress();
    // The selection of a column range on one display line, as a box gives it to each of its lines: the
    // columns may lie past the line's end, the offsets stop there.
    TSelection LineRangeSelection(int32_t line, TColumnRange range) const;
    // Adds one selection per logical line that the range from a to b touches.
    void SplitRange(const TTextPosition& a, const TTextPosition& b, TSelectionList& into) const;
    // The end of MergeSelections: a single item becomes the selection, several put the caret on one.
    void SettleSelections(uint8_t mode);

    // Wrapping helpers (NotePadStrings.Wrap.cpp).
    int32_t TabAdvance(int32_t x, int32_t spaceWidth) const noexcept;
    int32_t LineStartX(const TLine& line) const noexcept;
    // Lays out one display line from record rest (the rest of its logical line); returns the length
    // that stays on the row, or rest.Length when the whole rest fits.
    int32_t LayoutRow(const TLine& rest);
    // The units of rest for LayoutRow, from the buffer without moving its gap where that can be done.
    const char16_t* RowText(const TLine& rest) const noexcept;
    // LayoutRow's walk from the view's plain-width table while its units have widths there: Fits with
    // x the row's end, or Overflows with x, j and advance as the walk leaves them at the first unit that
    // does not fit; Unknown (nothing changed) when a unit's width must come from the view.
    enum class TPlainRow { Unknown, Fits, Overflows };
    TPlainRow LayOutPlainRow(const char16_t* text, int32_t length, int32_t limit, int32_t spaceWidth, int32_t& x,
                             int32_t& j, int32_t& advance);
    // Whether soft-wrapped display line index would now be cut elsewhere.
    bool RowLayoutChanged(int32_t index);
    // LayoutRow for the row starting at rest, which holds the rows up to absorbedEnd; takes in more
    // rows of its logical line only while the row might reach past them.
    int32_t LayoutRowTakingIn(TLine& rest, int32_t& absorbedEnd);
    // The incremental re-wrap with a limit of rows past the last edited one (0: none); the rows of
    // the selection's ends are dirty too when widenToCaret.
    void WrapDirtyAhead(int32_t ahead, bool widenToCaret);
    bool IndentOptionsOn() const noexcept { return FWrapIndent == 1 || FShowIndentGuides; }
    void LocateFromTop(TTextPosition& position) const;

    // Positions helpers.
    void SetPositionOffset(TTextPosition& position, const TTextPosition& other, int32_t offset) const;
    void SetPositionPoint(TTextPosition& position, TPoint p) const;
    int32_t CharAdvance(const TLine& line, int32_t index, int32_t x) const;
    // x past unit index of the row: the width from the view's plain-width table where it holds the
    // unit (a tab to the next stop), else from the view, whose call may add units to the table, so
    // table is asked again then.
    int32_t AdvancePast(const TLine& line, const char16_t* text, int32_t index, int32_t x, const int16_t*& table,
                        int32_t spaceWidth) const;
    char32_t CodePointAt(const char16_t* p) const noexcept;
    // Where the text the caret steps read may start: the row of position, or the row before when that
    // one wraps into it. Clusters never reach further back, and reading from here moves the buffer's
    // gap by a row or two instead of the whole text before it.
    int32_t NearbyTextStart(const TTextPosition& position) const noexcept;
    void RebuildLogicalLineStarts();

    String GetTextFromLines(StringView lineBreak) const;

    std::vector<int32_t> FChangeIncrements;
    std::unique_ptr<TStringBuffer> FText;
    int32_t FDirtyLast = 0;
    TChangedList FChangedLines;
    int32_t FDirtyFirst = 0;
    std::vector<int32_t> FChangeDecrements;
    int32_t FStartLineCount = 0;
    int32_t FStatesFrom = 0;
    int32_t FStatesRowCount = 0;
    uint8_t FStatesCarry = 0;
    bool FAborted = false;
    // 8 M units (16 MB): from there on a pass reports progress, in slices of an eighth of this.
    int32_t FLongRunUnits = 1 << 23;
    int32_t FBatchDepth = 0;
    TTextPosition FCaret;
    TLineEnding FLineEnding = leCRLF;
    bool FMixedLineEndings = false;
    std::vector<int32_t> FLogicalLineStarts;
    int32_t FStartLastLogical = 0;
    TMarkList FBookmarks;
    TMatchCache<TWordMatch> FKeywordMatches;
    TMatchCache<TWordMatch> FMarkerMatches;
    TMatchCache<TMatch> FSearchMatches;
    bool FModified = false;
    int32_t FModifiedHeld = 0; // open cancellable runs: OnModified waits for their end
    size_t FUndoFloor = 0;     // Undo takes no record below this many (a cancelled run's take-back)
    size_t FUndoCeiling = SIZE_MAX; // Redo takes no record once the undo stack holds this many
    int32_t FTakingBack = 0;   // cancelled runs being taken back
    bool FRunToEnd = false;    // RunToEnd: the open progress run refuses a cancel
    bool FLineStartsStale = true;
    bool FNeedsRewrap = false;
    bool FWrapEventsPending = false; // laid out by SetText; the rest of the re-wrap is owed
    ITextMeasurer* FOwner; // not owned
    bool FRewrapped = false;
    bool FWrappedWhole = false;
    int32_t FLaidOutLast = -1;
    int32_t FLayoutsInUpdate = 0;
    int32_t FLayoutAhead = 0;
    bool FRowReadToEnd = false; // the last LayoutRow's result depends on where its rest ends
    bool FLayoutPending = false; // a row may be marked NeedsLayout outside any update
    bool FLayingOutPending = false;
    int32_t FPendingHint = 0;    // where the first such row was left
    uint8_t FScrollBarMarkers[ScrollBarMarkerCount] = {};
    TSelectionList FSelections;
    int32_t FStartSelLength = 0;
    TTextPosition FAnchor;
    std::unique_ptr<TLineList> FLines;
    TSelectionList FSavedSelections;
    int32_t FTabWidth = 4;
    TUndoList FUndoList;
    TUndoSelectionList FSelectionUndo;
    int32_t FUpdateCount = 0;
    int32_t FWrapColumn = 8000;
    int32_t FMaxLineWidth = 0;
    int64_t FProgressTick = 0;
    uint8_t FReportKind = 0; // the last report's, for RunToEnd's
    int32_t FReportIndex = 0;
    int32_t FReportCount = 0;
    // Progress runs open: one inside another (an undo inside a caller's run) is part of the outer one.
    int32_t FProgressDepth = 0;
};

// A run that a cancel takes back whole (TNotePadStrings::Abort during it, or TakeBack): its edits, or
// the undo or redo steps it replayed (history), are replayed back when the scope ends, and the text,
// history, selections, bookmarks and modified flag are as they were when it was made. Inside another
// such run it leaves that to the outer one. Closed before the progress run it lies in, whose end
// forgets the cancel.
class StoreCancellableRun : BracketScope {
public:
    explicit StoreCancellableRun(TNotePadStrings& strings, bool history = false);
    ~StoreCancellableRun() noexcept(false);
    // Takes the run back at its end although nothing cancelled it (its last step failed).
    void TakeBack() noexcept { FTakeBack = true; }

private:
    TNotePadStrings& FStrings;
    TNotePadStrings::TCancellableRun FRun;
    bool FTakeBack = false;
};
