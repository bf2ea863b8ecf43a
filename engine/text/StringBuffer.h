// TStringBuffer: the growable UTF-16 buffer that holds a whole document (and serves as a string builder).
#pragma once

#include "base/String.h"

#include <cstdint>
#include <memory>

// The most characters a buffer may hold: 0x3FFFFFF6.
constexpr int32_t MaxBufferLength = 1073741814;

// The free room behind the text doubles as a gap that insertions and deletions leave where they
// happened, so that edits walking through the text in order (every caret of a multi-selection, the
// records of one undo) move only the text between two edits instead of everything after each one.
// Whatever reads the text as one block (GetPtr, View across the gap, Append) closes the gap first.
class TStringBuffer {
public:
    explicit TStringBuffer(int32_t capacity = 2);
    TStringBuffer(const TStringBuffer&) = delete;
    TStringBuffer& operator=(const TStringBuffer&) = delete;

    // Appends and returns the buffer's first character; the capacity doubles as needed (no limit check).
    char16_t* Append(StringView s);
    char16_t* AppendChars(const char16_t* p, int32_t count);
    char16_t* Clear() noexcept;

    // Inserts the first `count` characters of s at index; raises EOutOfMemory before anything changes
    // when the text would pass MaxBufferLength. s is read only after that check.
    void Insert(int32_t index, const char16_t* s, int32_t count);
    void Insert(int32_t index, StringView s) { Insert(index, s.data(), static_cast<int32_t>(s.size())); }
    void Delete(int32_t index, int32_t count) noexcept;

    char16_t Get(int32_t index) const noexcept { return FText[index < FGapStart ? index : index + Gap()]; }
    String Copy(int32_t index, int32_t count) const;
    StringView View(int32_t index, int32_t count) const noexcept;
    String GetText() const { return Copy(0, FLength); }
    // The text from index on as one block up to its NUL.
    char16_t* GetPtr(int32_t index) noexcept
    {
        CloseGap();
        return FText.get() + index;
    }
    const char16_t* GetPtr(int32_t index) const noexcept
    {
        CloseGap();
        return FText.get() + index;
    }
    int32_t GetCapacity() const noexcept { return FText ? FCapacity : 0; }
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

    // FCapacity + 1 units: the text before the gap, the gap (the free room), the text after it; the
    // last unit is always NUL, and so is FText[FLength] while the gap is closed (at the end).
    std::unique_ptr<char16_t[]> FText;
    int32_t FCapacity = 0;
    int32_t FLength = 0;
    mutable int32_t FGapStart = 0; // where the gap stands; FLength when closed
    uint64_t FStamp = 0;
    void Touch() noexcept;
};
