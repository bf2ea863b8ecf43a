// TBorderStyle: whether a control draws the single client edge around itself or no border at all.
#pragma once

#include <cstdint>

enum class TBorderStyle : uint8_t { bsNone, bsSingle };
