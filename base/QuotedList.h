// Lists written as one text: items between delimiters, an item holding a delimiter or a quote enclosed
// in quotes with its inner quotes doubled.
#pragma once

#include "String.h"

#include <vector>

// Blanks and control characters (U+0001 to U+0020): what ends an unquoted item where blanks separate.
constexpr bool IsListBlank(char16_t c) noexcept { return c >= 1 && c <= 32; }

// The items of text. An item that starts with the quote runs to the quote that is not doubled (or to
// the end of the text), two quotes standing for one; what follows it up to the delimiter starts another
// item. A delimiter at the very end adds an empty item; an empty text has none. blanksSeparate: blanks
// and control characters also end an unquoted item and are skipped around items; otherwise they are part
// of the items.
std::vector<String> SplitQuotedList(StringView text, char16_t delimiter, char16_t quote = u'"',
                                    bool blanksSeparate = false);
