// TSelectionList: the multi-selection list with its ordering and sequence numbers.
#pragma once

#include "engine/text/Selection.h"

#include <algorithm>
#include <vector>

class TSelectionList {
public:
    // Orders by end offset, then end line, then end column, then newest first.
    struct TComparer {
        static int Compare(const TSelection& l, const TSelection& r) noexcept;
        bool operator()(const TSelection& l, const TSelection& r) const noexcept { return Compare(l, r) < 0; }
    };

    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    bool IsEmpty() const noexcept { return FItems.empty(); }
    const TSelection& operator[](int32_t index) const noexcept { return FItems[index]; }
    const TSelection& First() const noexcept { return FItems.front(); }
    const TSelection& Last() const noexcept { return FItems.back(); }
    std::vector<TSelection> ToArray() const { return FItems; }
    int32_t NextId() const noexcept { return FNextId; }

    // Appends a copy with the next Id; returns its index (the list is not re-sorted).
    int32_t AddSelection(const TSelection& s);
    // Inserts a copy at index with the next Id.
    void InsertSelection(int32_t index, const TSelection& s);
    // The index where s belongs in the sorted list (binary search with the comparer).
    int32_t SortedIndex(const TSelection& s) const noexcept;
    // The index of the first item whose last row is row or below it (Count() when none is): the items
    // before it lie wholly above row. A binary search of the sorted list, whose items' last rows never
    // decrease; a paint looks up its rows so among a million selections.
    int32_t FirstEndingFrom(int32_t row) const noexcept;
    // The same by the caller's rule: the first item for which endsBefore is false, where endsBefore
    // holds for a leading run of the sorted list and for none after it.
    template <class TEndsBefore> int32_t FirstNotEndingBefore(TEndsBefore endsBefore) const
    {
        return static_cast<int32_t>(std::partition_point(FItems.begin(), FItems.end(), endsBefore) - FItems.begin());
    }

    // The item with the highest Id (first such in list order); Id -1 and zero positions when empty.
    TSelection GetLatest() const noexcept;
    void DeleteLatest();
    void MakeLatest(int32_t index) noexcept;
    bool IsAllEmpty() const noexcept;
    void SetRange(int32_t index, const TTextPosition& anchor, const TTextPosition& caret) noexcept;
    void SetCaretX(int32_t index, int32_t value) noexcept;
    void SetAllKeepX(int32_t value) noexcept;

    // The plain list operations.
    void Sort();
    void Add(const TSelection& s) { FItems.push_back(s); }
    void Delete(int32_t index) { FItems.erase(FItems.begin() + index); }
    void Clear() noexcept { FItems.clear(); }
    void Set(int32_t index, const TSelection& s) noexcept { FItems[index] = s; }
    void Assign(std::vector<TSelection> items) { FItems = std::move(items); }
    // Appends the items in their order, each with the next Id.
    void AppendAll(std::vector<TSelection> items);

private:
    std::vector<TSelection> FItems;
    int32_t FNextId = 0; // never reset
};
