// TTextPosition: a column within a display line, the display line and the buffer offset.
#pragma once

#include "base/Types.h"

#include <cstdint>

struct TTextPosition {
    int32_t X = 0;      // column in UTF-16 units; in box mode it may lie past the line's end
    int32_t Y = 0;      // display line
    int32_t Offset = 0; // buffer index

    static constexpr TTextPosition Create(int32_t x, int32_t y, int32_t offset) { return {x, y, offset}; }
    constexpr bool Equals(const TTextPosition& other) const noexcept
    {
        return X == other.X && Y == other.Y && Offset == other.Offset;
    }
    constexpr bool IsZero() const noexcept { return X == 0 && Y == 0 && Offset == 0; }
    constexpr TPoint Point() const noexcept { return {X, Y}; }
    friend constexpr bool operator==(const TTextPosition& a, const TTextPosition& b) { return a.Equals(b); }
};
