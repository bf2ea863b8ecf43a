// TNotePadStrings: the raw insertion and deletion workers and ReplaceSelection.
#include "engine/text/NotePadStrings.h"

#include "engine/text/OutOfMemory.h"
#include "engine/text/TextScan.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Kinds 2, 3 and 4 leave flags and bookmarks where they are: their callers restore them.
bool MovesFlags(uint8_t kind) noexcept { return kind < 2; }

} // namespace

void TNotePadStrings::AdjustForInsert(int32_t pos, int32_t count, TSelection& sel) noexcept
{
    TTextPosition& s = sel.Anchor.Offset <= sel.Caret.Offset ? sel.Anchor : sel.Caret;
    TTextPosition& e = &s == &sel.Anchor ? sel.Caret : sel.Anchor;
    if (pos < s.Offset || (pos == s.Offset && s.Offset == e.Offset)) {
        s.Offset += count;
        e.Offset += count;
    } else if (pos <= e.Offset) {
        e.Offset += count; // G = S < E joins the selection; S < G <= E grows it
    }
}

void TNotePadStrings::AdjustForDelete(int32_t startPos, int32_t endPos, TSelection& sel) noexcept
{
    TTextPosition& s = sel.Anchor.Offset <= sel.Caret.Offset ? sel.Anchor : sel.Caret;
    TTextPosition& e = &s == &sel.Anchor ? sel.Caret : sel.Anchor;
    const int32_t length = endPos - startPos;
    if (s.Offset >= endPos) {
        s.Offset -= length;
        e.Offset -= length;
    } else if (s.Offset < startPos) {
        if (e.Offset < startPos)
            return;
        e.Offset = e.Offset < endPos ? startPos : e.Offset - length;
    } else if (e.Offset < endPos) {
        s.Offset = e.Offset = startPos;
    } else {
        s.Offset = startPos;
        e.Offset -= length;
    }
}

void TNotePadStrings::AdjustSecondPaneForInsert(int32_t pos, int32_t count)
{
    if (FText->Length() == 0 || (FSavedAnchor.IsZero() && FSavedCaret.IsZero() && FSavedSelections.IsEmpty()))
        return;
    TSelection pane{FSavedAnchor, FSavedCaret};
    AdjustForInsert(pos, count, pane);
    FSavedAnchor = pane.Anchor;
    FSavedCaret = pane.Caret;
    for (int32_t i = 0; i < FSavedSelections.Count(); ++i) {
        TSelection s = FSavedSelections[i];
        AdjustForInsert(pos, count, s);
        FSavedSelections.Set(i, s);
    }
}

void TNotePadStrings::AdjustSecondPaneForDelete(int32_t startPos, int32_t endPos)
{
    if (FText->Length() == 0 || (FSavedAnchor.IsZero() && FSavedCaret.IsZero() && FSavedSelections.IsEmpty()))
        return;
    TSelection pane{FSavedAnchor, FSavedCaret};
    AdjustForDelete(startPos, endPos, pane);
    FSavedAnchor = pane.Anchor;
    FSavedCaret = pane.Caret;
    for (int32_t i = 0; i < FSavedSelections.Count(); ++i) {
        TSelection s = FSavedSelections[i];
        AdjustForDelete(startPos, endPos, s);
        FSavedSelections.Set(i, s);
    }
}

void TNotePadStrings::DeleteSelection(bool asBox, uint8_t kind, bool recordMoves)
{
    if (FAnchor.Offset == FCaret.Offset && !asBox)
        return;
    if (asBox)
        DeleteBox(kind);
    else
        DeleteStream(kind, recordMoves);
}

void TNotePadStrings::DeleteStream(uint8_t kind, bool recordMoves)
{
    if (FAnchor.Offset == FCaret.Offset)
        return;
    const int32_t removed = BeginStreamDelete();
    FText->Delete(FAnchor.Offset, removed);
    RemoveStreamLines(kind, recordMoves, removed);
}

int32_t TNotePadStrings::BeginStreamDelete()
{
    if (FCaret.Offset < FAnchor.Offset)
        std::swap(FAnchor, FCaret);
    // A column in virtual space (a box corner past a short line's end) stands for the line's end; kept,
    // it would no longer match the offset once the line changes length.
    FAnchor.X = std::min(FAnchor.X, GetItem(FAnchor.Y)->Length);
    FCaret.X = std::min(FCaret.X, GetItem(FCaret.Y)->Length);
    AdjustSecondPaneForDelete(FAnchor.Offset, FCaret.Offset);
    return FCaret.Offset - FAnchor.Offset;
}

void TNotePadStrings::TradeStream(String& text, uint8_t kind)
{
    const int32_t removed = FAnchor.Offset == FCaret.Offset ? 0 : BeginStreamDelete();
    const int32_t remaining = FText->Length() - removed;
    const auto added = static_cast<int32_t>(text.size());
    FText->Exchange(FAnchor.Offset, removed, text); // may raise; the pane above is all that changed
    if (removed > 0)
        RemoveStreamLines(kind, false, removed);
    if (added == 0)
        return;
    if (remaining > 0) // as InsertStream sees it: after the deletion, before the insertion
        AdjustSecondPaneForInsert(FAnchor.Offset, added);
    // The new units stand in front of the gap, so the view reads them in place.
    LayOutInsertedStream(FText->View(FAnchor.Offset, added), kind, false);
}

void TNotePadStrings::TradeHits(const TReplaceHits& hits, bool forward, uint8_t kind)
{
    const int32_t removed = FAnchor.Offset == FCaret.Offset ? 0 : BeginStreamDelete();
    const int32_t remaining = FText->Length() - removed;
    const int32_t added = forward ? hits.NewLength() : hits.OldLength();
    FText->ReplaceHits(hits, forward); // may raise; the pane above is all that changed
    if (ShiftRowsOverHits(hits, forward, kind, removed, added)) {
        if (remaining > 0 && added > 0)
            AdjustSecondPaneForInsert(FAnchor.Offset - added, added);
        return;
    }
    if (removed > 0)
        RemoveStreamLines(kind, false, removed);
    if (added == 0)
        return;
    if (remaining > 0)
        AdjustSecondPaneForInsert(FAnchor.Offset, added);
    LayOutInsertedStream(FText->View(FAnchor.Offset, added), kind, false);
}

bool TNotePadStrings::ShiftRowsOverHits(const TReplaceHits& hits, bool forward, uint8_t kind, int32_t removed,
                                         int32_t added)
{
    TLineList& lines = *FLines;
    const int32_t first = FAnchor.Y, last = FCaret.Y;
    // Lines cannot move where no line feed comes or goes, and no counter or mark moves for these
    // kinds.
    if (kind < 2 || hits.LineFeeds() || removed == 0 || (added == 0 && first != last))
        return false;
    int32_t breaks = 0, lastLine = first; // the hard breaks in the range, the row its last line starts on
    for (int32_t r = first; r < last; ++r)
        if (lines.Record(r).LineEnd == leHardBreak) {
            ++breaks;
            lastLine = r + 1;
        }
    // The dirty rows as the removal of the rows and the lay-out of the new text leave them.
    WidenDirty(first, last);
    if (added > 0) {
        if (FDirtyLast > first)
            FDirtyLast += breaks;
        FDirtyLast = std::max(FDirtyLast, first + breaks);
    }
    const int32_t oldSize = hits.OldLength(0);
    const auto newSize = static_cast<int32_t>(hits.NewText().size());
    const int32_t delta = forward ? newSize - oldSize : oldSize - newSize; // per hit
    const size_t count = hits.Count();
    const auto start = [&](size_t i) { // where hit i stands in the text before this change
        return hits.Start(i) + (forward ? 0 : static_cast<int32_t>(i) * (newSize - oldSize));
    };
    // The lay-out makes the range's lines afresh (no parser states) but the last, which is the first
    // row's record and keeps its states; all take the first row's indent.
    const TLine head = *lines.Get(first);
    int32_t shift = 0;
    size_t h = 0;
    for (int32_t r = first; r <= last; ++r) {
        TLine& line = *lines.Get(r);
        const int32_t end = line.Offset + line.Length;
        size_t in = 0;
        while (h < count && start(h) <= end) {
            ++h;
            ++in;
        }
        line.Offset += shift;
        line.Length += static_cast<int32_t>(in) * delta;
        shift += static_cast<int32_t>(in) * delta;
        line.Indent = head.Indent;
        if (r != lastLine) {
            line.Flags = line.ParserState = line.ParserState2 = 0;
        } else {
            line.Flags = head.Flags;
            line.ParserState = head.ParserState;
            line.ParserState2 = head.ParserState2;
        }
        // The rows of a wrapped line are laid out again whole, as the line joined from them would be.
        if (in > 0 || line.LineEnd == leSoftWrap || (r > first && lines.Record(r - 1).LineEnd == leSoftWrap))
            line.NeedsLayout = 1;
    }
    lines.ShiftOffsets(last + 1, added - removed);
    FAnchor.Offset += added;
    FAnchor.Y = last;
    FAnchor.X = FAnchor.Offset - lines.Get(last)->Offset;
    FCaret = FAnchor;
    FChangedLines.Trim();
    FBookmarks.Trim();
    SetModified();
    return true;
}

void TNotePadStrings::RemoveStreamLines(uint8_t kind, bool recordMoves, int32_t removed)
{
    WidenDirty(FAnchor.Y, FCaret.Y);

    TLineList& lines = *FLines;
    const int32_t first = FAnchor.Y;
    const int32_t last = FCaret.Y;
    if (first == last) {
        PLine line = lines.Get(first);
        line->Length -= removed;
        line->NeedsLayout = 1;
        lines.ShiftOffsets(first + 1, -removed);
    } else {
        const TLine& firstLine = *lines.Get(first);
        const TLine& lastLine = *lines.Get(last); // paid, and so every row between
        const int32_t lastLogical = lastLine.LogicalLine;
        const int32_t oldLast = lines.LogicalLine(lines.Count() - 1);
        TLine merged = firstLine;
        merged.Length = std::min(firstLine.Length, FAnchor.X) + lastLine.Length - std::min(lastLine.Length, FCaret.X);
        merged.LineEnd = lastLine.LineEnd;
        merged.NeedsLayout = 1;
        if (kind == 0) {
            for (int32_t p = first; p <= last; ++p) {
                const int32_t logical = lines.Record(p).LogicalLine;
                for (uint16_t v = FChangedLines.Get(logical); v > 0; --v)
                    FChangeDecrements.push_back(logical);
                if (FChangedLines.Get(logical) > 0)
                    FChangedLines.Put(logical, 0);
                const bool beginsLogical = p == 0 || lines.Record(p - 1).LineEnd == leHardBreak;
                if (beginsLogical && FBookmarks.Get(logical)) {
                    if (p == last)
                        FBookmarks.Move(logical, merged.LogicalLine);
                    else if (p > first || FAnchor.X == 0)
                        FBookmarks.Put(logical, false);
                }
            }
        }
        lines.ReleaseLines(first + 1, last - first);
        *lines.Get(first) = merged;
        // Every row below moves up by the logical lines joined, lazily; the counters and marks of the
        // lines below move now, upwards as the lines do (a move leaves its old line clear): one by one
        // where the moves are recorded, else as a block.
        const int32_t joined = lastLogical - merged.LogicalLine;
        lines.ShiftRows(first + 1, -removed, -joined);
        if (MovesFlags(kind) && joined != 0 && !recordMoves) {
            const int32_t end = std::min(oldLast, std::max(FChangedLines.GetCount(), FBookmarks.GetCount()) - 1);
            FChangedLines.MoveUp(lastLogical, end, joined);
            FBookmarks.MoveUp(lastLogical, end, joined);
        } else if (MovesFlags(kind) && joined != 0) {
            const int32_t end = std::min(oldLast, std::max(FChangedLines.GetCount(), FBookmarks.GetCount()) - 1);
            for (int32_t line = lastLogical + 1; line <= end; ++line) {
                if (recordMoves) {
                    for (uint16_t v = FChangedLines.Get(line); v > 0; --v) {
                        FChangeIncrements.push_back(line - joined);
                        FChangeDecrements.push_back(line);
                    }
                }
                FChangedLines.Move(line, line - joined);
                FBookmarks.Move(line, line - joined);
            }
        }
    }
    FCaret = FAnchor;
    if (kind == 0)
        RaiseCounter(lines.Get(FAnchor.Y)->LogicalLine);
    FChangedLines.Trim();
    FBookmarks.Trim();
    SetModified();
}

void TNotePadStrings::InsertAtAnchor(StringView text, bool asBox, uint8_t kind)
{
    if (text.empty())
        return;
    if (asBox)
        InsertBox(text, kind);
    else
        InsertStream(text, kind);
}

void TNotePadStrings::InsertStream(StringView text, uint8_t kind, bool recordMoves)
{
    const int32_t inserted = static_cast<int32_t>(text.size());
    AdjustSecondPaneForInsert(FAnchor.Offset, inserted);
    FText->Insert(FAnchor.Offset, text.data(), inserted); // may raise EOutOfMemory; no record changed yet
    LayOutInsertedStream(text, kind, recordMoves);
}

void TNotePadStrings::LayOutInsertedStream(StringView text, uint8_t kind, bool recordMoves)
{
    const int32_t inserted = static_cast<int32_t>(text.size());

    TLineList& lines = *FLines;
    const int32_t startLine = FAnchor.Y;
    WidenDirty(startLine, startLine);
    PLine current = lines.Get(startLine);
    current->NeedsLayout = 1;
    current->Length += inserted;

    // One record per inserted LF, put before the anchor line after one block move of the list. The
    // breaks are looked for in the inserted text, not in the buffer: reading the buffer as one block
    // would close its gap and move everything behind the edit.
    const char16_t* base = text.data();
    const char16_t* end = base + inserted;
    const int32_t breaks = static_cast<int32_t>(CountLF(base, end));
    // Lines already dirty below the insertion move down with the new lines; the dirty range follows
    // them so that the incremental re-wrap still reaches them (widening it only to the anchor line left
    // a box replacement's lower lines unwrapped when the new text held line breaks).
    if (FDirtyLast > startLine)
        FDirtyLast += breaks;
    int32_t anchorLine = startLine;
    const int32_t anchorLogical = current->LogicalLine; // before the new lines
    const int32_t oldLast = lines.LogicalLine(lines.Count() - 1);
    if (breaks > 0) {
        lines.InsertGap(startLine, breaks);
        const char16_t* lf = base;
        for (int32_t i = 0; i < breaks; ++i, ++lf) {
            lf = FindLF(lf, end);
            const int32_t k = FAnchor.Offset + static_cast<int32_t>(lf - base); // the LF's buffer index
            PLine line = FLines->TakeRecord();
            *line = TLine();
            line->LogicalLine = current->LogicalLine;
            line->Offset = current->Offset;
            line->Indent = current->Indent;
            line->Length = k - current->Offset;
            line->LineEnd = leHardBreak;
            line->NeedsLayout = 1;
            current->Length -= line->Length + 1;
            current->Offset = k + 1;
            current->LogicalLine += 1;
            lines.Set(startLine + i, line);
        }
        anchorLine += breaks;
    }

    // Every row below moves down by the new lines, lazily; the counters and marks of the lines below
    // move now, from the last one up, each line's that has one (as a block where the moves are not
    // recorded).
    lines.ShiftRows(anchorLine + 1, inserted, breaks);
    if (breaks > 0 && MovesFlags(kind) && !recordMoves) {
        FChangedLines.MoveDown(anchorLogical, oldLast, breaks);
        FBookmarks.MoveDown(anchorLogical, oldLast, breaks);
    } else if (breaks > 0 && MovesFlags(kind)) {
        for (int32_t line = std::min(oldLast, FChangedLines.GetCount() - 1); line > anchorLogical; --line) {
            if (FChangedLines.Get(line) == 0)
                continue;
            if (recordMoves) {
                // The last lines move onto entries past the old end, left there by earlier edits; the
                // record lists what the move overwrites too, or a replay would not give it back.
                for (uint16_t v = FChangedLines.Get(line + breaks); v > 0; --v)
                    FChangeDecrements.push_back(line + breaks);
                for (uint16_t v = FChangedLines.Get(line); v > 0; --v) {
                    FChangeIncrements.push_back(line + breaks);
                    FChangeDecrements.push_back(line);
                }
            }
            FChangedLines.Move(line, line + breaks);
        }
        for (int32_t line = std::min(oldLast, FBookmarks.GetCount() - 1); line > anchorLogical; --line)
            if (FBookmarks.Get(line))
                FBookmarks.Move(line, line + breaks);
    }

    FAnchor.Offset += inserted;
    FAnchor.Y = anchorLine;
    FAnchor.X = FAnchor.Offset - lines.Get(anchorLine)->Offset;
    FCaret = FAnchor;
    FDirtyLast = std::max(FDirtyLast, anchorLine);
    if (kind == 0) {
        // Room is made ahead, growing the list at least twofold: a box paste lays out one insertion
        // per row into the same list, and room for just each one's lines copied the whole list every
        // row (a paste of 700,000 rows had not ended after six minutes).
        const size_t needed = FChangeIncrements.size() + 2 * static_cast<size_t>(FCaret.Y - startLine + 1);
        if (needed > FChangeIncrements.capacity())
            FChangeIncrements.reserve(std::max(needed, 2 * FChangeIncrements.capacity()));
        for (int32_t i = startLine; i <= FCaret.Y; ++i)
            RaiseCounter(lines.Get(i)->LogicalLine);
    }
    FChangedLines.Trim();
    FBookmarks.Trim();
    SetModified();
}

void TNotePadStrings::DeleteBox(uint8_t kind)
{
    // Ordered by offset; at a wrap point both ends may share one offset, and then the upper line's end
    // is the top corner (its offset stays valid while the lines below lose characters).
    if (FCaret.Offset < FAnchor.Offset || (FCaret.Offset == FAnchor.Offset && FCaret.Y < FAnchor.Y))
        std::swap(FAnchor, FCaret);
    const TTextPosition top = FAnchor;
    const int32_t firstLine = std::min(FAnchor.Y, FCaret.Y);
    const int32_t lastLine = std::max(FAnchor.Y, FCaret.Y);
    std::vector<TColumnRange> ranges;
    for (int32_t line = firstLine; line <= lastLine; ++line)
        ranges.push_back(GetLineSelection(line));
    for (int32_t line = firstLine; line <= lastLine; ++line) {
        const TColumnRange& r = ranges[static_cast<size_t>(line - firstLine)];
        SetAnchorPoint({std::max(r.Start, 0), line});
        SetCaretPoint({std::max(r.End, 0), line});
        DeleteStream(kind, false);
    }
    FAnchor = top;
    const TColumnRange& first = ranges.front();
    if (first.Start < top.X) {
        const TLine& line = *GetItem(firstLine);
        FAnchor.X = first.Start;
        FAnchor.Offset = line.Offset + std::min(line.Length, first.Start);
    }
}

void TNotePadStrings::InsertBox(StringView text, uint8_t kind)
{
    const bool boxMode = FBoxMode;
    FBoxMode = true;
    const int32_t x0 = ColToX(FAnchor.X, FAnchor.Y);
    const int32_t spaceWidth = GetSpaceWidth();
    const int32_t w = spaceWidth > 0 ? x0 / spaceWidth : 0;
    const int32_t anchorLine = FAnchor.Y;
    size_t start = 0;
    for (int32_t i = 0;; ++i) {
        const size_t lf = text.find(u'\n', start);
        const StringView segment = text.substr(start, lf == StringView::npos ? StringView::npos : lf - start);
        if (!segment.empty()) {
            while (GetCount() <= anchorLine + i) {
                SetAnchorOffset(FText->Length());
                FCaret = FAnchor;
                InsertStream(u"\n", kind);
            }
            const int32_t line = anchorLine + i;
            SetAnchorPoint({XToCol(x0, line), line});
            FCaret = FAnchor;
            String padded(segment);
            if (w > 0 && GetItem(line)->Length < FAnchor.X && spaceWidth > 0) {
                const int32_t pad = w - ColToXEx(GetItem(line)->Length, line, false) / spaceWidth;
                if (pad > 0)
                    padded.insert(0, static_cast<size_t>(pad), u' ');
            }
            InsertStream(padded, kind);
        }
        if (lf == StringView::npos)
            break;
        start = lf + 1;
    }
    FBoxMode = boxMode;
}

void TNotePadStrings::ReplaceSelection(StringView text, bool overwrite)
{
    // A text the store cannot hold is refused before the selection goes: the insertion's own check
    // comes only after the deletion, which no record would then take back. (A box's removal is not
    // counted: near the limit it is refused a little early.)
    const int64_t removed = FBoxMode ? 0 : std::abs(FCaret.Offset - FAnchor.Offset);
    if (FText->Length() - removed + static_cast<int64_t>(text.size()) > MaxBufferLength)
        throw EOutOfMemory();
    FChangeIncrements.clear();
    FChangeDecrements.clear();
    TUndoData record;
    record.OldBookmarks = FBookmarks.GetMarkedLines();
    if (FBoxMode) {
        const bool anchorFirst = FAnchor.Y < FCaret.Y || (FAnchor.Y == FCaret.Y && FAnchor.X <= FCaret.X);
        const TTextPosition& top = anchorFirst ? FAnchor : FCaret;
        record.Offset = GetItem(top.Y)->Offset;
        record.OldText = FText->Copy(record.Offset, FText->Length() - record.Offset);
        record.OldAnchor = FAnchor;
        record.OldCaret = FCaret;
        DeleteSelection(true, 0, false);
        // The record is replayed without renumbering; line breaks in the text move the counters of the
        // lines below, so the record must list those moves.
        if (!text.empty())
            InsertStream(text, 0, true);
        FCaret = FAnchor; // nothing inserted: the box's lower corner must not stay behind as a selection
        record.NewText = FText->Copy(record.Offset, FText->Length() - record.Offset);
        record.NewAnchorOffset = record.NewCaretOffset = FAnchor.Offset;
        record.Kind = 2;
    } else {
        FAnchor.X = std::min(FAnchor.X, GetItem(FAnchor.Y)->Length);
        FCaret.X = std::min(FCaret.X, GetItem(FCaret.Y)->Length);
        const bool overwriting = overwrite && FAnchor.Offset == FCaret.Offset && FText->Get(FCaret.Offset) != u'\n';
        record.OldAnchor = FAnchor;
        record.OldCaret = FCaret;
        if (overwriting) {
            SetCaretOffset(FCaret.Offset + static_cast<int32_t>(text.size()));
            SkipCaretForward(false);
            record.OldCaret = FAnchor;
        }
        record.Offset = std::min(FAnchor.Offset, FCaret.Offset);
        record.NewAnchorOffset = record.NewCaretOffset = record.Offset + static_cast<int32_t>(text.size());
        record.OldText = GetSelText();
        record.NewText = String(text);
        DeleteSelection(false, 0, false);
        InsertAtAnchor(text, false, 0);
        record.Kind = 1;
    }
    record.NewBookmarks = FBookmarks.GetMarkedLines();
    record.OldLineEnding = record.NewLineEnding = FLineEnding;
    record.BoxMode = FBoxMode;
    record.ChangesRaised = FChangeIncrements;
    record.ChangesLowered = FChangeDecrements;
    FUndoList.Push(std::move(record));
}
