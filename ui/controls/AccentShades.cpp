// The accent colour's derived shades.
#include "AccentShades.h"

#include "base/ColorHLS.h"

#include <algorithm>

uint32_t ClampedAccentColor(bool present, uint32_t registryValue) noexcept
{
    if (!present || registryValue == 0xFFFFFFFFu)
        return DefaultAccentColor;
    const uint32_t color = registryValue & 0xFFFFFF;
    const TColorHLS hls = ColorRGBToHLSValue(color);
    const int clamped = std::clamp(hls.Luminance, 59, 179);
    // A colour inside the range stays exactly as the user chose it: a round trip through the
    // 240-step scale would move it by a step.
    return clamped == hls.Luminance ? color : WithLuminance(hls, clamped);
}

int LightShadeLuminance(int luminance) noexcept
{
    // Upper ends of the luminance ranges and the luminance each range takes.
    static constexpr struct {
        int UpTo;
        int Shade;
    } table[] = {{62, 98},   {69, 99},   {76, 100},  {82, 101},  {89, 102},  {95, 103},
                 {105, 104}, {111, 105}, {117, 106}, {124, 107}, {130, 108}, {136, 109},
                 {142, 110}, {148, 111}, {157, 112}, {163, 113}, {169, 114}, {175, 115}};
    for (const auto& row : table)
        if (luminance <= row.UpTo)
            return row.Shade;
    return 116;
}

uint32_t AccentLightShade(uint32_t clamped) noexcept
{
    const TColorHLS hls = ColorRGBToHLSValue(clamped);
    return WithLuminance(hls, LightShadeLuminance(hls.Luminance));
}

uint32_t LowerLuminance(uint32_t color, int amount) noexcept
{
    const TColorHLS hls = ColorRGBToHLSValue(color);
    return WithLuminance(hls, std::max(0, hls.Luminance - amount));
}

uint32_t AccentTextColor(uint32_t fill) noexcept
{
    const double luma = 0.299 * static_cast<double>(fill & 0xFF) + 0.587 * static_cast<double>((fill >> 8) & 0xFF) +
                        0.114 * static_cast<double>((fill >> 16) & 0xFF);
    return luma < 127.0 ? 0xFFFFFF : 0x010101;
}
