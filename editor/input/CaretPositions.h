// Where the caret and line commands of the editor control go, computed over the store's display rows
// without a window: logical-line rows, clusters, tokens (with a cache that keeps repeated word moves
// along one long line linear), Home and End, vertical target rows and the line blocks of the line
// commands.
#pragma once

#include "engine/text/NotePadStrings.h"

#include <cstdint>
#include <vector>

// Rows of the logical line that holds a row.
int32_t FirstRowOfLine(const TNotePadStrings& s, int32_t row) noexcept;
int32_t LastRowOfLine(const TNotePadStrings& s, int32_t row) noexcept;
// Row 0, or the row before ends with a line break.
bool IsFirstRowOfLine(const TNotePadStrings& s, int32_t row) noexcept;

// The token of the line tokenizer under a position and the start of the one before, as buffer offsets.
struct TTokenSpan {
    int32_t PrevStart = 0;
    int32_t Start = 0;
    int32_t Length = 0;
};

// The token starts of the last logical line asked about. Word moves along one long line ask again
// and again: the line is tokenized once, until the text changes (the buffer's stamp tells).
class TLineTokens {
public:
    // The token at column col of row (in the logical line: min(column, length - 1)); an empty line
    // gives a token of length 0 at its start.
    TTokenSpan TokenAt(const TNotePadStrings& s, int32_t col, int32_t row, bool fileNames, bool colors);
    int32_t Scans() const noexcept { return FScans; } // tokenizations so far (tests)

private:
    uint64_t FStamp = 0;
    int32_t FLineStart = -1;
    int32_t FLineLength = 0;
    bool FFileNames = false, FColors = false;
    std::vector<int32_t> FStarts; // token starts within the line
    int32_t FScans = 0;
};

// Word moves from the store's caret, as offsets: the start of the token under the caret, or of the
// one before when the caret is at that start, or one unit back (then to a cluster start); and the end
// of the token under the caret, or one further when the caret is there already (past a line break).
int32_t WordLeftOffset(TNotePadStrings& s, TLineTokens& tokens, bool fileNames, bool colors);
int32_t WordRightOffset(TNotePadStrings& s, TLineTokens& tokens, bool fileNames, bool colors);
// The token under the caret as an offset range (what a double click or DeleteWord selects).
TTokenSpan WordAtCaret(TNotePadStrings& s, TLineTokens& tokens, bool fileNames, bool colors);

// Columns moved to cluster boundaries within a row (never past its end).
int32_t SnapForward(TNotePadStrings& s, int32_t col, int32_t row);
int32_t SnapBackward(TNotePadStrings& s, int32_t col, int32_t row);
// The column of pixel x on a row, moved forward to a cluster boundary.
int32_t ColumnAtX(TNotePadStrings& s, int32_t x, int32_t row);
// The wrap indent of a row in pixels when the option is on (no indent and negative ones count as 0).
int32_t RowWrapIndent(const TNotePadStrings& s, int32_t row, bool wrapIndentOption) noexcept;

// One cluster to the left of p: the end of the previous row at column 0 (one more step when that
// row is soft-wrapped). False on column 0 of row 0.
bool CharLeftTarget(TNotePadStrings& s, TPoint p, TPoint& result);
// One cluster to the right: virtual space past a row's end in box mode, column 0 of the next row at
// a row's end (column 1 of a soft-wrapped continuation). False at the end of the last row.
bool CharRightTarget(TNotePadStrings& s, TPoint p, bool box, TPoint& result);

// The first character of row that is not a tab, space or U+3000, going on through soft-wrapped rows.
TPoint FirstNonBlank(const TNotePadStrings& s, int32_t row) noexcept;
// Where Home goes from caret: the line start, or with homeText the first non-blank character,
// toggling to the line start when the caret is there already.
TPoint HomeTarget(const TNotePadStrings& s, TPoint caret, bool logical, bool homeText) noexcept;
// Where End goes; False when the caret already stands at the end of an unwrapped row.
bool EndTarget(const TNotePadStrings& s, TPoint caret, bool logical, bool boxMode, TPoint& result) noexcept;

// What a vertical move needs of the view.
struct TViewRows {
    int32_t TopRow = 0;
    int32_t VisibleRows = 1;
    int32_t TypewriterRow = 0;
    int32_t Margin = 0;           // the scroll margin
    bool FixedTypewriter = false; // typewriter scrolling with a fixed row
};
// The row a vertical move goes to from row y (single carets above or below the view come back into
// it); last is the last row of the text.
int32_t DownTargetRow(const TViewRows& v, int32_t y, int32_t last, bool multiCursor) noexcept;
int32_t UpTargetRow(const TViewRows& v, int32_t y, bool multiCursor) noexcept;
int32_t PageStep(const TViewRows& v) noexcept;
int32_t PageDownTargetRow(const TViewRows& v, int32_t y, int32_t last, bool multiCursor) noexcept;
int32_t PageUpTargetRow(const TViewRows& v, int32_t y, bool multiCursor) noexcept;

// The whole logical lines from the one holding upperRow to the one holding lowerRow: from column 0
// to column 0 of the row after them, or to the end of the text when they end it.
void LineBlock(const TNotePadStrings& s, int32_t upperRow, int32_t lowerRow, TPoint& start, TPoint& end) noexcept;
// Inserts a copy of the logical lines the store's selection touches below them and moves the
// selection into the copy (one selection; the store's runner applies it to each).
void DuplicateSelectedLines(TNotePadStrings& s);
