// The Edit and EditMove commands as data: which refuse read-only documents, what each records while a
// macro is recorded and which caret command each move runs; the GUID text; and the walks over the
// display rows that the changed-line and bookmark commands make.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <span>

// A general Edit command: whether it refuses a read-only document and its recorded statement (two
// statements of one entry are joined by CR LF); a null statement records the generic command line.
struct TEditCommandRow {
    const char16_t* Action;
    bool RefusesReadOnly;
    const char16_t* Statement;
};

std::span<const TEditCommandRow> EditCommandRows() noexcept;
// The row of the action, or null.
const TEditCommandRow* FindEditCommandRow(StringView action) noexcept;

// The statements of the two switches, for their new state.
String ReadOnlyStatement(bool readOnly);
String OverwriteStatement(bool overwrite);

// The caret command a move action runs.
enum class TCaretCommand : uint8_t { Left, Right, Up, Down, PageUp, PageDown, Home, End, Bracket, SelectMode, Cancel };

// The keys a caret command is given: Shift extends the selection, Alt makes it a box, Ctrl moves by
// word (left, right) or to the document's start or end (home, end).
namespace MoveKey {
inline constexpr uint8_t Shift = 1;
inline constexpr uint8_t Alt = 2;
inline constexpr uint8_t Ctrl = 4;
} // namespace MoveKey

struct TMoveCommandRow {
    const char16_t* Action;
    TCaretCommand Command;
    uint8_t Keys;              // MoveKey bits
    bool Logical;              // Home and End: the logical line rather than the row
    bool TextStart;            // Home: the start of the row's text
    bool Flag;                 // Bracket: extend the selection; SelectMode: box mode
    const char16_t* Statement; // null: the generic command line
};

// The 48 move and selection actions in the category's order (its menu header not among them).
std::span<const TMoveCommandRow> MoveCommandRows() noexcept;

// The registry form of a GUID: "{" 8-4-4-4-12 upper-case hexadecimal digits "}", 38 characters.
String FormatGuidText(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t (&data4)[8]);

// The display rows as the walks see them: how many, each row's logical line, and whether a row ends
// in a soft wrap (the logical line goes on in the next row).
struct TRowLines {
    int32_t Count = 0;
    std::function<int32_t(int32_t row)> LogicalLine;
    std::function<bool(int32_t row)> SoftWrap;
};

// The first row below caretRow whose logical line differs from the caret's and is marked; with wrap,
// when there is none, the first marked row from the top up to the caret's row (its own line counts
// there). -1 when no row qualifies.
int32_t FindNextMarkedRow(const TRowLines& rows, int32_t caretRow, const std::function<bool(int32_t line)>& marked,
                          bool wrap);
// The same upwards (with wrap: from the last row down to the caret's row, that row included); the
// answer is the first row of the found logical line.
int32_t FindPrevMarkedRow(const TRowLines& rows, int32_t caretRow, const std::function<bool(int32_t line)>& marked,
                          bool wrap);

// The first status-bar panel's messages when no changed line lies below or above the caret.
inline constexpr const char16_t* NoChangedLineBelowText = u"現在位置より下に変更行は見つかりませんでした。";
inline constexpr const char16_t* NoChangedLineAboveText = u"現在位置より上に変更行は見つかりませんでした。";
