// TChangedList and TMarkList: the change counter and the bookmark of each logical line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// A growable array of small numbers whose slots past its size are always zero. Its block comes zeroed
// from calloc, so that growing it writes nothing: a first mark far down a large text (line 700,000 of
// 1.3 million) takes the page of that entry, not a megabyte of zeros written into fresh pages.
template<class T> class TZeroedItems {
public:
    TZeroedItems() = default;
    TZeroedItems(const TZeroedItems&) = delete;
    TZeroedItems& operator=(const TZeroedItems&) = delete;

    size_t Count() const noexcept { return FSize; }
    T* Data() noexcept { return FItems.get(); }
    const T* Data() const noexcept { return FItems.get(); }
    T& operator[](size_t i) noexcept { return FItems[i]; }
    const T& operator[](size_t i) const noexcept { return FItems[i]; }
    void Clear() noexcept
    {
        FItems.reset();
        FSize = FCapacity = 0;
    }
    // Grows with zeros or cuts at the end (the cut slots are cleared).
    void Resize(size_t size)
    {
        if (size < FSize)
            std::memset(FItems.get() + size, 0, (FSize - size) * sizeof(T));
        else
            Reserve(size);
        FSize = size;
    }
    // n zeros come in at the end. Apart from Resize: inlined there, the cut that cannot happen here
    // reads to GCC as a clear of a huge size (-Wstringop-overflow) where it cannot see that the sum
    // does not wrap.
    void Grow(size_t n)
    {
        Reserve(FSize + n);
        FSize += n;
    }
    // n zeros come in at index.
    void InsertZeros(size_t index, size_t n)
    {
        const size_t size = FSize;
        Grow(n);
        T* items = FItems.get();
        std::memmove(items + index + n, items + index, (size - index) * sizeof(T));
        std::memset(items + index, 0, n * sizeof(T));
    }
    // n slots at index go; those behind them move up.
    void Erase(size_t index, size_t n) noexcept
    {
        T* items = FItems.get();
        std::memmove(items + index, items + index + n, (FSize - index - n) * sizeof(T));
        std::memset(items + FSize - n, 0, n * sizeof(T));
        FSize -= n;
    }

private:
    // Room for size slots; the slots past FSize stay zero.
    void Reserve(size_t size)
    {
        if (size > FCapacity) {
            // Room past the entry asked for too, which costs nothing until written: the first mark far
            // down a text sized the array to that line, and the next line (Enter after a key there)
            // copied every entry above it into fresh pages, some milliseconds for a large text.
            const size_t capacity = std::max(size + size / 2, FCapacity * 2);
            TBlock items(static_cast<T*>(std::calloc(capacity, sizeof(T))));
            if (!items)
                throw std::bad_alloc();
            if (FSize > 0)
                std::memcpy(items.get(), FItems.get(), FSize * sizeof(T));
            FItems = std::move(items);
            FCapacity = capacity;
        }
    }

    struct Free {
        void operator()(T* items) const noexcept { std::free(items); }
    };
    using TBlock = std::unique_ptr<T[], Free>;
    TBlock FItems;
    size_t FSize = 0, FCapacity = 0;
};

// The entries of one list, by logical line, with a hole kept where lines last came or went: an edit
// at many carets from the top down moves each stretch between two carets once, not every entry
// below each caret.
template<class T> class TLineEntries {
public:
    int32_t Size() const noexcept { return static_cast<int32_t>(FItems.Count()) - FHole; }
    T Get(int32_t index) const noexcept { return FItems[Place(index)]; }
    T& At(int32_t index) noexcept { return FItems[Place(index)]; }
    void Clear() noexcept
    {
        FItems.Clear();
        FHoleAt = FHole = 0;
    }
    // Grows with zeros or cuts at the end.
    void Resize(int32_t size)
    {
        if (size < Size() && size <= FHoleAt)
            Close();
        FItems.Resize(static_cast<size_t>(size + FHole));
    }
    // n zeros come in before index (at most Size()).
    void InsertZeros(int32_t index, int32_t n)
    {
        if (n <= 0)
            return;
        if (index == Size()) {
            FItems.Grow(static_cast<size_t>(n));
            return;
        }
        if (FHole < n) {
            Close();
            const int32_t room = n + Size() / 4 + 16;
            FItems.InsertZeros(static_cast<size_t>(index), static_cast<size_t>(room));
            FHoleAt = index;
            FHole = room;
        } else {
            MoveHole(index);
        }
        std::fill_n(FItems.Data() + FHoleAt, n, T(0));
        FHoleAt += n;
        FHole -= n;
    }
    // n entries from index on go; those behind them move up.
    void Erase(int32_t index, int32_t n) noexcept
    {
        if (n <= 0)
            return;
        MoveHole(index);
        FHole += n;
    }
    // The index after the last non-zero entry at or after from, or from when there is none.
    int32_t EndOfNonZero(int32_t from) const noexcept
    {
        for (int32_t i = Size(); i > from; --i)
            if (Get(i - 1) != 0)
                return i;
        return from;
    }

private:
    size_t Place(int32_t index) const noexcept { return static_cast<size_t>(index < FHoleAt ? index : index + FHole); }
    void MoveHole(int32_t index) noexcept
    {
        if (FHole == 0) {
            FHoleAt = index;
            return;
        }
        T* items = FItems.Data();
        if (index > FHoleAt)
            std::memmove(items + FHoleAt, items + FHoleAt + FHole, static_cast<size_t>(index - FHoleAt) * sizeof(T));
        else if (index < FHoleAt)
            std::memmove(items + index + FHole, items + index, static_cast<size_t>(FHoleAt - index) * sizeof(T));
        FHoleAt = index;
    }
    void Close() noexcept
    {
        if (FHole == 0)
            return;
        FItems.Erase(static_cast<size_t>(FHoleAt), static_cast<size_t>(FHole));
        FHole = 0;
    }

    TZeroedItems<T> FItems;
    int32_t FHoleAt = 0; // the first slot of the hole, which is also the index of the entry after it
    int32_t FHole = 0;   // slots in the hole
};

// 0 unchanged, 1 changed and saved, 2 or more changed since the last save (counts edits, for undo).
class TChangedList {
public:
    void Clear() noexcept { FItems.Clear(); }
    int32_t GetCount() const noexcept { return FItems.Size(); }
    uint16_t Get(int32_t index) const noexcept { return index >= 0 && index < GetCount() ? FItems.Get(index) : 0; }
    void Put(int32_t index, uint16_t item);
    bool IsChanged(int32_t index) const noexcept { return Get(index) > 0; }
    bool IsUnsaved(int32_t index) const noexcept { return Get(index) > 1; }
    bool IsSaved(int32_t index) const noexcept { return Get(index) == 1; }
    void Move(int32_t fromIndex, int32_t toIndex);
    // As Move from the last line down to the one after `after`, every line whose entry is not zero,
    // by n lines: entries past the last line moved stay where they are.
    void MoveDown(int32_t after, int32_t last, int32_t n);
    // As Move from line after+n up to `last`, each onto the line n above it.
    void MoveUp(int32_t after, int32_t last, int32_t n);
    void Trim() noexcept;
    void SetSaved() noexcept;

private:
    TLineEntries<uint16_t> FItems;
};

class TMarkList {
public:
    void Clear() noexcept { FItems.Clear(); }
    int32_t GetCount() const noexcept { return FItems.Size(); }
    bool Get(int32_t index) const noexcept { return index >= 0 && index < GetCount() && FItems.Get(index); }
    void Put(int32_t index, bool item);
    void Move(int32_t fromIndex, int32_t toIndex);
    void MoveDown(int32_t after, int32_t last, int32_t n);
    void MoveUp(int32_t after, int32_t last, int32_t n);
    void Trim() noexcept;
    // The bookmarked lines in ascending order.
    std::vector<int32_t> GetMarkedLines() const;

private:
    TLineEntries<uint8_t> FItems; // Booleans
};
