// Colour helpers.
#include "ColorUtils.h"

#include "base/Numbers.h"

#include <windows.h>

namespace {

// Derives colours by arithmetic on channels packed with red in the low byte. Resolve first turns a
// negative TColor into the system colour that its low byte indexes; IsDark then chooses between
// the dark and light rules of BlendColor, TintColor and ErrorMarkColor. ParseColorString stands
// apart and only converts text.
uint32_t Resolve(TColor c) noexcept
{
    return c < 0 ? static_cast<uint32_t>(::GetSysColor(c & 0xFF)) : static_cast<uint32_t>(c);
}

int Red(uint32_t c) noexcept { return c & 0xFF; }
int Green(uint32_t c) noexcept { return (c >> 8) & 0xFF; }
int Blue(uint32_t c) noexcept { return (c >> 16) & 0xFF; }
TColor Rgb(int r, int g, int b) noexcept { return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }

// The weights add up to 1, so the sum runs from 0 to 255: pure green gives about 150 and is light,
// pure red about 76 and is dark.
bool IsDark(uint32_t c) noexcept { return 0.299 * Red(c) + 0.587 * Green(c) + 0.114 * Blue(c) < 127.0; }


} // namespace

TColor InverseColor(TColor c) noexcept { return static_cast<TColor>(Resolve(c) ^ 0xFFFFFFu); }

TColor BlendColor(TColor a, TColor b, TColor back) noexcept
{
    const uint32_t ca = Resolve(a), cb = Resolve(b);
    if (IsDark(Resolve(back))) {
        // From 200 towards 50: -150 * 60 / 100 is -90, giving 110.
        auto mix = [](int x, int y) { return x + (y - x) * 60 / 100; }; // truncates toward zero
        return Rgb(mix(Red(ca), Red(cb)), mix(Green(ca), Green(cb)), mix(Blue(ca), Blue(cb)));
    }
    // White leaves the other colour unchanged and black gives black; 128 with 128 gives 64.
    return Rgb(Red(ca) * Red(cb) / 255, Green(ca) * Green(cb) / 255, Blue(ca) * Blue(cb) / 255);
}

TColor TintColor(TColor c, float amount) noexcept
{
    const uint32_t rgb = Resolve(c);
    const double target = IsDark(rgb) ? 255.0 : 0.0;
    // In a dark colour, channel 100 with amount 0.25 becomes -155 * 0.75 + 255 = 138.75, cut to
    // 138.
    auto tint = [&](int channel) { return static_cast<int>((channel - target) * (1.0 - amount) + target); };
    return Rgb(tint(Red(rgb)), tint(Green(rgb)), tint(Blue(rgb)));
}

TColor ErrorMarkColor(TColor back) noexcept { return IsDark(Resolve(back)) ? 0x363EFC : 0x0000FF; }

void ParseColorString(const String& text, TColor& color)
{
    // Set first, so every early return below leaves clNone.
    color = clNone;
    if (text.empty() || text[0] != u'#')
        return;
    String digits = text.substr(1);
    // Each digit is doubled: "1AF" becomes "11AAFF".
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6)
        return;
    uint32_t value = 0;
    for (char16_t c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return;
        // The first digit ends up highest, so "#FF8000" gives 0xFF8000 here and 0x0080FF after the
        // swap below.
        value = value << 4 | static_cast<uint32_t>(d);
    }
    // Written as RRGGBB, held as $BBGGRR.
    color = static_cast<TColor>(((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16));
}
