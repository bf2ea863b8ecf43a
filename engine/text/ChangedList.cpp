// TChangedList and TMarkList: growth on demand, moves, trimming and the save point.
#include "engine/text/ChangedList.h"

#include <cstddef>

namespace {

template <class T>
void PutItem(std::vector<T>& items, int32_t index, T item)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= items.size())
        items.resize(static_cast<size_t>(index) + 1, T(0));
    items[index] = item;
}

template <class T>
void MoveItem(std::vector<T>& items, int32_t fromIndex, int32_t toIndex)
{
    if (fromIndex == toIndex || fromIndex < 0 || static_cast<size_t>(fromIndex) >= items.size())
        return;
    const T value = items[fromIndex];
    items[fromIndex] = T(0);
    PutItem(items, toIndex, value);
}

// Cuts the array after its last non-zero entry; an array of zeros only keeps its length.
template <class T>
void TrimItems(std::vector<T>& items) noexcept
{
    for (size_t i = items.size(); i > 0; --i)
        if (items[i - 1] != 0) {
            items.resize(i);
            return;
        }
}

} // namespace

void TChangedList::Put(int32_t index, uint16_t item) { PutItem(FItems, index, item); }
void TChangedList::Move(int32_t fromIndex, int32_t toIndex) { MoveItem(FItems, fromIndex, toIndex); }
void TChangedList::Trim() noexcept { TrimItems(FItems); }

void TChangedList::SetSaved() noexcept
{
    for (uint16_t& v : FItems)
        if (v > 1)
            v = 1;
}

void TMarkList::Put(int32_t index, bool item) { PutItem<uint8_t>(FItems, index, item ? 1 : 0); }
void TMarkList::Move(int32_t fromIndex, int32_t toIndex) { MoveItem(FItems, fromIndex, toIndex); }
void TMarkList::Trim() noexcept { TrimItems(FItems); }

std::vector<int32_t> TMarkList::GetMarkedLines() const
{
    std::vector<int32_t> lines;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i])
            lines.push_back(static_cast<int32_t>(i));
    return lines;
}
