// The character conversions of the editor's commands: case through the shared text services, width
// through LCMapStringW's tables, and the code toggle's reading of "U+" codes, escapes and hex digits.
#include "editor/input/CharConversion.h"
#include "engine/text/CharProperties.h"

#include "base/TextServices.h"
#include "engine/language/FuzzyFolding.h"

#include <algorithm>
#include <optional>

namespace {

struct HalfWidthEntry {
    char16_t Unit, First, Second;
};
#include "editor/input/HalfWidthTable.inc"

// U+0000 and what the character types class as space or punctuation, as GetStringTypeExW
// (CT_CTYPE1) answers for the thread's locale.
bool IsDelimiter(char16_t c) noexcept
{
    return c == 0 || (GetCharType1(c) & (CharType1::Space | CharType1::Punct)) != 0;
}


// One or more hexadecimal digits and nothing else; the value, or nothing. At most 8 digits are read
// (callers pass shorter runs), so the value cannot overflow.
std::optional<uint32_t> ReadHex(StringView s)
{
    if (s.empty() || s.size() > 8)
        return std::nullopt;
    uint32_t v = 0;
    for (char16_t c : s) {
        uint32_t d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else
            return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

String ToUpperText(StringView text) { return UpperCase(text); }

String ToLowerText(StringView text) { return LowerCase(text); }

String CapitalizeText(StringView text)
{
    String t = LowerCase(text);
    if (t.empty())
        return t;
    CharUpperBuff(t.data(), 1);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (!IsDelimiter(t[i]))
            continue;
        // The apostrophe of a contraction (don't) leaves the next letter small; one that opens a
        // quoted word after a blank does not.
        if (t[i] == u'\'' && !(i > 0 && IsDelimiter(t[i - 1])))
            continue;
        CharUpperBuff(t.data() + i + 1, 1);
    }
    return t;
}

String ToFullWidthText(StringView text)
{
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (i + 1 < text.size())
            if (const char16_t joined = Fuzzy::FullWidthJoin(text[i], text[i + 1])) {
                out += joined;
                ++i;
                continue;
            }
        out += IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]) ? text[i] : Fuzzy::FullWidth(text[i]);
    }
    return out;
}

String ToHalfWidthText(StringView text)
{
    String out;
    out.reserve(text.size() + text.size() / 4);
    for (char16_t c : text) {
        const auto* end = std::end(HalfWidthMap);
        const auto* it = std::lower_bound(std::begin(HalfWidthMap), end, c,
                                          [](const HalfWidthEntry& e, char16_t u) { return e.Unit < u; });
        if (it == end || it->Unit != c) {
            out += c;
            continue;
        }
        out += it->First;
        if (it->Second)
            out += it->Second;
    }
    return out;
}

String CodeText(uint32_t value)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    String hex;
    do {
        hex.insert(hex.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value);
    if (hex.size() < 4)
        hex.insert(0, 4 - hex.size(), u'0');
    return u"U+" + hex;
}

TCodeToggle ReadCharacterCode(const char16_t* text, int32_t lineStart, int32_t end, int32_t maxLength)
{
    TCodeToggle result;
    const auto replace = [&](int32_t length, String with) {
        result.Kind = TCodeToggle::Replace;
        result.Length = length;
        result.Text = std::move(with);
        return result;
    };
    // The longest candidate first; a candidate never reaches before the line start.
    for (int32_t e = maxLength; e >= 1; --e) {
        const int32_t start = std::max(end - e, lineStart);
        StringView s(text + start, static_cast<size_t>(end - start));
        const int32_t length = static_cast<int32_t>(s.size());
        // An escape \x{...} or \u{...}.
        if (s.size() >= 4 && s[0] == u'\\' && (s[1] == u'x' || s[1] == u'u') && s[2] == u'{' && s.back() == u'}') {
            if (const auto v = ReadHex(s.substr(3, s.size() - 4)))
                return replace(length, CodeText(*v));
            continue;
        }
        // The code form U+...: its zero changes nothing; the rest is read as bare digits.
        if (s.size() >= 2 && (s[0] == u'U' || s[0] == u'u') && s[1] == u'+') {
            s.remove_prefix(2);
            if (const auto v = ReadHex(s); v && *v == 0) {
                result.Kind = TCodeToggle::Zero;
                return result;
            }
        }
        if (s.size() < 2)
            break;
        if (s.size() > 6)
            continue;
        const auto v = ReadHex(s);
        if (!v)
            continue;
        if (*v == 0) {
            if (s.size() <= 4)
                return replace(length, u"U+0000");
            continue;
        }
        // A value in the surrogate range would put a lone half of a pair into the text: such digits
        // are not a character.
        if (*v > 0x10FFFF || (*v >= 0xD800 && *v <= 0xDFFF))
            continue;
        String ch;
        if (*v >= 0x10000) {
            ch += static_cast<char16_t>(0xD800 + ((*v - 0x10000) >> 10));
            ch += static_cast<char16_t>(0xDC00 + ((*v - 0x10000) & 0x3FF));
        } else {
            ch += static_cast<char16_t>(*v);
        }
        return replace(length, ch);
    }
    // The character before the end to its code: a surrogate pair as one code point.
    if (end - lineStart >= 2 && IsHighSurrogate(text[end - 2]) && IsLowSurrogate(text[end - 1]))
        return replace(2, CodeText(0x10000 + ((text[end - 2] - 0xD800u) << 10) + (text[end - 1] - 0xDC00u)));
    if (end > lineStart)
        return replace(1, CodeText(text[end - 1]));
    return result;
}
