// The generated character-property tables (scripts/gen_char_properties.py), sorted by code point.
#pragma once

#include <cstdint>

struct EastAsianWidthRun {
    uint32_t First, Last;
    uint8_t Class; // 1 F, 2 H, 3 W, 4 Na, 5 A; code points in no run are N (0)
};
struct CodePointRange {
    uint32_t First, Last;
};

extern const EastAsianWidthRun EastAsianWidthRuns[];
extern const int EastAsianWidthRunCount;
extern const CodePointRange CombiningRanges[];
extern const int CombiningRangeCount;
