// TChangedList and TMarkList: the change counter and the bookmark of each logical line.
#pragma once

#include <cstdint>
#include <vector>

// 0 unchanged, 1 changed and saved, 2 or more changed since the last save (counts edits, for undo).
class TChangedList {
public:
    void Clear() noexcept { FItems.clear(); }
    int32_t GetCount() const noexcept { return static_cast<int32_t>(FItems.size()); }
    uint16_t Get(int32_t index) const noexcept { return index >= 0 && index < GetCount() ? FItems[index] : 0; }
    void Put(int32_t index, uint16_t item);
    bool IsChanged(int32_t index) const noexcept { return Get(index) > 0; }
    bool IsUnsaved(int32_t index) const noexcept { return Get(index) > 1; }
    bool IsSaved(int32_t index) const noexcept { return Get(index) == 1; }
    void Move(int32_t fromIndex, int32_t toIndex);
    void Trim() noexcept;
    void SetSaved() noexcept;

private:
    std::vector<uint16_t> FItems;
};

class TMarkList {
public:
    void Clear() noexcept { FItems.clear(); }
    int32_t GetCount() const noexcept { return static_cast<int32_t>(FItems.size()); }
    bool Get(int32_t index) const noexcept { return index >= 0 && index < GetCount() && FItems[index]; }
    void Put(int32_t index, bool item);
    void Move(int32_t fromIndex, int32_t toIndex);
    void Trim() noexcept;
    // The bookmarked lines in ascending order.
    std::vector<int32_t> GetMarkedLines() const;

private:
    std::vector<uint8_t> FItems; // Booleans
};
