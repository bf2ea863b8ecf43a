// Moving the selected rows of a list dialog up or down, by one or to the top or bottom: the rules the
// plug-in and tool lists share. A block keeps the gaps between its rows.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

// move(from, to) takes the row at from out and puts it in at to. selected: the selected rows; the
// result is the selection after the move (the moved rows). Nothing moves when the first selected row
// is the first row (up) or the last selected row is the last (down).
inline std::vector<int> MoveRowsUp(int count, std::vector<int> selected, bool toTop,
                                   const std::function<void(int from, int to)>& move)
{
    std::sort(selected.begin(), selected.end());
    if (selected.empty() || selected.front() < 1 || selected.back() >= count)
        return selected;
    const int distance = toTop ? selected.front() : 1;
    std::vector<int> moved;
    for (const int i : selected) {
        move(i, i - distance);
        moved.push_back(i - distance);
    }
    return moved;
}

inline std::vector<int> MoveRowsDown(int count, std::vector<int> selected, bool toBottom,
                                     const std::function<void(int from, int to)>& move)
{
    std::sort(selected.begin(), selected.end());
    if (selected.empty() || selected.front() < 0 || selected.back() >= count - 1)
        return selected;
    const int distance = toBottom ? count - selected.back() - 1 : 1;
    std::vector<int> moved;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        move(*it, *it + distance);
        moved.insert(moved.begin(), *it + distance);
    }
    return moved;
}

// Moves one element of a vector from one index to another.
template <class T> void MoveElement(std::vector<T>& items, int from, int to)
{
    if (from < 0 || to < 0 || from >= static_cast<int>(items.size()) || to >= static_cast<int>(items.size()) || from == to)
        return;
    T item = std::move(items[static_cast<size_t>(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(item));
}
