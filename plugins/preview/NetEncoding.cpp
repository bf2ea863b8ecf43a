// Percent-encoding over UTF-8.
#include "plugins/preview/NetEncoding.h"

namespace vistel {

namespace {

// Turns text into percent escapes over its UTF-8 bytes and back. PercentEncode does the work for
// URLEncode, which passes the component set, and for URLEncodePath, which cuts the path at its
// slashes, encodes the pieces with the path set and joins them again. URLDecode collects bytes
// first and reads them as UTF-8 at the end, because one character may span several escapes.
constexpr std::string_view ComponentSet = "!\"#$&'(),/:;<=>?@[\\]^{}`|~";
constexpr std::string_view PathSet = "\"#/<>?\\^{}`|";
constexpr char HexDigits[] = "0123456789ABCDEF";

int HexValue(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

bool IsHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

String PercentEncode(StringView text, std::string_view escaped)
{
    const std::string bytes = StringToUtf8(text);
    String result;
    result.reserve(bytes.size());
    for (const char ch : bytes) {
        // The cast keeps bytes from 0x80 up positive where char is signed, so they pass the 0x7E
        // test and index the digit table correctly: "é" is the bytes C3 A9 and becomes "%C3%A9".
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x21 || b > 0x7E || b == '%' || escaped.find(static_cast<char>(b)) != std::string_view::npos) {
            result += u'%';
            result += static_cast<char16_t>(HexDigits[b >> 4]);
            result += static_cast<char16_t>(HexDigits[b & 0xF]);
        } else {
            result += static_cast<char16_t>(b);
        }
    }
    return result;
}

String URLEncode(StringView text) { return PercentEncode(text, ComponentSet); }

String URLEncodePath(StringView path)
{
    if (path.empty())
        return u"/";
    String result;
    if (path.front() != u'/')
        result = u"/";
    std::vector<StringView> pieces;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find(u'/', start);
        if (slash == StringView::npos) {
            pieces.push_back(path.substr(start));
            break;
        }
        pieces.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // A path ending in "/" leaves an empty last piece; kept, it would give a second slash in the
    // loop below.
    if (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    for (const StringView piece : pieces) {
        result += PercentEncode(piece, PathSet);
        result += u'/';
    }
    // The loop puts a slash after the last piece too: "a/b" has become "/a/b/" and loses it here,
    // while "a/" stays "/a/" and the root stays "/".
    if (result != u"/" && path.back() != u'/')
        result.pop_back();
    return result;
}

String URLDecode(StringView text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Both digits must lie within the text, so a cut-off "%4" at the end is copied as it
        // stands.
        if (c == u'%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        if (c > 0x7F) {
            // A pair is converted whole: taken unit by unit it would become two replacement characters.
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                bytes += StringToUtf8(text.substr(i, 2));
                ++i;
            } else {
                bytes += StringToUtf8(text.substr(i, 1));
            }
            continue;
        }
        bytes += static_cast<char>(c);
    }
    return Utf8ToString(bytes);
}

} // namespace vistel
