// The colours and font style of one character cell, from its token class and highlight flags.
#pragma once

#include "NotePadOptions.h"

#include "engine/language/TokenClass.h"

#include <cstdint>

// Highlight flags of a cell (the mark buffer's bits).
namespace MarkFlag {
constexpr uint16_t Misspelt = 0x0001;
constexpr uint16_t Bracket = 0x0002;
constexpr uint16_t AutoMarker = 0x0004;
constexpr uint16_t SearchHit = 0x0008;
constexpr uint16_t MultiSelection = 0x0010;
constexpr uint16_t Selection = 0x0020;
} // namespace MarkFlag

// Bits 12 to 15 (MarkerMask, as the parser writes them) hold a marker word group 1..8 as n * 0x1000;
// 9..15 mean nothing.
// Tag bits of a background colour: the cell lies in a marker hit, drawn as a band; and the band is
// a thick underline. Real colours never set them (system colours are negative and never tagged).
constexpr TColor MarkerBandFlag = 0x04000000;
constexpr TColor MarkerUnderlineFlag = 0x08000000;

// The display element of a token class, or nullptr for the classes that have none.
const TColorItem* ElementOfKind(const TNotePadOptions& options, uint16_t kind) noexcept;

// Each returns clNone (or no style) when nothing applies; the row's own colours are then used.
TColor GetBackColor(const TNotePadOptions& options, uint16_t kind, uint16_t flags) noexcept;
TColor GetForeColor(const TNotePadOptions& options, uint16_t kind, uint16_t flags) noexcept;
TFontStyles GetFontStyle(const TNotePadOptions& options, uint16_t kind, uint16_t flags) noexcept;
