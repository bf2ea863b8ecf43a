// The options dialog's working copies and the rules of its controls.
#include "plugins/preview/OptionsModel.h"

#include "app/common/TextHelpers.h"
#include "base/TextHelpers.h"

#include <algorithm>

namespace vistel {

// Keeps the options dialog's edits apart from the program's settings. Load fills the working
// copies, the other methods change or query them, and Store writes them to the caller's variables.
// The script edits take row indexes in ascending order; deleting and moving give back the new
// current row or selection, which replaces the indexes passed in. The moves go through
// MoveScriptTo, which checks no index itself.
String LastOptionsPage;
int32_t LastOptionsNode = -1;

namespace {


} // namespace

int ThemeItem(uint8_t number)
{
    // The position in ThemeNumbers is the item, so 255 gives 2.
    for (size_t i = 0; i < std::size(ThemeNumbers); ++i) {
        if (ThemeNumbers[i] == number)
            return static_cast<int>(i);
    }
    return -1;
}

void TOptionsModel::Load(int32_t barPos, bool autoDisplay, const TStringList& modeList, const std::vector<String>& modes,
                         const TPluginItems& plugins, const TExportFormatItems& formats, const TOptions& options)
{
    BarPos = barPos;
    AutoDisplay = autoDisplay;
    Modes.clear();
    for (const String& name : modes) {
        bool listed = false;
        for (int i = 0; i < modeList.Count() && !listed; ++i)
            listed = SameAsciiText(modeList[i], name);
        Modes.push_back({name, listed});
    }
    Plugins.Assign(plugins);
    Formats = formats;
    Options = options;
}

void TOptionsModel::Store(int32_t& barPos, bool& autoDisplay, TStringList& modeList, TPluginItems& plugins,
                          TExportFormatItems& formats, TOptions& options) const
{
    barPos = BarPos;
    autoDisplay = AutoDisplay;
    modeList.Clear();
    for (const TModeRow& row : Modes) {
        if (row.Checked)
            modeList.Add(row.Name);
    }
    plugins.Assign(Plugins);
    formats = Formats;
    // Debug and TextSize are not shown: they keep the program's values.
    const bool debug = options.Debug;
    const uint8_t textSize = options.TextSize;
    // This overwrites the whole struct, so the two kept values have to be read before it and put
    // back after it.
    options = Options;
    options.Debug = debug;
    options.TextSize = textSize;
}

String TOptionsModel::ArgumentsPreview(int32_t format, const String& extra2, const String& extra3) const
{
    if (format < 0 || static_cast<size_t>(format) >= Formats.size())
        return {};
    const TExportFormat& f = Formats[static_cast<size_t>(format)];
    String text = f.Arguments;
    if (!extra2.empty())
        text += u" " + FormatMessageText(f.ExtraArguments2[1], extra2);
    if (!extra3.empty())
        text += u" " + FormatMessageText(f.ExtraArguments3[1], extra3);
    return text;
}

bool TOptionsModel::AddScript(const String& path, const std::function<bool(const String&)>& exists)
{
    // exists is asked last, once the path is known to be non-empty and new to the list.
    if (path.empty() || Plugins.FindByFileName(path) || !exists(path))
        return false;
    Plugins.Add().SetFileName(path);
    return true;
}

int32_t TOptionsModel::DeleteScripts(const std::vector<int32_t>& selected)
{
    if (selected.empty())
        return Plugins.Count() > 0 ? 0 : -1;
    // Going from the last row back, a deletion does not shift the rows still to go. With rows 1
    // and 3 of five, 3 goes first, then 1; three are left and row 1 is current.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it >= 0 && *it < Plugins.Count())
            Plugins.Delete(*it);
    }
    if (Plugins.Count() == 0)
        return -1;
    // Rows 3 and 4 of five leave three rows, so the current row is clamped from 3 to 2.
    return std::min(selected.front(), Plugins.Count() - 1);
}

// The row is inserted after it has been taken out, so to is its final index: A B C with 0 moved to
// 2 becomes B C A. Both indexes must be valid. The pointers refer to entries of Plugins, which
// therefore stays untouched until the new list is complete.
void TOptionsModel::MoveScriptTo(int32_t from, int32_t to)
{
    TPluginItems moved;
    std::vector<const TPlugin*> order;
    for (int i = 0; i < Plugins.Count(); ++i)
        order.push_back(&Plugins.Items(i));
    const TPlugin* item = order[static_cast<size_t>(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, item);
    for (const TPlugin* plugin : order)
        moved.Add().Assign(*plugin);
    Plugins.Assign(moved);
}

bool TOptionsModel::MoveScript(int32_t from, int32_t to)
{
    if (from < 0 || to < 0 || from >= Plugins.Count() || to >= Plugins.Count() || from == to)
        return false;
    MoveScriptTo(from, to);
    return true;
}

std::vector<int32_t> TOptionsModel::MoveScriptsUp(const std::vector<int32_t>& selected, bool toTop)
{
    if (selected.empty() || selected.front() < 1)
        return selected;
    // One step for the whole selection keeps its gaps: rows 2 and 4 sent to the top become 0 and
    // 2. In ascending order a move leaves the later selected rows where they are.
    const int32_t step = toTop ? selected.front() : 1;
    std::vector<int32_t> moved;
    for (const int32_t row : selected) {
        MoveScriptTo(row, row - step);
        moved.push_back(row - step);
    }
    return moved;
}

std::vector<int32_t> TOptionsModel::MoveScriptsDown(const std::vector<int32_t>& selected, bool toBottom)
{
    if (selected.empty() || selected.back() > Plugins.Count() - 2)
        return selected;
    const int32_t step = toBottom ? Plugins.Count() - selected.back() - 1 : 1;
    std::vector<int32_t> moved(selected.size());
    // Descending here, since moving an upper row down first would shift the selected rows below
    // it. With five rows, 0 and 2 sent to the bottom have step 2: 2 goes to 4, then 0 to 2. The
    // index is compared before it is decremented, so the loop ends after row 0 of the selection.
    for (size_t i = selected.size(); i-- > 0;) {
        MoveScriptTo(selected[i], selected[i] + step);
        moved[i] = selected[i] + step;
    }
    return moved;
}

String TOptionsModel::UseOf(const std::vector<int32_t>& selected) const
{
    if (selected.empty())
        return {};
    const String& first = Plugins.Items(selected.front()).Use();
    for (const int32_t row : selected) {
        if (Plugins.Items(row).Use() != first)
            return {};
    }
    return first;
}

void TOptionsModel::SetUse(const std::vector<int32_t>& selected, const String& use)
{
    for (const int32_t row : selected)
        Plugins.Items(row).SetUse(use);
}

} // namespace vistel
