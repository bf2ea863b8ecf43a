// The tool-bar customise dialog's lists and their edits.
#include "app/custom/ToolBarCustomizeModel.h"

#include "app/custom/CustomTexts.h"
#include "app/window/ActionTable.h"
#include "app/window/ToolBarLayout.h"
#include "base/TextServices.h"

#include <algorithm>
#include <array>

// Holds the dialog's state as two lists of indexes into one fixed action table, and moves entries
// between them. The caller sets AvailableIndex and CurrentIndex before an edit; the edit checks
// them, changes the lists and leaves the indexes on the rows to select next. The bar's list keeps
// the user's order, while the available list is sorted again whenever an action returns to it. The
// category rank found here, a plain search through a table, drives that sort.
int32_t GetToolBarCategoryRank(StringView category) noexcept
{
    static constexpr std::array<const char16_t*, 12> Ranked = {
        u"File", u"Edit", u"Search", u"View", u"Macros", u"_Macros", u"Tools", u"_Plugins", u"_Tools", u"Window",
        u"Help", u"_Modes"};
    for (size_t i = 0; i < Ranked.size(); ++i)
        if (category == Ranked[i])
            return static_cast<int32_t>(i);
    return -1;
}

TToolBarCustomizeModel::TToolBarCustomizeModel(std::vector<TToolBarActionInfo> actions) : FActions(std::move(actions)) {}

void TToolBarCustomizeModel::LoadCurrent(std::span<const int32_t> entries)
{
    // An index outside the action table becomes Separator, so the other methods can look up any
    // remaining entry in FActions unchecked.
    FCurrent.clear();
    for (int32_t entry : entries)
        FCurrent.push_back(entry >= 0 && entry < static_cast<int32_t>(FActions.size()) ? entry : Separator);
}

void TToolBarCustomizeModel::SortAvailable()
{
    const auto key = [this](int32_t entry) {
        const TToolBarActionInfo& a = FActions[static_cast<size_t>(entry)];
        // Each rank gets a band of 1000: "File" with picture 7 gives 1007, "Edit" with picture 2
        // gives 2002, and an unranked category with picture 7 gives 7, so it comes first. The
        // bands stay apart only while picture indexes are below 1000.
        return (GetToolBarCategoryRank(a.Category) + 1) * 1000 + a.ImageIndex;
    };
    // Separators never reach this list; actions by category rank, then by picture.
    std::stable_sort(FAvailable.begin(), FAvailable.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
}

void TToolBarCustomizeModel::LoadAvailable()
{
    FAvailable.clear();
    // FCurrent must be up to date by now, as it decides which actions are left out.
    for (int32_t i = 0; i < static_cast<int32_t>(FActions.size()); ++i)
        if (FActions[static_cast<size_t>(i)].ImageIndex != -1 &&
            std::find(FCurrent.begin(), FCurrent.end(), i) == FCurrent.end())
            FAvailable.push_back(i);
    SortAvailable();
}

int32_t TToolBarCustomizeModel::FindAction(StringView name) const noexcept
{
    for (size_t i = 0; i < FActions.size(); ++i)
        if (FActions[i].Name == name)
            return static_cast<int32_t>(i);
    return -1;
}

void TToolBarCustomizeModel::LoadDefault()
{
    FCurrent.clear();
    for (const String& slot : DefaultToolBarButtons()) {
        if (slot == u"-")
            FCurrent.push_back(Separator);
        else if (const int32_t action = FindAction(slot); action >= 0)
            FCurrent.push_back(action);
    }
}

void TToolBarCustomizeModel::Add()
{
    if (!CanAdd())
        return;
    const int32_t action = FAvailable[static_cast<size_t>(AvailableIndex)];
    FAvailable.erase(FAvailable.begin() + AvailableIndex);
    // The index stays put and so selects the action that moved up. After the last of 5 rows goes,
    // min(4, 3) gives 3; after the only row goes, the result is -1.
    AvailableIndex = std::min(AvailableIndex, Count(FAvailable) - 1);
    // The action goes in behind the selected row, or at the end when none is selected. Being
    // selected itself, it makes the next Add land behind it, so repeated adds keep their order.
    const int32_t at = CanRemove() ? CurrentIndex + 1 : Count(FCurrent);
    FCurrent.insert(FCurrent.begin() + at, action);
    CurrentIndex = at;
}

void TToolBarCustomizeModel::Remove()
{
    if (!CanRemove())
        return;
    const int32_t entry = FCurrent[static_cast<size_t>(CurrentIndex)];
    FCurrent.erase(FCurrent.begin() + CurrentIndex);
    // A separator is simply dropped, since the available list holds actions only.
    if (entry != Separator) {
        FAvailable.push_back(entry);
        SortAvailable();
        // Sorting may have put the action anywhere, so its row is searched for to select it.
        AvailableIndex = static_cast<int32_t>(std::find(FAvailable.begin(), FAvailable.end(), entry) - FAvailable.begin());
    }
    CurrentIndex = std::min(CurrentIndex, Count(FCurrent) - 1);
}

void TToolBarCustomizeModel::AddSeparator()
{
    // Nothing is taken from the available list, so separators can be added without limit, even to
    // an empty bar, where at is 0.
    const int32_t at = CanRemove() ? CurrentIndex + 1 : Count(FCurrent);
    FCurrent.insert(FCurrent.begin() + at, Separator);
    CurrentIndex = at;
}

void TToolBarCustomizeModel::MoveUp()
{
    if (!CanMoveUp())
        return;
    std::swap(FCurrent[static_cast<size_t>(CurrentIndex)], FCurrent[static_cast<size_t>(CurrentIndex - 1)]);
    --CurrentIndex;
}

void TToolBarCustomizeModel::MoveDown()
{
    if (!CanMoveDown())
        return;
    // With 4 entries, row 2 swaps with row 3 and stays selected there; row 3 is refused by
    // CanMoveDown.
    std::swap(FCurrent[static_cast<size_t>(CurrentIndex)], FCurrent[static_cast<size_t>(CurrentIndex + 1)]);
    ++CurrentIndex;
}

void TToolBarCustomizeModel::Reset()
{
    // The default bar must be in place before the available list is worked out from it.
    LoadDefault();
    LoadAvailable();
    CurrentIndex = FCurrent.empty() ? -1 : 0;
    AvailableIndex = FAvailable.empty() ? -1 : 0;
}

String TToolBarCustomizeModel::RowText(int32_t entry) const
{
    if (entry < 0 || entry >= static_cast<int32_t>(FActions.size()))
        return String(CustomTexts::Separator);
    return GetShortHint(FActions[static_cast<size_t>(entry)].Hint);
}

int32_t TToolBarCustomizeModel::FindRow(const std::vector<int32_t>& list, int32_t start, StringView typed) const
{
    const String prefix = UpperCase(typed);
    // A negative start counts as 0, and the search does not wrap round. Empty typed text matches
    // the row at start, if there is one.
    for (int32_t row = std::max(start, 0); row < Count(list); ++row)
        if (UpperCase(RowText(list[static_cast<size_t>(row)])).starts_with(prefix))
            return row;
    return -1;
}

std::vector<String> TToolBarCustomizeModel::Layout() const
{
    std::vector<String> slots;
    // Writes the same form that LoadDefault reads; names, unlike indexes, still fit if the action
    // list is reordered.
    for (int32_t entry : FCurrent)
        slots.push_back(entry == Separator ? String(u"-") : FActions[static_cast<size_t>(entry)].Name);
    return slots;
}
