// The Edit and EditMove commands' rows and the row walks of the changed-line and bookmark commands.
#include "app/window/EditCommandRules.h"

#include <algorithm>

namespace {

// Describes the Edit and caret commands as constant tables, which pair an action name with the
// command's properties and the script statement that stands for it, null where there is none.
// Around the tables are a lookup by action name, the statements for the two switchable states and
// the GUID text. The row walks at the end find marked lines among display rows, where one logical
// line may take several rows. Nothing here changes an editor: the functions work only on their
// arguments and the tables.
constexpr TEditCommandRow EditRows[] = {
    {u"EditUndoAction", true, u"document.Undo();"},
    {u"EditRedoAction", true, u"document.Redo();"},
    {u"EditCutAction", true, u"document.selection.Cut();"},
    {u"EditCutLineAction", true, u"document.selection.SelectLine();\r\ndocument.selection.Cut();"},
    {u"EditCopyAction", false, u"document.selection.Copy();"},
    {u"EditCopyQuotesAction", false, u"document.selection.Copy(veCopyQuotes);"},
    {u"EditCopyLineAction", false, u"document.selection.SelectLine();\r\ndocument.selection.Copy();"},
    {u"EditPasteAction", true, u"document.selection.Paste();"},
    {u"EditPasteQuotesAction", true, u"document.selection.Paste(veCopyQuotes);"},
    {u"EditDeleteAction", true, u"document.selection.Delete(1);"},
    {u"EditDeleteLeftAction", true, u"document.selection.DeleteLeft(1);"},
    {u"EditDeleteLineAction", true, u"document.selection.SelectLine();\r\ndocument.selection.Delete(1);"},
    {u"EditDeleteRightLineAction", true,
     u"document.selection.EndOfLine(true, veLineLogical);\r\ndocument.selection.Delete(1);"},
    {u"EditDeleteLeftLineAction", true,
     u"document.selection.StartOfLine(true, veLineLogical);\r\ndocument.selection.Delete(1);"},
    {u"EditDeleteWordAction", true, u"document.selection.SelectWord();\r\ndocument.selection.Delete(1);"},
    {u"EditDeleteRightWordAction", true, u"document.selection.WordRight(true, 1);\r\ndocument.selection.Delete(1);"},
    {u"EditDeleteLeftWordAction", true, u"document.selection.WordLeft(true, 1);\r\ndocument.selection.Delete(1);"},
    {u"EditSelectAllAction", false, u"document.selection.SelectAll();"},
    {u"EditSplitSelIntoLinesAction", false, nullptr},
    {u"EditAddCursorToNextLineAction", false, nullptr},
    {u"EditAddCursorToPrevLineAction", false, nullptr},
    {u"EditDateTimeAction", true, u"document.selection.InsertDate(veDateDateTime);"},
    // The editor's SetSelText does not look at read-only: the handler refuses like every changing one.
    {u"EditCreateGuidAction", true, nullptr},
    {u"EditDuplicateLineAction", true, u"document.selection.DuplicateLine();"},
    {u"EditCopyLinkAction", false, u"document.selection.CopyLink();"},
    {u"EditOpenLinkAction", false, u"document.selection.OpenLink();"},
    {u"EditGoToLineAction", false, nullptr},
    {u"EditGoToFileAction", false, nullptr},
    {u"EditGoToChangedAction", false, nullptr},
    {u"EditNextChangedAction", false, nullptr},
    {u"EditPrevChangedAction", false, nullptr},
    {u"EditToggleImeAction", false, nullptr},
};

using K = TCaretCommand;
// Short names let a row combine modifiers, as in S | A | C. In the table below Shift extends the
// selection, Alt together with Shift makes it a box, and Ctrl turns a character step into a word
// step and a line end into a document end.
constexpr uint8_t S = MoveKey::Shift, A = MoveKey::Alt, C = MoveKey::Ctrl;

// After the modifiers come three flags: the first is set for the logical-line rows, the second for
// the text-start rows. The third depends on the command: with SelectMode it picks box selection,
// with Bracket it extends the selection, which is why that row carries no Shift. The initialisers
// are positional, so a new field in the row type has to be matched in every row that sets a later
// one.
constexpr TMoveCommandRow MoveRows[] = {
    {u"EditCharRightAction", K::Right, 0, false, false, false, u"document.selection.CharRight(false, 1);"},
    {u"EditCharLeftAction", K::Left, 0, false, false, false, u"document.selection.CharLeft(false, 1);"},
    {u"EditWordRightAction", K::Right, C, false, false, false, u"document.selection.WordRight(false, 1);"},
    {u"EditWordLeftAction", K::Left, C, false, false, false, u"document.selection.WordLeft(false, 1);"},
    {u"EditLineUpAction", K::Up, 0, false, false, false, u"document.selection.LineUp(false, 1);"},
    {u"EditLineDownAction", K::Down, 0, false, false, false, u"document.selection.LineDown(false, 1);"},
    {u"EditPageUpAction", K::PageUp, 0, false, false, false, u"document.selection.PageUp(false, 1);"},
    {u"EditPageDownAction", K::PageDown, 0, false, false, false, u"document.selection.PageDown(false, 1);"},
    {u"EditLineStartAction", K::Home, 0, false, false, false, u"document.selection.StartOfLine(false);"},
    {u"EditTextStartAction", K::Home, 0, false, true, false,
     u"document.selection.StartOfLine(false, veLineView | veLineHomeText);"},
    {u"EditLogicalLineStartAction", K::Home, 0, true, false, false,
     u"document.selection.StartOfLine(false, veLineLogical);"},
    {u"EditLineEndAction", K::End, 0, false, false, false, u"document.selection.EndOfLine(false);"},
    {u"EditLogicalLineEndAction", K::End, 0, true, false, false, u"document.selection.EndOfLine(false, veLineLogical);"},
    {u"EditDocumentStartAction", K::Home, C, false, false, false, u"document.selection.StartOfDocument(false);"},
    {u"EditDocumentEndAction", K::End, C, false, false, false, u"document.selection.EndOfDocument(false);"},
    {u"EditGoToBracketAction", K::Bracket, 0, false, false, false, u"document.selection.GoToBracket();"},
    {u"EditSelectCharAction", K::SelectMode, 0, false, false, false, nullptr},
    {u"EditSelectBoxAction", K::SelectMode, 0, false, false, true, nullptr},
    {u"EditCharRightExtendAction", K::Right, S, false, false, false, u"document.selection.CharRight(true, 1);"},
    {u"EditCharLeftExtendAction", K::Left, S, false, false, false, u"document.selection.CharLeft(true, 1);"},
    {u"EditWordRightExtendAction", K::Right, S | C, false, false, false, u"document.selection.WordRight(true, 1);"},
    {u"EditWordLeftExtendAction", K::Left, S | C, false, false, false, u"document.selection.WordLeft(true, 1);"},
    {u"EditLineUpExtendAction", K::Up, S, false, false, false, u"document.selection.LineUp(true, 1);"},
    {u"EditLineDownExtendAction", K::Down, S, false, false, false, u"document.selection.LineDown(true, 1);"},
    {u"EditPageUpExtendAction", K::PageUp, S, false, false, false, u"document.selection.PageUp(true, 1);"},
    {u"EditPageDownExtendAction", K::PageDown, S, false, false, false, u"document.selection.PageDown(true, 1);"},
    {u"EditLineStartExtendAction", K::Home, S, false, false, false, u"document.selection.StartOfLine(true);"},
    {u"EditTextStartExtendAction", K::Home, S, false, true, false,
     u"document.selection.StartOfLine(true, veLineView | veLineHomeText);"},
    {u"EditLogicalLineStartExtendAction", K::Home, S, true, false, false,
     u"document.selection.StartOfLine(true, veLineLogical);"},
    {u"EditLineEndExtendAction", K::End, S, false, false, false, u"document.selection.EndOfLine(true);"},
    {u"EditLogicalLineEndExtendAction", K::End, S, true, false, false,
     u"document.selection.EndOfLine(true, veLineLogical);"},
    {u"EditDocumentStartExtendAction", K::Home, S | C, false, false, false, u"document.selection.StartOfDocument(true);"},
    {u"EditDocumentEndExtendAction", K::End, S | C, false, false, false, u"document.selection.EndOfDocument(true);"},
    {u"EditGoToBracketExtendAction", K::Bracket, 0, false, false, true, u"document.selection.GoToBracket(true);"},
    // The script model has no statement for box selections: these record the generic line.
    {u"EditCharRightExtendBoxAction", K::Right, S | A, false, false, false, nullptr},
    {u"EditCharLeftExtendBoxAction", K::Left, S | A, false, false, false, nullptr},
    {u"EditWordRightExtendBoxAction", K::Right, S | A | C, false, false, false, nullptr},
    {u"EditWordLeftExtendBoxAction", K::Left, S | A | C, false, false, false, nullptr},
    {u"EditLineUpExtendBoxAction", K::Up, S | A, false, false, false, nullptr},
    {u"EditLineDownExtendBoxAction", K::Down, S | A, false, false, false, nullptr},
    {u"EditPageUpExtendBoxAction", K::PageUp, S | A, false, false, false, nullptr},
    {u"EditPageDownExtendBoxAction", K::PageDown, S | A, false, false, false, nullptr},
    {u"EditLineStartExtendBoxAction", K::Home, S | A, false, false, false, nullptr},
    {u"EditTextStartExtendBoxAction", K::Home, S | A, false, true, false, nullptr},
    {u"EditLineEndExtendBoxAction", K::End, S | A, false, false, false, nullptr},
    {u"EditDocumentStartExtendBoxAction", K::Home, S | A | C, false, false, false, nullptr},
    {u"EditDocumentEndExtendBoxAction", K::End, S | A | C, false, false, false, nullptr},
    {u"EditCancelSelectionAction", K::Cancel, 0, false, false, false, nullptr},
};

// Folds only A-Z, so the result does not depend on the locale; other characters must match
// exactly. The sizes are compared first because std::equal reads as many characters from b as a
// has.
bool SameName(StringView a, StringView b) noexcept
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
               return lower(x) == lower(y);
           });
}

// Writes exactly the given number of digits, highest first, so leading zeros stay: 0x1F with 4
// digits takes the shifts 12, 8, 4 and 0 and gives "001F". Higher digits that do not fit are
// dropped. More than 8 digits must not be asked for, as shifting a 32-bit value by 32 or more is
// undefined.
void AppendHex(String& out, uint32_t value, int digits)
{
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += Digits[(value >> shift) & 0xF];
}

// From a found row back to the first row of its logical line.
int32_t FirstRowOfLine(const TRowLines& rows, int32_t row)
{
    // A row continues its line when the row above it ends in a soft wrap. If rows 2 and 3 do, row
    // 4 goes back to row 2. Testing row > 0 first keeps SoftWrap from being asked about row -1.
    while (row > 0 && rows.SoftWrap(row - 1))
        --row;
    return row;
}

} // namespace

std::span<const TEditCommandRow> EditCommandRows() noexcept { return EditRows; }

// The pointer leads into the constant table, so it stays valid and must not be freed. Caret
// commands are not searched: their names stand in MoveRows and give null here.
const TEditCommandRow* FindEditCommandRow(StringView action) noexcept
{
    for (const TEditCommandRow& row : EditRows)
        if (SameName(row.Action, action))
            return &row;
    return nullptr;
}

// The statement assigns the state instead of toggling it, so running it twice has the same effect
// as running it once.
String ReadOnlyStatement(bool readOnly)
{
    return readOnly ? u"document.ReadOnly = true;" : u"document.ReadOnly = false;";
}

String OverwriteStatement(bool overwrite)
{
    return overwrite ? u"document.selection.OverwriteMode = true;" : u"document.selection.OverwriteMode = false;";
}

// The span views a constant table with static lifetime, so callers may keep it.
std::span<const TMoveCommandRow> MoveCommandRows() noexcept { return MoveRows; }

// The numbers are printed by value, so the machine's byte order plays no part. With 1, 2, 3 and
// the bytes 0 to 7 the text is "{00000001-0002-0003-0001-020304050607}"; it is always 38
// characters long, braces included.
String FormatGuidText(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t (&data4)[8])
{
    String text = u"{";
    AppendHex(text, data1, 8);
    text += u'-';
    AppendHex(text, data2, 4);
    text += u'-';
    AppendHex(text, data3, 4);
    text += u'-';
    for (int i = 0; i < 8; ++i) {
        // The first two bytes form a group of their own, the remaining six the last group.
        if (i == 2)
            text += u'-';
        AppendHex(text, data4[i], 2);
    }
    return text + u"}";
}

int32_t FindNextMarkedRow(const TRowLines& rows, int32_t caretRow, const std::function<bool(int32_t line)>& marked,
                          bool wrap)
{
    // Also covers an empty store, where no row is valid, before LogicalLine is asked about the
    // caret's row.
    if (caretRow < 0 || caretRow >= rows.Count)
        return -1;
    const int32_t caretLine = rows.LogicalLine(caretRow);
    for (int32_t row = caretRow + 1; row < rows.Count; ++row)
        if (const int32_t line = rows.LogicalLine(row); line != caretLine && marked(line))
            return row;
    // The caret's line is not excluded here: from a continuation row of the only marked line, the
    // walk finds that line's first row. From the first row itself it finds nothing, as it stops
    // before caretRow.
    if (wrap)
        for (int32_t row = 0; row < caretRow; ++row)
            if (marked(rows.LogicalLine(row)))
                return row;
    return -1;
}

int32_t FindPrevMarkedRow(const TRowLines& rows, int32_t caretRow, const std::function<bool(int32_t line)>& marked,
                          bool wrap)
{
    if (caretRow < 0 || caretRow >= rows.Count)
        return -1;
    const int32_t caretLine = rows.LogicalLine(caretRow);
    for (int32_t row = caretRow - 1; row >= 0; --row)
        if (const int32_t line = rows.LogicalLine(row); line != caretLine && marked(line))
            return FirstRowOfLine(rows, row);
    // This pass includes the caret's row, unlike the one in FindNextMarkedRow. If the caret's line
    // is the only marked one, the result is that line's first row, which may be where the caret
    // already is, and not -1.
    if (wrap)
        for (int32_t row = rows.Count - 1; row >= caretRow; --row)
            if (marked(rows.LogicalLine(row)))
                return FirstRowOfLine(rows, row);
    return -1;
}
