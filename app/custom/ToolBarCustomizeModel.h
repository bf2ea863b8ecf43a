// What the tool-bar customise dialog edits, without its window: the bar's entries and the actions that
// can still be added, the selection of each list, and the moves between them.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <span>
#include <vector>

// One action of the window's action list as the dialog sees it.
struct TToolBarActionInfo {
    String Name;
    String Category;
    String Hint; // the whole hint; rows show the text before its first "|"
    int32_t ImageIndex = -1;
};

// "File" 0, "Edit" 1 ... "_Modes" 11; any other category -1.
int32_t GetToolBarCategoryRank(StringView category) noexcept;

// Entries are indexes into the action list; Separator stands for a separator.
class TToolBarCustomizeModel {
public:
    static constexpr int32_t Separator = -1;

    explicit TToolBarCustomizeModel(std::vector<TToolBarActionInfo> actions);

    std::span<const TToolBarActionInfo> Actions() const noexcept { return FActions; }
    const std::vector<int32_t>& Current() const noexcept { return FCurrent; }
    const std::vector<int32_t>& Available() const noexcept { return FAvailable; }
    // The selected row of each list, -1 for none.
    int32_t CurrentIndex = -1;
    int32_t AvailableIndex = -1;

    // The bar's buttons in order: an action's index, or Separator (also for a button without action).
    void LoadCurrent(std::span<const int32_t> entries);
    // Every action with a picture that is not on the bar, grouped by category rank, then by picture.
    void LoadAvailable();
    // The built-in slots of the Standard bar; a slot whose action the list lacks is left out.
    void LoadDefault();

    void Add();
    void Remove();
    void AddSeparator();
    void MoveUp();
    void MoveDown();
    // The default bar, then the available list again; both lists select their first row.
    void Reset();

    bool CanAdd() const noexcept { return AvailableIndex >= 0 && AvailableIndex < Count(FAvailable); }
    bool CanRemove() const noexcept { return CurrentIndex >= 0 && CurrentIndex < Count(FCurrent); }
    bool CanMoveUp() const noexcept { return CanRemove() && CurrentIndex > 0; }
    bool CanMoveDown() const noexcept { return CurrentIndex >= 0 && CurrentIndex <= Count(FCurrent) - 2; }

    // The text of a row: the action's short hint, or "区切り".
    String RowText(int32_t entry) const;
    // Type-ahead: from start to the end of the list, the first row whose text begins with the typed
    // text, letters compared without case; -1 when none.
    int32_t FindRow(const std::vector<int32_t>& list, int32_t start, StringView typed) const;
    // The bar's layout as the settings file keeps it: action names and "-".
    std::vector<String> Layout() const;

private:
    static int32_t Count(const std::vector<int32_t>& list) noexcept { return static_cast<int32_t>(list.size()); }
    int32_t FindAction(StringView name) const noexcept;
    void SortAvailable();

    std::vector<TToolBarActionInfo> FActions;
    std::vector<int32_t> FCurrent;
    std::vector<int32_t> FAvailable;
};
