// TAccentColor: the system accent colour and the four colours the accent-coloured parts use. One
// instance, SystemAccentColor; while it is off (or below Windows 10) every getter answers a default.
#pragma once

#include <cstdint>

class TAccentColor {
public:
    TAccentColor();

    bool Enabled() const noexcept { return FEnabled; }
    // A changed value re-reads the system's colour; the same value does nothing.
    void SetEnabled(bool enabled);
    void SetDefaults() noexcept;
    // Reads the system accent colour again and derives the shades.
    void Refresh();

    // The system accent colour after the luminance clamp; forms compare it to notice a change.
    uint32_t Value() const noexcept { return FValue; }
    uint32_t GetColor() const noexcept;
    uint32_t GetTextColor() const noexcept;
    uint32_t GetDarkColor() const noexcept;
    uint32_t GetLightColor() const noexcept;

private:
    bool FEnabled = false;
    uint32_t FValue;
    uint32_t FColor;
    uint32_t FTextColor;
    uint32_t FDarkColor;
    uint32_t FLightColor;
};

// The one instance of the program.
TAccentColor& SystemAccentColor();
