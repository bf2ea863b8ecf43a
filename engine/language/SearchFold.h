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

// What the reader makes of each unit, so that the common case costs two lookups: one entry for the unit
// followed by an ordinary unit and one for the unit followed by a half-width one (the width step may
// map it then). Units whose folding depends on more (surrogates, emoji after a joiner) are marked for
// the full reader, and so is every unit followed by a voiced mark.
class TSearch::FoldTable {
public:
    static constexpr uint32_t Nothing = 0xFFFFFFFF;
    static constexpr uint32_t Slow = 0xFFFFFFFE;
    void Build(const TSearch& search);
    // nextKind: NextKind() of the unit after u.
    uint32_t Entry(char16_t u, uint8_t nextKind) const noexcept { return FEntries[nextKind][u]; }
    // 0 an ordinary unit, 1 a half-width unit, 2 a voiced mark (always read in full).
    static uint8_t NextKind(char16_t next) noexcept;

private:
    std::array<std::array<uint32_t, 0x10000>, 3> FEntries{};
};
