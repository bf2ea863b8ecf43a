// The next- and previous-document rules.
#include "app/window/DocumentCycling.h"

#include <cstddef>

// Both functions work on plain indexes and return -1 when the caller has nothing to switch to.
int NextTabIndex(int activeIndex, int pageCount, bool next) noexcept
{
    if (pageCount < 2 || activeIndex < 0 || activeIndex >= pageCount)
        return -1;
    // Adding pageCount first keeps the previous index from going negative: from tab 0 of 3, (0 + 3
    // - 1) % 3 gives 2.
    const int target = next ? (activeIndex + 1) % pageCount : (activeIndex + pageCount - 1) % pageCount;
    return target == activeIndex ? -1 : target;
}

int NextByActivationIndex(const std::vector<bool>& inWindow, int activeIndex, bool next) noexcept
{
    const int count = static_cast<int>(inWindow.size());
    if (activeIndex < 0 || activeIndex >= count)
        return -1;
    int found = -1;
    if (next) {
        for (int i = activeIndex - 1; i >= 0 && found < 0; --i)
            if (inWindow[static_cast<size_t>(i)])
                found = i;
        // Runs only if no older entry matched. With entries {yes, no, yes} and entry 0 active, it
        // finds 2.
        for (int i = count - 1; i >= 0 && found < 0; --i)
            if (inWindow[static_cast<size_t>(i)])
                found = i;
    } else {
        for (int i = activeIndex + 1; i < count && found < 0; ++i)
            if (inWindow[static_cast<size_t>(i)])
                found = i;
        for (int i = 0; i < count && found < 0; ++i)
            if (inWindow[static_cast<size_t>(i)])
                found = i;
    }
    // The wrapping loops can come round to the active entry itself.
    return found == activeIndex ? -1 : found;
}
