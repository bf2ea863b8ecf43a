// TNotePadStrings: the editing operations - replacing ranges and the selection, box insertion and
// conversion, moving selections by drag and drop, indenting lines - each one undoable step.
#include "engine/text/NotePadStrings.h"

#include "engine/text/TextScan.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

int32_t ClampedEnd(int32_t offset, int32_t length) noexcept
{
    const int64_t end = static_cast<int64_t>(offset) + length;
    return static_cast<int32_t>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
}

bool IsBefore(const TTextPosition& a, const TTextPosition& b) noexcept
{
    return a.Y < b.Y || (a.Y == b.Y && a.X <= b.X);
}

} // namespace

String TNotePadStrings::ConvertLineBreaks(StringView text)
{
    String converted(text);
    NormalizeLineBreaks(converted, leLF);
    return converted;
}

String TNotePadStrings::GetStreamSelText() const
{
    const int32_t start = std::min(FAnchor.Offset, FCaret.Offset);
    return FText->Copy(start, std::max(FAnchor.Offset, FCaret.Offset) - start);
}

TUndoData TNotePadStrings::MakeHeader() const
{
    TUndoData header;
    header.Offset = std::min(FAnchor.Offset, FCaret.Offset);
    header.OldAnchor = FAnchor;
    header.OldCaret = FCaret;
    header.NewAnchorOffset = header.NewCaretOffset = FAnchor.Offset;
    header.OldBookmarks = FBookmarks.GetMarkedLines();
    header.NewBookmarks = header.OldBookmarks;
    header.OldLineEnding = header.NewLineEnding = FLineEnding;
    header.BoxMode = FBoxMode;
    header.Selections = FSelections.ToArray();
    header.Kind = 2;
    return header;
}

void TNotePadStrings::FinishRecord(TUndoData& record, int32_t newLengthInBuffer)
{
    record.NewBookmarks = FBookmarks.GetMarkedLines();
    record.OldLineEnding = record.NewLineEnding = FLineEnding;
    record.BoxMode = FBoxMode;
    record.ChangesRaised = FChangeIncrements;
    record.ChangesLowered = FChangeDecrements;
    if (newLengthInBuffer >= 0)
        FUndoList.PushInBuffer(std::move(record), newLengthInBuffer, *FText);
    else
        FUndoList.Push(std::move(record));
}

void TNotePadStrings::ReplaceRange(String text, int32_t offset, int32_t length, uint8_t kind, TUndoData& record)
{
    record.OldBookmarks = FBookmarks.GetMarkedLines();
    record.OldAnchor = FAnchor;
    record.OldCaret = FCaret;
    SetAnchorOffset(offset);
    SetCaretOffset(ClampedEnd(offset, length));
    SkipCaretForward(true); // never end inside a surrogate pair; take the marks that follow along
    record.Offset = std::min(FAnchor.Offset, FCaret.Offset);
    record.NewAnchorOffset = record.NewCaretOffset = record.Offset + static_cast<int32_t>(text.size());
    // The range goes as a stream even when the box flag is on, so the record keeps the stream text.
    record.OldText = GetStreamSelText();
    // The record keeps the new text, and the buffer takes it from there: a replacement of the whole text
    // makes one copy of it, not two.
    record.NewText = std::move(text);
    DeleteSelection(false, kind, false);
    InsertAtAnchor(record.NewText, false, kind);
}

void TNotePadStrings::TradeRange(String& text, int32_t offset, int32_t length, uint8_t kind, TUndoData& record)
{
    record.OldBookmarks = FBookmarks.GetMarkedLines();
    record.OldAnchor = FAnchor;
    record.OldCaret = FCaret;
    SetAnchorOffset(offset);
    SetCaretOffset(ClampedEnd(offset, length));
    SkipCaretForward(true);
    record.Offset = std::min(FAnchor.Offset, FCaret.Offset);
    record.NewAnchorOffset = record.NewCaretOffset = record.Offset + static_cast<int32_t>(text.size());
    // The record held in the buffer before gets its text while the buffer still leads back to it.
    FUndoList.CompleteUndoInBuffer();
    TradeStream(text, kind);
    record.OldText = std::move(text);
}

void TNotePadStrings::Replace(StringView text, int32_t offset, int32_t length)
{
    String converted = ConvertLineBreaks(text);
    Fire(OnChanging);
    InUpdate([&] {
        ClearWorkLists();
        TUndoData record;
        ReplaceRange(std::move(converted), offset, length, 0, record);
        record.Kind = 1;
        FinishRecord(record);
        if (!IsInBatch())
            WrapDirty();
    });
}

void TNotePadStrings::ReplaceTaking(String text, int32_t offset, int32_t length)
{
    NormalizeLineBreaks(text, leLF);
    Fire(OnChanging);
    InUpdate([&] {
        ClearWorkLists();
        TUndoData record;
        const auto added = static_cast<int32_t>(text.size());
        TradeRange(text, offset, length, 0, record);
        record.Kind = 1;
        FinishRecord(record, added);
        if (!IsInBatch())
            WrapDirty();
    });
}

void TNotePadStrings::ReplaceKeepMarks(String text, int32_t offset, int32_t length,
                                       const std::vector<int32_t>& changedLines, const std::vector<TPoint>& lineMoves,
                                       uint8_t kind)
{
    String converted = std::move(text);
    NormalizeLineBreaks(converted, leLF);
    Fire(OnChanging);
    InUpdate([&] {
        ClearWorkLists();
        // The range's text and the new one trade places: the removed text becomes the record's without
        // a copy, and the new text is held once, by the buffer, the record's standing for it.
        TUndoData record;
        const auto added = static_cast<int32_t>(converted.size());
        TradeRange(converted, offset, length, 2, record);
        if (!lineMoves.empty())
            MoveLineEntries(lineMoves);
        for (auto it = changedLines.rbegin(); it != changedLines.rend(); ++it)
            RaiseCounter(*it);
        record.Kind = kind;
        FinishRecord(record, added);
        if (!IsInBatch())
            WrapDirty();
    });
}

void TNotePadStrings::ReplaceHitsKeepMarks(TReplaceHits hits, const std::vector<int32_t>& changedLines, uint8_t kind)
{
    const int32_t offset = hits.Offset();
    const int32_t length = hits.OldLength();
    const int32_t end = offset + length;
    // The range ReplaceKeepMarks would replace: widened over marks that follow its end.
    const TTextPosition anchor = FAnchor, caret = FCaret;
    SetCaretOffset(end);
    SkipCaretForward(true);
    const bool widened = FCaret.Offset != end;
    FAnchor = anchor;
    FCaret = caret;
    // In place only where that is the same change: one pass needs hits that all move the text the
    // same way, and a new text with CR would have its breaks converted.
    if (hits.Empty() || widened || !hits.SameOldLength() || hits.NewText().find(u'\r') != String::npos) {
        ReplaceKeepMarks(hits.Apply(FText->View(offset, length)), offset, length, changedLines, {}, kind);
        return;
    }
    Fire(OnChanging);
    InUpdate([&] {
        ClearWorkLists();
        TUndoData record;
        record.OldBookmarks = FBookmarks.GetMarkedLines();
        record.OldAnchor = FAnchor;
        record.OldCaret = FCaret;
        SetAnchorOffset(offset);
        SetCaretOffset(end);
        record.Offset = offset;
        const int32_t added = hits.NewLength();
        record.NewAnchorOffset = record.NewCaretOffset = offset + added;
        FUndoList.CompleteUndoInBuffer();
        auto shared = std::make_shared<const TReplaceHits>(std::move(hits));
        TradeHits(*shared, true, 2);
        record.Hits = std::move(shared);
        for (auto it = changedLines.rbegin(); it != changedLines.rend(); ++it)
            RaiseCounter(*it);
        record.Kind = kind;
        FinishRecord(record, added);
        if (!IsInBatch())
            WrapDirty();
    });
}

void TNotePadStrings::MoveLineEntries(const std::vector<TPoint>& lineMoves)
{
    // Every entry from the first segment's line on moves by the delta of the segment its line lies in.
    // The targets are all taken from the lists as they were, so an entry is never moved twice nor
    // overwritten before it moved, also when the deltas change sign from one segment to the next (a
    // replace-all that adds lines in one place and removes them in another).
    const auto moves = [&](int32_t count, auto get) {
        std::vector<std::pair<int64_t, int32_t>> moved; // (target, source)
        size_t g = 0;
        for (int32_t line = lineMoves.front().X; line < count; ++line) {
            while (g + 1 < lineMoves.size() && line >= lineMoves[g + 1].X)
                ++g;
            if (line >= 0 && get(line))
                moved.emplace_back(static_cast<int64_t>(line) + lineMoves[g].Y, line);
        }
        return moved;
    };

    const auto counters = moves(FChangedLines.GetCount(), [&](int32_t l) { return FChangedLines.Get(l) != 0; });
    std::vector<uint16_t> values;
    values.reserve(counters.size());
    for (const auto& [target, source] : counters) {
        values.push_back(FChangedLines.Get(source));
        FChangedLines.Put(source, 0);
    }
    for (size_t i = 0; i < counters.size(); ++i)
        if (counters[i].first >= 0 && counters[i].first <= INT32_MAX)
            FChangedLines.Put(static_cast<int32_t>(counters[i].first), values[i]);

    const auto marks = moves(FBookmarks.GetCount(), [&](int32_t l) { return FBookmarks.Get(l); });
    for (const auto& [target, source] : marks)
        FBookmarks.Put(source, false);
    for (const auto& [target, source] : marks)
        if (target >= 0 && target <= INT32_MAX)
            FBookmarks.Put(static_cast<int32_t>(target), true);

    FChangedLines.Trim();
    FBookmarks.Trim();
}

void TNotePadStrings::ReplaceNoUndo(StringView text, int32_t offset, int32_t length)
{
    const String converted = ConvertLineBreaks(text);
    // No record says how to get back over this change: a text held in the buffer for a record is
    // taken now.
    FUndoList.CompleteUndoInBuffer();
    FUndoList.CompleteRedoInBuffer();
    Fire(OnChanging);
    InUpdate([&] {
        SetAnchorOffset(offset);
        SetCaretOffset(ClampedEnd(offset, length));
        DeleteSelection(false, 2, false);
        InsertAtAnchor(converted, false, 2);
        if (!IsInBatch())
            WrapDirty();
    });
}

void TNotePadStrings::KeepBookmarksAround(const std::function<void()>& edit)
{
    // A replacement that leaves the number of lines as it was leaves every line where it was, so every
    // bookmark goes back onto its line afterwards. Restoring only the selection's lines is not enough:
    // deleting a block up to column 0 of the next line moves that line's bookmark onto the block's
    // first line, and re-inserting the block does not move it back.
    const int32_t lastLogical = LastLogicalLine();
    const std::vector<int32_t> before = FBookmarks.GetMarkedLines();
    const size_t records = FUndoList.UndoCount();
    edit();
    if (LastLogicalLine() != lastLogical)
        return;
    FBookmarks.Clear();
    for (int32_t line : before)
        FBookmarks.Put(line, true);
    // The step's record must show the bookmarks as they now are, or redoing it would lose them again.
    if (FUndoList.UndoCount() > records)
        FUndoList.SetLastBookmarks(before);
}

void TNotePadStrings::ReplaceKeepBookmarks(StringView text, int32_t offset, int32_t length)
{
    KeepBookmarksAround([&] { Replace(text, offset, length); });
}

void TNotePadStrings::SetSelText(StringView text)
{
    const String converted = ConvertLineBreaks(text);
    Fire(OnChanging);
    InUpdate([&] {
        ReplaceSelection(converted, false);
        FBoxMode = false;
        if (!IsInBatch())
            WrapDirty();
    });
}

void TNotePadStrings::SetSelTextKeepBookmarks(StringView text)
{
    KeepBookmarksAround([&] { SetSelText(text); });
}

void TNotePadStrings::InsertBoxText(StringView text)
{
    const String converted = ConvertLineBreaks(text);
    Fire(OnChanging);
    InUpdate([&] {
        ClearWorkLists();
        TUndoData record;
        record.OldBookmarks = FBookmarks.GetMarkedLines();
        const TTextPosition& corner = IsBefore(FAnchor, FCaret) ? FAnchor : FCaret;
        record.Offset = GetItem(corner.Y)->Offset;
        record.OldText = FText->Copy(record.Offset, FText->Length() - record.Offset);
        record.OldAnchor = FAnchor;
        record.OldCaret = FCaret;
        // Counters that move with renumbered lines are listed too: a box record is replayed without
        // renumbering, so its lists must say where every counter went.
        DeleteSelection(FBoxMode, 0, true);
        InsertAtAnchor(converted, true, 0);
        record.NewText = FText->Copy(record.Offset, FText->Length() - record.Offset);
        record.NewAnchorOffset = record.NewCaretOffset = FAnchor.Offset;
        record.Kind = 2;
        FinishRecord(record);
        if (!IsInBatch())
            WrapDirty();
    });
}

TSelection TNotePadStrings::LineRangeSelection(int32_t line, TColumnRange range) const
{
    const TLine& l = *GetItem(line);
    const int32_t start = std::max(range.Start, 0);
    const int32_t end = std::max(range.End, 0);
    const TTextPosition anchor{start, line, l.Offset + std::min(start, l.Length)};
    const TTextPosition caret{end, line, l.Offset + std::min(end, l.Length)};
    return TSelection::Create(anchor, caret, -1, 0);
}

void TNotePadStrings::BoxToSelections()
{
    const int32_t first = std::max(std::min(FAnchor.Y, FCaret.Y), 0);
    const int32_t last = std::max(FAnchor.Y, FCaret.Y);
    for (int32_t i = first; i <= last && i < GetCount(); ++i) {
        if (i > 0 && GetItem(i - 1)->LineEnd != leHardBreak)
            continue; // a soft-wrapped continuation gets no selection of its own
        FSelections.AddSelection(LineRangeSelection(i, GetLineSelection(i)));
    }
    FSelections.Sort();
    FBoxMode = false;
    FCaret.X = std::min(FCaret.X, GetItem(FCaret.Y)->Length); // no virtual columns outside a box
    FAnchor = FCaret;
}

void TNotePadStrings::MoveSelection(TPoint p)
{
    if (FBoxMode || FAnchor.Offset == FCaret.Offset)
        return; // dropping nothing must not delete the character after the caret
    const bool anchorFirst = IsBefore(FAnchor, FCaret);
    const TTextPosition s = anchorFirst ? FAnchor : FCaret;
    const TTextPosition e = anchorFirst ? FCaret : FAnchor;
    const TLine& line = *GetItem(std::clamp(p.Y, 0, GetCount() - 1));
    const int32_t target = line.Offset + std::clamp(p.X, 0, line.Length);
    if (target >= s.Offset && target <= e.Offset)
        return;
    const String text = GetSelText();
    const int32_t length = static_cast<int32_t>(text.size());
    {
        const UndoGroupScope group;
        DeleteRight();
        SetAnchorOffset(target >= s.Offset ? target - length : target);
        FCaret = FAnchor;
        SetSelText(text);
    }
    if (target < s.Offset) {
        SetAnchorOffset(target);
        SetCaretOffset(target + length);
    } else {
        SetAnchorOffset(target - length);
        SetCaretOffset(target);
    }
}

void TNotePadStrings::MoveBoxSelection(TPoint p)
{
    p.X = std::max(p.X, 0);
    p.Y = std::max(p.Y, 0);
    const TColumnRange range = GetLineSelection(p.Y);
    const String text = GetSelText();
    const UndoGroupScope group;
    SetSelText(String());
    if (range.Start != range.End && p.X >= range.End)
        p.X = std::max(p.X + range.Start - range.End, 0); // the removed width on that line
    FBoxMode = true;
    SetAnchorPoint(p);
    FCaret = FAnchor;
    InsertBoxText(text);
    SetAnchorPoint(p);
    FBoxMode = FAnchor.Y != FCaret.Y;
}

bool TNotePadStrings::Indent(bool unindent, bool always)
{
    if (FBoxMode)
        return false;
    FAnchor.X = std::min(FAnchor.X, GetItem(FAnchor.Y)->Length);
    FCaret.X = std::min(FCaret.X, GetItem(FCaret.Y)->Length);
    const bool wasEmpty = FAnchor.Offset == FCaret.Offset;
    if (!unindent && !always) {
        // A plain Tab indents only a selection over lines or one whole display line.
        if (wasEmpty)
            return false;
        if (FAnchor.Y == FCaret.Y) {
            const int32_t length = GetItem(FAnchor.Y)->Length;
            if (!((FAnchor.X == 0 && FCaret.X == length) || (FCaret.X == 0 && FAnchor.X == length)))
                return false;
        }
    }
    Fire(OnChanging);
    const TTextPosition s = FAnchor.Offset <= FCaret.Offset ? FAnchor : FCaret;
    const TTextPosition e = FAnchor.Offset <= FCaret.Offset ? FCaret : FAnchor;

    int32_t first = s.Y;
    while (first > 0 && GetItem(first - 1)->LineEnd == leSoftWrap)
        --first;
    const int32_t blockStart = GetItem(first)->Offset;
    int32_t last;
    int32_t blockEnd;
    if (e.X != 0 || (wasEmpty && (unindent || always))) {
        last = e.Y;
        blockEnd = GetItem(last)->Offset + GetItem(last)->Length;
    } else {
        last = e.Y - 1; // the selection ends at column 0: that line stays out
        blockEnd = e.Offset;
    }
    if (last < 0)
        return false;
    if (GetItem(last)->LineEnd == leSoftWrap) {
        while (last + 1 < GetCount() && GetItem(last)->LineEnd == leSoftWrap)
            ++last;
        blockEnd = GetItem(last)->Offset + GetItem(last)->Length;
    }

    InUpdate([&] {
        const int32_t anchorOffset = FAnchor.Offset;
        const int32_t caretOffset = FCaret.Offset;
        if (blockEnd - blockStart > GetSelLength()) {
            SetAnchorOffset(blockStart);
            SetCaretOffset(blockEnd);
            if (!wasEmpty && FCaret.X > 0 && FCaret.Offset < GetTextLength())
                SetCaretOffset(FCaret.Offset + 1); // the block takes its final LF along
        }
        InvalidateSelection();
        // Read where it lies: a copy of a 100 MB block held up the window for seconds.
        const int32_t start = std::min(FAnchor.Offset, FCaret.Offset);
        const int32_t length = GetSelLength();
        int32_t line = GetItem(first)->LogicalLine;
        std::vector<int32_t> changedLines;

        String result;
        result.reserve(static_cast<size_t>(length) + static_cast<size_t>(length) / 8 + 16);
        const String indent = FInsertSpaces ? String(static_cast<size_t>(FTabWidth), u' ') : String(1, u'\t');
        const auto step = [&](StringView block, size_t lead) {
            block.remove_prefix(lead);
            for (size_t pos = 0; pos < block.size(); ++line) {
                const size_t lf = block.find(u'\n', pos);
                const size_t end = lf == StringView::npos ? block.size() : lf + 1;
                StringView piece = block.substr(pos, end - pos);
                bool lineChanged = false;
                if (unindent) {
                    size_t cut = 0;
                    if (piece.front() == u'\t')
                        cut = 1;
                    else
                        while (cut < piece.size() && cut < static_cast<size_t>(FTabWidth) && piece[cut] == u' ')
                            ++cut;
                    lineChanged = cut > 0;
                    piece.remove_prefix(cut);
                } else if (piece.front() != u'\n') {
                    result += indent; // blank lines stay empty
                    lineChanged = true;
                }
                if (lineChanged)
                    changedLines.push_back(line);
                result += piece;
                pos = end;
            }
        };
        const auto put = [&] {
            if (changedLines.empty()) {
                SetAnchorOffset(anchorOffset);
                SetCaretOffset(caretOffset);
                return;
            }
            if (!wasEmpty && !IsInBatch()) {
                // The block's text and the result trade places, raising only the changed lines' counters;
                // indenting adds or removes no line, so every line and bookmark stays where it is.
                const int32_t added = static_cast<int32_t>(result.size());
                ReplaceKeepMarks(std::move(result), start, length, changedLines, {}, 2);
                SetAnchorOffset(start); // the whole new block stays selected
                SetCaretOffset(start + added);
            } else if (!wasEmpty) {
                SetSelTextKeepBookmarks(result);
                SetAnchorOffset(start); // the whole new block stays selected
            } else {
                SetAnchorOffset(anchorOffset);
                SetCaretOffset(caretOffset);
                const int32_t before = GetTextLength();
                ReplaceKeepBookmarks(result, blockStart, blockEnd - blockStart);
                const int32_t delta = GetTextLength() - before;
                SetAnchorOffset(std::max(anchorOffset + delta, blockStart));
                SetCaretOffset(std::max(caretOffset + delta, blockStart));
            }
        };
        if (!PassInSlices(start, length, step, put)) {
            SetAnchorOffset(anchorOffset);
            SetCaretOffset(caretOffset);
        }
        InvalidateSelection();
    });
    return true;
}
