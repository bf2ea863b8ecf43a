// The script statements a recorded keystroke appends to a window's macro: typed and input-method
// characters, Backspace, Tab, Enter, and the navigation and clipboard keys the editor handles itself.
#pragma once

#include "base/String.h"

#include <cstdint>

// What one keystroke records: a statement, the name of a window action whose generic line is
// recorded, or nothing (both empty).
struct TRecordedKey {
    String Statement;
    String ActionName;
    bool Empty() const noexcept { return Statement.empty() && ActionName.empty(); }
};

// The selection a Tab acts on, in display rows: anchor and caret (column, row) and the lengths of
// their rows.
struct TTabSelection {
    bool BoxMode = false;
    int32_t AnchorColumn = 0, AnchorRow = 0, AnchorRowLength = 0;
    int32_t CaretColumn = 0, CaretRow = 0, CaretRowLength = 0;
    int32_t AnchorOffset = 0, CaretOffset = 0;
};

// Characters arrive one UTF-16 unit at a time. A character outside the Basic Multilingual Plane
// comes as a surrogate pair and is recorded as one statement: the high half is held until its low
// half arrives.
class TKeystrokeRecorder {
public:
    // A typed character (WM_CHAR): Backspace, Tab (by the selection), Enter, or a character of 32 or
    // more; other control characters record nothing.
    TRecordedKey Char(char16_t c, bool overwrite, const TTabSelection& selection, bool shift);
    // A character delivered by the input method.
    TRecordedKey ImeChar(char16_t c, bool overwrite);
    // A key that the editor handles itself (WM_KEYDOWN): virtual-key code and modifier state.
    static TRecordedKey KeyDown(uint16_t key, bool shift, bool alt, bool ctrl, bool vertical,
                                bool multiSelectEnabled, bool boxSelection);

private:
    TRecordedKey Text(char16_t c, bool overwrite);
    char16_t FPendingHigh = 0;
};

// "document.selection.Text = \"%s\";" or the overwrite form, with the text escaped.
String InsertStatement(const String& text, bool overwrite);
