// TChangedList and TMarkList: growth on demand, moves, trimming and the save point.
#include "engine/text/ChangedList.h"

#include <cstddef>

namespace {

template <class T>
void PutItem(TLineEntries<T>& items, int32_t index, T item)
{
    if (index < 0)
        return;
    if (index >= items.Size())
        items.Resize(index + 1);
    items.At(index) = item;
}

template <class T>
void MoveItem(TLineEntries<T>& items, int32_t fromIndex, int32_t toIndex)
{
    if (fromIndex == toIndex || fromIndex < 0 || fromIndex >= items.Size())
        return;
    const T value = items.Get(fromIndex);
    items.At(fromIndex) = T(0);
    PutItem(items, toIndex, value);
}

template <class T>
void MoveItemsDown(TLineEntries<T>& items, int32_t after, int32_t last, int32_t n)
{
    const int32_t size = items.Size();
    const int32_t end = std::min(last, size - 1);
    if (end <= after || n == 0)
        return;
    if (end < size - 1 || n < 0) {
        // Entries past the last line stay, and the moves may land on them: one by one.
        for (int32_t line = end; line > after; --line)
            if (items.Get(line) != 0)
                MoveItem(items, line, line + n);
        return;
    }
    // Every entry after `after` moves; the list grows as far as the last non-zero one lands.
    const int32_t used = items.EndOfNonZero(after + 1);
    if (used == after + 1)
        return;
    items.InsertZeros(after + 1, n);
    items.Resize(std::max(size, used + n));
}

template <class T>
void MoveItemsUp(TLineEntries<T>& items, int32_t after, int32_t last, int32_t n)
{
    const int32_t size = items.Size();
    const int32_t end = std::min(last, size - 1);
    if (end <= after || n == 0)
        return;
    if (end < size - 1 || end - after < n || n < 0 || after + 1 - n < 0) {
        for (int32_t line = after + 1; line <= end; ++line)
            MoveItem(items, line, line - n);
        return;
    }
    // The n entries above the first moved are overwritten and the last n left clear: the list keeps
    // its length.
    items.Erase(after + 1 - n, n);
    items.InsertZeros(items.Size(), n);
}

// Cuts the array after its last non-zero entry; an array of zeros only keeps its length.
template <class T>
void TrimItems(TLineEntries<T>& items)
{
    const int32_t used = items.EndOfNonZero(0);
    if (used > 0)
        items.Resize(used);
}

} // namespace

void TChangedList::Put(int32_t index, uint16_t item) { PutItem(FItems, index, item); }
void TChangedList::Move(int32_t fromIndex, int32_t toIndex) { MoveItem(FItems, fromIndex, toIndex); }
void TChangedList::MoveDown(int32_t after, int32_t last, int32_t n) { MoveItemsDown(FItems, after, last, n); }
void TChangedList::MoveUp(int32_t after, int32_t last, int32_t n) { MoveItemsUp(FItems, after, last, n); }
void TChangedList::Trim() noexcept { TrimItems(FItems); }

void TChangedList::SetSaved() noexcept
{
    for (int32_t i = 0; i < FItems.Size(); ++i)
        if (FItems.Get(i) > 1)
            FItems.At(i) = 1;
}

void TMarkList::Put(int32_t index, bool item) { PutItem<uint8_t>(FItems, index, item ? 1 : 0); }
void TMarkList::Move(int32_t fromIndex, int32_t toIndex) { MoveItem(FItems, fromIndex, toIndex); }
void TMarkList::MoveDown(int32_t after, int32_t last, int32_t n) { MoveItemsDown(FItems, after, last, n); }
void TMarkList::MoveUp(int32_t after, int32_t last, int32_t n) { MoveItemsUp(FItems, after, last, n); }
void TMarkList::Trim() noexcept { TrimItems(FItems); }

std::vector<int32_t> TMarkList::GetMarkedLines() const
{
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < FItems.Size(); ++i)
        if (FItems.Get(i))
            lines.push_back(i);
    return lines;
}
