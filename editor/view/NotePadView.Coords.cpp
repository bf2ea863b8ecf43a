// TNotePadView: client pixels to text positions and back, in horizontal and vertical writing.
#include "NotePadView.h"

#include <algorithm>
#include <cstdlib>

int32_t TNotePadView::GetRulerHeight() const noexcept { return IsClassicRuler() ? 15 : FLineHeight; }

TPoint TNotePadView::PosToClient(int32_t col, int32_t row)
{
    const int32_t along = TextLeft() + FStrings->ColToX(col, row) - FScrollX;
    const int32_t across = (row - FTopRow) * FLineHeight + HeaderHeight();
    // Vertical writing: rows stack from the right edge, and the point is the row band's right edge.
    if (FVertical)
        return {ClientWidth() - across, along};
    return {along, across};
}

TPoint TNotePadView::ClientToText(int32_t x, int32_t y, bool round, bool noSnap)
{
    if (FLineHeight <= 0 || FColumnWidth <= 0)
        return {0, 0}; // no metrics yet
    // The hit point is taken one pixel left of (above) the drawn character origin.
    int32_t row;
    int32_t px;
    if (FVertical) {
        const int32_t width = ClientWidth();
        row = x < width ? (width - x - HeaderHeight()) / FLineHeight + FTopRow
                        : (width - x) / FLineHeight + FTopRow - 1; // a drag beyond the right edge
        px = std::max(0, y + FScrollX - FLineNumberWidth - FOptions.LeftMargin - 8);
    } else {
        row = (y - HeaderHeight()) / FLineHeight + FTopRow;
        px = std::max(0, x + FScrollX - FLineNumberWidth - FOptions.LeftMargin - 8);
    }
    const int32_t resultRow = std::max(0, row);

    if (row < FTopRow) {
        // A drag above the text: whole columns, so a selection extended upward ends on a boundary.
        const int32_t rest = px % FColumnWidth;
        px -= rest;
        if (round && rest > FColumnWidth / 2)
            px += FColumnWidth;
        return {px, resultRow};
    }
    if (!noSnap) {
        const int32_t r = std::clamp(row, 0, FStrings->GetCount() - 1);
        bool pastEnd = false;
        const int32_t col = FStrings->XToCol(px, r, pastEnd);
        // Past the end of the row the pixel stays as it is (virtual space for box selections).
        if (!pastEnd) {
            const int32_t left = FStrings->ColToX(col, r);
            const TLine& line = *FStrings->GetItem(r);
            const char16_t* rowStart = FStrings->TextPtr(line.Offset);
            int32_t cell;
            if (rowStart[col] == u'\t') {
                const int32_t stop = FWidths.TabUnitWidth() * FStrings->TabWidth();
                cell = stop - left % stop;
            } else {
                cell = GetCharWidth(rowStart, rowStart + col, line.Offset + col);
            }
            px = round && cell / 2 < px - left ? left + cell : left;
        }
    }
    return {px, resultRow};
}

TPoint TNotePadView::ClientToPos(int32_t x, int32_t y)
{
    const int32_t ruler = FRulerShown * GetRulerHeight();
    // The ruler, the line-number margin and the 3-pixel strip after it hold no position.
    if (FVertical) {
        if ((y > FLineNumberWidth && x > ClientWidth() - ruler) || y < FLineNumberWidth + 3)
            return {0, 0};
    } else if ((x > FLineNumberWidth && y < ruler) || x < FLineNumberWidth + 3) {
        return {0, 0};
    }
    const TPoint text = ClientToText(x, y, true, false);
    const int32_t row = std::min(text.Y, FStrings->GetCount() - 1);
    return {FStrings->XToCol(text.X, row), row};
}
