// The least of the highlighting engine that the store holds: match records and the bounded
// per-line match caches that the highlighter and the scroll-bar marker computation fill.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

// One match: position and length (the search-hit marking stores 1-based positions).
struct TMatch {
    int32_t Position = 0;
    int32_t Length = 0;
    static TMatch Create(int32_t position, int32_t length) { return {position, length}; }
};
using TMatchCollection = std::vector<TMatch>;

class TWordEntry; // a word of a TWordDictionary (engine/language); the store never looks inside

// A matched word of one line: its dictionary entry, a number the highlighter keeps, its matches.
struct TWordMatch {
    const TWordEntry* Word = nullptr; // not owned
    int32_t Value = 0;
    TMatchCollection Matches;
};

// A dictionary from line number to a list of T, paired with the queue of its keys in insertion order.
// The store only creates, clears and frees it; fillers use Find and Add, which keep it to 100 keys.
template <class T>
class TMatchCache {
public:
    static constexpr size_t MaxKeys = 100;
    using TList = std::vector<T>;

    TList* Find(int32_t key) noexcept
    {
        auto it = FItems.find(key);
        return it == FItems.end() ? nullptr : it->second.get();
    }
    // The filler's rule: when the key is missing and the cache already holds more than 99 entries, the
    // oldest key is taken from the queue and its list freed; then a new empty list is added under the
    // key. An existing key's list is returned as it is.
    TList& Add(int32_t key)
    {
        if (TList* found = Find(key))
            return *found;
        if (FItems.size() > MaxKeys - 1 && !FQueue.empty()) {
            FItems.erase(FQueue.front());
            FQueue.pop_front();
        }
        FQueue.push_back(key);
        return *(FItems[key] = std::make_unique<TList>());
    }
    void Clear() noexcept
    {
        FItems.clear();
        FQueue.clear();
    }
    size_t Count() const noexcept { return FItems.size(); }
    const std::deque<int32_t>& Queue() const noexcept { return FQueue; }

private:
    std::unordered_map<int32_t, std::unique_ptr<TList>> FItems;
    std::deque<int32_t> FQueue;
};
