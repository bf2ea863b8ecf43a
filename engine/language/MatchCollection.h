// The matches of a regular-expression highlight word: positions and lengths in UTF-16 units.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct TMatch {
    int32_t Position = -1; // 0-based
    int32_t Length = -1;
};

class TMatchCollectionEnumerator;

struct TMatchCollection {
    std::vector<TMatch> Matches;

    int32_t Count() const noexcept { return static_cast<int32_t>(Matches.size()); }
    // (-1, -1) outside 0 .. Count - 1.
    TMatch Items(int32_t i) const noexcept { return i >= 0 && i < Count() ? Matches[i] : TMatch{}; }
    std::unique_ptr<TMatchCollectionEnumerator> GetEnumerator() const;
};

class TMatchCollectionEnumerator {
public:
    explicit TMatchCollectionEnumerator(TMatchCollection collection) : FCollection(std::move(collection)) {}
    bool MoveNext() noexcept
    {
        if (FIndex >= FCollection.Count() - 1)
            return false;
        ++FIndex;
        return true;
    }
    TMatch Current() const noexcept { return FCollection.Items(FIndex); }

private:
    TMatchCollection FCollection; // a copy
    int32_t FIndex = -1;
};

inline std::unique_ptr<TMatchCollectionEnumerator> TMatchCollection::GetEnumerator() const
{
    return std::make_unique<TMatchCollectionEnumerator>(*this);
}
