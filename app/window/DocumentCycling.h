// Which document the next- and previous-document commands show: by tab position, or by most recent
// activation across the program's documents (cycling further back while Ctrl is held).
#pragma once

#include <vector>

// The tab that next (or previous) document shows, wrapping at the ends; -1 when there is nothing to
// change: fewer than two tabs, no active tab, or the target is the active tab.
int NextTabIndex(int activeIndex, int pageCount, bool next) noexcept;

// The document by activation: inWindow tells, for each entry of the activation list (most recently
// activated last), whether that document belongs to this window; activeIndex is the active
// document's entry. Next walks backwards from the entry before it (older documents), then from the
// last entry; previous walks forwards from the entry after it, then from the first. The entry found,
// or -1 when it is the active document itself or none belongs to the window.
int NextByActivationIndex(const std::vector<bool>& inWindow, int activeIndex, bool next) noexcept;
