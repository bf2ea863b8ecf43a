// The tab strip's window-free rules: which window a document moves to, where a tab moves, which
// document the old window shows after a move, and where the wheel acts on the strip.
#pragma once

#include <cstddef>
#include <vector>

// The window a document moves to with "move to next/previous group": with showLastWindow the
// neighbour in activation order (next = the entry before this one), else in creation order (next =
// the entry after this one), wrapping. -1 with fewer than two windows or an index outside the list.
int MoveTargetWindowIndex(bool showLastWindow, bool next, int indexInList, int count) noexcept;
// The tab index after a one-place move, or -1 when the tab cannot move that way.
int MovedTabIndex(int index, int pageCount, bool next) noexcept;
// Whether a strip point lies in the band of tab headers (y up to 8 pixels above the page area).
bool InTabHeaderBand(int x, int y, int stripWidth, int stripHeight, int pageHeight) noexcept;

// The document that the old window shows after one of its documents moved away: walking the
// activation list from its second-to-last entry down, the first one still in oldWindow; nullptr when
// none or when that is the moved document. windowOf answers a document's window.
template <class Doc, class Win, class WindowOf>
Doc* DocumentToShowAfterMove(const std::vector<Doc*>& byActivation, const Win* oldWindow, const Doc* moved,
                             WindowOf windowOf)
{
    for (int i = static_cast<int>(byActivation.size()) - 2; i >= 0; --i) {
        Doc* doc = byActivation[static_cast<size_t>(i)];
        if (windowOf(doc) == oldWindow)
            return doc == moved ? nullptr : doc;
    }
    return nullptr;
}
