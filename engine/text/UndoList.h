// TUndoList: the undo and redo stacks with their save point, and the process-wide undo grouping.
#pragma once

#include "base/Exception.h"
#include "engine/text/UndoData.h"

class TStringBuffer;

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Failures of the undo-history file.
class EHistoryFileError : public Exception {
public:
    using Exception::Exception;
};
// The data is not a zlib stream (or is damaged inside it, or its checksum is wrong); nothing is kept.
class EHistoryDecompressionError : public EHistoryFileError {
public:
    using EHistoryFileError::EHistoryFileError;
};
// The history ends inside a field, a field holds what no history holds, or the history passes its bound;
// the records before it stay.
class EHistoryReadError : public EHistoryFileError {
public:
    using EHistoryFileError::EHistoryFileError;
};
// The file could not be written, or the save was aborted.
class EHistoryWriteError : public EHistoryFileError {
public:
    using EHistoryFileError::EHistoryFileError;
};

// Process-wide grouping switch shared by every document; UI thread only.
extern bool UndoGrouping;
extern int32_t UndoGroupNumber;
extern int32_t UndoGroupDepth;

void SetUndoGrouping(bool on);
// Advances UndoGroupNumber to the next group number and returns it.
int32_t TakeUndoGroupNumber() noexcept;
void BeginUndoGroup();
void EndUndoGroup();

class TUndoList {
public:
    // Progress of the history-file writer: position = bytes of the history image compressed so far,
    // size = the image's whole size. Setting abort stops the save with EHistoryWriteError.
    using TUndoProgressEvent = std::function<void(TUndoList& sender, int64_t position, int64_t size, bool& abort)>;

    TUndoList() { Clear(); }
    ~TUndoList() = default;
    // A record held in the buffer (PushInBuffer) is read through the buffer's address.
    TUndoList(const TUndoList&) = delete;
    TUndoList& operator=(const TUndoList&) = delete;

    void Clear() noexcept;
    void ClearUndo() noexcept
    {
        if (FInBuffer == TInBuffer::UndoNew)
            FInBuffer = TInBuffer::None;
        FUndoList.clear();
    }
    void ClearRedo() noexcept
    {
        if (FInBuffer == TInBuffer::RedoOld)
            FInBuffer = TInBuffer::None;
        FRedoList.clear();
    }
    // Stores a copy with Saved false and the open group's number; empties the redo stack.
    void Push(const TUndoData& record);
    void Push(TUndoData&& record);
    // A record whose NewText is left in text, at [Offset, Offset + newLength) of it as it stands now,
    // instead of a copy: a replacement of most of a large text (replace all) keeps one copy of its new
    // text, the buffer's. Later records each say how to get back to that text, so the new text is put
    // together from the buffer and their old texts only when the record is read whole (PeekUndo,
    // UndoRecords, the history file); undo and redo trade it with the buffer instead (the *InBuffer
    // members below), which leaves the record's OldText in the buffer while it waits on the redo
    // stack. One record at a time is held so; the one before is completed when another comes.
    void PushInBuffer(TUndoData&& record, int32_t newLength, TStringBuffer& text);
    // Whether the newest undo record's NewText, or the newest redo record's OldText, is the buffer's,
    // and its length either way.
    bool LastUndoInBuffer() const noexcept { return FInBuffer == TInBuffer::UndoNew && FInBufferIndex + 1 == FUndoList.size(); }
    bool LastRedoInBuffer() const noexcept { return FInBuffer == TInBuffer::RedoOld; }
    int32_t LastUndoNewLength() const noexcept;
    int32_t LastRedoOldLength() const noexcept;
    // The newest undo record, whose NewText was in the buffer, after its undo traded the record's
    // OldText for the buffer's units: the record now holds that new text in OldText; it goes to the
    // redo stack with its OldText in the buffer (oldLength units at Offset). And back.
    void MoveUndoToRedoInBuffer(int32_t oldLength);
    void MoveRedoToUndoInBuffer(int32_t newLength);
    // Give the record held in the buffer its text: the undo record's before the buffer changes by
    // another record to be held there; the redo record's before any other change of the buffer by an
    // undo, which would put a record on top of it.
    void CompleteUndoInBuffer() const;
    void CompleteRedoInBuffer() const;
    size_t UndoCount() const noexcept { return FUndoList.size(); }
    // The redo stack as TakeRedo took it off, a record held in the buffer included: valid again once
    // the text is back to what it was when it was taken.
    struct TRedoStack {
        std::vector<TUndoData> Records;
        bool InBuffer = false;
        int32_t InBufferLength = 0;
    };
    TRedoStack TakeRedo() noexcept;
    // Replaces the redo stack with one TakeRedo took off.
    void PutRedo(TRedoStack&& redo) noexcept;
    bool CanUndo() const noexcept { return !FUndoList.empty(); }
    bool CanRedo() const noexcept { return !FRedoList.empty(); }
    TUndoData PeekUndo() const;
    TUndoData PeekRedo() const;
    // Where the newest undo or redo record changed the text, read without its texts (which PeekUndo
    // copies, and puts together when the buffer holds them).
    int32_t LastUndoOffset() const noexcept { return FUndoList.back().Offset; }
    int32_t LastRedoOffset() const noexcept { return FRedoList.back().Offset; }
    // The newest record in place, for replaying it without copying its texts; a text held in the
    // buffer stays there (LastUndoInBuffer).
    TUndoData& LastUndo() noexcept { return FUndoList.back(); }
    TUndoData& LastRedo() noexcept { return FRedoList.back(); }
    void MoveUndoToRedo();
    void MoveRedoToUndo();
    int32_t CountUndoGroup() const noexcept { return CountGroup(FUndoList); }
    int32_t CountRedoGroup() const noexcept { return CountGroup(FRedoList); }
    // Units the newest undo or redo group's replay walks: each record's old and new text (a
    // replace-all's range as it stands before and after), a text held in the buffer included, and
    // perRecord for each record.
    int64_t UndoGroupUnits(int64_t perRecord = 0) const noexcept;
    int64_t RedoGroupUnits(int64_t perRecord = 0) const noexcept;
    bool IsSavedState() const noexcept;
    void SetSavePoint() noexcept;
    void SetLastCaret(int32_t anchorOffset, int32_t caretOffset) noexcept;
    void SetLastSelections(const std::vector<TSelection>& selections);
    void SetLastBookmarks(const std::vector<int32_t>& bookmarks) { FUndoList.back().NewBookmarks = bookmarks; }
    void SetLastChanges(const std::vector<int32_t>& raised, const std::vector<int32_t>& lowered, uint8_t kind);
    void SetLastRedoChanges(const std::vector<int32_t>& raised, const std::vector<int32_t>& lowered, uint8_t kind);

    // The history file (UndoList.File.cpp): one zlib stream holding both stacks. Saving writes the whole
    // file or, on any failure, leaves an existing one as it was. Loading replaces both stacks; on a
    // failure they keep the records read completely before it.
    void SaveToFile(const String& fileName);
    // Appends the compressed history to stream.
    void SaveToStream(std::vector<uint8_t>& stream);
    void LoadFromFile(const String& fileName);
    // maxImageSize bounds the unpacked history: the store holds at most MaxBufferLength units, so
    // no real history comes near the default, while a hostile file would unpack to gigabytes.
    void LoadFromStream(std::span<const uint8_t> stream, size_t maxImageSize = MaxHistoryImageSize);
    static constexpr size_t MaxHistoryImageSize = size_t(1) << 30; // bytes

    // Read access for the history file and for tests; index 0 is the oldest record.
    const std::vector<TUndoData>& UndoRecords() const
    {
        CompleteUndoInBuffer();
        return FUndoList;
    }
    const std::vector<TUndoData>& RedoRecords() const
    {
        CompleteRedoInBuffer();
        return FRedoList;
    }
    bool SavedAtBottom() const noexcept { return FSavedAtBottom; }

    TUndoProgressEvent OnSaveProgress;

private:
    struct TImageReader;

    static int32_t CountGroup(const std::vector<TUndoData>& stack) noexcept;
    static void WriteInteger(std::vector<uint8_t>& image, int32_t value);
    static void WriteByte(std::vector<uint8_t>& image, uint8_t value);
    static void WriteString(std::vector<uint8_t>& image, const String& text);
    static void WriteRecord(std::vector<uint8_t>& image, const TUndoData& record);
    static int32_t ReadInteger(TImageReader& reader);
    static uint8_t ReadByte(TImageReader& reader);
    static String ReadString(TImageReader& reader);
    static TUndoData ReadRecord(TImageReader& reader);
    bool DoSaveProgress(int64_t position);
    // Gives the loaded groups numbers of this process, so that the next group opened cannot share
    // a number with the newest loaded one (undo would take both back at once).
    void RenumberLoadedGroups();

    void Stamp(TUndoData& record) const noexcept;

    // The text of the in-buffer undo record's NewText, from the buffer and the records above it.
    String UndoTextInBuffer() const;

    std::vector<TUndoData> FRedoList; // newest last
    bool FSavedAtBottom = true;
    std::vector<TUndoData> FUndoList; // newest last
    int64_t FTotalSize = 0;           // size of the history image while it is written
    // The record with a text in the buffer (PushInBuffer): none, the undo record at FInBufferIndex
    // (its NewText), or the newest redo record (its OldText); FInBufferLength units of FInBufferText.
    enum class TInBuffer : uint8_t { None, UndoNew, RedoOld };
    mutable TInBuffer FInBuffer = TInBuffer::None;
    size_t FInBufferIndex = 0;
    int32_t FInBufferLength = 0;
    TStringBuffer* FInBufferText = nullptr; // not owned: the store's buffer, which outlives the list
};
