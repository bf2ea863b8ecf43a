// The plug-in list dialog's model.
#include "app/extensions/PluginListModel.h"

#include "app/common/TextHelpers.h"
#include "app/extensions/RowMoves.h"

#include <algorithm>

// Keeps the dialog's working order of plug-in paths and its selected rows, apart from any window.
// Changes of selection go through Select, and the moves re-order FOrder and then hand it the rows'
// new places. A start index out of range falls back to row 0, and an empty list selects nothing.
TPluginListModel::TPluginListModel(std::vector<String> fileNames, int selectIndex) : FOrder(std::move(fileNames))
{
    if (!FOrder.empty())
        Select({selectIndex >= 0 && selectIndex < Count() ? selectIndex : 0});
}

// Keeps the rows in range, ascending and unique; sorting comes first because unique drops only
// neighbours. With three plug-ins, {2, 0, 7, 2} becomes {0, 2} and FCurrent 0.
void TPluginListModel::Select(std::vector<int> rows)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= Count(); }), rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    FSelection = std::move(rows);
    FCurrent = FSelection.empty() ? -1 : FSelection.front();
}

void TPluginListModel::MoveUp(bool toTop)
{
    // FCurrent is the topmost selected row, so this covers both no selection (-1) and a selection
    // that touches the top.
    if (FCurrent < 1)
        return;
    Select(MoveRowsUp(Count(), FSelection, toTop, [this](int from, int to) { MoveElement(FOrder, from, to); }));
}

void TPluginListModel::MoveDown(bool toBottom)
{
    if (!MoveDownEnabled())
        return;
    Select(MoveRowsDown(Count(), FSelection, toBottom, [this](int from, int to) { MoveElement(FOrder, from, to); }));
}

void TPluginListModel::DragMove(int from, int to)
{
    if (from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    MoveElement(FOrder, from, to);
    Select({to});
}

bool TPluginListModel::MoveDownEnabled() const noexcept
{
    // The selection is sorted, so back() is its lowest row on screen.
    return !FSelection.empty() && FSelection.back() < Count() - 1;
}

bool TPluginListModel::OneValidSelected() const noexcept
{
    return FSelection.size() == 1 && FCurrent >= 0 && FCurrent < Count();
}

bool TPluginListModel::PropertiesEnabled(const std::function<bool(const String&)>& hasProperties) const
{
    return OneValidSelected() && hasProperties && hasProperties(FOrder[static_cast<size_t>(FCurrent)]);
}

String TPluginListModel::CaptionText(const std::function<String(const String&)>& nameAndVersion) const
{
    if (!OneValidSelected() || !nameAndVersion)
        return String();
    return EscapeMenuCaption(nameAndVersion(FOrder[static_cast<size_t>(FCurrent)]));
}

// The folder is cut off first, so a dot in its name doesn't count: "x.y\tool.v2.dll" gives
// "tool.v2".
String PluginDisplayName(const String& fileName)
{
    const size_t slash = fileName.find_last_of(u"\\/");
    String name = slash == String::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    return dot == String::npos ? name : name.substr(0, dot);
}
