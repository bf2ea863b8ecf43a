// The paper-kind table (generated) and the driver's paper sizes.
#include "app/printing/PaperTable.h"

namespace {

// Looks up a paper kind by its 1-based number in a constant table, and rounds tenths of a
// millimetre to whole millimetres: 2794 becomes 279.
const TPaperKind Kinds[PaperKindCount] = {
#include "app/printing/PaperTable.inc"
};

int32_t TenthsToMillimetres(int32_t v) noexcept { return static_cast<int32_t>(v / 10.0 + 0.5); }

} // namespace

const TPaperKind* FindPaperKind(int32_t kind) noexcept
{
    return kind >= 1 && kind <= PaperKindCount ? &Kinds[kind - 1] : nullptr;
}

TPoint PaperSizeFromTenths(TPoint tenths) noexcept
{
    return {TenthsToMillimetres(tenths.X), TenthsToMillimetres(tenths.Y)};
}
