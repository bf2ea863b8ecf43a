// The character-class table, built at compile time from the generated runs.
#include "CharClass.h"

namespace {

struct CharClassRun {
    char16_t first, last;
    uint8_t cls;
};

constexpr CharClassRun runs[] = {
#include "CharClassTable.inc"
};

constexpr std::array<uint8_t, 65536> BuildTable()
{
    std::array<uint8_t, 65536> table{};
    for (auto& entry : table)
        entry = 255;
    for (const auto& run : runs)
        for (uint32_t c = run.first; c <= run.last; ++c)
            table[c] = run.cls;
    return table;
}

} // namespace

constinit const std::array<uint8_t, 65536> CharClassTable = BuildTable();
