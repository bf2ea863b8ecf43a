// The small text helpers of the program's own files, lists and fields: trims, lines, ASCII names.
#pragma once

#include "String.h"

#include <vector>

// The text between the first and the last character above U+0020 (blanks and control characters
// dropped at both ends); it views s.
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

// The lines of text, split at CR LF, LF or CR; a text ending in a break has an empty last line.
inline std::vector<String> SplitLines(StringView text)
{
    std::vector<String> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Equal but for the case of the ASCII letters (names, keywords and tags; other letters must match).
inline bool SameAsciiText(StringView a, StringView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}
