// The texts of the editor window's status bar for one document, and the 50 ms refresh throttle.
#pragma once

#include "base/String.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>

// Panel 2: "%d 行, %d 列", both 1-based.
String LineColumnText(int line, int column);
// Panel 3 without a selection: c is the character at the caret (0 at the end of the text), next the
// one after it. "EOF"; a line break by the line ending ("CR + LF", "CR", "LF"); "U+XXXX" (the code
// point, a surrogate pair joined) in the Unicode encodings; "0xXX" or "0xXXXX" otherwise.
String CaretCharacterText(char16_t c, char16_t next, TFileEncoding encoding, uint8_t lineEnding);
// Panel 3 with a box selection: "%d 列 (%d 行) 選択".
String BoxSelectionText(int columns, int rows);
// Panel 3 with a stream selection: "%d 文字 (%d 行) 選択".
String StreamSelectionText(int characters, int lines);

// Where a stream selection starts and ends, in display rows.
struct TSelectionRows {
    int StartRow = 0;
    int EndRow = 0;
    int EndColumn = 0;        // the end's column in its row
    bool RowsExist = true;    // both rows are rows of the text
    int StartLogicalLine = 0; // the logical lines of the two rows (when they exist)
    int EndLogicalLine = 0;
    bool EndRowContinues = false; // the end's row continues the logical line of the row before it
};
// The lines a stream selection covers; a selection that ends at the start of a line does not count it.
int SelectionLineCount(const TSelectionRows& rows, bool lineColumnView) noexcept;

// Panels 5 to 7.
String LineEndingText(uint8_t lineEnding);
String OverwriteText(bool overwrite);
String ReadOnlyText(bool readOnly);

// The character-count box: total characters without line breaks, or the selection's before " / ".
String CharacterCountText(bool hasSelection, int selected, int total);

// At most one refresh per 50 ms: a request within 50 ms of the last refresh restarts the timer
// instead; the timer refreshes when it runs out. Ticks are milliseconds, compared by unsigned
// difference so the tick count may wrap.
class TStatusThrottle {
public:
    enum class TAction { Refresh, RestartTimer, Nothing };
    static constexpr uint32_t Interval = 50;
    // A request at tick now; while a macro runs only the timer refreshes.
    TAction Request(uint32_t now, bool macroRunning) noexcept;
    // The timer ran out at tick now: refresh.
    void TimerFired(uint32_t now) noexcept { FLastTick = now; }
    uint32_t LastTick() const noexcept { return FLastTick; }

private:
    uint32_t FLastTick = 0; // 0 before the first refresh
};
