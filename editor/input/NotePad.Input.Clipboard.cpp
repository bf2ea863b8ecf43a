// TNotePad: copy, cut and paste through the clipboard, with whole-line and box marks, quoting, and
// pasting one line per cursor.
#include "editor/input/NotePad.h"

#include "editor/input/Clipboard.h"
#include "editor/input/ClipboardText.h"
#include "engine/text/OutOfMemory.h"
#include "engine/text/StringBuffer.h"

#include <algorithm>
#include <vector>

namespace {

// The first offset of the logical line that holds offset: the buffer is read back to the LF before
// it, so the answer does not depend on a re-layout that a multi-cursor run may have deferred. The
// units are read where they lie, on either side of the gap, so no text moves.
int32_t LogicalLineStart(const TNotePadStrings& s, int32_t offset)
{
    const TStringBuffer& text = s.TextBuffer();
    while (offset > 0 && text.Get(offset - 1) != u'\n')
        --offset;
    return offset;
}

// The units text takes in the store, where each CR LF pair becomes one LF (and a lone CR an LF).
int64_t StoredLength(StringView text) noexcept
{
    auto length = static_cast<int64_t>(text.size());
    for (size_t i = 1; i < text.size(); ++i)
        if (text[i - 1] == u'\r' && text[i] == u'\n')
            --length;
    return length;
}

} // namespace

void TNotePad::LogicalLineRange(int32_t row, TTextPosition& start, TTextPosition& end) const
{
    const TNotePadStrings& s = *FStrings;
    const int32_t count = s.GetCount();
    row = std::clamp(row, 0, count - 1);
    int32_t first = row;
    while (first > 0 && s.GetItem(first - 1)->LineEnd == leSoftWrap)
        --first;
    int32_t last = row;
    while (last < count - 1 && s.GetItem(last)->LineEnd == leSoftWrap)
        ++last;
    start = TTextPosition{0, first, s.GetItem(first)->Offset};
    const TLine& tail = *s.GetItem(last);
    if (last == count - 1)
        end = TTextPosition{tail.Length, last, tail.Offset + tail.Length};
    else
        end = TTextPosition{0, last + 1, s.GetItem(last + 1)->Offset};
}

String TNotePad::CollectCopyText(bool& wholeLine)
{
    TNotePadStrings& s = *FStrings;
    const StringView lineEnd = LineEndingText(s.LineEnding());
    String text;
    if (IsMultiCursor()) {
        std::vector<TSelection> entries = s.Selections().ToArray();
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TSelection& a, const TSelection& b) { return a.StartOffset() < b.StartOffset(); });
        wholeLine = true;
        int32_t lastEmptyLine = -1;
        for (const TSelection& entry : entries) {
            String piece;
            if (entry.IsEmpty()) {
                const int32_t line = s.GetItem(entry.Caret.Y)->LogicalLine;
                if (line == lastEmptyLine)
                    continue;
                lastEmptyLine = line;
                int32_t col = 0;
                piece = s.GetLogicalLineText(entry.Caret.X, entry.Caret.Y, col);
            } else {
                wholeLine = false;
                piece = s.TextBuffer().Copy(entry.StartOffset(), entry.EndOffset() - entry.StartOffset());
            }
            if (!piece.empty()) {
                text += piece;
                text += lineEnd;
            }
        }
        return text;
    }
    text = s.GetSelTextWithLineEnding();
    wholeLine = false;
    if (text.empty()) {
        wholeLine = true;
        int32_t col = 0;
        text = s.GetLogicalLineText(s.Caret().X, s.Caret().Y, col);
        if (!text.empty())
            text += lineEnd;
    }
    return text;
}

void TNotePad::CopyToClipboard()
{
    FSelectMode = TMoveFlags::None;
    if (FStrings->GetTextLength() == 0)
        return;
    // A copy of much text (100 MB takes more than a second) shows the progress window: its Cancel
    // stops it while the text is gathered, not once the clipboard is being written.
    const auto copy = [this] {
        if (FStrings->Aborted())
            return;
        bool wholeLine = false;
        const String text = CollectCopyText(wholeLine);
        if (!text.empty() && FStrings->RunToEnd())
            (void)SetClipboardText(text, wholeLine, HasBoxSelection() && !IsMultiCursor());
    };
    if (IsMultiCursor())
        SelectionsEdit(copy);
    else
        LargeEdit(FStrings->GetSelLength(), copy);
}

void TNotePad::CutToClipboard()
{
    FSelectMode = TMoveFlags::None;
    TNotePadStrings& s = *FStrings;
    if (s.GetTextLength() == 0)
        return;
    // A cut is all or nothing: the text is taken out first, where a Cancel takes it back, and the
    // clipboard written only then; a busy clipboard takes the cut back too.
    if (IsMultiCursor()) {
        SelectionsEdit([&] {
            if (!s.Aborted())
                CutSelections();
        });
        return;
    }
    bool wholeLine = false;
    if (s.GetSelLength() == 0) {
        wholeLine = true;
        SelectLine();
    }
    // Everything selected in a large text is copied and deleted under the progress window.
    const bool box = HasBoxSelection();
    LargeEdit(s.GetSelLength(), [&] {
        const String text = s.GetSelTextWithLineEnding();
        if (text.empty())
            return;
        StoreCancellableRun run(s);
        SetSelText(String());
        if (s.RunToEnd() && !SetClipboardText(text, wholeLine, box))
            run.TakeBack();
    });
}

void TNotePad::CutSelections()
{
    TNotePadStrings& s = *FStrings;
    bool wholeLine = false;
    const String text = CollectCopyText(wholeLine);
    if (text.empty())
        return;
    StoreCancellableRun run(s);
    {
        // The empty cursors widen to their whole lines.
        TSelectionList& list = s.Selections();
        InvalidateSelections();
        int32_t lastEmptyLine = -1;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const TSelection entry = list[i];
            if (!entry.IsEmpty())
                continue;
            const int32_t line = s.GetItem(entry.Caret.Y)->LogicalLine;
            if (line == lastEmptyLine)
                continue;
            lastEmptyLine = line;
            TTextPosition start, end;
            LogicalLineRange(entry.Caret.Y, start, end);
            list.SetRange(i, start, end);
        }
        s.MergeSelections(0);
    }
    ResetKeepX();
    s.ReplaceSelections(String(), false);
    if (s.RunToEnd() && !SetClipboardText(text, wholeLine, false))
        run.TakeBack();
}

void TNotePad::CopyQuotes()
{
    FSelectMode = TMoveFlags::None;
    if (FStrings->GetTextLength() == 0)
        return;
    bool wholeLine = false;
    const String text = CollectCopyText(wholeLine);
    if (text.empty())
        return;
    (void)SetClipboardText(QuoteLines(text, FOptions.QuoteCharacter, true), wholeLine,
                           HasBoxSelection() && !IsMultiCursor());
}

void TNotePad::PasteFromClipboard()
{
    const String text = GetClipboardText();
    if (!text.empty())
        PasteRefusable(text);
}

void TNotePad::PasteQuotes()
{
    const String text = GetClipboardText();
    if (!text.empty())
        PasteRefusable(QuoteLines(text, FOptions.QuoteCharacter, false));
}

void TNotePad::PasteRefusable(const String& text)
{
    // The store refuses a text it cannot hold before it changes anything: that is the user's answer,
    // not a fault of the program.
    try {
        PasteText(text, -1);
    } catch (const EOutOfMemory&) {
        ShowClipboardWarning(PasteTooLargeText);
    }
}

void TNotePad::PasteText(const String& text, int32_t kind)
{
    TNotePadStrings& s = *FStrings;
    ResetKeepX();
    const bool automatic = (kind & 0x8000) != 0;
    if ((automatic && ClipboardHasBox()) || kind == 2) {
        s.InsertBoxText(text);
        SetBoxSelection(false);
        if (IsMultiCursor())
            SetMultiSelect(false);
        return;
    }
    if (HasBoxSelection())
        s.BoxToSelections();

    if (IsMultiCursor()) {
        const std::vector<String> lines = SplitClipboardLines(text);
        const bool lineMark = ClipboardHasLine();
        const size_t count = static_cast<size_t>(s.Selections().Count());
        const bool onePerCursor = lines.size() == count;
        // What each cursor gets is known before the run: a paste the store cannot hold would fail at
        // its limit only after pasting at every cursor before it, seconds per cursor on a large text
        // with the window not answering meanwhile, so it is refused before anything changes.
        const int64_t wholeText = StoredLength(text);
        int64_t length = s.GetTextLength();
        for (size_t i = 0; i < count; ++i) {
            const TSelection& entry = s.Selections()[static_cast<int32_t>(i)];
            const int64_t piece = onePerCursor ? static_cast<int64_t>(lines[i].size()) : wholeText;
            if (entry.IsEmpty() && lineMark)
                length += piece + (onePerCursor ? 1 : 0);
            else
                length += piece - (entry.EndOffset() - entry.StartOffset());
        }
        if (length > MaxBufferLength)
            throw EOutOfMemory();
        size_t index = 0;
        // The store's runner visits the cursors in text order, shifts each by what the pastes before
        // it added, and makes the whole paste one undo step that restores the cursors.
        s.ForEachSelection([&] {
            const size_t i = index++;
            const bool emptyEntry = s.GetAnchorOffset() == s.GetCaretOffset();
            if (emptyEntry && lineMark) {
                const String piece = onePerCursor ? lines[i] + u"\n" : text;
                const int32_t caret = s.GetCaretOffset();
                const int32_t before = s.GetTextLength();
                s.Replace(piece, LogicalLineStart(s, caret), 0);
                s.SetCaretOffset(caret + s.GetTextLength() - before);
                s.CollapseToCaret(false);
            } else {
                s.SetSelText(onePerCursor ? lines[i] : text);
            }
        });
        return;
    }

    const bool lineMark = (automatic && ClipboardHasLine()) || kind == 1;
    // A large text pasted, or pasted over a large selection, goes in under the progress window.
    LargeEdit(static_cast<int64_t>(text.size()) + s.GetSelLength(), [&] {
        if (lineMark && s.GetSelLength() == 0) {
            SetBoxSelection(false);
            s.InUpdate([&] {
                const int32_t caret = s.GetCaretOffset();
                const int32_t before = s.GetTextLength();
                s.Replace(text, LogicalLineStart(s, caret), 0);
                // The caret stays on the character it was on.
                s.SetCaretOffset(caret + s.GetTextLength() - before);
                s.CollapseToCaret(true);
                s.UndoList().SetLastCaret(s.GetAnchorOffset(), s.GetCaretOffset());
            });
            return;
        }
        SetSelText(text);
    });
}
