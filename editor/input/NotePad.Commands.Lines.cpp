// TNotePad: word and line deletion at every selection (each selection first becomes the range to go,
// then all ranges go in one undo step), line selection and line duplication.
#include "editor/input/CaretPositions.h"
#include "editor/input/NotePad.h"

#include <algorithm>

void TNotePad::DeleteRange(const std::function<void()>& body, bool progress)
{
    TNotePadStrings& s = *FStrings;
    SetBoxSelection(false);
    s.InUpdate([&] {
        // A cancelled word deletion deletes nothing.
        if (DoSelectionCommand(body, progress, TMergeMode::Newest, false) && (s.GetSelLength() != 0 || HasMultiSelection()))
            InsertText(String());
    });
}

void TNotePad::SelectRange(TPoint anchor, TPoint caret)
{
    TNotePadStrings& s = *FStrings;
    s.InUpdate([&] {
        s.InvalidateSelection();
        s.SetAnchorPoint(anchor);
        s.SetCaretPoint(caret);
        s.InvalidateSelection();
    });
}

void TNotePad::DeleteLeftLine()
{
    DeleteRange(
        [this] {
            FKeepX = -1;
            TNotePadStrings& s = *FStrings;
            const TPoint start{0, FirstRowOfLine(s, s.Caret().Y)};
            if (s.GetCaretPoint() == start && s.GetSelLength() == 0)
                return;
            SelectRange(s.GetCaretPoint(), start);
        },
        false);
}

void TNotePad::DeleteRightLine()
{
    DeleteRange(
        [this] {
            FKeepX = -1;
            TNotePadStrings& s = *FStrings;
            const int32_t row = LastRowOfLine(s, s.Caret().Y);
            const TPoint end{s.GetItem(row)->Length, row};
            // At the end of its line the caret takes nothing, not even the line break.
            if (s.GetCaretPoint() == end && s.GetSelLength() == 0)
                return;
            SelectRange(s.GetCaretPoint(), end);
        },
        false);
}

void TNotePad::SelectWholeLines()
{
    FKeepX = -1;
    TNotePadStrings& s = *FStrings;
    TPoint start, end;
    LineBlock(s, std::min(s.Anchor().Y, s.Caret().Y), std::max(s.Anchor().Y, s.Caret().Y), start, end);
    SelectRange(start, end);
}

int64_t TNotePad::SelectedLinesUnits() const
{
    const TNotePadStrings& s = *FStrings;
    const TLine& last = *s.GetItem(LastRowOfLine(s, std::max(s.Anchor().Y, s.Caret().Y)));
    return last.Offset + last.Length - s.GetItem(FirstRowOfLine(s, std::min(s.Anchor().Y, s.Caret().Y)))->Offset;
}

void TNotePad::DeleteLine()
{
    // The lines the selection reaches go: for everything selected in a large text, under the progress
    // window.
    LargeEdit(SelectedLinesUnits(), [this] { DeleteRange([this] { SelectWholeLines(); }, false); });
}

void TNotePad::SelectLine()
{
    SetBoxSelection(false);
    FStrings->InUpdate([&] { DoSelectionCommand([this] { SelectWholeLines(); }, false, TMergeMode::Newest, false); });
}

void TNotePad::DeleteLeftWord()
{
    DeleteRange(
        [this] {
            FKeepX = -1;
            TNotePadStrings& s = *FStrings;
            if (s.GetCaretOffset() == 0 && s.GetSelLength() == 0)
                return;
            const int32_t target = WordLeftOffset(s, LineTokens(), FFileNameLinks, FOptions.ColorPicker);
            // Whatever was selected, the range is from the word start to the caret.
            s.InUpdate([&] {
                s.InvalidateSelection();
                s.SetAnchorOffset(target);
                s.InvalidateSelection();
            });
        },
        true);
}

void TNotePad::DeleteRightWord()
{
    DeleteRange(
        [this] {
            FKeepX = -1;
            TNotePadStrings& s = *FStrings;
            if (s.GetCaretOffset() == s.GetTextLength() && s.GetSelLength() == 0)
                return;
            const int32_t caret = s.GetCaretOffset();
            const int32_t target = WordRightOffset(s, LineTokens(), FFileNameLinks, FOptions.ColorPicker);
            s.InUpdate([&] {
                s.InvalidateSelection();
                s.SetAnchorOffset(caret);
                s.SetCaretOffset(target);
                s.InvalidateSelection();
            });
        },
        true);
}

void TNotePad::DeleteWord()
{
    DeleteRange(
        [this] {
            FKeepX = -1;
            TNotePadStrings& s = *FStrings;
            const TTokenSpan token = WordAtCaret(s, LineTokens(), FFileNameLinks, FOptions.ColorPicker);
            s.InUpdate([&] {
                s.InvalidateSelection();
                s.CollapseToCaret(false);
                s.SetAnchorOffset(token.Start);
                s.SetCaretOffset(token.Start + token.Length);
                s.InvalidateSelection();
            });
        },
        true);
}

void TNotePad::DuplicateLine()
{
    ResetKeepX();
    TNotePadStrings& s = *FStrings;
    // The lines the selection reaches are copied and put in once more: for everything selected in a
    // large text, under the progress window.
    LargeEdit(SelectedLinesUnits(), [&s] { s.ForEachSelection([&s] { DuplicateSelectedLines(s); }); });
}
