// Caret and line positions over the store's display rows: logical-line rows, tokens, clusters, Home
// and End, vertical target rows, line blocks and line duplication.
#include "editor/input/CaretPositions.h"

#include "engine/language/LineParser.h"

#include <algorithm>

int32_t FirstRowOfLine(const TNotePadStrings& s, int32_t row) noexcept { return s.LogicalLineFirstRow(row); }

// Follows soft wraps down to the row that ends the logical line: if rows 4 and 5 wrap softly and
// row 6 does not, row 4 gives 6. The bound on the last row keeps the walk inside the text.
int32_t LastRowOfLine(const TNotePadStrings& s, int32_t row) noexcept
{
    const int32_t last = s.GetCount() - 1;
    while (row < last && s.GetItem(row)->LineEnd == leSoftWrap)
        ++row;
    return row;
}

bool IsFirstRowOfLine(const TNotePadStrings& s, int32_t row) noexcept
{
    return row == 0 || s.GetItem(row - 1)->LineEnd == leHardBreak;
}

// Finds the token at a display position by parsing its whole logical line once and searching the
// stored token starts. The span holds the previous token's start, this token's start and its
// length, the starts being offsets in the text and not in the line.
TTokenSpan TLineTokens::TokenAt(const TNotePadStrings& s, int32_t col, int32_t row, bool fileNames, bool colors)
{
    row = std::clamp(row, 0, s.GetCount() - 1);
    const TLine& line = *s.GetItem(row);
    const uint64_t stamp = s.TextBuffer().Stamp();
    // While the text is the same, a row that starts inside the cached line belongs to it (logical lines
    // end at line feeds, whatever the wrapping): no walk over the line's rows, which would make a word
    // walk along a very long line grow with its square.
    const bool cached = stamp == FStamp && fileNames == FFileNames && colors == FColors && FLineStart >= 0 &&
                        line.Offset >= FLineStart &&
                        (line.Offset < FLineStart + FLineLength || line.Offset == FLineStart);
    int32_t lineStart = FLineStart, lineLength = FLineLength;
    if (!cached) {
        const int32_t first = FirstRowOfLine(s, row);
        const int32_t last = LastRowOfLine(s, row);
        lineStart = s.GetItem(first)->Offset;
        lineLength = s.GetItem(last)->Offset + s.GetItem(last)->Length - lineStart;
    }
    // Turns the row's column into one in the logical line: with the line at offset 100 and this
    // row at 120, column 3 becomes 23. A column in virtual space counts as the row's end.
    const int32_t column = line.Offset - lineStart + std::min(col, line.Length);
    // An empty line has no token to search for. Leaving before the cache is refilled also keeps
    // the line parsed last.
    if (lineLength == 0)
        return {lineStart, lineStart, 0};

    // The keys and the token starts are replaced together, since the test above trusts FStarts
    // whenever the keys match. The first start is stored before Next is called, so the list is not
    // empty.
    if (!cached) {
        ++FScans;
        FStamp = stamp;
        FLineStart = lineStart;
        FLineLength = lineLength;
        FFileNames = fileNames;
        FColors = colors;
        FStarts.clear();
        TLineParser parser(s.TextBuffer().Copy(lineStart, lineLength), 0, fileNames, colors);
        do
            FStarts.push_back(parser.TokenStart());
        while (parser.Next());
    }

    // The end of the line lies past the last token, so it is pulled back into it. With starts 0,
    // 4, 5 and length 9, column 4 finds the token 4 to 5, and column 9 becomes 8 and finds 5 to 9.
    // Stepping back from upper_bound relies on the first start being 0.
    const int32_t position = std::min(column, lineLength - 1);
    const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), position);
    const size_t k = static_cast<size_t>(it - FStarts.begin()) - 1;
    const int32_t start = FStarts[k];
    const int32_t end = k + 1 < FStarts.size() ? FStarts[k + 1] : lineLength;
    // The first token has no predecessor and reports the line start, which equals its own start;
    // WordLeftOffset takes that as the sign to leave the line.
    const int32_t prev = k > 0 ? FStarts[k - 1] : 0;
    return {lineStart + prev, lineStart + start, end - start};
}

TTokenSpan WordAtCaret(TNotePadStrings& s, TLineTokens& tokens, bool fileNames, bool colors)
{
    const TTextPosition& caret = s.Caret();
    return tokens.TokenAt(s, caret.X, caret.Y, fileNames, colors);
}

// Tries the start of the token at the caret, then the previous token's start, then one unit back
// over the line break. On a line starting at 10 with tokens at 10 and 14, a caret at 16 goes to
// 14, then 10, then 9. At offset 0 it stays.
int32_t WordLeftOffset(TNotePadStrings& s, TLineTokens& tokens, bool fileNames, bool colors)
{
    const int32_t caret = s.GetCaretOffset();
    const TTokenSpan token = WordAtCaret(s, tokens, fileNames, colors);
    int32_t target = token.Start;
    if (target == caret)
        target = token.PrevStart;
    if (target == caret && caret > 0)
        target = caret - 1;
    // Back to the start of a cluster, reading from a little before it rather than from the start of
    // the text.
    const int32_t from = std::max(0, target - TNotePadStrings::TextLookBehind);
    int32_t index = target - from;
    s.SkipCombiningBackward(s.TextPtr(from), index);
    return from + index;
}

// Goes to the end of the token at the caret. On a boundary TokenAt reports the token that follows,
// so repeated moves advance; at the end of the text the caret stays.
int32_t WordRightOffset(TNotePadStrings& s, TLineTokens& tokens, bool fileNames, bool colors)
{
    const int32_t caret = s.GetCaretOffset();
    const TTokenSpan token = WordAtCaret(s, tokens, fileNames, colors);
    int32_t target = token.Start + token.Length;
    // At the end of a line (an empty one too) the move goes past the line break.
    if (target == caret && caret < s.GetTextLength())
        ++target;
    return target;
}

// Moves a column inside a cluster to the cluster's end. The row's edges and virtual space come
// back unchanged, and the cap keeps a cluster from carrying the column beyond the row.
int32_t SnapForward(TNotePadStrings& s, int32_t col, int32_t row)
{
    const TLine& line = *s.GetItem(row);
    if (col <= 0 || col >= line.Length)
        return col;
    int32_t index = col;
    s.SkipCombiningForward(s.TextPtr(line.Offset), index, false);
    return std::min(index, line.Length);
}

int32_t SnapBackward(TNotePadStrings& s, int32_t col, int32_t row)
{
    const TLine& line = *s.GetItem(row);
    if (col <= 0 || col >= line.Length)
        return col;
    int32_t index = col;
    s.SkipCombiningBackward(s.TextPtr(line.Offset), index);
    return std::max(index, 0);
}

int32_t ColumnAtX(TNotePadStrings& s, int32_t x, int32_t row) { return SnapForward(s, s.XToCol(x, row), row); }

int32_t RowWrapIndent(const TNotePadStrings& s, int32_t row, bool wrapIndentOption) noexcept
{
    if (!wrapIndentOption)
        return 0;
    return std::max(s.GetItem(row)->Indent, 0); // NoIndent is negative
}

// Returns false at the very start of the text, leaving result untouched.
bool CharLeftTarget(TNotePadStrings& s, TPoint p, TPoint& result)
{
    if (p.X > 0) {
        // Past the row's end (virtual space of a box) every step is one column.
        result = {p.X > s.GetItem(p.Y)->Length ? p.X - 1 : SnapBackward(s, p.X - 1, p.Y), p.Y};
        return true;
    }
    if (p.Y == 0)
        return false;
    const TLine& previous = *s.GetItem(p.Y - 1);
    result = {previous.Length, p.Y - 1};
    // The end of a soft-wrapped row is the same offset as the start of its continuation.
    if (previous.LineEnd == leSoftWrap && previous.Length > 0)
        result.X = SnapBackward(s, previous.Length - 1, p.Y - 1);
    return true;
}

// With box set the column grows past the row's end without moving to the next row. Otherwise the
// move goes on to the next row, and at the end of the last row it returns false with result
// untouched.
bool CharRightTarget(TNotePadStrings& s, TPoint p, bool box, TPoint& result)
{
    const TLine& line = *s.GetItem(p.Y);
    if (p.X < line.Length) {
        result = {SnapForward(s, p.X + 1, p.Y), p.Y};
        return true;
    }
    if (box) {
        result = {p.X + 1, p.Y};
        return true;
    }
    if (p.Y >= s.GetCount() - 1)
        return false;
    result = {0, p.Y + 1};
    // Column 0 of a continuation is the offset the caret already has, so the step lands after its
    // first cluster. The min covers an empty continuation row.
    if (line.LineEnd == leSoftWrap)
        result.X = SnapForward(s, std::min(1, s.GetItem(p.Y + 1)->Length), p.Y + 1);
    return true;
}

// Skips tabs, spaces and the ideographic space U+3000, going on through soft-wrapped rows that are
// entirely blank. The result can therefore lie on a later row, and a wholly blank line gives the
// end of its last row.
TPoint FirstNonBlank(const TNotePadStrings& s, int32_t row) noexcept
{
    const int32_t count = s.GetCount();
    for (;;) {
        const TLine& line = *s.GetItem(row);
        const TStringBuffer& text = s.TextBuffer();
        int32_t x = 0;
        while (x < line.Length) {
            const char16_t c = text.Get(line.Offset + x);
            if (c != u'\t' && c != u' ' && c != 0x3000)
                return {x, row};
            ++x;
        }
        if (line.LineEnd != leSoftWrap || row + 1 >= count)
            return {x, row};
        ++row;
    }
}

// Goes to the row's start first and, from column 0 or with logical set, to the start of the whole
// line. For a line on rows 3 to 5 without homeText, {7, 5} goes to {0, 5} and then to {0, 3}.
TPoint HomeTarget(const TNotePadStrings& s, TPoint caret, bool logical, bool homeText) noexcept
{
    TPoint p = caret;
    if (!logical && p.X > 0) {
        p = homeText ? FirstNonBlank(s, p.Y) : TPoint{0, p.Y};
    } else {
        p.Y = FirstRowOfLine(s, p.Y);
        p = homeText ? FirstNonBlank(s, p.Y) : TPoint{0, p.Y};
    }
    // A second press goes from the first non-blank character to the line start.
    if (homeText && p == caret)
        p = {0, FirstRowOfLine(s, caret.Y)};
    return p;
}

// Goes to the row's end first and, from the end of a soft-wrapped row or with logical set, to the
// end of the whole line. Box mode without logical stays on its row. False means the caret has
// nowhere further to go.
bool EndTarget(const TNotePadStrings& s, TPoint caret, bool logical, bool boxMode, TPoint& result) noexcept
{
    const TLine& line = *s.GetItem(caret.Y);
    if (!logical && (caret.X != line.Length || boxMode)) {
        result = {line.Length, caret.Y};
        return true;
    }
    if (logical || (caret.X == line.Length && line.LineEnd == leSoftWrap)) {
        const int32_t last = LastRowOfLine(s, caret.Y);
        result = {s.GetItem(last)->Length, last};
        return true;
    }
    result = caret;
    return false;
}

int32_t DownTargetRow(const TViewRows& v, int32_t y, int32_t last, bool multiCursor) noexcept
{
    if (y >= v.TopRow || multiCursor)
        return std::min(last, y + 1);
    // A single caret above the view comes back into it rather than moving one row.
    const int32_t edge = v.FixedTypewriter ? v.TopRow + v.TypewriterRow - 1 : v.TopRow + v.Margin - 1;
    // The edge is one row short because 1 is added here: with TopRow 100, Margin 3 and the caret
    // on row 20, the edge is 102 and the target 103.
    return std::min(last, 1 + std::max(y, edge));
}

int32_t UpTargetRow(const TViewRows& v, int32_t y, bool multiCursor) noexcept
{
    if (y < v.TopRow + v.VisibleRows || multiCursor)
        return std::max(0, y - 1);
    // The mirror of the way down, one row beyond the target: with TopRow 100, 40 visible rows and
    // Margin 3, a caret on row 200 gets the edge 136 and lands on 135.
    const int32_t edge = v.FixedTypewriter ? v.TopRow + v.TypewriterRow + 1 : v.TopRow + v.VisibleRows - v.Margin - 1;
    return std::max(0, std::min(y, edge) - 1);
}

// A page is shorter than the view by the margin and one row, so neighbouring pages overlap: 40
// visible rows with Margin 3 give a step of 36.
int32_t PageStep(const TViewRows& v) noexcept { return v.VisibleRows - v.Margin - 1; }

int32_t PageDownTargetRow(const TViewRows& v, int32_t y, int32_t last, bool multiCursor) noexcept
{
    // A single caret above the view starts from the top margin: with TopRow 100, Margin 3 and a
    // step of 36, row 20 counts as 103 and goes to 139.
    const int32_t start = !multiCursor && y < v.TopRow ? std::max(v.TopRow + v.Margin, y) : y;
    return std::min(last, start + PageStep(v));
}

int32_t PageUpTargetRow(const TViewRows& v, int32_t y, bool multiCursor) noexcept
{
    // A single caret in the bottom margin is pulled up too, not just one below the view: with
    // TopRow 100, 40 visible rows and Margin 3, row 138 counts as 136 and goes to 100.
    const int32_t start = multiCursor ? y : std::min(y, v.TopRow + v.VisibleRows - v.Margin - 1);
    return std::max(0, start + v.Margin - v.VisibleRows + 1);
}

// Widens a range of rows to whole logical lines. The end is the start of the following row, so the
// block includes its last line break; the text's last line has none, and the block ends with the
// text. upperRow must not lie below lowerRow.
void LineBlock(const TNotePadStrings& s, int32_t upperRow, int32_t lowerRow, TPoint& start, TPoint& end) noexcept
{
    start = {0, FirstRowOfLine(s, upperRow)};
    const int32_t last = LastRowOfLine(s, lowerRow);
    if (last < s.GetCount() - 1)
        end = {0, last + 1};
    else
        end = {s.GetItem(last)->Length, last};
}

// Inserts a copy of the lines the selection touches below them and shifts both ends of the
// selection by the inserted length, so the same characters are selected in the copy and the
// direction is kept.
void DuplicateSelectedLines(TNotePadStrings& s)
{
    const int32_t anchorOffset = s.GetAnchorOffset();
    const int32_t caretOffset = s.GetCaretOffset();
    const bool anchorFirst = anchorOffset <= caretOffset;
    TPoint startPoint = anchorFirst ? s.GetAnchorPoint() : s.GetCaretPoint();
    TPoint endPoint = anchorFirst ? s.GetCaretPoint() : s.GetAnchorPoint();
    // A selection that ends at the start of a line does not take that line.
    if (anchorOffset != caretOffset && endPoint.X == 0 && endPoint.Y > 0 &&
        s.GetItem(endPoint.Y - 1)->LineEnd != leSoftWrap)
        --endPoint.Y;
    const int32_t firstRow = FirstRowOfLine(s, startPoint.Y);
    const int32_t lastRow = LastRowOfLine(s, std::max(endPoint.Y, firstRow));
    const TLine& lastLine = *s.GetItem(lastRow);
    const int32_t blockStart = s.GetItem(firstRow)->Offset;
    const int32_t blockEnd = lastLine.Offset + lastLine.Length;
    // The block ends before its last line break, so each branch below adds the one break the copy
    // needs. All of this is read before Replace changes the rows.
    String copy = s.TextBuffer().Copy(blockStart, blockEnd - blockStart);

    const int32_t before = s.GetTextLength();
    if (lastRow < s.GetCount() - 1) {
        copy += u'\n';
        s.Replace(copy, s.GetItem(lastRow + 1)->Offset, 0);
    } else {
        // The last line has no break to insert after, so the new one goes in front: "ab\ncd" with
        // the caret at 4 gets "\ncd" at 5, and the caret moves by 3 to 7, before the copied d.
        s.Replace(u"\n" + copy, s.GetTextLength(), 0);
    }
    const int32_t growth = s.GetTextLength() - before;
    s.SetAnchorOffset(anchorOffset + growth);
    s.SetCaretOffset(caretOffset + growth);
}
