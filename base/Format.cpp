// Format, FormatFloat, rounding and MulDiv.
#include "Format.h"

#include "Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// Filled during static initialisation, so initialisers in other source files cannot count on it.
// The overloads without a settings argument read it at each call.
TFormatSettings FormatSettings = TFormatSettings::FromSystem();

TDecimalText DecimalRound(double value, int decimals)
{
    TDecimalText out;
    out.IntDigits.assign(1, '0'); // not = "0": GCC 12 warns falsely (-Wrestrict) about that assignment here
    out.FracDigits.assign(static_cast<size_t>(std::max(decimals, 0)), '0');
    // Infinity and NaN come out as zero here, which is why FixedText and FormatFloat deal with
    // them before calling.
    if (!std::isfinite(value) || value == 0)
        return out;
    // 15 significant digits, as "d.dddddddddddddde+XX".
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const char* e = std::strchr(buffer, 'e');
    std::string digits;
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.')
            digits += *p;
    // 123.45 prints with e+02 and has 3 digits before the point; 0.05 prints with e-02 and gives
    // -1, meaning one zero directly after the point.
    int pointPos = std::atoi(e + 1) + 1; // digits before the point
    // Keep pointPos + decimals digits; the first dropped digit decides.
    const int keep = pointPos + std::max(decimals, 0);
    // The value is below a tenth of the last decimal's unit, so it rounds to zero: 0.004 to 1
    // decimal has keep -1. With keep 0 the first digit still decides, so 0.06 becomes 0.1.
    if (keep < 0)
        return out;
    if (keep < static_cast<int>(digits.size())) {
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            // The carry runs left through the nines. 9.96 to 1 decimal keeps "99", which turns
            // into "00"; the inserted 1 and the moved point make it 10.0.
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    } else {
        // Beyond the 15 significant digits zeros follow, so large numbers show no binary noise.
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');
    }
    // digits now holds pointPos integer digits (pointPos may be <= 0) and then the decimals.
    std::string all = digits;
    // Zeros in front provide one integer digit: 0.05 to 2 decimals has digits "5" and pointPos -1,
    // becomes "005" and splits into "0" and "05".
    if (pointPos < 1) {
        all.insert(0, static_cast<size_t>(1 - pointPos), '0');
        pointPos = 1;
    }
    std::string intPart = all.substr(0, static_cast<size_t>(pointPos));
    const size_t nonZero = intPart.find_first_not_of('0');
    intPart = nonZero == std::string::npos ? "0" : intPart.substr(nonZero);
    out.IntDigits = intPart;
    out.FracDigits = all.substr(static_cast<size_t>(pointPos));
    out.FracDigits.resize(static_cast<size_t>(std::max(decimals, 0)), '0');
    // The sign is judged after rounding, so -0.004 to 2 decimals is a plain 0.00.
    out.Negative = value < 0 && (intPart != "0" || out.FracDigits.find_first_not_of('0') != std::string::npos);
    return out;
}

namespace {

[[noreturn]] void FormatError(StringView format)
{
    throw EConvertError(u"Format '" + String(format) + u"' invalid or incompatible with argument");
}

// Widens char by char, which is right for ASCII alone; the callers pass digit strings.
String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

String FixedText(double value, int decimals, const TFormatSettings& settings)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    const TDecimalText d = DecimalRound(value, decimals);
    String s = d.Negative ? u"-" : u"";
    s += Ascii(d.IntDigits);
    // With 0 decimals the separator is left out too.
    if (!d.FracDigits.empty()) {
        s += settings.DecimalSeparator;
        s += Ascii(d.FracDigits);
    }
    return s;
}

String HexText(uint64_t value, int precision, bool upper)
{
    String s = IntToHex(value, precision);
    if (!upper)
        for (char16_t& c : s)
            if (c >= u'A' && c <= u'F')
                c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

} // namespace

String Format(StringView format, std::initializer_list<TVarRec> args) { return Format(format, args, FormatSettings); }

// Copies plain text and handles one placeholder per round. i is the reading position, which
// readNumber also moves; next is the argument the following placeholder takes. Text arguments are
// views, so their strings must live until the call returns.
String Format(StringView format, std::initializer_list<TVarRec> args, const TFormatSettings& settings)
{
    const TVarRec* argv = args.begin();
    const size_t argc = args.size();
    size_t next = 0;
    String out;
    const size_t n = format.size();
    size_t i = 0;
    auto readNumber = [&](int& value) {
        bool any = false;
        // Set even when no digit follows, which makes a bare "." mean precision 0.
        value = 0;
        while (i < n && format[i] >= u'0' && format[i] <= u'9') {
            value = value * 10 + (format[i++] - u'0');
            any = true;
        }
        return any;
    };
    while (i < n) {
        const char16_t c = format[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i >= n)
            FormatError(format);
        if (format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int number = 0;
        const size_t start = i;
        // Leading digits are an index only if a colon follows; otherwise i goes back and they are
        // read as the width. "%1:s" picks argument 1, while "%10d" has width 10.
        if (readNumber(number) && i < n && format[i] == u':') {
            // Counting goes on from here: in "%1:s %0:s %s" the last placeholder takes argument 1
            // again.
            next = static_cast<size_t>(number);
            ++i;
        } else {
            i = start;
        }
        bool left = false;
        if (i < n && format[i] == u'-') {
            left = true;
            ++i;
        }
        // Precision -1 stands for "not given", which each type treats in its own way.
        int width = 0, precision = -1;
        readNumber(width);
        if (i < n && format[i] == u'.') {
            ++i;
            readNumber(precision);
        }
        // Also catches an index past the list and a placeholder that breaks off before its type
        // letter.
        if (i >= n || next >= argc)
            FormatError(format);
        const char16_t type = format[i++];
        const TVarRec::Value& arg = argv[next++].Get();
        const auto* asInt = std::get_if<int64_t>(&arg);
        const auto* asUnsigned = std::get_if<uint64_t>(&arg);
        String text;
        switch (type) {
        case u'd':
        case u'D':
        case u'u':
        case u'U': {
            if (!asInt && !asUnsigned)
                FormatError(format);
            const bool negative = asInt && *asInt < 0 && type != u'u' && type != u'U';
            // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose
            // positive counterpart does not fit int64_t.
            uint64_t magnitude = asUnsigned ? *asUnsigned
                                 : negative ? 0ull - static_cast<uint64_t>(*asInt)
                                 : type == u'd' || type == u'D' ? static_cast<uint64_t>(*asInt)
                                            : static_cast<uint32_t>(*asInt); // %u of a negative int: its 32 bits
            text = Ascii(std::to_string(magnitude));
            // The zeros go in before the sign, so the precision counts digits only: "%.3d" of -5
            // gives "-005".
            if (precision > static_cast<int>(text.size()))
                text.insert(0, static_cast<size_t>(precision) - text.size(), u'0');
            if (negative)
                text.insert(text.begin(), u'-');
            break;
        }
        case u'x':
        case u'X': {
            if (!asInt && !asUnsigned)
                FormatError(format);
            // A negative int shows its 32 bits, a 64-bit value all 64.
            const uint64_t bits = asUnsigned ? *asUnsigned
                                  : (*asInt >= INT32_MIN && *asInt <= INT32_MAX) ? static_cast<uint32_t>(*asInt)
                                                                                 : static_cast<uint64_t>(*asInt);
            text = HexText(bits, precision, type == u'X');
            break;
        }
        case u'f':
        case u'F': {
            double v = 0;
            if (const auto* d = std::get_if<double>(&arg))
                v = *d;
            else if (asInt)
                v = static_cast<double>(*asInt);
            else if (asUnsigned)
                v = static_cast<double>(*asUnsigned);
            else
                FormatError(format);
            // Integers are accepted as well and shown with decimals; more than 18 decimals are cut
            // to 18.
            text = FixedText(v, precision < 0 ? 2 : std::min(precision, 18), settings);
            break;
        }
        case u's':
        case u'S': {
            const auto* s = std::get_if<StringView>(&arg);
            if (!s)
                FormatError(format);
            // The precision counts UTF-16 units; a shorter text is taken whole.
            text = String(precision >= 0 ? s->substr(0, static_cast<size_t>(precision)) : *s);
            break;
        }
        case u'p':
        case u'P': {
            const auto* p = std::get_if<const void*>(&arg);
            if (!p)
                FormatError(format);
            text = IntToHex(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(*p)), 16);
            break;
        }
        default:
            FormatError(format);
        }
        // The width is a minimum, and longer text is not cut. 42 with "%5d" gets three blanks in
        // front, with "%-5d" three behind.
        if (static_cast<int>(text.size()) < width) {
            const size_t pad = static_cast<size_t>(width) - text.size();
            if (left)
                text.append(pad, u' ');
            else
                text.insert(0, pad, u' ');
        }
        out += text;
    }
    return out;
}

namespace {

// One section of a FormatFloat pattern, split into its parts.
struct FloatPattern {
    String Prefix, Suffix;  // literal text before the first and after the last placeholder
    int IntZeros = 0;       // "0" placeholders before the point: the least number of integer digits
    int FracZeros = 0;      // "0" placeholders after the point: decimals always shown
    int FracMax = 0;        // all placeholders after the point: decimals at most
    bool Grouping = false;  // a "," among the integer placeholders
    bool HasPoint = false;
    bool HasDigits = false; // any placeholder at all
};

// Splits at semicolons outside quotes. The quote marks stay in the sections because ParsePattern
// has to recognise the literals again.
std::vector<String> SplitSections(StringView format)
{
    // Starts with one section, so sections[0] exists even for an empty format.
    std::vector<String> sections(1);
    char16_t quote = 0;
    for (const char16_t c : format) {
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// Collects literal text in pendingLiteral and decides at the next placeholder, or at the end,
// where it belongs. "#,##0.00 kg" gives Grouping, IntZeros 1, FracZeros 2, FracMax 2 and the
// suffix " kg".
FloatPattern ParsePattern(StringView section)
{
    FloatPattern p;
    bool afterPoint = false, seenPlaceholder = false;
    String pendingLiteral;
    char16_t quote = 0;
    for (const char16_t c : section) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                pendingLiteral += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        // The point and the comma count as placeholders here, so they too end the prefix.
        const bool placeholder = c == u'0' || c == u'#' || c == u'.' || c == u',';
        if (!placeholder) {
            pendingLiteral += c;
            continue;
        }
        // Text between placeholders is dropped; text before the first one is the prefix.
        if (!seenPlaceholder)
            p.Prefix = pendingLiteral;
        pendingLiteral.clear();
        seenPlaceholder = true;
        if (c == u'.') {
            // A second point has no effect, nor does a comma after the point.
            if (!afterPoint) {
                afterPoint = true;
                p.HasPoint = true;
            }
        } else if (c == u',') {
            if (!afterPoint)
                p.Grouping = true;
        } else {
            p.HasDigits = true;
            if (afterPoint) {
                ++p.FracMax;
                // A "0" makes every decimal place before it compulsory: "0.#0" has FracZeros 2.
                if (c == u'0')
                    p.FracZeros = p.FracMax;
            } else if (c == u'0') {
                ++p.IntZeros;
            }
        }
    }
    // A section without placeholders is text throughout and is kept as the prefix.
    if (seenPlaceholder)
        p.Suffix = pendingLiteral;
    else
        p.Prefix = pendingLiteral;
    return p;
}

} // namespace

String FormatFloat(StringView format, double value) { return FormatFloat(format, value, FormatSettings); }

String FormatFloat(StringView format, double value, const TFormatSettings& settings)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    const std::vector<String> sections = SplitSections(format);
    const FloatPattern first = ParsePattern(sections[0]);
    if (format.empty())
        return FloatToStr(value);
    // The section: negative values take the second, zero the third (when given and not empty).
    size_t index = 0;
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        index = 1;
    // Zero is judged by the first section's decimals: 0.004 with "0.00;-0.00;'none'" counts as
    // zero and shows "none". Tested after the sign, it also takes over small negative values.
    const TDecimalText firstRounded = DecimalRound(value, first.FracMax);
    const bool zero = !firstRounded.Negative && firstRounded.IntDigits == "0" &&
                      firstRounded.FracDigits.find_first_not_of('0') == std::string::npos;
    if (zero && sections.size() >= 3 && !sections[2].empty())
        index = 2;
    const FloatPattern p = index == 0 ? first : ParsePattern(sections[index]);
    // Rounded anew, since the chosen section may have another number of decimals.
    const TDecimalText d = DecimalRound(value, p.FracMax);
    String out;
    // Only the first section shows a minus sign of its own.
    if (index == 0 && d.Negative)
        out += u'-';
    out += p.Prefix;
    if (p.HasDigits) {
        // A zero integer part starts out empty, so the pattern decides: 0.5 is ".50" with "#.00"
        // and "0.50" with "0.00".
        std::string intDigits = d.IntDigits == "0" ? std::string() : d.IntDigits;
        if (static_cast<int>(intDigits.size()) < p.IntZeros)
            intDigits.insert(0, static_cast<size_t>(p.IntZeros) - intDigits.size(), '0');
        for (size_t k = 0; k < intDigits.size(); ++k) {
            // A separator goes where the digits left are a multiple of three: 1234567 gets one
            // before the 2 and one before the 5. Padding zeros count too, so 12 with "0,000" gives
            // "0,012".
            if (p.Grouping && k > 0 && (intDigits.size() - k) % 3 == 0)
                out += settings.ThousandSeparator;
            out += static_cast<char16_t>(intDigits[k]);
        }
        std::string frac = d.FracDigits;
        // Drops zeros that only "#" places hold: 1.5 with "0.0##" has "500" and keeps "5". If
        // nothing is left, the separator goes as well, so 2 with "0.##" is "2".
        while (static_cast<int>(frac.size()) > p.FracZeros && frac.back() == '0')
            frac.pop_back();
        if (!frac.empty()) {
            out += settings.DecimalSeparator;
            out += Ascii(frac);
        }
    }
    out += p.Suffix;
    return out;
}

int64_t Round(double value) noexcept
{
    const double f = std::floor(value);
    // The distance from the floor is not negative, even for negative values. At exactly one half
    // an odd floor moves up: -2.5 has floor -3 and gives -2, while 2.5 keeps 2.
    const double diff = value - f;
    double r = f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0))
        r = f + 1;
    // The limit is 2^63, one more than int64_t holds, hence >= above and < below. The test
    // precedes the cast because casting an out-of-range double is undefined.
    if (r >= 9.2233720368547758e18 || r < -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

#ifndef _WIN32
int MulDiv(int a, int b, int c) noexcept
{
    if (c == 0)
        return -1;
    // Two 32-bit factors cannot overflow 64 bits.
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // The division runs on magnitudes and the sign is put back at the end, so both signs round
    // alike.
    const uint64_t p = product < 0 ? 0ull - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
    const uint64_t d = c < 0 ? 0ull - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    // Adding half the divisor rounds halves away from zero: 7 * 1 / 2 is (7 + 1) / 2 = 4, and -7
    // gives -4.
    const uint64_t q = (p + d / 2) / d;
    // The negative range reaches one further, to -2147483648.
    if (negative ? q > 0x80000000ull : q > 0x7FFFFFFFull)
        return -1;
    return negative ? static_cast<int>(0ll - static_cast<int64_t>(q)) : static_cast<int>(q);
}
#endif
