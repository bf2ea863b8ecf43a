// TNotePadView: what callers ask a view about its text, caret, selections and capabilities.
#include "NotePadView.h"

#include "editor/view/DWriteContext.h"

#include "editor/view/FontUtils.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

// Answers questions about the text, the caret and the selections from the store behind FStrings,
// and about capabilities from option and state flags. Positions are in display rows: a row whose
// LineEnd is leSoftWrap continues on the next one, so methods that think in logical lines walk the
// rows and look at their ends. Offsets, in contrast, count through the whole text.
String TNotePadView::GetTextWithLineEnding() const
{
    switch (FStrings->LineEnding()) {
    case leCR: return FStrings->GetTextCR();
    case leLF: return FStrings->GetTextLF();
    default: return FStrings->GetTextCRLF();
    }
}

// Joins the non-empty selections in list order, each followed by a line feed, the last one
// included. Selections of ab, nothing and c give ab, line feed, c, line feed. Without a selection
// list the plain selection is returned, with no line feed added here.
String TNotePadView::GetAllSelText()
{
    TNotePadStrings& s = *FStrings;
    if (!s.HasSelections())
        return GetSelText();
    String result;
    const TSelectionList& list = s.Selections();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TSelection& sel = list[i];
        // The caret may lie before the anchor, so the smaller offset is the start.
        const int32_t start = std::min(sel.Anchor.Offset, sel.Caret.Offset);
        const int32_t length = std::min(std::abs(sel.Anchor.Offset - sel.Caret.Offset), s.GetTextLength());
        if (length <= 0)
            continue;
        result.append(s.TextPtr(start), static_cast<size_t>(length));
        result += u'\n';
    }
    return result;
}

// Zero-based, and its cost grows with the caret's row. If row 0 is soft-wrapped and row 1 ends in
// a hard break, a caret on row 2 gives 1.
int32_t TNotePadView::GetCaretLine() const
{
    // The rows before the caret's row that are not continued on the next one.
    const int32_t row = FStrings->Caret().Y;
    int32_t line = 0;
    for (int32_t i = 0; i < row; ++i)
        if (FStrings->GetItem(i)->LineEnd != leSoftWrap)
            ++line;
    return line;
}

bool TNotePadView::HasMultiSelection() const noexcept
{
    return IsMultiCursor() && !FStrings->Selections().IsAllEmpty();
}

// Fails as soon as the selection crosses a hard break, even the one that closes its own line;
// SelectionIsOneLine forgives that one.
bool TNotePadView::SelectionWithinLine() const
{
    const TTextPosition& a = FStrings->Anchor();
    const TTextPosition& c = FStrings->Caret();
    if (a.Offset == c.Offset)
        return false;
    if (a.Y == c.Y)
        return true;
    // A box on a single row has already passed above; one over several rows fails even inside one
    // wrapped line.
    if (FStrings->FBoxMode)
        return false;
    for (int32_t y = std::min(a.Y, c.Y); y < std::max(a.Y, c.Y); ++y)
        if (FStrings->GetItem(y)->LineEnd == leHardBreak)
            return false;
    return true;
}

bool TNotePadView::SelectionIsOneLine() const
{
    const TTextPosition& a = FStrings->Anchor();
    const TTextPosition& c = FStrings->Caret();
    if (a.Offset == c.Offset)
        return false;
    if (a.Y == c.Y)
        return true;
    if (FStrings->FBoxMode)
        return false;
    const int32_t top = std::min(a.Y, c.Y), bottom = std::max(a.Y, c.Y);
    // A whole line with its line break counts as one line.
    const TTextPosition& later = a.Offset > c.Offset ? a : c;
    const bool wholeLine = later.X == 0 && later.Y == bottom;
    // From (0, 3) to (0, 4) the hard break of row 3 is forgiven, because the later end sits at
    // column 0 of row 4. Ending at (1, 4) instead, the same break makes the answer false.
    for (int32_t y = top; y < bottom; ++y)
        if (FStrings->GetItem(y)->LineEnd == leHardBreak && !(y == bottom - 1 && wholeLine))
            return false;
    return true;
}

TPoint TNotePadView::GetCaretPoint()
{
    const TTextPosition& caret = FStrings->Caret();
    const int32_t x = std::max(0, FStrings->ColToX(caret.X, caret.Y) - FScrollX);
    // A caret scrolled out of sight is reported one row above the view or on the last visible row,
    // not at its distant true position.
    const int32_t r = std::clamp(caret.Y - FTopRow, -1, std::max(-1, VisibleRows - 1));
    // The bottom of the caret's text. With a line height of 20, no header, a gap of 4 and a text
    // height of 16, r = 2 gives 40 + 2 + 16 = 58.
    const int32_t h = r * FLineHeight + HeaderHeight() + FLineGap / 2 + FTextHeight;
    // Vertical writing stacks rows from the right edge, so the row distance is taken off the width
    // and x runs downwards.
    if (FVertical)
        return {std::max(ClientWidth() - h - 1, 0), std::min(x + TextLeft(), ClientHeight() - 1)};
    return {std::min(x + TextLeft(), ClientWidth() - 1), std::min(h + 1, ClientHeight() - 1)};
}

bool TNotePadView::GetColorFontEnabled() const noexcept { return FColorFontEnabled && IsColorFontSupported(); }

bool TNotePadView::IsImeTrueInline() const noexcept
{
    return FImeTrueInline && !FStrings->FBoxMode && !IsMultiCursor() && FCaretPosValid;
}

bool TNotePadView::IsUiaActive() const noexcept
{
    return FOptions.CursorIndicator && UiaSystemSupported() && !FVertical;
}

bool TNotePadView::IsDefaultCaret() const noexcept
{
    return FOptions.CaretColor == clNone && FOptions.ImeCaretColor == clNone && FOptions.CaretWidth < 1 &&
           FOptions.ImeCaretWidth < 1 && FOptions.CaretHeight == 0 && FOptions.ImeCaretHeight == 0;
}

// Matches offsets against row starts exactly, so an offset inside a row yields nothing. The result
// follows row order, not the order of the offsets, and a repeated offset adds no second entry.
void TNotePadView::OffsetsToLines(const std::vector<int32_t>& offsets, std::vector<int32_t>& lines) const
{
    const std::unordered_set<int32_t> wanted(offsets.begin(), offsets.end());
    lines.clear();
    if (wanted.empty())
        return;
    const int32_t count = FStrings->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const TLine& line = *FStrings->GetItem(i);
        if (wanted.count(line.Offset)) {
            if (lines.size() == lines.capacity())
                lines.reserve(lines.size() + 100);
            lines.push_back(line.LogicalLine);
        }
    }
}
