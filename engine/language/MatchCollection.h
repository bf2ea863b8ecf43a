// The matches of a regular-expression highlight word (TMatch and TMatchCollection are the store's
// match records): reading them by index and enumerating them.
#pragma once

#include "engine/text/MatchCache.h"

#include <cstdint>
#include <memory>

// The base through which the store's match caches refer to a highlight word (TWord).
class TWordEntry {
public:
    virtual ~TWordEntry() = default;
};

inline int32_t MatchCount(const TMatchCollection& matches) noexcept { return static_cast<int32_t>(matches.size()); }
// (-1, -1) outside 0 .. count - 1.
inline TMatch MatchItem(const TMatchCollection& matches, int32_t i) noexcept
{
    return i >= 0 && i < MatchCount(matches) ? matches[i] : TMatch{-1, -1};
}

class TMatchCollectionEnumerator {
public:
    explicit TMatchCollectionEnumerator(TMatchCollection matches) : FMatches(std::move(matches)) {}
    bool MoveNext() noexcept
    {
        if (FIndex >= MatchCount(FMatches) - 1)
            return false;
        ++FIndex;
        return true;
    }
    TMatch Current() const noexcept { return MatchItem(FMatches, FIndex); }

private:
    TMatchCollection FMatches; // a copy
    int32_t FIndex = -1;
};

// A new enumerator over a copy of the matches; the caller owns it.
inline std::unique_ptr<TMatchCollectionEnumerator> GetEnumerator(const TMatchCollection& matches)
{
    return std::make_unique<TMatchCollectionEnumerator>(matches);
}
