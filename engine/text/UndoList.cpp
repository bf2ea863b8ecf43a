// TUndoList: stacks, save point and group counting; the process-wide grouping switch.
#include "engine/text/UndoList.h"

#include "engine/text/ReplaceHits.h"
#include "engine/text/StringBuffer.h"

#include <algorithm>
#include <new>
#include <utility>

// Edits are kept as records on two vectors used as stacks with the newest record last; a push goes
// on the undo stack and empties the redo stack, and replay moves records from one stack to the
// other. To spare a large copy, one record may leave one of its texts in the text buffer;
// FInBuffer and its companion fields say which record, and the Complete and Peek methods rebuild
// that text. Neighbouring records with the same non-zero group number form one group. The grouping
// state below is global, so all lists draw from one sequence of numbers.
bool UndoGrouping = false;
int32_t UndoGroupNumber = 0;
int32_t UndoGroupDepth = 0;

int32_t TakeUndoGroupNumber() noexcept
{
    // 32-bit wrap-around, skipping 0 so that no group is numbered "not grouped".
    UndoGroupNumber = static_cast<int32_t>(static_cast<uint32_t>(UndoGroupNumber) + 1);
    // After 2147483647 the count goes on at -2147483648 and climbs through the negative numbers;
    // the step after -1 gives 0, which becomes 1.
    if (UndoGroupNumber == 0)
        UndoGroupNumber = 1;
    return UndoGroupNumber;
}

// Switching on takes a fresh number, so a new group cannot merge with the one just below it on the
// stack. Switching on twice keeps the number, and switching off ends all nested levels at once.
void SetUndoGrouping(bool on)
{
    if (UndoGrouping == on)
        return;
    UndoGrouping = on;
    if (on)
        TakeUndoGroupNumber();
    else
        UndoGroupDepth = 0;
}

void BeginUndoGroup()
{
    if (UndoGroupDepth == 0)
        SetUndoGrouping(true);
    ++UndoGroupDepth;
}

// Begin, Begin, End, End takes the depth through 1, 2, 1, 0, and the records of both levels share
// one number. A surplus call is clamped to 0, so that the next BeginUndoGroup still counts as the
// outermost.
void EndUndoGroup()
{
    if (--UndoGroupDepth <= 0) {
        UndoGroupDepth = 0;
        SetUndoGrouping(false);
    }
}

void TUndoList::Clear() noexcept
{
    // The hold has to go with the stacks, since FInBufferIndex would point at a record that is
    // gone.
    FInBuffer = TInBuffer::None;
    FSavedAtBottom = true;
    FUndoList.clear();
    FRedoList.clear();
}

void TUndoList::Stamp(TUndoData& record) const noexcept
{
    record.Saved = 0;
    record.Group = UndoGrouping ? UndoGroupNumber : 0;
}

void TUndoList::Push(const TUndoData& record)
{
    TUndoData copy = record;
    Push(std::move(copy));
}

// A record held in the buffer further down stays valid: its index counts from the bottom, and the
// new record tells UndoTextInBuffer how to get back past this change.
void TUndoList::Push(TUndoData&& record)
{
    Stamp(record);
    FUndoList.push_back(std::move(record));
    ClearRedo();
}

void TUndoList::PushInBuffer(TUndoData&& record, int32_t newLength, TStringBuffer& text)
{
    // The caller completed the record held before (CompleteUndoInBuffer) while the buffer still was
    // the text the records lead back to.
    Push(std::move(record));
    FUndoList.back().NewText = String();
    FInBuffer = TInBuffer::UndoNew;
    FInBufferIndex = FUndoList.size() - 1;
    FInBufferLength = newLength;
    FInBufferText = &text;
}

int32_t TUndoList::LastUndoNewLength() const noexcept
{
    return LastUndoInBuffer() ? FInBufferLength : static_cast<int32_t>(FUndoList.back().NewText.size());
}

int32_t TUndoList::LastRedoOldLength() const noexcept
{
    return LastRedoInBuffer() ? FInBufferLength : static_cast<int32_t>(FRedoList.back().OldText.size());
}

TUndoList::TRedoStack TUndoList::TakeRedo() noexcept
{
    TRedoStack redo;
    redo.Records = std::move(FRedoList);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    FRedoList.clear();
    redo.InBuffer = FInBuffer == TInBuffer::RedoOld;
    redo.InBufferLength = FInBufferLength;
    if (redo.InBuffer)
        FInBuffer = TInBuffer::None;
    return redo;
}

void TUndoList::PutRedo(TRedoStack&& redo) noexcept
{
    ClearRedo();
    FRedoList = std::move(redo.Records);
    // The length travels with the taken stack because FInBufferLength may have been reused since.
    // The buffer's address does not; FInBufferText must still point at the same buffer.
    if (redo.InBuffer) {
        FInBuffer = TInBuffer::RedoOld;
        FInBufferLength = redo.InBufferLength;
    }
}

// This leaves FInBuffer alone, so a record whose text is in the buffer must be completed first or
// moved by MoveUndoToRedoInBuffer. The stack must not be empty.
void TUndoList::MoveUndoToRedo()
{
    FRedoList.push_back(std::move(FUndoList.back()));
    FUndoList.pop_back();
}

void TUndoList::MoveRedoToUndo()
{
    FUndoList.push_back(std::move(FRedoList.back()));
    FRedoList.pop_back();
}

void TUndoList::MoveUndoToRedoInBuffer(int32_t oldLength)
{
    MoveUndoToRedo();
    // No index is stored for this state: a held redo record is by definition the newest one.
    FInBuffer = TInBuffer::RedoOld;
    FInBufferLength = oldLength;
}

void TUndoList::MoveRedoToUndoInBuffer(int32_t newLength)
{
    MoveRedoToUndo();
    FInBuffer = TInBuffer::UndoNew;
    FInBufferIndex = FUndoList.size() - 1;
    FInBufferLength = newLength;
}

// Example: the held text is 20 units at 10, and a later record at 15 replaced 4 units by 6. The
// run 10..30 becomes 5 units at 10, the 4 old units, and 11 units at 21 (19 plus the shift of 2),
// again 20 in total. Every split keeps the total, so the pieces add up to FInBufferLength.
String TUndoList::UndoTextInBuffer() const
{
    // Pieces of the wanted text: a run of units of the text as it stood after record j (Source null),
    // or units of a record's old text. Each record above maps the runs from the text before it to the
    // text after it: units it replaced come from its old text, units behind it moved by its change.
    struct TPiece {
        int32_t Start = 0;
        int32_t Length = 0;
        const String* Source = nullptr;
    };
    std::vector<TPiece> pieces{{FUndoList[FInBufferIndex].Offset, FInBufferLength, nullptr}}, next;
    for (size_t j = FInBufferIndex + 1; j < FUndoList.size(); ++j) {
        // Both text sizes are read here, so the records above the held one must have their texts
        // complete.
        const TUndoData& r = FUndoList[j];
        const int32_t from = r.Offset, to = r.Offset + static_cast<int32_t>(r.OldText.size());
        const int32_t shift = static_cast<int32_t>(r.NewText.size()) - static_cast<int32_t>(r.OldText.size());
        next.clear();
        for (const TPiece& p : pieces) {
            // Units from an old text no longer depend on the buffer, so later records cannot move
            // them.
            if (p.Source) {
                next.push_back(p);
                continue;
            }
            const int32_t end = p.Start + p.Length;
            if (p.Start < std::min(end, from))
                next.push_back({p.Start, std::min(end, from) - p.Start, nullptr});
            // Source positions count from the start of OldText, hence the subtraction of from. A
            // pure insertion has from equal to to, adds nothing here and just splits the run.
            if (std::max(p.Start, from) < std::min(end, to))
                next.push_back({std::max(p.Start, from) - from, std::min(end, to) - std::max(p.Start, from), &r.OldText});
            if (std::max(p.Start, to) < end)
                next.push_back({std::max(p.Start, to) + shift, end - std::max(p.Start, to), nullptr});
        }
        pieces.swap(next);
    }
    String text = ReservedText(static_cast<size_t>(FInBufferLength));
    for (const TPiece& p : pieces) {
        if (p.Source)
            text.append(*p.Source, static_cast<size_t>(p.Start), static_cast<size_t>(p.Length));
        else
            text.append(FInBufferText->View(p.Start, p.Length));
    }
    return text;
}

void TUndoList::CompleteUndoInBuffer() const
{
    if (FInBuffer != TInBuffer::UndoNew)
        return;
    String text = UndoTextInBuffer();
    auto& self = const_cast<TUndoList&>(*this); // the record only gets what it already stood for
    TUndoData& record = self.FUndoList[FInBufferIndex];
    // Revert needs the new text, so it runs before the text is moved into the record.
    if (record.Hits) // replayed from its texts from now on, as any other record
        record.OldText = std::exchange(record.Hits, nullptr)->Revert(text);
    record.NewText = std::move(text);
    FInBuffer = TInBuffer::None;
}

void TUndoList::CompleteRedoInBuffer() const
{
    if (FInBuffer != TInBuffer::RedoOld)
        return;
    const TUndoData& r = FRedoList.back();
    auto& self = const_cast<TUndoList&>(*this);
    TUndoData& record = self.FRedoList.back();
    // No walk over other records is needed: the buffer stands as it did right after this record's
    // undo, so its old text lies at Offset.
    record.OldText = FInBufferText->Copy(r.Offset, FInBufferLength);
    if (record.Hits)
        record.NewText = std::exchange(record.Hits, nullptr)->Apply(record.OldText);
    FInBuffer = TInBuffer::None;
}

// Works on a copy, so the stack and the hold stay as they are. NewText is filled in first because
// Revert derives OldText from it; the caller gets plain texts without Hits.
TUndoData TUndoList::PeekUndo() const
{
    TUndoData record = FUndoList.back();
    if (LastUndoInBuffer())
        record.NewText = UndoTextInBuffer();
    if (record.Hits)
        record.OldText = std::exchange(record.Hits, nullptr)->Revert(record.NewText);
    return record;
}

TUndoData TUndoList::PeekRedo() const
{
    TUndoData record = FRedoList.back();
    if (LastRedoInBuffer())
        record.OldText = FInBufferText->Copy(record.Offset, FInBufferLength);
    if (record.Hits)
        record.NewText = std::exchange(record.Hits, nullptr)->Apply(record.OldText);
    return record;
}

// Counts just the group's records that carry change entries, not its size: a top group of three
// records, one without entries, gives 2. An ungrouped top record ends the walk at once.
int32_t TUndoList::CountGroup(const std::vector<TUndoData>& stack) noexcept
{
    int32_t count = 0;
    for (size_t i = stack.size(); i > 0; --i) {
        const TUndoData& record = stack[i - 1];
        if (!record.ChangesRaised.empty() || !record.ChangesLowered.empty())
            ++count;
        // The test for i == 1 must come before stack[i - 2], which would otherwise index below the
        // first record.
        if (record.Group == 0 || i == 1 || stack[i - 2].Group != record.Group)
            break;
    }
    return count;
}

// With perRecord 10, a record of 3 old and 5 new units and a held one of 2 old units and 100 in
// the buffer give 18 + 112 = 130. The held record may lie below the top, so it is matched by
// index.
int64_t TUndoList::UndoGroupUnits(int64_t perRecord) const noexcept
{
    int64_t units = 0;
    for (size_t i = FUndoList.size(); i > 0; --i) {
        const TUndoData& record = FUndoList[i - 1];
        units += perRecord;
        if (record.Hits)
            units += int64_t{record.Hits->OldLength()} + record.Hits->NewLength();
        else
            units += static_cast<int64_t>(record.OldText.size()) +
                     (FInBuffer == TInBuffer::UndoNew && FInBufferIndex == i - 1 ? FInBufferLength
                                                                                 : static_cast<int64_t>(record.NewText.size()));
        if (record.Group == 0 || i == 1 || FUndoList[i - 2].Group != record.Group)
            break;
    }
    return units;
}

int64_t TUndoList::RedoGroupUnits(int64_t perRecord) const noexcept
{
    int64_t units = 0;
    for (size_t i = FRedoList.size(); i > 0; --i) {
        const TUndoData& record = FRedoList[i - 1];
        units += perRecord;
        if (record.Hits)
            units += int64_t{record.Hits->OldLength()} + record.Hits->NewLength();
        else
            units += static_cast<int64_t>(record.NewText.size()) +
                     (FInBuffer == TInBuffer::RedoOld && i == FRedoList.size() ? FInBufferLength
                                                                              : static_cast<int64_t>(record.OldText.size()));
        if (record.Group == 0 || i == 1 || FRedoList[i - 2].Group != record.Group)
            break;
    }
    return units;
}

// An empty stack has no record to carry the mark, so FSavedAtBottom answers for it. The mark moves
// with its record: undoing the marked record leaves the saved state, and redoing it returns there.
bool TUndoList::IsSavedState() const noexcept
{
    if (FUndoList.empty())
        return FSavedAtBottom;
    return FUndoList.back().Saved != 0;
}

void TUndoList::SetSavePoint() noexcept
{
    FSavedAtBottom = FUndoList.empty();
    for (TUndoData& r : FUndoList) {
        if (r.Kind == 1) {
            r.ChangesRaised.clear();
            r.ChangesLowered.clear();
            r.Kind = 0;
        } else if (r.Kind == 2 || r.Kind == 4) {
            std::swap(r.ChangesRaised, r.ChangesLowered);
            r.Kind = 3;
        }
        r.Saved = 0;
    }
    if (!FUndoList.empty())
        FUndoList.back().Saved = 1;
    for (TUndoData& r : FRedoList) {
        if (r.Kind == 1) {
            r.ChangesRaised.clear();
            r.ChangesLowered.clear();
            r.Kind = 0;
        } else if (r.Kind == 2 || r.Kind == 3) {
            std::swap(r.ChangesRaised, r.ChangesLowered);
            r.Kind = 4;
        }
        r.Saved = 0;
    }
}

// Like the other setters for the newest record, this amends a record already pushed and needs a
// non-empty stack.
void TUndoList::SetLastCaret(int32_t anchorOffset, int32_t caretOffset) noexcept
{
    FUndoList.back().NewAnchorOffset = anchorOffset;
    FUndoList.back().NewCaretOffset = caretOffset;
}

void TUndoList::SetLastSelections(const std::vector<TSelection>& selections)
{
    FUndoList.back().Selections = selections;
}

void TUndoList::SetLastChanges(const std::vector<int32_t>& raised, const std::vector<int32_t>& lowered, uint8_t kind)
{
    FUndoList.back().ChangesRaised = raised;
    FUndoList.back().ChangesLowered = lowered;
    FUndoList.back().Kind = kind;
}

// Addresses the redo stack, so a record must have been moved there first; both lists are replaced,
// not extended.
void TUndoList::SetLastRedoChanges(const std::vector<int32_t>& raised, const std::vector<int32_t>& lowered,
                                   uint8_t kind)
{
    FRedoList.back().ChangesRaised = raised;
    FRedoList.back().ChangesLowered = lowered;
    FRedoList.back().Kind = kind;
}
