// The marker dialog's model.
#include "app/custom/MarkerCustomizeModel.h"

#include <algorithm>

// Edits a private copy of a marker set by row number, so the caller's set stays as it was until
// something copies the result back. The edits share two fields, the selected rows and the current
// row, and Select keeps the selection sorted, free of duplicates and inside the list. Most edits
// act on that selection. Edits that add, delete or move rows finish by calling Select with the new
// numbers, except DragMove, which leaves both fields alone.
TMarkerCustomizeModel::TMarkerCustomizeModel(const TMarker& source)
{
    FMarker.Assign(source);
}

int TMarkerCustomizeModel::StateImage(int row) const
{
    const TWord& word = Word(row);
    if (!(word.Flags() & WordFlag::Enabled))
        return DisabledImage;
    return word.Kind() >= 0 && word.Kind() < 8 ? word.Kind() : -1;
}

// The other methods rely on what this leaves behind: ascending unique rows, and at least one
// selected row whenever there is a current one. With 4 rows, Select({3, 1, 3, 9}, -1) gives
// selection {1, 3} and current 1. A valid current row need not be in a selection that has other
// rows.
void TMarkerCustomizeModel::Select(std::vector<int> rows, int current)
{
    const int count = Count();
    std::erase_if(rows, [count](int row) { return row < 0 || row >= count; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    FSelection = std::move(rows);
    if (current < 0 || current >= count)
        current = FSelection.empty() ? -1 : FSelection.front();
    if (current >= 0 && FSelection.empty())
        FSelection.push_back(current);
    FCurrent = current;
}

TMarkerSwitchState TMarkerCustomizeModel::SwitchState(TWordFlags flag) const
{
    if (FSelection.empty())
        return TMarkerSwitchState::Unchecked;
    const bool first = (Word(FSelection.front()).Flags() & flag) != 0;
    for (const int row : FSelection)
        if (((Word(row).Flags() & flag) != 0) != first)
            return TMarkerSwitchState::Mixed;
    return first ? TMarkerSwitchState::Checked : TMarkerSwitchState::Unchecked;
}

// An empty result can also mean that the selected words all have an empty title.
String TMarkerCustomizeModel::SelectedTitle() const
{
    if (FSelection.empty())
        return String();
    const String& first = Word(FSelection.front()).Title();
    for (const int row : FSelection)
        if (Word(row).Title() != first)
            return String();
    return first;
}

void TMarkerCustomizeModel::SetSwitch(TWordFlags flag, bool on)
{
    for (const int row : FSelection) {
        TWord& word = Word(row);
        // Only the given bit changes, so rows that differ in their other switches keep those
        // differences.
        word.SetFlags(static_cast<TWordFlags>(on ? word.Flags() | flag : word.Flags() & ~flag));
    }
}

void TMarkerCustomizeModel::SetTitle(const String& title)
{
    for (const int row : FSelection)
        Word(row).SetTitle(title);
}

void TMarkerCustomizeModel::SetText(int row, const String& text)
{
    if (row >= 0 && row < Count())
        Word(row).SetText(text);
}

// Disabled words count towards the colours too. The switches come from the current row, so they
// must be read before Select moves it to the new word.
int TMarkerCustomizeModel::Add(const String& text)
{
    std::vector<int32_t> kinds;
    for (int i = 0; i < Count(); ++i)
        kinds.push_back(Word(i).Kind());
    const int32_t kind = LeastUsedMarkerColor(kinds);
    TWordFlags flags = FCurrent >= 0 ? Word(FCurrent).Flags() : WordFlag::MatchCase;
    flags = static_cast<TWordFlags>((flags | WordFlag::Enabled) & ~WordFlag::Titled);
    FMarker.WordList.Add(std::make_unique<TWord>(text, kind, flags));
    const int row = Count() - 1;
    Select({row}, row);
    return row;
}

void TMarkerCustomizeModel::Delete()
{
    if (!CanDelete())
        return;
    // Select replaces FSelection, so the rows are copied first. front() is valid because a current
    // row implies a selection.
    const std::vector<int> rows = FSelection;
    const int first = rows.front();
    // Going from the last row to the first keeps the remaining row numbers valid. Deleting rows 1
    // and 3 of 5 leaves 3 words, and row 1 is then the former row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        FMarker.WordList.DeleteWord(*it);
    const int row = std::min(first, Count() - 1);
    if (row >= 0)
        Select({row}, row);
    else
        Select({}, -1);
}

void TMarkerCustomizeModel::MoveUp(bool toTop)
{
    if (!CanMoveUp())
        return;
    // All rows move by the same step, so gaps between them stay: rows 2 and 4 sent to the top
    // become 0 and 2.
    const int step = toTop ? FSelection.front() : 1;
    std::vector<int> moved;
    // Ascending order matters: taking row 2 to 0 shifts only rows 0 to 2, so row 4 is still where
    // the selection says.
    for (const int row : FSelection) {
        FMarker.WordList.Insert(row - step, FMarker.WordList.Release(row));
        moved.push_back(row - step);
    }
    Select(moved, moved.front());
}

void TMarkerCustomizeModel::MoveDown(bool toBottom)
{
    if (!CanMoveDown())
        return;
    const int step = toBottom ? Count() - FSelection.back() - 1 : 1;
    std::vector<int> moved;
    // Descending order, the mirror of MoveUp: with 5 rows, rows 0 and 2 sent to the bottom have
    // step 2, and 2 goes to 4 before 0 goes to 2.
    for (auto it = FSelection.rbegin(); it != FSelection.rend(); ++it) {
        FMarker.WordList.Insert(*it + step, FMarker.WordList.Release(*it));
        moved.push_back(*it + step);
    }
    std::sort(moved.begin(), moved.end());
    Select(moved, moved.front());
}

void TMarkerCustomizeModel::DragMove(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to)
        return;
    // The target index counts in the list after the removal, so the word ends exactly at row to: B
    // dragged from 1 to 3 in A B C D gives A C D B. Selection and current row keep their old
    // numbers.
    FMarker.WordList.Insert(to, FMarker.WordList.Release(from));
}

namespace {

// Colours outside 0 to 7 come back into range: forwards -1 and 12 both give 0, backwards they give
// 7.
int32_t NextColor(int32_t kind, bool backwards) noexcept
{
    if (backwards)
        return kind <= 0 ? 7 : std::min(kind - 1, 7);
    return kind >= 7 || kind < 0 ? 0 : kind + 1;
}

} // namespace

void TMarkerCustomizeModel::CycleColor(bool backwards)
{
    for (const int row : FSelection)
        Word(row).SetKind(NextColor(Word(row).Kind(), backwards));
}

void TMarkerCustomizeModel::StateImageClick(int row, bool backwards)
{
    if (row < 0 || row >= Count())
        return;
    TWord& word = Word(row);
    if (!(word.Flags() & WordFlag::Enabled))
        word.SetFlags(static_cast<TWordFlags>(word.Flags() | WordFlag::Enabled));
    else
        word.SetKind(NextColor(word.Kind(), backwards));
}

String TMarkerCustomizeModel::SelectedLines() const
{
    std::vector<const TWord*> words;
    for (const int row : FSelection)
        words.push_back(&Word(row));
    // The pointers are borrowed from the list and serve only this call; ascending selection puts
    // the lines in list order.
    return MarkerLines(words);
}

String TMarkerCustomizeModel::AllLines() const
{
    std::vector<const TWord*> words;
    for (int i = 0; i < Count(); ++i)
        words.push_back(&Word(i));
    return MarkerLines(words);
}

bool TMarkerCustomizeModel::Paste(StringView text)
{
    std::vector<std::unique_ptr<TWord>> words = ParseMarkerLines(text);
    if (words.empty())
        return false;
    int at = FCurrent;
    std::vector<int> added;
    for (auto& word : words) {
        // The index advances with each insertion, so pasted lines keep their order: three words at
        // current row 2 take rows 2 to 4 and the old row 2 becomes 5. With no current row, they
        // are all appended.
        if (at >= 0 && at < Count()) {
            FMarker.WordList.Insert(at, std::move(word));
            added.push_back(at++);
        } else {
            FMarker.WordList.Add(std::move(word));
            added.push_back(Count() - 1);
        }
    }
    Select(added, added.back());
    return true;
}

void TMarkerCustomizeModel::Import(StringView text, bool replace)
{
    if (replace)
        FMarker.WordList.Clear();
    for (auto& word : ParseMarkerLines(text))
        FMarker.WordList.Add(std::move(word));
    if (Count() > 0)
        Select({0}, 0);
    else
        Select({}, -1);
}
