// The status-bar texts and their throttle.
#include "StatusTexts.h"

#include "DocumentTexts.h"
#include "base/Format.h"
#include "base/Numbers.h"
#include "engine/text/Line.h"

#include <cstdlib>

// Turns caret, selection and document state into the short strings of the status bar, and decides
// when the bar may be refreshed. The text functions depend only on their arguments; the throttle
// alone keeps state, the tick of the last refresh.
String LineColumnText(int line, int column) { return Format(DocumentTexts::LineColumn, {line, column}); }

String CaretCharacterText(char16_t c, char16_t next, TFileEncoding encoding, uint8_t lineEnding)
{
    if (c == 0)
        return u"EOF";
    if (c == u'\n')
        return lineEnding == 1 ? u"CR" : lineEnding == 2 ? u"LF" : u"CR + LF";
    if (encoding >= feUTF16LE && encoding <= feUTF7) {
        uint32_t code = c;
        // Ten bits come from each half: D83D and DE00 give F400 + 200 + 10000, shown as U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
            code = ((c & 0x3FFu) << 10) + (next & 0x3FFu) + 0x10000;
        return u"U+" + IntToHex(code, 4);
    }
    // Shows the UTF-16 unit itself, not the bytes of the file's encoding: A is 0x41.
    return u"0x" + IntToHex(c, c < 0x100 ? 2 : 4);
}

String BoxSelectionText(int columns, int rows) { return Format(DocumentTexts::BoxSelection, {columns, rows}); }

String StreamSelectionText(int characters, int lines)
{
    return Format(DocumentTexts::StreamSelection, {characters, lines});
}

int SelectionLineCount(const TSelectionRows& r, bool lineColumnView) noexcept
{
    if (lineColumnView) {
        const int lines = r.EndRow - r.StartRow;
        // Rows 2 to 5 count as 3 when the end is at column 0 and as 4 otherwise; within one row
        // the result is 1.
        return lines + (lines == 0 || r.EndColumn != 0 ? 1 : 0);
    }
    if (!r.RowsExist)
        return r.EndRow - r.StartRow + 1;
    const int lines = r.EndLogicalLine - r.StartLogicalLine;
    // An end at column 0 of a continuation row still lies inside its logical line, so that line
    // counts.
    return lines + (lines == 0 || r.EndRowContinues || r.EndColumn != 0 ? 1 : 0);
}

// Values from 3 up give an empty text instead of reading past the names.
String LineEndingText(uint8_t lineEnding) { return lineEnding < 3 ? String(LineEndingNames[lineEnding]) : String(); }

String OverwriteText(bool overwrite) { return overwrite ? String(DocumentTexts::Overwrite) : String(); }

String ReadOnlyText(bool readOnly) { return readOnly ? String(DocumentTexts::ReadOnly) : String(); }

String CharacterCountText(bool hasSelection, int selected, int total)
{
    return hasSelection ? IntToStr(selected) + u" / " + IntToStr(total) : IntToStr(total);
}

TStatusThrottle::TAction TStatusThrottle::Request(uint32_t now, bool macroRunning) noexcept
{
    // After a refresh at tick 1000, a request at 1030 restarts the timer and one at 1050 passes.
    // This comes before the macro test, so requests during a macro can still restart the timer.
    if (FLastTick > 0 && now - FLastTick < Interval)
        return TAction::RestartTimer;
    // The tick stays as it was, because nothing was refreshed.
    if (macroRunning)
        return TAction::Nothing;
    FLastTick = now;
    return TAction::Refresh;
}
