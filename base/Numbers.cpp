// Integer and float conversions between numbers and text.
#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

// Converts integers and floats to text and back without throwing on malformed input: the Try
// functions answer false and the Def functions turn that into the caller's default. Both integer
// widths go through ParseInteger, which collects an unsigned magnitude against a limit and applies
// the sign last. Float reading checks the syntax by hand before converting, and float writing
// rounds once to scientific text and then only moves digits about.
String IntToStr(int64_t value) { return Utf8ToString(std::to_string(value)); }

String IntToHex(uint64_t value, int digits)
{
    static const char16_t hex[] = u"0123456789ABCDEF";
    String text;
    // The test stands at the end so that zero still gives one digit.
    do {
        text.insert(text.begin(), hex[value & 15]);
        value >>= 4;
    } while (value != 0);
    // A minimum width only: IntToHex(255, 4) gives "00FF", while a longer number is never cut.
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<size_t>(digits) - text.size(), u'0');
    return text;
}

int HexDigitValue(char16_t c) noexcept
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

namespace {

// Parses into 64 bits; bits is 32 or 64. Decimal must fit the signed range; hexadecimal the unsigned one.
bool ParseInteger(StringView text, int bits, int64_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text, a lone sign and a prefix with no digits after it, such as "$" or "0x".
    if (i >= text.size())
        return false;
    // The extra one for a negative number belongs to the decimal branch alone: "-2147483648" is
    // accepted and "2147483648" is not.
    const uint64_t limit = base == 16 ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
                                      : (bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = HexDigitValue(text[i]);
        // HexDigitValue also knows the letters, so the comparison with base is what refuses "12A"
        // as decimal.
        if (d < 0 || d >= base)
            return false;
        // Tested before multiplying, so magnitude cannot wrap. With limit 2147483647 and 214748364
        // read so far, a next digit 7 passes (2147483640 / 10 = 214748364), but 8 fails
        // (2147483639 / 10 = 214748363).
        if (magnitude > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base))
            return false;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    // Negation is done unsigned, where it is defined for every magnitude, including that of the
    // lowest integer. The 32-bit case narrows first so that bit 31 becomes the sign.
    if (bits == 32) {
        const auto m = static_cast<uint32_t>(magnitude);
        value = static_cast<int32_t>(negative ? 0u - m : m);
    } else {
        value = static_cast<int64_t>(negative ? 0ull - magnitude : magnitude);
    }
    return true;
}

} // namespace

bool TryStrToInt(StringView text, int& value)
{
    int64_t v = 0;
    // value is written only on success; on failure the caller's variable keeps what it held.
    if (!ParseInteger(text, 32, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(StringView text, int64_t& value) { return ParseInteger(text, 64, value); }

int StrToIntDef(StringView text, int defaultValue)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

int64_t StrToInt64Def(StringView text, int64_t defaultValue)
{
    int64_t value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

bool TryStrToFloat(StringView text, double& value)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    // Checked by hand, then handed to from_chars as ASCII: "+", a missing integer part (".5") and
    // exponents are accepted; hexadecimal floats, "inf" and "nan" are not.
    std::string ascii;
    size_t i = b;
    if (i < e && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // fail.
    size_t digits = 0;
    while (i < e && text[i] >= u'0' && text[i] <= u'9')
        ascii += static_cast<char>(text[i++]), ++digits;
    if (i < e && text[i] == u'.') {
        ascii += '.';
        ++i;
        while (i < e && text[i] >= u'0' && text[i] <= u'9')
            ascii += static_cast<char>(text[i++]), ++digits;
    }
    if (digits == 0)
        return false;
    if (i < e && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < e && (text[i] == u'+' || text[i] == u'-'))
            ascii += static_cast<char>(text[i++]);
        size_t expDigits = 0;
        while (i < e && text[i] >= u'0' && text[i] <= u'9')
            ascii += static_cast<char>(text[i++]), ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != e)
        return false;
    double v = 0;
    // from_chars takes "." whatever the locale. A number out of a double's range sets ec and is
    // refused, leaving value untouched.
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return false;
    value = v;
    return true;
}

double StrToFloatDef(StringView text, double defaultValue)
{
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

String FloatToStr(double value)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    // Negative zero compares equal too, so it is written without a sign.
    if (value == 0)
        return u"0";
    // 15 significant digits, rounded once: "d.dddddddddddddde+XX".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string s(buffer);
    const size_t ePos = s.find('e');
    // The exponent is read from the rounded text, so a carry is already in it: 999999999999999.9
    // rounds to 1.00000000000000e+15 and comes out as "1E15".
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    const bool negative = s[0] == '-';
    std::string digits;
    for (size_t k = negative ? 1 : 0; k < ePos; ++k)
        if (s[k] != '.')
            digits += s[k];
    // One digit must remain, because the branches below use digits[0] and place the point relative
    // to it.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // Appended piece by piece: GCC 12 reports a false -Wrestrict for a literal + std::string chain
    // once the optimiser inlines it (Release builds).
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1)
            out.append(1, '.').append(digits, 1);
        out.append(1, 'E').append(std::to_string(exponent));
    } else if (exponent < 0) {
        // For 0.00015 the exponent is -4 and digits is "15", so three zeros follow the point.
        out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
    } else {
        // 1500 has digits "15" and exponent 3, so two zeros fill it up to four places; 123.45 has
        // exponent 2, so the point goes after the third digit.
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits)
            out.append(digits).append(intDigits - digits.size(), '0');
        else
            out.append(digits, 0, intDigits).append(1, '.').append(digits, intDigits);
    }
    return Utf8ToString(out);
}
