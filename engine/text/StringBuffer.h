// TStringBuffer: the growable UTF-16 buffer that holds a whole document (and serves as a string builder).
#pragma once

#include "base/String.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class TReplaceHits;

// The most characters a buffer may hold: 0x3FFFFFF6.
constexpr int32_t MaxBufferLength = 1073741814;

// A text as a loader hands it to a buffer, which takes it over without copying: either a string, or
// Length units at Text inside Block with Capacity units of room from Text on (the text, then free
// room) and one more unit behind them for the closing NUL. A loader that knows the text's length
// before it writes it may lay the text against the block's end instead, with the free room in front
// (Front units from Block's start to Text): the buffer's gap then stands at the text's start, where
// the caret of a text just opened is, and the first key there moves none of the text.
struct TTextBlock {
    String Str; // the text when Block is null
    std::unique_ptr<char16_t[]> Block;
    char16_t* Text = nullptr;
    int32_t Length = 0;
    int32_t Capacity = 0; // units of text Block has room for; it holds one more, for the closing NUL
    int32_t Front = 0; // free units in Block in front of Text; when set, the room behind the text is not used
    int32_t Size() const noexcept { return Block ? Length : static_cast<int32_t>(Str.size()); }
    char16_t* Data() noexcept { return Block ? Text : Str.data(); }
};

// An empty string with room for `units` characters, backed by large pages where the system offers
// them: for a text of many megabytes that is about to be written whole.
String ReservedText(size_t units);

// The free room behind the text doubles as a gap that insertions and deletions leave where they
// happened, so that edits walking through the text in order (every caret of a multi-selection, the
// records of one undo) move only the text between two edits instead of everything after each one.
// Readers that need a block (GetPtr, View across the gap) move the gap down to where they start
// reading: a read near the last edit moves a row's worth of text, not the document. While no read has
// handed out a pointer behind the gap since the text last moved, such a read closes the gap at the end
// instead when less text stands behind it than between it and the read: the paint of the top rows,
// after the idle step has put the gap at a caret near the end, moves the little behind the caret, not
// the document. Either way no text a read handed out a pointer to moves, so every pointer a read
// returned stays valid until the next edit. While a TGapHold is on nothing moves at all: a read that
// would need the gap moved reads a copy of the text instead, made once and kept until the next change.
class TStringBuffer {
public:
    explicit TStringBuffer(int32_t capacity = 2);
    TStringBuffer(const TStringBuffer&) = delete;
    TStringBuffer& operator=(const TStringBuffer&) = delete;

    // Appends and returns the buffer's first character; the capacity doubles as needed (no limit check).
    char16_t* Append(StringView s);
    char16_t* AppendChars(const char16_t* p, int32_t count);
    char16_t* Clear() noexcept;
    // Takes text over as the buffer's whole content without copying it: its storage becomes the
    // buffer's, and whatever room the string has past its length becomes the gap (a block's room in
    // front of its text, where it has some: the gap then stands at 0). Raises EOutOfMemory (leaving the
    // buffer as it was) for a text longer than MaxBufferLength.
    void Adopt(String&& text);
    void Adopt(TTextBlock&& text);

    // Inserts the first `count` characters of s at index; raises EOutOfMemory before anything changes
    // when the text would pass MaxBufferLength. s is read only after that check.
    void Insert(int32_t index, const char16_t* s, int32_t count);
    void Insert(int32_t index, StringView s) { Insert(index, s.data(), static_cast<int32_t>(s.size())); }
    void Delete(int32_t index, int32_t count) noexcept;
    // Replaces the units [index, index + count) with text's and hands the removed units back in text:
    // the two trade their units in place, so a replacement of most of a large text takes no fresh
    // memory for the removed text and copies nothing twice. Raises EOutOfMemory as Insert does, and
    // std::bad_alloc when text has no room for the removed units, both before anything changes.
    void Exchange(int32_t index, int32_t count, String& text);
    // Applies hits where they stand (forward: each hit's old text becomes the new one; otherwise back):
    // a change to a shorter text compacts the range in one pass from its start, a longer one grows the
    // buffer once and spreads the range in one pass from its end, so nothing but the range moves and
    // no second copy of it is made. The hits must share one old length (SameOldLength). Raises
    // EOutOfMemory as Insert does, before anything changes.
    void ReplaceHits(const TReplaceHits& hits, bool forward);

    char16_t Get(int32_t index) const noexcept { return FText[index < FGapStart ? index : index + Gap()]; }
    String Copy(int32_t index, int32_t count) const;
    StringView View(int32_t index, int32_t count) const noexcept;
    // The count units from index where they lie, moving nothing: those before the gap, then those
    // after it (empty unless the range crosses the gap).
    std::pair<StringView, StringView> Parts(int32_t index, int32_t count) const noexcept;
    String GetText() const { return Copy(0, FLength); }
    // The text from index on as one block up to its NUL.
    const char16_t* GetPtr(int32_t index) const noexcept
    {
        if (FGapStart < FLength) {
            if (index < FGapStart)
                if (const char16_t* held = HeldRead())
                    return held + index;
            ReadFrom(index);
        }
        return FText + (index < FGapStart ? index : index + Gap());
    }
    // Moves the gap towards index by at most `units` units of text; true once it stands there. What
    // the program's idle time runs, a slice at a time, so that the next key at the caret finds the gap
    // there instead of moving the text across the document while the user waits. It moves text as an
    // edit does: the pointers reads handed out before are stale afterwards. While a TGapHold holds the
    // buffer it moves nothing (and says false unless the gap already stands there).
    bool MoveGapTowards(int32_t index, int32_t units) const noexcept;
    bool GapHeld() const noexcept { return FGapHolds > 0; }
    // Writes up to `units` units of the gap's room that nothing has written yet; true while some is
    // left. The room an open lays in front of the text comes from the system untouched, and the first
    // move of the gap across it (the first key after a jump) took a fresh page every few thousand
    // units while the user waited: the idle step writes it once, a slice at a time. Only the gap is
    // written, so no text moves and no pointer handed out goes stale; while a TGapHold holds the
    // buffer nothing is written.
    bool WriteFreshRoom(int32_t units) const noexcept;
    bool HasFreshRoom() const noexcept { return FFreshFrom < FFreshTo; }
    int32_t GetCapacity() const noexcept { return FText ? FCapacity : 0; }
    // Where the gap stands (Length() when it is closed): how much of the text the next read near the
    // end would move, and what tests read to see that a command read only near its row.
    int32_t GapStart() const noexcept { return FGapStart; }
    // Units of text the gap's moves have carried so far: what tests read to see that a read or a
    // command moved no more of the text than it had to.
    uint64_t MovedUnits() const noexcept { return FMovedUnits; }
    // Called once before the next change of the text (Insert, Delete, Clear, Append, Adopt), then
    // forgotten.
    std::function<void()> OnBeforeChange;
    int32_t Length() const noexcept { return FLength; }
    // A value that changes with every change of the text and that no other buffer ever has: what a
    // cache of something derived from the text compares to know it is still current.
    uint64_t Stamp() const noexcept { return FStamp; }

private:
    // Makes room for `needed` characters plus the NUL: doubles the capacity, then limits it to `limit`.
    void Grow(int64_t needed, int64_t limit);
    int32_t Gap() const noexcept { return FCapacity - FLength; }
    void MoveGap(int32_t index) const noexcept;
    void CloseGap() const noexcept { MoveGap(FLength); }
    // Makes the text from index on one block for a read that starts there (the gap open).
    void ReadFrom(int32_t index) const noexcept;
    // While a hold is on: the whole text as one block, copied once (null when not held, or when no
    // memory is left for the copy: the read then moves the gap as it would unheld).
    const char16_t* HeldRead() const noexcept;

    void BeforeChange()
    {
        if (OnBeforeChange)
            std::exchange(OnBeforeChange, nullptr)();
    }

    // FCapacity + 1 units: the text before the gap, the gap (the free room), the text after it; the
    // last unit is always NUL, and so is FText[FLength] while the gap is closed (at the end).
    // FText points into FBlock, or into FAdopted for a text taken over by Adopt.
    char16_t* FText = nullptr;
    std::unique_ptr<char16_t[]> FBlock;
    String FAdopted;
    int32_t FCapacity = 0;
    int32_t FLength = 0;
    mutable int32_t FGapStart = 0; // where the gap stands; FLength when closed
    mutable int32_t FGapHolds = 0; // live TGapHolds
    // A read has handed out a pointer behind the open gap since the text last moved (an edit or the
    // idle step): the gap may then only move down. Atomic: the parser's threads read concurrently,
    // each after the owning thread has made its block.
    mutable std::atomic<bool> FReadBehind{false};
    mutable uint64_t FMovedUnits = 0;
    // Units of FText from FFreshFrom to FFreshTo that may not have been written since the open laid
    // them out as room (WriteFreshRoom); none once the block changes.
    mutable int32_t FFreshFrom = 0, FFreshTo = 0;
    // The copy reads under a hold handed out pointers into; dropped when the text or the gap next moves.
    mutable std::unique_ptr<char16_t[]> FHeldCopy;
    friend class TGapHold;
    uint64_t FStamp = 0;
    void Touch() noexcept;
};

// Keeps a buffer's gap where it stands while it lives, as far as MoveGapTowards goes. A command that
// reads the text through pointers and lets window messages run meanwhile (a long search reporting its
// progress) holds the gap around them: the idle step would otherwise move the text under the pointers.
class TGapHold {
public:
    explicit TGapHold(const TStringBuffer& buffer) noexcept : FBuffer(buffer) { ++FBuffer.FGapHolds; }
    ~TGapHold() { --FBuffer.FGapHolds; }
    TGapHold(const TGapHold&) = delete;
    TGapHold& operator=(const TGapHold&) = delete;

private:
    const TStringBuffer& FBuffer;
};
