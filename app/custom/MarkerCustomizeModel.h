// What the marker dialog edits, without its window: a working copy of the marker set, the list's
// selected rows and current row, and the edits its buttons, keys, mouse and edit menu make (add,
// delete, moves, colours, switches, titles, the clipboard and TSV files). OK copies the set back.
#pragma once

#include "app/custom/Markers.h"

#include <cstdint>
#include <vector>

// How a word switch's check box shows the selected rows.
enum class TMarkerSwitchState : uint8_t { Unchecked, Checked, Mixed };

class TMarkerCustomizeModel {
public:
    // The state image of a disabled word; an enabled one shows its colour index 0 to 7.
    static constexpr int DisabledImage = 8;

    // Works on a deep copy of source.
    explicit TMarkerCustomizeModel(const TMarker& source);

    TMarker& Marker() noexcept { return FMarker; }
    const TMarker& Marker() const noexcept { return FMarker; }
    int Count() const noexcept { return FMarker.WordList.Count(); }
    TWord& Word(int row) const { return *FMarker.WordList.Items(row); }
    // The row's state image: its colour when enabled, DisabledImage when not, -1 for a colour outside
    // 0 to 7.
    int StateImage(int row) const;

    // The selected rows (ascending) and the current one (-1 none); rows outside the list are dropped.
    void Select(std::vector<int> rows, int current);
    const std::vector<int>& Selection() const noexcept { return FSelection; }
    int Current() const noexcept { return FCurrent; }

    bool CanDelete() const noexcept { return FCurrent >= 0 && Count() > 0; }
    bool CanMoveUp() const noexcept { return !FSelection.empty() && FSelection.front() > 0; }
    bool CanMoveDown() const noexcept { return !FSelection.empty() && FSelection.back() <= Count() - 2; }

    // A switch over the selected rows: checked or not when they agree, Mixed when they differ.
    TMarkerSwitchState SwitchState(TWordFlags flag) const;
    // The selected rows' common title, empty when they differ or nothing is selected.
    String SelectedTitle() const;
    // Sets or clears the flag on every selected word (a regular expression is compiled again).
    void SetSwitch(TWordFlags flag, bool on);
    void SetTitle(const String& title);
    // The current row's text, as an edit of its caption in place leaves it.
    void SetText(int row, const String& text);

    // Appends a new word in the colour the fewest words carry, with the current word's switches (or
    // match case) enabled and untitled; it becomes the only selected and the current row.
    int Add(const String& text);
    // Deletes the selected words; the row after them (or the last row) becomes selected.
    void Delete();
    // The selected rows one row up or down, or as a block to the top or the bottom.
    void MoveUp(bool toTop);
    void MoveDown(bool toBottom);
    // One word taken out at from and put in at to (a row dragged to another place).
    void DragMove(int from, int to);
    // Space (Ctrl: backwards) on the selection: the next colour, 8 wrapping to 1.
    void CycleColor(bool backwards);
    // A click on a row's state image: a disabled word is enabled, an enabled one changes colour.
    void StateImageClick(int row, bool backwards);

    // The selected words, or all words, as marker lines.
    String SelectedLines() const;
    String AllLines() const;
    // Pasted lines go in at the current row (or at the end); the new rows become selected and the last
    // of them current. False when no line was a marker.
    bool Paste(StringView text);
    // Imported lines replace the list or go after it; row 0 becomes current.
    void Import(StringView text, bool replace);

private:
    TMarker FMarker;
    std::vector<int> FSelection;
    int FCurrent = -1;
};
