// The editor commands' work on one selection of a text store: conversions, surrounding, the code
// toggle, tabs, line reshaping and the Tab key.
#include "editor/input/SelectionEdits.h"

#include "editor/input/CaretPositions.h"
#include "editor/input/CharConversion.h"
#include "editor/input/TabConversion.h"
#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

bool IsBlank(char16_t c) noexcept { return c <= 0x20; }

StringView StripTrailing(StringView piece)
{
    while (!piece.empty() && IsBlank(piece.back()))
        piece.remove_suffix(1);
    return piece;
}

void SelectRange(TNotePadStrings& s, int32_t start, int32_t length)
{
    s.FBoxMode = false;
    s.SetAnchorOffset(start);
    s.SetCaretOffset(std::min(start + length, s.GetTextLength()));
    s.InvalidateSelection();
}

// The logical lines, numbered from firstLine, on which after differs from before; nothing when the
// two hold a different number of line feeds (lines would move, which only a full replace records).
std::optional<std::vector<int32_t>> ChangedLines(StringView before, StringView after, int32_t firstLine)
{
    std::vector<int32_t> lines;
    for (int32_t line = firstLine;; ++line) {
        const size_t b = before.find(u'\n'), a = after.find(u'\n');
        if ((b == StringView::npos) != (a == StringView::npos))
            return std::nullopt;
        if (before.substr(0, b) != after.substr(0, a))
            lines.push_back(line);
        if (b == StringView::npos)
            return lines;
        before.remove_prefix(b + 1);
        after.remove_prefix(a + 1);
    }
}

// Puts converted in place of [start, start + length) as one undoable step and returns its length.
// A text that comes out the same is no edit at all. A single selection's text is traded into the
// store, raising only the changed lines' counters, rather than copied twice more through the
// selection: on a whole document of 100 MB the copies held up the window for seconds.
int32_t PutConverted(TNotePadStrings& s, int32_t start, int32_t length, String converted)
{
    const auto size = static_cast<int32_t>(converted.size());
    const StringView before(s.TextPtr(start), static_cast<size_t>(length));
    s.FBoxMode = false;
    s.SetAnchorOffset(start); // the callers select the result's range whatever came out
    s.SetCaretOffset(start + length);
    if (s.IsInBatch()) {
        if (before != converted)
            s.SetSelTextKeepBookmarks(converted);
        return size;
    }
    // One comparison line by line tells both whether anything changed and which lines did.
    const int32_t firstLine = s.GetItem(s.Anchor().Y)->LogicalLine;
    std::optional<std::vector<int32_t>> lines = ChangedLines(before, converted, firstLine);
    if (lines && lines->empty())
        return size;
    if (lines) {
        s.ReplaceKeepMarks(std::move(converted), start, length, *lines, {}, 2);
        return size;
    }
    s.SetSelTextKeepBookmarks(converted);
    return size;
}

// Converts [start, start + length) and puts the result in as PutConverted does; the new length, or
// nothing when the user aborted the store's long pass (the text then stays as it was). A large range
// is converted a slice of lines at a time with progress shown; every conversion here reads at most
// the character before the one it converts, and turns the line feed in front of a slice into itself.
std::optional<int32_t> ConvertRange(TNotePadStrings& s, int32_t start, int32_t length,
                                    const std::function<String(StringView)>& convert)
{
    String converted;
    int32_t size = 0;
    const auto step = [&](StringView slice, size_t lead) {
        if (lead == 0 && slice.size() == static_cast<size_t>(length)) {
            converted = convert(slice); // one slice: no copy of the result
            return;
        }
        if (converted.empty())
            converted.reserve(static_cast<size_t>(length) + 16);
        const String part = convert(slice);
        converted.append(StringView(part).substr(std::min(lead, part.size())));
    };
    const auto put = [&] { size = PutConverted(s, start, length, std::move(converted)); };
    if (!s.PassInSlices(start, length, step, put))
        return std::nullopt;
    return size;
}

} // namespace

void ConvertSelection(TNotePadStrings& s, const std::function<String(StringView)>& convert)
{
    if (s.GetAnchorOffset() == s.GetCaretOffset())
        return;
    if (s.FBoxMode && s.Anchor().Y != s.Caret().Y) {
        // A box spanning rows is converted through its text as the store gives it.
        const int32_t start = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
        const String converted = convert(s.GetSelText());
        s.SetSelTextKeepBookmarks(converted);
        SelectRange(s, start, static_cast<int32_t>(converted.size()));
        return;
    }
    const int32_t start = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    const int32_t length = s.GetSelLength();
    // Read where it lies: no copy of the selection before the conversion makes its own.
    if (const std::optional<int32_t> size = ConvertRange(s, start, length, convert))
        SelectRange(s, start, *size);
}

void SurroundSelection(TNotePadStrings& s, char16_t open, char16_t close)
{
    if (s.GetAnchorOffset() == s.GetCaretOffset())
        return;
    const int32_t start = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    const String inner = s.GetSelText();
    String text;
    text.reserve(inner.size() + 2);
    text += open;
    text += inner;
    text += close;
    s.SetSelTextKeepBookmarks(text);
    SelectRange(s, start + 1, static_cast<int32_t>(inner.size()));
}

void ToggleCharacterCodeAt(TNotePadStrings& s)
{
    const int32_t anchor = s.GetAnchorOffset(), caret = s.GetCaretOffset();
    const int32_t l = caret - anchor;
    const int32_t start = std::min(anchor, caret), end = std::max(anchor, caret);
    // The start of the logical line that holds the caret (before a backward selection is undone).
    const int32_t lineStart = s.GetItem(FirstRowOfLine(s, s.Caret().Y))->Offset;
    const int32_t n = l == 0 ? 9 : std::min(std::abs(l), 9);
    const TCodeToggle toggle = ReadCharacterCode(s.TextBase(lineStart), lineStart, end, n);

    int32_t growth = 0;
    if (toggle.Kind == TCodeToggle::Replace) {
        s.FBoxMode = false;
        s.SetAnchorOffset(end - toggle.Length);
        s.SetCaretOffset(end);
        const int32_t before = s.GetTextLength();
        s.SetSelText(toggle.Text);
        growth = s.GetTextLength() - before;
    }
    if (l > 0) {
        s.SetAnchorOffset(start);
        s.SetCaretOffset(end + growth);
    } else if (l < 0) {
        s.SetAnchorOffset(end + growth);
        s.SetCaretOffset(start);
    } else if (toggle.Kind != TCodeToggle::Replace) {
        s.SetAnchorOffset(end);
        s.SetCaretOffset(end);
    }
    s.InvalidateSelection();
}

void ConvertTabsInSelection(TNotePadStrings& s, bool untabify)
{
    if (s.GetAnchorOffset() == s.GetCaretOffset())
        return;
    const TTextPosition& a = s.Anchor();
    const TTextPosition& c = s.Caret();
    const bool anchorFirst = a.Offset < c.Offset;
    const int32_t firstRow = FirstRowOfLine(s, anchorFirst ? a.Y : c.Y);
    const int32_t lastRow = LastRowOfLine(s, anchorFirst ? c.Y : a.Y);
    const int32_t blockStart = s.GetItem(firstRow)->Offset;
    const int32_t blockEnd = s.GetItem(lastRow)->Offset + s.GetItem(lastRow)->Length;
    const StringView block(s.TextPtr(blockStart), static_cast<size_t>(blockEnd - blockStart));
    // Without a tab, or without two spaces in a row, the block stays as it is: no text is built.
    if (block.find(untabify ? StringView(u"\t") : StringView(u"  ")) == StringView::npos) {
        SelectRange(s, blockStart, blockEnd - blockStart);
        return;
    }
    const int32_t tabWidth = s.TabWidth();
    const auto convert = [&](StringView text) { return untabify ? Untabify(text, tabWidth) : Tabify(text, tabWidth); };
    if (const std::optional<int32_t> size = ConvertRange(s, blockStart, blockEnd - blockStart, convert))
        SelectRange(s, blockStart, *size);
}

namespace {

// Joining the rows of one selection, a run of rows at a time: the selection's rows are read from the
// store afresh on every run, since a long pass lets the program paint between runs and a paint's
// reads may move the text's gap.
class TRowJoin {
public:
    // Nothing when the selection has no two rows to join.
    static std::optional<TRowJoin> Start(const TNotePadStrings& s, TReshape kind)
    {
        const int32_t anchor = s.GetAnchorOffset(), caret = s.GetCaretOffset();
        if (anchor == caret)
            return std::nullopt;
        TRowJoin join;
        join.FStart = std::min(anchor, caret);
        join.FEnd = std::max(anchor, caret);
        join.FRow = join.FFirstRow = std::min(s.Anchor().Y, s.Caret().Y);
        join.FLastRow = std::max(s.Anchor().Y, s.Caret().Y);
        join.FBlanks = kind == TReshape::JoinLines;
        // A selection that ends at the start of an empty line leaves that line out.
        const TLine& lastRow = *s.GetItem(join.FLastRow);
        if (lastRow.Length == 0 && lastRow.LineEnd != leSoftWrap)
            --join.FLastRow;
        if (join.FFirstRow >= join.FLastRow)
            return std::nullopt;
        // Each row gives at most its own units and one separator: one allocation for the whole text
        // (growing a text of 100 MB step by step copied it over and over).
        join.FText.reserve(static_cast<size_t>(join.FEnd - join.FStart + join.FLastRow - join.FFirstRow + 1));
        return join;
    }

    // Appends the joined rows that start before until.
    void Append(const TNotePadStrings& s, int32_t until)
    {
        if (FRow > FLastRow || s.GetItem(FRow)->Offset >= until)
            return;
        // Every piece lies on the rows from FRow on.
        const char16_t* text = s.TextBase(FRow == FFirstRow ? std::min(FStart, s.GetItem(FRow)->Offset)
                                                            : s.GetItem(FRow)->Offset);
        const auto piece = [&](int32_t from, int32_t to) {
            return StringView(text + from, static_cast<size_t>(to - from));
        };
        String& out = FText;
        for (; FRow <= FLastRow; ++FRow) {
            const int32_t r = FRow;
            const TLine& row = *s.GetItem(r);
            if (row.Offset >= until)
                return;
            const int32_t rs = row.Offset, re = rs + row.Length;
            if (row.Length == 0 && row.LineEnd == leHardBreak) {
                out += u'\n'; // empty lines stay, so paragraphs stay apart
                continue;
            }
            if (FBlanks && r > FFirstRow && s.GetItem(r - 1)->Length != 0) {
                out += u' ';
                FJoined = true;
            }
            if (r == FFirstRow)
                out.append(FBlanks ? StripTrailing(piece(FStart, re)) : piece(FStart, re));
            else if (r == FLastRow)
                out.append(piece(rs, FEnd));
            else
                out.append(FBlanks ? StripTrailing(piece(rs, re)) : piece(rs, re));
            if (r < FLastRow) {
                const TLine& next = *s.GetItem(r + 1);
                if (next.Length == 0 && next.LineEnd != leSoftWrap)
                    out += u'\n';
            }
        }
    }

    // The joined text once every row is in, or nothing when joining changed nothing.
    std::optional<String> Finish(const TNotePadStrings& s)
    {
        Append(s, std::numeric_limits<int32_t>::max());
        if (FText.empty())
            return std::nullopt;
        if (FBlanks ? !FJoined : static_cast<int32_t>(FText.size()) >= FEnd - FStart)
            return std::nullopt;
        return std::move(FText);
    }

private:
    TRowJoin() = default;

    int32_t FStart = 0, FEnd = 0;
    int32_t FFirstRow = 0, FLastRow = 0, FRow = 0; // FRow: the next row to append
    bool FBlanks = false, FJoined = false;
    String FText;
};

} // namespace

std::optional<String> ReshapedText(const TNotePadStrings& s, TReshape kind)
{
    const int32_t anchor = s.GetAnchorOffset(), caret = s.GetCaretOffset();
    if (anchor == caret)
        return std::nullopt;
    if (kind == TReshape::JoinLines || kind == TReshape::RemoveNewLines) {
        std::optional<TRowJoin> join = TRowJoin::Start(s, kind);
        if (!join)
            return std::nullopt;
        return join->Finish(s);
    }

    const int32_t start = std::min(anchor, caret);
    const int32_t length = std::abs(caret - anchor);
    const int32_t end = start + length;
    const int32_t r0 = std::min(s.Anchor().Y, s.Caret().Y);
    const int32_t r1 = std::max(s.Anchor().Y, s.Caret().Y);
    // Every piece lies on the rows from r0 on.
    const char16_t* text = s.TextBase(std::min(start, s.GetItem(r0)->Offset));
    const auto piece = [&](int32_t from, int32_t to) { return StringView(text + from, static_cast<size_t>(to - from)); };
    // At most the selection's units and one line feed per row: one allocation for a whole document.
    String out;
    out.reserve(static_cast<size_t>(length) + static_cast<size_t>(r1 - r0) + 1);
    const bool strip = kind == TReshape::SplitLines;
    const auto append = [&](StringView p) { out.append(strip ? StripTrailing(p) : p); };
    for (int32_t r = r0; r <= r1; ++r) {
        const TLine& row = *s.GetItem(r);
        const int32_t rs = row.Offset, re = rs + row.Length;
        if (r == r0 && end >= re) {
            if (start < re)
                append(piece(start, re));
        } else if (r == r1 && r0 < r1) {
            append(piece(rs, end));
        } else if (r0 < r && r < r1) {
            append(piece(rs, re));
        }
        if ((re < end && row.LineEnd != leNoBreak) || (re == end && row.LineEnd == leSoftWrap))
            out += u'\n';
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

void ReshapeSelection(TNotePadStrings& s, TReshape kind, const std::function<void(String, int32_t, int32_t)>& replace)
{
    const int32_t start = std::min(s.GetAnchorOffset(), s.GetCaretOffset());
    const int32_t length = s.GetSelLength();
    const size_t records = s.UndoList().UndoCount();
    std::optional<String> text;
    int32_t size = 0;
    if (kind == TReshape::JoinLines || kind == TReshape::RemoveNewLines) {
        // A long selection is joined a slice of lines at a time with progress shown; an abort leaves
        // the text as it was.
        std::optional<TRowJoin> join = TRowJoin::Start(s, kind);
        if (!join)
            return;
        int32_t read = start;
        const auto step = [&](StringView slice, size_t lead) {
            read += static_cast<int32_t>(slice.size() - lead);
            join->Append(s, read);
        };
        bool put = false;
        const auto finish = [&] {
            text = join->Finish(s);
            if (text) {
                size = static_cast<int32_t>(text->size());
                replace(std::move(*text), start, length);
            }
            put = true;
        };
        if (!s.PassInSlices(start, length, step, finish) || !put)
            return;
    } else {
        text = ReshapedText(s, kind);
    }
    if (!text)
        return;
    if (kind == TReshape::InsertNewLines || kind == TReshape::SplitLines) {
        size = static_cast<int32_t>(text->size());
        replace(std::move(*text), start, length);
    }
    SelectRange(s, start, size);
    // The replace recorded the caret at the new text's end: redo selects the new text, as this did.
    if (s.UndoList().CanUndo() && s.UndoList().UndoCount() != records)
        s.UndoList().SetLastCaret(s.GetAnchorOffset(), s.GetCaretOffset());
}

void TypeTab(TNotePadStrings& s, bool shift, bool overwrite)
{
    if (s.Indent(shift, false))
        return;
    const bool anchorFirst = s.GetAnchorOffset() <= s.GetCaretOffset();
    const TTextPosition start = anchorFirst ? s.Anchor() : s.Caret();
    const TLine& row = *s.GetItem(start.Y);
    const int32_t column =
        DisplayColumns(StringView(s.TextPtr(row.Offset), static_cast<size_t>(start.Offset - row.Offset)), s.TabWidth());
    const String text = TabText(column, s.TabWidth(), s.FInsertSpaces);
    if (!overwrite) {
        s.SetSelText(text);
        return;
    }
    // Overwriting takes the selection, or at an empty selection the one character after the caret;
    // a line break or the end of the text is never taken (that would join two lines).
    int32_t length = s.GetSelLength();
    if (length == 0 && start.Offset < s.GetTextLength() && *s.TextPtr(start.Offset) != u'\n')
        length = 1;
    s.Replace(text, start.Offset, length);
}
