// Which characters each code-page family cannot store: one 16-bit mask per UTF-16 code unit, bit k
// set when family k has no byte sequence that reads back as that unit.
#pragma once

#include "engine/text/FileEncoding.h"

#include <cstdint>

namespace CodePageFamily {
constexpr uint16_t Japanese = 0x0001; // 932: Shift_JIS and ISO-2022-JP
constexpr uint16_t EucJp = 0x0002;    // the editor's own EUC-JP encoder, JIS X 0212 included
constexpr uint16_t Arabic = 0x0004;   // 1256
constexpr uint16_t Baltic = 0x0008;   // 1257
constexpr uint16_t CentralEuropean = 0x0010;    // 1250
constexpr uint16_t ChineseSimplified = 0x0020;  // 936
constexpr uint16_t ChineseTraditional = 0x0040; // 950
constexpr uint16_t Cyrillic = 0x0080;  // 1251
constexpr uint16_t Greek = 0x0100;     // 1253
constexpr uint16_t Hebrew = 0x0200;    // 1255
constexpr uint16_t Korean = 0x0400;    // 949
constexpr uint16_t Thai = 0x0800;      // 874
constexpr uint16_t Turkish = 0x1000;   // 1254
constexpr uint16_t Vietnamese = 0x2000; // 1258
constexpr uint16_t WesternEuropean = 0x4000; // 1252
} // namespace CodePageFamily

// The family bit of an encoding; 0 for the Unicode encodings (and feNone).
uint16_t CodePageMaskOf(TFileEncoding encoding) noexcept;

// The table of 65,536 masks, with at least the families of mask filled in. A family is worked out
// from the code page's own tables the first time it is asked for (a few milliseconds); the other bits
// stay 0 until then. UI thread only.
const uint16_t* CodePageClasses(uint16_t mask);
