// The composition state of the input method and the window-free work of true-inline composition.
#include "editor/input/TextService.h"

#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <cstring>

// Tracks the text an input method is composing and writes it into the store as part of its logical
// line. Update passes what the input method reports through BeginComposition and
// SetCompositionString, which notify Owner. StartCompositionAtCaret has to snapshot the line and
// caret before RewriteCompositionLine can rebuild the line from that snapshot plus the current
// composition; CompositionCells then maps the composition onto display rows. StartPos, RowStart
// and RowShift keep these in step when the line wraps differently. The last two functions package
// text for the input method and change no composition state.
void TTextService::BeginComposition()
{
    if (Composing)
        return;
    Composing = true;
    Owner->StartComposition();
}

void TTextService::SetCompositionString(const String& text)
{
    if (!Composing)
        return;
    CompositionString = text;
    Owner->UpdateComposition();
}

void TTextService::CancelComposition()
{
    if (!Composing)
        return;
    CompositionString.clear();
    CursorPos = 0;
    // Owner is notified with the string already empty but Composing still true, so a line rebuilt
    // during this call is LineText alone.
    Owner->UpdateComposition();
    Composing = false;
}

void TTextService::FinishComposition()
{
    if (!Composing)
        return;
    // Runs before the state is cleared, so Owner can still read the composed string and cursor
    // here.
    Owner->EndComposition();
    CompositionString.clear();
    CursorPos = 0;
    Composing = false;
}

String TTextService::GetDisplayString(const TNotePadStrings& store) const
{
    if (CompositionString.empty())
        return LineText;
    // StartPos.X counts from where its row began at the snapshot, so RowShift takes out any move
    // of that row start since. If the start went from 80 to 78, RowShift is -2, and X 5 gives 83 +
    // 2 = 85, the original column.
    const int32_t k = store.ToLogicalPoint(StartPos.X, StartPos.Y).X - RowShift;
    const size_t at = static_cast<size_t>(std::clamp(k, 0, static_cast<int32_t>(LineText.size())));
    String text = LineText;
    text.insert(at, CompositionString);
    return text;
}

void TTextService::Update(IImeCompositionReader& ime, uint32_t flags, bool korean, bool followClause)
{
    if (flags & ImeCursorPos) {
        int32_t pos = 0;
        if (ime.CursorPos(pos))
            CursorPos = pos;
    }
    String text;
    if (!ime.CompositionString(text))
        text.clear();
    // Only when both are empty is there nothing to do: an empty text after a non-empty one must go
    // on, to take the old text off the line.
    if (text.empty() && CompositionString.empty())
        return;
    // The Korean IME reports no cursor: it stands after the syllable being composed.
    if (!(flags & ImeCursorPos) && korean)
        CursorPos = std::max(static_cast<int32_t>(CompositionString.size()), 1);
    BeginComposition();
    SetCompositionString(text);
    if (flags & ImeCompAttr) {
        std::vector<uint8_t> attributes;
        if (ime.Attributes(attributes)) {
            Attributes = std::move(attributes);
            if (!korean && followClause) {
                // The caret, and the candidate window with it, goes after the clause being converted.
                for (size_t i = Attributes.size(); i-- > 0;)
                    if (Attributes[i] == 1) {
                        CursorPos = static_cast<int32_t>(i) + 1;
                        // SetCompositionString notified Owner before CursorPos moved, so it has to
                        // be told again.
                        Owner->UpdateComposition();
                        break;
                    }
            }
        }
    }
    if (flags & ImeCompClause) {
        std::vector<uint32_t> clauses;
        if (ime.Clauses(clauses))
            Clauses = std::move(clauses);
    }
}

void StartCompositionAtCaret(TNotePadStrings& store, TTextService& service)
{
    const TTextPosition caret = store.Caret();
    if (store.GetCount() > 0) {
        int32_t logicalCol = 0;
        service.LineText = store.GetLogicalLineText(caret.X, caret.Y, logicalCol);
    }
    service.StartPos = caret.Point();
    service.RowStart = store.GetCount() > 0 ? store.GetItem(caret.Y)->Offset : 0;
    service.RowShift = 0;
}

void RewriteCompositionLine(TNotePadStrings& store, TTextService& service)
{
    TPoint p = service.GetCaretPos();
    if (p.Y < 0 || p.Y >= store.GetCount())
        p.Y = 0;
    const int32_t first = store.LogicalLineFirstRow(p.Y);
    const int32_t start = store.GetItem(first)->Offset;
    int32_t end = start;
    const int32_t length = store.GetTextLength();
    // The end is searched in the store because the line may still hold the previous composition,
    // which LineText leaves out.
    while (end < length && store.TextBuffer().Get(end) != u'\n')
        ++end;
    // Must come before the replace and the reset of RowShift: the shift from the last rewrite fits
    // the rows as they stand now.
    const String display = service.GetDisplayString(store);
    store.InUpdate([&] { store.ReplaceNoUndo(display, start, end - start); });
    const int32_t last = store.GetCount() - 1;
    service.RowShift = 0;
    // The new text may wrap elsewhere and move this row's start; p.X is corrected so that it still
    // means the same character.
    if (p.Y <= last && store.GetItem(p.Y)->Offset != service.RowStart) {
        service.RowShift = store.GetItem(p.Y)->Offset - service.RowStart;
        p.X -= service.RowShift;
    }
    // A column past the row's end carries into the following rows: X 13 on a row of 10 becomes X 3
    // on the next. X equal to the length stays at the row's end.
    while (p.Y < last && p.X > store.GetItem(p.Y)->Length) {
        p.X -= store.GetItem(p.Y)->Length;
        ++p.Y;
    }
    p.X = std::clamp(p.X, 0, store.GetItem(std::min(p.Y, last))->Length);
    p.Y = std::min(p.Y, last);
    store.InUpdate([&] {
        store.InvalidateSelection();
        store.SetAnchorPoint(p);
        store.CollapseToAnchor(false);
        store.InvalidateSelection();
    });
}

// Deals the composition out over the rows from StartPos.Y down and returns only the share of the
// asked row. Five units starting at column 8 of rows 10 long give columns 8 and 9 there, then 0 to
// 2 on the next row.
std::vector<TCompositionCell> CompositionCells(const TNotePadStrings& store, const TTextService& service, int32_t row)
{
    std::vector<TCompositionCell> cells;
    const auto total = static_cast<int32_t>(service.CompositionString.size());
    if (total == 0 || row < service.StartPos.Y)
        return cells;
    int32_t index = 0;
    int32_t column = service.StartPos.X - service.RowShift;
    for (int32_t r = service.StartPos.Y; r < store.GetCount() && index < total && r <= row; ++r) {
        const int32_t rowLength = store.GetItem(r)->Length;
        const int32_t from = std::max(column, 0);
        const int32_t count = std::min(total - index, std::max(rowLength - from, 0));
        if (r == row)
            for (int32_t i = 0; i < count; ++i) {
                const auto at = static_cast<size_t>(index + i);
                // Units without an attribute, or with one above 4, count as 0.
                const uint8_t attribute = at < service.Attributes.size() ? service.Attributes[at] : 0;
                cells.push_back({from + i, static_cast<uint8_t>(attribute <= 4 ? attribute : 0)});
            }
        index += count;
        column = 0;
    }
    return cells;
}

std::vector<uint8_t> MakeReconvertBlock(StringView text, int32_t compStart, int32_t compLength)
{
    constexpr uint32_t header = 32;
    const auto length = static_cast<uint32_t>(text.size());
    const uint32_t size = header + (length + 1) * 2;
    // Lengths are in characters but offsets in bytes, with the start doubled and counted from the
    // start of the text. A text of 5 gives size 32 + 12 = 44, the zero-filled extra unit ending
    // the string.
    const uint32_t fields[8] = {size,
                                0,
                                length,
                                header,
                                static_cast<uint32_t>(compLength),
                                static_cast<uint32_t>(compStart) * 2,
                                static_cast<uint32_t>(compLength),
                                static_cast<uint32_t>(compStart) * 2};
    std::vector<uint8_t> block(size, 0);
    std::memcpy(block.data(), fields, sizeof(fields));
    std::memcpy(block.data() + header, text.data(), text.size() * 2);
    return block;
}

TDocumentFeed MakeDocumentFeed(const TNotePadStrings& store, int32_t caretOffset, int32_t lineStart,
                               StringView composition, int32_t inlineLength)
{
    const int32_t length = store.GetTextLength();
    const int32_t a = std::max(inlineLength, 0);
    // The window reaches 50 units plus the inline length either side of the caret, but not before
    // lineStart. With caret 200, inline length 4 and lineStart 0 it starts at 146; the cut then
    // takes 4 of the 54 units before the caret, and the returned position is 50, where the
    // composition begins.
    const int32_t start = std::clamp(std::max(lineStart, caretOffset - a - 50), 0, length);
    const int32_t end = std::clamp(std::min(length, caretOffset + a + 50), start, length);
    String window = store.TextBuffer().Copy(start, end - start);
    // The composition's own characters (true inline) stand just before the caret: cut them out.
    int32_t at = std::clamp(caretOffset - start, 0, end - start);
    const int32_t cut = std::min(a, at);
    window.erase(static_cast<size_t>(at - cut), static_cast<size_t>(cut));
    at -= cut;
    window.insert(static_cast<size_t>(at), composition.data(), composition.size());
    return {window, at};
}
