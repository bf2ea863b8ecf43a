// Which display rows each scroll-bar marker slot stands for.
#include "editor/view/ScrollBarSlots.h"

#include "engine/text/NotePadStrings.h"

#include <algorithm>

namespace {

constexpr double LastSlot = TNotePadStrings::ScrollBarMarkerCount - 1;

// Computed in double precision and truncated: the integer product would overflow for long documents.
int32_t SlotStart(int32_t slot, int32_t rowCount) noexcept
{
    return static_cast<int32_t>(slot * static_cast<double>(rowCount - 1) / LastSlot);
}

} // namespace

int32_t ScrollBarSlotFirstRow(int32_t slot, int32_t rowCount) noexcept { return SlotStart(slot, rowCount); }

int32_t ScrollBarSlotLastRow(int32_t slot, int32_t rowCount) noexcept
{
    const int32_t first = SlotStart(slot, rowCount);
    return std::min(std::max(first, SlotStart(slot + 1, rowCount) - 1), rowCount - 1);
}
