// TNotePadStrings: wrap indents, the layout of one display line, and the full and incremental re-wrap.
#include "engine/text/NotePadStrings.h"

#include "base/FileAccess.h"
#include "base/Processors.h"
#include "base/ScopeExit.h"

#include "engine/text/LineBreakClass.h"
#include "engine/text/RunParts.h"
#include "engine/text/TextScan.h"
#include "engine/text/WordBreak.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

int32_t LayoutLinesPerThread = 32768;

namespace {

std::atomic<int> KnownLineLayoutCount{0};

// The units at a large text's start whose shared widths are prepared before the threads measure.
constexpr int32_t LayoutSampleUnits = 1 << 16;

// -C, except that "no indent" stays "no indent".
int32_t Negate(int32_t c) noexcept { return c == NoIndent ? NoIndent : -c; }

bool IsHangingPunctuation(char16_t c) noexcept
{
    return c == 0x3001 || c == 0x3002 || c == 0xFF61 || c == 0xFF64;
}

// The sum of the table's widths of n units; -1 when one of them has none (or is a tab, with CheckTabs).
template<bool CheckTabs> int32_t BlockWidth(const int16_t* table, const char16_t* units, int32_t n) noexcept
{
    int32_t sum = 0, lacking = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t w = table[units[i]];
        sum += w;
        lacking |= w;
        if constexpr (CheckTabs)
            lacking |= -static_cast<int32_t>(units[i] == u'\t');
    }
    return lacking < 0 ? -1 : sum;
}

} // namespace

int32_t TNotePadStrings::TabAdvance(int32_t x, int32_t spaceWidth) const noexcept
{
    const int32_t tab = spaceWidth * FTabWidth;
    if (tab <= 0)
        return 0;
    int32_t advance = tab - x % tab;
    if (advance < spaceWidth)
        advance += tab; // a tab never advances by less than one space
    return advance;
}

int32_t TNotePadStrings::LineStartX(const TLine& line) const noexcept
{
    return line.Indent > 0 && FWrapIndent == 1 ? line.Indent : 0;
}

int32_t TNotePadStrings::GetWrapIndentWidth(const TLine& line)
{
    const char16_t* text = FText->GetPtr(line.Offset);
    const int32_t spaceWidth = GetSpaceWidth();
    const int64_t limit = static_cast<int64_t>(GetColumnWidth()) * (FWrapColumn - 2);
    int32_t x = 0;
    for (int32_t i = 0; i < line.Length; ++i) {
        const char16_t c = text[i];
        if (c == u'\t') {
            x += TabAdvance(x, spaceWidth);
        } else if (c == u' ') {
            x += spaceWidth;
        } else if (FIndentChars.find(c) != String::npos) {
            x += GetCharWidth(text, text + i, line.Offset + i);
        } else {
            if (FBulletIndent)
                for (int32_t j = i - 1; j >= 0 && !IsWordBreakChar(text[j]); --j)
                    x -= GetCharWidth(text, text + j, line.Offset + j);
            return x;
        }
        if (x > limit)
            return NoIndent;
    }
    return NoIndent;
}

int32_t TNotePadStrings::GetLogicalWrapIndent(int32_t index)
{
    int32_t first = index;
    while (first > 0 && GetItem(first - 1)->LineEnd == leSoftWrap)
        --first;
    TLine whole = *GetItem(first);
    for (int32_t i = first; GetItem(i)->LineEnd == leSoftWrap && i + 1 < GetCount(); ++i)
        whole.Length += GetItem(i + 1)->Length;
    return GetWrapIndentWidth(whole);
}

TNotePadStrings::TPlainRow TNotePadStrings::LayOutPlainRow(const char16_t* text, int32_t length, int32_t limit,
                                                           int32_t spaceWidth, int32_t& x, int32_t& j, int32_t& advance)
{
    const int16_t* table = FOwner->PlainWidthTable();
    if (!table)
        return TPlainRow::Unknown;
    // Widths never go below 0: a block of units that fits is added up without a branch per unit; a
    // block with a tab, a unit the table lacks or the row's end is walked unit by unit. A view that
    // shows tabs by name has no width for them, which makes them lacking units already.
    constexpr int32_t Block = 16;
    const bool tabsInTable = table[u'\t'] >= 0;
    int64_t end = x;
    for (int32_t k = 0; k < length; k += Block) {
        const int32_t n = std::min(Block, length - k);
        const char16_t* units = text + k;
        const int32_t sum = tabsInTable ? BlockWidth<true>(table, units, n) : BlockWidth<false>(table, units, n);
        if (sum >= 0 && end + sum <= limit) {
            end += sum;
            continue;
        }
        for (int32_t i = 0; i < n; ++i) {
            int32_t w;
            if (units[i] == u'\t')
                w = TabAdvance(static_cast<int32_t>(end), spaceWidth);
            else if ((w = table[units[i]]) < 0)
                return TPlainRow::Unknown;
            end += w;
            if (end > limit) {
                // The unit's own width holds only when the unit after it has one too (or ends the line).
                const int32_t at = k + i;
                if (at + 1 < length && text[at + 1] != u'\t' && table[text[at + 1]] < 0)
                    return TPlainRow::Unknown;
                x = static_cast<int32_t>(end);
                j = at;
                advance = w;
                return TPlainRow::Overflows;
            }
        }
    }
    x = static_cast<int32_t>(end);
    return TPlainRow::Fits;
}

const char16_t* TNotePadStrings::RowText(const TLine& rest) const noexcept
{
    // Measuring a row reads past its end: the unit after it, and a cluster or an emoji sequence that
    // runs on. A space or a line feed ends all of those, so when one stands between the row's end and
    // the gap, the row is read where it lies. Moving the gap down to the row instead would move all the
    // text between them: after a replace-all, the whole range, and again for the first key at its end.
    constexpr int32_t Lookahead = 256;
    const int32_t gap = FText->GapStart();
    const int32_t end = rest.Offset + rest.Length;
    if (gap < FText->Length() && rest.Offset >= 0 && end < gap) {
        const char16_t* text = FText->View(rest.Offset, gap - rest.Offset).data();
        const int32_t stop = std::min(gap - rest.Offset, rest.Length + Lookahead);
        for (int32_t k = rest.Length; k < stop; ++k)
            if (text[k] == u' ' || text[k] == u'\n')
                return text;
    }
    return FText->GetPtr(rest.Offset);
}

int32_t TNotePadStrings::LayoutRow(const TLine& rest)
{
    const char16_t* text = RowText(rest);
    const int32_t spaceWidth = GetSpaceWidth();
    const int32_t limit = GetColumnWidth() * FWrapColumn;
    const int32_t length = rest.Length;
    int32_t x = LineStartX(rest);
    int32_t j = 0;
    int32_t advance = 0;
    // Most rows hold only units with a plain width: measured from the view's table up to the row's end
    // or its first unit that does not fit.
    const TPlainRow plain = LayOutPlainRow(text, length, limit, spaceWidth, x, j, advance);
    if (plain == TPlainRow::Fits) {
        FMaxLineWidth = std::max(FMaxLineWidth, x);
        return length;
    }
    bool overflows = plain == TPlainRow::Overflows;
    // Measured a chunk at a time (one call to the view per chunk), walked character by character;
    // chunks start small so that a short row measures little past its end.
    constexpr int32_t MaxChunk = 512;
    int32_t widths[MaxChunk];
    for (int32_t chunkStart = 0, chunk = 32; chunkStart < length && !overflows;
         chunkStart += chunk, chunk = std::min(chunk * 2, MaxChunk)) {
        const int32_t n = std::min(chunk, length - chunkStart);
        FOwner->GetCharWidths(text, text + chunkStart, n, rest.Offset + chunkStart, widths);
        // Most chunks hold no tab and fit whole: one branch-free pass adds them up.
        int32_t sum = 0;
        bool tab = false;
        for (int32_t k = 0; k < n; ++k) {
            sum += widths[k];
            tab |= text[chunkStart + k] == u'\t';
        }
        if (!tab && static_cast<int64_t>(x) + sum <= limit) {
            x += sum;
            j = chunkStart + n - 1;
            advance = widths[n - 1];
            continue;
        }
        for (int32_t k = 0; k < n; ++k) {
            j = chunkStart + k;
            advance = text[j] == u'\t' ? TabAdvance(x, spaceWidth) : widths[k];
            x += advance;
            if (x > limit) {
                overflows = true;
                break;
            }
        }
    }
    FRowReadToEnd = !overflows || j == 0;
    if (!overflows) {
        FMaxLineWidth = std::max(FMaxLineWidth, x);
        return length;
    }
    // The character at j overflows.
    const int32_t overflow = j;
    int32_t lastAdvance = advance;
    if (j == 0)
        j = length; // not even the first character fits: the rest stays (subject to the search below)
    if (!(FLineBreak && IsHangingPunctuation(text[overflow]))) {
        x -= advance;
        --j;
    }
    int32_t o = j;
    FMaxLineWidth = std::max(FMaxLineWidth, x);
    // The walk back looks for a break in the row's second half; without line breaking it finds none.
    if (FLineBreak && rest.Offset + o + 1 < FText->Length()) {
        const int32_t half = limit / 2;
        for (int32_t n = o;;) {
            if (n < 0 || x <= half)
                break;
            if (FLineBreak && lastAdvance > 0 && LineBreakAllowed(text[n], text[n + 1])) {
                o = n;
                break;
            }
            const int32_t back = text[n] == u'\t' ? TabAdvance(x, spaceWidth) : GetCharWidth(text, text + n, rest.Offset + n);
            x -= back;
            lastAdvance = back;
            --n;
        }
    }
    return o < length - 1 ? o + 1 : length;
}

void TNotePadStrings::LocateFromTop(TTextPosition& position) const
{
    int32_t rest = position.Offset;
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const TLine& line = *GetItem(i);
        if (line.Length >= rest) {
            position.X = rest;
            position.Y = i;
            return;
        }
        rest -= line.Length + (line.LineEnd == leHardBreak ? 1 : 0);
    }
    const TLine& last = *FLines->Last();
    position.X = last.Length;
    position.Y = count - 1;
}

void TNotePadStrings::WrapAll()
{
    Fire(OnBeforeWrap);
    FLayoutPending = false; // every row is laid out again
    FMaxLineWidth = 0;
    const int32_t oldCount = GetCount();
    const int32_t topOffset = FTopLine >= 0 && FTopLine < oldCount ? GetItem(FTopLine)->Offset : -1;
    const int32_t partnerOffset = FPartnerTopLine >= 0 && FPartnerTopLine < oldCount ? GetItem(FPartnerTopLine)->Offset : -1;

    // The records of each logical line go back to the pool before its display lines are taken from it,
    // so a re-wrap to a similar number of lines reuses the same records.
    TLineList& oldLines = *FLines;
    oldLines.ApplyShift();
    // Room for a little more than the old count, so that a re-wrap to a similar number of lines does
    // not double the list.
    TPointerList<TLine> newLines(oldCount + oldCount / 16 + 64);
    int32_t logical = 0;
    for (int32_t i = 0; i < oldCount;) {
        TLine whole = *oldLines.Get(i);
        int32_t j = i;
        while (oldLines.Get(j)->LineEnd == leSoftWrap && j + 1 < oldCount) {
            ++j;
            whole.Length += oldLines.Get(j)->Length;
            whole.LineEnd = oldLines.Get(j)->LineEnd;
        }
        for (int32_t k = i; k <= j; ++k)
            FLines->ReleaseRecord(oldLines.Get(k));
        i = j + 1;

        whole.LogicalLine = logical++;
        AddRows(whole, newLines, topOffset, partnerOffset);
    }
    oldLines.SwapLines(newLines);
    FinishWrap();
}

void TNotePadStrings::AddRows(TLine whole, TPointerList<TLine>& rows, int32_t topOffset, int32_t partnerOffset)
{
    whole.NeedsLayout = 0;
    const int32_t c = IndentOptionsOn() ? GetWrapIndentWidth(whole) : 0;
    whole.Indent = Negate(c);
    for (;;) {
        const int32_t rowLength = LayoutRow(whole);
        PLine row = FLines->TakeRecord();
        *row = whole;
        const int32_t index = rows.Count();
        rows.Add(row);
        if (rowLength < whole.Length) {
            row->Length = rowLength;
            row->LineEnd = leSoftWrap;
        }
        if (topOffset >= row->Offset && topOffset <= row->Offset + row->Length)
            FTopLine = index;
        if (partnerOffset >= row->Offset && partnerOffset <= row->Offset + row->Length)
            FPartnerTopLine = index;
        if (rowLength >= whole.Length)
            break;
        whole.Offset += rowLength;
        whole.Length -= rowLength;
        whole.Indent = FWrapIndent == 1 ? c : Negate(c);
        whole.Flags = whole.ParserState = whole.ParserState2 = 0;
    }
}

namespace {

// The parts a whole text of logicalLines lines is measured in: one a thread, at most eight.
int LayoutParts(int32_t logicalLines)
{
    constexpr int MaxThreads = 8;
    const int perThread = std::max(LayoutLinesPerThread, 1);
    const int hardware = static_cast<int>(std::min(ProcessorCount(), 64u));
    return std::min({hardware, MaxThreads, logicalLines / perThread});
}

} // namespace

bool TNotePadStrings::MeasureLinesInParallel(const char16_t* text, int32_t length, int32_t logicalLines,
                                             TMeasuredParts& measuredParts, bool lineStarts)
{
    const int parts = LayoutParts(logicalLines);
    if (parts < 2 || IndentOptionsOn() || length <= 0)
        return false;
    // Parts of about equal length, each starting on a line; the line number of each part's first line
    // comes from the line feeds counted before it.
    std::vector<int32_t> starts{0};
    for (int k = 1; k < parts; ++k) {
        const auto guess = static_cast<int32_t>(static_cast<int64_t>(length) * k / parts);
        const char16_t* lf = FindLF(text + std::max(guess, starts.back()), text + length);
        const auto start = static_cast<int32_t>(lf - text) + 1;
        if (start >= length)
            break;
        starts.push_back(start);
    }
    starts.push_back(length);
    const int n = static_cast<int>(starts.size()) - 1;

    // The threads read the widths the view shares from a table: first those of ASCII and of the units
    // at the text's start, which is all most texts hold. A unit met only further on is prepared once
    // the threads are done, and the lines that hold one are measured again.
    const ITextMeasurer& measurer = *FOwner;
    auto present = std::make_unique<bool[]>(65536);
    for (char16_t u = 0x20; u < 0x7F; ++u)
        present[u] = true;
    for (int32_t i = 0; i < std::min(length, LayoutSampleUnits); ++i)
        present[text[i]] = true;
    if (!FOwner->PreparePlainWidths(present.get()))
        return false;
    std::vector<int16_t> table(65536);
    const auto fillTable = [&] {
        for (char32_t u = 0; u < 65536; ++u) {
            const int32_t w = measurer.PlainWidth(static_cast<char16_t>(u));
            table[u] = static_cast<int16_t>(w >= 0 && w <= INT16_MAX ? w : -1);
        }
    };
    fillTable();

    // A line as LayoutRow lays out one that fits, without a wrap indent: its units' widths and tab
    // advances added up from 0. Anything else (a unit whose width depends on its neighbours, a line that
    // does not fit) is -1, left to LayoutRow; a line with a unit not yet prepared is -2 when `missing`
    // takes such units (all of the line's), -1 when not. i ends on the line's line feed or the text's end.
    const int32_t spaceWidth = GetSpaceWidth();
    const int64_t limit = static_cast<int64_t>(GetColumnWidth()) * FWrapColumn;
    const auto measureLine = [&](int32_t& i, bool* missing) -> int32_t {
        int64_t x = 0;
        for (; i < length; ++i) {
            const char16_t c = text[i];
            if (c == u'\n')
                return static_cast<int32_t>(x);
            const int32_t w = c == u'\t' ? TabAdvance(static_cast<int32_t>(x), spaceWidth) : table[c];
            if (w < 0 && missing && !present[c])
                break;
            x += w;
            if (w < 0 || x > limit) {
                i = static_cast<int32_t>(FindLF(text + i, text + length) - text);
                return -1;
            }
        }
        if (i >= length)
            return static_cast<int32_t>(x);
        for (; i < length && text[i] != u'\n'; ++i)
            if (!present[text[i]] && text[i] != u'\t')
                missing[text[i]] = true;
        return -2;
    };
    struct Part {
        std::vector<int32_t> Widths; // one for each line that starts in the part
        std::vector<int32_t> Again;  // lines of Widths (-2) to measure again, with their first units
        std::vector<int32_t> AgainStarts;
        std::vector<int32_t> LineStarts; // with lineStarts
        int32_t FitFirst = 0, MaxFit = 0; // with lineStarts: the lines before Widths' first (TMeasuredParts)
        std::unique_ptr<bool[]> Missing;
    };
    std::vector<Part> measured(static_cast<size_t>(n));
    RunParts(n, [&](int k) {
        Part& part = measured[static_cast<size_t>(k)];
        part.Missing = std::make_unique<bool[]>(65536);
        const int32_t end = starts[k + 1];
        const auto expected = static_cast<size_t>(static_cast<int64_t>(logicalLines) * (end - starts[k]) / length + 16);
        if (lineStarts)
            part.LineStarts.reserve(expected);
        else
            part.Widths.reserve(expected);
        // The last part also takes the line after a final line feed, or the last line without one.
        for (int32_t i = starts[k]; i < end || (i == end && end == length && k == n - 1); ++i) {
            const int32_t lineStart = i;
            if (lineStarts)
                part.LineStarts.push_back(lineStart);
            const int32_t w = measureLine(i, part.Missing.get());
            if (lineStarts && w >= 0 && part.Widths.empty()) {
                ++part.FitFirst;
                part.MaxFit = std::max(part.MaxFit, w);
                continue;
            }
            if (w == -2) {
                part.Again.push_back(static_cast<int32_t>(part.Widths.size()));
                part.AgainStarts.push_back(lineStart);
            }
            part.Widths.push_back(w);
        }
    });
    bool again = false;
    for (Part& part : measured) {
        if (part.Again.empty())
            continue;
        again = true;
        for (size_t u = 0; u < 65536; ++u)
            present[u] = present[u] || part.Missing[u];
    }
    if (again) {
        if (!FOwner->PreparePlainWidths(present.get()))
            return false;
        fillTable();
        RunParts(n, [&](int k) {
            Part& part = measured[static_cast<size_t>(k)];
            for (size_t j = 0; j < part.Again.size(); ++j) {
                int32_t i = part.AgainStarts[j];
                part.Widths[static_cast<size_t>(part.Again[j])] = measureLine(i, nullptr);
            }
        });
    }
    measuredParts.Starts = std::move(starts);
    measuredParts.Widths.clear();
    measuredParts.LineStarts.clear();
    measuredParts.FitFirst.clear();
    measuredParts.MaxFit.clear();
    measuredParts.AllFit = true;
    for (Part& part : measured) {
        measuredParts.AllFit = measuredParts.AllFit && std::ranges::none_of(part.Widths, [](int32_t w) { return w < 0; });
        measuredParts.Widths.push_back(std::move(part.Widths));
        measuredParts.FitFirst.push_back(part.FitFirst);
        measuredParts.MaxFit.push_back(part.MaxFit);
        if (lineStarts)
            measuredParts.LineStarts.push_back(std::move(part.LineStarts));
    }
    return true;
}

void TNotePadStrings::LayOutWholeText(int32_t logicalLines, bool typed, TKnownLines* known)
{
    Fire(OnBeforeWrap);
    FLayoutPending = false;
    FMaxLineWidth = 0;
    TLineList& lines = *FLines;
    // The one empty line the reset left goes back to the pool; the rows are made straight from the
    // text, every logical line laid out as the full re-wrap lays it out.
    for (int32_t i = 0; i < lines.Count(); ++i)
        lines.ReleaseRecord(lines.Get(i));
    const int32_t length = FText->Length();
    if (typed && length > 0) {
        // Two raises a line, written once: the room's fresh pages are taken together first.
        const size_t used = FChangeIncrements.size();
        FChangeIncrements.reserve(used + 2 * static_cast<size_t>(logicalLines));
        const size_t room = (FChangeIncrements.capacity() - used) * sizeof(int32_t);
        AdviseLargePages(FChangeIncrements.data() + used, room);
        TouchPagesInParallel(FChangeIncrements.data() + used, room);
    }
    if (!known || typed || !RowsFromKnownLines(length, logicalLines, *known)) {
        const char16_t* const text = FText->GetPtr(0); // the gap stands behind a text just taken over
        TMeasuredParts measured;
        const bool parallel = MeasureLinesInParallel(text, length, logicalLines, measured, !typed);
        if (!parallel || !measured.AllFit || typed || !RowsFromStarts(length, logicalLines, measured))
            RowsOneByOne(text, length, logicalLines, typed, parallel ? &measured : nullptr);
    }
    FLineStartsStale = true;
    FAnchor = FCaret = TTextPosition();
    FChangedLines.Trim();
    FBookmarks.Trim();
    SetModified();
    FWrapEventsPending = true;
}

bool TNotePadStrings::RowsFromKnownLines(int32_t length, int32_t logicalLines, TKnownLines& known)
{
    // Taken only where a pass would have come to line starts too (a large text without wrap indents),
    // so that the rows are made as they are made for any text of that size.
    if (LayoutParts(logicalLines) < 2 || IndentOptionsOn() || length <= 0 || !known.PlainAscii || known.Widest < 0)
        return false;
    TLineStarts& starts = known.Starts;
    if (starts.TextLength != length || starts.FirstLine.size() != starts.Starts.size() + 1 ||
        starts.FirstLine.front() != 0 || starts.FirstLine.back() != logicalLines)
        return false;
    // Every part holds lines: the list reads a line's successor in the part after its own.
    for (size_t k = 0; k < starts.Starts.size(); ++k)
        if (starts.Starts[k].empty() ||
            starts.Starts[k].size() != static_cast<size_t>(starts.FirstLine[k + 1] - starts.FirstLine[k]))
            return false;
    // The lines were measured with the widths the view gives now (a pass reads the same), none of
    // which stands for a unit whose width depends on its neighbours; a line past the wrap limit is
    // laid out row by row.
    std::array<int16_t, 95> widths{};
    if (!PlainAsciiWidths(widths) || widths != known.AsciiWidths ||
        std::ranges::any_of(widths, [](int16_t w) { return w < 0; }) ||
        known.Widest > static_cast<int64_t>(GetColumnWidth()) * FWrapColumn)
        return false;
    FLines->AdoptStarts(std::move(starts));
    FMaxLineWidth = static_cast<int32_t>(known.Widest);
    ++KnownLineLayoutCount;
    return true;
}

int KnownLineLayouts() noexcept { return KnownLineLayoutCount.load(); }

bool TNotePadStrings::PlainAsciiWidths(std::array<int16_t, 95>& widths)
{
    auto present = std::make_unique<bool[]>(65536);
    for (char16_t u = 0x20; u < 0x7F; ++u)
        present[u] = true;
    if (!FOwner || !FOwner->PreparePlainWidths(present.get()))
        return false;
    // As the pass keeps them: a width a table of int16_t cannot hold stands for none.
    for (char16_t u = 0x20; u < 0x7F; ++u) {
        const int32_t w = FOwner->PlainWidth(u);
        widths[u - 0x20] = static_cast<int16_t>(w >= 0 && w <= INT16_MAX ? w : -1);
    }
    return true;
}

bool TNotePadStrings::RowsFromStarts(int32_t length, int32_t logicalLines, TMeasuredParts& measured)
{
    TLineStarts starts;
    starts.FirstLine.push_back(0);
    for (const std::vector<int32_t>& lines : measured.LineStarts)
        starts.FirstLine.push_back(starts.FirstLine.back() + static_cast<int32_t>(lines.size()));
    if (starts.FirstLine.back() != logicalLines || measured.LineStarts.size() != measured.Widths.size())
        return false;
    int32_t widest = 0;
    for (size_t k = 0; k < measured.Widths.size(); ++k) {
        if (measured.LineStarts[k].size() != measured.Lines(k))
            return false;
        widest = std::max(widest, measured.MaxFit[k]);
        for (const int32_t width : measured.Widths[k])
            widest = std::max(widest, width);
    }
    starts.Starts = std::move(measured.LineStarts);
    starts.TextLength = length;
    FLines->AdoptStarts(std::move(starts));
    FMaxLineWidth = widest;
    return true;
}

void TNotePadStrings::RowsOneByOne(const char16_t* text, int32_t length, int32_t logicalLines, bool typed,
                                   const TMeasuredParts* measured)
{
    TPointerList<TLine> rows(logicalLines + logicalLines / 16 + 64);
    FLines->ReserveRecords(logicalLines);
    // The measured widths, part after part, in line order: -1 past their end. A part's first lines
    // that fit stand for the widest of them, which is all the widest row needs of each.
    size_t part = 0, inPart = 0;
    const auto nextMeasured = [&]() -> int32_t {
        while (measured && part < measured->Widths.size() && inPart >= measured->Lines(part)) {
            ++part;
            inPart = 0;
        }
        if (!measured || part >= measured->Widths.size())
            return -1;
        const size_t at = inPart++;
        const auto fitFirst = static_cast<size_t>(measured->FitFirst[part]);
        return at < fitFirst ? measured->MaxFit[part] : measured->Widths[part][at - fitFirst];
    };
    int32_t start = 0;
    for (int32_t logical = 0;; ++logical) {
        const char16_t* lf = FindLF(text + start, text + length);
        TLine whole;
        whole.LogicalLine = logical;
        whole.Offset = start;
        whole.Length = static_cast<int32_t>(lf - text) - start;
        whole.LineEnd = lf < text + length ? leHardBreak : leNoBreak;
        const int32_t width = nextMeasured();
        if (width >= 0) {
            // One row, as AddRows makes it for a line that fits.
            whole.Indent = Negate(0);
            PLine row = FLines->TakeRecord();
            *row = whole;
            rows.Add(row);
            FMaxLineWidth = std::max(FMaxLineWidth, width);
        } else {
            AddRows(whole, rows, -1, -1);
        }
        if (typed && length > 0)
            RaiseCounter(logical); // every line of a text that is not empty counts as typed
        if (lf == text + length)
            break;
        start = static_cast<int32_t>(lf - text) + 1;
    }
    FLines->SwapLines(rows);
}

void TNotePadStrings::FinishWrap()
{
    FWrapEventsPending = false;
    const bool same = FAnchor.Offset == FCaret.Offset;
    LocateFromTop(FAnchor);
    if (same)
        FCaret = FAnchor;
    else
        LocateFromTop(FCaret);
    RelocateSelections();
    FSelectionUndo.SetPositionsStale();

    FDirtyFirst = 0;
    FDirtyLast = std::max(FDirtyLast, GetCount() - 1);
    // The index is marked stale after every re-wrap, also without OnWrapped: tying it to the event
    // would leave stores without a view, such as the printer's, with a wrong index.
    FLineStartsStale = true;
    FWrappedWhole = true;
    if (OnWrapped && FDirtyFirst != FDirtyLast)
        OnWrapped(*this);
    FRewrapped = true;
}

int32_t TNotePadStrings::LayoutRowTakingIn(TLine& rest, int32_t& absorbedEnd)
{
    // A row that overflows breaks where it would in the whole rest of its line: LayoutRow reads no
    // further than the character that overflows (and the one after it), unless that is the row's
    // first, whose search for a break starts at the end. Taken in by doubling, so that a row longer
    // than expected costs a few passes, not one per row.
    const int32_t widest = FMaxLineWidth; // a row cut short widens nothing
    for (int32_t more = 2;; more *= 2) {
        const int32_t length = LayoutRow(rest);
        if ((!FRowReadToEnd && length < rest.Length) || rest.LineEnd != leSoftWrap || absorbedEnd + 1 >= GetCount())
            return length;
        FMaxLineWidth = widest;
        for (int32_t k = 0; k < more && rest.LineEnd == leSoftWrap && absorbedEnd + 1 < GetCount(); ++k) {
            const TLine& next = *GetItem(++absorbedEnd);
            rest.Length += next.Length;
            rest.LineEnd = next.LineEnd;
        }
    }
}

bool TNotePadStrings::RowLayoutChanged(int32_t index)
{
    TLine rest = *GetItem(index);
    int32_t absorbedEnd = index;
    return LayoutRowTakingIn(rest, absorbedEnd) != GetItem(index)->Length;
}

bool TNotePadStrings::MeasureDirtyLinesInParallel(int32_t first, int32_t last, TDirtyWidths& widths)
{
    widths = TDirtyWidths();
    const int32_t count = GetCount();
    last = std::min(last, count - 1);
    if (IndentOptionsOn() || first < 0 || int64_t{last} - first < 2 * int64_t{std::max(LayoutLinesPerThread, 1)})
        return false;
    // The rows' offsets as the re-wrap sets them, from the row above the first on; the span starts at
    // the first row that begins a logical line and ends behind the last line feed before the gap.
    TLineList& lines = *FLines;
    const auto after = [](const TLine& line) { return line.Offset + line.Length + (line.LineEnd == leHardBreak ? 1 : 0); };
    int32_t offset = first == 0 ? 0 : after(*lines.Get(first - 1));
    int32_t i = first;
    while (i <= last && i > 0 && lines.Get(i - 1)->LineEnd != leHardBreak) {
        const TLine& line = *lines.Get(i++);
        offset += line.Length + (line.LineEnd == leHardBreak ? 1 : 0);
    }
    if (i > last)
        return false;
    const int32_t start = offset;
    const int32_t firstLogical = lines.Get(i)->LogicalLine;
    const int32_t gap = FText->GapStart();
    int32_t end = start, logicalLines = 0;
    for (; i <= last; ++i) {
        const TLine& line = *lines.Get(i);
        offset += line.Length + (line.LineEnd == leHardBreak ? 1 : 0);
        if (offset > gap)
            break;
        if (line.LineEnd == leHardBreak) {
            end = offset;
            ++logicalLines;
        }
    }
    TMeasuredParts measured;
    if (logicalLines < 2 * std::max(LayoutLinesPerThread, 1) ||
        !MeasureLinesInParallel(FText->View(start, end - start).data(), end - start, logicalLines, measured))
        return false;
    widths.Widths.reserve(static_cast<size_t>(logicalLines) + 1);
    for (const std::vector<int32_t>& part : measured.Widths)
        widths.Widths.insert(widths.Widths.end(), part.begin(), part.end());
    // The text ends on a line feed: the empty line after it belongs to the rows behind the span.
    widths.Widths.resize(std::min(widths.Widths.size(), static_cast<size_t>(logicalLines)));
    widths.FirstLogical = firstLogical;
    widths.Start = start;
    widths.End = end;
    return true;
}

void TNotePadStrings::WrapDirty()
{
    WrapDirtyAhead(FLayoutAhead, true);
}

bool TNotePadStrings::LayOutPending(int32_t rows)
{
    if (!FLayoutPending || FUpdateCount > 0) // inside an update, edits' own marks are not yet laid out
        return FLayoutPending;
    // The first row that waits: from where the last one was left (edits above it move it down), else
    // from the top (edits above it took rows away).
    const int32_t count = GetCount();
    int32_t found = -1;
    for (int32_t i = std::clamp(FPendingHint, 0, count); i < count && found < 0; ++i)
        if (FLines->Record(i).NeedsLayout)
            found = i;
    for (int32_t i = 0; i < std::min(FPendingHint, count) && found < 0; ++i)
        if (FLines->Record(i).NeedsLayout)
            found = i;
    FLayoutPending = false;
    if (found < 0)
        return false;
    FLayingOutPending = true;
    const ScopeExit done([this] { FLayingOutPending = false; });
    InUpdate([&] {
        // Only the rows laid out are dirty: the caret's rows, far off, would have a view parse and
        // repaint everything between. Where the caret's row moves, so does the row count, and a view
        // repaints all of itself then.
        FDirtyFirst = FDirtyLast = found;
        WrapDirtyAhead(std::max(rows, 1), false);
    });
    // Other rows may wait further on (an edit in another long line): the next call looks.
    FLayoutPending = true;
    return true;
}

void TNotePadStrings::WrapDirtyAhead(int32_t ahead, bool widenToCaret)
{
    Fire(OnBeforeWrap);
    if (FText->Length() == 0)
        FMaxLineWidth = 0;
    TLineList& lines = *FLines;
    const int32_t countBefore = GetCount();
    FLaidOutLast = -1;
    ++FLayoutsInUpdate;
    int32_t firstMarked = -1, lastMarked = -1;
    const int32_t scanEnd = std::min(FDirtyLast, GetCount() - 1);
    for (int32_t i = std::max(FDirtyFirst, 0); i <= scanEnd; ++i) {
        if (!lines.Get(i)->NeedsLayout)
            continue;
        int32_t marked = i;
        if (i > 0 && lines.Get(i - 1)->LineEnd == leSoftWrap && !lines.Get(i - 1)->NeedsLayout) {
            lines.Get(i - 1)->NeedsLayout = 1;
            marked = i - 1;
            // A row's break can depend on text past the row that follows it (a short row, cut early to
            // keep a cluster or a word together): rows further up that no longer lay out as they are
            // flow again too. Text can flow back over more than one row this way.
            while (marked > 0 && lines.Get(marked - 1)->LineEnd == leSoftWrap && !lines.Get(marked - 1)->NeedsLayout &&
                   RowLayoutChanged(marked - 1)) {
                --marked;
                lines.Get(marked)->NeedsLayout = 1;
            }
            FDirtyFirst = std::min(FDirtyFirst, marked);
        }
        if (firstMarked < 0)
            firstMarked = marked;
        lastMarked = i;
    }
    const int32_t b = firstMarked <= 1 ? std::max(FDirtyFirst, 0) : firstMarked;
    int32_t last = lastMarked < 0 ? 1 : lastMarked;

    const bool indents = IndentOptionsOn();
    int32_t c = indents ? GetLogicalWrapIndent(b) : 0;
    bool laidOut = false;
    // Many lines to lay out (a replace-all through a large text): measured on several threads first,
    // which also keeps the walk from moving the buffer's gap down over the whole new text.
    TDirtyWidths measured;
    MeasureDirtyLinesInParallel(b, last, measured);
    int32_t rowsAhead = 0; // rows laid out past the last edited one
    bool deferred = false;
    for (int32_t i = b; !deferred && i < GetCount() && i <= last + 1; ++i) {
        PLine line = lines.Get(i);
        if (i == 0) {
            line->Offset = 0;
            line->Indent = indents ? Negate(c) : 0;
        } else {
            const TLine& prev = *lines.Get(i - 1);
            line->Offset = prev.Offset + prev.Length + (prev.LineEnd == leHardBreak ? 1 : 0);
            if (!indents) {
                line->Indent = 0;
            } else if (prev.LineEnd == leSoftWrap) {
                line->Indent = FWrapIndent == 1 ? c : Negate(c);
            } else {
                c = GetLogicalWrapIndent(i);
                line->Indent = Negate(c);
            }
        }
        if (!line->NeedsLayout)
            continue;
        line->NeedsLayout = 0;
        laidOut = true;
        // The new rows are laid out from this one on, and the old rows of the logical line after them
        // stay in the list as they are: at every step the rows are the new ones, one row that bridges
        // to the next old row, then the old ones. The walk stops once a new row ends where an old row
        // starts that no edit touched (and with the same indent): that row and the rest are as they
        // were. Where the breaks never come back to the old ones, it stops after `ahead` rows past the
        // edits and leaves the bridging row marked for LayOutPending; the rows are valid meanwhile.
        // The old rows are taken into the rest of the line only as far as a row reaches, so an edit
        // in a line of many rows costs the rows it moves, not the line.
        TLine rest = *line;
        int32_t absorbedEnd = i;
        while (rest.LineEnd == leSoftWrap && absorbedEnd + 1 < GetCount() && absorbedEnd < std::max(lastMarked, i) + 1) {
            const TLine& next = *lines.Get(++absorbedEnd);
            rest.Length += next.Length;
            rest.LineEnd = next.LineEnd;
        }
        const auto complete = [&] { return rest.LineEnd != leSoftWrap || absorbedEnd + 1 >= GetCount(); };
        const int32_t continuationIndent = !indents ? 0 : (FWrapIndent == 1 ? c : Negate(c));
        int32_t row = i;
        const bool wholeLine = (i == 0 || lines.Get(i - 1)->LineEnd == leHardBreak) && complete() &&
                               rest.LineEnd == leHardBreak;
        int32_t width = wholeLine ? measured.Get(rest.LogicalLine, rest.Offset, rest.Length) : -1;
        for (;;) {
            PLine current = lines.Get(row);
            int32_t rowLength;
            if (width >= 0) { // the whole line fits on its row, as LayoutRow finds it
                FMaxLineWidth = std::max(FMaxLineWidth, width);
                rowLength = rest.Length;
                width = -1;
            } else {
                rowLength = LayoutRowTakingIn(rest, absorbedEnd);
            }
            if (rowLength >= rest.Length) {
                current->Length = rest.Length;
                current->LineEnd = rest.LineEnd;
                FLines->ReleaseLines(row + 1, absorbedEnd - row);
                if (lastMarked > row)
                    lastMarked = std::max(row, lastMarked - (absorbedEnd - row));
                break;
            }
            current->Length = rowLength;
            current->LineEnd = leSoftWrap;
            const int32_t rowEnd = rest.Offset + rowLength;
            // The old rows that start inside the new row are passed; the first that starts at or after
            // its end is known (taken in) unless the rest ends first.
            int32_t passed = row + 1;
            while (passed <= absorbedEnd && lines.Get(passed)->Offset < rowEnd)
                ++passed;
            if (passed > absorbedEnd && !complete()) {
                const TLine& next = *lines.Get(++absorbedEnd);
                rest.Length += next.Length;
                rest.LineEnd = next.LineEnd;
            }
            if (passed <= absorbedEnd && passed > lastMarked && lines.Get(passed)->Offset == rowEnd &&
                lines.Get(passed)->Indent == continuationIndent) {
                FLines->ReleaseLines(row + 1, passed - row - 1);
                if (lastMarked > row)
                    lastMarked = std::max(row, lastMarked - (passed - row - 1));
                break;
            }
            // The next row: the old row that starts at the new row's end (edited, so the walk goes on),
            // else a bridging row in the record of the first passed row or in a new one.
            PLine next;
            const bool resumes = passed <= absorbedEnd && lines.Get(passed)->Offset == rowEnd;
            if (resumes) {
                FLines->ReleaseLines(row + 1, passed - row - 1);
                absorbedEnd -= passed - row - 1;
                if (lastMarked > row)
                    lastMarked = std::max(row, lastMarked - (passed - row - 1));
                next = lines.Get(row + 1);
            } else if (passed > row + 1) {
                next = lines.Get(row + 1);
                FLines->ReleaseLines(row + 2, passed - row - 2);
                absorbedEnd -= passed - row - 2;
                if (lastMarked > row + 1)
                    lastMarked = std::max(row + 1, lastMarked - (passed - row - 2));
            } else {
                next = FLines->TakeRecord();
                lines.Insert(row + 1, next);
                ++absorbedEnd;
                ++last;
                if (lastMarked > row)
                    ++lastMarked;
                next->Flags = next->ParserState = next->ParserState2 = 0;
            }
            if (!resumes) {
                const bool oldAfter = row + 2 <= absorbedEnd;
                next->Offset = rowEnd;
                next->Length = (oldAfter ? lines.Get(row + 2)->Offset : rest.Offset + rest.Length) - rowEnd;
                next->LineEnd = oldAfter ? leSoftWrap : rest.LineEnd;
            }
            next->LogicalLine = rest.LogicalLine;
            next->Indent = continuationIndent;
            next->NeedsLayout = 0;
            rest.Offset = rowEnd;
            rest.Length -= rowLength;
            rest.Indent = continuationIndent;
            rest.Flags = rest.ParserState = rest.ParserState2 = 0;
            ++row;
            if (row > lastMarked && ahead > 0 && ++rowsAhead > ahead) {
                // Every edit is behind: the old rows after this one keep their offsets, and their
                // indents too, which tell LayOutPending where the breaks come back.
                next->NeedsLayout = 1;
                FLayoutPending = true;
                FPendingHint = row;
                deferred = true;
                break;
            }
        }
        FLaidOutLast = std::max(FLaidOutLast, row);
        i = row;
    }
    if (laidOut && !widenToCaret) {
        // Rows waiting for their layout, with the caret usually far off: before the rows laid out it
        // keeps its row, behind them the rows moved as a block.
        const int32_t from = std::min(FDirtyFirst, GetCount() - 1);
        const int32_t behind = FLaidOutLast + 1 < GetCount() ? GetItem(FLaidOutLast + 1)->Offset : FText->Length() + 1;
        const int32_t moved = GetCount() - countBefore;
        for (TTextPosition* p : {&FAnchor, &FCaret}) {
            if (p->Offset > behind)
                p->Y += moved;
            else if (p->Offset > GetItem(from)->Offset)
                LocatePosition(*p, from);
        }
        if (!FSelections.IsEmpty() || !FSavedAnchor.IsZero() || !FSavedCaret.IsZero() || !FSavedSelections.IsEmpty())
            RelocateSelections();
    } else if (laidOut) {
        const int32_t from = std::min(FDirtyFirst, GetCount() - 1);
        const bool same = FAnchor.Offset == FCaret.Offset;
        LocatePosition(FAnchor, from);
        if (same)
            FCaret = FAnchor;
        else
            LocatePosition(FCaret, from);
        RelocateSelections();
    }
    if (widenToCaret) {
        WidenDirty(std::min(FAnchor.Y, FCaret.Y), std::max(FAnchor.Y, FCaret.Y));
        FSelectionUndo.Clear();
    } else {
        FSelectionUndo.SetPositionsStale(); // no text moved: the stored selections keep their offsets
    }
    FLineStartsStale = true;
    Fire(OnWrapped);
    FRewrapped = true;
}
