// The standard paper kinds of the printer interface (DMPAPER_ 1 to 68) with their sizes, and the
// driver's paper sizes in tenths of a millimetre turned into millimetres.
#pragma once

#include "base/String.h"
#include "base/Types.h"

struct TPaperKind {
    const char16_t* Name; // the identifier, "DMPAPER_A4"
    int32_t Width, Height; // millimetres
};

// The entry of kind 1..68, or nullptr.
const TPaperKind* FindPaperKind(int32_t kind) noexcept;
constexpr int32_t PaperKindCount = 68;
constexpr int32_t PaperKindA4 = 9;

// Trunc(v / 10 + 0.5) per coordinate.
TPoint PaperSizeFromTenths(TPoint tenths) noexcept;
