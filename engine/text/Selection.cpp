// TSelection: normalisation, overlap and union as the multi-selection merge uses them.
#include "engine/text/Selection.h"

#include <algorithm>
#include <utility>

namespace {

// a lies after b by (Y, then X).
bool IsAfter(const TTextPosition& a, const TTextPosition& b) noexcept
{
    return a.Y > b.Y || (a.Y == b.Y && a.X > b.X);
}

} // namespace

void TSelection::Normalize() noexcept
{
    if (IsAfter(Anchor, Caret))
        std::swap(Anchor, Caret);
    // The offsets are ordered apart from the swap, so Anchor gets the smaller one even when Y and
    // X tie or disagree with the offsets.
    const int32_t low = std::min(Anchor.Offset, Caret.Offset);
    const int32_t high = std::max(Anchor.Offset, Caret.Offset);
    Anchor.Offset = low;
    Caret.Offset = high;
    CaretX = -1;
}

bool TSelection::Overlaps(const TSelection& a, const TSelection& b) noexcept
{
    // An empty selection is a point and touching it counts: a caret at 5 overlaps 5..9, while the
    // ranges 2..5 and 5..9 stay apart.
    if (a.IsEmpty() || b.IsEmpty())
        return a.StartOffset() <= b.EndOffset() && a.EndOffset() >= b.StartOffset();
    return a.StartOffset() < b.EndOffset() && a.EndOffset() > b.StartOffset();
}

TSelection TSelection::Union(const TSelection& a, const TSelection& b) noexcept
{
    // Equal ranges return a untouched, so its direction, CaretX, KeepX and Id survive.
    if (a.Equals(b))
        return a;
    TSelection first = a;
    TSelection second = b;
    first.Normalize();
    second.Normalize();
    TSelection result;
    result.Anchor = IsAfter(first.Anchor, second.Anchor) ? second.Anchor : first.Anchor;
    result.Anchor.Offset = std::min(first.Anchor.Offset, second.Anchor.Offset);
    result.Caret = IsAfter(first.Caret, second.Caret) ? first.Caret : second.Caret;
    result.CaretX = -1;
    result.KeepX = -1;
    // The union is as new as its newer part, so merging the newest selection keeps it the newest.
    result.Id = std::max(a.Id, b.Id);
    return result;
}
