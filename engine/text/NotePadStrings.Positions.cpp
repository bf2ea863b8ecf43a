// TNotePadStrings: setting and converting positions, column ranges, cluster stepping and the re-location
// of stored selections.
#include "engine/text/NotePadStrings.h"

#include "engine/text/CharProperties.h"

#include <algorithm>

namespace {

// Kept apart from -1 so that AdvancePast can tell a tab from a unit the view measures. Both are
// negative, so the fast loops stop at either with one test: a tab's advance depends on the x it
// starts at.
constexpr int32_t TabUnit = -2;

// The advance of the unit at i of a row of `length` units from the view's table: that of a unit the
// table gives a width, with such a unit or a tab after it on the row (a unit's width may depend on the
// one after it, a mark joining it); TabUnit for a tab; -1 for any other unit, which the view measures.
int32_t PlainAdvance(const int16_t* table, const char16_t* text, int32_t i, int32_t length) noexcept
{
    const char16_t c = text[i];
    if (c == u'\t')
        return TabUnit;
    // The last unit of the row has no neighbour here to check, so it goes to the view even when
    // the table has a width for it.
    if (i + 1 >= length || table[c] < 0)
        return -1;
    const char16_t next = text[i + 1];
    return next == u'\t' || table[next] >= 0 ? table[c] : -1;
}

bool IsLow(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHigh(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }

// Skin tones, ZWJ, keycap, VS16, regional indicators and tags start a sequence of zero-width units.
bool IsSequenceChar(char32_t c) noexcept
{
    return IsSkinToneModifier(c) || c == 0x200D || IsInertEmojiPart(c);
}

bool IsIdeographicVariationSelector(char32_t c) noexcept
{
    // In UTF-16 the range U+E0100 to U+E01EF is 0xDB40 followed by 0xDD00 to 0xDDEF. Each half
    // alone matches too, as CodePointAt returns a half when the index stands inside a pair. Other
    // pairs can hold the same halves, so the caller also tests for zero width.
    return (c >= 0xE0100 && c <= 0xE01EF) || c == 0xDB40 || (c >= 0xDD00 && c <= 0xDDEF);
}

// Goes by row and column, not by Offset: in box mode two columns past a row's end share one
// offset. Equal positions count as ordered.
bool OrderedFirst(const TTextPosition& a, const TTextPosition& b) noexcept
{
    return a.Y < b.Y || (a.Y == b.Y && a.X <= b.X);
}

} // namespace

// A distance in the text between the two ends; for a box it is not the number of units inside the
// rectangle.
int32_t TNotePadStrings::GetSelLength() const noexcept
{
    return std::abs(FAnchor.Offset - FCaret.Offset);
}

int32_t TNotePadStrings::GetSavedSelLength() const noexcept
{
    return std::abs(FSavedAnchor.Offset - FSavedCaret.Offset);
}

bool TNotePadStrings::IsValidPosition(const TTextPosition& p) const noexcept
{
    return p.Y >= 0 && p.Y < GetCount() && p.X >= 0 && p.X <= GetItem(p.Y)->Length;
}

// Walks from the row the position is on, so a short move costs few rows. X and Y must fit Offset
// on the present rows: the distance is counted from them, and an unchanged offset returns without
// working them out again. LocatePosition is for positions whose rows have changed.
void TNotePadStrings::SetPositionOffset(TTextPosition& position, const TTextPosition& other, int32_t offset) const
{
    if (offset <= 0) {
        position = TTextPosition();
        return;
    }
    offset = std::min(offset, FText->Length());
    if (offset == position.Offset)
        return;
    if (offset == other.Offset) {
        position = other;
        return;
    }
    const int32_t count = GetCount();
    int32_t i = std::clamp(position.Y, 0, count - 1);
    // r is the target's column counted from the start of row i. A virtual X is cut to the row's
    // length because Offset stops there too: with length 5, X 9 and Offset 105, target 103 gives
    // 103 - 105 + 5 = 3.
    int32_t r = offset - position.Offset + std::min(position.X, GetItem(i)->Length);
    // A column equal to the length stays on this row. At a soft wrap, where a row's end and the
    // next row's start share an offset, a walk from above therefore stops at the end of the upper
    // row, and one from below at the start of the lower.
    while (r > GetItem(i)->Length) {
        const TLine& line = *GetItem(i);
        // A hard break takes one unit of the text that Length leaves out. With rows of 3 (hard
        // break) and 2 units, offset 5 from the start gives 5 - 4 = 1, column 1 of the second row.
        r -= line.Length + (line.LineEnd == leHardBreak ? 1 : 0);
        if (++i >= count) {
            position = {FLines->Record(GetCount() - 1).Length, count - 1, FText->Length()};
            return;
        }
    }
    while (r < 0) {
        if (--i < 0) {
            position = TTextPosition();
            return;
        }
        const TLine& line = *GetItem(i);
        r += line.Length + (line.LineEnd == leHardBreak ? 1 : 0);
    }
    position = {r, i, offset};
}

void TNotePadStrings::SetCaretOffset(int32_t offset) { SetPositionOffset(FCaret, FAnchor, offset); }
void TNotePadStrings::SetAnchorOffset(int32_t offset) { SetPositionOffset(FAnchor, FCaret, offset); }

// In box mode X may lie past the row's end while Offset stops at it: on a row at offset 40 with
// length 5, X 9 is kept with Offset 45; otherwise X becomes 5. Just the upper bounds are clamped,
// so the point must not be negative.
void TNotePadStrings::SetPositionPoint(TTextPosition& position, TPoint p) const
{
    const int32_t y = std::min(p.Y, GetCount() - 1);
    const TLine& line = *GetItem(y);
    const int32_t x = FBoxMode ? p.X : std::min(p.X, line.Length);
    position = {x, y, line.Offset + std::min(x, line.Length)};
}

void TNotePadStrings::SetCaretPoint(TPoint p) { SetPositionPoint(FCaret, p); }
void TNotePadStrings::SetAnchorPoint(TPoint p) { SetPositionPoint(FAnchor, p); }

void TNotePadStrings::CollapseToAnchor(bool invalidate)
{
    if (!invalidate) {
        FCaret = FAnchor;
        return;
    }
    const StoreUpdate update(*this);
    FCaret = FAnchor;
    InvalidateSelection();
}

void TNotePadStrings::CollapseToCaret(bool invalidate)
{
    if (!invalidate) {
        FAnchor = FCaret;
        return;
    }
    const StoreUpdate update(*this);
    FAnchor = FCaret;
    InvalidateSelection();
}

void TNotePadStrings::InvalidateSelection()
{
    WidenDirty(std::min(FAnchor.Y, FCaret.Y), std::max(FAnchor.Y, FCaret.Y));
    if (!FSelections.IsEmpty()) {
        // Only the outer two items are read, which covers the rest as long as the list is in text
        // order.
        const TSelection& first = FSelections.First();
        const TSelection& last = FSelections.Last();
        WidenDirty(std::min(first.Anchor.Y, first.Caret.Y), std::max(last.Anchor.Y, last.Caret.Y));
    }
}

int32_t TNotePadStrings::LogicalLineFirstRow(int32_t index) const noexcept
{
    if (index <= 0)
        return 0;
    index = std::min(index, GetCount() - 1);
    // Nothing is paid or made: LogicalLine reads the number with the pending shift added.
    const int32_t logical = FLines->LogicalLine(index);
    // The row above belongs to another line, so this row is the first of its own and no search is
    // needed.
    if (FLines->LogicalLine(index - 1) != logical)
        return index;
    // Logical numbers do not fall from one row to the next, which is what allows halving. Row
    // index - 1 is known to be on the line, so the search has a hit to close in on.
    int32_t low = 0, high = index - 1; // the first row of the line is in [low, high]
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (FLines->LogicalLine(mid) < logical)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

TPoint TNotePadStrings::ToLogicalPoint(int32_t x, int32_t line) const
{
    // A row outside the text stands for the end of the text, whatever x was.
    if (line < 0 || line >= GetCount()) {
        line = GetCount() - 1;
        x = GetItem(line)->Length;
    }
    // The rows of a logical line follow each other in the text: the units before the row on its
    // line are the distance from the line's first row.
    const int32_t first = LogicalLineFirstRow(line);
    x += GetItem(line)->Offset - GetItem(first)->Offset;
    return {x, GetItem(line)->LogicalLine};
}

TPoint TNotePadStrings::FromLogicalPoint(int32_t col, int32_t logicalLine) const
{
    const int32_t count = GetCount();
    const TPoint end{FLines->Record(GetCount() - 1).Length, count - 1};
    if (logicalLine < 0 || logicalLine >= count)
        return end;
    // Every logical line has at least one row, so line n cannot begin before row n. Without
    // wrapping the first row tried is the right one.
    int32_t i = logicalLine;
    while (i < count && GetItem(i)->LogicalLine < logicalLine)
        ++i;
    if (i >= count || GetItem(i)->LogicalLine != logicalLine)
        return end;
    // Rows of 10, 10 and 4 units turn column 13 into row 1, column 3. Column 10 stays at the end
    // of row 0, as the test is strict. A column past the whole line is cut to the end of its last
    // row below.
    while (col > GetItem(i)->Length && GetItem(i)->LineEnd == leSoftWrap && i + 1 < count) {
        col -= GetItem(i)->Length;
        ++i;
    }
    return {std::min(col, GetItem(i)->Length), i};
}

void TNotePadStrings::RebuildLogicalLineStarts()
{
    FLogicalLineStarts.clear();
    FLogicalLineStarts.push_back(0);
    const int32_t count = GetCount();
    // The last row is left out, so no start is recorded for a row that does not exist.
    for (int32_t i = 0; i + 1 < count; ++i)
        if (GetItem(i)->LineEnd == leHardBreak)
            FLogicalLineStarts.push_back(i + 1);
    FLineStartsStale = false;
}

int32_t TNotePadStrings::GetLogicalLineStart(int32_t logicalLine)
{
    // The table is built on demand: whatever changes the rows or their breaks must set the flag,
    // or old starts are returned.
    if (FLineStartsStale)
        RebuildLogicalLineStarts();
    if (logicalLine < 0 || logicalLine >= static_cast<int32_t>(FLogicalLineStarts.size()))
        return -1;
    return FLogicalLineStarts[logicalLine];
}

int32_t TNotePadStrings::CharAdvance(const TLine& line, int32_t index, int32_t x) const
{
    const char16_t* text = FText->GetPtr(line.Offset);
    if (text[index] == u'\t')
        return TabAdvance(x, GetSpaceWidth());
    return GetCharWidth(text, text + index, line.Offset + index);
}

int32_t TNotePadStrings::ColToXEx(int32_t col, int32_t lineIndex, bool isVirtual)
{
    lineIndex = std::clamp(lineIndex, 0, GetCount() - 1);
    const TLine& line = *GetItem(lineIndex);
    int32_t x = LineStartX(line);
    const int32_t chars = std::min(col, line.Length);
    // A row of a long line runs to thousands of units, and the caret's x is asked at every paint: a
    // unit whose width the view's table holds, with such a unit or a tab after it on the row, takes
    // that width from the table instead of a call to the view each.
    const int16_t* table = chars > 1 ? FOwner->PlainWidthTable() : nullptr;
    // Needed only along with the table; without one, AdvancePast goes to CharAdvance, which
    // fetches its own pointer.
    const char16_t* text = table ? FText->GetPtr(line.Offset) : nullptr;
    const int32_t spaceWidth = table ? GetSpaceWidth() : 0;
    for (int32_t i = 0; i < chars; ++i) {
        // Runs of units the table gives widths: a loop of their own, no call a unit.
        for (; table && i < chars; ++i) {
            const int32_t w = PlainAdvance(table, text, i, line.Length);
            if (w < 0)
                break;
            x += w;
        }
        // The loop above may have used up the units; without this test the unit at col itself
        // would be added.
        if (i < chars)
            x = AdvancePast(line, text, i, x, table, spaceWidth);
    }
    // A virtual column goes on in cells past the end: length 10, column 12 and a cell of 8 add 16.
    // Otherwise just the column right after the end gets a cell, and larger ones stay at the row's
    // end.
    if (isVirtual) {
        if (col > line.Length)
            x += (col - line.Length) * GetColumnWidth();
    } else if (col == line.Length + 1) {
        x += GetColumnWidth(); // the cell of the line break
    }
    return x;
}

// The table is a reference so that the caller's later steps read the pointer fetched again here,
// not the one from before the view was called.
int32_t TNotePadStrings::AdvancePast(const TLine& line, const char16_t* text, int32_t index, int32_t x,
                                     const int16_t*& table, int32_t spaceWidth) const
{
    const int32_t plain = table ? PlainAdvance(table, text, index, line.Length) : -1;
    if (plain >= 0)
        return x + plain;
    if (plain == TabUnit)
        return x + TabAdvance(x, spaceWidth);
    x += CharAdvance(line, index, x);
    if (table)
        table = FOwner->PlainWidthTable(); // the call may have measured units the table lacked
    return x;
}

// Returns the column of the unit that covers targetX, moved on past marks joined to it. With units
// 8 wide from x 0, target 20 is passed at 24 with i at 3, giving column 2; target 16 is met
// exactly, giving column 2 as well.
int32_t TNotePadStrings::XToCol(int32_t targetX, int32_t lineIndex, bool& pastEnd)
{
    pastEnd = false;
    lineIndex = std::min(lineIndex, GetCount() - 1);
    const TLine& line = *GetItem(lineIndex);
    const char16_t* text = FText->GetPtr(line.Offset);
    targetX = std::max(targetX, 0);
    int32_t x = LineStartX(line);
    int32_t result = 0;
    // As ColToXEx: the units from the row's start take their widths from the view's table where they can.
    const int16_t* table = FOwner->PlainWidthTable();
    const int32_t spaceWidth = table ? GetSpaceWidth() : 0;
    for (int32_t i = 0;; ++i) {
        // As ColToXEx, runs of units with widths in the table in a loop of their own while x is short
        // of the target: the steps the checks below would take one at a time.
        while (table && x < targetX && i < line.Length) {
            // i moves on together with x, so the checks below still find x as the left edge of
            // unit i, even when the last step went past the target.
            const int32_t w = PlainAdvance(table, text, i, line.Length);
            if (w < 0)
                break;
            x += w;
            ++i;
        }
        // Tested before the end of the row, so a target exactly at the row's end leaves pastEnd
        // false.
        if (x == targetX) {
            result = i;
            SkipCombiningForward(text, result, false);
            break;
        }
        if (x > targetX) {
            // i can still be 0 here when the row itself starts to the right of the target.
            result = std::max(i - 1, 0);
            SkipCombiningForward(text, result, false);
            break;
        }
        if (i >= line.Length) {
            pastEnd = true;
            result = i;
            SkipCombiningForward(text, result, false);
            break;
        }
        x = AdvancePast(line, text, i, x, table, spaceWidth);
    }
    if (FBoxMode) {
        const int32_t columnWidth = GetColumnWidth();
        // Past the end of the row the column goes on in whole cells, rounded to the nearest. With
        // cells of 8 and the row ending at 80, target 98 adds 2 and target 101 adds 3. A cell
        // width of 0 would never end the loop.
        while (x < targetX && columnWidth > 0) {
            x += columnWidth;
            if (x > targetX + columnWidth / 2)
                break;
            ++result;
        }
    }
    return result;
}

TColumnRange TNotePadStrings::GetLineSelection(int32_t index)
{
    const bool anchorFirst = OrderedFirst(FAnchor, FCaret);
    const TTextPosition& first = anchorFirst ? FAnchor : FCaret;
    const TTextPosition& last = anchorFirst ? FCaret : FAnchor;
    if (index < first.Y || index > last.Y || index < 0 || index >= GetCount())
        return {};
    if (FBoxMode) {
        // A box is a rectangle in x, not in columns: each corner is converted on its own row and
        // the edges back on this one, so rows with tabs or wide characters get other columns.
        const int32_t xl = ColToX(first.X, first.Y);
        const int32_t xr = ColToX(last.X, last.Y);
        // A box without width is a caret on each row; it returns here so that the widening below
        // does not make it select a character.
        if (xl == xr) {
            const int32_t col = XToCol(xl, index);
            return {col, col};
        }
        const int32_t start = XToCol(std::min(xl, xr), index);
        bool pastEnd = false;
        int32_t end = XToCol(std::max(xl, xr), index, pastEnd);
        if (start == end && !pastEnd)
            ++end; // a box edge inside a double-width character selects that character
        return {start, end};
    }
    const TLine& line = *GetItem(index);
    // Start is -1 on a row the selection enters from above, so it cannot be used as a column
    // unchecked. End is one past the length when the hard break is selected too, the column
    // ColToXEx gives a cell of its own.
    const int32_t start = index > first.Y ? -1 : first.X;
    const int32_t end = index < last.Y ? line.Length + (line.LineEnd == leHardBreak ? 1 : 0) : last.X;
    return {start, end};
}

// Treats a and b as the ends of running text, whatever FBoxMode says. Unlike the plain branch of
// GetLineSelection it cuts the last column to the row's length.
TColumnRange TNotePadStrings::GetRangeOnLine(int32_t index, const TTextPosition& a, const TTextPosition& b) const
{
    const bool aFirst = OrderedFirst(a, b);
    const TTextPosition& first = aFirst ? a : b;
    const TTextPosition& last = aFirst ? b : a;
    if (index < first.Y || index > last.Y || index < 0 || index >= GetCount())
        return {};
    const TLine& line = *GetItem(index);
    const int32_t start = index > first.Y ? -1 : first.X;
    const int32_t end = index < last.Y ? line.Length + (line.LineEnd == leHardBreak ? 1 : 0) : std::min(last.X, line.Length);
    return {start, end};
}

// The saved ends are read as running text even in box mode, and the last column is not cut to the
// row.
TColumnRange TNotePadStrings::GetSavedSelectionOnLine(int32_t index) const
{
    const bool aFirst = OrderedFirst(FSavedAnchor, FSavedCaret);
    const TTextPosition& first = aFirst ? FSavedAnchor : FSavedCaret;
    const TTextPosition& last = aFirst ? FSavedCaret : FSavedAnchor;
    if (index < first.Y || index > last.Y || index < 0 || index >= GetCount())
        return {};
    const TLine& line = *GetItem(index);
    const int32_t start = index > first.Y ? -1 : first.X;
    const int32_t end = index < last.Y ? line.Length + (line.LineEnd == leHardBreak ? 1 : 0) : last.X;
    return {start, end};
}

char32_t TNotePadStrings::CodePointAt(const char16_t* p) const noexcept
{
    // The second unit is read only after a high half, so a zero after the text is enough to stop
    // there. 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; a half on its own is returned
    // as it is.
    if (IsHigh(p[0]) && IsLow(p[1]))
        return 0x10000 + ((p[0] - 0xD800) << 10) + (p[1] - 0xDC00);
    return p[0];
}

// Moves index to the next cluster boundary, or leaves it if it is on one. A zero unit ends the
// scan, so the text at base must have one after it.
void TNotePadStrings::SkipCombiningForward(const char16_t* base, int32_t& index, bool withoutSequences)
{
    for (;;) {
        if (base[index] == 0)
            return;
        if (IsLow(base[index]) && index > 0 && IsHigh(base[index - 1]))
            ++index;
        if (base[index] == 0)
            return;
        const char32_t c = CodePointAt(base + index);
        // The units of a sequence are not all combining characters, so the run is skipped by width
        // alone, up to the text's end or a unit that has a width.
        if (!withoutSequences && IsSequenceChar(c))
            while (base[index] != 0 && GetCharWidth(base, base + index, -1) == 0)
                ++index;
        if (base[index] == 0 || !IsCombiningChar(c) || GetCharWidth(base, base + index, -1) > 0)
            return;
        // Steps one unit; if that was the first half of a pair, the next round steps over the
        // second.
        ++index;
    }
}

void TNotePadStrings::SkipCombiningBackward(const char16_t* base, int32_t& index)
{
    while (index > 0) {
        if (IsLow(base[index]) && IsHigh(base[index - 1]))
            --index;
        const char32_t c = CodePointAt(base + index);
        // A character after a joiner belongs to the sequence without being a sequence character
        // itself, so the unit before is looked at too. The run goes back to the unit that carries
        // the width.
        if (index > 0 && (IsSequenceChar(c) || base[index - 1] == 0x200D))
            while (index > 0 && GetCharWidth(base, base + index, -1) == 0)
                --index;
        if (!IsCombiningChar(c) || GetCharWidth(base, base + index, -1) > 0)
            return;
        --index;
    }
}

// Gives the skips a base close to the caret instead of the whole text. The row above is included
// when it wraps softly, as a cluster may have begun there. If the row starts after the offset, 0
// keeps the index from going negative.
int32_t TNotePadStrings::NearbyTextStart(const TTextPosition& position) const noexcept
{
    int32_t row = std::clamp(position.Y, 0, GetCount() - 1);
    if (row > 0 && GetItem(row - 1)->LineEnd == leSoftWrap)
        --row;
    const int32_t start = GetItem(row)->Offset;
    return start <= position.Offset ? start : 0;
}

void TNotePadStrings::SkipCaretForward(bool withoutSequences)
{
    const int32_t start = NearbyTextStart(FCaret);
    int32_t index = FCaret.Offset - start;
    SkipCombiningForward(FText->GetPtr(start), index, withoutSequences);
    SetCaretOffset(start + index);
}

// Steps back over variation selectors only, not other marks. With a one-unit base at 0 and a
// zero-width selector pair at 1 and 2, a caret at 1 or 2 ends at 0.
void TNotePadStrings::SkipCaretBackward()
{
    const int32_t start = NearbyTextStart(FCaret);
    const char16_t* text = FText->GetPtr(start);
    int32_t index = FCaret.Offset - start;
    while (index > 0) {
        if (IsLow(text[index]) && IsHigh(text[index - 1]))
            --index;
        if (IsIdeographicVariationSelector(CodePointAt(text + index)) && GetCharWidth(text, text + index, -1) == 0) {
            --index;
            continue;
        }
        break;
    }
    SetCaretOffset(start + index);
}

// Works out X and Y from Offset alone, so it suits positions whose rows have changed; a virtual
// column is lost. An offset beyond the last row, or a startLine out of range, leaves the position
// as it was.
void TNotePadStrings::LocatePosition(TTextPosition& position, int32_t startLine) const
{
    const int32_t count = GetCount();
    if (startLine < 0 || startLine >= count)
        return;
    if (position.Offset < GetItem(startLine)->Offset)
        startLine = 0;
    int32_t rel = position.Offset - GetItem(startLine)->Offset;
    for (int32_t i = startLine; i < count; ++i) {
        const TLine& line = *GetItem(i);
        if (rel <= line.Length) {
            position.Y = i;
            position.X = rel;
            return;
        }
        rel -= line.Length + (line.LineEnd == leHardBreak ? 1 : 0);
    }
}

void TNotePadStrings::RelocateSelections()
{
    auto relocateList = [this](TSelectionList& list) {
        int32_t anchorLine = 0, caretLine = 0;
        for (int32_t i = 0; i < list.Count(); ++i) {
            TSelection s = list[i];
            LocatePosition(s.Anchor, s.Anchor.Y < anchorLine ? 0 : anchorLine);
            anchorLine = s.Anchor.Y;
            // An empty selection takes the anchor's result whole, so both ends stay on one row
            // even where an offset belongs to two.
            if (s.Anchor.Offset == s.Caret.Offset) {
                s.Caret = s.Anchor;
            } else {
                LocatePosition(s.Caret, caretLine);
                caretLine = s.Caret.Y;
            }
            // s is a copy, so the new ends must be written back.
            list.SetRange(i, s.Anchor, s.Caret);
        }
    };
    relocateList(FSelections);
    if (!FSavedAnchor.IsZero())
        LocatePosition(FSavedAnchor, 0);
    // Compared by offset after the anchor has been placed, so an empty saved selection stays empty
    // in row and column too.
    if (FSavedAnchor.Offset == FSavedCaret.Offset)
        FSavedCaret = FSavedAnchor;
    else if (!FSavedCaret.IsZero())
        LocatePosition(FSavedCaret, 0);
    relocateList(FSavedSelections);
}
