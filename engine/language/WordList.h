// TWordList: an owning list of highlight words and its two binary stream layouts.
#pragma once

#include "Word.h"

#include <memory>
#include <vector>

class TWordList {
public:
    TWordList() = default;
    TWordList(const TWordList&) = delete;
    TWordList& operator=(const TWordList&) = delete;

    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    TWord* Items(int32_t i) const noexcept { return FItems[i].get(); }
    void Add(std::unique_ptr<TWord> word) { FItems.push_back(std::move(word)); }
    void Insert(int32_t index, std::unique_ptr<TWord> word) { FItems.insert(FItems.begin() + index, std::move(word)); }
    void Clear() noexcept { FItems.clear(); }
    void DeleteWord(int32_t index) { FItems.erase(FItems.begin() + index); }
    // Takes a word out of the list without freeing it (reordering lists hand words around).
    std::unique_ptr<TWord> Release(int32_t index)
    {
        std::unique_ptr<TWord> word = std::move(FItems[static_cast<size_t>(index)]);
        FItems.erase(FItems.begin() + index);
        return word;
    }
    // Longer words first, then lower Kind first; equal ones in no set order.
    void Sort();

    // A 32-bit count, then the words; reading clears the list first and never fails.
    void LoadFromStream(std::istream& stream, bool markerLayout);
    void SaveToStream(std::ostream& stream, bool markerLayout) const;

private:
    std::vector<std::unique_ptr<TWord>> FItems;
};
