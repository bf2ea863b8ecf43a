// Which display rows each of the 512 scroll-bar marker slots of a store stands for.
#pragma once

#include <cstdint>

// Slot i covers rows ScrollBarSlotFirstRow(i) .. ScrollBarSlotLastRow(i) of a document of rowCount
// rows (at least 1). When the document has fewer rows than slots, neighbouring slots start at the
// same row.
int32_t ScrollBarSlotFirstRow(int32_t slot, int32_t rowCount) noexcept;
int32_t ScrollBarSlotLastRow(int32_t slot, int32_t rowCount) noexcept;
