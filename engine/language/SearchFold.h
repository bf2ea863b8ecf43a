// Inside TSearch: one read of the folding reader, and the per-unit folding table for the current options.
#pragma once

#include "Search.h"

#include <array>
#include <cstdint>

struct TSearch::FoldRead {
    bool emit;
    char32_t cp;
    int consumed; // units used: 1, or 2 for a surrogate pair, a swallowed mark or a joined pair
};

struct TSearch::FoldBackRead {
    bool emit;
    char32_t cp;
    int back;    // how far the character reaches back from the position read: 1 or 2
    int forward; // units from the position read to the character's end: 1, or 2 for a surrogate pair
};

// What the reader makes of each unit on its own, so that the common case costs one lookup; units whose
// folding depends on their neighbours (surrogates, units that the width step may map because of the unit
// after them, emoji after a joiner) are marked for the full reader, and so is every unit followed by a
// voiced mark.
class TSearch::FoldTable {
public:
    static constexpr uint32_t Nothing = 0xFFFFFFFF;
    static constexpr uint32_t Slow = 0xFFFFFFFE;
    void Build(const TSearch& search);
    uint32_t operator[](char16_t u) const noexcept { return FEntries[u]; }

private:
    std::array<uint32_t, 0x10000> FEntries{};
};
