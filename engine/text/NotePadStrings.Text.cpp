// TNotePadStrings: the whole text, the selected text and logical-line text with chosen line endings.
#include "engine/text/NotePadStrings.h"

#include "engine/text/TextScan.h"

#include <algorithm>
#include <cstdlib>

String TNotePadStrings::GetText() const
{
    const auto [before, after] = FText->Parts(0, FText->Length()); // read where it lies: the gap stays
    return ReplaceLF(before, after, LineBreakOf(FLineEnding));
}

String TNotePadStrings::GetTextFromLines(StringView lineBreak) const
{
    // Every hard break is the LF after its row in the buffer, and a wrap adds nothing between rows: with
    // LF breaks the text is the buffer itself, one copy instead of a pass over every row (a hundred
    // million empty lines took seconds that way).
    if (lineBreak == u"\n")
        return FText->GetText();
    TStringBuffer pieces(FText->GetCapacity());
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TLine& line = *GetItem(i);
        pieces.Append(FText->View(line.Offset, line.Length));
        if (line.LineEnd == leHardBreak)
            pieces.Append(lineBreak);
    }
    return pieces.GetText();
}

String TNotePadStrings::GetSelText()
{
    if (FAnchor.Offset == FCaret.Offset)
        return String();
    if (FBoxMode && FAnchor.Y != FCaret.Y) {
        String result;
        for (int32_t i = std::min(FAnchor.Y, FCaret.Y); i <= std::max(FAnchor.Y, FCaret.Y); ++i) {
            const TLine& line = *GetItem(i);
            const TColumnRange r = GetLineSelection(i);
            const int32_t start = std::clamp(r.Start, 0, line.Length);
            const int32_t end = std::clamp(r.End, start, line.Length);
            result.append(FText->View(line.Offset + start, end - start));
            result += u'\n';
        }
        return result;
    }
    const int32_t start = std::min(FAnchor.Offset, FCaret.Offset);
    return FText->Copy(start, std::max(FAnchor.Offset, FCaret.Offset) - start);
}

String TNotePadStrings::GetSelTextCRLF() { return SelTextWithBreaks(u"\r\n"); }

String TNotePadStrings::GetSelTextWithLineEnding() { return SelTextWithBreaks(LineBreakOf(FLineEnding)); }

String TNotePadStrings::SelTextWithBreaks(StringView lineBreak)
{
    if (FBoxMode && FAnchor.Y != FCaret.Y && FAnchor.Offset != FCaret.Offset)
        return ReplaceLF(GetSelText(), lineBreak);
    // A stream selection is written from the buffer where it lies, in one copy: a whole 100 MB document
    // copied to the clipboard was copied twice before (the selection, then its line breaks).
    const int32_t start = std::min(FAnchor.Offset, FCaret.Offset);
    const auto [before, after] = FText->Parts(start, std::abs(FCaret.Offset - FAnchor.Offset));
    return ReplaceLF(before, after, lineBreak);
}

int32_t TNotePadStrings::GetLineFullLength(int32_t index) const noexcept
{
    const TLine& line = *GetItem(index);
    return line.Length + (line.LineEnd == leHardBreak ? 1 : 0);
}

String TNotePadStrings::GetLogicalLineText(int32_t col, int32_t line, int32_t& logicalCol) const
{
    const int32_t first = LogicalLineFirstRow(line);
    logicalCol = col + GetItem(line)->Offset - GetItem(first)->Offset;
    const int32_t start = GetItem(first)->Offset;
    int32_t end = start;
    while (end < FText->Length() && FText->Get(end) != u'\n')
        ++end;
    return FText->Copy(start, end - start);
}

String TNotePadStrings::GetLeadingSpaces(int32_t col, int32_t line) const
{
    const int32_t first = LogicalLineFirstRow(line);
    const int32_t logicalCol = col + GetItem(line)->Offset - GetItem(first)->Offset;
    const TLine& head = *GetItem(first);
    int32_t run = 0;
    while (run < head.Length) {
        const char16_t c = FText->Get(head.Offset + run);
        if (c != u'\t' && c != u' ' && c != 0x3000)
            break;
        ++run;
    }
    if (run == head.Length && head.LineEnd == leSoftWrap)
        return String();
    return FText->Copy(head.Offset, std::min(run, std::max(logicalCol, 0)));
}
