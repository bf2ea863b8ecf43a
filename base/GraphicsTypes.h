// Colour and font-style values; portable (no <windows.h>) so window-free models can hold them.
#pragma once

#include <cstdint>

// $00BBGGRR for an RGB colour; negative values are system colours ($FF000000 + the system colour
// index that GetSysColor takes).
using TColor = int32_t;

constexpr TColor SystemColor(int index) noexcept { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// System colour indexes of Win32 (COLOR_WINDOW and its neighbours).
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clGrayText = SystemColor(17);

// Font styles as a set of bits: bold, italic, underline and the fourth style (drawn by the editor as
// a wavy line; never handed to GDI).
using TFontStyles = uint8_t;
namespace FontStyle {
constexpr TFontStyles Bold = 0x01, Italic = 0x02, Underline = 0x04, Fourth = 0x08;
}
