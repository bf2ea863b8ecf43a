// The line-breaking class of each UTF-16 unit and the break rule of word wrap.
#pragma once

#include <cstdint>

// Bits: 1 word character, 2 opening, 4 closing, 8 space, 16 non-starter, 64 postfix, 128 prefix.
extern const uint8_t (&LineBreakClass)[65536];

// Whether a display line may end between the units u (before) and w (after).
inline bool LineBreakAllowed(char16_t u, char16_t w) noexcept
{
    const uint8_t cu = LineBreakClass[u], cw = LineBreakClass[w];
    if (cu == 2 || (cw & 4) || (!(cu & 8) && cw == 16))
        return false;
    if (u >= u'0' && u <= u'9' && cw == 64)
        return false;
    if ((cu & 128) && w >= u'0' && w <= u'9')
        return false;
    return !((cu & 1) && (cw & 1));
}

// The runs (LineBreakClassTable.cpp) the table is built from.
struct LineBreakRun {
    char16_t First, Last;
    uint8_t Value;
};
extern const LineBreakRun LineBreakRuns[];
extern const int LineBreakRunCount;
