// TPointerList: a growable array of non-owning pointers with one cleared slot kept behind the last item.
#pragma once

#include "base/FileAccess.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

template <class T>
class TPointerList {
public:
    explicit TPointerList(int32_t capacity = 2)
        : FCapacity(std::max<int32_t>(capacity, 2)), FItems(ClearedSlots(FCapacity))
    {
    }
    TPointerList(const TPointerList&) = delete;
    TPointerList& operator=(const TPointerList&) = delete;

    int32_t Count() const noexcept { return FTop; }
    int32_t Capacity() const noexcept { return FCapacity; }
    T* operator[](int32_t index) const noexcept { return FItems[index]; }
    T* Last() const noexcept { return FItems[FTop - 1]; }
    // The raw slots, for walking many items without the index arithmetic of operator[].
    T* const* Items() const noexcept { return FItems.get(); }
    // One slot as a place to store to, for a list whose items are filled as they are first read.
    T*& Slot(int32_t index) const noexcept { return FItems[index]; }

    void Add(T* item)
    {
        Reserve(FTop + 2);
        FItems[FTop++] = item;
        FItems[FTop] = nullptr;
    }

    void Insert(int32_t index, T* item)
    {
        Reserve(FTop + 2);
        std::memmove(&FItems[index + 1], &FItems[index], (FTop - index + 1) * sizeof(T*));
        FItems[index] = item;
        ++FTop;
    }

    // Opens n cleared slots at index (one block move), for the caller to fill.
    void InsertGap(int32_t index, int32_t n)
    {
        if (n <= 0)
            return;
        Reserve(static_cast<int64_t>(FTop) + n + 1);
        std::memmove(&FItems[index + n], &FItems[index], (FTop - index + 1) * sizeof(T*));
        std::memset(&FItems[index], 0, n * sizeof(T*));
        FTop += n;
    }
    void Set(int32_t index, T* item) noexcept { FItems[index] = item; }
    // Moves n items from slot `from` to slot `to`, both ranges within the list.
    void MoveSlots(int32_t from, int32_t to, int32_t n) noexcept
    {
        if (n > 0)
            std::memmove(&FItems[to], &FItems[from], static_cast<size_t>(n) * sizeof(T*));
    }

    // Removes n items at index; the pointees are not touched. Removing none moves nothing: not every
    // C library's memmove returns at once when source and target are the same (Windows' msvcrt under
    // Wine copies them), and the re-wrap asks for this once per row it lays out.
    void Delete(int32_t index, int32_t n = 1) noexcept
    {
        if (n <= 0)
            return;
        std::memmove(&FItems[index], &FItems[index + n], (FTop - index - n + 1) * sizeof(T*));
        FTop -= n;
    }
    void DeleteLast() noexcept { FItems[--FTop] = nullptr; }
    void Clear() noexcept
    {
        FTop = 0;
        FItems[0] = nullptr;
    }

    // Makes the list count null items long, for the caller to fill slot by slot as they are first read,
    // with room for `spare` more items behind them. The slots come from the system zeroed and are not
    // written here: a slot's page costs a fresh page only once it is read or written.
    void ResizeCleared(int32_t count, int32_t spare)
    {
        const int64_t capacity = static_cast<int64_t>(count) + std::max(spare, 1) + 1;
        FItems = ZeroedSlots(capacity);
        FCapacity = static_cast<int32_t>(capacity);
        FTop = count;
    }

    void Swap(TPointerList& other) noexcept
    {
        std::swap(FCapacity, other.FCapacity);
        std::swap(FItems, other.FItems);
        std::swap(FTop, other.FTop);
    }

    // Doubles the capacity until it holds `needed` slots.
    void Reserve(int64_t needed)
    {
        if (needed <= FCapacity)
            return;
        int64_t capacity = FCapacity;
        while (capacity < needed)
            capacity *= 2;
        auto items = ClearedSlots(capacity);
        std::memcpy(items.get(), FItems.get(), (FTop + 1) * sizeof(T*));
        FItems = std::move(items);
        FCapacity = static_cast<int32_t>(capacity);
    }

private:
    struct FreeSlots {
        void operator()(T** slots) const noexcept { std::free(slots); }
    };
    using TSlots = std::unique_ptr<T*[], FreeSlots>;

    // Cleared slots, from calloc: a large block comes zeroed from the system, not written here.
    static TSlots ZeroedSlots(int64_t count)
    {
        TSlots items(static_cast<T**>(std::calloc(static_cast<size_t>(count), sizeof(T*))));
        if (!items)
            throw std::bad_alloc();
        return items;
    }
    // Cleared slots. The list of a large document's lines runs to megabytes: its fresh pages are
    // advised to be large ones, or taken in parallel, before they are written.
    static TSlots ClearedSlots(int64_t count)
    {
        TSlots items = ZeroedSlots(count);
        const size_t bytes = static_cast<size_t>(count) * sizeof(T*);
        if (bytes >= (size_t{4} << 20)) {
            AdviseLargePages(items.get(), bytes);
            TouchPagesInParallel(items.get(), bytes);
        }
        return items;
    }

    int32_t FCapacity;
    TSlots FItems; // FItems[FTop] is always nullptr
    int32_t FTop = 0;
};
