// File references in compiler and grep output, and small text helpers of the editor control.
#include "editor/view/FileReference.h"

#include "base/FileAccess.h"

#include <algorithm>

namespace {

constexpr size_t MaxName = 259;

bool IsBlank(char16_t c) noexcept { return c == u' ' || c == u'\t'; }

// Characters after which a file name may end.
bool IsBoundary(char16_t c) noexcept
{
    return String(u"\t \"`@!#$%&'();[]{}").find(c) != String::npos;
}

// Characters that never belong to a name (a colon only after the drive letter's place).
bool EndsName(char16_t c, size_t copied) noexcept
{
    if (c == u':')
        return copied >= 2;
    return String(u"\"*/<>?|").find(c) != String::npos;
}

// The longest existing file name at the start of text from position 'from' (after blanks and
// double quotes); start receives where the name begins. 0 when there is none.
size_t ExistingFileName(const String& text, size_t from, size_t& start)
{
    size_t p = from;
    while (p < text.size() && (IsBlank(text[p]) || text[p] == u'"'))
        ++p;
    start = p;
    if (p >= text.size())
        return 0;
    String buffer;
    size_t best = 0;
    for (;; ++p) {
        const bool atEnd = p >= text.size();
        if ((atEnd || IsBoundary(text[p])) && !buffer.empty() && FileExistsSafe(buffer))
            best = buffer.size();
        if (atEnd || EndsName(text[p], buffer.size()))
            break;
        buffer.push_back(text[p]);
        if (buffer.size() >= MaxName)
            break;
    }
    if (!buffer.empty() && FileExistsSafe(buffer))
        best = buffer.size();
    return best;
}

// Digits starting at p (the first character is taken whatever it is when anyChar), at most 32
// characters, as a number; -1 when they do not convert.
int32_t ReadNumber(const String& text, size_t& p, bool anyChar)
{
    String digits;
    if (anyChar && p < text.size())
        digits.push_back(text[p++]);
    while (p < text.size() && digits.size() < 32 && text[p] >= u'0' && text[p] <= u'9')
        digits.push_back(text[p++]);
    int64_t value = 0;
    size_t i = 0;
    const bool negative = !digits.empty() && digits[0] == u'-';
    if (negative || (!digits.empty() && digits[0] == u'+'))
        i = 1;
    if (i >= digits.size())
        return -1;
    for (; i < digits.size(); ++i) {
        if (digits[i] < u'0' || digits[i] > u'9')
            return -1;
        value = value * 10 + (digits[i] - u'0');
        if (value > INT32_MAX)
            return -1;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

void ExtractFileReference(const String& text, String& fileName, int32_t& line, int32_t& column)
{
    fileName.clear();
    line = -1;
    column = -1;
    size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && IsBlank(text[p]))
            ++p;
        if (p >= text.size())
            break;
        size_t start = 0;
        if (const size_t length = ExistingFileName(text, p, start)) {
            fileName = text.substr(start, length);
            size_t q = start + length;
            while (q < text.size() && !(text[q] >= u'0' && text[q] <= u'9'))
                ++q;
            if (q < text.size()) {
                line = ReadNumber(text, q, false);
                if (q < text.size() && text[q] == u',') {
                    ++q;
                    column = ReadNumber(text, q, true);
                }
            }
            break;
        }
        while (p < text.size() && !IsBlank(text[p]))
            ++p;
    }
    if (line >= 0 && column < 0)
        column = 1;
}

String TrimLeftUpTo(const String& text, char16_t maxCode)
{
    const auto first = std::find_if(text.begin(), text.end(), [maxCode](char16_t c) { return c > maxCode; });
    return String(first, text.end());
}

bool IsWebLink(const String& target)
{
    const size_t colon = target.find(u':');
    if (colon == String::npos)
        return false;
    String scheme = target.substr(0, colon);
    for (char16_t& c : scheme)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"mailto";
}
