// CSS colour texts in both directions.
#include "CssColor.h"
#include "base/TextHelpers.h"

#include "base/Numbers.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Turns colour values into CSS texts and back, with red in the low byte of the value. For reading,
// three readers each accept one family of forms and return nullopt for other texts, and the first
// one that succeeds decides the colour. Writing resolves a system colour first, then prints the
// three low bytes.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) noexcept { return r | (g << 8) | (b << 16); }


bool StartsWith(StringView s, StringView prefix) noexcept { return s.substr(0, prefix.size()) == prefix; }
// The size test comes first because the subtraction would wrap for a text shorter than the suffix;
// StartsWith needs none, as substr clamps the count.
bool EndsWith(StringView s, StringView suffix) noexcept
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}


// Gives one part more than there are separators, so an empty text yields one empty part and "a,,b"
// yields three. The parts are views into s and must not outlive it.
std::vector<StringView> Split(StringView s, char16_t separator)
{
    std::vector<StringView> parts;
    for (;;) {
        const size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == StringView::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

std::optional<uint32_t> ReadHex(StringView text)
{
    if (!StartsWith(text, u"#"))
        return std::nullopt;
    StringView digits = text.substr(1);
    String six;
    if (digits.size() == 3) {
        // The short form doubles each digit: "#f80" becomes "ff8800", which reads as red 255,
        // green 136, blue 0.
        for (char16_t c : digits)
            six.append(2, c);
    } else if (digits.size() == 6) {
        six = String(digits);
    } else {
        return std::nullopt;
    }
    int v[6];
    for (size_t i = 0; i < 6; ++i)
        if ((v[i] = HexDigitValue(six[i])) < 0)
            return std::nullopt;
    return Rgb(static_cast<uint32_t>(v[0] * 16 + v[1]), static_cast<uint32_t>(v[2] * 16 + v[3]),
               static_cast<uint32_t>(v[4] * 16 + v[5]));
}

std::optional<uint32_t> ReadRgb(StringView text)
{
    if (!StartsWith(text, u"rgb"))
        return std::nullopt;
    const std::vector<StringView> parts = Split(text, u',');
    // A fourth part, the alpha, is accepted but its value is never read.
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    StringView red = TrimBlanksView(parts[0]);
    if (StartsWith(red, u"rgb("))
        red.remove_prefix(4);
    else if (StartsWith(red, u"rgba("))
        red.remove_prefix(5);
    else
        return std::nullopt;
    StringView blue = TrimBlanksView(parts[2]);
    // With three parts the closing bracket sits on blue; with four it sits on the alpha, so blue
    // may have none.
    if (EndsWith(blue, u")"))
        blue.remove_suffix(1);
    // Only the low 8 bits are kept, so values wrap rather than clamp: 256 gives 0 and -1 gives
    // 255.
    const auto channel = [](StringView s) { return static_cast<uint32_t>(StrToIntDef(TrimBlanksView(s), 0)) & 0xFF; };
    return Rgb(channel(red), channel(parts[1]), channel(blue));
}

std::optional<uint32_t> ReadHsl(StringView text)
{
    if (!StartsWith(text, u"hsl"))
        return std::nullopt;
    const std::vector<StringView> parts = Split(text, u',');
    if (parts.size() != 3)
        return std::nullopt;
    StringView hue = TrimBlanksView(parts[0]);
    if (!StartsWith(hue, u"hsl("))
        return std::nullopt;
    hue.remove_prefix(4);
    StringView saturation = TrimBlanksView(parts[1]);
    if (!EndsWith(saturation, u"%"))
        return std::nullopt;
    saturation.remove_suffix(1);
    StringView lightness = TrimBlanksView(parts[2]);
    if (!EndsWith(lightness, u")"))
        return std::nullopt;
    lightness.remove_suffix(1);
    lightness = TrimBlanksView(lightness);
    // The bracket and the blanks before it are gone by now, so "50% )" passes as well as "50%)".
    if (!EndsWith(lightness, u"%"))
        return std::nullopt;
    lightness.remove_suffix(1);
    const double h = StrToIntDef(TrimBlanksView(hue), 0), s = StrToIntDef(TrimBlanksView(saturation), 0),
                 l = StrToIntDef(TrimBlanksView(lightness), 0);
    // The system call takes 16-bit values; out-of-range inputs wrap as they would there.
    const auto scale = [](double value, double full) { return static_cast<uint16_t>(static_cast<int>(std::trunc(value / full * 240))); };
    // Lightness goes before saturation here, the reverse of the CSS order. All three are scaled to
    // 0..240: "hsl(180, 100%, 50%)" passes 120, 120, 240.
    return ColorHLSToRGBValue(scale(h, 360), scale(l, 100), scale(s, 100));
}

} // namespace

String ColorToCssString(uint32_t color, const std::function<uint32_t(int index)>& resolveSystemColor)
{
    if (color == clNoColor || color == clSysWindow || color == clSysWindowText || color == clSysHighlight)
        return {};
    // The low byte is the system colour's index. The no-colour value lacks this flag bit, so it
    // needs its own test above.
    if (color & clSystemColor)
        color = resolveSystemColor(static_cast<int>(color & 0xFF));
    static constexpr char16_t digits[] = u"0123456789abcdef";
    String text = u"#";
    // Shift 0 comes first because red is the low byte: 0x000088FF gives "#ff8800".
    for (int shift : {0, 8, 16}) {
        const uint32_t byte = (color >> shift) & 0xFF;
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

uint32_t CssStringToColor(StringView text)
{
    // The readers want different prefixes ("#", "rgb", "hsl"), so at most one accepts a text and
    // their order does not affect the result.
    for (auto reader : {ReadHex, ReadRgb, ReadHsl})
        if (const auto color = reader(text))
            return *color;
    return 0;
}
