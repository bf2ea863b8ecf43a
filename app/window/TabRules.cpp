// The tab strip's window-free rules.
#include "app/window/TabRules.h"

int MoveTargetWindowIndex(bool showLastWindow, bool next, int index, int count) noexcept
{
    if (count < 2 || index < 0 || index >= count)
        return -1;
    // In activation order the most recent window is last, so "next" goes backwards.
    const bool forward = showLastWindow ? !next : next;
    return forward ? (index + 1) % count : (index + count - 1) % count;
}

int MovedTabIndex(int index, int pageCount, bool next) noexcept
{
    if (pageCount < 2 || index < 0 || index >= pageCount)
        return -1;
    if (next)
        return index < pageCount - 1 ? index + 1 : -1;
    return index > 0 ? index - 1 : -1;
}

bool InTabHeaderBand(int x, int y, int stripWidth, int stripHeight, int pageHeight) noexcept
{
    return x >= 0 && x <= stripWidth && y >= 0 && y <= stripHeight - pageHeight - 8;
}
