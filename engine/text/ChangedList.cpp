// TChangedList and TMarkList: pages made on demand, moves, trimming and the save point.
#include "engine/text/ChangedList.h"

#include <cstddef>

template <class T>
void TLinePages<T>::Put(int32_t index, T item)
{
    if (index < 0)
        return;
    if (index >= FLength)
        FLength = index + 1;
    const auto page = static_cast<size_t>(index >> PageBits);
    if (page >= FPages.size() || FPages[page].empty()) {
        if (item == T(0))
            return; // the line reads 0 already
        if (page >= FPages.size())
            FPages.resize(page + 1);
        FPages[page].assign(PageLines, T(0));
    }
    FPages[page][index & (PageLines - 1)] = item;
}

template <class T>
void TLinePages<T>::Move(int32_t fromIndex, int32_t toIndex)
{
    if (fromIndex == toIndex || fromIndex < 0 || fromIndex >= FLength)
        return;
    const T value = Get(fromIndex);
    Put(fromIndex, T(0));
    Put(toIndex, value);
}

// The length is cut after the last non-zero line; pages past it, and pages of zeros only, go.
template <class T>
void TLinePages<T>::Trim() noexcept
{
    for (size_t page = FPages.size(); page > 0; --page) {
        std::vector<T>& values = FPages[page - 1];
        for (size_t i = values.size(); i > 0; --i)
            if (values[i - 1] != T(0)) {
                FLength = static_cast<int32_t>(((page - 1) << PageBits) + i);
                FPages.resize(page);
                return;
            }
        FPages.pop_back();
    }
}

template class TLinePages<uint16_t>;
template class TLinePages<uint8_t>;

void TChangedList::SetSaved() noexcept
{
    FItems.ForEachStored([](int32_t, uint16_t& v) {
        if (v > 1)
            v = 1;
    });
}

std::vector<int32_t> TMarkList::GetMarkedLines() const
{
    std::vector<int32_t> lines;
    FItems.ForEachStored([&](int32_t line, uint8_t v) {
        if (v)
            lines.push_back(line);
    });
    return lines;
}
