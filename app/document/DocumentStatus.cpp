// The status-bar texts from the text store; the counts come from the row records, not from the text.
#include "DocumentStatus.h"

#include "StatusTexts.h"
#include "engine/text/NotePadStrings.h"

#include <cstdlib>

namespace {

bool RowExists(const TNotePadStrings& s, int32_t row) noexcept { return row >= 0 && row < s.GetCount(); }

// Gives 0 for an offset outside the text, so a caret at the text's end, and the unit after it, can
// be asked for without a check by the caller.
char16_t CharAt(const TNotePadStrings& s, int32_t offset) noexcept
{
    return offset >= 0 && offset < s.GetTextLength() ? s.TextBuffer().Get(offset) : char16_t(0);
}

} // namespace

// Builds position, selection and count from one reading of caret and anchor. HasCount is set only
// when the store has rows and both ends lie on existing ones.
TDocumentStatus GetDocumentStatus(const TNotePadStrings& s, bool lineColumnView, TFileEncoding encoding,
                                  uint8_t lineEnding)
{
    TDocumentStatus status;
    const TTextPosition caret = s.Caret(), anchor = s.Anchor();
    if (lineColumnView) {
        status.Position = LineColumnText(caret.Y + 1, caret.X + 1);
    } else {
        // Caret rows are display rows, which soft wrap multiplies; this maps them back to the
        // logical line and its column.
        const TPoint logical = s.ToLogicalPoint(caret.X, caret.Y);
        status.Position = LineColumnText(logical.Y + 1, logical.X + 1);
    }

    // Signed: negative when the caret stands before the anchor. With anchor 10 and caret 4 it is
    // -6, so p1 becomes the caret, p2 the anchor, and 6 is shown.
    const int32_t length = caret.Offset - anchor.Offset;
    // A box selection spans rows; on one row it is counted as a stream selection.
    const bool box = length != 0 && s.FBoxMode && anchor.Y != caret.Y;
    if (length == 0) {
        status.Selection = CaretCharacterText(CharAt(s, caret.Offset), CharAt(s, caret.Offset + 1), encoding, lineEnding);
    } else if (box) {
        status.Selection = BoxSelectionText(std::abs(anchor.X - caret.X), std::abs(anchor.Y - caret.Y) + 1);
    } else {
        const TTextPosition& p1 = length > 0 ? anchor : caret;
        const TTextPosition& p2 = length > 0 ? caret : anchor;
        TSelectionRows rows;
        rows.StartRow = p1.Y;
        rows.EndRow = p2.Y;
        rows.EndColumn = p2.X;
        rows.RowsExist = RowExists(s, p1.Y) && RowExists(s, p2.Y);
        // The row records are dereferenced below, so both rows must exist first.
        if (rows.RowsExist) {
            rows.StartLogicalLine = s.GetItem(p1.Y)->LogicalLine;
            rows.EndLogicalLine = s.GetItem(p2.Y)->LogicalLine;
            // True when the row above ends in a soft wrap, so the end row belongs to the same
            // logical line; row 0 has none above.
            rows.EndRowContinues = p2.Y > 0 && s.GetItem(p2.Y - 1)->LineEnd == leSoftWrap;
        }
        status.Selection = StreamSelectionText(std::abs(length), SelectionLineCount(rows, lineColumnView));
    }

    if (s.GetCount() > 0 && RowExists(s, anchor.Y) && RowExists(s, caret.Y)) {
        status.HasCount = true;
        // Every logical line but the last ends in one line break.
        const int32_t total = s.GetTextLength() - s.RowLogicalLine(s.GetCount() - 1);
        if (length == 0) {
            status.Count = CharacterCountText(false, 0, total);
        } else if (box) {
            status.Count = CharacterCountText(true, std::abs(anchor.X - caret.X), total);
        } else {
            const int32_t breaks = std::abs(s.GetItem(anchor.Y)->LogicalLine - s.GetItem(caret.Y)->LogicalLine);
            status.Count = CharacterCountText(true, std::abs(length) - breaks, total);
        }
    }
    return status;
}
