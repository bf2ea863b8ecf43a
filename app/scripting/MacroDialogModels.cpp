// The events dialog's rows and delays, and the macro list dialog's working copy and selection.
#include "MacroDialogModels.h"

#include "app/common/FileHelpers.h"
#include "app/common/TextHelpers.h"
#include "app/scripting/MacroHeader.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "base/Path.h"
#include "base/TextServices.h"

#include <algorithm>

// A row's position here is also its index in FChecked and FSubItems. The last column selects the
// setting that MacroEventDelay returns, and -1 marks an event without a delay.
const std::array<TMacroEventRow, MacroEventRowCount>& MacroEventRows()
{
    static const std::array<TMacroEventRow, MacroEventRowCount> rows = {{
        {u"フォーカスを受け取った時", 0x10, -1},
        {u"フォーカスを失った時", 0x20, -1},
        {u"ファイルを開いた時", 0x40, -1},
        {u"ファイルを保存した時", 0x80, -1},
        {u"更新状態が変更された時", 0x100, -1},
        {u"カーソルが移動した時", 0x200, 0},
        {u"スクロールした時", 0x400, 1},
        {u"選択範囲が変更された時", 0x800, 2},
        {u"テキストが変更された時", 0x1000, 3},
        {u"文字が挿入された時", 0x2000, 4},
        {u"編集モードが変更された時", 0x4000, -1},
        {u"アクティブな文書が変更された時", 0x8000, -1},
        {u"文書を閉じた時", 0x10000, -1},
        {u"タブを移動した時", 0x20000, -1},
        {u"アイドル状態になった時", 0x400000, -1},
        {u"ファイルを保存する前", 0x800000, -1},
    }};
    return rows;
}

// Returns a reference into settings, so Load reads and Apply writes through the same mapping. The
// default case takes 4 and every other number, -1 included, so callers test Delay >= 0 first.
int32_t& MacroEventDelay(TMacroSettings& settings, int delay)
{
    switch (delay) {
    case 0: return settings.CaretMovedDelay;
    case 1: return settings.ScrollDelay;
    case 2: return settings.SelChangedDelay;
    case 3: return settings.ChangedDelay;
    default: return settings.CharDelay;
    }
}

void TMacroEventModel::Load(const TMacro& macro, const TMacroSettings& settings)
{
    // The whole macro is kept, so that Apply can hand back the event bits that have no row here.
    FMacro = macro;
    TMacroSettings& readable = const_cast<TMacroSettings&>(settings); // read only
    for (int row = 0; row < MacroEventRowCount; ++row) {
        const TMacroEventRow& r = MacroEventRows()[static_cast<size_t>(row)];
        FChecked[static_cast<size_t>(row)] = (macro.Events & r.Bit) != 0;
        FSubItems[static_cast<size_t>(row)] = r.Delay >= 0 ? IntToStr(MacroEventDelay(readable, r.Delay)) : String();
    }
}

// The row must exist: at() throws for one outside the table, and a negative row becomes a huge
// index and throws too.
void TMacroEventModel::Toggle(int row)
{
    bool& checked = FChecked.at(static_cast<size_t>(row));
    checked = !checked;
}

TMacroEventModel::TDelayControls TMacroEventModel::DelayControls(int row) const
{
    TDelayControls c;
    const bool hasDelay = row >= 0 && row < MacroEventRowCount && MacroEventRows()[static_cast<size_t>(row)].Delay >= 0;
    if (hasDelay) {
        c.Enabled = true;
        // The slider counts steps of 100 and ends at 40: a stored 250 gives position 2, and 9000
        // gives 90, cut to 40. Text that is no number counts as 0. The stored text stays as it is
        // until SetDelayPosition replaces it.
        c.Position = std::clamp(StrToIntDef(SubItem(row), 0) / 100, 0, 40);
    }
    // Dividing by 10.0 keeps the fraction: position 12 is shown as 1.2. Rows without a delay get a
    // text too, from the default position.
    c.ValueText = Format(SDelaySeconds, {c.Position / 10.0});
    return c;
}

void TMacroEventModel::SetDelayPosition(int row, int position)
{
    if (row < 0 || row >= MacroEventRowCount || MacroEventRows()[static_cast<size_t>(row)].Delay < 0)
        return;
    // The inverse of the scaling in DelayControls: position 12 is stored as 1200, and a position
    // above 40 as 4000.
    FSubItems[static_cast<size_t>(row)] = IntToStr(static_cast<int64_t>(std::clamp(position, 0, 40)) * 100);
}

void TMacroEventModel::Apply(TMacro& macro, TMacroSettings& settings) const
{
    // This overwrites the whole target with the copy taken by Load, so it has to come before the
    // loop sets or clears the rows' bits. Bits outside the table keep their loaded value.
    macro.Assign(FMacro);
    for (int row = 0; row < MacroEventRowCount; ++row) {
        const TMacroEventRow& r = MacroEventRows()[static_cast<size_t>(row)];
        if (FChecked[static_cast<size_t>(row)])
            macro.Events |= r.Bit;
        else
            macro.Events &= ~r.Bit;
        // Delays belong to the settings, not to the macro, and are written back even when their
        // event is unchecked.
        if (r.Delay >= 0)
            MacroEventDelay(settings, r.Delay) = StrToIntDef(FSubItems[static_cast<size_t>(row)], 0);
    }
}

void TMacroListModel::Load(const TMacroItems& items, const std::vector<String>& files, int index)
{
    FItems.Assign(items);
    FFiles = files;
    FSelected.assign(static_cast<size_t>(FItems.Count()), false);
    // An index outside the list falls back to the first row; an empty list has no selection.
    if (FItems.Count() > 0)
        SelectOnly(index >= 0 && index < FItems.Count() ? index : 0);
}

String TMacroListModel::RowCaption(int row) const { return ExtractFileName(FItems.Item(row).FileName()); }
String TMacroListModel::RowFileName(int row) const { return FItems.Item(row).FileName(); }
bool TMacroListModel::RowChecked(int row) const { return FItems.Item(row).Visible; }
bool TMacroListModel::RowMissing(int row) const { return !FItems.Item(row).LoadError().empty(); }

bool TMacroListModel::Selected(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < FSelected.size() && FSelected[static_cast<size_t>(row)];
}

int TMacroListModel::SelectedIndex() const noexcept
{
    for (size_t i = 0; i < FSelected.size(); ++i)
        if (FSelected[i])
            return static_cast<int>(i);
    return -1;
}

// Flags belong to positions, not to items: rows added at the end start unselected, while code that
// moves or deletes items must set the selection anew.
void TMacroListModel::ResizeSelection() { FSelected.resize(static_cast<size_t>(FItems.Count()), false); }

void TMacroListModel::SelectOnly(int row)
{
    ClearSelection();
    SetSelected(row, true);
}

void TMacroListModel::SetSelected(int row, bool selected)
{
    ResizeSelection();
    if (row >= 0 && row < FItems.Count())
        FSelected[static_cast<size_t>(row)] = selected;
}

void TMacroListModel::ClearSelection() { FSelected.assign(static_cast<size_t>(FItems.Count()), false); }

// The rows come in ascending order. States, DeleteSelected and the move methods rely on it when
// they take front() as the topmost and back() as the lowest selected row.
std::vector<int> TMacroListModel::SelectedRows() const
{
    std::vector<int> rows;
    for (size_t i = 0; i < FSelected.size(); ++i)
        if (FSelected[i])
            rows.push_back(static_cast<int>(i));
    return rows;
}

TMacroListModel::TControlStates TMacroListModel::States() const
{
    TControlStates s;
    const std::vector<int> rows = SelectedRows();
    const int count = RowCount();
    s.Delete = s.Edit = count > 0 && !rows.empty();
    // One selected row at the edge blocks the move for the whole selection, the same condition
    // under which MoveUp and MoveDown return early.
    s.MoveUp = !rows.empty() && rows.front() > 0;
    s.MoveDown = !rows.empty() && rows.back() < count - 1;
    if (rows.size() == 1)
        s.CaptionLabel = EscapeMenuCaption(RowFileName(rows.front()));
    if (count > 0 && !rows.empty()) {
        s.EventsCheckEnabled = true;
        int with = 0;
        for (const int row : rows)
            if (FItems.Item(row).Events & MacroEventsEnabled)
                ++with;
        // With three rows selected, three enabled give Checked, one or two give Grayed, and none
        // leaves the default state. The gray state is allowed only for such a mixed selection.
        if (with == static_cast<int>(rows.size()))
            s.EventsCheck = TTriState::Checked;
        else if (with > 0) {
            s.EventsCheck = TTriState::Grayed;
            s.AllowGrayed = true;
        }
    }
    s.EventsButton = rows.size() == 1 && s.EventsCheckEnabled && s.EventsCheck == TTriState::Checked;
    return s;
}

bool TMacroListModel::AddFiles(const std::vector<String>& files)
{
    const int before = FItems.Count();
    for (const String& chosen : files) {
        // The path as the disk spells it, whatever case it was typed in.
        const String exact = GetExactPathName(chosen);
        const String& file = exact.empty() ? chosen : exact;
        // Files added earlier in this loop are found as well, so a file chosen twice is added
        // once.
        if (FItems.Find(file))
            continue;
        if (MacroFileSource().FileExists(file))
            FItems.Add().SetFileName(file);
    }
    // When nothing was added the selection stays as it was; otherwise only the last added row is
    // selected.
    if (FItems.Count() == before)
        return false;
    ClearSelection();
    SelectOnly(FItems.Count() - 1);
    return true;
}

void TMacroListModel::DeleteSelected()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Deleting from the end keeps the remaining row numbers valid. With rows 1 and 3 of five, 3
    // goes first, then 1, and row 1 of the three left is selected.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        FItems.Delete(*it);
    // The first selected place keeps its selection; past the end, the last row is selected.
    ClearSelection();
    if (FItems.Count() > 0)
        SelectOnly(std::min(rows.front(), FItems.Count() - 1));
}

void TMacroListModel::MoveUp(bool toTop)
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || rows.front() < 1)
        return;
    // All rows move by the same distance, so gaps between them survive: rows 2 and 4 sent to the
    // top land on 0 and 2.
    const int distance = toTop ? rows.front() : 1;
    ClearSelection();
    // The topmost row goes first, so that a move does not shift selected rows still waiting for
    // theirs.
    for (const int row : rows) {
        FItems.Move(row, row - distance);
        FSelected[static_cast<size_t>(row - distance)] = true;
    }
}

void TMacroListModel::MoveDown(bool toBottom)
{
    const std::vector<int> rows = SelectedRows();
    const int count = RowCount();
    if (rows.empty() || rows.back() >= count - 1)
        return;
    const int distance = toBottom ? count - 1 - rows.back() : 1;
    ClearSelection();
    // The mirror of MoveUp, lowest row first. Rows 0 and 2 of five sent to the bottom have
    // distance 2 and land on 2 and 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        FItems.Move(*it, *it + distance);
        FSelected[static_cast<size_t>(*it + distance)] = true;
    }
}

void TMacroListModel::MoveRow(int from, int to)
{
    const int count = RowCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    FItems.Move(from, to);
    SelectOnly(to);
}

// Each row flips on its own, so a mixed selection stays mixed.
void TMacroListModel::ToggleVisibleSelected()
{
    for (const int row : SelectedRows())
        ToggleVisible(row);
}

void TMacroListModel::ToggleVisible(int row)
{
    if (row >= 0 && row < RowCount())
        FItems.Item(row).Visible = !FItems.Item(row).Visible;
}

void TMacroListModel::SetEventsEnabled(bool enabled)
{
    for (const int row : SelectedRows()) {
        int32_t& events = FItems.Item(row).Events;
        // Only the enabling bit changes; the macro's chosen events survive being switched off and
        // on.
        events = enabled ? (events | MacroEventsEnabled) : (events & ~MacroEventsEnabled);
    }
}

// Replaces the working copy only; the caller's list changes when ApplyTo runs. The files to open
// are kept.
void TMacroListModel::Reset(const TMacroItems& defaults)
{
    FItems.Assign(defaults);
    ClearSelection();
    if (FItems.Count() > 0)
        SelectOnly(0);
}

void TMacroListModel::TakeSelectedFilesForEditing()
{
    // Each call starts afresh, so files from Load or an earlier call are dropped, and with no
    // selection the list ends up empty.
    FFiles.clear();
    for (const int row : SelectedRows())
        if (MacroFileSource().FileExists(RowFileName(row)))
            FFiles.push_back(RowFileName(row));
}

// Matches the start of the file name without its folder, ignoring case. The search does not wrap
// to the top, a negative start counts as 0, and an empty text matches the first row searched.
int TMacroListModel::FindRow(const String& text, int start) const
{
    const String wanted = UpperCase(text);
    for (int row = std::max(start, 0); row < RowCount(); ++row)
        if (UpperCase(RowCaption(row)).starts_with(wanted))
            return row;
    return -1;
}

void TMacroListModel::ApplyTo(TMacroItems& items, std::vector<String>& files) const
{
    items.Assign(FItems);
    files = FFiles;
}
