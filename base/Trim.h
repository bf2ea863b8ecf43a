// Blanks and control characters (everything up to U+0020) dropped at both ends of a text: the one trim
// of the program's own files, lists and fields.
#pragma once

#include "String.h"

// The text between the first and the last character above U+0020; it views s.
inline StringView TrimBlanksView(StringView s) noexcept
{
    size_t first = 0, last = s.size();
    while (first < last && s[first] <= u' ')
        ++first;
    while (last > first && s[last - 1] <= u' ')
        --last;
    return s.substr(first, last - first);
}

// The same as a text of its own.
inline String TrimBlanks(StringView s) { return String(TrimBlanksView(s)); }
