// TAccentColor over the registry's DWM accent colour.
#include "AccentColor.h"

#include "AccentShades.h"
#include "SystemApi.h"

namespace {

// Stores one clamped system accent colour and four shades derived from it. Only Refresh reads the
// system. The colour getters choose between a stored shade and a fixed default by the enabled flag
// alone, so below Windows 10 they rely on Refresh having stored the defaults.
constexpr uint32_t DefaultColor = 0xB36300, DefaultTextColor = 0xFFFFFF, DefaultDarkColor = 0x884C00,
                   DefaultLightColor = 0xDE7B00;

} // namespace

TAccentColor::TAccentColor() { SetDefaults(); }

void TAccentColor::SetDefaults() noexcept
{
    FValue = DefaultAccentColor;
    FColor = DefaultColor;
    FTextColor = DefaultTextColor;
    FDarkColor = DefaultDarkColor;
    FLightColor = DefaultLightColor;
}

void TAccentColor::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    // Set before the call, because Refresh tests the flag to choose between the defaults and the
    // system's colour.
    FEnabled = enabled;
    Refresh();
}

void TAccentColor::Refresh()
{
    TSystemApi& api = SystemApi();
    if (api.Version().Major < 10 || !FEnabled) {
        SetDefaults();
        return;
    }
    uint32_t registryValue = 0;
    const bool present = api.ReadAccentColor(registryValue);
    FValue = ClampedAccentColor(present, registryValue);
    FLightColor = AccentLightShade(FValue);
    // Both darker shades start from the light shade, not from FValue, so FLightColor must be
    // computed first. A clamped luminance of 100 gives a light shade of 104, then 84 here and 64
    // for the dark colour.
    FColor = LowerLuminance(FLightColor, 20);
    FTextColor = AccentTextColor(FLightColor);
    FDarkColor = LowerLuminance(FLightColor, 40);
}

uint32_t TAccentColor::GetColor() const noexcept { return FEnabled ? FColor : DefaultColor; }
uint32_t TAccentColor::GetTextColor() const noexcept { return FEnabled ? FTextColor : DefaultTextColor; }
uint32_t TAccentColor::GetDarkColor() const noexcept { return FEnabled ? FDarkColor : DefaultDarkColor; }
uint32_t TAccentColor::GetLightColor() const noexcept { return FEnabled ? FLightColor : DefaultLightColor; }

TAccentColor& SystemAccentColor()
{
    static TAccentColor instance;
    return instance;
}
