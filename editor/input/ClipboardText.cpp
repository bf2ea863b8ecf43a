// Window-free text work of the clipboard.
#include "ClipboardText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The header's integer value: optional blanks, decimal digits, optional blanks; -1 for anything else
// (a sign, another character, no digit, or a value past 32 bits).
int64_t HeaderInteger(std::u16string_view value)
{
    size_t i = 0;
    while (i < value.size() && (value[i] == u' ' || value[i] == u'\t'))
        ++i;
    int64_t result = 0;
    size_t digits = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i, ++digits) {
        // At most one digit is added between range checks, so the 64-bit result cannot overflow:
        // 2147483647 is accepted, and 2147483648 returns -1 at its last digit.
        result = result * 10 + (value[i] - u'0');
        if (result > INT32_MAX)
            return -1;
    }
    while (i < value.size() && (value[i] == u' ' || value[i] == u'\t'))
        ++i;
    // The whole value must be used up: "12 a" stops at the "a" and gives -1, as does a value of
    // blanks only.
    return digits == 0 || i != value.size() ? -1 : result;
}

// Folds only A to Z, on both sides, so the comparison does not depend on the locale.
bool SameAsciiName(std::u16string_view name, std::u16string_view expected)
{
    if (name.size() != expected.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        char16_t e = expected[i];
        if (e >= u'A' && e <= u'Z')
            e = static_cast<char16_t>(e + 32);
        if (c != e)
            return false;
    }
    return true;
}

} // namespace

String HtmlFragmentFromClipboard(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return {};
    // The block's text ends at its first NUL or at its real size, whichever comes first.
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t length = nul ? static_cast<size_t>(nul - data) : size;
    const std::string_view bytes(reinterpret_cast<const char*>(data), length);

    // Header lines are looked for in the first 255 bytes only, while the offsets they hold count
    // through the whole block.
    const String header = Utf8ToString(bytes.substr(0, std::min<size_t>(length, 255)));
    int64_t start = -1, end = -1;
    size_t pos = 0;
    while (pos < header.size()) {
        size_t stop = header.find_first_of(u"\r\n", pos);
        if (stop == String::npos)
            stop = header.size();
        const std::u16string_view line(header.data() + pos, stop - pos);
        const size_t colon = line.find(u':');
        if (colon != std::u16string_view::npos) {
            const std::u16string_view name = line.substr(0, colon), value = line.substr(colon + 1);
            // If a name is repeated, its last line counts, even when that one is malformed and
            // sets the offset back to -1.
            if (SameAsciiName(name, u"StartFragment"))
                start = HeaderInteger(value);
            else if (SameAsciiName(name, u"EndFragment"))
                end = HeaderInteger(value);
        }
        // After CR LF the next round starts at the LF and sees an empty line, which has no colon
        // and is passed over.
        pos = stop + 1;
    }
    // An end equal to length is allowed. Once this test is passed, 0 <= start <= end <= length
    // holds, which the subtraction and substr below rely on.
    if (start < 0 || end < 0 || start > end || static_cast<uint64_t>(end) > length)
        return {};
    // The offsets count bytes, so the cut comes before the conversion to UTF-16.
    return Utf8ToString(bytes.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

std::vector<String> CutAfterLineBreaks(StringView text)
{
    std::vector<String> pieces;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        // Steps onto the LF so that the pair stays together: in "a\r\nb" i becomes 2, the piece is
        // the first three characters and begin becomes 3.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        pieces.emplace_back(text.substr(begin, i + 1 - begin));
        begin = i + 1;
    }
    if (begin < text.size())
        pieces.emplace_back(text.substr(begin));
    return pieces;
}

std::vector<String> SplitClipboardLines(StringView text)
{
    std::vector<String> lines = CutAfterLineBreaks(text);
    for (String& line : lines) {
        // A piece has its break only at its end, so a blank line becomes an empty string and stays
        // in the list.
        while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
            line.pop_back();
    }
    return lines;
}

String QuoteLines(StringView text, StringView quote, bool skipEmpty)
{
    String result;
    for (const String& piece : CutAfterLineBreaks(text)) {
        // With skipEmpty and the quote "> ", "a\n\nb" becomes "> a\n\n> b".
        const bool onlyBreak = piece.find_first_not_of(u"\r\n") == String::npos;
        if (!(skipEmpty && onlyBreak))
            result += quote;
        result += piece;
    }
    return result;
}

StringView LineEndingText(TLineEnding ending) noexcept
{
    switch (ending) {
    case leCR: return u"\r";
    case leLF: return u"\n";
    default: return u"\r\n";
    }
}
