// The window-free side of the two macro dialogs: the events dialog (sixteen event rows and five
// delays) and the macro list dialog (a working copy of the list with its selection and buttons).
// Both edit copies; the caller applies them only on OK.
#pragma once

#include "app/scripting/MacroList.h"

#include <array>
#include <vector>

struct TMacroSettings;

struct TMacroEventRow {
    const char16_t* Caption;
    int32_t Bit;
    int Delay; // the delay setting of the row (0 caret moved ... 4 character typed), -1 none
};
inline constexpr int MacroEventRowCount = 16;
const std::array<TMacroEventRow, MacroEventRowCount>& MacroEventRows();

// The five delays of the settings by the rows' Delay index.
int32_t& MacroEventDelay(TMacroSettings& settings, int delay);

class TMacroEventModel {
public:
    // Copies the macro and the delays in.
    void Load(const TMacro& macro, const TMacroSettings& settings);
    bool Checked(int row) const { return FChecked.at(static_cast<size_t>(row)); }
    void Toggle(int row);
    // The row's delay text (milliseconds in decimal); empty for rows without a delay.
    const String& SubItem(int row) const { return FSubItems.at(static_cast<size_t>(row)); }

    // The track bar and its labels for the focused row: enabled with the delay in tenths of a second
    // (rounded down) for rows with a delay, else disabled at 0.
    struct TDelayControls {
        bool Enabled = false;
        int Position = 0; // 0 to 40
        String ValueText; // "%.1f 秒"
    };
    TDelayControls DelayControls(int row) const;
    // The track bar moved on the focused row: the delay becomes position × 100 ms.
    void SetDelayPosition(int row, int position);

    // OK: the copy's fields and the rows' bits into the macro (bit 31 and bits of no row kept), the
    // delays into the settings (0 for a text that is no number).
    void Apply(TMacro& macro, TMacroSettings& settings) const;

private:
    TMacro FMacro;
    std::array<bool, MacroEventRowCount> FChecked{};
    std::array<String, MacroEventRowCount> FSubItems;
};

// The events check box's state for the selected macros.
enum class TTriState : uint8_t { Unchecked, Checked, Grayed };

class TMacroListModel {
public:
    // Copies the list and the file list; selects row index when it exists, else row 0.
    void Load(const TMacroItems& items, const std::vector<String>& files, int index);
    int RowCount() const noexcept { return FItems.Count(); }
    // The row's caption (the file name part), its full file name, its tick (visible) and whether its
    // file is missing or unreadable (shown as such; it stays until the user deletes it).
    String RowCaption(int row) const;
    String RowFileName(int row) const;
    bool RowChecked(int row) const;
    bool RowMissing(int row) const;

    bool Selected(int row) const;
    // The first selected row, -1 when none.
    int SelectedIndex() const noexcept;
    void SelectOnly(int row);
    void SetSelected(int row, bool selected);
    void ClearSelection();

    struct TControlStates {
        bool Delete = false, Edit = false, MoveUp = false, MoveDown = false;
        String CaptionLabel; // the single selected row's file name, "&" doubled
        bool EventsCheckEnabled = false;
        TTriState EventsCheck = TTriState::Unchecked;
        bool AllowGrayed = false;
        bool EventsButton = false;
    };
    TControlStates States() const;

    // Adds the existing files that are not in the list yet, each in the letter case stored on disk;
    // true when the list grew (the last row is then the only one selected).
    bool AddFiles(const std::vector<String>& files);
    void DeleteSelected();
    void MoveUp(bool toTop);
    void MoveDown(bool toBottom);
    // A row dragged from one place to another.
    void MoveRow(int from, int to);
    // Space on the list: every selected macro; a click on a row's state image: that row.
    void ToggleVisibleSelected();
    void ToggleVisible(int row);
    void SetEventsEnabled(bool enabled);
    // The working copy becomes a copy of the defaults; row 0 selected when there are rows.
    void Reset(const TMacroItems& defaults);
    // The files of the selected macros that exist, to be opened for editing.
    void TakeSelectedFilesForEditing();
    // The first row at or after start whose caption begins with text (upper-cased); -1 when none.
    int FindRow(const String& text, int start) const;

    TMacroItems& Items() noexcept { return FItems; }
    const std::vector<String>& Files() const noexcept { return FFiles; }
    // OK: the working copy and the files back to the caller's.
    void ApplyTo(TMacroItems& items, std::vector<String>& files) const;

private:
    std::vector<int> SelectedRows() const;
    void ResizeSelection();

    TMacroItems FItems;
    std::vector<String> FFiles;
    std::vector<bool> FSelected;
};
