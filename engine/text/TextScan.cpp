// Line-break scans over UTF-16 text by memchr on its bytes (an LF unit is the bytes 0A 00 in memory).
#include "engine/text/TextScan.h"

#include <cstdint>
#include <cstring>

namespace {

// The first unit equal to c in [p, end), or end. memchr finds byte matches; a match on an odd byte or
// with a non-zero partner byte is skipped.
const char16_t* FindUnit(const char16_t* p, const char16_t* end, char16_t c) noexcept
{
    const unsigned char low = static_cast<unsigned char>(c & 0xFF);
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    const auto* stop = reinterpret_cast<const unsigned char*>(end);
    while (bytes < stop) {
        const auto* hit = static_cast<const unsigned char*>(std::memchr(bytes, low, static_cast<size_t>(stop - bytes)));
        if (!hit)
            return end;
        const size_t index = static_cast<size_t>(hit - reinterpret_cast<const unsigned char*>(p));
        if (index % 2 == 0 && p[index / 2] == c)
            return p + index / 2;
        bytes = hit + 1;
    }
    return end;
}

} // namespace

const char16_t* FindLF(const char16_t* p, const char16_t* end) noexcept { return FindUnit(p, end, u'\n'); }

int64_t CountLF(const char16_t* p, const char16_t* end) noexcept
{
    int64_t count = 0;
    for (p = FindLF(p, end); p != end; p = FindLF(p + 1, end))
        ++count;
    return count;
}

TLineEnding NormalizeLineBreaks(String& text, TLineEnding current)
{
    size_t length = text.size();
    const TLineEnding ending = NormalizeLineBreaks(text.data(), length, current);
    text.resize(length);
    return ending;
}

TLineEnding NormalizeLineBreaks(char16_t* text, size_t& length, TLineEnding current) noexcept
{
    const char16_t* begin = text;
    const char16_t* end = begin + length;
    // The document's line ending is that of the text's last break.
    TLineEnding ending = current;
    for (const char16_t* p = end; p != begin; --p) {
        if (p[-1] == u'\n') {
            ending = p - 1 != begin && p[-2] == u'\r' ? leCRLF : leLF;
            break;
        }
        if (p[-1] == u'\r') {
            ending = leCR;
            break;
        }
    }
    const char16_t* cr = FindUnit(begin, end, u'\r');
    if (cr == end)
        return ending;
    char16_t* out = text + (cr - begin);
    for (const char16_t* p = cr; p != end; ++p) {
        if (*p == u'\r') {
            if (p + 1 != end && p[1] == u'\n')
                ++p;
            *out++ = u'\n';
        } else {
            *out++ = *p;
        }
    }
    length = static_cast<size_t>(out - text);
    return ending;
}

StringView LineBreakOf(TLineEnding ending) noexcept
{
    switch (ending) {
    case leCR: return u"\r";
    case leLF: return u"\n";
    default: return u"\r\n";
    }
}

// One pass, written into a result sized for the worst case and then cut to its real length.
String ReplaceLF(StringView source, StringView lineBreak)
{
    if (lineBreak == u"\n")
        return String(source);
    String result(source.size() * lineBreak.size(), u'\0');
    char16_t* out = result.data();
    for (char16_t c : source) {
        if (c == u'\n') {
            for (char16_t b : lineBreak)
                *out++ = b;
        } else {
            *out++ = c;
        }
    }
    result.resize(static_cast<size_t>(out - result.data()));
    return result;
}
