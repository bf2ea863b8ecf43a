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

// The ASCII letters in the other case; every other unit stays as it is.
inline char16_t LowerAsciiChar(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
inline char16_t UpperAsciiChar(char16_t c) noexcept { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Equal but for the case of the ASCII letters (names, keywords and tags; other letters must match).
inline bool SameAsciiText(StringView a, StringView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i]))
            return false;
    }
    return true;
}

// text begins with prefix, the case of the ASCII letters aside.
inline bool StartsWithAsciiText(StringView text, StringView prefix) noexcept
{
    return text.size() >= prefix.size() && SameAsciiText(text.substr(0, prefix.size()), prefix);
}
