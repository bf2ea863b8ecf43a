// The print dialog's window-free rules: a selection as a range of logical lines, the page-range edits
// that keep start <= end, and the header and footer token menu.
#pragma once

#include "base/String.h"
#include "base/Types.h"

struct TLineRange {
    int32_t FirstLine = 1, LastLine = 1; // 1-based logical lines
    int32_t FirstLineNumber = 1;
};

// anchor and caret as (column, 0-based logical line). A selection that ends at the start of a later
// line leaves that line out. Numbering starts at 1 with LineColumnView, else at the first line.
TLineRange SelectionLineRange(TPoint anchor, TPoint caret, bool lineColumnView) noexcept;

// The page-range edits: the one typed into wins, the other follows it.
void FromPageChanged(int32_t from, int32_t& to) noexcept;
void ToPageChanged(int32_t& from, int32_t to) noexcept;

// The token menu's captions; an empty one is a separator. The text before the tab, with "&&" as "&",
// is what an item inserts.
extern const char16_t* const HeaderFooterTokenItems[8];
String TokenOfMenuCaption(StringView caption);
