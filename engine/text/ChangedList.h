// TChangedList and TMarkList: the change counter and the bookmark of each logical line.
#pragma once

#include <cstdint>
#include <vector>

// A value per logical line, 0 for most, as an array of the lines up to the last one written would
// hold it (its length included), but kept in pages of lines made at the first non-zero value written
// into them: a change in the middle of a document of a million lines takes one page, where an array
// grown to the edited line cost milliseconds of fresh memory at the first edit there.
template <class T>
class TLinePages {
public:
    static constexpr int32_t PageBits = 12;
    static constexpr int32_t PageLines = int32_t{1} << PageBits;

    void Clear() noexcept
    {
        FPages.clear();
        FLength = 0;
    }
    // The array's length: one past the last line written, or after Trim one past the last non-zero
    // line (an array of zeros only keeps its length).
    int32_t Length() const noexcept { return FLength; }
    T Get(int32_t index) const noexcept
    {
        if (index < 0 || index >= FLength)
            return T(0);
        const auto page = static_cast<size_t>(index >> PageBits);
        return page < FPages.size() && !FPages[page].empty() ? FPages[page][index & (PageLines - 1)] : T(0);
    }
    void Put(int32_t index, T item);
    // index when its page is made, else the first line of the next made page, or at least the length
    // when none follows: every line skipped reads 0.
    int32_t NextStored(int32_t index) const noexcept
    {
        if (index < 0)
            index = 0;
        for (auto page = static_cast<size_t>(index >> PageBits); page < FPages.size(); ++page)
            if (!FPages[page].empty())
                return index > static_cast<int32_t>(page << PageBits) ? index : static_cast<int32_t>(page << PageBits);
        return index > FLength ? index : FLength;
    }
    // The value moves and leaves 0 behind; from a line past the length nothing happens.
    void Move(int32_t fromIndex, int32_t toIndex);
    void Trim() noexcept;
    // Calls f(line, value&) for every line of a made page in ascending order, zeros included.
    template <class F>
    void ForEachStored(F&& f)
    {
        for (size_t page = 0; page < FPages.size(); ++page)
            for (size_t i = 0; i < FPages[page].size(); ++i)
                f(static_cast<int32_t>((page << PageBits) + i), FPages[page][i]);
    }
    template <class F>
    void ForEachStored(F&& f) const
    {
        for (size_t page = 0; page < FPages.size(); ++page)
            for (size_t i = 0; i < FPages[page].size(); ++i)
                f(static_cast<int32_t>((page << PageBits) + i), FPages[page][i]);
    }

private:
    std::vector<std::vector<T>> FPages; // an empty page holds zeros only
    int32_t FLength = 0;
};

// 0 unchanged, 1 changed and saved, 2 or more changed since the last save (counts edits, for undo).
class TChangedList {
public:
    void Clear() noexcept { FItems.Clear(); }
    int32_t GetCount() const noexcept { return FItems.Length(); }
    uint16_t Get(int32_t index) const noexcept { return FItems.Get(index); }
    // The first line from index on that may hold a counter: the lines before it hold none.
    int32_t NextStored(int32_t index) const noexcept { return FItems.NextStored(index); }
    void Put(int32_t index, uint16_t item) { FItems.Put(index, item); }
    bool IsChanged(int32_t index) const noexcept { return Get(index) > 0; }
    bool IsUnsaved(int32_t index) const noexcept { return Get(index) > 1; }
    bool IsSaved(int32_t index) const noexcept { return Get(index) == 1; }
    void Move(int32_t fromIndex, int32_t toIndex) { FItems.Move(fromIndex, toIndex); }
    void Trim() noexcept { FItems.Trim(); }
    void SetSaved() noexcept;

private:
    TLinePages<uint16_t> FItems;
};

class TMarkList {
public:
    void Clear() noexcept { FItems.Clear(); }
    int32_t GetCount() const noexcept { return FItems.Length(); }
    bool Get(int32_t index) const noexcept { return FItems.Get(index) != 0; }
    // The first line from index on that may hold a bookmark: the lines before it hold none.
    int32_t NextStored(int32_t index) const noexcept { return FItems.NextStored(index); }
    void Put(int32_t index, bool item) { FItems.Put(index, item ? 1 : 0); }
    void Move(int32_t fromIndex, int32_t toIndex) { FItems.Move(fromIndex, toIndex); }
    void Trim() noexcept { FItems.Trim(); }
    // The bookmarked lines in ascending order.
    std::vector<int32_t> GetMarkedLines() const;

private:
    TLinePages<uint8_t> FItems; // Booleans
};
