// TSelectionList: ordering, sequence numbers and the newest selection.
#include "engine/text/SelectionList.h"

#include <algorithm>

namespace {

// Items need not be normalised, so the end is the larger of the two, whichever side the caret is
// on.
int32_t EndOffset(const TSelection& s) noexcept { return std::max(s.Anchor.Offset, s.Caret.Offset); }
int32_t EndLine(const TSelection& s) noexcept { return std::max(s.Anchor.Y, s.Caret.Y); }
int32_t EndColumn(const TSelection& s) noexcept { return std::max(s.Anchor.X, s.Caret.X); }

int Sign(int64_t v) noexcept { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

int TSelectionList::TComparer::Compare(const TSelection& l, const TSelection& r) noexcept
{
    // Subtracting in 64 bits keeps two far-apart 32-bit values from overflowing and turning the
    // sign.
    if (int d = Sign(int64_t(EndOffset(l)) - EndOffset(r)))
        return d;
    if (int d = Sign(int64_t(EndLine(l)) - EndLine(r)))
        return d;
    if (int d = Sign(int64_t(EndColumn(l)) - EndColumn(r)))
        return d;
    // The operands are reversed to put the higher Id first: with equal ends, Ids 7 and 3 give 3 -
    // 7, so 7 sorts in front.
    return Sign(int64_t(r.Id) - l.Id);
}

int32_t TSelectionList::AddSelection(const TSelection& s)
{
    TSelection item = s;
    item.Id = FNextId++;
    FItems.push_back(item);
    return Count() - 1;
}

void TSelectionList::AppendAll(std::vector<TSelection> items)
{
    // Ids rise in item order, so the last item appended becomes the newest.
    for (TSelection& item : items)
        item.Id = FNextId++;
    if (FItems.empty())
        FItems = std::move(items);
    else
        FItems.insert(FItems.end(), items.begin(), items.end());
}

void TSelectionList::InsertSelection(int32_t index, const TSelection& s)
{
    TSelection item = s;
    item.Id = FNextId++;
    // The index is not checked: it must lie in 0..Count(), and a caller that needs the sorted
    // order takes it from SortedIndex.
    FItems.insert(FItems.begin() + index, item);
}

int32_t TSelectionList::SortedIndex(const TSelection& s) const noexcept
{
    TSelection probe = s;
    // Among items with the same end that hold Ids from the counter, the probe therefore lands in
    // front.
    probe.Id = FNextId; // the copy that will be inserted is the newest
    return static_cast<int32_t>(std::lower_bound(FItems.begin(), FItems.end(), probe, TComparer()) - FItems.begin());
}

int32_t TSelectionList::FirstEndingFrom(int32_t row) const noexcept
{
    // Last rows 2, 4, 4, 9 with row 4 give index 1.
    return FirstNotEndingBefore([row](const TSelection& s) { return EndLine(s) < row; });
}

TSelection TSelectionList::GetLatest() const noexcept
{
    if (FItems.empty())
        return {{}, {}, -1, -1, -1};
    const TSelection* latest = &FItems.front();
    for (const TSelection& s : FItems)
        if (s.Id > latest->Id)
            latest = &s;
    return *latest;
}

void TSelectionList::DeleteLatest()
{
    if (FItems.empty())
        return;
    const int32_t id = GetLatest().Id;
    // Walking backwards keeps the indexes still to visit valid after an erase; every item sharing
    // the Id goes, as Add and Assign can bring in duplicates.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (FItems[i].Id == id)
            FItems.erase(FItems.begin() + i);
}

void TSelectionList::MakeLatest(int32_t index) noexcept
{
    // The item keeps its place, although a new Id can change its order among equal ends until the
    // next Sort.
    if (index >= 0 && index < Count())
        FItems[index].Id = FNextId++;
}

bool TSelectionList::IsAllEmpty() const noexcept
{
    // Also true for a list without items.
    return std::all_of(FItems.begin(), FItems.end(), [](const TSelection& s) { return s.IsEmpty(); });
}

void TSelectionList::SetRange(int32_t index, const TTextPosition& anchor, const TTextPosition& caret) noexcept
{
    if (index < 0 || index >= Count())
        return;
    FItems[index].Anchor = anchor;
    FItems[index].Caret = caret;
    // The cached x belonged to the old caret; KeepX and Id stay, and nothing is re-sorted.
    FItems[index].CaretX = -1;
}

void TSelectionList::SetCaretX(int32_t index, int32_t value) noexcept
{
    if (index >= 0 && index < Count())
        FItems[index].CaretX = value;
}

void TSelectionList::SetAllKeepX(int32_t value) noexcept
{
    for (TSelection& s : FItems)
        s.KeepX = value;
}

void TSelectionList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(), TComparer());
}
